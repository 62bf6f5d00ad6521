/*
 * Runs byte and unit sequences through a big-endian and a little-endian four-byte transcoder and
 * checks the output, the amount of source consumed and the error raised. The fixture builds both
 * objects after the library fixture's own set-up and deletes them before its tear-down, so a test
 * starts with a new pair. Tests reach them through big() and little(), and the shared decode and
 * encode helpers return output and consumed count together.
 */
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLUCSTranscoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XMLUCSTranscoderTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fBig = new XMLUCS4Transcoder(XMLUni::fgUCS4BEncodingString2, 16384, true);
        fLittle = new XMLUCS4Transcoder(XMLUni::fgUCS4LEncodingString2, 16384, false);
    }
    void TearDown() override
    {
        delete fBig;
        delete fLittle;
        LibraryFixture::TearDown();
    }

    XMLUCS4Transcoder& big() { return *fBig; }
    XMLUCS4Transcoder& little() { return *fLittle; }

private:
    XMLUCS4Transcoder* fBig = 0;
    XMLUCS4Transcoder* fLittle = 0;
};

TEST_F(XMLUCSTranscoderTest, DecodesUnitsAndSplitsValuesAboveTheBMP)
{
    const DecodeRun run = decode(big(), { 0x00, 0x00, 0x00, 0x41, 0x00, 0x01, 0xF6, 0x00, 0x00, 0x00, 0x00 });
    EXPECT_EQ(run.units, u"A\U0001F600");
    // 0x0001F600 becomes a surrogate pair: its first unit carries all 4 source bytes and the
    // second carries 0, so the sizes add up to the 8 bytes eaten.
    EXPECT_EQ(run.sizes, (std::vector<unsigned int> { 4, 4, 0 }));
    // The partial last unit waits.
    EXPECT_EQ(run.eaten, 8u);

    EXPECT_EQ(decode(little(), { 0x00, 0xF6, 0x01, 0x00 }).units, u"\U0001F600");

    // With room for two units, 'A' takes one and the pair no longer fits, so its value stays
    // unread and eaten stops at 4.
    const DecodeRun noRoom = decode(big(), { 0x00, 0x00, 0x00, 0x41, 0x00, 0x01, 0xF6, 0x00 }, 2);
    EXPECT_EQ(noRoom.units, u"A");
    EXPECT_EQ(noRoom.eaten, 4u);
}

TEST_F(XMLUCSTranscoderTest, ValueAboveUnicodeThrowsUnlessTextCameBeforeIt)
{
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(big(), { 0x00, 0x11, 0x00, 0x00 }); }, XMLExcepts::InvalidMultiByteSourceTextSequence, &info));
    EXPECT_EQ(info.srcFile, "util/XMLUCSTranscoder");

    Bytes text;
    // Enough text comes first that the call returns it and stops before the bad value at byte 132;
    // those four bytes given alone then throw.
    for (int i = 0; i < 33; ++i)
        text.insert(text.end(), { 0x00, 0x00, 0x00, 0x61 });
    text.insert(text.end(), { 0x80, 0x00, 0x00, 0x00 });
    const DecodeRun run = decode(big(), text);
    EXPECT_EQ(run.units, std::u16string(33, u'a'));
    EXPECT_EQ(run.eaten, 33u * 4);
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { decode(big(), Bytes(text.end() - 4, text.end())); },
        XMLExcepts::InvalidMultiByteSourceTextSequence));
}

TEST_F(XMLUCSTranscoderTest, EncodesPairsAsOneUnit)
{
    EXPECT_EQ(encode(big(), u"\U0001F600").bytes, (Bytes { 0x00, 0x01, 0xF6, 0x00 }));
    EXPECT_EQ(encode(little(), u"A").bytes, (Bytes { 0x41, 0x00, 0x00, 0x00 }));
    // A high surrogate that ends the source may still meet its partner in the next call, so it is
    // left unread instead of refused.
    const EncodeRun trailing = encode(big(), u"A\xD83D");
    EXPECT_EQ(trailing.bytes.size(), 4u);
    EXPECT_EQ(trailing.eaten, 1u);

    // Seven bytes hold one whole unit; the 3 left over get no part of 'B'.
    const EncodeRun seven = encode(big(), u"AB", 7);
    EXPECT_EQ(seven.bytes, (Bytes { 0x00, 0x00, 0x00, 0x41 }));
    EXPECT_EQ(seven.eaten, 1u);
}

TEST_F(XMLUCSTranscoderTest, LoneSurrogatesThrow)
{
    ThrownInfo high;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(big(), u"\xD83D" u"A"); }, XMLExcepts::LeadingSurrogateNotFollowedTrailing, &high));
    EXPECT_EQ(high.srcFile, "util/XMLUCSTranscoder");
    for (const char16_t* text : { u"a\xDC00" u"b", u"\xDFFF" }) {
        ThrownInfo low;
        EXPECT_TRUE(throwsCode<TranscodingException>(
            [&] { encode(little(), text); }, XMLExcepts::LeadingSurrogateNotFollowedTrailing, &low));
        EXPECT_EQ(low.message, high.message);
    }
}

} // namespace
} // namespace tolvar::test
