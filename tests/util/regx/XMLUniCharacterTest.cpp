/*
 * Checks the table that gives each 16-bit unit its character category, and the table of named
 * Unicode blocks. The category table is tested three ways: a digest over all 65536 entries, the
 * number of units in chosen categories, and single units at the edges of ranges. A change to one
 * entry fails the digest, while the other two tests help to tell which category or unit moved. The
 * block test checks the order and form of the names and ranges.
 */
#include <tolvar/util/regx/RegxTables.hpp>
#include <tolvar/util/regx/XMLUniCharacter.hpp>

#include "support/Sha256.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

TEST(XMLUniCharacterTest, TableIsTheGeneratedOne)
{
    std::vector<unsigned char> types(0x10000);
    // The counter is wider than the 16-bit unit on purpose: a 16-bit counter would wrap to 0 after
    // 0xFFFF and the loop would not end.
    for (unsigned int u = 0; u < 0x10000; ++u)
        types[u] = static_cast<unsigned char>(XMLUniCharacter::getType(static_cast<XMLCh>(u)));
    const std::string digest = sha256Hex(types.data(), types.size());
    // The digest must equal both the constant kept with the tables and the literal below, so
    // changing the table and its constant together still fails here.
    EXPECT_EQ(digest, gUniCharTypeTableSHA256);
    EXPECT_EQ(digest, "1b965d7a50b4dc7760d54aee8af6eeb25038c53b443492f000447d4399cebdb1");
}

TEST(XMLUniCharacterTest, CategoriesHoldTheirExpectedUnits)
{
    std::map<unsigned short, unsigned int> counts;
    for (unsigned int u = 0; u < 0x10000; ++u) {
        const unsigned short type = XMLUniCharacter::getType(static_cast<XMLCh>(u));
        // FINAL_PUNCTUATION serves as the highest category value, so a larger number is no
        // category and stops the test at that unit.
        ASSERT_LE(type, XMLUniCharacter::FINAL_PUNCTUATION) << u;
        ++counts[type];
    }
    EXPECT_EQ(counts[XMLUniCharacter::UNASSIGNED], 7829u);
    EXPECT_EQ(counts[XMLUniCharacter::UPPERCASE_LETTER], 686u);
    EXPECT_EQ(counts[XMLUniCharacter::LOWERCASE_LETTER], 804u);
    EXPECT_EQ(counts[XMLUniCharacter::OTHER_LETTER], 43878u);
    EXPECT_EQ(counts[XMLUniCharacter::DECIMAL_DIGIT_NUMBER], 198u);
    // These two follow from their ranges: 0xD800 to 0xDFFF is 0x800 units, and 0xE000 to 0xF8FF is
    // 0x1900.
    EXPECT_EQ(counts[XMLUniCharacter::SURROGATE], 0x800u);
    EXPECT_EQ(counts[XMLUniCharacter::PRIVATE_USE], 0x1900u);
}

TEST(XMLUniCharacterTest, ControlsThatCountAsSeparators)
{
    // Tab, line feed and similar controls are classed here as separators, unlike in the Unicode
    // data, where they are controls. The neighbours 0x0008 and 0x0084 show where that treatment
    // stops.
    const struct {
        XMLCh unit;
        unsigned short type;
    } cases[] = {
        { 0x0009, XMLUniCharacter::SPACE_SEPARATOR },
        { 0x000B, XMLUniCharacter::SPACE_SEPARATOR },
        { 0x001F, XMLUniCharacter::SPACE_SEPARATOR },
        { 0x000C, XMLUniCharacter::LINE_SEPARATOR },
        { 0x000A, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x000D, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x001C, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x001D, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x001E, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x0085, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0x0000, XMLUniCharacter::CONTROL },
        { 0x0008, XMLUniCharacter::CONTROL },
        { 0x007F, XMLUniCharacter::CONTROL },
        { 0x0084, XMLUniCharacter::CONTROL },
        { 0x0020, XMLUniCharacter::SPACE_SEPARATOR },
        { 0x2028, XMLUniCharacter::LINE_SEPARATOR },
        { 0x2029, XMLUniCharacter::PARAGRAPH_SEPARATOR },
        { 0xD800, XMLUniCharacter::SURROGATE },
        { 0xDFFF, XMLUniCharacter::SURROGATE },
        { 0xE000, XMLUniCharacter::PRIVATE_USE },
        { 0xF8FF, XMLUniCharacter::PRIVATE_USE },
        { 0xFFFE, XMLUniCharacter::UNASSIGNED },
        { 0xFFFF, XMLUniCharacter::UNASSIGNED },
        // Assigned only after Unicode 3.0.
        { 0x03F4, XMLUniCharacter::UNASSIGNED },
        { 0x0220, XMLUniCharacter::UNASSIGNED },
        { 0x0041, XMLUniCharacter::UPPERCASE_LETTER },
        { 0x0660, XMLUniCharacter::DECIMAL_DIGIT_NUMBER },
        { 0x00AB, XMLUniCharacter::INITIAL_PUNCTUATION },
        { 0x00BB, XMLUniCharacter::FINAL_PUNCTUATION },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLUniCharacter::getType(c.unit), c.type) << std::hex << c.unit;
}

TEST(XMLUniCharacterTest, BlockTableHoldsNinetyThreeNamedRanges)
{
    EXPECT_EQ(gBlockCount, 93u);
    // The text is built from exactly twelve units, the length of the name, so the zeros after it
    // play no part.
    EXPECT_EQ(std::u16string(gBlockNames[0], gBlockNames[0] + 12), u"IsBasicLatin");
    EXPECT_EQ(gBlockRanges[0], 0x0000);
    EXPECT_EQ(gBlockRanges[1], 0x007F);
    // Block i has its first character at 2 * i and its last at 2 * i + 1, so the last block,
    // number 92, uses entries 184 and 185.
    EXPECT_EQ(gBlockRanges[2 * 92], 0xE0000);
    EXPECT_EQ(gBlockRanges[2 * 92 + 1], 0xE007F);
    for (unsigned int i = 0; i < gBlockCount; ++i) {
        // A zero in the last unit means that every name ends within its row.
        EXPECT_EQ(gBlockNames[i][gBlockNameUnits - 1], 0) << i;
        EXPECT_LE(gBlockRanges[2 * i], gBlockRanges[2 * i + 1]) << i;
        if (i > 0) {
            // The entry before a block's start is the end of the previous block. For i = 1 this
            // compares entries 1 and 2, so the blocks must ascend without overlapping.
            EXPECT_LT(gBlockRanges[2 * i - 1], gBlockRanges[2 * i]) << i;
        }
    }
}

} // namespace
} // namespace tolvar::test
