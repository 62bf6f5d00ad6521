/*
 * Checks how the US-ASCII and ISO-8859-1 transcoders turn bytes into UTF-16 units and back, mostly
 * at the edge of what either encoding can hold. The tests go through the decode and encode helpers
 * and compare the units, sizes, consumed count or bytes that these return. Failures go through
 * throwsCode, which matches the exception type and code and can fill a ThrownInfo with the message
 * and source file.
 */
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XML88591Transcoder.hpp>
#include <tolvar/util/XMLASCIITranscoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLASCIITranscoderTest = LibraryFixture;

TEST_F(XMLASCIITranscoderTest, HighByteThrowsUnlessTextCameBeforeIt)
{
    XMLASCIITranscoder ascii(XMLUni::fgUSASCIIEncodingString, 16384);

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(ascii, { 0x41, 0x42, 0xC3 }); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0xC3 is not representable in encoding US-ASCII");
    EXPECT_EQ(info.srcFile, "util/XMLASCIITranscoder");

    // After two good bytes the bad one threw, but after forty the call returns what it has: 40
    // units, with eaten at 40 so that the caller resumes at 0xC3. The throw then comes from the
    // call that starts there.
    Bytes text(40, 'x');
    text.push_back(0xC3);
    const DecodeRun run = decode(ascii, text);
    EXPECT_EQ(run.units, std::u16string(40, u'x'));
    EXPECT_EQ(run.sizes, std::vector<unsigned int>(40, 1));
    EXPECT_EQ(run.eaten, 40u);
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(ascii, { 0xC3 }); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding));

    // A limit of 2 ends the run early, and eaten leaves 'c' for a later call.
    EXPECT_EQ(decode(ascii, { 'a', 'b', 'c' }, 2).eaten, 2u);
}

TEST_F(XMLASCIITranscoderTest, UnrepresentableUnitsThrowOrBecomeTheReplacement)
{
    XMLASCIITranscoder ascii(XMLUni::fgUSASCIIEncodingString, 16384);
    XML88591Transcoder latin1(XMLUni::fgISO88591EncodingString2, 16384);

    // U+00E9 lies above 0x7F, so ASCII writes the replacement 0x1A, while Latin-1 has a byte for
    // it, 0xE9.
    EXPECT_EQ(encode(ascii, u"a\u00E9", 8, XMLTranscoder::ReplaceUnrepresentable).bytes, (Bytes { 'a', 0x1A }));
    EXPECT_EQ(encode(latin1, u"\u00E9\u20AC", 8, XMLTranscoder::ReplaceUnrepresentable).bytes,
        (Bytes { 0xE9, 0x1A }));
    // Each half of a pair is one unrepresentable unit.
    EXPECT_EQ(encode(latin1, u"\U0001F600", 8, XMLTranscoder::ReplaceUnrepresentable).bytes,
        (Bytes { 0x1A, 0x1A }));

    ThrownInfo info;
    // Without the replace option, encode throws on the same kind of unit.
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(latin1, u"a\u20AC"); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0x20AC is not representable in encoding ISO-8859-1");
    EXPECT_EQ(info.srcFile, "util/XML88591Transcoder");
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(ascii, u"\u0080"); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding));

    // The last accepted and first refused value of both encodings.
    EXPECT_TRUE(ascii.canTranscodeTo(0x7F));
    EXPECT_FALSE(ascii.canTranscodeTo(0x80));
    EXPECT_TRUE(latin1.canTranscodeTo(0xFF));
    EXPECT_FALSE(latin1.canTranscodeTo(0x100));
}

TEST_F(XMLASCIITranscoderTest, Latin1DecodesEveryByteToItsOwnValue)
{
    XML88591Transcoder latin1(XMLUni::fgISO88591EncodingString2, 16384);
    Bytes all;
    std::u16string expected;
    // The counter is wider than a byte: an unsigned char would wrap from 255 to 0 and the loop
    // would not end.
    for (unsigned int b = 0; b < 256; ++b) {
        all.push_back(static_cast<unsigned char>(b));
        expected.push_back(static_cast<char16_t>(b));
    }
    const DecodeRun run = decode(latin1, all);
    EXPECT_EQ(run.units, expected);
    EXPECT_EQ(run.sizes, std::vector<unsigned int>(256, 1));
    EXPECT_EQ(encode(latin1, expected).bytes, all);
}

} // namespace
} // namespace tolvar::test
