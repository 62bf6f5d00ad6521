/*
 * Compares the automaton with independent judges of the same pattern. A generator makes random
 * patterns together with a syntax tree, and membership is decided from the tree by plain
 * recursion; the automaton, the "X" matcher and the backtracking search then have to agree with it
 * on every short text. Other tests fix the edges: patterns with too many states for a DFA,
 * surrogates and case, and constructs for which no automaton is built. The search expressions are
 * wrapped in \A(?:...)\z, so that a search answers the same whole-text question as a value match.
 */
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/RegxAutomaton.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RegularExpressionInternals.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// A random pattern over a, b and c in the syntax both parsers share: the
// XML Schema form, and the general one written with (?:) groups; and its
// tree, from which membership is decided directly.
struct PatternNode {
    enum Kind { CHARS, CONCAT, UNION, REPEAT, EMPTY };

    PatternNode(const Kind k, const std::u16string& taken = u"", const int l = -1, const int r = -1,
        const int least = 0, const int most = 0)
        : kind(k)
        , chars(taken)
        , left(l)
        , right(r)
        , min(least)
        , max(most)
    {
    }

    Kind kind;
    std::u16string chars; // the characters a CHARS node takes
    // Children are indices into the maker's node list and not pointers, because the list moves its
    // nodes as it grows. -1 means no child.
    int left;
    int right;
    int min;
    // -1 stands for no upper limit.
    int max;
};

// One random language in two spellings, with its tree. The root is an index into the list of the
// maker that produced it and means nothing to another maker.
struct RandomPattern {
    std::u16string schema;
    std::u16string general;
    int root = -1;
    int nesting = 0; // repetitions inside repetitions
};

class PatternMaker {
public:
    // The same seed gives the same patterns, so a failure can be repeated.
    explicit PatternMaker(const unsigned int seed)
        : fRandom(seed)
    {
    }

    // Builds text and tree side by side, which keeps them describing the same language. At depth 0
    // only the four leaf cases can be drawn, which ends the recursion; above it, 6 to 9 fall to
    // the default, so four draws in ten are repetitions.
    RandomPattern make(const int depth)
    {
        RandomPattern out;
        switch (depth <= 0 ? fRandom() % 4 : fRandom() % 10) {
        case 0:
        case 1: {
            const char16_t ch = static_cast<char16_t>(u'a' + fRandom() % 3);
            out.schema = out.general = std::u16string(1, ch);
            out.root = add({ PatternNode::CHARS, std::u16string(1, ch) });
            return out;
        }
        case 2: {
            const bool listed = fRandom() % 2;
            out.schema = out.general = listed ? u"[ab]" : u"[^a]";
            // "[^a]" is stored as "bc", and the dot below as "abc", because the texts hold nothing
            // but a, b and c.
            out.root = add({ PatternNode::CHARS, listed ? u"ab" : u"bc" });
            return out;
        }
        case 3:
            out.schema = out.general = u".";
            out.root = add({ PatternNode::CHARS, u"abc" });
            return out;
        case 4: {
            const RandomPattern left = make(depth - 1);
            const RandomPattern right = make(depth - 1);
            // Joining needs no parentheses, since unions and repetitions already bring their own.
            out.schema = left.schema + right.schema;
            out.general = left.general + right.general;
            out.root = add({ PatternNode::CONCAT, u"", left.root, right.root });
            out.nesting = std::max(left.nesting, right.nesting);
            return out;
        }
        case 5: {
            const RandomPattern left = make(depth - 1);
            RandomPattern right;
            // One time in four the right side is left empty, as in "(a|)". Its text is the empty
            // string, but the tree still needs a node for it.
            if (fRandom() % 4)
                right = make(depth - 1);
            else
                right.root = add({ PatternNode::EMPTY });
            out.schema = u"(" + left.schema + u"|" + right.schema + u")";
            out.general = u"(?:" + left.general + u"|" + right.general + u")";
            out.root = add({ PatternNode::UNION, u"", left.root, right.root });
            out.nesting = std::max(left.nesting, right.nesting);
            return out;
        }
        default: {
            const RandomPattern inner = make(depth - 1);
            static const struct {
                const char16_t* text;
                int min;
                int max;
            } quantifiers[] = { { u"*", 0, -1 }, { u"+", 1, -1 }, { u"?", 0, 1 }, { u"{2}", 2, 2 },
                { u"{0,2}", 0, 2 }, { u"{1,}", 1, -1 } };
            const auto& quantifier = quantifiers[fRandom() % 6];
            // The parentheses make the quantifier apply to all of the inner pattern: "ab" with "*"
            // becomes "(ab)*" and not "ab*".
            out.schema = u"(" + inner.schema + u")" + quantifier.text;
            out.general = u"(?:" + inner.general + u")" + quantifier.text;
            out.root = add({ PatternNode::REPEAT, u"", inner.root, -1, quantifier.min, quantifier.max });
            out.nesting = inner.nesting + 1;
            return out;
        }
        }
    }

    // Whether the units from i up to j of text are a match of node.
    bool covers(const int node, const std::u16string& text, const int i, const int j)
    {
        // Neither covers nor repeats adds nodes, so this reference stays valid through the
        // recursion.
        const PatternNode& n = fNodes[static_cast<std::size_t>(node)];
        switch (n.kind) {
        case PatternNode::CHARS:
            return j == i + 1 && n.chars.find(text[static_cast<std::size_t>(i)]) != std::u16string::npos;
        case PatternNode::EMPTY:
            return i == j;
        case PatternNode::CONCAT:
            // The split point runs over both ends, so either side may be empty.
            for (int k = i; k <= j; ++k) {
                if (covers(n.left, text, i, k) && covers(n.right, text, k, j))
                    return true;
            }
            return false;
        case PatternNode::UNION:
            return covers(n.left, text, i, j) || covers(n.right, text, i, j);
        case PatternNode::REPEAT:
            return repeats(n.left, n.min, n.max, text, i, j);
        }
        return false;
    }

private:
    // Empty iterations change nothing but the count, so they go last and
    // only to reach the minimum.
    bool repeats(const int inner, const int min, const int max, const std::u16string& text, const int i, const int j)
    {
        if (max == 0)
            return i == j;
        // The text is used up. Iterations still owed can only be empty ones, so one check of the
        // inner pattern on nothing settles them all.
        if (i == j)
            return min == 0 || covers(inner, text, i, i);
        // Each iteration takes at least one unit, so the recursion ends even if the inner pattern
        // can be empty. For "(a|){2}" on "a", the first iteration takes the 'a', one is still
        // owed, and the empty branch supplies it.
        for (int k = i + 1; k <= j; ++k) {
            // The minimum stops at 0 and an unlimited maximum stays -1, so neither counts on into
            // a wrong meaning.
            if (covers(inner, text, i, k) && repeats(inner, min > 0 ? min - 1 : 0, max < 0 ? -1 : max - 1, text, k, j))
                return true;
        }
        return false;
    }

    int add(const PatternNode& node)
    {
        fNodes.push_back(node);
        return static_cast<int>(fNodes.size() - 1);
    }

    std::mt19937 fRandom;
    std::vector<PatternNode> fNodes;
};

// Every text over a, b and c of up to maxLength units.
std::vector<std::u16string> allTexts(const std::size_t maxLength)
{
    std::vector<std::u16string> texts { u"" };
    // The list grows while it is read, so it is walked by index; iterators would break when it
    // moves. Length 2 gives 1 + 3 + 9 = 13 texts, and length 5 gives 364.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].size() == maxLength)
            continue;
        for (const char16_t ch : { u'a', u'b', u'c' })
            texts.push_back(texts[i] + ch);
    }
    return texts;
}

class RegxAutomatonTest : public LibraryFixture { };

TEST_F(RegxAutomatonTest, AgreesWithTheTreeAndTheBacktrackingMatcher)
{
    PatternMaker maker(20240601);
    const std::vector<std::u16string> texts = allTexts(5);
    for (int round = 0; round < 400; ++round) {
        const RandomPattern pattern = maker.make(4);
        const std::string name = narrow(XStr(pattern.schema.c_str()));
        RegularExpression value(XStr(pattern.schema.c_str()), XStr(u"X"));
        const std::u16string anchored = u"\\A(?:" + pattern.general + u")\\z";
        RegularExpression search(XStr(anchored.c_str()), XStr(u""));
        const RegxAutomaton* const automaton = RegularExpressionInternals::automaton(value);
        ASSERT_NE(automaton, nullptr);
        // The automaton states how much working space it needs. One buffer serves all texts, so a
        // run may not depend on what the last one left there.
        std::vector<int> scratch(automaton->getScratchSize());
        for (const std::u16string& text : texts) {
            const XStr units(text.c_str());
            const int length = static_cast<int>(text.size());
            const bool expected = maker.covers(pattern.root, text, 0, length);
            ASSERT_EQ(value.matches(units), expected) << name << " on " << narrow(units);
            ASSERT_EQ(automaton->simulate(units, 0, length, scratch.data()), expected) << name << " on " << narrow(units);
            // Backtracking over loops in loops that can match nothing takes
            // steps exponential in the text; shallow ones are compared.
            if (pattern.nesting <= 2) {
                ASSERT_EQ(search.matches(units), expected) << narrow(XStr(anchored.c_str())) << " on " << narrow(units);
            }
            // Finds by trial the smallest start from which the rest of the text matches. Going
            // downwards, the last hit is the smallest: "a+" on "baa" hits at 2 and then at 1. The
            // start at the end of the text stands for an empty match, and -1 for none.
            int leftmost = -1;
            for (int from = length; from >= 0; --from) {
                if (maker.covers(pattern.root, text, from, length))
                    leftmost = from;
            }
            ASSERT_EQ(automaton->leftmostMatch(units, 0, length, scratch.data()), leftmost) << name << " on " << narrow(units);
        }
    }
}

TEST_F(RegxAutomatonTest, SimulatesBeyondTheStateCap)
{
    // The DFA of "an 'a' 15th from the end" needs 2^15 states.
    RegularExpression value(XStr(u"(a|b)*a(a|b){14}"), XStr(u"X"));
    const RegxAutomaton* const automaton = RegularExpressionInternals::automaton(value);
    ASSERT_NE(automaton, nullptr);
    // An automaton exists all the same, and matching falls to simulation.
    EXPECT_FALSE(automaton->hasDFA());
    RegularExpression search(XStr(u"\\A(?:(a|b)*a(a|b){14})\\z"), XStr(u""));
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        std::u16string text;
        // Lengths run from 14 to 23. At 14 no text can match, since the pattern needs an 'a' and
        // 14 units after it, so the shortest length is covered too.
        for (unsigned int k = 0, n = 14 + random() % 10; k < n; ++k)
            text += random() % 2 ? u'a' : u'b';
        EXPECT_EQ(value.matches(XStr(text.c_str())), search.matches(XStr(text.c_str()))) << narrow(XStr(text.c_str()));
    }

    RegularExpression small(XStr(u"[A-Z]{2}[0-9]{4}"), XStr(u"X"));
    const RegxAutomaton* const dfa = RegularExpressionInternals::automaton(small);
    ASSERT_NE(dfa, nullptr);
    EXPECT_TRUE(dfa->hasDFA());
    EXPECT_EQ(dfa->getStateCount(), 8u);
}

TEST_F(RegxAutomatonTest, SurrogatesAndCaseAsTheMatcherReadsThem)
{
    const struct {
        std::u16string pattern;
        std::u16string text;
        const char* options;
    } cases[] = {
        // A literal string compares units; a character test reads a lone
        // surrogate as no character.
        { u"a\xDC00" u"b", u"a\xDC00" u"b", "" },
        { u"a.b", u"a\xDC00" u"b", "" },
        { u"a[^x]b", u"a\xDC00" u"b", "" },
        { u"\U00010000", u"\U00010000", "" },
        { u"\U00010000", u"\xD800", "" },
        { u".", u"\xD800\xDC00", "" },
        { u"..", u"\xD800\xDC00", "" },
        { u"[\U00010000-\U00010FFF]+", u"\U00010000\U00010ABC", "" },
        { u"k[0-9]", u"K1", "i" },
        { u"kx", u"KX", "i" },
        { u"[k]", u"K", "i" },
        { u"(ab)+", u"ABaB", "i" },
    };
    for (const auto& c : cases) {
        const std::string options = std::string("X") + c.options;
        RegularExpression value(XStr(c.pattern.c_str()), XStr(options.c_str()));
        const std::u16string anchored = u"\\A(?:" + c.pattern + u")\\z";
        RegularExpression search(XStr(anchored.c_str()), XStr(c.options));
        // The rows hold no expected result: the backtracking matcher under the same options is the
        // measure, and the two must agree, whether on a match or on none.
        EXPECT_EQ(value.matches(XStr(c.text.c_str())), search.matches(XStr(c.text.c_str())))
            << narrow(XStr(c.pattern.c_str())) << " on " << narrow(XStr(c.text.c_str()));
    }
}

TEST_F(RegxAutomatonTest, LeavesBacktrackingConstructsToTheMatcher)
{
    // An anchor, a back reference, a look-ahead, an independent group, a modifier group and a
    // condition each make build return null, even though the rest of the pattern is plain.
    for (const char16_t* pattern : { u"^a", u"(a)\\1", u"(?=a)a", u"(?>a)", u"(?i:a)", u"(a)?(?(1)b)" }) {
        RegularExpression re(XStr(pattern), XStr(u""));
        const Op* const program = RegularExpressionInternals::program(re);
        EXPECT_EQ(RegxAutomaton::build(program, RegularExpressionInternals::opCount(re), 0), nullptr)
            << narrow(XStr(pattern));
    }
    RegularExpression plain(XStr(u"(a|b)*c"), XStr(u""));
    // The caller owns what build returns and deletes it at the end.
    RegxAutomaton* const built = RegxAutomaton::build(
        RegularExpressionInternals::program(plain), RegularExpressionInternals::opCount(plain), 0);
    ASSERT_NE(built, nullptr);
    // The loop takes "aba" and 'c' completes the match; "abab" below ends without its 'c'.
    EXPECT_TRUE(built->dfaMatches(XStr(u"abac"), 0, 4));
    EXPECT_FALSE(built->dfaMatches(XStr(u"abab"), 0, 4));
    delete built;
}

} // namespace
} // namespace tolvar::test
