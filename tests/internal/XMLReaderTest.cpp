/*
 * Drives XMLReader through its public calls and checks the characters it delivers, the encoding it
 * reports, its position and the exceptions it throws. Small helpers build the input: a sensed
 * reader gets bytes through a stream and works out their encoding itself, while an internal reader
 * gets characters that are already decoded. The tests then mostly drain the reader to the end and
 * compare text and line:column. Where a declaration is involved, the order matters: it is read up
 * to its '>', then setEncoding is called, then the rest is read. Inputs sized from the reader's
 * buffer capacity put a line end, a name, a surrogate pair or a string across a refill.
 */
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/AsciiRuns.hpp>
#include <tolvar/internal/XMLReader.hpp>
#include <tolvar/util/BinMemInputStream.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/EncodedBytes.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <cstdlib>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using ReaderPtr = std::unique_ptr<XMLReader>;

// Capacity of the reader's character buffer. Tests size their input from it, so the interesting
// character stays on the edge of a refill if the capacity changes.
const unsigned int kBuf = XMLReader::kCharBufSize;

// The defaults describe an external general entity of version 1.0, referenced outside a literal,
// with source offsets on. A test changes just the fields it is about.
struct ReaderOptions {
    XMLReader::Sources source = XMLReader::SourceExternal;
    XMLReader::Types type = XMLReader::TypeGeneral;
    XMLReader::RefFrom from = XMLReader::RefFromNonLiteral;
    XMLReader::XMLVersion version = XMLReader::XMLVersion1_0;
    bool calcSrcOfs = true;
};

// CopyBuffer gives the stream its own copy of the bytes, so a temporary string may be passed. The
// stream is returned as a raw pointer, and the caller has to hand it to a reader or delete it.
BinMemInputStream* streamOf(const std::string& bytes)
{
    return new BinMemInputStream(reinterpret_cast<const XMLByte*>(bytes.data()),
        static_cast<unsigned int>(bytes.size()), BinMemInputStream::CopyBuffer);
}

// A reader that senses the encoding of the bytes.
ReaderPtr sensedReader(const std::string& bytes, const ReaderOptions& opts = {})
{
    BinMemInputStream* stream = streamOf(bytes);
    try {
        return ReaderPtr(new XMLReader(XStr("pub"), XStr("file:///doc.xml"), stream, opts.from, opts.type,
            opts.source, false, opts.calcSrcOfs, opts.version));
    } catch (...) {
        // When the constructor throws there is no reader to own the stream, so it is released
        // here. After a successful construction it must not be deleted here, as the reader has it.
        delete stream;
        throw;
    }
}

// The false argument means the text is not copied: the reader works on the characters of the XStr
// itself. The XStr must therefore outlive the reader, which is why callers keep it in a named
// variable. opts.source is not used here.
ReaderPtr internalReader(const XStr& text, const ReaderOptions& opts = {})
{
    return ReaderPtr(new XMLReader(XStr("ent"), text.get(), static_cast<unsigned int>(text.length()), false,
        opts.from, opts.type, opts.calcSrcOfs, opts.version));
}

// Collects what getNextChar delivers, so line ends appear as the reader normalises them and
// padding spaces are included. It stops at the first false, which means the end of input; an
// exception from the reader passes through to the caller.
std::u16string readAll(XMLReader& reader)
{
    std::u16string text;
    XMLCh ch;
    while (reader.getNextChar(ch))
        text.push_back(ch);
    return text;
}

// Gives "line:column" of the next character to be read, both counted from 1. A fresh reader gives
// "1:1", and after "ab" it is "1:3".
std::string position(const XMLReader& reader)
{
    return std::to_string(reader.getLineNumber()) + ":" + std::to_string(reader.getColumnNumber());
}

// Bytes of text in one of the built-in single-byte encodings.
std::string encodedIn(const char* encoding, const std::u16string& text)
{
    XMLTransService::Codes code;
    std::unique_ptr<XMLTranscoder> transcoder(XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding, code,
        1024, XMLPlatformUtils::fgMemoryManager));
    std::vector<XMLCh> units(text.begin(), text.end());
    // One byte is reserved for each unit of text, which is enough only because the encodings used
    // here are single-byte.
    std::string out(text.size(), '\0');
    unsigned int eaten = 0;
    // With ThrowUnrepresentable a character that the encoding lacks stops the test with an
    // exception instead of putting a substitute into the input.
    transcoder->transcodeTo(units.data(), static_cast<unsigned int>(units.size()),
        reinterpret_cast<XMLByte*>(&out[0]), static_cast<unsigned int>(out.size()), eaten,
        XMLTranscoder::ThrowUnrepresentable);
    return out;
}

class XMLReaderTest : public LibraryFixture {};

// ---------------------------------------------------------------------------
//  Encodings
// ---------------------------------------------------------------------------

TEST_F(XMLReaderTest, EachFamilyWithAndWithoutMarkAndDeclaration)
{
    // The body holds U+00E9 and U+20AC, which take two and three bytes in UTF-8, so reading it
    // with a wrong encoding or byte order cannot give the same text.
    const std::u16string decl = u"<?xml version=\"1.0\"?>";
    const std::u16string body = u"<a>\u00E9\u20AC</a>";
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
        const char* encoding;
    };
    // A byte order mark never shows up in the expected text. The expected name carries the byte
    // order that was sensed, so for UTF-16 and UCS-4 it also tells whether the two orders were
    // kept apart.
    const Case cases[] = {
        { "UTF-8", utf8Bytes(body), body, "UTF-8" },
        { "UTF-8 mark", utf8Bytes(body, true), body, "UTF-8" },
        { "UTF-8 declaration", utf8Bytes(decl + body), decl + body, "UTF-8" },
        { "UTF-8 mark and declaration", utf8Bytes(decl + body, true), decl + body, "UTF-8" },
        { "UTF-16LE mark", utf16LEBytes(body, true), body, "UTF-16 (LE)" },
        { "UTF-16LE declaration", utf16LEBytes(decl + body), decl + body, "UTF-16 (LE)" },
        { "UTF-16LE mark and declaration", utf16LEBytes(decl + body, true), decl + body, "UTF-16 (LE)" },
        { "UTF-16BE mark", utf16BEBytes(body, true), body, "UTF-16 (BE)" },
        { "UTF-16BE declaration", utf16BEBytes(decl + body), decl + body, "UTF-16 (BE)" },
        { "UTF-16BE mark and declaration", utf16BEBytes(decl + body, true), decl + body, "UTF-16 (BE)" },
        { "UCS-4LE mark", ucs4LEBytes(body, true), body, "UCS-4 (LE)" },
        { "UCS-4LE declaration", ucs4LEBytes(decl + body), decl + body, "UCS-4 (LE)" },
        { "UCS-4BE mark and declaration", ucs4BEBytes(decl + body, true), decl + body, "UCS-4 (BE)" },
        { "UCS-4BE declaration", ucs4BEBytes(decl + body), decl + body, "UCS-4 (BE)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderPtr reader = sensedReader(c.bytes);
        EXPECT_EQ(u16(reader->getEncodingStr()), u16(XStr(c.encoding)));
        EXPECT_EQ(readAll(*reader), c.text);
        // None of the texts has a line end, so the final column is the number of characters plus
        // one. The body alone has 9 characters and ends at 1:10; with the 21 characters of the
        // declaration it ends at 1:31.
        EXPECT_EQ(position(*reader), "1:" + std::to_string(c.text.size() + 1));
    }
}

TEST_F(XMLReaderTest, UTF8MarkBeforeADeclarationIsDropped)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"<?xml version='1.0'?><a/>", true));
    XMLCh first = 0;
    // The first character must be the '<' itself. A mark decoded as U+FEFF would come first here
    // and would also make the skip of "<?xml " fail.
    ASSERT_TRUE(reader->peekNextChar(first));
    EXPECT_EQ(first, u'<');
    EXPECT_TRUE(reader->skippedString(XStr("<?xml ")));
    // Six characters were skipped, so the next one is in column 7; a mark that took up a column
    // would give 8.
    EXPECT_EQ(position(*reader), "1:7");
}

TEST_F(XMLReaderTest, UTF16MarkWithoutDeclarationGivesTheFirstCharacterAtLineOneColumnOne)
{
    for (const std::string& bytes : { utf16LEBytes(u"ab", true), utf16BEBytes(u"ab", true) }) {
        ReaderPtr reader = sensedReader(bytes);
        XMLCh ch = 0;
        ASSERT_TRUE(reader->peekNextChar(ch));
        EXPECT_EQ(ch, u'a');
        // Peeking fills the buffer but does not move the position. Only taking the character with
        // getNextChar brings the column to 2.
        EXPECT_EQ(position(*reader), "1:1");
        ASSERT_TRUE(reader->getNextChar(ch));
        EXPECT_EQ(position(*reader), "1:2");
    }
}

// The first line is decoded while the reader is being constructed, so the exception comes from the
// constructor and no reader exists afterwards. The message ends with the system id that was passed
// in, which lets a user find the entity.
TEST_F(XMLReaderTest, UCS4DeclarationWithACharacterAboveTheBMPFails)
{
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [] { sensedReader(ucs4LEBytes(u"<?xml version='1.0' encoding='\U00010000'?>")); },
        XMLExcepts::CouldNotDecodeFirstLineEntity, &info));
    EXPECT_EQ(info.message, u"Could not decode first line of entity: file:///doc.xml");
    // U+00E9 is well-formed UTF-8 here, yet it fails as well: at this stage the declaration is
    // held to a narrower set of characters than the text after it.
    EXPECT_TRUE(throwsCode<TranscodingException>([] { sensedReader(utf8Bytes(u"<?xml version='\u00E9'?>")); },
        XMLExcepts::CouldNotDecodeFirstLineEntity));
}

TEST_F(XMLReaderTest, EBCDICNeedsItsEncodingNamedBeforeTheTextAfterTheDeclaration)
{
    const std::u16string decl = u"<?xml version=\"1.0\"?>";
    // This declaration names no encoding. The family alone is enough to read the declaration, but
    // not to read what follows it, because EBCDIC code pages differ.
    ReaderPtr reader = sensedReader(encodedIn("IBM037", decl + u"<a/>"));
    EXPECT_EQ(reader->getEncoding(), XMLRecognizer::EBCDIC);
    std::u16string firstLine;
    XMLCh ch;
    // Reads exactly the declaration's characters and no more, since asking for one further
    // character is what must throw.
    for (std::size_t i = 0; i < decl.size(); ++i) {
        ASSERT_TRUE(reader->getNextChar(ch));
        firstLine.push_back(ch);
    }
    EXPECT_EQ(firstLine, decl);
    ThrownInfo info;
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { reader->getNextChar(ch); }, XMLExcepts::EBCDICFilesMustProvideEncodingString,
            &info));
    EXPECT_EQ(info.message, u"EBCDIC files must provide an encoding= string");

    // Now the declaration names the code page. setEncoding has to come after the last character of
    // the declaration and before the next read, which would otherwise throw as above.
    const std::u16string named = u"<?xml version=\"1.0\" encoding=\"ibm037\"?>";
    reader = sensedReader(encodedIn("IBM037", named + u"<a>\u00E9</a>"));
    for (std::size_t i = 0; i < named.size(); ++i)
        ASSERT_TRUE(reader->getNextChar(ch));
    EXPECT_TRUE(reader->setEncoding(XStr("ibm037")));
    EXPECT_EQ(u16(reader->getEncodingStr()), u"IBM037");
    // U+00E9 lies outside ASCII, so getting it back shows that the named code page is really in
    // use after the switch.
    EXPECT_EQ(readAll(*reader), u"<a>\u00E9</a>");
}

TEST_F(XMLReaderTest, FirstLineWithoutCloseAngleReadsBackWhole)
{
    // More than the character buffer holds: the hand decoding stops at the
    // buffer's end and the transcoder goes on from there.
    const std::u16string text = u"<?xml " + std::u16string(40000, u'v');
    // Without a '>' the first line has no end to stop at, so all 40006 characters belong to it.
    // Nothing may be lost or repeated where one way of decoding hands over to the other.
    for (const std::string& bytes : { utf8Bytes(text), utf16LEBytes(text) }) {
        ReaderPtr reader = sensedReader(bytes);
        EXPECT_EQ(readAll(*reader), text);
    }
    // This text is six characters longer than the buffer, and as a parameter entity it also gets a
    // space at each end. The leading space must not push out a character of the first line.
    const std::u16string pe = u"<?xml " + std::u16string(kBuf, u'v');
    ReaderOptions asPE;
    asPE.type = XMLReader::TypePE;
    ReaderPtr reader = sensedReader(utf8Bytes(pe), asPE);
    EXPECT_EQ(readAll(*reader), u" " + pe + u" ");
}

TEST_F(XMLReaderTest, DeclaredEncodingMustFitTheSensedOne)
{
    // The rest holds bytes that follow the declaration, written in the encoding that must be in
    // force after setEncoding. If the call is refused, that is still the sensed encoding, and
    // reading must go on as if nothing had been asked.
    struct Case {
        std::string bytes;
        const char* declared;
        bool accepted;
        const char16_t* encodingAfter;
        std::string rest;
        std::u16string restText;
    };
    const std::string utf8Decl = "<?xml version='1.0'?>";
    const std::string le = utf16LEBytes(u"<?xml version='1.0'?>", true);
    // Names are matched without regard to case. "UTF-16" without a byte order keeps the sensed
    // order, so the reported name stays "UTF-16 (LE)", while "utf-16le" is taken over as
    // "UTF-16LE". In the windows-1252 row the byte 0x80 must become U+20AC; as UTF-8 that single
    // byte would be malformed, so the row proves that the transcoder was changed.
    const Case cases[] = {
        { utf8Decl, "UTF-16", false, u"UTF-8", "ab", u"ab" },
        { utf8Decl, "UTF-16LE", false, u"UTF-8", "ab", u"ab" },
        { utf8Decl, "UCS-4", false, u"UTF-8", "ab", u"ab" },
        { utf8Decl, "ucs-4le", false, u"UTF-8", "ab", u"ab" },
        { utf8Decl, "us-ascii", true, u"US-ASCII", "ab", u"ab" },
        { utf8Decl, "ISO-8859-1", true, u"ISO-8859-1", "\xE9", u"\u00E9" },
        { utf8Decl, "windows-1252", true, u"WINDOWS-1252", "\x80", u"\u20AC" },
        { le, "UTF-8", false, u"UTF-16 (LE)", utf16LEBytes(u"\u00E9b"), u"\u00E9b" },
        { le, "UTF-16BE", false, u"UTF-16 (LE)", utf16LEBytes(u"ab"), u"ab" },
        { le, "utf-16le", true, u"UTF-16LE", utf16LEBytes(u"ab"), u"ab" },
        { le, "UTF-16", true, u"UTF-16 (LE)", utf16LEBytes(u"ab"), u"ab" },
        { le, "UCS-4", false, u"UTF-16 (LE)", utf16LEBytes(u"ab"), u"ab" },
        { utf16BEBytes(u"<?xml version='1.0'?>"), "utf16", true, u"UTF-16 (BE)", utf16BEBytes(u"ab"), u"ab" },
        // A code page of single bytes cannot read two-byte units, nor what
        // the UTF-8 mark begins; after the mark only UTF-8 fits.
        { le, "ISO-8859-1", false, u"UTF-16 (LE)", utf16LEBytes(u"ab"), u"ab" },
        { utf16BEBytes(u"<?xml version='1.0'?>"), "windows-1252", false, u"UTF-16 (BE)", utf16BEBytes(u"ab"),
            u"ab" },
        { ucs4BEBytes(u"<?xml version='1.0'?>"), "IBM037", false, u"UCS-4 (BE)", ucs4BEBytes(u"ab"), u"ab" },
        { "\xEF\xBB\xBF" + utf8Decl, "ISO-8859-1", false, u"UTF-8", "\xC3\xA9", u"\u00E9" },
        { "\xEF\xBB\xBF" + utf8Decl, "US-ASCII", false, u"UTF-8", "ab", u"ab" },
        { "\xEF\xBB\xBF" + utf8Decl, "UTF-16", false, u"UTF-8", "ab", u"ab" },
        { "\xEF\xBB\xBF" + utf8Decl, "utf-8", true, u"UTF-8", "\xC3\xA9", u"\u00E9" },
        { ucs4BEBytes(u"<?xml version='1.0'?>"), "ucs-4", true, u"UCS-4 (BE)", ucs4BEBytes(u"ab"), u"ab" },
        { ucs4BEBytes(u"<?xml version='1.0'?>"), "UTF-16", false, u"UCS-4 (BE)", ucs4BEBytes(u"ab"), u"ab" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        // Declaration and rest arrive as one stream, so setEncoding has to pick up at exactly the
        // byte after the '>', with later bytes possibly read in already.
        ReaderPtr reader = sensedReader(c.bytes + c.rest);
        XMLCh ch;
        std::u16string decl;
        // The test for an empty string comes first because back() must not be called on one. The
        // loop stops right at the '>', before any character whose meaning depends on the encoding.
        while (decl.empty() || decl.back() != u'>') {
            ASSERT_TRUE(reader->getNextChar(ch));
            decl.push_back(ch);
        }
        // A name that does not fit is reported by a false result, not by an exception.
        EXPECT_EQ(reader->setEncoding(XStr(c.declared)), c.accepted);
        EXPECT_EQ(u16(reader->getEncodingStr()), c.encodingAfter);
        EXPECT_EQ(readAll(*reader), c.restText);
    }
}

// A name that no converter exists for throws, unlike a known encoding that merely does not fit,
// for which setEncoding returns false. The message shows the name in upper case, however it was
// written.
TEST_F(XMLReaderTest, UnknownDeclaredEncodingHasNoConverter)
{
    ReaderPtr reader = sensedReader("<?xml version='1.0'?>ab");
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { reader->setEncoding(XStr("x-unknown")); },
        XMLExcepts::CouldNotCreateConverterEncoding, &info));
    EXPECT_EQ(info.message, u"Could not create a converter for encoding: X-UNKNOWN");
}

// The encoding is given to the constructor, so it overrides both what the bytes suggest and what
// the declaration says.
TEST_F(XMLReaderTest, ForcedEncodingIgnoresTheDeclaration)
{
    const std::string bytes = "<?xml version='1.0' encoding='UTF-16'?>\xE9";
    XMLReader reader(0, 0, streamOf(bytes), XStr("iso-8859-1"), XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal);
    EXPECT_EQ(u16(reader.getEncodingStr()), u"ISO-8859-1");
    // setEncoding reports success here although it changes nothing: the forced encoding stays. A
    // caller can pass on a declared name without knowing that the encoding was forced.
    EXPECT_TRUE(reader.setEncoding(XStr("UTF-16")));
    EXPECT_EQ(u16(reader.getEncodingStr()), u"ISO-8859-1");
    // The byte 0xE9 alone is U+00E9 in ISO-8859-1, so the last character proves which encoding was
    // used to the end.
    EXPECT_EQ(readAll(reader).back(), u'\u00E9');
}

TEST_F(XMLReaderTest, TruncatedLastCharacterIsAnError)
{
    // The first input ends after the lead byte of a two-byte sequence, the second after two bytes
    // of the three that make U+20AC. Both must throw instead of ending quietly with a character
    // missing.
    for (const std::string& bytes : { std::string("ab\xC3"), std::string("\xE2\x82") }) {
        SCOPED_TRACE(bytes.size());
        ReaderPtr reader = sensedReader(bytes);
        EXPECT_TRUE(throwsCode<TranscodingException>([&] { readAll(*reader); },
            XMLExcepts::InvalidMultiByteSourceTextSequence));
    }
    // After the mark come two whole units and one odd byte. The two complete characters are still
    // delivered, and the error appears only when the third is asked for.
    ReaderPtr oddUTF16 = sensedReader(utf16LEBytes(u"ab", true) + "c");
    XMLCh ch;
    EXPECT_TRUE(oddUTF16->getNextChar(ch));
    EXPECT_TRUE(oddUTF16->getNextChar(ch));
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { oddUTF16->getNextChar(ch); },
        XMLExcepts::InvalidMultiByteSourceTextSequence));
}

// ---------------------------------------------------------------------------
//  Line ends and positions
// ---------------------------------------------------------------------------

TEST_F(XMLReaderTest, LineEnds)
{
    // The end position is checked along with the text, because an internal entity can count a line
    // without changing the character it delivers.
    struct Case {
        std::u16string text;
        XMLReader::Sources source;
        XMLReader::XMLVersion version;
        std::u16string delivered;
        const char* endPosition;
    };
    const auto ext = XMLReader::SourceExternal;
    const auto intl = XMLReader::SourceInternal;
    const auto v10 = XMLReader::XMLVersion1_0;
    const auto v11 = XMLReader::XMLVersion1_1;
    const Case cases[] = {
        { u"a\r\nb", ext, v10, u"a\nb", "2:2" },
        { u"a\rb", ext, v10, u"a\nb", "2:2" },
        { u"a\nb", ext, v10, u"a\nb", "2:2" },
        { u"a\r\r\nb", ext, v10, u"a\n\nb", "3:2" },
        { u"a\n\rb\r", ext, v10, u"a\n\nb\n", "4:1" },
        { u"a\u0085b", ext, v10, u"a\u0085b", "1:4" },
        { u"a\u2028b", ext, v10, u"a\u2028b", "1:4" },
        { u"a\u0085b", ext, v11, u"a\nb", "2:2" },
        { u"a\u2028b", ext, v11, u"a\nb", "2:2" },
        { u"a\r\u0085b", ext, v11, u"a\nb", "2:2" },
        { u"a\r\u2028b", ext, v11, u"a\n\nb", "3:2" },
        { u"a\r\nb", intl, v10, u"a\r\nb", "3:2" },
        { u"a\rb", intl, v10, u"a\rb", "2:2" },
        { u"a\u0085b", intl, v10, u"a\u0085b", "1:4" },
        // In an internal entity NEL and U+2028 came from character
        // references: they are characters, not line ends.
        { u"a\u0085b", intl, v11, u"a\u0085b", "1:4" },
        { u"a\u2028b", intl, v11, u"a\u2028b", "1:4" },
        { u"a\r\u0085b", intl, v11, u"a\r\u0085b", "2:3" },
        { std::u16string(u"a\0b", 3), ext, v10, std::u16string(u"a\0b", 3), "1:3" },
        { u"a\tb", ext, v10, u"a\tb", "1:4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.text.c_str())) + (c.source == ext ? " external" : " internal")
            + (c.version == v11 ? " 1.1" : " 1.0"));
        ReaderOptions opts;
        opts.version = c.version;
        ReaderPtr reader;
        // Copied by iterators, so the length comes from the string and not from a terminator. An
        // internal reader uses these units in place, so they have to stay alive and unchanged
        // until the checks below are done.
        std::vector<XMLCh> units(c.text.begin(), c.text.end());
        units.push_back(0);
        if (c.source == ext) {
            // External text goes through UTF-8 bytes and is decoded by the reader, whereas the
            // other branch passes the characters directly.
            reader = sensedReader(utf8Bytes(c.text), opts);
        } else {
            reader = ReaderPtr(new XMLReader(XStr("ent"), units.data(), static_cast<unsigned int>(c.text.size()),
                false, opts.from, opts.type, true, c.version));
        }
        EXPECT_EQ(readAll(*reader), c.delivered);
        EXPECT_EQ(position(*reader), c.endPosition);
    }
}

// What peekNextChar shows must agree with what getNextChar then delivers, or a scanner would
// decide on one character and receive another.
TEST_F(XMLReaderTest, PeekShowsLineEndsAsLFOnlyInExternalEntities)
{
    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    ReaderPtr external = sensedReader("\r\n", v11);
    XMLCh ch = 0;
    ASSERT_TRUE(external->peekNextChar(ch));
    EXPECT_EQ(ch, u'\n');

    // These bytes are NEL and U+2028 in UTF-8. Both are shown and delivered as LF, and each starts
    // a line, hence 3:1 at the end.
    ReaderPtr nel = sensedReader("\xC2\x85\xE2\x80\xA8", v11);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(nel->peekNextChar(ch));
        EXPECT_EQ(ch, u'\n');
        ASSERT_TRUE(nel->getNextChar(ch));
        EXPECT_EQ(ch, u'\n');
    }
    EXPECT_EQ(position(*nel), "3:1");

    const XStr text(u"\r\u0085\u2028");
    ReaderPtr internal = internalReader(text, v11);
    const std::u16string expectPeek = u"\r\u0085\u2028";
    const std::u16string expectGet = u"\r\u0085\u2028";
    for (std::size_t i = 0; i < expectPeek.size(); ++i) {
        ASSERT_TRUE(internal->peekNextChar(ch));
        EXPECT_EQ(ch, expectPeek[i]);
        ASSERT_TRUE(internal->getNextChar(ch));
        EXPECT_EQ(ch, expectGet[i]);
    }
    EXPECT_EQ(position(*internal), "2:3");
}

TEST_F(XMLReaderTest, NELBecomesALineEndAfterEnableNELWS)
{
    // enableNELWS cannot be undone, so this runs in a child process.
    EXPECT_EXIT(
        {
            XMLChar1_0::enableNELWS();
            bool ok = false;
            {
                ReaderPtr reader = sensedReader(utf8Bytes(u"a\u0085b\u2028c"));
                ok = readAll(*reader) == u"a\nb\nc" && reader->getLineNumber() == 3;
            }
            XMLPlatformUtils::Terminate();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(XMLReaderTest, LineEndAndNameAcrossTheBufferBoundary)
{
    // The first refill holds exactly kBuf characters: the CR is its last.
    ReaderPtr reader = sensedReader(std::string(kBuf - 1, 'x') + "\r\nb");
    // To judge the CR the reader has to refill and look at the next character. Without that, the
    // LF at the start of the second buffer would count as another line end, giving two LFs and the
    // position 3:2.
    const std::u16string text = readAll(*reader);
    EXPECT_EQ(text, std::u16string(kBuf - 1, u'x') + u"\nb");
    EXPECT_EQ(position(*reader), "2:2");

    // The spaces leave "abcd" at the end of the first buffer, with "efgh z" still to come. getName
    // must keep the part it has already seen when it refills.
    reader = sensedReader(std::string(kBuf - 4, ' ') + "abcdefgh z");
    bool skipped = false;
    ASSERT_TRUE(reader->skipSpaces(skipped));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(reader->charsLeftInBuffer(), 4u);
    XMLBuffer name;
    ASSERT_TRUE(reader->getName(name, false));
    EXPECT_EQ(u16(name.terminatedText()), u"abcdefgh");
    // Spaces and name together are kBuf + 4 characters, so the next column is kBuf + 5.
    EXPECT_EQ(reader->getColumnNumber(), kBuf - 4 + 8 + 1);
}

TEST_F(XMLReaderTest, SurrogatePairAcrossTheBufferBoundaryStaysWhole)
{
    // UTF-16 units come as they are: after the mark, kBuf - 2 letters put
    // the high half last in the first buffer and its low half in the next.
    const std::u16string pair = u"\U00010000";
    const std::u16string name = std::u16string(kBuf - 2, u'a') + pair + u"b";
    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    ReaderPtr reader = sensedReader(utf16LEBytes(name + u" ", true), v11);
    XMLCh first;
    ASSERT_TRUE(reader->peekNextChar(first));
    // The mark took one place in the full first buffer and was then dropped, leaving one character
    // fewer. This confirms that the high half really is the last one buffered.
    EXPECT_EQ(reader->charsLeftInBuffer(), kBuf - 1);
    XMLBuffer buffer;
    ASSERT_TRUE(reader->getName(buffer, false));
    EXPECT_EQ(u16(buffer.terminatedText()), name);
    // Columns count UTF-16 units, so the surrogate pair moves the column by two.
    EXPECT_EQ(reader->getColumnNumber(), name.size() + 1);

    // A 1.0 name takes no surrogates; a 1.1 one with only half a pair ends
    // before it.
    reader = sensedReader(utf16LEBytes(name, true));
    buffer.clear();
    ASSERT_TRUE(reader->getName(buffer, false));
    // With 1.0 rules the name ends before the pair, so just the kBuf - 2 letters are taken. The
    // buffer was cleared first because getName appends to what it holds.
    EXPECT_EQ(buffer.length(), kBuf - 2);
    reader = sensedReader(utf16LEBytes(u"ab\xD800", true), v11);
    buffer.clear();
    ASSERT_TRUE(reader->getName(buffer, false));
    EXPECT_EQ(u16(buffer.terminatedText()), u"ab");
    // A high half followed by an ordinary letter is not a pair either. Even a name token, which is
    // less strict about its first character, cannot start with it.
    const XStr loneHigh(u"\xD800\x41");
    reader = internalReader(loneHigh, v11);
    EXPECT_FALSE(reader->getName(buffer, true));
}

// ---------------------------------------------------------------------------
//  Runs, names and strings
// ---------------------------------------------------------------------------

TEST_F(XMLReaderTest, NamesAndNameTokens)
{
    // The second argument of getName selects a name token when true, so a digit may come first.
    // When false the first character must be one that can start a name.
    const XStr digits(u"1abc def");
    ReaderPtr reader = internalReader(digits);
    XMLBuffer buffer;
    // getName appends to the buffer and does not clear it. When it fails it leaves both the buffer
    // and the reader untouched, which is why the same "1abc" can be read as a token right after.
    buffer.set(XStr("kept:"));
    EXPECT_FALSE(reader->getName(buffer, false));
    EXPECT_EQ(u16(buffer.terminatedText()), u"kept:");
    EXPECT_TRUE(reader->getName(buffer, true));
    EXPECT_EQ(u16(buffer.terminatedText()), u"kept:1abc");
    EXPECT_EQ(reader->getColumnNumber(), 5u);

    const XStr qname(u"p:local-name.2>");
    reader = internalReader(qname);
    buffer.clear();
    EXPECT_TRUE(reader->getName(buffer, false));
    EXPECT_EQ(u16(buffer.terminatedText()), u"p:local-name.2");
    EXPECT_TRUE(reader->skippedChar(u'>'));
    // At the end of the text there is no character to take, so even a name token fails.
    EXPECT_FALSE(reader->getName(buffer, true));
}

TEST_F(XMLReaderTest, SpacesAndRuns)
{
    ReaderPtr reader = sensedReader(" \t\r\n \rx y=z\n");
    XMLBuffer buffer;
    // The CR LF and the lone CR each arrive as one LF, so six characters of input give five in the
    // buffer and two new lines. True means that a character which is not a space follows.
    EXPECT_TRUE(reader->getSpaces(buffer));
    EXPECT_EQ(u16(buffer.terminatedText()), u" \t\n \n");
    EXPECT_EQ(position(*reader), "3:1");
    EXPECT_FALSE(reader->skippedSpace());
    buffer.clear();
    // Stops before white space or the given character and leaves it in the input. The first call
    // ends at the space after "x", the second at the '='.
    EXPECT_TRUE(reader->getUpToCharOrWS(buffer, u'='));
    EXPECT_EQ(u16(buffer.terminatedText()), u"x");
    EXPECT_TRUE(reader->skippedSpace());
    buffer.clear();
    EXPECT_TRUE(reader->getUpToCharOrWS(buffer, u'='));
    EXPECT_EQ(u16(buffer.terminatedText()), u"y");
    XMLCh ch;
    EXPECT_TRUE(reader->getNextCharIfNot(u'z', ch));
    EXPECT_EQ(ch, u'=');
    // When the next character is the one to avoid, it is left in place, so skippedChar can still
    // take it.
    EXPECT_FALSE(reader->getNextCharIfNot(u'z', ch));
    EXPECT_TRUE(reader->skippedChar(u'z'));
    bool skipped = false;
    // The return value and the flag say different things: false means the input ended, while the
    // flag tells whether any space was skipped on the way.
    EXPECT_FALSE(reader->skipSpaces(skipped));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(position(*reader), "4:1");
    EXPECT_FALSE(reader->skipSpaces(skipped));
    // The flag is set anew by each call, so the true from the call before does not linger.
    EXPECT_FALSE(skipped);
    EXPECT_TRUE(reader->getNoMoreFlag());
}

// Where NEL and U+2028 end lines they are white space as they stand in the
// buffer, to every scan that skips or takes white space.
TEST_F(XMLReaderTest, LiteralNELAndLineSeparatorAreSpacesWhereTheyEndLines)
{
    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    const std::string nel = "\xC2\x85";
    const std::string lsep = "\xE2\x80\xA8";
    ReaderPtr reader = sensedReader(nel + "a" + lsep + " " + nel + "b" + nel + "c" + lsep, v11);
    XMLCh ch;
    // nextIsBufferedNonSpace looks only at characters already in the buffer, and an external
    // reader has to be peeked at first to fill it.
    ASSERT_TRUE(reader->peekNextChar(ch));
    EXPECT_FALSE(reader->nextIsBufferedNonSpace());
    EXPECT_TRUE(reader->skippedSpace());
    EXPECT_EQ(position(*reader), "2:1");
    XMLBuffer buffer;
    EXPECT_TRUE(reader->getUpToCharOrWS(buffer, u'='));
    EXPECT_EQ(u16(buffer.terminatedText()), u"a");
    buffer.clear();
    EXPECT_TRUE(reader->getSpaces(buffer));
    EXPECT_EQ(u16(buffer.terminatedText()), u"\n \n");
    EXPECT_EQ(position(*reader), "4:1");
    EXPECT_TRUE(reader->getNextChar(ch));
    bool skipped = false;
    EXPECT_TRUE(reader->skipSpaces(skipped));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(position(*reader), "5:1");

    // In 1.0 they are ordinary characters.
    ReaderPtr v10 = sensedReader(nel + "a");
    ASSERT_TRUE(v10->peekNextChar(ch));
    EXPECT_TRUE(v10->nextIsBufferedNonSpace());
    EXPECT_FALSE(v10->skippedSpace());

    // In an internal entity they are characters whatever the version.
    const XStr text(u"\u0085\u2028");
    ReaderPtr internal = internalReader(text, v11);
    // No peek is needed first: the text of an internal reader counts as buffered from the start.
    EXPECT_TRUE(internal->nextIsBufferedNonSpace());
    EXPECT_FALSE(internal->skipSpaces(skipped) && skipped);
    EXPECT_EQ(position(*internal), "1:1");
}

TEST_F(XMLReaderTest, QuotesAndStrings)
{
    const XStr text(u"'x\"<!--");
    ReaderPtr reader = internalReader(text);
    XMLCh quote = 0;
    EXPECT_TRUE(reader->skipIfQuote(quote));
    EXPECT_EQ(quote, u'\'');
    // Both kinds of quote are accepted and the one found is reported; any other character is left
    // where it is.
    EXPECT_FALSE(reader->skipIfQuote(quote));
    EXPECT_TRUE(reader->skippedChar(u'x'));
    EXPECT_TRUE(reader->skipIfQuote(quote));
    EXPECT_EQ(quote, u'"');
    // This string is longer than the four characters that remain, so it cannot match. The next one
    // differs only in its last character. Neither attempt may consume anything, as the peek and
    // the column that follow show.
    EXPECT_FALSE(reader->peekString(XStr("<!---")));
    EXPECT_FALSE(reader->skippedString(XStr("<!-x")));
    EXPECT_TRUE(reader->peekString(XStr("<!--")));
    EXPECT_EQ(reader->getColumnNumber(), 4u);
    EXPECT_TRUE(reader->skippedString(XStr("<!--")));
    EXPECT_EQ(reader->getColumnNumber(), 8u);
    // An empty string matches even at the end of the text.
    EXPECT_TRUE(reader->peekString(XStr("")));

    // A string across the buffer's end is refilled for.
    ReaderPtr external = sensedReader(std::string(kBuf - 2, 'a') + "<!--");
    // Taking the letters as a name leaves only "<!" in the buffer, with "--" still in the stream.
    XMLBuffer skip;
    ASSERT_TRUE(external->getName(skip, false));
    EXPECT_EQ(external->charsLeftInBuffer(), 2u);
    EXPECT_TRUE(external->skippedString(XStr("<!--")));
}

TEST_F(XMLReaderTest, PlainRunsStopAtMarkupAndLineEnds)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"ab\u00E9c<d&e]f\rg"));
    XMLBuffer buffer;
    // Only what is buffered moves: nothing before the first refill.
    EXPECT_EQ(reader->movePlainRun(buffer), 0u);
    XMLCh ch;
    ASSERT_TRUE(reader->peekNextChar(ch));
    // The run takes "ab", U+00E9 and "c" in one call and stops before the '<'. The column moves by
    // the number of characters moved.
    EXPECT_EQ(reader->movePlainRun(buffer), 4u);
    EXPECT_EQ(u16(buffer.terminatedText()), u"ab\u00E9c");
    EXPECT_EQ(reader->getColumnNumber(), 5u);
    // Zero means that the next character needs separate handling. The caller has to take it with
    // getNextChar, or it would get zero again and make no progress.
    EXPECT_EQ(reader->movePlainRun(buffer), 0u);
    reader->getNextChar(ch);
    EXPECT_EQ(reader->movePlainRun(buffer), 1u);
    reader->getNextChar(ch);
    EXPECT_EQ(reader->movePlainRun(buffer), 1u);
    reader->getNextChar(ch);
    EXPECT_EQ(reader->movePlainRun(buffer), 1u);
    // The run stops before the carriage return as well.
    EXPECT_EQ(reader->movePlainRun(buffer), 0u);

    // The 1.1 table counts NEL and U+2028 as plain content; they are line
    // ends there, so a run stops before them.
    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    reader = sensedReader(utf8Bytes(u"ab\u0085c\u2028d"), v11);
    buffer.clear();
    ASSERT_TRUE(reader->peekNextChar(ch));
    // Only "ab" moves. The NEL then comes from getNextChar, which turns it into LF and counts the
    // line; a run that took it would do neither.
    EXPECT_EQ(reader->movePlainRun(buffer), 2u);
    reader->getNextChar(ch);
    EXPECT_EQ(ch, u'\n');
    EXPECT_EQ(reader->movePlainRun(buffer), 1u);
    reader->getNextChar(ch);
    EXPECT_EQ(ch, u'\n');
    EXPECT_EQ(position(*reader), "3:1");
}

// Content runs take line feeds too, counting their lines; they stop at a
// carriage return, which needs the line-end rules.
TEST_F(XMLReaderTest, ContentRunsTakeLineFeedsAndCountTheirLines)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"ab\ncd\n\nefghijklmnopqrst\u00E9u\rv<w"));
    XMLBuffer buffer;
    XMLCh ch;
    ASSERT_TRUE(reader->peekNextChar(ch));
    // The run is 7 characters up to the last LF, then 16 letters, U+00E9 and "u", 25 in all.
    EXPECT_EQ(reader->moveContentRun(buffer), 25u);
    EXPECT_EQ(u16(buffer.terminatedText()), u"ab\ncd\n\nefghijklmnopqrst\u00E9u");
    EXPECT_EQ(position(*reader), "4:19");
    ASSERT_TRUE(reader->getNextChar(ch));
    EXPECT_EQ(ch, u'\n');
    EXPECT_EQ(reader->moveContentRun(buffer), 1u);
    EXPECT_EQ(position(*reader), "5:2");
    EXPECT_EQ(reader->moveContentRun(buffer), 0u);

    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    reader = sensedReader(utf8Bytes(u"a\nb\u0085c"), v11);
    buffer.clear();
    ASSERT_TRUE(reader->peekNextChar(ch));
    // "a", the LF and "b" are taken, and the run ends before the NEL, which is a line end in this
    // version.
    EXPECT_EQ(reader->moveContentRun(buffer), 3u);
    EXPECT_EQ(position(*reader), "2:2");
}

// Attribute values keep everything plain but their quote and the tab.
TEST_F(XMLReaderTest, AttributeValueRunsStopAtTheQuoteAndTheTab)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"it's a \"long\" value of words'x\ty"));
    XMLBuffer buffer;
    XMLCh ch;
    ASSERT_TRUE(reader->peekNextChar(ch));
    // The run ends before the apostrophe, the quote it was given. After that one is taken by hand,
    // the next run passes over the double quotes, since they are plain inside an apostrophe-quoted
    // value.
    EXPECT_EQ(reader->moveAttValueRun(buffer, u'\''), 2u);
    reader->getNextChar(ch);
    EXPECT_EQ(reader->moveAttValueRun(buffer, u'\''), 25u);
    EXPECT_EQ(u16(buffer.terminatedText()), u"its a \"long\" value of words");
    reader->getNextChar(ch);
    // With the double quote as delimiter the run takes "x" and then stops at the tab, which must
    // not go into an attribute value as it is.
    EXPECT_EQ(reader->moveAttValueRun(buffer, u'"'), 1u);
    EXPECT_EQ(reader->moveAttValueRun(buffer, u'"'), 0u);
    // The runs moved 2, 25 and 1 characters and getNextChar took the two apostrophes, 30 in all.
    EXPECT_EQ(position(*reader), "1:31");
}

// A scanner may look at the buffered characters and take some at once.
TEST_F(XMLReaderTest, BufferedCharactersCanBeLookedAtAndTaken)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"<abc d='e'/>"));
    XMLCh ch;
    ASSERT_TRUE(reader->peekNextChar(ch));
    unsigned int count = 0;
    const XMLCh* const chars = reader->getBuffered(count);
    // The whole document fits in the buffer, so one peek makes all 12 characters visible.
    ASSERT_EQ(count, 12u);
    EXPECT_EQ(chars[0], u'<');
    EXPECT_EQ(reader->getCharTable()[u'a'] & XMLChar1_0::fgNameStartFlag, XMLChar1_0::fgNameStartFlag);
    // Skips "<abc" without delivering it; the column still moves by four, to 5.
    reader->skipBuffered(4);
    EXPECT_EQ(position(*reader), "1:5");
    ASSERT_TRUE(reader->getNextChar(ch));
    EXPECT_EQ(ch, u' ');
    EXPECT_TRUE(reader->nextIsBufferedNonSpace());
    EXPECT_TRUE(reader->hasBufferedChar());
    reader->getBuffered(count);
    // Four characters were skipped and one was read, so 7 of the 12 remain.
    EXPECT_EQ(count, 7u);
}

// The runs of printable ASCII found eight at a time end right before the
// first character the table must decide, whatever its lane, also in a tail
// shorter than eight.
TEST_F(XMLReaderTest, PrintableASCIIIsCountedUpToTheFirstCharacterToLookAt)
{
    // The filler holds none of the stop characters, so the one inserted is the first that can end
    // the count.
    const std::u16string filler = u"abcdefghijklmnopqrstuvwxyz0123456789";
    for (const char16_t stop : { u'<', u'&', u']', u'"', u'\t', u'\n', u'\x7F', u'\x80', u'\u00E9', char16_t(0xD800) }) {
        // Positions 0 to 19 cover all eight lanes of the first two groups and part of a third.
        for (std::size_t at = 0; at < 20; ++at) {
            std::u16string text = filler.substr(0, at) + stop + filler;
            // The last argument is the quote, which also ends the count. Here it is '"', one of
            // the stops in the list.
            const unsigned int counted = detail::countAsciiPlain(reinterpret_cast<const XMLCh*>(text.data()),
                static_cast<unsigned int>(text.size()), u'"');
            EXPECT_EQ(counted, at) << int(stop);
            // Not every stop ends a content run: U+00E9, for instance, is plain text. The helper
            // answers true for the tab, 0x7F and everything from 0x80 up, and false for markup
            // characters, the quote and LF.
            EXPECT_EQ(detail::isPastASCIIPlain(stop), stop >= 0x80 || stop == u'\t' || stop == 0x7F);
        }
    }
    // 21 is two groups of eight and five more, so the count has to finish in the short tail. With
    // no stop present it equals the full length.
    const std::u16string spaces(21, u' ');
    EXPECT_EQ(detail::countAsciiPlain(reinterpret_cast<const XMLCh*>(spaces.data()), 21, u'<'), 21u);
}

TEST_F(XMLReaderTest, CharacterClassesFollowTheVersion)
{
    const XStr text(u"x");
    ReaderPtr reader = internalReader(text);
    EXPECT_TRUE(reader->isWhitespace(u'\t'));
    EXPECT_FALSE(reader->isWhitespace(0x85));
    EXPECT_FALSE(reader->isXMLChar(0x01));
    // In 1.0 the character 0x01 is neither allowed nor classed as a control character; the control
    // class has members only under 1.1 rules here.
    EXPECT_FALSE(reader->isControlChar(0x01));
    EXPECT_TRUE(reader->isFirstNameChar(u'_'));
    EXPECT_FALSE(reader->isFirstNameChar(u'-'));
    EXPECT_TRUE(reader->isNameChar(u'-'));
    EXPECT_TRUE(reader->isSpecialStartTagChar(u'/'));
    EXPECT_TRUE(reader->isPublicIdChar(u'#'));
    EXPECT_FALSE(reader->isPublicIdChar(u'"'));
    EXPECT_TRUE(reader->containsWhiteSpace(XStr("a b"), 3));
    EXPECT_FALSE(reader->isAllSpaces(XStr(" a"), 2));
    EXPECT_TRUE(reader->isAllSpaces(XStr(" \n"), 2));
    // The version can be changed on a live reader, and the answers follow at once.
    reader->setXMLVersion(XMLReader::XMLVersion1_1);
    EXPECT_FALSE(reader->isWhitespace(0x85));
    EXPECT_FALSE(reader->isWhitespace(0x2028));
    EXPECT_TRUE(reader->isControlChar(0x01));
    // The text of an internal entity holds what its references gave: a 1.1
    // control is a character there, and NEL does not end a line.
    EXPECT_TRUE(reader->isXMLChar(0x01));
    EXPECT_FALSE(reader->isXMLChar(0x00));
    EXPECT_FALSE(reader->isNELEnabled());
    // Going back to 1.0 restores the earlier answers, so nothing from the 1.1 setting may stick.
    reader->setXMLVersion(XMLReader::XMLVersion1_0);
    EXPECT_FALSE(reader->isWhitespace(0x85));
    EXPECT_FALSE(reader->isXMLChar(0x01));

    ReaderOptions v11;
    v11.version = XMLReader::XMLVersion1_1;
    // The same version gives the opposite answer for an external entity: a literal 0x01 is not
    // allowed there, and NEL does end a line.
    ReaderPtr external = sensedReader("x", v11);
    EXPECT_FALSE(external->isXMLChar(0x01));
    EXPECT_TRUE(external->isControlChar(0x01));
    EXPECT_TRUE(external->isNELEnabled());
}

// ---------------------------------------------------------------------------
//  Parameter entities, internal readers and offsets
// ---------------------------------------------------------------------------

TEST_F(XMLReaderTest, ParameterEntitiesOutsideLiteralsArePaddedWithSpaces)
{
    ReaderOptions pe;
    pe.type = XMLReader::TypePE;
    const XStr x(u"x");
    EXPECT_EQ(readAll(*internalReader(x, pe)), u" x ");
    EXPECT_EQ(readAll(*sensedReader("x", pe)), u" x ");
    const XStr empty(u"");
    // The two spaces do not depend on the content, so an empty entity still gives both.
    EXPECT_EQ(readAll(*internalReader(empty, pe)), u"  ");
    // A reference inside a literal gets no spaces, because they would become part of the literal's
    // value.
    pe.from = XMLReader::RefFromLiteral;
    EXPECT_EQ(readAll(*internalReader(x, pe)), u"x");
    EXPECT_EQ(readAll(*sensedReader("x", pe)), u"x");

    // The space comes before a text declaration, not after it.
    pe.from = XMLReader::RefFromNonLiteral;
    ReaderPtr external = sensedReader("<?xml encoding='UTF-8'?><!ELEMENT a ANY>", pe);
    // The padding space has to be skipped first; only then is the declaration at the front to be
    // matched.
    EXPECT_TRUE(external->skippedSpace());
    EXPECT_TRUE(external->skippedString(XStr("<?xml ")));
    EXPECT_EQ(readAll(*external), u"encoding='UTF-8'?><!ELEMENT a ANY> ");
}

TEST_F(XMLReaderTest, InternalReaderReadsTheTextInPlace)
{
    CountingMemoryManager manager;
    const XStr text(u"entity text");
    {
        XMLReader inPlace(XStr("e"), text.get(), static_cast<unsigned int>(text.length()), false,
            XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral, true, XMLReader::XMLVersion1_0, &manager);
        // Nothing is taken from the memory manager, which shows that the reader uses the caller's
        // characters directly.
        EXPECT_EQ(manager.allocations(), 0u);
        EXPECT_EQ(readAll(inPlace), u"entity text");
        EXPECT_EQ(inPlace.getSource(), XMLReader::SourceInternal);
        EXPECT_EQ(u16(inPlace.getEncodingStr()), u"TOLVAR-XMLCH");
        EXPECT_EQ(u16(inPlace.getPublicId()), u"e");
        EXPECT_EQ(inPlace.getCharsDecoded(), text.length());
    }
    // One more unit than the length is copied, so the terminator comes along.
    std::vector<XMLCh> scratch(text.get(), text.get() + text.length() + 1);
    XMLReader copied(XStr("e"), scratch.data(), static_cast<unsigned int>(text.length()), true,
        XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral, true, XMLReader::XMLVersion1_0, &manager);
    // Overwriting the source after construction shows that the reader has its own copy. The single
    // allocation counted is that copy, as the first reader made none with the same manager.
    scratch.assign(scratch.size(), u'?');
    EXPECT_EQ(manager.allocations(), 1u);
    EXPECT_EQ(readAll(copied), u"entity text");
}

TEST_F(XMLReaderTest, ReadingAllocatesNothingOnceTheEncodingIsSettled)
{
    CountingMemoryManager manager;
    // More than three buffers of text, so the reader refills several times while the count must
    // stay the same.
    const std::string body = std::string(3 * kBuf, 'x') + "\r\n<a>";
    for (const std::string& bytes : { body, utf16LEBytes(u"<a/>", true) }) {
        XMLReader reader(0, 0, streamOf(bytes), XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
            XMLReader::SourceExternal, false, true, XMLReader::XMLVersion1_0, &manager);
        // The count is taken after construction, because building the reader may allocate; only
        // the reading must not.
        const std::size_t made = manager.allocations();
        readAll(reader);
        EXPECT_EQ(manager.allocations(), made);
    }
    // With a declaration the transcoder waits for the encoding it names.
    XMLReader declared(0, 0, streamOf("<?xml version='1.0'?>" + body), XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, false, true, XMLReader::XMLVersion1_0, &manager);
    std::size_t made = manager.allocations();
    XMLCh ch;
    // Reads through the declaration's '>' and leaves the rest, so the encoding can be settled at
    // the right place. This part must not allocate either.
    do
        ASSERT_TRUE(declared.getNextChar(ch));
    while (ch != u'>');
    EXPECT_EQ(manager.allocations(), made);
    EXPECT_TRUE(declared.setEncoding(XStr("UTF-8")));
    EXPECT_GT(manager.allocations(), made);
    // setEncoding was allowed to allocate, so a new starting count is needed before reading the
    // rest.
    made = manager.allocations();
    readAll(declared);
    EXPECT_EQ(manager.allocations(), made);
}

TEST_F(XMLReaderTest, SourceOffsets)
{
    ReaderPtr reader = sensedReader(utf8Bytes(u"a\u00E9\u20AC\U00010000b", true));
    std::vector<unsigned int> offsets;
    XMLCh ch;
    // Takes the offset before each character and once more at the end, so there is one offset more
    // than there are characters.
    do
        offsets.push_back(reader->getSrcOffset());
    while (reader->getNextChar(ch));
    // The mark was skipped before decoding and does not count.
    EXPECT_EQ(offsets, (std::vector<unsigned int> { 0, 1, 3, 6, 10, 10, 11 }));

    ReaderOptions pe;
    pe.type = XMLReader::TypePE;
    const XStr text(u"ab");
    ReaderPtr internal = internalReader(text, pe);
    offsets.clear();
    do
        offsets.push_back(internal->getSrcOffset());
    while (internal->getNextChar(ch));
    // The offsets count two bytes for each character of the internal text. The padding spaces have
    // no source, so the offset stays at 0 across the first and at 4 across the last.
    EXPECT_EQ(offsets, (std::vector<unsigned int> { 0, 0, 2, 4, 4 }));

    ReaderOptions noOffsets;
    noOffsets.calcSrcOfs = false;
    reader = sensedReader("ab", noOffsets);
    // With offsets turned off the call throws instead of returning a number that means nothing.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { reader->getSrcOffset(); },
        XMLExcepts::CurrentTranscodingServiceDoesNotSupport));
}

TEST_F(XMLReaderTest, ArbitraryBytesReadToTheEndOrFailCleanly)
{
    // Starts that lead the probe to each family, then random bytes; every
    // reader is read through, names and strings included, and may only
    // end or throw a library exception.
    const std::string starts[] = { "", "\xEF\xBB\xBF", "<?xml ", std::string("\xFF\xFE", 2),
        std::string("\xFE\xFF", 2), std::string("\0\0\xFE\xFF", 4), std::string("\xFF\xFE\0\0", 4),
        utf16LEBytes(u"<?xml "), ucs4BEBytes(u"<?xml "), encodedIn("IBM037", u"<?xml v") };
    // A fixed seed gives the same bytes on every run with this generator, so a failing round can
    // be repeated.
    std::mt19937 random(10);
    for (int round = 0; round < 600; ++round) {
        // The ten starts take turns, which gives each of them 60 of the 600 rounds.
        std::string bytes = starts[round % (sizeof(starts) / sizeof(starts[0]))];
        const int extra = static_cast<int>(random() % 300);
        // About a quarter of the bytes are '>', so that the first line often ends early and the
        // text after it is reached as well.
        for (int i = 0; i < extra; ++i)
            bytes.push_back(static_cast<char>(random() % 4 == 0 ? '>' : random() & 0xFF));
        ReaderOptions opts;
        opts.type = round % 3 == 0 ? XMLReader::TypePE : XMLReader::TypeGeneral;
        opts.version = round % 2 ? XMLReader::XMLVersion1_1 : XMLReader::XMLVersion1_0;
        try {
            ReaderPtr reader = sensedReader(bytes, opts);
            // Every fifth round sets an encoding before anything has been read. Its result is not
            // checked, since a refusal, a success and a library exception are all acceptable.
            if (round % 5 == 0)
                reader->setEncoding(XStr(round % 10 ? "UTF-8" : "ISO-8859-1"));
            XMLBuffer buffer;
            XMLCh ch;
            bool skipped;
            // Each turn takes at least one character, so the loop must come to an end even when
            // the calls inside move nothing.
            while (reader->getNextChar(ch)) {
                reader->getName(buffer, round % 2 == 0);
                reader->skipSpaces(skipped);
                reader->peekString(XStr("<!--"));
                buffer.clear();
            }
        } catch (const XMLException&) {
        }
    }
}

TEST_F(XMLReaderTest, AccessorsAndReaderNumber)
{
    ReaderOptions opts;
    opts.type = XMLReader::TypePE;
    // Inside a literal a parameter entity gets no padding, so this empty input really has no
    // characters to deliver.
    opts.from = XMLReader::RefFromLiteral;
    ReaderPtr reader = sensedReader("", opts);
    // The number a reader has until setReaderNum gives it another.
    EXPECT_EQ(reader->getReaderNum(), 0xFFFFFFFFu);
    reader->setReaderNum(7);
    EXPECT_EQ(reader->getReaderNum(), 7u);
    EXPECT_EQ(reader->getType(), XMLReader::TypePE);
    EXPECT_EQ(reader->getRefFrom(), XMLReader::RefFromLiteral);
    EXPECT_EQ(u16(reader->getSystemId()), u"file:///doc.xml");
    EXPECT_EQ(u16(reader->getPublicId()), u"pub");
    EXPECT_FALSE(reader->getThrowAtEnd());
    reader->setThrowAtEnd(true);
    EXPECT_TRUE(reader->getThrowAtEnd());
    // Even for empty input the flag is false until a refill has been tried and has found nothing.
    EXPECT_FALSE(reader->getNoMoreFlag());
    EXPECT_FALSE(reader->refreshCharBuffer());
    EXPECT_TRUE(reader->getNoMoreFlag());
    XMLCh ch;
    EXPECT_FALSE(reader->peekNextChar(ch));
}

} // namespace
} // namespace tolvar::test
