/*
 * Feeds patterns to the regular expression parser and checks the token tree, the counters or the
 * error that comes back. Most tests walk a table of cases through helpers of the fixture: tree()
 * gives the result as text, outcome() records what was thrown, and parse() and classOf() hand back
 * tokens to inspect. These cases share the fixture's parser, so a parse must not be disturbed by
 * the one before it. Later tests bound nesting depth, stack use and the expanded size of
 * quantifiers, running the costly patterns on a stack of 256 KB.
 */
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegxParser.hpp>

#include "support/SmallStackThread.hpp"
#include "support/RegxParseFixture.hpp"
#include "support/SmallStack.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

using RegxParserTest = RegxParseFixture<RegxParser>;

TEST_F(RegxParserTest, PatternsParseToTheirTrees)
{
    // In the tree text, cat[...] is a list that folds in sequences and joins neighbouring
    // characters into a string, while cat(...) is a fixed pair. So "a+" alone stays the pair of a
    // and a*, but in "xa+" the pair is taken apart: its first half joins x to give s(xa), and the
    // star follows as the next item.
    const struct {
        // Class operations run from left to right. In "(?[[a-c]+[x-z]&[b-y]])" the union a-c,x-z
        // is made first and then cut by b-y, which leaves b-c,x-y. If & were applied before +, a
        // would stay in the class.
        const char16_t* pattern;
        // Option letters change how a character is read. With "x", blanks and comments are dropped
        // unless a backslash stands before the blank. With ",", a comma in a class separates
        // items, so "[a,b]" no longer holds U+002C.
        const char* options;
        // A modifier group shows the option bits it adds and removes, with i as 2, s as 4 and m as
        // 8, so "(?i-m:a)" reads 2-8. A bare "(?i)" takes in the rest of its enclosing group,
        // alternatives included: "a(?m)b|c" puts both b and c under the modifier. A refused
        // pattern gives its exception type and code here instead of a tree.
        const char* tree;
    } cases[] = {
        { u"", "", "e" },
        { u"a", "", "c(a)" },
        { u"abc", "", "cat[s(abc)]" },
        { u"ab*", "", "cat[c(a),star{-1,-1}(c(b))]" },
        { u"a|", "", "alt[c(a),e]" },
        { u"a|b|cd", "", "alt[c(a),c(b),cat[s(cd)]]" },
        { u"()", "", "(1:e)" },
        { u"(a)(b(c))", "", "cat[(1:c(a)),(2:cat[c(b),(3:c(c))])]" },
        { u"a*", "", "star{-1,-1}(c(a))" },
        { u"a*?", "", "lazy{-1,-1}(c(a))" },
        { u"a+", "", "cat(c(a),star{-1,-1}(c(a)))" },
        { u"a+?", "", "cat(c(a),lazy{-1,-1}(c(a)))" },
        { u"xa+", "", "cat[s(xa),star{-1,-1}(c(a))]" },
        { u"a?", "", "alt[c(a),e]" },
        { u"a??", "", "alt[e,c(a)]" },
        { u"a{2}", "", "star{2,2}(c(a))" },
        { u"a{2,}", "", "star{2,-1}(c(a))" },
        { u"a{2,5}", "", "star{2,5}(c(a))" },
        { u"a{2,5}?", "", "lazy{2,5}(c(a))" },
        { u"a{0}", "", "star{0,0}(c(a))" },
        { u"a{", "", "ParseException 128" },
        { u".", "", "." },
        { u"^a$", "", "cat[@^,c(a),@$]" },
        { u"\\A\\z\\Z\\b\\B\\<\\>", "", "cat[@A,@z,@Z,@b,@B,@<,@>]" },
        { u"(?:a)", "", "(0:c(a))" },
        { u"(?=a)b", "", "cat[(?=c(a)),c(b)]" },
        { u"(?!a)", "", "(?!c(a))" },
        { u"(?<=a)", "", "(?<=c(a))" },
        { u"(?<!a)", "", "(?<!c(a))" },
        { u"(?>a)", "", "(?>c(a))" },
        { u"(?i:a)", "", "(?2-0:c(a))" },
        { u"(?i-m:a)", "", "(?2-8:c(a))" },
        { u"(?-s:a)", "", "(?0-4:c(a))" },
        { u"(a(?i)b)", "", "(1:cat[c(a),(?2-0:c(b))])" },
        { u"a(?m)b|c", "", "cat[c(a),(?8-0:alt[c(b),c(c)])]" },
        { u"(?#note)a", "", "cat[e,c(a)]" },
        { u"\\1(a)", "", "cat[\\1,(1:c(a))]" },
        { u"(a)\\1", "", "cat[(1:c(a)),\\1]" },
        { u"(?(1)a|b)(c)", "", "cat[(?(1)c(a)|c(b)),(1:c(c))]" },
        { u"(?(1)a)(c)", "", "cat[(?(1)c(a)),(1:c(c))]" },
        { u"(?(?=a)ab|cd)", "", "(?((?=c(a)))cat[s(ab)]|cat[s(cd)])" },
        { u"(?(?<!a)b)", "", "(?((?<!c(a)))c(b))" },
        { u"(?(^)a|b)", "", "(?(@^)c(a)|c(b))" },
        { u"(?(\\b)a)", "", "(?(@b)c(a))" },
        { u"\\t\\n\\r\\f\\e", "", "cat[s(U+0009U+000AU+000DU+000CU+001B)]" },
        { u"\\x41\\u0042\\v000043\\x{44}", "", "cat[s(ABCD)]" },
        { u"\\x{}", "", "c(U+0000)" },
        { u"\\x{0000000041}", "", "c(A)" },
        { u"\\x{10000}", "", "s(U+D800U+DC00)" },
        { u"\\v10FFFF", "", "s(U+DBFFU+DFFF)" },
        { u"\\cA\\c_", "", "cat[s(U+0001U+001F)]" },
        { u"\\i\\I\\C", "", "cat[s(iIC)]" },
        { u"\\.\\*\\q", "", "cat[s(.*q)]" },
        { u"\U0001F600", "", "c(U+1F600)" },
        { u"\U0001F600x", "", "cat[s(U+D83DU+DE00x)]" },
        { u"[z-a]", "", "[a-z]" },
        { u"[a-]", "", "[U+002D,a]" },
        { u"[]a]", "", "[],a]" },
        { u"[a\\]b]", "", "[],a-b]" },
        { u"[\\x41-\\x43q]", "", "[A-C,q]" },
        { u"[^a-c]", "", "[^a-c]" },
        { u"[a,b]", "", "[U+002C,a-b]" },
        { u"[a,b]", ",", "[a-b]" },
        { u"[\\u0041-\\u0043]", "", "[A-C]" },
        { u"(?[[a-z]-[aeiou]])", "", "[b-d,f-h,j-n,p-t,v-z]" },
        { u"(?[[a-c]+[x-z]&[b-y]])", "", "[b-c,x-y]" },
        { u"(?[[^a-c]&[a-e]])", "", "[d-e]" },
        { u"(?[a-z]-[aeiou])", "", "[b-d,f-h,j-n,p-t,v-z]" },
        { u"(?[a-c]+[x-z]&[b-y])", "", "[b-c,x-y]" },
        { u"(?[[:ascii:]]-[a-z])", "", "ParseException 132" },
        { u"a b # c\n d", "x", "cat[s(abd)]" },
        { u"a\\ b", "x", "cat[s(aU+0020b)]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree(c.pattern, c.options), c.tree) << narrow(XStr(c.pattern)) << " options " << c.options;
}

TEST_F(RegxParserTest, ParsesCountGroupsAndReferences)
{
    // The whole match counts as a group, so the three capturing groups give 4, "(?:b)" adds
    // nothing, and a pattern without groups gives 1.
    parse(u"(a)(?:b)(c(d))");
    EXPECT_EQ(fParser->getNoGroups(), 4);
    EXPECT_FALSE(fParser->hasBackReferences());
    parse(u"\\1(a)");
    EXPECT_EQ(fParser->getNoGroups(), 2);
    EXPECT_TRUE(fParser->hasBackReferences());
    // A condition on a group number reads what that group captured, so it has to raise the back
    // reference flag just as "\1" does.
    parse(u"(a)(?(1)b)");
    EXPECT_TRUE(fParser->hasBackReferences());
    parse(u"abc", "imsw");
    EXPECT_EQ(fParser->getNoGroups(), 1);
    EXPECT_FALSE(fParser->hasBackReferences());
    EXPECT_EQ(fParser->getOptions(), optionBits("imsw"));

    // A parser that was given no token factory has nothing to build a tree with and returns null
    // instead of throwing.
    RegxParser withoutFactory;
    EXPECT_EQ(withoutFactory.parse(XStr(u"abc"), 0), nullptr);
}

TEST_F(RegxParserTest, RefusalsCarryTheirCodeAndText)
{
    // Reference numbers are judged against the groups of the whole pattern, not those seen so far:
    // "(a)\2" is refused here, while "\1(a)" parses in the tree table although its group comes
    // later. Quantities must fit a signed 32-bit int, so 2147483648, one past the largest value,
    // is already an overflow.
    const struct {
        const char16_t* pattern;
        int code;
        // Null leaves the text unchecked and compares the code alone. Where a text is given it
        // must match exactly, including the pattern quoted in quantifier messages.
        const char16_t* message;
    } cases[] = {
        { u"a{,5}", 146, u"Invalid quantifier in 'a{,5}'. A digit is expected" },
        { u"a{5,2}", 149, u"Invalid quantifier in 'a{5,2}'. A min quantity must be <= a max quantity" },
        { u"a{2", 147, u"Invalid quantifier in 'a{2'. Invalid quantity or a '}' is missing" },
        { u"a{2x}", 147, nullptr },
        { u"a{2,", 148, u"Invalid quantifier in 'a{2,'. A digit or '}' is expexted" },
        { u"a{2147483648}", 150, u"Invalid quantifier in 'a{2147483648}'. A quantity value overflow" },
        { u"a{99999999999}", 150, nullptr },
        { u"a{1,99999999999}", 150, nullptr },
        { u"a)", 128, u"Unexpected meta character" },
        { u"a**", 128, nullptr },
        { u"*", 128, nullptr },
        { u"{", 128, nullptr },
        { u"a}", 128, nullptr },
        { u"]", 128, nullptr },
        { u"(a", 119, u"')' is expected" },
        { u"(?:a", 119, nullptr },
        { u"(?=a", 119, nullptr },
        { u"(a)\\2", 114, u"Invalid reference number" },
        { u"(a)\\0", 114, nullptr },
        { u"\\0", 114, nullptr },
        { u"(?(2)a)(b)", 114, nullptr },
        { u"\\x{110000}", 142, u"Invalid Unicode code point" },
        { u"\\x{FFFFFFFFFF}", 142, nullptr },
        { u"\\x{12", 139, nullptr },
        { u"\\x{12g}", 141, nullptr },
        { u"\\x4", 139, nullptr },
        { u"\\xg1", 139, nullptr },
        { u"\\u12", 139, u"Invalid Unicode hex notation" },
        { u"\\u12x4", 139, nullptr },
        { u"\\v110000", 139, nullptr },
        { u"\\pL", 126, u"A '{' is required before a category character." },
        { u"\\p{Foo}", 129, u"Unknown property" },
        { u"\\p{", 127, u"A property name is not closed by '}'" },
        { u"\\p{Lu", 127, nullptr },
        { u"[a", 131, u"Unexpected end of the pattern in a character class" },
        { u"[a-", 131, nullptr },
        { u"[", 131, nullptr },
        { u"\\", 115, u"A character is required after \\" },
        { u"[\\", 115, nullptr },
        { u"(?", 116, nullptr },
        { u"(?<", 116, nullptr },
        { u"(?%a)", 116, nullptr },
        { u"(?<x)", 117, u"'(?<=' or '(?<!' is expected" },
        { u"(?#abc", 118, u"A comment is not terminated" },
        { u"(?i", 120, u"Unexpected end of the pattern in a modifier group" },
        { u"(?i-", 120, nullptr },
        { u"(?i;a)", 121, u"':' is expected" },
        { u"(?(", 122, u"Unexpected end of the pattern in a conditional group" },
        { u"(?(1", 122, nullptr },
        { u"(?(1a)", 119, nullptr },
        { u"(?(a)b)", 123,
            u"A back reference or an anchor or a lookahead or a lookbehind is expected in a conditional "
            u"pattern" },
        { u"(?(?:a)b)", 123, nullptr },
        { u"(?(^a)b)", 119, nullptr },
        { u"(?(1)a|b|c)", 124, u"There are more than three choices in a conditional group" },
        { u"\\c1", 125, u"A character in U+0040-U+005f must follow \\c" },
        { u"\\c", 125, nullptr },
        { u"[[:Lu", 130, u"A POSIX character class must be closed by ':]'" },
        { u"[[:Lu:x]", 130, nullptr },
        { u"[[:", 130, nullptr },
        { u"[[:Foo:]]", 132, u"Unknown name for a POSIX character class" },
        { u"[\\p{Foo}]", 129, nullptr },
        { u"[\\A]", 143, u"An anchor must not be here" },
        { u"(?[[a]x", 137, u"')' or '-[' or '+[' or '&[' is expected" },
        { u"(?[[a]", 137, nullptr },
        { u"(?[[a]-x])", 136, u"='[' is expected" },
        { u"(?[[a]]x", 137, nullptr },
        { u"(?[a]x", 137, nullptr },
    };
    for (const auto& c : cases) {
        // The type stays empty when nothing is thrown. A pattern that is accepted by mistake
        // therefore fails the comparisons below, and the loop still goes on to the remaining
        // cases.
        const ParseOutcome out = outcome(c.pattern);
        EXPECT_EQ(out.type, "ParseException") << narrow(XStr(c.pattern));
        EXPECT_EQ(out.code, c.code) << narrow(XStr(c.pattern));
        if (c.message) {
            EXPECT_EQ(out.message, c.message) << narrow(XStr(c.pattern));
        }
    }
}

TEST_F(RegxParserTest, ABrokenSurrogatePairThrowsTheBareCode)
{
    const char16_t high = 0xD800;
    const char16_t low = 0xDC00;
    // A high surrogate must be followed by a low one, inside a class as well as outside, and a
    // second high one does not complete the pair.
    const std::u16string broken[] = {
        { high, u'a' },
        { u'[', high, u'a', u']' },
        { high, high },
    };
    for (const std::u16string& pattern : broken) {
        const ParseOutcome out = outcome(pattern.c_str());
        // What is thrown here is an XMLErrs code itself, so a handler for ParseException alone
        // would not catch it.
        EXPECT_EQ(out.type, "XMLErrs") << narrow(XStr(pattern.c_str()));
        EXPECT_EQ(out.code, XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
    }
    // A high surrogate that ends the pattern is a character of its own.
    EXPECT_EQ(tree(std::u16string { high }.c_str()), "c(U+D800)");
    EXPECT_EQ(tree(std::u16string { u'a', high }.c_str()), "cat[s(aU+D800)]");
    // Both ends of a class range may be pairs: D800 DC00 is U+10000 and D800 DC05 is U+10005. The
    // range must join the decoded characters, not the separate halves.
    EXPECT_EQ(tree(std::u16string { u'[', high, low, u'-', high, char16_t(0xDC05), u']' }.c_str()),
        "[U+10000-U+10005]");
}

TEST_F(RegxParserTest, TheParserParsesAgainAfterAnError)
{
    // This parse stops inside an open group. Had its group count or nesting depth survived, the
    // next pattern's (a) would not be group 1 and its "\1" would point elsewhere.
    EXPECT_EQ(tree(u"(a"), "ParseException 119");
    EXPECT_EQ(tree(u"(a)\\1"), "cat[(1:c(a)),\\1]");
    EXPECT_EQ(tree(u"a{2"), "ParseException 147");
    EXPECT_EQ(tree(u"(b)"), "(1:c(b))");
    // One group and the whole match make 2, with nothing carried over from the earlier patterns.
    EXPECT_EQ(fParser->getNoGroups(), 2);
}

TEST_F(RegxParserTest, ShorthandsAndPropertiesAreRegistryClasses)
{
    // Tokens are compared by pointer, so a lone shorthand has to return the very class object that
    // the factory's registry hands out for the keyword, not an equal copy.
    const struct {
        const char16_t* pattern;
        const char* options;
        const char16_t* keyword;
        // True asks the registry for the complement of the keyword's class, which is what the
        // capital letter forms stand for.
        bool complement;
    } cases[] = {
        { u"\\d", "", u"ascii:isDigit", false },
        { u"\\D", "", u"ascii:isDigit", true },
        { u"\\w", "", u"ascii:isWord", false },
        { u"\\W", "", u"ascii:isWord", true },
        { u"\\s", "", u"ascii:isSpace", false },
        { u"\\S", "", u"ascii:isSpace", true },
        { u"\\d", "u", u"Nd", false },
        { u"\\w", "u", u"IsWord", false },
        { u"\\s", "u", u"Z", false },
        { u"\\S", "u", u"Z", true },
        { u"\\p{Lu}", "", u"Lu", false },
        { u"\\P{Lu}", "", u"Lu", true },
        { u"\\p{IsGreek}", "", u"IsGreek", false },
        { u"\\p{xml:isNameChar}", "", u"xml:isNameChar", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.pattern, c.options), fFactory->getRange(XStr(c.keyword), c.complement))
            << narrow(XStr(c.pattern)) << " options " << c.options;

    // With "u", "\s" holds the separators with the controls the table counts
    // among them.
    RangeToken* const space = classOf(u"\\s", "u");
    for (const int ch : { 0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1F, 0x85, 0xA0, 0x2028, 0x3000 })
        EXPECT_TRUE(space->match(ch)) << std::hex << ch;
    EXPECT_FALSE(space->match('a'));
}

TEST_F(RegxParserTest, ClassesHoldWhatIsWrittenInThem)
{
    const struct {
        const char16_t* pattern;
        // Each character of this string must match the class, and each one of the next string must
        // not.
        const char16_t* inside;
        const char16_t* outside;
    } cases[] = {
        { u"[^\\d]", u"a ", u"05" },
        { u"[^\\D]", u"05", u"a " },
        { u"[^a\\s]", u"bc", u"a \t" },
        { u"[^\\p{Lu}x]", u"ay", u"AZx" },
        { u"[\\d\\s_]", u"7 _", u"a" },
        { u"[\\W]", u" !", u"a_" },
        { u"[[:IsAlpha:]]", u"aZ", u"1_" },
        { u"[[:^Lu:]]", u"a1", u"AZ" },
        { u"[\\i\\c]", u"ic", u"ab" },
        { u"(?[[\\w]-[a-z]])", u"A_5", u"bq" },
        { u"(?[[^a]&[a-c]])", u"bc", u"ad" },
        { u"(?[[:IsAlpha:]]-[\\p{Lu}])", u"aq", u"AZ1" },
    };
    for (const auto& c : cases) {
        RangeToken* const tok = classOf(c.pattern);
        for (const char16_t* p = c.inside; *p; ++p)
            EXPECT_TRUE(tok->match(*p)) << narrow(XStr(c.pattern)) << " should hold " << char(*p);
        for (const char16_t* p = c.outside; *p; ++p)
            EXPECT_FALSE(tok->match(*p)) << narrow(XStr(c.pattern)) << " should not hold " << char(*p);
        // The ranges must come out in order even when the parts were written out of order or were
        // merged from several named classes.
        EXPECT_TRUE(tok->isSorted());
    }
    // A negated class may stay a token of the negated kind instead of being turned into the
    // opposite ranges, so code that reads the ranges must look at the token type first.
    EXPECT_EQ(classOf(u"[^\\d]")->getTokenType(), Token::TOK_NRANGE);
    // U+10000 is not an ASCII digit, so \D holds it and the negation must not. This would fail if
    // the complement stopped at U+FFFF.
    EXPECT_FALSE(classOf(u"[^\\D]")->match(0x10000));
}

TEST_F(RegxParserTest, ALongClassOfNamedClassesStaysSmall)
{
    // The pattern names 4000 classes but only two different ones, so merging has to absorb the
    // repeats instead of appending them.
    std::u16string pattern = u"[";
    for (int i = 0; i < 2000; ++i)
        pattern += u"\\p{L}\\w";
    pattern += u"]";
    RangeToken* const tok = classOf(pattern.c_str());
    RangeToken* const letters = fFactory->getRange(XStr(u"L"));
    // A range takes two elements, its start and its end. The allowance of 8 is thus four ranges on
    // top of the letters, enough for the digits and the underscore that \w adds.
    EXPECT_LE(tok->getElemCount(), letters->getElemCount() + 8);
    EXPECT_TRUE(tok->match('_'));
}

// 256 levels of any kind of group are fine; one more is refused.
TEST_F(RegxParserTest, NestingIsLimited)
{
    // Builds depth copies of open, one a, and depth copies of close, so the pattern is complete
    // and the depth is the one thing that can get it refused.
    const auto nested = [](const int depth, const std::u16string& open, const std::u16string& close) {
        std::u16string pattern;
        for (int i = 0; i < depth; ++i)
            pattern += open;
        pattern += u"a";
        for (int i = 0; i < depth; ++i)
            pattern += close;
        return pattern;
    };
    const std::u16string opens[] = { u"(", u"(?:", u"(?=", u"(?<!", u"(?>", u"(?i:" };
    for (const std::u16string& open : opens) {
        EXPECT_EQ(outcome(nested(256, open, u")").c_str()).type, "") << narrow(XStr(open.c_str()));
        const ParseOutcome refused = outcome(nested(257, open, u")").c_str());
        EXPECT_EQ(refused.type, "ParseException") << narrow(XStr(open.c_str()));
        // The limit has no code of its own: it uses the general Message code, and the text tells
        // it apart.
        EXPECT_EQ(refused.code, XMLExcepts::Message);
        EXPECT_EQ(refused.message, u"The pattern nests more than 256 levels deep");
    }

    // Each "(?i)" holds the rest of the pattern, including the next "(?i)", so a flat looking run
    // of 257 nests 257 levels deep without one closing bracket.
    std::u16string modifiers;
    for (int i = 0; i < 257; ++i)
        modifiers += u"a(?i)";
    EXPECT_EQ(outcome(modifiers.c_str()).code, XMLExcepts::Message);
    // One unit "a(?i)" is five characters long, so this cuts the run back to exactly 256 units.
    EXPECT_EQ(outcome(modifiers.substr(0, 5 * 256).c_str()).type, "");
}

TEST_F(RegxParserTest, DeepPatternsAreRefusedWithoutExhaustingTheStack)
{
    // None of these patterns is ever closed, so a parser that descended to the end before
    // complaining would need a stack frame or more for each level. The last unit opens three
    // groups, which makes 120000 levels from 40000 repeats.
    const struct {
        std::u16string unit;
        int repeat;
    } cases[] = {
        { u"(", 100000 },
        { u"a(?i)", 100000 },
        { u"(?(?=", 100000 },
        { u"(?:(?=(?>", 40000 },
    };
    for (const auto& c : cases) {
        std::u16string pattern;
        for (int i = 0; i < c.repeat; ++i)
            pattern += c.unit;
        ParseOutcome out;
        // The stack size is in bytes. The call returns the seconds taken, while the result leaves
        // the lambda through the captured variable.
        const double seconds = runOnSmallStack(256 * 1024, [&] { out = outcome(pattern.c_str()); });
        // The nesting code shows that the depth was refused first. Reaching the end of the pattern
        // would have reported a missing ')' instead.
        EXPECT_EQ(out.code, XMLExcepts::Message) << narrow(XStr(c.unit.c_str()));
        EXPECT_LT(seconds, 10.0 * test::machineLoadFactor());
    }
}

TEST_F(RegxParserTest, TwoHundredLevelsFitASmallStack)
{
    // Each level adds a class, a character and an alternative before going deeper, so the
    // recursion passes through the whole chain of parsing steps and not just the one for groups.
    std::u16string pattern;
    const std::u16string opens[] = { u"(", u"(?:", u"(?>", u"(?i:", u"(?:" };
    for (int i = 0; i < 200; ++i)
        pattern += opens[i % 5] + u"[a-z]x|";
    pattern += u"a";
    for (int i = 0; i < 200; ++i)
        pattern += u")*";
    // Only the parse runs on the small stack; the tree's text is not made.
    Token* root = nullptr;
    runOnSmallStack(256 * 1024, [&] { root = fParser->parse(XStr(pattern.c_str()), 0); });
    ASSERT_NE(root, nullptr);
    // The outermost group is closed by the last ")*", so a star is the root of the tree.
    EXPECT_EQ(root->getTokenType(), Token::TOK_CLOSURE);
    // One opener in five captures: 200 / 5 = 40 groups, and the whole match makes 41.
    EXPECT_EQ(fParser->getNoGroups(), 41);

    // The limit itself fits too.
    std::u16string deepest(RegxParser::MAX_NESTING, u'(');
    deepest += u"a|b" + std::u16string(RegxParser::MAX_NESTING, u')');
    root = nullptr;
    runOnSmallStack(256 * 1024, [&] { root = fParser->parse(XStr(deepest.c_str()), 0); });
    EXPECT_NE(root, nullptr);
}

TEST_F(RegxParserTest, ProgramSizeIsLimited)
{
    // The limit applies to the expanded size, where nested counts multiply. "(?:a{1000}){1000}"
    // comes to exactly 1000000 and passes, but a capturing group adds to each copy and goes over.
    // A plus needs its operand twice, once plain and once starred, so nested pluses double each
    // time: three of them already hold eight copies of a. Five nested counts of 100 make
    // 10000000000, more than 32 bits can hold, so the reckoning must not wrap round to a small
    // number.
    const struct {
        const char16_t* pattern;
        bool accepted;
    } cases[] = {
        { u".{0,4000}", true },
        { u"[^<>]{1,65535}", true },
        { u"a{1000000}", true },
        { u"a{1000001}", false },
        { u"(?:a{1000}){1000}", true },
        { u"(a{1000}){1000}", false },
        { u"((a{1000}){1000}){1000}", false },
        { u"a{2147483647}", false },
        { u"(?:(?:(?:(?:a{100}){100}){100}){100}){100}", false },
        { u"(((((((((((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+", false },
        { u"((((((((((a+)+)+)+)+)+)+)+)+)+)+", true },
    };
    for (const auto& c : cases) {
        ParseOutcome out;
        const double seconds = runOnSmallStack(256 * 1024, [&] { out = outcome(c.pattern); });
        EXPECT_EQ(out.type.empty(), c.accepted) << narrow(XStr(c.pattern));
        if (!c.accepted) {
            // An oversized program is reported like a number too large to read, so the code alone
            // does not tell the two apart. The message quotes the whole pattern.
            EXPECT_EQ(out.code, XMLExcepts::InvalidQuantifierQuantityValueOverflow);
            EXPECT_EQ(out.message,
                u"Invalid quantifier in '" + std::u16string(c.pattern) + u"'. A quantity value overflow");
        }
        // The time bound catches a size check that really expands the copies instead of
        // calculating their number.
        EXPECT_LT(seconds, 5.0 * test::machineLoadFactor()) << narrow(XStr(c.pattern));
    }
}

} // namespace
} // namespace tolvar::test
