/*
 * Checks Base64 encoding and decoding against literal texts, and then against each other in a
 * round trip. The fixture's two helpers pass a counting memory manager into the library, check the
 * reported length and the terminating zero, free the result and turn a null result into "(null)",
 * so a table row can state a refusal as plain text. Tests that finish by expecting no live blocks
 * therefore show that refused input leaves no memory behind either. Other tests call the library
 * directly where the helpers would hide something: lengths after a refusal, results without a
 * manager, and the XMLCh overloads.
 */
#include <tolvar/util/Base64.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvar;
using tolvar::test::CountingMemoryManager;
using tolvar::test::XStr;

namespace {

class Base64Test : public tolvar::test::LibraryFixture {
protected:
    // The encoder's text, or "(null)".
    std::string encode(const std::string& bytes)
    {
        // Starts at a value no test text produces, so an encoder that left the length unwritten
        // would fail the comparison below.
        unsigned int length = 12345;
        XMLByte* text = Base64::encode(reinterpret_cast<const XMLByte*>(bytes.data()),
            static_cast<unsigned int>(bytes.size()), &length, &fManager);
        if (!text)
            return "(null)";
        // Built without a length, so this relies on the encoder ending its text with a zero that
        // the reported length does not count.
        std::string out(reinterpret_cast<const char*>(text));
        EXPECT_EQ(length, out.size());
        fManager.deallocate(text);
        return out;
    }

    // The decoded bytes, or "(null)".
    std::string decode(const std::string& text)
    {
        unsigned int length = 12345;
        XMLByte* bytes = Base64::decode(reinterpret_cast<const XMLByte*>(text.c_str()), &length, &fManager);
        if (!bytes)
            return "(null)";
        EXPECT_EQ(bytes[length], 0);
        // The explicit length keeps zero bytes inside the data, which a zero-terminated copy would
        // cut off.
        std::string out(reinterpret_cast<const char*>(bytes), length);
        fManager.deallocate(bytes);
        return out;
    }

    CountingMemoryManager fManager;
};

TEST_F(Base64Test, EncodesGroupsAndPadding)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // "Ma" is 0x4D 0x61, which splits into the six-bit values 19, 22 and 4, the last filled up
    // with two zero bits: T, W, E and one '='. The single zero byte needs the counted string
    // constructor, because a "\0" literal would give an empty string.
    const Case cases[] = {
        { "Man", "TWFu\n" },
        { "Ma", "TWE=\n" },
        { "M", "TQ==\n" },
        { std::string(1, '\0'), "AA==\n" },
        { "\xFF\xFF\xFF", "////\n" },
        { "\xFB\xEF", "++8=\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// Fifteen groups make a line of 60 characters.
TEST_F(Base64Test, EncodedLinesHoldSixtyCharacters)
{
    const std::string fortyFive(45, 'a');
    const std::string oneLine = encode(fortyFive);
    ASSERT_EQ(oneLine.size(), 61u);
    EXPECT_EQ(oneLine.find('\n'), 60u);

    // The 46th byte opens a sixteenth group on a second line: 60 characters, a newline, 4
    // characters and a newline make 66.
    const std::string twoLines = encode(std::string(46, 'a'));
    ASSERT_EQ(twoLines.size(), 66u);
    EXPECT_EQ(twoLines[60], '\n');
    EXPECT_EQ(twoLines[65], '\n');
    EXPECT_EQ(twoLines.find('\n', 61), 65u);

    // Two full lines of 61 give 122, so an exact multiple of 45 bytes adds no empty line at the
    // end.
    const std::string ninety = encode(std::string(90, 'a'));
    ASSERT_EQ(ninety.size(), 122u);
    EXPECT_EQ(ninety[60], '\n');
    EXPECT_EQ(ninety[121], '\n');
}

TEST_F(Base64Test, EncodeRefusesNothingToEncode)
{
    // The 7 must survive all three refusals: null data, null length pointer and zero size.
    unsigned int length = 7;
    const XMLByte data[] = { 'x' };
    EXPECT_EQ(Base64::encode(0, 1, &length), nullptr);
    EXPECT_EQ(Base64::encode(data, 1, 0), nullptr);
    EXPECT_EQ(Base64::encode(data, 0, &length), nullptr);
    EXPECT_EQ(length, 7u);
}

TEST_F(Base64Test, DecodesPaddingOnlyWithZeroLowBits)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    // With "==" the second character's low four bits belong to no byte and must be zero: Q is
    // 010000, R is 010001. With one '=' the third character's low two bits must be zero: E is
    // 000100, F is 000101.
    const Case cases[] = {
        { "TWFu", "Man" },
        { "TWE=", "Ma" },
        { "TQ==", "M" },
        { "TWFuTWFu", "ManMan" },
        { "TR==", "(null)" },   // R has low bits set
        { "TWF=", "(null)" },   // F has low bits set
        { "T===", "(null)" },
        { "=AAA", "(null)" },
        { "TW=u", "(null)" },
        { "TQ==TWFu", "(null)" }, // padding before the last group
        { "TWFuT", "(null)" },
        { "TWF", "(null)" },
        { "TW-u", "(null)" },
        { "TW\xFFu", "(null)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(Base64Test, SingleWhiteSpaceIsDroppedButNotARun)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    // CR LF is two adjacent white space characters and so counts as a run. A single trailing
    // newline is accepted, which is what lets the encoder's own output be decoded. Text with no
    // data in it is refused, not decoded to zero bytes.
    const Case cases[] = {
        { "TW Fu", "Man" },
        { " TWFu", "Man" },
        { "TWFu\n", "Man" },
        { "TW\tF\ru", "Man" },
        { "TWFu\nTWFu\n", "ManMan" },
        { "TW  Fu", "(null)" },
        { "TWFu\r\nTWFu", "(null)" },
        { "  TWFu", "(null)" },
        { " ", "(null)" },
        { "\n\n", "(null)" },
        { "", "(null)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.text), c.bytes) << '"' << c.text << '"';
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(Base64Test, InvalidTextLeavesTheLengthUnwritten)
{
    unsigned int length = 99;
    EXPECT_EQ(Base64::decode(reinterpret_cast<const XMLByte*>("TR=="), &length), nullptr);
    EXPECT_EQ(length, 99u);
    // The cast selects the byte overload; a bare 0 would convert equally well to an XMLCh pointer.
    EXPECT_EQ(Base64::decode(static_cast<const XMLByte*>(0), &length), nullptr);
    EXPECT_EQ(length, 99u);
}

// Every length and every byte value survives the encoder's own line breaks.
TEST_F(Base64Test, DecodingReversesEncoding)
{
    std::string bytes;
    // One byte is added per pass, so all three remainders modulo 3 occur, and sizes above 45 bring
    // in line breaks within the text.
    for (unsigned int size = 1; size <= 200; ++size) {
        bytes.push_back(static_cast<char>((size * 37) & 0xFF));
        const std::string text = encode(bytes);
        ASSERT_EQ(decode(text), bytes) << size;
    }
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(Base64Test, ResultsWithoutAManagerComeFromArrayNew)
{
    unsigned int length = 0;
    XMLByte* text = Base64::encode(reinterpret_cast<const XMLByte*>("Man"), 3, &length);
    ASSERT_NE(text, nullptr);
    XMLByte* bytes = Base64::decode(text, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "Man");
    // Without a manager the caller owns both results and must release them with the array form of
    // delete.
    delete[] text;
    delete[] bytes;
}

TEST_F(Base64Test, DecodesXMLChTextToOneUnitPerByte)
{
    unsigned int length = 0;
    // The values 63, 63, 59, 61 pack into FF FE FD. The fourth byte is a real zero, so only the
    // length tells it from the terminator at index 4.
    XMLCh* units = Base64::decode(XStr("//79 AA=="), &length, &fManager);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(units[0], 0xFF);
    EXPECT_EQ(units[1], 0xFE);
    EXPECT_EQ(units[2], 0xFD);
    EXPECT_EQ(units[3], 0x00);
    EXPECT_EQ(units[4], 0);
    fManager.deallocate(units);
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// A unit above 0xFF is no Base64 character even when its low byte is one:
// U+0141 must not read as 'A'.
TEST_F(Base64Test, UnitsAboveLatin1AreNotBase64)
{
    unsigned int length = 99;
    EXPECT_EQ(Base64::decode(XStr(u"\u0141AAA"), &length, &fManager), nullptr);
    // Unlike the byte overload, which leaves the 99 in place, refused XMLCh text sets the length
    // to zero.
    EXPECT_EQ(length, 0u);
    // U+013D has the low byte of '=' and U+0146 that of 'F', so narrowing a unit before looking it
    // up would accept both texts.
    EXPECT_EQ(Base64::decode(XStr(u"TWE\u013D"), &length, &fManager), nullptr);
    EXPECT_EQ(Base64::getDataLength(XStr(u"TW\u0146u")), -1);
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(Base64Test, DataLength)
{
    struct Case {
        const char16_t* text;
        int length;
    };
    const Case cases[] = {
        { u"TWFu", 3 },
        { u"TWE=", 2 },
        { u"TQ==", 1 },
        { u"TWFu TWFu\nTQ==", 7 },
        { u"", -1 },
        { u"TR==", -1 },
        { u"   ", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64::getDataLength(XStr(c.text)), c.length) << tolvar::test::narrow(XStr(c.text));
    EXPECT_EQ(Base64::getDataLength(0), -1);
}

TEST_F(Base64Test, IsDataNamesTheAlphabet)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The counter is wider than a byte so that the loop can pass 255 and end.
    for (unsigned int value = 0; value < 256; ++value) {
        const XMLByte octet = static_cast<XMLByte>(value);
        const bool inAlphabet = alphabet.find(static_cast<char>(value)) != std::string::npos;
        EXPECT_EQ(Base64::isData(octet), inAlphabet) << value;
    }
}

// Once NEL is recognised, 0x85 counts as white space like a line feed.
TEST_F(Base64Test, NelIsWhiteSpaceOnceRecognised)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and F is
    // one.
    EXPECT_EQ(decode("TW\x85" "Fu"), "(null)");
    XMLPlatformUtils::recognizeNEL(true);
    EXPECT_EQ(decode("TW\x85" "Fu"), "Man");
    // NEL next to a line feed makes a run of two, which is refused like any other.
    EXPECT_EQ(decode("TW\x85\n" "Fu"), "(null)");
}

} // namespace
