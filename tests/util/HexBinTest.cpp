/*
 * Checks the hex digit test and the length calculation for hex text, where two digits make one
 * byte and malformed text gives -1.
 */
#include <tolvar/util/HexBin.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

using namespace tolvar;
using tolvar::test::XStr;

namespace {

class HexBinTest : public tolvar::test::LibraryFixture {};

TEST_F(HexBinTest, DataLengthCountsDigitPairs)
{
    struct Case {
        const char16_t* text;
        int length;
    };
    // An odd count, no digits at all or one foreign character rejects the whole text. The 22
    // digits of the third case give 11 bytes.
    const Case cases[] = {
        { u"0aFF", 2 },
        { u"00", 1 },
        { u"0123456789abcdefABCDEF", 11 },
        { u"ABC", -1 },
        { u"", -1 },
        { u"0G", -1 },
        { u"0 ", -1 },
        { u"0\u0130", -1 }, // low byte '0'
        { u"\u00FF0", -1 },
    };
    for (const Case& c : cases) {
        const XStr text(c.text);
        EXPECT_EQ(HexBin::getDataLength(text), c.length) << tolvar::test::narrow(text);
        EXPECT_EQ(HexBin::isArrayByteHex(text), c.length != -1) << tolvar::test::narrow(text);
    }
    EXPECT_EQ(HexBin::getDataLength(0), -1);
    EXPECT_FALSE(HexBin::isArrayByteHex(0));
}

TEST_F(HexBinTest, IsHexOverAllUnits)
{
    // The counter is wider than 16 bits, because a 16-bit one would wrap to zero and never reach
    // 0x10000.
    for (unsigned int unit = 0; unit < 0x10000; ++unit) {
        const XMLCh ch = static_cast<XMLCh>(unit);
        const bool hex
            = (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f') || (unit >= 'A' && unit <= 'F');
        ASSERT_EQ(HexBin::isHex(ch), hex) << unit;
    }
}

} // namespace
