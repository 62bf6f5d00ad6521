/*
 * Checks that a notation declaration keeps its own copies of its strings, accepts null for them,
 * and returns its memory even when an allocation fails.
 */
#include <tolvar/framework/XMLNotationDecl.hpp>

#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XMLNotationDeclTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(XMLNotationDeclTest, HoldsCopiesOfItsFourStrings)
{
    {
        const XMLNotationDecl empty(&mm);
        EXPECT_EQ(empty.getName(), nullptr);
        EXPECT_EQ(empty.getPublicId(), nullptr);
        EXPECT_EQ(empty.getSystemId(), nullptr);
        EXPECT_EQ(empty.getBaseURI(), nullptr);
        EXPECT_EQ(empty.getId(), 0u);
    }
    // An empty declaration must take nothing from its memory manager, neither when made nor when
    // destroyed.
    EXPECT_EQ(mm.allocations(), 0u);

    XStr name(u"gif");
    XMLNotationDecl decl(name, XStr(u"-//G//EN"), 0, XStr(u"file:///b/"), &mm);
    // Changes the caller's buffer after construction; the name must still read "gif", which proves
    // it was copied.
    name.data()[0] = 'j';
    EXPECT_EQ(u16(decl.getName()), u"gif");
    // Compares pointers, not text: the key is the name's own buffer.
    EXPECT_EQ(decl.getKey(), decl.getName());
    EXPECT_EQ(u16(decl.getPublicId()), u"-//G//EN");
    EXPECT_EQ(decl.getSystemId(), nullptr);
    EXPECT_EQ(u16(decl.getBaseURI()), u"file:///b/");
    EXPECT_EQ(decl.getId(), 0u);

    decl.setSystemId(XStr(u"viewer.exe"));
    decl.setPublicId(0);
    // Passes the declaration its own buffer, so the setter may not free the old name before it has
    // copied or recognised the new one.
    decl.setName(decl.getName());
    decl.setBaseURI(XStr(u"x"));
    decl.setId(2);
    EXPECT_EQ(u16(decl.getSystemId()), u"viewer.exe");
    EXPECT_EQ(decl.getPublicId(), nullptr);
    EXPECT_EQ(u16(decl.getName()), u"gif");
    EXPECT_EQ(decl.getId(), 2u);
}

TEST_F(XMLNotationDeclTest, GivesEverythingBack)
{
    // Four strings make four allocations, and a failure at any of them must release those before
    // it.
    EXPECT_EQ(failEachAllocation(mm, [&] { XMLNotationDecl(XStr(u"n"), XStr(u"p"), XStr(u"s"), XStr(u"b"), &mm); }), 4);
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
