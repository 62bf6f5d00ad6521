#include <tolvar/framework/XMLEntityDecl.hpp>

#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/StandInDecls.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XMLEntityDeclTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(XMLEntityDeclTest, EachConstructorSetsNameAndValue)
{
    const StandInEntityDecl empty(&mm);
    EXPECT_EQ(empty.getName(), nullptr);
    EXPECT_EQ(empty.getValue(), nullptr);
    EXPECT_EQ(empty.getValueLen(), 0u);
    EXPECT_EQ(empty.getId(), 0u);

    const StandInEntityDecl named(XStr(u"ent"), &mm);
    EXPECT_EQ(u16(named.getName()), u"ent");
    // The key is the same pointer as the name, not a copy, so it is only good until the name is
    // replaced.
    EXPECT_EQ(named.getKey(), named.getName());
    EXPECT_EQ(named.getValue(), nullptr);

    // The cast selects the constructor that takes a string. A bare 0 would also convert to a
    // single character and make the call ambiguous.
    const StandInEntityDecl nullValue(XStr(u"ent"), static_cast<const XMLCh*>(0), &mm);
    EXPECT_EQ(nullValue.getValueLen(), 0u);
    EXPECT_EQ(nullValue.getValue(), nullptr);

    const StandInEntityDecl emptyValue(XStr(u"ent"), XStr(u"").get(), &mm);
    EXPECT_EQ(emptyValue.getValueLen(), 0u);
    // An empty value is a real, empty string, while a null one stays null. Both have length 0, so
    // only the pointer tells them apart.
    EXPECT_EQ(u16(emptyValue.getValue()), u"");

    const StandInEntityDecl text(XStr(u"ent"), XStr(u"replacement").get(), &mm);
    EXPECT_EQ(text.getValueLen(), 11u);
    EXPECT_EQ(u16(text.getValue()), u"replacement");

    // A zero character still counts as a value of length 1, so the length cannot come from a
    // search for the terminator, which follows at index 1.
    for (const XMLCh c : { XMLCh('<'), XMLCh(0) }) {
        const StandInEntityDecl single(XStr(u"lt"), c, &mm);
        EXPECT_EQ(single.getValueLen(), 1u);
        EXPECT_EQ(single.getValue()[0], c);
        EXPECT_EQ(single.getValue()[1], 0);
    }
}

TEST_F(XMLEntityDeclTest, ExternalAndUnparsedFollowTheIds)
{
    StandInEntityDecl decl(XStr(u"e"), &mm);
    EXPECT_FALSE(decl.isExternal());
    EXPECT_FALSE(decl.isUnparsed());
    decl.setSystemId(XStr(u"e.xml"));
    EXPECT_TRUE(decl.isExternal());
    // The system id is removed first, so the declaration can only be external because of the
    // public id.
    decl.setSystemId(0);
    decl.setPublicId(XStr(u"-//P//EN"));
    EXPECT_TRUE(decl.isExternal());
    // The notation name alone makes the entity unparsed.
    decl.setNotationName(XStr(u"gif"));
    EXPECT_TRUE(decl.isUnparsed());
    decl.setBaseURI(XStr(u"file:///d/"));
    EXPECT_EQ(u16(decl.getBaseURI()), u"file:///d/");
    EXPECT_EQ(u16(decl.getNotationName()), u"gif");
    EXPECT_EQ(u16(decl.getPublicId()), u"-//P//EN");
}

TEST_F(XMLEntityDeclTest, SettingTheValueSetsItsLength)
{
    {
        StandInEntityDecl decl(XStr(u"e"), XMLCh('x'), &mm);
        decl.setValue(XStr(u"four"));
        EXPECT_EQ(decl.getValueLen(), 4u);
        // The value is its own source here, so it must be copied before the old buffer is
        // released.
        decl.setValue(decl.getValue());
        EXPECT_EQ(u16(decl.getValue()), u"four");
        // Null removes the value and resets the length with it, so the two never disagree.
        decl.setValue(0);
        EXPECT_EQ(decl.getValueLen(), 0u);
        EXPECT_EQ(decl.getValue(), nullptr);
        decl.setName(XStr(u"renamed"));
        decl.setName(decl.getName());
        EXPECT_EQ(u16(decl.getName()), u"renamed");
        decl.setId(3);
        EXPECT_EQ(decl.getId(), 3u);
        // One string of each kind is left set, so that the destructor has to free all of them for
        // the count below to reach 0.
        decl.setSystemId(XStr(u"s"));
        decl.setPublicId(XStr(u"p"));
        decl.setNotationName(XStr(u"n"));
        decl.setBaseURI(XStr(u"b"));
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(XMLEntityDeclTest, AFailedConstructorGivesBackWhatItCopied)
{
    // Two requests, first one string and then the other. If the second fails, the destructor of
    // the finished object never runs, so the constructor has to free the first copy itself.
    EXPECT_EQ(failEachAllocation(mm, [&] { StandInEntityDecl(XStr(u"n"), XStr(u"v").get(), &mm); }), 2);
    // A single character needs a buffer as well, to be followed by its terminator, hence again
    // two.
    EXPECT_EQ(failEachAllocation(mm, [&] { StandInEntityDecl(XStr(u"n"), XMLCh('v'), &mm); }), 2);
}

} // namespace
} // namespace tolvar::test
