/*
 * Checks what regular expression tokens can tell about a pattern before any text is matched: its
 * shortest and longest match, its longest literal and the characters it may start with. The first
 * three tests parse each pattern of a table through the fixture and question the root token of the
 * tree. Tokens taken straight from the factory add cases such as counts too large for an int. The
 * last test nests repeated groups and sets a time limit on the analysis.
 */
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/ClosureToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegxParser.hpp>
#include <tolvar/util/regx/StringToken.hpp>
#include <tolvar/util/regx/Token.hpp>

#include "support/RegxParseFixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

namespace tolvar::test {
namespace {

class TokenTest : public RegxParseFixture<RegxParser> {
protected:
    // The first-character analysis of a pattern: its result and the set's
    // pairs.
    std::string firstChars(const char16_t* pattern, const char* options = "")
    {
        Token* const tree = parse(pattern, options);
        RangeToken* const set = fFactory->createRange();
        const int result = tree->analyzeFirstCharacter(set, optionBits(options), fFactory);
        // Sorting and compacting bring the collected pairs into one fixed form, so that a and b
        // gathered separately from a?b print as a-b and the text can be compared.
        set->sortRanges();
        set->compactRanges();
        // The result is used as an index, so this order must follow the numeric values of the
        // analysis results: 0, 1 and 2.
        static const char* const names[] = { "continue", "terminal", "any" };
        return std::string(names[result]) + " [" + rangeText(set, 64) + "]";
    }
};

TEST_F(TokenTest, ShortestAndLongestMatches)
{
    // A maximum of -1 means no upper limit. Lengths add up along a sequence and take the extremes
    // of a choice: (a)?(?(1)bc|d) gives 0 + 1 = 1 at least and 1 + 2 = 3 at most. Lookaheads and
    // anchors add nothing, and a class or dot counts as one to two units.
    const struct {
        const char16_t* pattern;
        int min;
        int max;
    } cases[] = {
        { u"ab*c", 2, -1 },
        { u"a{2,3}", 2, 3 },
        { u"(a|bc)", 1, 2 },
        { u"a*", 0, -1 },
        { u"(|abc)", 0, 3 },
        { u"(a|b*)", 0, -1 },
        { u"[a-z]", 1, 2 },
        { u"[^a]", 1, 2 },
        { u".", 1, 2 },
        { u"\U00010000", 1, 1 },
        { u"(?=abc)x", 1, 1 },
        { u"(?>ab)(?i:c)", 3, 3 },
        { u"^a$", 1, 1 },
        { u"(a)\\1", 1, -1 },
        { u"(a)?(?(1)bc|d)", 1, 3 },
        // Without a no part a failed condition matches nothing.
        { u"(a)?(?(1)bcd)", 0, 4 },
        { u"", 0, 0 },
    };
    for (const auto& c : cases) {
        Token* const tree = parse(c.pattern);
        EXPECT_EQ(tree->getMinLength(), c.min) << narrow(XStr(c.pattern));
        EXPECT_EQ(tree->getMaxLength(), c.max) << narrow(XStr(c.pattern));
    }
    EXPECT_EQ(fFactory->createBackReference(1)->getMinLength(), 0);
    EXPECT_EQ(fFactory->createBackReference(1)->getMaxLength(), -1);

    // Counts are reckoned in 64 bits and held at INT_MAX.
    ClosureToken* const huge = fFactory->createClosure(fFactory->createString(XStr(u"abc")));
    // Three units repeated 2147483647 times come to 6442450941, which no int can hold. The minimum
    // then stays at INT_MAX, while the maximum is given as -1, without limit.
    huge->setMinOccurs(INT_MAX);
    huge->setMaxOccurs(INT_MAX);
    EXPECT_EQ(huge->getMinLength(), INT_MAX);
    EXPECT_EQ(huge->getMaxLength(), -1);
    ClosureToken* const twice = fFactory->createClosure(huge);
    // The inner minimum is already at the cap, so multiplying it by 3 must not wrap round to a
    // small or negative length.
    twice->setMinOccurs(3);
    twice->setMaxOccurs(3);
    EXPECT_EQ(twice->getMinLength(), INT_MAX);
}

TEST_F(TokenTest, LongestFixedString)
{
    // The longer literal wins, as defg does over abc, and the first one wins a tie. Choices,
    // repeated groups and single characters give no literal.
    const struct {
        const char16_t* pattern;
        const char16_t* fixed;
        bool ignoreCase;
    } cases[] = {
        { u"abc.defg", u"defg", false },
        { u"abc.def", u"abc", false },
        { u"abc", u"abc", false },
        { u"a.b", nullptr, false },
        { u"x(?i:abcd)y", u"abcd", true },
        { u"(?i:xy)abcd", u"abcd", false },
        { u"(?>(abc))z", u"abc", false },
        { u"(abc|abd)", nullptr, false },
        { u"(abc)*", nullptr, false },
    };
    for (const auto& c : cases) {
        // All bits start set, so a search that left the options untouched would fail the rows that
        // expect no IGNORE_CASE.
        int options = -1;
        Token* const found = parse(c.pattern)->findFixedString(0, options);
        if (!c.fixed) {
            EXPECT_EQ(found, nullptr) << narrow(XStr(c.pattern));
            continue;
        }
        ASSERT_NE(found, nullptr) << narrow(XStr(c.pattern));
        EXPECT_EQ(u16(found->getText()), c.fixed);
        EXPECT_EQ((options & RegularExpression::IGNORE_CASE) != 0, c.ignoreCase) << narrow(XStr(c.pattern));
    }

    Token* const abc = fFactory->createString(XStr(u"abc"));
    Token* const ab = fFactory->createString(XStr(u"ab"));
    EXPECT_TRUE(ab->isShorterThan(abc));
    EXPECT_FALSE(abc->isShorterThan(ab));
    EXPECT_FALSE(abc->isShorterThan(nullptr));
    EXPECT_FALSE(fFactory->createChar('a')->isShorterThan(fFactory->createChar('b')));
}

TEST_F(TokenTest, FirstCharacters)
{
    // An item that may be empty lets the analysis go on: a?b collects a, then b, and ends as
    // terminal. A pattern that can be empty as a whole, such as a*, ends as continue.
    const struct {
        const char16_t* pattern;
        const char* result;
    } cases[] = {
        { u"ab", "terminal [a]" },
        { u"a?b", "terminal [a-b]" },
        { u"a|b", "continue [a-b]" },
        { u".a", "any [U+0000-U+10FFFF]" },
        { u"\\1(a)", "any [U+0000-U+10FFFF]" },
        { u"(a|.)b", "terminal [U+0000-U+10FFFF]" },
        { u"(.){1,}b", "terminal [U+0000-U+10FFFF]" },
        { u"[^a]b", "terminal [U+0000-`,b-U+10FFFF]" },
        { u"[xy]z", "terminal [x-y]" },
        { u"\U00010000x", "terminal [U+10000]" },
        { u"(?i:a)", "any [U+0000-U+10FFFF]" },
        { u"^\\ba", "terminal [a]" },
        { u"(?=x)a", "terminal [a]" },
        { u"(?(?=a)ab|cd)", "terminal [a,c]" },
        { u"(?(?=a)ab)", "continue [a]" },
        { u"a*", "continue [a]" },
        { u"", "continue []" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstChars(c.pattern), c.result) << narrow(XStr(c.pattern));
}

TEST_F(TokenTest, RepeatedOptionalGroupsAreAnalysedOnce)
{
    // Each "+" repeats its group, so the tree has 2^17 paths; the analysis
    // looks at each token once and keeps the set compact.
    std::u16string pattern = u"[\\p{L}\\d]?";
    for (int i = 0; i < 17; ++i)
        pattern = u"(?:" + pattern + u")+";
    // The groups can all match nothing, so it takes this required character to make the result
    // terminal.
    pattern += u"!";
    const auto start = std::chrono::steady_clock::now();
    const std::string result = firstChars(pattern.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Only the nine characters of the result's name are compared, since the set of letters and
    // digits is long.
    EXPECT_EQ(result.substr(0, 9), "terminal ");
    EXPECT_LT(took.count(), 0.1);
}

} // namespace
} // namespace tolvar::test
