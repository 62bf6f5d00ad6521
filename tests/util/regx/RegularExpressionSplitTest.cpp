/*
 * Checks how a regular expression splits a text into tokens and how it replaces its matches, over
 * whole texts and over ranges. Helpers compile a pattern, make one call and turn the result or the
 * exception into one string, so a table can list successes and failures side by side. Token lists
 * and replaced texts belong to the caller, who frees them. The last test counts live memory blocks
 * to show that failed replacements leave nothing behind.
 */
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tolvar::test {
namespace {

class RegularExpressionSplitTest : public LibraryFixture {
protected:
    // The tokens joined by '/', or the exception.
    static std::string joined(RefArrayVectorOf<XMLCh>* const tokens)
    {
        // Takes over the list, so callers can pass the result of tokenize() straight in.
        std::unique_ptr<RefArrayVectorOf<XMLCh>> owned(tokens);
        std::string out;
        for (unsigned int i = 0; i < tokens->size(); ++i)
            out += (i ? "/" : "") + narrow(tokens->elementAt(i));
        // The count tells one empty token, " (1)", from no token at all, " (0)".
        return out + " (" + std::to_string(tokens->size()) + ")";
    }

    // A negative start selects the overload without a range, and end is then ignored.
    static std::string split(const char16_t* pattern, const char* options, const char16_t* text, int start = -1,
        int end = -1)
    {
        try {
            // The braces are needed: with parentheses this line would declare a function with two
            // XStr parameters named pattern and options.
            RegularExpression re { XStr(pattern), XStr(options) };
            const XStr units(text);
            if (start < 0)
                return joined(re.tokenize(units));
            return joined(re.tokenize(units, start, end));
        } catch (const XMLException& e) {
            // Type and code form the expected string of a failing case, such as "RuntimeException
            // 290".
            return narrow(e.getType()) + " " + std::to_string(e.getCode());
        }
    }

    static std::string replaced(const char16_t* pattern, const char* options, const char16_t* text,
        const char16_t* replacement, int start = -1, int end = -1)
    {
        try {
            RegularExpression re { XStr(pattern), XStr(options) };
            XMLCh* const result = start < 0 ? re.replace(XStr(text), XStr(replacement))
                                            : re.replace(XStr(text), XStr(replacement), start, end);
            // The text is copied into a std::string before the array is released.
            const std::string out = narrow(result);
            delete[] result;
            return out;
        } catch (const XMLException& e) {
            return narrow(e.getType()) + " " + std::to_string(e.getCode());
        }
    }
};

TEST_F(RegularExpressionSplitTest, TokensLieBetweenMatches)
{
    // Separators at the ends or side by side give empty tokens. An empty pattern gives none at the
    // ends, so abc yields 3 tokens, while x*, which also matches nothing there, yields 4 for ab.
    // An empty text is one empty token for a comma but none for the empty pattern.
    const struct {
        const char16_t* pattern;
        const char* options;
        const char16_t* text;
        int start;
        int end;
        const char* tokens;
    } cases[] = {
        { u",", "", u"a,b,,c", -1, -1, "a/b//c (4)" },
        { u",", "", u",a,", -1, -1, "/a/ (3)" },
        { u",", "", u"abc", -1, -1, "abc (1)" },
        { u",", "", u"", -1, -1, " (1)" },
        { u"", "", u"abc", -1, -1, "a/b/c (3)" },
        { u"", "", u"", -1, -1, " (0)" },
        { u"b+", "", u"abbbcb", -1, -1, "a/c/ (3)" },
        { u"x*", "", u"ab", -1, -1, "/a/b/ (4)" },
        { u"\\s*,\\s*", "", u"a , b,c", -1, -1, "a/b/c (3)" },
        // A range splits only its own units.
        { u",", "", u"a,b,c", 0, 3, "a/b (2)" },
        { u",", "", u"a,b,c", 2, 5, "b/c (2)" },
        { u",", "", u"a,b,c", 1, 4, "/b/ (3)" },
        { u"", "", u"abcd", 1, 3, "b/c (2)" },
        // Under "X" a match runs to the end of the range.
        { u"b+", "X", u"abbb", -1, -1, "a/ (2)" },
        { u"b*", "X", u"abbb", -1, -1, "a/ (2)" },
        { u"c", "X", u"abbb", -1, -1, "abbb (1)" },
        { u"[^a]+", "X", u"a\U00010000b", -1, -1, "a/ (2)" },
        { u"\\w", "X", u"ab", 0, 1, "/ (2)" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.pattern, c.options, c.text, c.start, c.end), c.tokens)
            << narrow(XStr(c.pattern)) << " on " << narrow(XStr(c.text));
    }

    RegularExpression narrowForm("-");
    EXPECT_EQ(joined(narrowForm.tokenize("x-y")), "x/y (2)");
    // Start is inclusive and end exclusive: units 2 to 4 of x-y-z are y-z.
    EXPECT_EQ(joined(narrowForm.tokenize("x-y-z", 2, 5)), "y/z (2)");
}

TEST_F(RegularExpressionSplitTest, ListsReceiveEveryMatch)
{
    RegularExpression re(XStr(u"(a)|(b)"), XStr(u""));
    RefVectorOf<Match> matches(4, true);
    // The matches are a at 1 and b at 3, with the end position one past the last unit, which
    // leaves the three x as tokens.
    std::unique_ptr<RefArrayVectorOf<XMLCh>> tokens(re.tokenize(XStr(u"xaxbx"), 0, 5, &matches));
    EXPECT_EQ(tokens->size(), 3u);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches.elementAt(0)->getStartPos(0), 1);
    EXPECT_EQ(matches.elementAt(0)->getEndPos(0), 2);
    EXPECT_EQ(matches.elementAt(0)->getStartPos(1), 1);
    // -1 marks a group that has taken part in no match so far.
    EXPECT_EQ(matches.elementAt(0)->getStartPos(2), -1);
    EXPECT_EQ(matches.elementAt(1)->getStartPos(0), 3);
    EXPECT_EQ(matches.elementAt(1)->getStartPos(2), 3);
    // A group the later match did not reach keeps the earlier position.
    EXPECT_EQ(matches.elementAt(1)->getStartPos(1), 1);
}

TEST_F(RegularExpressionSplitTest, ReplacementsTakeGroups)
{
    // A reference is $ and one digit, so $12 is group 1 followed by a plain 2. A backslash may
    // stand before $ or another backslash; before n it is an error, and at the very end it is
    // dropped. A group that took no part gives nothing. With no match the replacement is not
    // examined, so $3 passes on xyz. Patterns that can match the empty string are refused with
    // 289.
    const struct {
        const char16_t* pattern;
        const char* options;
        const char16_t* text;
        const char16_t* replacement;
        const char* result;
    } cases[] = {
        { u"b+", "", u"abbbcb", u"X", "aXcX" },
        { u"(a)(b)", "", u"abab", u"[$2$1]", "[ba][ba]" },
        { u"(a)(b)", "", u"abab", u"$3", "RuntimeException 290" },
        { u"(a)(b)", "", u"abab", u"\\$1", "$1$1" },
        { u"(a)(b)", "", u"abab", u"\\\\", "\\\\" },
        { u"(a)(b)", "", u"abab", u"$12", "a2a2" },
        { u"(a)(b)", "", u"abab", u"$", "RuntimeException 290" },
        { u"(a)(b)", "", u"abab", u"$x", "RuntimeException 290" },
        { u"(a)(b)", "", u"abab", u"\\n", "RuntimeException 290" },
        { u"(a)(b)", "", u"abab", u"x\\", "xx" },
        { u"(a)(b)?", "", u"aab", u"<$2>", "<><b>" },
        { u"(a)(b)", "", u"xyz", u"$3", "xyz" },
        // Without groups the replacement stands as it is.
        { u"b", "", u"abc", u"\\$", "a\\$c" },
        { u"x*", "", u"abc", u"-", "RuntimeException 289" },
        { u"", "", u"abc", u"-", "RuntimeException 289" },
        { u"[0-9]+", "X", u"a12", u"#", "a#" },
        { u"[0-9]*", "X", u"a12", u"#", "RuntimeException 289" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaced(c.pattern, c.options, c.text, c.replacement), c.result)
            << narrow(XStr(c.pattern)) << " by " << narrow(XStr(c.replacement));
    }
    // Only the range comes back: what lies outside it is left out of the result, not copied
    // unchanged.
    EXPECT_EQ(replaced(u",", "", u"a,b,c", u";", 0, 3), "a;b");
    EXPECT_EQ(replaced(u",", "", u"a,b,c", u";", 1, 5), ";b;c");

    RegularExpression narrowForm("o");
    XMLCh* const result = narrowForm.replace("foo", "0");
    EXPECT_EQ(u16(result), u"f00");
    delete[] result;
    XMLCh* const ranged = narrowForm.replace("foo", "0", 0, 2);
    EXPECT_EQ(u16(ranged), u"f0");
    delete[] ranged;
}

TEST_F(RegularExpressionSplitTest, FailuresFreeWhatWasMade)
{
    // Declared outside the inner block so that it outlives the expression and can be asked once
    // that is destroyed.
    CountingMemoryManager manager;
    {
        // What a failed call made is gone once it has failed; the second
        // failure finds only the expression's cached context grown.
        RegularExpression re(XStr(u"(a)(b)"), XStr(u""), &manager);
        EXPECT_THROW(re.replace(XStr(u"abab"), XStr(u"$9")), RuntimeException);
        // The baseline is taken after the first failure, because that call may leave the cached
        // context larger.
        const std::size_t live = manager.liveBlocks();
        EXPECT_THROW(re.replace(XStr(u"abab"), XStr(u"$9")), RuntimeException);
        EXPECT_EQ(manager.liveBlocks(), live);
        // The expression must still work after two failures: each ab becomes its second group.
        XMLCh* const result = re.replace(XStr(u"abab"), XStr(u"$2"));
        EXPECT_EQ(u16(result), u"bb");
        delete[] result;
    }
    // The expression is destroyed by now, so its cached context has to be gone as well.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
