/*
 * Checks how a DTD attribute definition is built, renamed and destroyed. The constructors differ
 * in what they take: only a memory manager, a name with types, or also a value and a list of
 * choices. The tests read the fields back, change the caller's buffers to prove that texts are
 * copied, and count memory blocks once a definition is gone.
 */
#include <tolvar/validators/DTD/DTDAttDef.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class DTDAttDefTest : public LibraryFixture {
protected:
    CountingMemoryManager mm;
};

TEST_F(DTDAttDefTest, TheMemoryManagerFormIsCDATAImpliedWithoutAName)
{
    DTDAttDef def(&mm);
    EXPECT_EQ(def.getType(), XMLAttDef::CDATA);
    EXPECT_EQ(u16(def.getTypeInfoName()), u"CDATA");
    EXPECT_EQ(def.getDefType(), XMLAttDef::Implied);
    EXPECT_EQ(def.getFullName(), nullptr);
    EXPECT_EQ(def.getValue(), nullptr);
    EXPECT_EQ(def.getEnumValues(), nullptr);
    EXPECT_EQ(def.getTypeInfoNamespace(), nullptr);
    // A definition belongs to no element until setElemId is called, and this id marks that state.
    EXPECT_EQ(def.getElemId(), XMLElementDecl::fgInvalidElemId);

    def.setName(XStr("xml:lang"));
    EXPECT_EQ(u16(def.getFullName()), u"xml:lang");
    // The old name goes back first; its own text is a valid source.
    def.setName(def.getFullName());
    EXPECT_EQ(u16(def.getFullName()), u"xml:lang");
    // A null name is allowed and clears the stored one.
    def.setName(0);
    EXPECT_EQ(def.getFullName(), nullptr);
    def.setElemId(7);
    EXPECT_EQ(def.getElemId(), 7u);
}

TEST_F(DTDAttDefTest, TheNamedFormsCopyTheirTexts)
{
    XStr name("kind");
    XStr value("b");
    XStr choices("a b c");
    const DTDAttDef full(name, value, XMLAttDef::Enumeration, XMLAttDef::Default, choices, &mm);
    // The caller's buffers are overwritten after construction. If the definition had kept pointers
    // to them, it would now read Xind and X instead of kind and b.
    name.data()[0] = 'X';
    value.data()[0] = 'X';
    EXPECT_EQ(u16(full.getFullName()), u"kind");
    EXPECT_EQ(u16(full.getValue()), u"b");
    EXPECT_EQ(u16(full.getEnumValues()), u"a b c");
    EXPECT_EQ(full.getDefType(), XMLAttDef::Default);
    EXPECT_EQ(full.getElemId(), XMLElementDecl::fgInvalidElemId);

    // This form takes no value, so getValue gives null even though the attribute is required.
    const DTDAttDef typed(XStr("id"), XMLAttDef::ID, XMLAttDef::Required, &mm);
    EXPECT_EQ(u16(typed.getFullName()), u"id");
    EXPECT_EQ(typed.getValue(), nullptr);
    EXPECT_EQ(typed.getDefType(), XMLAttDef::Required);
}

TEST_F(DTDAttDefTest, TheTypeInfoNameIsTheTypesKeyword)
{
    // Enumeration has no keyword of its own in a DTD, yet it still reports a name, ENUMERATION. No
    // type reports a namespace.
    struct Row {
        XMLAttDef::AttTypes type;
        const char16_t* name;
    } rows[] = {
        { XMLAttDef::CDATA, u"CDATA" },
        { XMLAttDef::ID, u"ID" },
        { XMLAttDef::IDREFS, u"IDREFS" },
        { XMLAttDef::ENTITIES, u"ENTITIES" },
        { XMLAttDef::NMTOKEN, u"NMTOKEN" },
        { XMLAttDef::NOTATION, u"NOTATION" },
        { XMLAttDef::Enumeration, u"ENUMERATION" },
    };
    for (const Row& row : rows) {
        const DTDAttDef def(XStr("a"), row.type, XMLAttDef::Implied, &mm);
        EXPECT_EQ(u16(def.getTypeInfoName()), row.name);
        EXPECT_EQ(def.getTypeInfoNamespace(), nullptr);
    }
}

TEST_F(DTDAttDefTest, EverythingGoesBack)
{
    {
        DTDAttDef def(XStr("a"), XStr("v"), XMLAttDef::NOTATION, XMLAttDef::Fixed, XStr("n1 n2"), &mm);
        // Renaming has to release the first name, or its block would still be counted as live
        // below.
        def.setName(XStr("b"));
        // The reset keeps the name, so a definition can be used again without being named anew.
        def.reset();
        EXPECT_EQ(u16(def.getFullName()), u"b");
    }
    // The count is taken after the inner block has destroyed the definition, when name, value and
    // choices must all have been returned.
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
