/*
 * Checks two string helpers of the regular expression code: one removes the blanks and comments of
 * extended patterns, the other splits a character above U+FFFF into its surrogates. Both return a
 * new block that the caller must release the way it was allocated, which a counting memory manager
 * verifies.
 */
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/RegxUtil.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using RegxUtilTest = LibraryFixture;

TEST_F(RegxUtilTest, StripExtendedCommentDropsWhiteSpaceAndComments)
{
    const struct {
        const char16_t* pattern;
        const char16_t* stripped;
    } cases[] = {
        { u"a b\tc", u"abc" },
        { u"a\r\n\f b", u"ab" },
        { u"a#comment\nb", u"ab" },
        { u"a#comment\rb", u"ab" },
        { u"a#comment", u"a" },
        { u"a#", u"a" },
        { u"\\ ", u" " },
        { u"\\\t", u"\t" },
        { u"\\#", u"#" },
        { u"\\d", u"\\d" },
        { u"\\\\ x", u"\\\\x" },
        { u"a\\", u"a\\" },
        // Only TAB, LF, FF, CR and SPACE are white space here.
        { u"a\u00A0b\u000Bc", u"a\u00A0b\u000Bc" },
        { u"", u"" },
    };
    for (const auto& c : cases) {
        XMLCh* const stripped
            = RegxUtil::stripExtendedComment(XStr(c.pattern), XMLPlatformUtils::fgMemoryManager);
        EXPECT_EQ(u16(stripped), c.stripped) << narrow(XStr(c.pattern));
        XMLPlatformUtils::fgMemoryManager->deallocate(stripped);
    }
}

TEST_F(RegxUtilTest, StripExtendedCommentAllocatesWhereTold)
{
    // A null pattern gives null, not an empty string.
    EXPECT_EQ(RegxUtil::stripExtendedComment(0, XMLPlatformUtils::fgMemoryManager), nullptr);

    CountingMemoryManager manager;
    XMLCh* const fromManager = RegxUtil::stripExtendedComment(XStr(u"a b"), &manager);
    EXPECT_TRUE(manager.owns(fromManager));
    manager.deallocate(fromManager);

    // Without a manager the result comes from array new and needs delete[].
    XMLCh* const fromArrayNew = RegxUtil::stripExtendedComment(XStr(u"a b"));
    EXPECT_EQ(u16(fromArrayNew), u"ab");
    delete[] fromArrayNew;
}

TEST_F(RegxUtilTest, DecomposeToSurrogatesGivesThePair)
{
    // For 0x1F600, subtracting 0x10000 leaves 0xF600. Its upper bits 0x3D give D83D and its low
    // ten bits 0x200 give DE00.
    const struct {
        int ch;
        char16_t high;
        char16_t low;
    } cases[] = {
        { 0x1F600, 0xD83D, 0xDE00 },
        { 0x10000, 0xD800, 0xDC00 },
        { 0x10FFFF, 0xDBFF, 0xDFFF },
    };
    CountingMemoryManager manager;
    for (const auto& c : cases) {
        XMLCh* const pair = RegxUtil::decomposeToSurrogates(c.ch, &manager);
        EXPECT_EQ(u16(pair), std::u16string({ c.high, c.low })) << std::hex << c.ch;
        // Two surrogates and the terminating null.
        EXPECT_EQ(manager.lastSize(), 3 * sizeof(XMLCh));
        manager.deallocate(pair);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
