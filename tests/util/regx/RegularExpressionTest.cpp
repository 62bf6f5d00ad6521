/*
 * Checks regular expressions by what a caller sees, the outcome of a match and the recorded group
 * offsets, and by what preparation builds inside: program, search shortcuts and automaton. Much of
 * the work is table-driven: a pattern with option letters is turned into an expression, applied to
 * a text, and its outcome compared with a short string. Under option "X" the whole range has to
 * match; without it a search reports the first match as a start and an exclusive end, counted in
 * UTF-16 units. Later tests also work on process-wide state: they shut the library down and start
 * it again, switch the locale, or count allocations and make them fail.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RegexOutcome.hpp"
#include "support/RegularExpressionInternals.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class RegularExpressionTest : public LibraryFixture { };

TEST_F(RegularExpressionTest, OptionLettersSetTheirBits)
{
    // The bit values themselves are pinned for two letters. A letter without a bit gives 0, which
    // is how an unknown one such as 'Q' can be told apart.
    EXPECT_EQ(RegularExpression::getOptionValue('X'), 512);
    EXPECT_EQ(RegularExpression::getOptionValue(','), 1024);
    EXPECT_EQ(RegularExpression::getOptionValue('Q'), 0);

    // Bits are joined by OR and not by addition: "ii" gives the same value as "i", where adding
    // would give twice the bit. The long row holds all ten letters at once, so two letters sharing
    // a bit, or one missing, would show.
    const struct {
        const char* options;
        unsigned int bits;
    } cases[] = {
        { "", 0 },
        { "i", RegularExpression::IGNORE_CASE },
        { "ii", RegularExpression::IGNORE_CASE },
        { "imsxuwHFX,",
            RegularExpression::IGNORE_CASE | RegularExpression::MULTIPLE_LINE | RegularExpression::SINGLE_LINE
                | RegularExpression::EXTENDED_COMMENT | RegularExpression::USE_UNICODE_CATEGORY
                | RegularExpression::UNICODE_WORD_BOUNDARY | RegularExpression::PROHIBIT_HEAD_CHARACTER_OPTIMIZATION
                | RegularExpression::PROHIBIT_FIXED_STRING_OPTIMIZATION | RegularExpression::XMLSCHEMA_MODE
                | RegularExpression::SPECIAL_COMMA },
    };
    for (const auto& c : cases) {
        RegularExpression re(XStr(u"a"), XStr(c.options));
        EXPECT_EQ(RegularExpressionInternals::options(re), c.bits) << c.options;
    }
    // A null option string counts as no options. The cast is needed because there are wide and
    // narrow forms, and a bare nullptr would not say which one is meant.
    RegularExpression none(XStr(u"a"), static_cast<const XMLCh*>(nullptr));
    EXPECT_EQ(RegularExpressionInternals::options(none), 0u);
    RegularExpression narrowForm("a", "i");
    EXPECT_EQ(RegularExpressionInternals::options(narrowForm), unsigned(RegularExpression::IGNORE_CASE));

    // One bad letter refuses the whole string, even after a good one, and the message quotes the
    // string as given, "iQ", not just the letter.
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<ParseException>(
        [] { RegularExpression re(XStr(u"a"), XStr(u"iQ")); }, XMLExcepts::UnknownOption, &info));
    EXPECT_EQ(info.message, u"Unknown option: iQ");
}

TEST_F(RegularExpressionTest, SchemaValuesMatchAsAWhole)
{
    // Under "X" a text matches only from end to end, so a first alternative that stops early may
    // not decide: in "a|ab" on "ab", 'a' leaves a unit over and the second branch must still be
    // tried. '^' and '$' are ordinary characters here. The dot refuses only \n, \r and a lone
    // surrogate, and reads a surrogate pair as one character, so ".." fails on U+10000. Following
    // XML Schema, \w takes the symbol '+' but not the punctuation '_', and \d takes digits of
    // other scripts.
    const struct {
        const char16_t* pattern;
        const char16_t* text;
        const char* result;
    } cases[] = {
        { u"abc", u"abc", "true" },
        { u"abc", u"xabc", "false" },
        { u"abc", u"abcx", "false" },
        { u"a|ab", u"ab", "true" },
        { u"a*(ab)?", u"aab", "true" },
        { u"a*(ab){0,1}", u"aab", "true" },
        { u"(a|ab)(c|bcd)", u"abcd", "true" },
        { u"^a$", u"^a$", "true" },
        { u"^a$", u"a", "false" },
        { u".", u"\u2028", "true" },
        { u".", u"\u2029", "true" },
        { u".", u"\U00010000", "true" },
        { u".", u"\n", "false" },
        { u".", u"\r", "false" },
        { u".", u"\xD800", "false" },
        { u"..", u"\U00010000", "false" },
        { u"[+-]?[0-9]+", u"-12", "true" },
        { u"[+-]?[0-9]+", u"+", "false" },
        { u"\\w", u"+", "true" },
        { u"\\w", u"_", "false" },
        { u"\\d{3}-\\d{2}-\\d{4}", u"123-45-6789", "true" },
        { u"\\d{3}-\\d{2}-\\d{4}", u"\u0661\u0662\u0663-45-6789", "true" },
        { u"\\d{3}-\\d{2}-\\d{4}", u"123-456-789", "false" },
        { u"a{2,4}", u"a", "false" },
        { u"a{2,4}", u"aa", "true" },
        { u"a{2,4}", u"aaaa", "true" },
        { u"a{2,4}", u"aaaaa", "false" },
        { u"a{2,}", u"aaaaaaa", "true" },
        { u"a{0}", u"", "true" },
        { u"a{0}", u"a", "false" },
        { u"", u"", "true" },
        { u"", u"a", "false" },
        { u"(a*)*", u"", "true" },
        { u"(a*)*b", u"aab", "true" },
        { u"[a-z-[aeiou]]+", u"xyz", "true" },
        { u"[a-z-[aeiou]]+", u"xaz", "false" },
        { u"\\p{Lu}\\P{Lu}", u"Ab", "true" },
        { u"[\U00010000-\U0001FFFF]", u"\U0001D11E", "true" },
        { u"\U0001D11E+", u"\U0001D11E\U0001D11E", "true" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOutcome(c.pattern, c.text), c.result) << narrow(XStr(c.pattern)) << " on " << narrow(XStr(c.text));
}

TEST_F(RegularExpressionTest, SchemaOptionsCaseAndDot)
{
    // Rows differ in one option at a time, so a wrong result points at it: "[a-z]" refuses 'Q'
    // with and without "i", and "s" is what lets the dot take \n and \r. U+10428 and U+10400 are a
    // case pair, yet they stay different, since a character written as two units is not folded.
    const struct {
        const char16_t* pattern;
        const char* options;
        const char16_t* text;
        const char* result;
    } cases[] = {
        // Characters and strings compare ignoring case, classes as written.
        { u"k[0-9]", "Xi", u"K1", "true" },
        { u"abc", "Xi", u"AbC", "true" },
        { u"[a-z]", "Xi", u"Q", "false" },
        { u"[a-z]", "X", u"Q", "false" },
        { u"\U00010428", "Xi", u"\U00010400", "false" },
        { u".", "Xs", u"\n", "true" },
        { u"a.b", "Xs", u"a\rb", "true" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOutcome(c.pattern, c.text, c.options), c.result) << narrow(XStr(c.pattern)) << " " << c.options;
}

TEST_F(RegularExpressionTest, SearchesFindTheFirstMatch)
{
    // The leftmost start wins, and at that start the order of the pattern decides, not the length:
    // "a|b" on "ab" gives (0,1), and "a+?" on "aaa" stops at (0,1). An empty match counts as a
    // match, so "(a*)*" on "b" gives (0,0) and not "none". For "abc.defg" the longest fixed part
    // lies inside the match, but the start reported is still that of "abc", at 2.
    const struct {
        const char16_t* pattern;
        const char* options;
        const char16_t* text;
        // The start and exclusive end of the match in units, or "none". A character past U+FFFF
        // adds two, which is why U+10000 and 'x' after "ab" give (2,5).
        const char* result;
    } cases[] = {
        { u"abc", "", u"xxabcxx", "(2,5)" },
        { u"abc", "", u"xxabxx", "none" },
        { u"a|b", "", u"ab", "(0,1)" },
        { u"a|b", "", u"xa", "(1,2)" },
        { u"colou?r", "", u"the colour red", "(4,10)" },
        { u"colou?r", "", u"the color red", "(4,9)" },
        { u"(a*)*", "", u"b", "(0,0)" },
        { u"", "", u"abc", "(0,0)" },
        { u"a{0}", "", u"abc", "(0,0)" },
        { u"a.c", "", u"xxabcxx", "(2,5)" },
        { u"abc.defg", "", u"--abc-defg--", "(2,10)" },
        { u"abc.defg", "", u"--abc-defx--", "none" },
        // Anchors and lines.
        { u"^b", "", u"a\nb", "none" },
        { u"^b", "m", u"a\nb", "(2,3)" },
        { u"a$", "", u"a\r\n", "(0,1)" },
        { u"a$", "", u"a\nb", "none" },
        { u"a$", "m", u"a\nb", "(0,1)" },
        { u"a\\Z", "", u"xa\n", "(1,2)" },
        { u"a\\z", "", u"xa\n", "none" },
        { u"\\Ab", "", u"ab", "none" },
        // Case: characters and strings ignore it, classes do not.
        { u"k", "i", u"K", "(0,1)" },
        { u"k", "", u"K", "none" },
        { u"[a-z]", "i", u"Q", "none" },
        { u"k[0-9]", "i", u"xK1", "(1,3)" },
        { u"abc", "i", u"xABC", "(1,4)" },
        // Look-behind reads the dot backwards.
        { u"(?<=.)b", "", u"ab", "(1,2)" },
        { u"(?<=.)b", "", u"a\nb", "none" },
        { u"(?<=.)b", "s", u"a\nb", "(2,3)" },
        { u"(?<=ab)c", "", u"abc", "(2,3)" },
        { u"(?<!a)b", "", u"abcb", "(3,4)" },
        { u"a(?=b)", "", u"acab", "(2,3)" },
        { u"a(?!b)", "", u"abac", "(2,3)" },
        // Word boundaries.
        { u"\\bfoo\\b", "", u"a foo b", "(2,5)" },
        { u"\\bfoo\\b", "", u"afoob", "none" },
        { u"\\Bo\\B", "", u"foo", "(1,2)" },
        { u"\\<foo\\>", "", u"a foo b", "(2,5)" },
        { u"\\bb", "u", u"\u00E9b b", "(3,4)" },
        { u"\\bb", "", u"\u00E9b", "(1,2)" },
        { u"\\bb", "w", u"\u00E9b b", "(3,4)" },
        // Characters past U+FFFF and first-character sets.
        { u"\U00010000[xy]", "", u"ab\U00010000x", "(2,5)" },
        { u"[xy]", "", u"\xD800" u"x", "(1,2)" },
        { u"[xy]", "H", u"\xD800" u"x", "(1,2)" },
        { u"(a|.)b", "", u"xb", "(0,2)" },
        // Groups, back references and conditions.
        { u"(a)(b)\\2", "", u"abb", "(0,3)" },
        { u"(a)\\1", "i", u"aA", "(0,2)" },
        { u"^(?(?=a)ab|cd)$", "", u"ab", "(0,2)" },
        { u"^(?(?=a)ab|cd)$", "", u"cd", "(0,2)" },
        { u"^(?(?=a)ab|cd)$", "", u"ad", "none" },
        { u"^(a)?(?(1)b|c)$", "", u"ab", "(0,2)" },
        { u"^(a)?(?(1)b|c)$", "", u"c", "(0,1)" },
        { u"^(a)?(?(1)b|c)$", "", u"ac", "none" },
        { u"^(a)?(?(1)bcd)$", "", u"", "(0,0)" },
        { u"^(a)?(?(1)bcd)$", "", u"abcd", "(0,4)" },
        { u"^(a)?(?(1)bcd)$", "", u"a", "none" },
        // Independent and modifier groups do not give back.
        { u"(?>a*)a", "", u"aaa", "none" },
        { u"(?>a*)b", "", u"aab", "(0,3)" },
        { u"(?i:a)b", "", u"Ab", "(0,2)" },
        { u"(?i:a)b", "", u"AB", "none" },
        { u"a(?i)b", "", u"aB", "(0,2)" },
        { u"(?-i:a)b", "i", u"AB", "none" },
        // Leading ".*" starts at the start and after each line terminator.
        { u".*\\n", "", u"\n", "(0,1)" },
        { u".*\\n", "", u"\nabc", "(0,1)" },
        { u".*b", "", u"a\nxb", "(2,4)" },
        { u".*b", "s", u"a\nxb", "(0,4)" },
        // Lazy repetitions, also of bodies that can match nothing.
        { u"a+?", "", u"aaa", "(0,1)" },
        { u"a*?b", "", u"aab", "(0,3)" },
        { u"(a?)*?b", "", u"aaaa", "none" },
        { u"(a?)*b", "", u"aaaa", "none" },
        { u"((a?)*)*b", "", u"aaa", "none" },
        { u"(a*)*b", "", u"aab", "(0,3)" },
        { u"(a?)*?b", "", u"aab", "(0,3)" },
        { u"a??b", "", u"ab", "(0,2)" },
        { u"a{2,3}?", "", u"aaaa", "(0,2)" },
        { u"(a|ab)(c|bcd)(d*)", "", u"abcd", "(0,4)" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searchOutcome(c.pattern, c.options, c.text), c.result)
            << narrow(XStr(c.pattern)) << " /" << c.options << " on " << narrow(XStr(c.text));
    }
}

TEST_F(RegularExpressionTest, GroupsAreRecorded)
{
    // The count of groups includes group 0, the whole match, so two pairs of parentheses give 3.
    RegularExpression re(XStr(u"(a)(b)?"), XStr(u""));
    Match match;
    ASSERT_TRUE(re.matches(XStr(u"a"), &match));
    EXPECT_EQ(match.getNoGroups(), 3);
    EXPECT_EQ(match.getStartPos(0), 0);
    EXPECT_EQ(match.getEndPos(0), 1);
    EXPECT_EQ(match.getStartPos(1), 0);
    EXPECT_EQ(match.getEndPos(1), 1);
    // The optional group took no part in the match. Both of its ends then read -1, which can't be
    // mistaken for an offset.
    EXPECT_EQ(match.getStartPos(2), -1);
    EXPECT_EQ(match.getEndPos(2), -1);

    // A failed attempt leaves no group of its own behind.
    RegularExpression nested(XStr(u"(x(y))?z|(x)w"), XStr(u""));
    // The same Match is used again for an expression with four groups instead of three, so it has
    // to be refitted and must not show offsets of the match before.
    ASSERT_TRUE(nested.matches(XStr(u"xw"), &match));
    // The first branch reads 'x' as the beginning of group 1 before 'y' fails on 'w'. The second
    // branch then matches the same 'x' as group 3, and the trace of group 1 has to be gone by
    // then.
    EXPECT_EQ(match.getStartPos(1), -1);
    EXPECT_EQ(match.getStartPos(2), -1);
    EXPECT_EQ(match.getStartPos(3), 0);

    // A look-behind records its groups backwards.
    RegularExpression behind(XStr(u"(?<=(ab))c"), XStr(u""));
    ASSERT_TRUE(behind.matches(XStr(u"xabc"), &match));
    // The text is read from 3 down to 1, but the smaller offset is still reported as the start.
    EXPECT_EQ(match.getStartPos(1), 1);
    EXPECT_EQ(match.getEndPos(1), 3);

    // A fixed string alone is found by the searcher, which sets group 0.
    RegularExpression fixed(XStr(u"abc"), XStr(u""));
    ASSERT_TRUE(fixed.matches(XStr(u"xyzabc"), &match));
    EXPECT_EQ(match.getStartPos(0), 3);
    EXPECT_EQ(match.getEndPos(0), 6);

    // Under "X" group 0 is the whole range.
    RegularExpression value(XStr(u"b+"), XStr(u"X"));
    // The range from 1 to 4 holds "bbb". Offsets count from the beginning of the text and not of
    // the range, so group 0 starts at 1 and not at 0.
    ASSERT_TRUE(value.matches(XStr(u"abbbc"), 1, 4, &match));
    EXPECT_EQ(match.getNoGroups(), 1);
    EXPECT_EQ(match.getStartPos(0), 1);
    EXPECT_EQ(match.getEndPos(0), 4);
}

TEST_F(RegularExpressionTest, RangesAndNarrowTexts)
{
    RegularExpression re(XStr(u"b+"), XStr(u""));
    Match match;
    // The end of a range is exclusive: from 2 to 3 only the middle 'b' is visible. The match may
    // not grow to its neighbours at 1 and 3, although "b+" would take them in the full text.
    EXPECT_TRUE(re.matches(XStr(u"abbbc"), 2, 3, &match));
    EXPECT_EQ(match.getStartPos(0), 2);
    EXPECT_EQ(match.getEndPos(0), 3);
    EXPECT_FALSE(re.matches(XStr(u"abbbc"), 4, 5));
    // The narrow forms must give the same answers as the wide ones, with and without a range or a
    // Match.
    EXPECT_TRUE(re.matches("abbbc"));
    EXPECT_TRUE(re.matches("abbbc", &match));
    EXPECT_TRUE(re.matches("abbbc", 1, 2));
    EXPECT_FALSE(re.matches("abbbc", 0, 1, &match));
    // A null text is answered with false and no exception. The cast picks the wide form.
    EXPECT_FALSE(re.matches(static_cast<const XMLCh*>(nullptr)));

    // An anchor sees the range, a look-behind the text before it.
    RegularExpression anchored(XStr(u"^b"), XStr(u""));
    // The 'b' is at 1, so '^' can hold only because the range begins there.
    EXPECT_TRUE(anchored.matches(XStr(u"ab"), 1, 2));
    RegularExpression behind(XStr(u"(?<=a)b"), XStr(u""));
    // The 'a' at 0 is outside the range, yet the look-behind may read it.
    EXPECT_TRUE(behind.matches(XStr(u"ab"), 1, 2));

    // A range outside the text is refused.
    for (const auto& range : { std::make_pair(-1, 2), std::make_pair(2, 1), std::make_pair(0, 6) }) {
        // The three pairs are a negative start, a start after the end, and an end of 6 where the
        // text has only 5 units.
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { re.matches(XStr(u"abbbc"), range.first, range.second); }, XMLExcepts::IndexBeyondArrayBounds));
    }
}

TEST_F(RegularExpressionTest, PreparationBuildsTheSearchShortcuts)
{
    RegularExpression single(XStr(u"abc"), XStr(u""));
    // Constructing an expression does not prepare it; the first match does. Code that reads
    // prepared state must not count on the constructor alone.
    EXPECT_FALSE(RegularExpressionInternals::isPrepared(single));
    EXPECT_TRUE(single.matches(XStr(u"xxabcxx")));
    EXPECT_TRUE(RegularExpressionInternals::isPrepared(single));
    // The pattern is nothing but a string, so finding the string is already the match and no
    // further check of the pattern is needed.
    EXPECT_TRUE(RegularExpressionInternals::fixedStringOnly(single));
    EXPECT_EQ(u16(RegularExpressionInternals::fixedString(single)), u"abc");

    RegularExpression dotted(XStr(u"a.c"), XStr(u""));
    // Neither side of the dot has more than one fixed unit, so there is no string to look for and
    // no searcher either.
    EXPECT_EQ(RegularExpressionInternals::fixedString(dotted), nullptr);
    EXPECT_FALSE(RegularExpressionInternals::hasSearcher(dotted));

    RegularExpression longest(XStr(u"abc.defg"), XStr(u""));
    // Of the two fixed parts the longer is kept, "defg" with 4 units over "abc" with 3. A text
    // without it can be given up without trying the pattern.
    EXPECT_EQ(u16(RegularExpressionInternals::fixedString(longest)), u"defg");
    RegularExpression prohibited(XStr(u"abc.defg"), XStr(u"F"));
    EXPECT_EQ(RegularExpressionInternals::fixedString(prohibited), nullptr);
    // One unit is not worth a search.
    RegularExpression shortOne(XStr(u"a.b"), XStr(u""));
    EXPECT_EQ(RegularExpressionInternals::fixedString(shortOne), nullptr);

    RegularExpression headed(XStr(u"[xy]z"), XStr(u""));
    // This is the set of characters a match can begin with: 'x' or 'y', while 'z' can only come
    // second. The pointer is borrowed from the expression, so the test does not delete it.
    RangeToken* const first = RegularExpressionInternals::firstChar(headed);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->match('x'));
    EXPECT_FALSE(first->match('z'));
    RegularExpression headless(XStr(u"[xy]z"), XStr(u"H"));
    EXPECT_EQ(RegularExpressionInternals::firstChar(headless), nullptr);
    // A shortcut may change how fast a match is found but never whether one is. With and without
    // the set, "aaxz" must give the same answer.
    EXPECT_EQ(headed.matches(XStr(u"aaxz")), headless.matches(XStr(u"aaxz")));
    // Under "i" the set would miss case variants: none is made.
    RegularExpression caseless(XStr(u"k[0-9]"), XStr(u"i"));
    // A set made from the pattern as written would hold 'k' only, and a search would pass over the
    // 'K' in "K1", which does match.
    EXPECT_EQ(RegularExpressionInternals::firstChar(caseless), nullptr);

    // "X" makes the automaton and keeps the searcher of a lone string.
    RegularExpression value(XStr(u"abc"), XStr(u"X"));
    EXPECT_NE(RegularExpressionInternals::automaton(value), nullptr);
    EXPECT_TRUE(RegularExpressionInternals::hasSearcher(value));
    // A value has to match from the start of the range, so there are no starting points for such a
    // set to skip.
    EXPECT_EQ(RegularExpressionInternals::firstChar(value), nullptr);

    // An empty program is prepared once, like any other.
    RegularExpression empty(XStr(u""), XStr(u""));
    EXPECT_EQ(RegularExpressionInternals::program(empty), nullptr);
    // The program of an empty pattern is null even after preparation, so a null program can't
    // serve as the sign of being unprepared. If it did, each match would compile again; the
    // unchanged op count shows that this does not happen.
    const unsigned int ops = RegularExpressionInternals::opCount(empty);
    EXPECT_TRUE(empty.matches(XStr(u"x")));
    EXPECT_TRUE(empty.matches(XStr(u"y")));
    EXPECT_EQ(RegularExpressionInternals::opCount(empty), ops);
}

TEST_F(RegularExpressionTest, BackReferencesRecordGroupsWithoutAMatch)
{
    RegularExpression re(XStr(u"(a+)b\\1"), XStr(u""));
    EXPECT_TRUE(RegularExpressionInternals::hasBackReferences(re));
    // No Match is passed, but \1 needs the text of group 1, so groups have to be kept internally.
    // At 1 the group takes "aa", then comes 'b', then "aa" again.
    EXPECT_TRUE(re.matches(XStr(u"xaabaa")));
    // The unit after 'b' is '-', so \1 fails for "aa" and also for the shorter "a" tried from the
    // next start.
    EXPECT_FALSE(re.matches(XStr(u"xaab-a")));
}

TEST_F(RegularExpressionTest, UnknownTokenTypeLeavesTheExpressionUnprepared)
{
    RegularExpression re(XStr(u"a"), XStr(u""));
    TokenFactory* const factory = RegularExpressionInternals::tokenFactory(re);
    // The pattern itself parses without trouble. Replacing the tree before the first match makes
    // preparation, not parsing, meet a token type it does not know.
    RegularExpressionInternals::setTokenTree(re, factory->createToken(13));
    // The second round shows that a failed preparation leaves no mark. Were the expression flagged
    // as prepared, the next match would run on an incomplete program instead of throwing again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(throwsCode<RuntimeException>([&] { re.matches(XStr(u"a")); }, XMLExcepts::UnknownTokenType));
        EXPECT_FALSE(RegularExpressionInternals::isPrepared(re));
    }
}

TEST_F(RegularExpressionTest, WordClassIsClearedWithTheRegistry)
{
    {
        // The inner block ends the expression's life before the library is shut down below.
        RegularExpression re(XStr(u"\\bb"), XStr(u"u"));
        EXPECT_TRUE(re.matches(XStr(u"a b")));
        // The word class is a static shared by all expressions and is made on first need, here by
        // \b under "u".
        EXPECT_NE(RegularExpression::fWordRange, nullptr);
    }
    XMLPlatformUtils::Terminate();
    // The pointer must be null after the shutdown. A stale one would be taken for a ready class by
    // the next \b, although what it pointed to is gone.
    EXPECT_EQ(RegularExpression::fWordRange, nullptr);
    XMLPlatformUtils::Initialize();
    RegularExpression again(XStr(u"\\bb"), XStr(u"u"));
    // U+00E9 is a word character under "u", so there is no boundary before 'b' and no match. The
    // answer shows that the class was built again with its proper contents, not just that the
    // pointer is set.
    EXPECT_FALSE(again.matches(XStr(u"\u00E9b")));
    EXPECT_NE(RegularExpression::fWordRange, nullptr);
}

TEST_F(RegularExpressionTest, CaseFoldingFollowsTheLocale)
{
    // U+017F LONG S is 's' ignoring case where the locale says so; the
    // fixed-string searcher must shift by the case-folded unit to find it.
    ScopedLocale locale("C.UTF-8");
    // Case folding outside ASCII depends on the locale, so without this one the expectations below
    // would not hold.
    if (!locale.active())
        GTEST_SKIP() << "no C.UTF-8 locale";
    // The long s is at 1 and 'a' at 2, which gives (1,3).
    EXPECT_EQ(searchOutcome(u"sa", "i", u"x\u017Fa"), "(1,3)");
    // The same folding must hold on every route: with the first-character set off, in a group that
    // alone ignores case, and when matching a whole value.
    EXPECT_EQ(searchOutcome(u"sa", "Hi", u"x\u017Fa"), "(1,3)");
    EXPECT_EQ(searchOutcome(u"(?i:sa)b", "", u"x\u017Fab"), "(1,4)");
    EXPECT_EQ(valueOutcome(u"sa", u"\u017FA", "Xi"), "true");
    EXPECT_EQ(valueOutcome(u"\u00E9+", u"\u00C9\u00E9", "Xi"), "true");
}

TEST_F(RegularExpressionTest, DeletingReturnsEveryBlock)
{
    // The manager is declared outside the block because it has to outlive the objects that take
    // memory from it, and the count means something only once they are gone.
    CountingMemoryManager manager;
    {
        RegularExpression re(XStr(u"(a|b)*c\\1(?<=c.)"), XStr(u"i"), &manager);
        Match match(&manager);
        // The pattern is picked to use many features at once. On "abcb" the loop leaves 'b' in
        // group 1, 'c' follows, \1 reads the last 'b', and the look-behind then finds "cb".
        EXPECT_TRUE(re.matches(XStr(u"abcb"), &match));
        RegularExpression value(XStr(u"[a-z]+\\d{2}"), XStr(u"X"), &manager);
        EXPECT_TRUE(value.matches(XStr(u"ab12")));
        // The returned vector belongs to the caller, who must delete it while the manager still
        // exists.
        RefArrayVectorOf<XMLCh>* const tokens = value.tokenize(XStr(u"ab12"));
        delete tokens;
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);

    // A refused option or pattern gives back everything made before.
    EXPECT_THROW(RegularExpression(XStr(u"a"), XStr(u"Q"), &manager), ParseException);
    // A constructor that throws gets no destructor call, so it must itself release what it has
    // made. Here the options are accepted and parsing fails on the open group.
    EXPECT_THROW(RegularExpression(XStr(u"(a"), XStr(u""), &manager), ParseException);
    EXPECT_THROW(RegularExpression(XStr(u"\\b"), XStr(u"X"), &manager), XMLException);
    EXPECT_EQ(manager.liveBlocks(), 0u);

    // Running out of memory at any point leaks nothing.
    for (long fail = 0;; ++fail) {
        // Each round lets the sequence get one allocation further, so the failure visits
        // construction, preparation and matching in turn. The patterns bring in back references,
        // classes, counted repetition and the automaton.
        manager.failAfter(fail);
        bool done = false;
        try {
            RegularExpression re(XStr(u"(a)\\1|[b-d]+x"), XStr(u""), &manager);
            Match match(&manager);
            re.matches(XStr(u"ccx"), &match);
            RegularExpression value(XStr(u"(ab|c)+d{2,3}"), XStr(u"X"), &manager);
            value.matches(XStr(u"abcdd"));
            done = true;
        } catch (const std::bad_alloc&) {
        }
        manager.failAfter(-1);
        EXPECT_EQ(manager.liveBlocks(), 0u) << "failing after " << fail;
        // This is the only regular way out of the loop: a round that got through without running
        // out of memory. Any exception other than bad_alloc leaves the test.
        if (done)
            break;
    }
}

// Only a DFA can say that no matching text holds a unit.
TEST_F(RegularExpressionTest, AUnitTheDFANeverMovesOnIsInNoMatch)
{
    RegularExpression letters(XStr(u"[a-z]+(-[0-9]+)?"), XStr(u"X"));
    // False is a firm statement, that no matching text contains this unit. True means only that it
    // can't be ruled out.
    EXPECT_FALSE(letters.canMatchUnit(' '));
    EXPECT_FALSE(letters.canMatchUnit('A'));
    EXPECT_TRUE(letters.canMatchUnit('a'));
    EXPECT_TRUE(letters.canMatchUnit('-'));
    EXPECT_TRUE(letters.canMatchUnit('7'));
    EXPECT_TRUE(letters.matches(XStr(u"ab-12")));

    RegularExpression dot(XStr(u".*"), XStr(u"X"));
    EXPECT_TRUE(dot.canMatchUnit(' '));
    // The dot takes a space but no line end, and the automaton's answer has to follow that.
    EXPECT_FALSE(dot.canMatchUnit('\n'));
    // Under "i" a literal takes both cases (classes stay as written).
    RegularExpression folded(XStr(u"ab[c]"), XStr(u"Xi"));
    // 'A' comes from the literal "ab", which folds, and 'C' would have to come from the class,
    // which does not.
    EXPECT_TRUE(folded.canMatchUnit('A'));
    EXPECT_FALSE(folded.canMatchUnit('C'));
    EXPECT_EQ(folded.matches(XStr(u"ABc")), true);
    RegularExpression perl(XStr(u"[a-z]+"), XStr(u""));
    // Without "X" the answer stays at true, although "[a-z]+" itself never takes a space.
    EXPECT_TRUE(perl.canMatchUnit(' '));
    // Beyond the DFA's caps it is not known.
    RegularExpression wide(XStr(u"(a|b)*a(a|b){14}"), XStr(u"X"));
    // No match can hold a 'c', but with too many states for a DFA the answer has to be the
    // cautious one.
    EXPECT_TRUE(wide.canMatchUnit('c'));
}

TEST_F(RegularExpressionTest, MatchingAllocatesNothingOnceTheContextExists)
{
    CountingMemoryManager manager;
    RegularExpression value(XStr(u"[A-Z]{2}[0-9]{4}"), XStr(u"X"), &manager);
    RegularExpression search(XStr(u"(\\d+)-(\\d+)"), XStr(u""), &manager);
    Match match(&manager);
    const XStr code(u"AB1234");
    const XStr dates(u"from 2001-2004");
    // The first matches prepare both expressions and create what they keep for later use. The
    // count is taken only after them, so the loop measures repeated matching alone.
    value.matches(code);
    search.matches(dates, &match);
    const std::size_t before = manager.allocations();
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(value.matches(code));
        // A text that is refused must cost no allocation either.
        EXPECT_FALSE(value.matches(dates));
        EXPECT_TRUE(search.matches(dates, &match));
    }
    EXPECT_EQ(manager.allocations(), before);
    // In "from 2001-2004" the first number takes 5 to 9 and the hyphen is at 9, so group 2 starts
    // at 10.
    EXPECT_EQ(match.getStartPos(2), 10);
}

} // namespace
} // namespace tolvar::test
