#include <tolvar/framework/XMLElementDecl.hpp>

#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/StandInDecls.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XMLElementDeclTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(XMLElementDeclTest, ANewDeclarationHasNoNameOriginOrId)
{
    const StandInElementDecl decl(&mm);
    // No QName exists until the first setElementName(), so both name getters return null here, and
    // code that runs earlier has to allow for it.
    EXPECT_EQ(decl.getElementName(), nullptr);
    EXPECT_EQ(decl.getFullName(), nullptr);
    EXPECT_EQ(decl.getOrigin(), XMLElementDecl::NoOrigin);
    EXPECT_EQ(decl.getId(), 0xFFFFFFFEu);
    EXPECT_FALSE(decl.getExternalDecl());
    EXPECT_EQ(decl.getMemoryManager(), &mm);

    EXPECT_EQ(XMLElementDecl::fgInvalidElemId, 0xFFFFFFFEu);
    // The id for character data lies right above the invalid one, so the two highest values are
    // both taken and cannot serve as real ids.
    EXPECT_EQ(XMLElementDecl::fgPCDataElemId, 0xFFFFFFFFu);
    EXPECT_EQ(u16(XMLElementDecl::fgPCDataElemName), u"#PCDATA");
}

TEST_F(XMLElementDeclTest, EverySetElementNameFormReusesTheSameQName)
{
    StandInElementDecl decl(&mm);
    decl.setElementName(XStr(u"p"), XStr(u"a"), 3);
    // The address is kept to compare after each later call. Callers that hold this pointer see the
    // new name through it.
    const QName* const name = decl.getElementName();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(u16(decl.getFullName()), u"p:a");
    EXPECT_EQ(u16(decl.getLocalPart()), u"a");
    EXPECT_EQ(decl.getURI(), 3u);

    decl.setElementName(XStr(u"q:bb"), 4);
    EXPECT_EQ(decl.getElementName(), name);
    EXPECT_EQ(u16(decl.getFullName()), u"q:bb");
    EXPECT_EQ(u16(decl.getElementName()->getPrefix()), u"q");

    const QName other(XStr(u"r"), XStr(u"ccc"), 5, &mm);
    // The content is copied, not the pointer: other stays with the caller, and the declaration's
    // own QName takes over its prefix, local part and URI.
    decl.setElementName(&other);
    EXPECT_EQ(decl.getElementName(), name);
    EXPECT_EQ(u16(decl.getFullName()), u"r:ccc");
    EXPECT_EQ(decl.getURI(), 5u);
}

TEST_F(XMLElementDeclTest, TheFirstNameIsMadeInEachForm)
{
    StandInElementDecl fromRaw(&mm);
    fromRaw.setElementName(XStr(u"x:y"), 1);
    EXPECT_EQ(u16(fromRaw.getElementName()->getPrefix()), u"x");
    EXPECT_EQ(u16(fromRaw.getLocalPart()), u"y");

    // A copy of another name lives in this declaration's manager.
    CountingMemoryManager otherMM;
    const QName other(XStr(u"z:w"), 6, &otherMM);
    StandInElementDecl fromQName(&mm);
    // Counted after other is complete, so any further request to its manager could only come from
    // the copy.
    const std::size_t before = otherMM.allocations();
    fromQName.setElementName(&other);
    EXPECT_EQ(otherMM.allocations(), before);
    EXPECT_NE(fromQName.getElementName(), &other);
    EXPECT_EQ(u16(fromQName.getFullName()), u"z:w");
    EXPECT_EQ(fromQName.getURI(), 6u);
}

TEST_F(XMLElementDeclTest, SettersAndReleaseThroughTheManager)
{
    {
        StandInElementDecl decl(&mm);
        decl.setOrigin(XMLElementDecl::FromContentModel);
        decl.setId(12);
        decl.setExternalDecl(true);
        EXPECT_EQ(decl.getOrigin(), XMLElementDecl::FromContentModel);
        EXPECT_EQ(decl.getId(), 12u);
        EXPECT_TRUE(decl.getExternalDecl());
        decl.setElementName(XStr(u"a:b"), 0);
    }
    {
        // A declaration that never got a name must also be destroyed cleanly, with no QName to
        // delete.
        StandInElementDecl empty(&mm);
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // Created only after the check for live blocks, because it holds blocks of the same manager
    // until the test ends.
    const QName other(XStr(u"z:w"), 6, &mm);
    // Each round builds its own declaration, so one that fails while its first name is being made
    // is still destroyed on the way out. The number of requests is not checked.
    failEachAllocation(mm, [&] {
        StandInElementDecl decl(&mm);
        decl.setElementName(&other);
    });
}

} // namespace
} // namespace tolvar::test
