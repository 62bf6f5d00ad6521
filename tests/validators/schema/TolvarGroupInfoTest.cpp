// The model-group and attribute-group records.
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>

#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class TolvarGroupInfoTest : public LibraryFixture {};

TEST_F(TolvarGroupInfoTest, AGroupOwnsItsParticleButNotItsElements)
{
    // Declared outside the block so that it outlives the group and can be asked for leftover
    // blocks once the group is gone.
    CountingMemoryManager manager;
    // These declarations live on the stack. A group that deleted its elements would break here,
    // and the reads of their names after the block would fail.
    SchemaElementDecl a(XStr(u""), XStr(u"a"), 1);
    SchemaElementDecl b(XStr(u""), XStr(u"b"), 1);
    TolvarGroupInfo base;
    {
        TolvarGroupInfo group(&manager);
        EXPECT_TRUE(group.getCheckElementConsistency());
        // Until setScope is called the scope is -1.
        EXPECT_EQ(group.getScope(), -1);
        EXPECT_EQ(group.elementCount(), 0u);
        EXPECT_EQ(group.getContentSpec(), nullptr);
        group.addElement(&a);
        group.addElement(&b);
        EXPECT_EQ(group.elementCount(), 2u);
        EXPECT_EQ(group.elementAt(1), &b);
        EXPECT_TRUE(group.containsElement(&a));
        group.setScope(3);
        group.setBaseGroup(&base);
        group.setCheckElementConsistency(false);
        QName name(XStr(u""), XStr(u"a"), 1, &manager);
        // Setting the particle twice checks replacement: the first node must be released by the
        // second call, or the final count of live blocks would not be zero. The locator below is
        // tested in the same way.
        group.setContentSpec(new (&manager) ContentSpecNode(&name, &manager));
        group.setContentSpec(new (&manager) ContentSpecNode(&name, &manager));
        group.setLocator(new (&manager) XSDLocator());
        group.setLocator(new (&manager) XSDLocator());
        EXPECT_EQ(group.getBaseGroup(), &base);
    }
    // The declarations outlive the record.
    EXPECT_EQ(u16(a.getLocalPart()), u"a");
    EXPECT_EQ(u16(b.getLocalPart()), u"b");
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(TolvarGroupInfoTest, AttributeGroupsFindByNameAndNamespace)
{
    CountingMemoryManager manager;
    {
        TolvarAttGroupInfo group(&manager);
        EXPECT_EQ(group.attributeCount(), 0u);
        EXPECT_EQ(group.anyAttributeCount(), 0u);
        // On an empty group a lookup gives null, and so does an index past the end, instead of an
        // exception.
        EXPECT_EQ(group.getAttDef(XStr(u"a"), 3), nullptr);
        EXPECT_FALSE(group.containsAttribute(XStr(u"a"), 3));
        EXPECT_EQ(group.attributeAt(0), nullptr);

        // Both attributes are called a and differ in namespace id, 3 and 4. The second also has a
        // prefix, which plays no part in the lookup.
        SchemaAttDef* const a3 = new (&manager) SchemaAttDef(XStr(u""), XStr(u"a"), 3, XMLAttDef::CDATA,
            XMLAttDef::Implied, &manager);
        SchemaAttDef* const a4 = new (&manager) SchemaAttDef(XStr(u"q"), XStr(u"a"), 4, XMLAttDef::CDATA,
            XMLAttDef::Implied, &manager);
        group.addAttDef(a3);
        group.addAttDef(a4);
        EXPECT_EQ(group.getAttDef(XStr(u"a"), 3), a3);
        EXPECT_EQ(group.getAttDef(XStr(u"a"), 4), a4);
        // An id that matches neither attribute finds nothing, although the local name fits.
        EXPECT_EQ(group.getAttDef(XStr(u"a"), 0), nullptr);
        EXPECT_TRUE(group.containsAttribute(XStr(u"a"), 4));
        EXPECT_FALSE(group.containsAttribute(XStr(u"b"), 3));
        EXPECT_EQ(group.attributeAt(1), a4);

        // A null and an empty local name are the same.
        SchemaAttDef* const unnamed = new (&manager) SchemaAttDef(&manager);
        group.addAttDef(unnamed);
        EXPECT_EQ(group.getAttDef(0, 0), unnamed);

        // Wildcards are counted apart from the named attributes and have their own index, starting
        // at 0.
        group.addAnyAttDef(new (&manager) SchemaAttDef(XStr(u""), XStr(u""), 1, XMLAttDef::AnyNamespace,
            XMLAttDef::ProcessLax, &manager));
        EXPECT_EQ(group.anyAttributeCount(), 1u);
        EXPECT_EQ(group.anyAttributeAt(0)->getType(), XMLAttDef::AnyNamespace);
        // The second call replaces the first wildcard, which the group then has to free.
        group.setCompleteWildcard(new (&manager) SchemaAttDef(&manager));
        group.setCompleteWildcard(new (&manager) SchemaAttDef(&manager));
        group.setAttWithTypeId(true);
        EXPECT_TRUE(group.containsAttWithTypeId());
    }
    // Zero proves that the group released the attributes, the wildcards and both complete
    // wildcards handed to it.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
