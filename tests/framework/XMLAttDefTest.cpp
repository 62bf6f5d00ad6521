#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/StandInDecls.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XMLAttDefTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(XMLAttDefTest, EveryTypeHasItsKeywordAndTheSchemaKindsPrintAsCDATA)
{
    // The index is the enum value. Entries 10 to 13 are the schema kinds, which have no DTD
    // keyword of their own and so repeat CDATA.
    const char16_t* const texts[] = { u"CDATA", u"ID", u"IDREF", u"IDREFS", u"ENTITY", u"ENTITIES", u"NMTOKEN",
        u"NMTOKENS", u"NOTATION", u"ENUMERATION", u"CDATA", u"CDATA", u"CDATA", u"CDATA" };
    for (int type = 0; type < 14; ++type)
        EXPECT_EQ(u16(XMLAttDef::getAttTypeString(static_cast<XMLAttDef::AttTypes>(type))), texts[type]) << type;

    // 14 is the first value past the table, and the negative ones would index in front of it if
    // only the upper bound were checked.
    for (const int type : { 14, -1, 127, -128 }) {
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { XMLAttDef::getAttTypeString(static_cast<XMLAttDef::AttTypes>(type)); },
            XMLExcepts::PassedAttTypesValueNotKnown, &info))
            << type;
        EXPECT_EQ(info.message, u"The passed AttTypes value is not known");
        EXPECT_EQ(info.srcFile, "framework/XMLAttDef");
    }
}

TEST_F(XMLAttDefTest, DefaultKindsBeyondTheDTDsFourPrintAsImplied)
{
    // Only the first three entries have a keyword of their own besides #IMPLIED at index 3; values
    // 4 to 8 fall back to that same text.
    const char16_t* const texts[] = { u"#DEFAULT", u"#FIXED", u"#REQUIRED", u"#IMPLIED", u"#IMPLIED", u"#IMPLIED",
        u"#IMPLIED", u"#IMPLIED", u"#IMPLIED" };
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ(u16(XMLAttDef::getDefAttTypeString(static_cast<XMLAttDef::DefAttTypes>(type))), texts[type])
            << type;

    // 9 is one past the last known kind and -1 is one before the first, so both ends of the range
    // check are hit.
    for (const int type : { 9, -1 }) {
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { XMLAttDef::getDefAttTypeString(static_cast<XMLAttDef::DefAttTypes>(type)); },
            XMLExcepts::PassedDefAttTypesValueNotKnown, &info))
            << type;
        EXPECT_EQ(info.message, u"The passed DefAttTypes value is not known");
    }
}

TEST_F(XMLAttDefTest, ANewDefinitionStartsUnnumberedAndUnflagged)
{
    StandInAttDef def(XStr(u"dflt"), XMLAttDef::Enumeration, XMLAttDef::Fixed, XStr(u"a b c"), &mm);
    EXPECT_EQ(def.getType(), XMLAttDef::Enumeration);
    EXPECT_EQ(def.getDefType(), XMLAttDef::Fixed);
    EXPECT_EQ(def.getOrigin(), XMLAttDef::OriginNone);
    EXPECT_FALSE(def.getProvided());
    EXPECT_FALSE(def.getExternalDecl());
    // The unset id is a reserved large number, not 0, so 0 remains free to be a real id.
    EXPECT_EQ(def.getId(), 0xFFFFFFFEu);
    EXPECT_EQ(XMLAttDef::fgInvalidAttrId, 0xFFFFFFFEu);
    EXPECT_EQ(u16(def.getValue()), u"dflt");
    EXPECT_EQ(u16(def.getEnumValues()), u"a b c");
    EXPECT_EQ(def.getMemoryManager(), &mm);

    // Without a value or an enumeration the getters give null, not an empty string, and callers
    // have to expect that.
    const StandInAttDef bare(XMLAttDef::ID, XMLAttDef::Required, &mm);
    EXPECT_EQ(bare.getValue(), nullptr);
    EXPECT_EQ(bare.getEnumValues(), nullptr);
    EXPECT_EQ(bare.getType(), XMLAttDef::ID);
}

TEST_F(XMLAttDefTest, SettersReplaceTheirCopies)
{
    {
        StandInAttDef def(XStr(u"one"), XMLAttDef::CDATA, XMLAttDef::Default, nullptr, &mm);
        def.setValue(XStr(u"two"));
        // The argument is the definition's own buffer. The new copy must be made before the old
        // one is freed, or the setter would read freed memory.
        def.setValue(def.getValue());
        EXPECT_EQ(u16(def.getValue()), u"two");
        def.setEnumValues(XStr(u"x y"));
        // Null drops the list altogether, so the getter returns null afterwards.
        def.setEnumValues(0);
        EXPECT_EQ(def.getEnumValues(), nullptr);
        def.setProvided(true);
        def.setExternalDecl(true);
        def.setOrigin(XMLAttDef::OriginFaultIn);
        def.setId(4);
        def.setType(XMLAttDef::NMTOKENS);
        def.setDefType(XMLAttDef::Prohibited);
        EXPECT_TRUE(def.getProvided());
        EXPECT_TRUE(def.getExternalDecl());
        EXPECT_EQ(def.getOrigin(), XMLAttDef::OriginFaultIn);
        EXPECT_EQ(def.getId(), 4u);
        EXPECT_EQ(def.getType(), XMLAttDef::NMTOKENS);
        EXPECT_EQ(def.getDefType(), XMLAttDef::Prohibited);
    }
    // The definition has gone out of scope by now, so this counts the replaced copies as well as
    // the last ones.
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(XMLAttDefTest, AFailedCopyInTheConstructorLeavesNothingBehind)
{
    // Two requests are expected, one for the value and one for the enumeration. When the second
    // fails, the first copy has to be given back.
    EXPECT_EQ(failEachAllocation(mm, [&] { StandInAttDef(XStr(u"v"), XMLAttDef::CDATA, XMLAttDef::Default, XStr(u"e"), &mm); }), 2);
}

} // namespace
} // namespace tolvar::test
