/*
 * Checks that UTF-16 input and output are plain copies of two-byte units, swapped where the byte
 * order asks for it. Big-endian, little-endian and the library's internal form each go through the
 * shared decode and encode helpers. Surrogates are not looked at on the way, so unlike in the
 * other Unicode encodings no pair is held back and no lone half is refused.
 */
#include <tolvar/util/XMLChTranscoder.hpp>
#include <tolvar/util/XMLUTF16Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLUTF16TranscoderTest = LibraryFixture;

TEST_F(XMLUTF16TranscoderTest, DecodesInEitherByteOrderAndLeavesAnOddByte)
{
    XMLUTF16Transcoder big(XMLUni::fgUTF16BEncodingString2, 16384, true);
    XMLUTF16Transcoder little(XMLUni::fgUTF16LEncodingString2, 16384, false);

    const DecodeRun fromBig = decode(big, { 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00, 0x00 });
    EXPECT_EQ(fromBig.units, u"A\U0001F600");
    // Both halves of the pair count 2 bytes, since each is a source unit of its own. The seventh
    // byte is half a unit and stays unread.
    EXPECT_EQ(fromBig.sizes, (std::vector<unsigned int> { 2, 2, 2 }));
    EXPECT_EQ(fromBig.eaten, 6u);

    const DecodeRun fromLittle = decode(little, { 0x41, 0x00, 0x42, 0x00, 0x43 });
    EXPECT_EQ(fromLittle.units, u"AB");
    EXPECT_EQ(fromLittle.eaten, 4u);

    // Surrogates are copied as they are, paired or not.
    EXPECT_EQ(decode(little, { 0x00, 0xDC, 0x00, 0xD8 }).units, u"\xDC00\xD800");

    const DecodeRun bounded = decode(little, { 0x41, 0x00, 0x42, 0x00, 0x43, 0x00 }, 2);
    EXPECT_EQ(bounded.units, u"AB");
    EXPECT_EQ(bounded.eaten, 4u);
}

TEST_F(XMLUTF16TranscoderTest, EncodesWholeUnitsInItsByteOrder)
{
    XMLUTF16Transcoder big(XMLUni::fgUTF16BEncodingString2, 16384, true);
    XMLUTF16Transcoder little(XMLUni::fgUTF16LEncodingString2, 16384, false);

    EXPECT_EQ(encode(big, u"A\u20AC").bytes, (Bytes { 0x00, 0x41, 0x20, 0xAC }));
    // Three bytes of room hold one unit, so 'B' is left for the next call.
    const EncodeRun odd = encode(little, u"AB", 3);
    EXPECT_EQ(odd.bytes, (Bytes { 0x41, 0x00 }));
    EXPECT_EQ(odd.eaten, 1u);
    // Unlike UTF-8 and UCS-4 output, UTF-16 carries a lone surrogate as it is.
    EXPECT_EQ(encode(big, u"a\xDC00\xD800").bytes, (Bytes { 0x00, 0x61, 0xDC, 0x00, 0xD8, 0x00 }));
    EXPECT_TRUE(big.canTranscodeTo(0x10FFFF));
}

TEST_F(XMLUTF16TranscoderTest, InternalFormIsHostOrderBothWays)
{
    XMLChTranscoder internal(XMLUni::fgXMLChEncodingString, 16384);
    const XMLCh units[] = { 0x0041, 0xD83D, 0xDE00, 0x0042 };
    // Viewing the array as bytes gives the host's own order, so the expected bytes hold on any
    // platform.
    const XMLByte* raw = reinterpret_cast<const XMLByte*>(units);

    // Three units and half of a fourth.
    const DecodeRun run = decode(internal, Bytes(raw, raw + 7));
    EXPECT_EQ(run.units, u"A\U0001F600");
    EXPECT_EQ(run.sizes, (std::vector<unsigned int> { 2, 2, 2 }));
    EXPECT_EQ(run.eaten, 6u);

    EXPECT_EQ(encode(internal, u"A\U0001F600").bytes, Bytes(raw, raw + 6));
}

} // namespace
} // namespace tolvar::test
