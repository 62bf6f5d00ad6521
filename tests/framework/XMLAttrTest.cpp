/*
 * Tests the attribute object that pairs a qualified name with a value buffer, a type and a
 * specified flag. An attribute can be built complete, from a raw name or from its parts, or built
 * empty and filled by setters again and again. The recorded block sizes show when the value buffer
 * is replaced and when it is reused, and the last test checks that all memory returns to the
 * manager.
 */
#include <tolvar/framework/XMLAttr.hpp>

#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class XMLAttrTest : public LibraryFixture {
protected:
    // The manager records bytes while the tests reason in characters, so sizes are converted here.
    static std::size_t units(const std::size_t count) { return count * sizeof(XMLCh); }

    RecordingMemoryManager mm;
};

TEST_F(XMLAttrTest, RawNameIsSplitIntoPrefixAndLocalPart)
{
    // The colon splits the raw name: "p:a" gives prefix "p" and local part "a", and the URI id 7
    // is stored as passed.
    const XMLAttr attr(7, XStr(u"p:a"), XStr(u"val"), XMLAttDef::ID, false, &mm);
    EXPECT_EQ(u16(attr.getPrefix()), u"p");
    EXPECT_EQ(u16(attr.getName()), u"a");
    EXPECT_EQ(u16(attr.getQName()), u"p:a");
    EXPECT_EQ(attr.getURIId(), 7u);
    EXPECT_EQ(u16(attr.getValue()), u"val");
    EXPECT_EQ(attr.getType(), XMLAttDef::ID);
    EXPECT_FALSE(attr.getSpecified());

    const XMLAttr parts(2, XStr(u"local"), XStr(u"pre"), XStr(u"v"), XMLAttDef::CDATA, true, &mm);
    EXPECT_EQ(u16(parts.getQName()), u"pre:local");
    EXPECT_EQ(u16(parts.getAttName()->getLocalPart()), u"local");
    EXPECT_TRUE(parts.getSpecified());

    // A null value passed to this constructor becomes an empty string, unlike in the attribute
    // built from a manager alone, whose value stays null.
    const XMLAttr unprefixed(0, XStr(u"plain"), 0, XMLAttDef::CDATA, true, &mm);
    EXPECT_EQ(u16(unprefixed.getQName()), u"plain");
    EXPECT_EQ(u16(unprefixed.getPrefix()), u"");
    EXPECT_EQ(u16(unprefixed.getValue()), u"");
    EXPECT_NE(unprefixed.getValue(), nullptr);
}

TEST_F(XMLAttrTest, AnEmptyAttributeHasANameButNoValueBuffer)
{
    XMLAttr attr(&mm);
    EXPECT_EQ(attr.getValue(), nullptr);
    EXPECT_FALSE(attr.getSpecified());
    EXPECT_EQ(attr.getType(), XMLAttDef::CDATA);
    EXPECT_EQ(u16(attr.getQName()), u"");
    // The name object exists from the start, so getAttName() can be used before any name is set.
    ASSERT_NE(attr.getAttName(), nullptr);

    // Reused the way the scanners reuse their entries.
    attr.setName(3, XStr(u"b"), XStr(u"q"));
    attr.setValue(XStr(u"x"));
    attr.setType(XMLAttDef::NMTOKEN);
    attr.setSpecified(true);
    attr.setURIId(9);
    EXPECT_EQ(u16(attr.getQName()), u"q:b");
    EXPECT_EQ(attr.getURIId(), 9u);
    EXPECT_EQ(u16(attr.getValue()), u"x");
    EXPECT_EQ(attr.getType(), XMLAttDef::NMTOKEN);
    EXPECT_TRUE(attr.getSpecified());
}

// Capacity is the length + 8 of the value that last outgrew the buffer.
TEST_F(XMLAttrTest, TheValueBufferGrowsOnlyWhenAValueOutgrowsIt)
{
    XMLAttr attr(&mm);
    // Forgets what the constructor asked for, leaving only value buffers in the list.
    mm.clearSizes();
    // 30 characters give a capacity of 38, plus one for the terminator: 39 units. The values of 5,
    // 35 and 38 characters that follow all fit.
    attr.setValue(XStr(std::u16string(30, u'a').c_str()));
    attr.setValue(XStr(std::u16string(5, u'b').c_str()));
    attr.setValue(XStr(std::u16string(35, u'c').c_str()));
    attr.setValue(XStr(std::u16string(38, u'd').c_str()));
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t>({ units(39) }));
    // 39 is one more than the capacity of 38, so the buffer becomes 39 + 8 = 47 characters and a
    // terminator, 48 units.
    attr.setValue(XStr(std::u16string(39, u'e').c_str()));
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t>({ units(39), units(48) }));
    EXPECT_EQ(u16(attr.getValue()), std::u16string(39, u'e'));
    // Null empties the text but keeps the buffer, so no third block is asked for.
    attr.setValue(0);
    EXPECT_EQ(u16(attr.getValue()), u"");
    EXPECT_EQ(mm.sizes().size(), 2u);

    // A value taken from the attribute itself survives the growth.
    attr.setValue(XStr(u"tail"));
    attr.setValue(attr.getValue() + 2);
    EXPECT_EQ(u16(attr.getValue()), u"il");
}

TEST_F(XMLAttrTest, EverythingGoesBackToTheManager)
{
    {
        // The object itself comes from the manager too, so a plain delete has to return it there
        // along with its name and value.
        XMLAttr* const attr = new (&mm) XMLAttr(1, XStr(u"a:b"), XStr(u"v"), XMLAttDef::CDATA, true, &mm);
        attr->setValue(XStr(std::u16string(100, u'z').c_str()));
        delete attr;
        XMLAttr empty(&mm);
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // Only a lower bound is checked, which leaves the number of blocks used by the name open.
    EXPECT_GE(failEachAllocation(mm, [&] { XMLAttr(1, XStr(u"a:b"), XStr(u"v"), XMLAttDef::CDATA, true, &mm); }), 3);
    EXPECT_GE(failEachAllocation(mm, [&] { XMLAttr(1, XStr(u"b"), XStr(u"a"), XStr(u"v"), XMLAttDef::CDATA, true, &mm); }), 3);
}

} // namespace
} // namespace tolvar::test
