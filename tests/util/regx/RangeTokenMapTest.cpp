/*
 * Checks the shared registry of named character classes, reached through TokenFactory::getRange
 * with a keyword and an optional complement flag. The first lookup sets the registry up, later
 * ones and other factories get the same tokens, and XMLPlatformUtils::Terminate takes it down
 * again. Several tests probe the tokens with match, either at chosen characters or at all 65536
 * code units against the library's own tables. The others cover refused names, the time a lookup
 * takes and eight threads starting together.
 */
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/RegxTables.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>
#include <tolvar/util/regx/XMLUniCharacter.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/TestStrings.hpp"
#include "support/TokenFactoryFixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

// The general category keywords in the order of their numbers.
const char16_t* const kCategories[] = { u"Cn", u"Lu", u"Ll", u"Lt", u"Lm", u"Lo", u"Mn", u"Me", u"Mc", u"Nd",
    u"Nl", u"No", u"Zs", u"Zl", u"Zp", u"Cc", u"Cf", u"Co", u"Cs", u"Pd", u"Ps", u"Pe", u"Pc", u"Po", u"Sm",
    u"Sc", u"Sk", u"So", u"Pi", u"Pf" };

class RangeTokenMapTest : public TokenFactoryFixture {
protected:
    // Gives the registry's shared token, which a test must not delete, or null for an unknown
    // keyword.
    RangeToken* range(const char16_t* keyword, const bool complement = false)
    {
        return fFactory->getRange(XStr(keyword), complement);
    }
};

TEST_F(RangeTokenMapTest, ClassesAreBuiltOnceAndShared)
{
    RangeToken* const lu = range(u"Lu");
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(range(u"Lu"), lu);
    RangeToken* const notLu = range(u"Lu", true);
    ASSERT_NE(notLu, nullptr);
    EXPECT_NE(notLu, lu);
    EXPECT_EQ(range(u"Lu", true), notLu);
    EXPECT_TRUE(notLu->match('a'));
    EXPECT_FALSE(notLu->match('A'));

    // Another factory reaches the same registry.
    TokenFactory other;
    EXPECT_EQ(other.getRange(XStr(u"Lu")), lu);
    EXPECT_EQ(other.getRange(XStr(u"Lu"), true), notLu);

    for (RangeToken* const tok :
        { lu, notLu, range(u"IsGreek"), range(u"xml:isSpace"), range(u"ascii:isWord") }) {
        EXPECT_TRUE(tok->isSorted());
        // The element count takes in both ends of a range, so 2 or fewer means a single range,
        // with nothing to merge.
        EXPECT_TRUE(tok->isCompacted() || tok->getElemCount() <= 2);
        // The case-insensitive form has to be obtainable with a null factory.
        EXPECT_NE(tok->getCaseInsensitiveToken(0), nullptr);
    }
}

TEST_F(RangeTokenMapTest, KeywordsHoldTheirCharacters)
{
    // Some classes depart from what their names suggest: tab is in Zs and not in Cc, and line feed
    // is in Zp. U+10000 is in Cn but not in C, though U+03F4 is in both. '_' belongs to IsWord and
    // ascii:isWord but not to xml:isWord. A block may have several ranges: IsPrivateUse starts at
    // U+E000 and goes on above U+FFFF, with U+FFFFE left out.
    const struct {
        const char16_t* keyword;
        int ch;
        bool member;
    } cases[] = {
        { u"Nd", 0x0660, true },
        { u"Nd", 'a', false },
        { u"Cn", 0x10000, true },
        { u"Cn", 0x10FFFF, true },
        { u"Cn", 0x03F4, true },
        { u"C", 0x03F4, true },
        { u"C", 0x10000, false },
        { u"C", 0x0007, true },
        { u"Zs", 0x0009, true },
        { u"Zs", 0x3000, true },
        { u"Zp", 0x000A, true },
        { u"Z", 0x0085, true },
        { u"Cc", 0x0009, false },
        { u"L", 0x4E00, true },
        { u"L", 0x10000, false },
        { u"IsAlpha", '_', false },
        { u"IsAlpha", 'q', true },
        { u"IsAlnum", '7', true },
        { u"IsWord", '_', true },
        { u"ALL", 0, true },
        { u"ALL", 0x10FFFF, true },
        { u"ASSIGNED", 'a', true },
        { u"ASSIGNED", 0x03F4, false },
        { u"ASSIGNED", 0x10000, false },
        { u"ascii:isSpace", 0x000B, false },
        { u"ascii:isSpace", 0x000C, true },
        { u"ascii:isDigit", '9', true },
        { u"ascii:isWord", '_', true },
        { u"ascii:isXDigit", 'f', true },
        { u"ascii:isXDigit", 'F', true },
        { u"ascii:isXDigit", 'g', false },
        { u"ascii:isAscii", 0x7F, true },
        { u"ascii:isAscii", 0x80, false },
        { u"IsBasicLatin", 0x7F, true },
        { u"IsGreek", 0x0370, true },
        { u"IsGreek", 0x0400, false },
        { u"IsSpecials", 0xFEFF, true },
        { u"IsSpecials", 0xFFF0, true },
        { u"IsSpecials", 0xFFFD, true },
        { u"IsSpecials", 0xFFFE, false },
        { u"IsPrivateUse", 0xE000, true },
        { u"IsPrivateUse", 0xF0000, true },
        { u"IsPrivateUse", 0xFFFFE, false },
        { u"IsPrivateUse", 0x10FFFD, true },
        { u"IsPrivateUse", 0x10FFFE, false },
        { u"IsCJKUnifiedIdeographsExtensionA", 0x4DB5, true },
        { u"IsCJKUnifiedIdeographsExtensionA", 0x4DB6, false },
        { u"IsTags", 0xE0041, true },
        { u"xml:isNameChar", '.', true },
        { u"xml:isNameChar", '-', true },
        { u"xml:isNameChar", ':', true },
        { u"xml:isNameChar", '_', true },
        { u"xml:isNameChar", 0x00B7, true },
        { u"xml:isNameChar", 0x0300, true },
        { u"xml:isNameChar", ' ', false },
        { u"xml:isInitialNameChar", ':', true },
        { u"xml:isInitialNameChar", '_', true },
        { u"xml:isInitialNameChar", '-', false },
        { u"xml:isInitialNameChar", '0', false },
        { u"xml:isWord", '0', true },
        { u"xml:isWord", '_', false },
        { u"xml:isDigit", 0x0F29, true },
        { u"xml:isSpace", 0x000D, true },
        { u"xml:isSpace", 0x000B, false },
    };
    for (const auto& c : cases) {
        RangeToken* const tok = range(c.keyword);
        ASSERT_NE(tok, nullptr) << narrow(XStr(c.keyword));
        EXPECT_EQ(tok->match(c.ch), c.member) << narrow(XStr(c.keyword)) << " U+" << std::hex << c.ch;
        // The complement must give the opposite answer in each row, above U+FFFF as well.
        EXPECT_EQ(range(c.keyword, true)->match(c.ch), !c.member) << narrow(XStr(c.keyword)) << " complement";
    }
}

TEST_F(RangeTokenMapTest, UnknownKeywordsGiveNothing)
{
    // Keywords are matched exactly, case included: "Lu" exists, "lu" and "LU" do not.
    for (const char16_t* keyword :
        { u"NoSuchClass", u"lu", u"LU", u"isBasicLatin", u"", u"XML", u"xml:isspace" }) {
        EXPECT_EQ(range(keyword), nullptr) << narrow(XStr(keyword));
        EXPECT_EQ(range(keyword, true), nullptr) << narrow(XStr(keyword));
    }
    // A null keyword is treated like an unknown one.
    EXPECT_EQ(fFactory->getRange(0), nullptr);
}

TEST_F(RangeTokenMapTest, CategoryClassesFollowTheTable)
{
    RangeToken* classes[30];
    for (int i = 0; i < 30; ++i)
        classes[i] = range(kCategories[i]);
    const struct {
        const char16_t* keyword;
        // Bit i stands for kCategories[i]. L is 0x3E, bits 1 to 5, for Lu to Lo. C is 0x78001, bit
        // 0 for Cn and bits 15 to 18 for Cc, Cf, Co and Cs. P has bits 28 and 29 besides 19 to 23,
        // since Pi and Pf come last in the order.
        unsigned int categories;
    } majors[] = {
        { u"L", 0x3Eu },
        { u"M", 0x1C0u },
        { u"N", 0xE00u },
        { u"Z", 0x7000u },
        { u"C", 0x78001u },
        { u"P", 0x30F80000u },
        { u"S", 0xF000000u },
    };
    for (unsigned int u = 0; u < 0x10000; ++u) {
        const unsigned short type = XMLUniCharacter::getType(static_cast<XMLCh>(u));
        // Exactly one of the thirty classes may hold a unit, the one whose index is its category
        // number. ASSERT ends the test at the first mismatch, which keeps a wrong table from
        // flooding the output.
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(classes[i]->match(u), i == type)
                << narrow(XStr(kCategories[i])) << " U+" << std::hex << u;
    }
    for (const auto& major : majors) {
        RangeToken* const tok = range(major.keyword);
        for (unsigned int u = 0; u < 0x10000; ++u) {
            // Shifting by the category number brings its bit to place 0. For 'A', category 1, 0x3E
            // >> 1 is 0x1F, whose lowest bit is set, so L must hold it.
            const bool inMajor = (major.categories >> XMLUniCharacter::getType(static_cast<XMLCh>(u))) & 1;
            ASSERT_EQ(tok->match(u), inMajor) << narrow(XStr(major.keyword)) << " U+" << std::hex << u;
        }
    }
}

TEST_F(RangeTokenMapTest, XMLClassesAgreeWithTheCharacterTable)
{
    RangeToken* const nameChar = range(u"xml:isNameChar");
    RangeToken* const initial = range(u"xml:isInitialNameChar");
    RangeToken* const space = range(u"xml:isSpace");
    RangeToken* const word = range(u"xml:isWord");
    RangeToken* const digit = range(u"xml:isDigit");
    for (unsigned int u = 0; u < 0x10000; ++u) {
        const XMLByte flags = XMLChar1_0::fgCharCharsTable1_0[u];
        ASSERT_EQ(nameChar->match(u), (flags & XMLChar1_0::fgNameFlag) != 0) << std::hex << u;
        ASSERT_EQ(initial->match(u), (flags & XMLChar1_0::fgNameStartFlag) != 0) << std::hex << u;
        ASSERT_EQ(space->match(u), (flags & XMLChar1_0::fgSpaceFlag) != 0) << std::hex << u;
        // Words have no flag of their own here: they are the letters together with the digit
        // class.
        ASSERT_EQ(word->match(u), (flags & XMLChar1_0::fgLetterFlag) != 0 || digit->match(u))
            << std::hex << u;
    }
    EXPECT_EQ(digit->getElemCount(), 30u) << "fifteen ranges";
    EXPECT_FALSE(nameChar->match(0x10000));
}

TEST_F(RangeTokenMapTest, EveryBlockResolves)
{
    // gBlockRanges has two entries per name, the first character at 2 * i and the last, inclusive,
    // at 2 * i + 1. Block 3 has its ends at 6 and 7.
    for (unsigned int i = 0; i < gBlockCount; ++i) {
        RangeToken* const tok = fFactory->getRange(gBlockNames[i]);
        ASSERT_NE(tok, nullptr) << narrow(gBlockNames[i]);
        EXPECT_TRUE(tok->match(gBlockRanges[2 * i])) << narrow(gBlockNames[i]);
        EXPECT_TRUE(tok->match(gBlockRanges[2 * i + 1])) << narrow(gBlockNames[i]);
        // The character just before the block must be outside, so a range that begins too early
        // fails.
        EXPECT_FALSE(tok->match(gBlockRanges[2 * i] - 1)) << narrow(gBlockNames[i]);
    }
}

TEST_F(RangeTokenMapTest, TerminateTearsTheRegistryDown)
{
    ASSERT_NE(range(u"Lu"), nullptr);
    EXPECT_TRUE(TokenFactory::fRangeInitialized);
    EXPECT_NE(RangeTokenMap::fInstance, nullptr);
    // The factory is deleted while the library is still up, and the pointer is cleared so that it
    // does not dangle until a new one is set.
    delete fFactory;
    fFactory = nullptr;

    XMLPlatformUtils::Terminate();
    EXPECT_FALSE(TokenFactory::fRangeInitialized);
    EXPECT_EQ(RangeTokenMap::fInstance, nullptr);
    XMLPlatformUtils::Initialize();

    fFactory = new TokenFactory();
    // The class has to be looked up again, as tokens from the registry that was torn down must not
    // be used any more.
    RangeToken* const again = range(u"Lu");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->match('Q'));
    EXPECT_FALSE(again->match('q'));
}

TEST_F(RangeTokenMapTest, RegistryChecksNamesItIsGiven)
{
    // No lookup has been made in this test, so the registry is set up explicitly before it is
    // fetched.
    fFactory->initializeRegistry();
    RangeTokenMap* const registry = RangeTokenMap::instance();
    ThrownInfo info;
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { registry->addKeywordMap(XStr(u"Foo"), XStr(u"NoCategory")); },
            XMLExcepts::InvalidCategoryName, &info));
    EXPECT_EQ(info.message, u"Invalid category name: NoCategory");

    RangeToken* const tok = registry->getTokenFactory()->createRange();
    // The refused addKeywordMap call has left no "Foo" behind, so the keyword is still unknown
    // here.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { registry->setRangeToken(XStr(u"Foo"), tok); }, XMLExcepts::KeywordNotFound, &info));
    EXPECT_EQ(info.message, u"Keyword 'Foo' not found");
}

TEST_F(RangeTokenMapTest, CategoriesAreBuiltQuickly)
{
    // The time for the first keyword includes setting up the registry. A steady clock is used
    // because it cannot be set back during the measurement.
    for (const char16_t* keyword : { u"Lu", u"IsGreek", u"xml:isNameChar", u"ascii:isDigit" }) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_NE(range(keyword), nullptr);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Far above the few milliseconds a release build takes, so a loaded
        // machine or a sanitizer does not trip it.
        EXPECT_LT(took.count(), 2.0) << narrow(XStr(keyword));
    }
}

TEST_F(RangeTokenMapTest, ThreadsSettingUpTogetherGetTheSameClasses)
{
    // The fixture's Initialize starts with no registry.
    ASSERT_EQ(RangeTokenMap::fInstance, nullptr);
    const char16_t* const keywords[] = { u"Lu", u"Nd", u"IsGreek", u"xml:isNameChar", u"ascii:isWord", u"L" };
    const unsigned int threadCount = 8;
    const unsigned int keywordCount = sizeof(keywords) / sizeof(keywords[0]);
    // One row per thread with 2 * 6 + 1 = 13 slots: a token and its complement for each keyword,
    // then one case-insensitive form. A thread writes to its own row and the rows are read after
    // the joins, so no lock is needed.
    std::vector<std::vector<RangeToken*>> seen(threadCount, std::vector<RangeToken*>(2 * keywordCount + 1));
    std::atomic<unsigned int> waiting(threadCount);
    std::vector<std::thread> threads;
    for (unsigned int t = 0; t < threadCount; ++t) {
        // t is captured by value, because the loop changes it while the thread runs. The
        // references stay valid since the threads are joined before these locals go out of scope.
        threads.emplace_back([&, t] {
            TokenFactory factory;
            // Each thread counts itself in and spins until all eight have arrived, so that their
            // first lookups overlap.
            --waiting;
            while (waiting.load() > 0) { }
            for (unsigned int k = 0; k < keywordCount; ++k) {
                // Threads start at different keywords, so different classes are asked for at the
                // same time. Thread 2 begins with IsGreek and fills slots 4 and 5.
                const unsigned int which = (k + t) % keywordCount;
                seen[t][2 * which] = factory.getRange(XStr(keywords[which]));
                seen[t][2 * which + 1] = factory.getRange(XStr(keywords[which]), true);
            }
            seen[t][2 * keywordCount] = seen[t][0]->getCaseInsensitiveToken(&factory);
            for (RangeToken* const tok : seen[t])
                tok->match(0x4E00);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Addresses are compared with those of thread 0, so a class that was built twice fails even if
    // both copies hold the same characters.
    for (unsigned int t = 0; t < threadCount; ++t) {
        for (unsigned int k = 0; k < 2 * keywordCount + 1; ++k) {
            ASSERT_NE(seen[t][k], nullptr);
            EXPECT_EQ(seen[t][k], seen[0][k]) << "thread " << t << ", entry " << k;
        }
    }
}

} // namespace
} // namespace tolvar::test
