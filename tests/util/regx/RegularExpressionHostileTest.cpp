#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SmallStack.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tolvar::test {
namespace {

constexpr std::size_t kSmallStack = 256 * 1024;

// Sanitizer builds run several times slower; the limits follow.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVAR_TEST_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(TOLVAR_TEST_TSAN)
const double kSlowdown = 60 * test::machineLoadFactor();
#elif defined(__SANITIZE_ADDRESS__)
const double kSlowdown = 10 * test::machineLoadFactor();
#else
const double kSlowdown = test::machineLoadFactor();
#endif

// Hostile patterns and texts: each must end in time, and deep ones on a
// small stack.
class RegularExpressionHostileTest : public LibraryFixture {
protected:
    // The outcome of matching on a small stack: "true", "false" or the
    // exception's code; seconds receives the time it took.
    static std::string onSmallStack(const char16_t* pattern, const char* options, const std::u16string& text,
        double& seconds)
    {
        std::string outcome;
        const XStr units(text.c_str());
        const XStr patternUnits(pattern);
        const XStr optionUnits(options);
        seconds = runOnSmallStack(kSmallStack, [&] {
            try {
                RegularExpression re(patternUnits, optionUnits);
                outcome = re.matches(units) ? "true" : "false";
            } catch (const XMLException& e) {
                outcome = std::to_string(e.getCode());
            }
        });
        return outcome;
    }
};

TEST_F(RegularExpressionHostileTest, SchemaValuesTakeLinearTime)
{
    const std::u16string as(10000, u'a');
    const struct {
        const char16_t* pattern;
        std::u16string text;
        const char* result;
    } cases[] = {
        { u"(a|aa)*b", as, "false" },
        { u"(a*)*b", as, "false" },
        { u"([a-z]+ ?)*", as + u"!", "false" },
        { u"([a-z]+)*", as + u"!", "false" },
        { u"(a|b|ab)*c", std::u16string(5000, u'a') + std::u16string(5000, u'b'), "false" },
        { u"(a|aa)*", as, "true" },
        { u"(.*a){20}", as, "true" },
        // Time goes with the program's size times the text's.
        { u"(a?){2000}a{2000}", std::u16string(2000, u'a'), "true" },
    };
    for (const auto& c : cases) {
        double seconds = 0;
        EXPECT_EQ(onSmallStack(c.pattern, "X", c.text, seconds), c.result) << narrow(XStr(c.pattern));
        EXPECT_LT(seconds, 1.0 * kSlowdown) << narrow(XStr(c.pattern));
    }

    // Ten million units in one value.
    const std::u16string big(10 * 1024 * 1024, u'q');
    double seconds = 0;
    EXPECT_EQ(onSmallStack(u"[a-z]*", "X", big, seconds), "true");
    EXPECT_EQ(onSmallStack(u"[a-z]*", "X", big + u"0", seconds), "false");
    EXPECT_LT(seconds, 1.0 * kSlowdown);
}

TEST_F(RegularExpressionHostileTest, BacktrackingStopsAtItsStepBudget)
{
    const std::u16string as(10000, u'a');
    double seconds = 0;
    // Failed choices are remembered when nothing refers back: linear.
    EXPECT_EQ(onSmallStack(u"(a|aa)*b", "", as, seconds), "false");
    EXPECT_LT(seconds, 1.0 * kSlowdown);
    // Nested loops whose body can match nothing are exponential: the budget
    // ends them.
    const std::string outcome = onSmallStack(u"(a*)*b", "", as, seconds);
    EXPECT_TRUE(outcome == "false" || outcome == "292") << outcome;
    EXPECT_LT(seconds, 5.0 * kSlowdown);
    // A back reference makes remembering unsound: the budget ends it.
    EXPECT_EQ(onSmallStack(u"(a|aa)*b\\1", "", std::u16string(60, u'a'), seconds), "292");

    CountingMemoryManager manager;
    RegularExpression re(XStr(u"(a*)*b"), XStr(u""), &manager);
    const XStr thirty(std::u16string(30, u'a').c_str());
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { re.matches(thirty); }, XMLExcepts::Message, &info));
    EXPECT_EQ(info.message, u"The regular expression needs too many steps for this text");
    // The context was given back: the next call reuses it.
    const std::size_t made = manager.allocations();
    EXPECT_TRUE(re.matches(XStr(u"aab")));
    EXPECT_EQ(manager.allocations(), made);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { std::unique_ptr<RefArrayVectorOf<XMLCh>>(re.tokenize(thirty)); },
        XMLExcepts::Message));
    // "X" never counts steps.
    RegularExpression value(XStr(u"(a*)*b"), XStr(u"X"));
    EXPECT_FALSE(value.matches(thirty));
    std::unique_ptr<RefArrayVectorOf<XMLCh>> tokens(value.tokenize(thirty));
    EXPECT_EQ(tokens->size(), 1u);
}

TEST_F(RegularExpressionHostileTest, LongMatchesNeedNoDeepStack)
{
    std::u16string text;
    for (int i = 0; i < 500000; ++i)
        text += u"ab";
    text += u'c';
    double seconds = 0;
    EXPECT_EQ(onSmallStack(u"(ab)*c", "", text, seconds), "true");
    EXPECT_EQ(onSmallStack(u"(?:a|b)*?c", "", text, seconds), "true");
    EXPECT_EQ(onSmallStack(u"^(ab|x)+c$", "", text, seconds), "true");
    EXPECT_EQ(onSmallStack(u"(ab)*d", "", text, seconds), "false");

    // Groups nested as deep as the parser allows, look-arounds among them.
    std::u16string deep;
    for (int i = 0; i < 128; ++i)
        deep += u"(?=(";
    deep += u"a";
    for (int i = 0; i < 128; ++i)
        deep += u"))";
    deep += u"a";
    EXPECT_EQ(onSmallStack(deep.c_str(), "", u"xa", seconds), "true");
    std::u16string independent;
    for (int i = 0; i < 256; ++i)
        independent += u"(?>";
    independent += u"a*";
    for (int i = 0; i < 256; ++i)
        independent += u")";
    EXPECT_EQ(onSmallStack(independent.c_str(), "", std::u16string(1000, u'a'), seconds), "true");
}

TEST_F(RegularExpressionHostileTest, LongLiteralsCountTheirUnits)
{
    // Each copy of a repeated literal is a copy of its text and a state per
    // unit, so a literal counts its units against the cap of a million.
    const std::u16string literal(1000, u'x');
    const std::u16string fits = u"(?:" + literal + u"){1000}";
    const std::u16string over = u"(?:" + literal + u"){1001}";
    EXPECT_NO_THROW(RegularExpression(XStr(fits.c_str()), XStr(u"")));
    EXPECT_TRUE(throwsCode<ParseException>(
        [&] { RegularExpression(XStr(over.c_str()), XStr(u"")); }, XMLExcepts::InvalidQuantifierQuantityValueOverflow));
    const std::u16string schemaOver = u"(" + literal + u"){1001}";
    EXPECT_TRUE(throwsCode<ParseException>([&] { RegularExpression(XStr(schemaOver.c_str()), XStr(u"X")); },
        XMLExcepts::InvalidQuantifierQuantityValueOverflow));
}

TEST_F(RegularExpressionHostileTest, SplittingLongTextsStaysLinear)
{
    std::u16string text;
    for (int i = 0; i < 100000; ++i)
        text += u"ab,";
    const auto start = std::chrono::steady_clock::now();
    RegularExpression comma(XStr(u"\\s*,\\s*"), XStr(u""));
    std::unique_ptr<RefArrayVectorOf<XMLCh>> tokens(comma.tokenize(XStr(text.c_str())));
    EXPECT_EQ(tokens->size(), 100001u);
    // Every start fails after a long run of 'a'; remembered choices keep
    // the split linear.
    RegularExpression runs(XStr(u"a*b"), XStr(u""));
    std::unique_ptr<RefArrayVectorOf<XMLCh>> none(runs.tokenize(XStr(std::u16string(100000, u'a').c_str())));
    EXPECT_EQ(none->size(), 1u);
    RegularExpression value(XStr(u"[ab,]+"), XStr(u"X"));
    std::unique_ptr<RefArrayVectorOf<XMLCh>> whole(value.tokenize(XStr((u"x" + text).c_str())));
    EXPECT_EQ(whole->size(), 2u);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 2.0 * kSlowdown);
}

} // namespace
} // namespace tolvar::test
