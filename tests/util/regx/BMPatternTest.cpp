/*
 * Runs a substring searcher over parts of a string and checks the index it reports, which counts
 * from the start of the whole content, or -1. Plain lookups come from a table. Separate tests
 * cover case folding, which needs a suitable locale, and memory, where a counting manager sees
 * what the searcher takes and gives back.
 */
#include <tolvar/util/regx/BMPattern.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class BMPatternTest : public LibraryFixture { };

TEST_F(BMPatternTest, FindsTheFirstOccurrenceInTheRange)
{
    const struct {
        const char16_t* pattern;
        bool ignoreCase;
        const char16_t* content;
        int start;
        int limit;
        // The limit is the index after the last usable unit: "abc" at 2 covers units 2 to 4, so
        // limit 5 finds it and limit 4 gives -1. An empty pattern is found at start.
        int found;
    } cases[] = {
        { u"abc", false, u"xxabcxx", 0, 7, 2 },
        { u"abc", false, u"xxabcxx", 0, 4, -1 },
        { u"abc", false, u"xxabcxx", 0, 5, 2 },
        { u"abc", false, u"xxabcxx", 3, 7, -1 },
        { u"abc", false, u"xxabc", 0, 5, 2 },
        { u"abc", false, u"abcabc", 1, 6, 3 },
        { u"abc", false, u"ab", 0, 2, -1 },
        { u"aab", false, u"aaaab", 0, 5, 2 },
        { u"ABC", true, u"aBc", 0, 3, 0 },
        { u"abc", true, u"xxABCxx", 0, 7, 2 },
        { u"abc", false, u"xxABCxx", 0, 7, -1 },
        // U+0161 shares U+0061's bucket of 256: shifts shorten, nothing is missed.
        { u"\u0161a", false, u"aa\u0161\u0161a", 0, 5, 3 },
        { u"a\u0161", false, u"\u0161aa\u0161", 0, 4, 2 },
        { u"", false, u"abc", 2, 3, 2 },
        { u"", true, u"", 0, 0, 0 },
    };
    for (const auto& c : cases) {
        BMPattern searcher(XStr(c.pattern), c.ignoreCase);
        EXPECT_EQ(searcher.matches(XStr(c.content), c.start, c.limit), c.found)
            << narrow(XStr(c.pattern)) << " in " << narrow(XStr(c.content));
    }
    BMPattern tiny(XStr(u"bc"), 1, false);
    EXPECT_EQ(tiny.matches(XStr(u"abcbc"), 0, 5), 1);
    // The cast gives the null pointer its type. A null pattern acts like an empty one, so the
    // start, 1, comes back.
    BMPattern none(static_cast<const XMLCh*>(nullptr), false);
    EXPECT_EQ(none.matches(XStr(u"abc"), 1, 3), 1);
}

TEST_F(BMPatternTest, ShiftsByTheCaseFoldedUnit)
{
    // U+017F LONG S is 'S' in upper case but neither case form of 's': the
    // mismatch at it must not shift past the occurrence that starts there.
    ScopedLocale locale("C.UTF-8");
    if (!locale.active())
        GTEST_SKIP() << "no C.UTF-8 locale";
    BMPattern searcher(XStr(u"sa"), true);
    // With "sa" laid over units 0 and 1, a shift by the full length 2 would land past index 1.
    EXPECT_EQ(searcher.matches(XStr(u"x\u017Fa"), 0, 3), 1);
    EXPECT_EQ(searcher.matches(XStr(u"xy\u017FA"), 0, 4), 2);
}

TEST_F(BMPatternTest, ArraysComeFromItsManager)
{
    CountingMemoryManager manager;
    {
        BMPattern searcher(XStr(u"abc"), true, &manager);
        EXPECT_EQ(manager.liveBlocks(), 3u);
        EXPECT_EQ(searcher.matches(XStr(u"ABC"), 0, 3), 0);
        EXPECT_EQ(manager.liveBlocks(), 3u);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
    // No destructor runs for an object whose constructor throws, so the count of 0 below shows
    // that the constructor itself released what it had taken.
    manager.failAfter(1);
    EXPECT_THROW(BMPattern(XStr(u"abc"), true, &manager), std::bad_alloc);
    manager.failAfter(-1);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
