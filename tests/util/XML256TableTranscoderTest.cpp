/*
 * Tests three single-byte transcoders and the tables behind them. Decoding indexes a table by
 * byte; encoding goes through sorted character-to-byte records, which also contain one-way entries
 * that fold similar characters onto a byte. The tests first try chosen characters through the
 * transcoders, then compare the raw tables with iconv, and finally send the bytes 1 to 255 through
 * both directions. Byte and character 0 get special treatment throughout, because encoding U+0000
 * is refused.
 */
#include <tolvar/util/CodePageTables.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLEBCDICTranscoder.hpp>
#include <tolvar/util/XMLIBM1140Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLWin1252Transcoder.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

#include <iconv.h>

#include <memory>

namespace tolvar::test {
namespace {

class XML256TableTranscoderTest : public LibraryFixture {
protected:
    // The base fixture is set up first and torn down last, so the transcoders are created and
    // destroyed while it is active.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fIBM037.reset(new XMLEBCDICTranscoder(XMLUni::fgIBM037EncodingString2, 16384));
        fIBM1140.reset(new XMLIBM1140Transcoder(XMLUni::fgIBM1140EncodingString, 16384));
        fWin1252.reset(new XMLWin1252Transcoder(XMLUni::fgWin1252EncodingString, 16384));
    }
    void TearDown() override
    {
        fIBM037.reset();
        fIBM1140.reset();
        fWin1252.reset();
        LibraryFixture::TearDown();
    }

    std::unique_ptr<XMLTranscoder> fIBM037;
    std::unique_ptr<XMLTranscoder> fIBM1140;
    std::unique_ptr<XMLTranscoder> fWin1252;
};

// Serves both directions: the decoding test expects ch from byte, the encoding test expects byte
// from ch.
struct OneByteCase {
    const char* what;
    XMLTranscoder* transcoder;
    XMLByte byte;
    char16_t ch;
};

TEST_F(XML256TableTranscoderTest, DecodesThroughTheCodePage)
{
    // Byte 0x9F separates the two EBCDIC pages: the currency sign in IBM037, the euro in IBM1140.
    // Bytes that Windows-1252 leaves unassigned decode to the control character of the same number
    // instead of failing.
    const OneByteCase cases[] = {
        { "IBM037 letter", fIBM037.get(), 0xC1, u'A' },
        { "IBM037 currency sign", fIBM037.get(), 0x9F, u'\u00A4' },
        { "IBM1140 euro", fIBM1140.get(), 0x9F, u'\u20AC' },
        { "IBM037 space", fIBM037.get(), 0x40, u' ' },
        { "Windows-1252 euro", fWin1252.get(), 0x80, u'\u20AC' },
        { "Windows-1252 unassigned byte", fWin1252.get(), 0x81, u'\u0081' },
        { "Windows-1252 unassigned byte", fWin1252.get(), 0x9D, u'\u009D' },
    };
    for (const OneByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeRun run = decode(*c.transcoder, { c.byte });
        EXPECT_EQ(run.units, std::u16string(1, c.ch));
        EXPECT_EQ(run.sizes, std::vector<unsigned int> { 1 });
    }
    EXPECT_EQ(XMLEBCDICTranscoder::xlatThisOne(0x4C), u'<');
    EXPECT_EQ(XMLIBM1140Transcoder::xlatThisOne(0x9F), u'\u20AC');
}

TEST_F(XML256TableTranscoderTest, EncodesThroughTheToTableWithItsOneWayExtras)
{
    // Several of these do not survive a round trip. U+FF21, the fullwidth A, encodes to 0xC1 in
    // IBM037, but 0xC1 decodes to the plain letter A.
    const OneByteCase cases[] = {
        { "IBM037 fullwidth A", fIBM037.get(), 0xC1, u'\uFF21' },
        { "Windows-1252 fullwidth A", fWin1252.get(), 0x41, u'\uFF21' },
        { "largest record", fIBM037.get(), 0xA1, u'\uFF5E' },
        { "IBM037 overline", fIBM037.get(), 0xBC, u'\u203E' },
        { "IBM1140 overline", fIBM1140.get(), 0xBC, u'\u203E' },
        { "IBM037 D with stroke", fIBM037.get(), 0xAC, u'\u0110' },
        { "Windows-1252 C1 control", fWin1252.get(), 0x81, u'\u0081' },
        { "IBM1140 euro", fIBM1140.get(), 0x9F, u'\u20AC' },
    };
    for (const OneByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(*c.transcoder, std::u16string(1, c.ch)).bytes, Bytes { c.byte });
    }
}

TEST_F(XML256TableTranscoderTest, UnmappedCharactersThrowOrBecomeAQuestionMark)
{
    // U+0110 has a record for IBM037 but not for IBM1140, and U+00A4 lost its byte to the euro.
    // U+0000 is refused although the table has a record for it, so a byte value of 0 cannot count
    // as a successful mapping.
    const std::u16string unmapped[] = { u"\u0110", std::u16string(1, u'\0'), u"\u00A4", u"\u0101" };
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(*fIBM1140, unmapped[0]); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0x110 is not representable in encoding IBM1140");
    EXPECT_EQ(info.srcFile, "util/XML256TableTranscoder");
    for (const std::u16string& text : unmapped) {
        EXPECT_TRUE(throwsCode<TranscodingException>(
            [&] { encode(*fIBM1140, text); }, XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
    }
    // The replacement is an ASCII question mark, in EBCDIC too.
    EXPECT_EQ(encode(*fIBM037, std::u16string(1, u'\0'), 4, XMLTranscoder::ReplaceUnrepresentable).bytes,
        Bytes { 0x3F });
    // Only the character without a mapping is replaced; its neighbours are converted as usual.
    EXPECT_EQ(encode(*fWin1252, u"a\u0101b", 4, XMLTranscoder::ReplaceUnrepresentable).bytes,
        (Bytes { 'a', 0x3F, 'b' }));

    EXPECT_FALSE(fIBM037->canTranscodeTo(0));
    // The low 16 bits of 0x10041 are 0x0041, the letter A, so cutting the value down to 16 bits
    // before the lookup would wrongly report success.
    EXPECT_FALSE(fIBM037->canTranscodeTo(0x10041));
    EXPECT_FALSE(fIBM1140->canTranscodeTo(0x0110));
    EXPECT_TRUE(fIBM037->canTranscodeTo(0x0110));
    EXPECT_TRUE(fWin1252->canTranscodeTo(0x20AC));
}

// The expected size is written out by hand, so a record added to or lost from a table shows up
// even if the remaining records are consistent.
struct Page {
    const char* iconvName;
    const XMLCh* fromTable;
    const XMLTransService::TransRec* toTable;
    unsigned int toTableSize;
    unsigned int expectedSize;
};

TEST_F(XML256TableTranscoderTest, TablesMatchGlibcAndInvertExactly)
{
    const Page pages[] = {
        { "IBM037", gIBM037FromTable, gIBM037ToTable, gIBM037ToTableSize, 352 },
        { "IBM1140", gIBM1140FromTable, gIBM1140ToTable, gIBM1140ToTableSize, 351 },
        { "CP1252", gWin1252FromTable, gWin1252ToTable, gWin1252ToTableSize, 350 },
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.iconvName);
        EXPECT_EQ(page.toTableSize, page.expectedSize);
        EXPECT_EQ(page.toTable[0].unicodeChar, 0);
        EXPECT_EQ(page.toTable[0].byteValue, 0);
        // Strictly rising characters rule out duplicates as well as disorder; a binary search over
        // the records depends on this order.
        for (unsigned int i = 1; i < page.toTableSize; ++i)
            ASSERT_LT(page.toTable[i - 1].unicodeChar, page.toTable[i].unicodeChar) << "record " << i;

        // Every byte that glibc also maps gives the same character.
        iconv_t cd = iconv_open("UTF-16LE", page.iconvName);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        unsigned int agreed = 0;
        for (unsigned int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char* inPtr = &in;
            std::size_t inLeft = 1;
            char16_t out = 0;
            char* outPtr = reinterpret_cast<char*>(&out);
            std::size_t outLeft = 2;
            // A byte that glibc leaves unassigned makes iconv fail and is skipped. Requiring
            // outLeft to be 0 makes sure that a whole unit was written before it is compared.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
                EXPECT_EQ(page.fromTable[b], out) << "byte " << b;
                ++agreed;
            }
            // Null buffers return the descriptor to its initial state, so one byte's conversion
            // cannot affect the next.
            iconv(cd, 0, 0, 0, 0);
        }
        iconv_close(cd);
        // glibc leaves five bytes of CP1252 unassigned, and 256 - 5 = 251. Without this lower
        // bound, a loop in which iconv kept failing would pass unnoticed.
        EXPECT_GE(agreed, 251u);

        // Every byte's character finds its way back.
        for (unsigned int b = 1; b < 256; ++b) {
            // 0 stands for "no record found", which is why the outer loop starts at byte 1. The
            // plain scan tests the table's contents independently of the transcoder's own lookup.
            unsigned int found = 0;
            for (unsigned int i = 0; i < page.toTableSize; ++i) {
                if (page.toTable[i].unicodeChar == page.fromTable[b])
                    found = page.toTable[i].byteValue;
            }
            EXPECT_EQ(found, b) << "byte " << b;
        }
    }
}

TEST_F(XML256TableTranscoderTest, EveryByteRoundTrips)
{
    for (XMLTranscoder* transcoder : { fIBM037.get(), fIBM1140.get(), fWin1252.get() }) {
        SCOPED_TRACE(narrow(transcoder->getEncodingName()));
        Bytes all;
        // Byte 0 is left out because it decodes to U+0000, which the encoder refuses; that leaves
        // 255 bytes to be consumed.
        for (unsigned int b = 1; b < 256; ++b)
            all.push_back(static_cast<unsigned char>(b));
        const DecodeRun decoded = decode(*transcoder, all);
        EXPECT_EQ(decoded.eaten, 255u);
        EXPECT_EQ(encode(*transcoder, decoded.units).bytes, all);
    }
}

} // namespace
} // namespace tolvar::test
