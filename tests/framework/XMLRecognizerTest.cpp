/*
 * Checks how the recogniser guesses an encoding family from the first bytes of a document and how
 * it maps families to names and back. The probe cases are mostly pairs on either side of a length
 * limit, because a declaration start counts only when enough bytes are present. Names are matched
 * exactly, and what is not matched gives OtherEncoding, whereas asking for the name of an unknown
 * family throws.
 */
#include <tolvar/framework/XMLRecognizer.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using XMLRecognizerTest = LibraryFixture;

TEST_F(XMLRecognizerTest, EachSensedFamilyHasItsFixedName)
{
    // Listed in the order of the enumeration's values, as the loop below casts the index 0 to 7 to
    // a family.
    const char16_t* const names[] = { u"EBCDIC", u"UCS-4 (BE)", u"UCS-4 (LE)", u"US-ASCII", u"UTF-8",
        u"UTF-16 (BE)", u"UTF-16 (LE)", u"TOLVAR-XMLCH" };
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(u16(XMLRecognizer::nameForEncoding(static_cast<XMLRecognizer::Encodings>(kind))), names[kind]);
}

TEST_F(XMLRecognizerTest, AnyOtherValueIsNotKnown)
{
    // The first value past the eight named ones, one far outside, and a negative one, so the check
    // must hold at both ends of the range.
    for (const int kind : { 8, 999, -1 }) {
        EXPECT_TRUE(throwsXML<RuntimeException>(
            [&] { XMLRecognizer::nameForEncoding(static_cast<XMLRecognizer::Encodings>(kind)); },
            XMLExcepts::PassedRecognizerEncodingNotKnown, "framework/XMLRecognizer"))
            << kind;
    }
}

TEST_F(XMLRecognizerTest, ProbeSensesTheFamilyFromTheFirstBytes)
{
    using E = XMLRecognizer::Encodings;
    struct Case {
        std::vector<XMLByte> bytes;
        E expected;
    };
    const std::vector<XMLByte> ebcdicDecl = { 0x4C, 0x6F, 0xA7, 0x94, 0x93, 0x40 };
    const std::vector<XMLByte> utf16le = { 0x3C, 0x00, 0x3F, 0x00, 0x78, 0x00, 0x6D, 0x00, 0x6C, 0x00, 0x20, 0x00 };
    const std::vector<XMLByte> utf16be = { 0x00, 0x3C, 0x00, 0x3F, 0x00, 0x78, 0x00, 0x6D, 0x00, 0x6C, 0x00, 0x20 };
    std::vector<XMLByte> ucs4le;
    std::vector<XMLByte> ucs4be;
    // Builds both UCS-4 forms of the six characters, 24 bytes each, with the character in the
    // first byte of four or in the last.
    for (const char c : std::string("<?xml ")) {
        ucs4le.insert(ucs4le.end(), { XMLByte(c), 0, 0, 0 });
        ucs4be.insert(ucs4be.end(), { 0, 0, 0, XMLByte(c) });
    }
    // Takes its vector by value, as does the next helper, so the sequences above stay whole for
    // the other cases.
    auto cut = [](std::vector<XMLByte> bytes, std::size_t n) {
        bytes.resize(n);
        return bytes;
    };
    auto plus = [](std::vector<XMLByte> bytes, XMLByte b) {
        bytes.push_back(b);
        return bytes;
    };
    // A mark of two bytes is enough for UTF-16, but FF FE followed by two zeros is UCS-4, so the
    // longer mark has to win. Without a mark the whole declaration start is needed: 11 of 12 bytes
    // in UTF-16 or 23 of 24 in UCS-4 fall back to UTF-8. EBCDIC needs one byte beyond its six,
    // whatever its value. Input that is empty or fits nothing is taken as UTF-8.
    const Case cases[] = {
        { {}, E::UTF8 },
        { { 0xFE }, E::UTF8 },
        { { 0xFE, 0xFF }, E::UTF16_BE },
        { { 0xFF, 0xFE }, E::UTF16_LE },
        { { 0xFE, 0xFF, 0x3C }, E::UTF16_BE },
        { { 0xFF, 0xFE, 0x3C }, E::UTF16_LE },
        { { 0x3C, 0x3F, 0x78 }, E::UTF8 },
        { { 0x00, 0x00, 0xFE, 0xFF }, E::UCS4_BE },
        { { 0xFF, 0xFE, 0x00, 0x00 }, E::UCS4_LE },
        { { 0xFF, 0xFE, 0x3C, 0x00 }, E::UTF16_LE },
        { { 0xFE, 0xFF, 0x00, 0x3C }, E::UTF16_BE },
        { { 0x3C, 0x3F, 0x78, 0x6D, 0x6C, 0x20 }, E::UTF8 },
        { { 0xEF, 0xBB, 0xBF, 0x3C, 0x3F, 0x78, 0x6D, 0x6C, 0x20 }, E::UTF8 },
        { ebcdicDecl, E::UTF8 },
        { plus(ebcdicDecl, 0x00), E::EBCDIC },
        { plus(ebcdicDecl, 0xA5), E::EBCDIC },
        { utf16le, E::UTF16_LE },
        { cut(utf16le, 11), E::UTF8 },
        { utf16be, E::UTF16_BE },
        { cut(utf16be, 11), E::UTF8 },
        { ucs4le, E::UCS4_LE },
        { cut(ucs4le, 23), E::UTF8 },
        { ucs4be, E::UCS4_BE },
        { cut(ucs4be, 23), E::UTF8 },
        // UTF-16 text without "<?xml " and without a mark stays UTF-8.
        { { 0x3C, 0x00, 0x61, 0x00, 0x3E, 0x00 }, E::UTF8 },
        { { 0x61, 0x62, 0x63, 0x64, 0x65 }, E::UTF8 },
    };
    for (const Case& c : cases) {
        // Collects the bytes as decimal numbers, since a case has no name to show on failure.
        std::string shown;
        for (const XMLByte b : c.bytes)
            shown += " " + std::to_string(b);
        EXPECT_EQ(XMLRecognizer::basicEncodingProbe(c.bytes.data(), static_cast<unsigned int>(c.bytes.size())),
            c.expected)
            << "bytes:" << shown;
    }
    // A null pointer is allowed as long as the count is zero.
    EXPECT_EQ(XMLRecognizer::basicEncodingProbe(nullptr, 0), E::UTF8);
}

TEST_F(XMLRecognizerTest, PrefixConstantsSpellTheDeclarationStartInEachFamily)
{
    // The lengths count bytes: six characters make 12 in UTF-16 and 24 in UCS-4.
    EXPECT_EQ(XMLRecognizer::fgASCIIPreLen, 6u);
    EXPECT_EQ(XMLRecognizer::fgEBCDICPreLen, 6u);
    EXPECT_EQ(XMLRecognizer::fgUTF16PreLen, 12u);
    EXPECT_EQ(XMLRecognizer::fgUCS4PreLen, 24u);
    EXPECT_EQ(XMLRecognizer::fgUTF8BOMLen, 3u);
    const std::string decl = "<?xml ";
    // Each character sits at the start of its group in little-endian order and at the end in
    // big-endian order. The "?" at index 1 is byte 2 or 3 in UTF-16, and byte 4 or 7 in UCS-4.
    for (std::size_t i = 0; i < decl.size(); ++i) {
        EXPECT_EQ(XMLRecognizer::fgASCIIPre[i], XMLByte(decl[i]));
        EXPECT_EQ(XMLRecognizer::fgUTF16LPre[2 * i], XMLByte(decl[i]));
        EXPECT_EQ(XMLRecognizer::fgUTF16LPre[2 * i + 1], 0);
        EXPECT_EQ(XMLRecognizer::fgUTF16BPre[2 * i + 1], XMLByte(decl[i]));
        EXPECT_EQ(XMLRecognizer::fgUCS4LPre[4 * i], XMLByte(decl[i]));
        EXPECT_EQ(XMLRecognizer::fgUCS4BPre[4 * i + 3], XMLByte(decl[i]));
    }
    EXPECT_EQ(XMLRecognizer::fgUTF8BOM[0], 0xEF);
    EXPECT_EQ(XMLRecognizer::fgUTF8BOM[2], 0xBF);
}

TEST_F(XMLRecognizerTest, NamesMapToFamiliesExactlyAndCaseSensitively)
{
    using E = XMLRecognizer::Encodings;
    struct Case {
        const char16_t* name;
        E expected;
    };
    // Near misses belong to OtherEncoding: lower case, a trailing blank, and "UTF-16" or "UCS-4"
    // without a byte order. "EBCDIC" does too, although it is the fixed name of a family.
    const Case cases[] = {
        { u"TOLVAR-XMLCH", E::TOLVAR_XMLCH },
        { u"UTF-8", E::UTF8 },
        { u"UTF8", E::UTF8 },
        { u"US-ASCII", E::US_ASCII },
        { u"USASCII", E::US_ASCII },
        { u"ASCII", E::US_ASCII },
        { u"US_ASCII", E::US_ASCII },
        { u"UTF-16 (LE)", E::UTF16_LE },
        { u"UTF-16LE", E::UTF16_LE },
        { u"UTF-16 (BE)", E::UTF16_BE },
        { u"UTF-16BE", E::UTF16_BE },
        { u"UCS-4 (LE)", E::UCS4_LE },
        { u"UCS-4LE", E::UCS4_LE },
        { u"UCS-4 (BE)", E::UCS4_BE },
        { u"UCS-4BE", E::UCS4_BE },
        { u"utf-8", E::OtherEncoding },
        { u"UTF-16", E::OtherEncoding },
        { u"UCS-4", E::OtherEncoding },
        { u"EBCDIC", E::OtherEncoding },
        { u"ISO-8859-1", E::OtherEncoding },
        { u"UTF-8 ", E::OtherEncoding },
        { u"", E::OtherEncoding },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLRecognizer::encodingForName(XStr(c.name)), c.expected) << narrow(XStr(c.name));
    EXPECT_EQ(XMLRecognizer::encodingForName(XMLUni::fgXMLChEncodingString), E::TOLVAR_XMLCH);
    // Null is answered like an unknown name and does not throw.
    EXPECT_EQ(XMLRecognizer::encodingForName(nullptr), E::OtherEncoding);

    // Every fixed name but EBCDIC's leads back to its family.
    for (int kind = 1; kind < 8; ++kind) {
        // The loop starts at 1 because family 0 is EBCDIC, whose name does not lead back to it.
        const E family = static_cast<E>(kind);
        EXPECT_EQ(XMLRecognizer::encodingForName(XMLRecognizer::nameForEncoding(family)), family) << kind;
    }
}

TEST_F(XMLRecognizerTest, UnknownFamilyReportsItsMessage)
{
    // Repeats the failure with OtherEncoding itself, this time to check the message text.
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [] { XMLRecognizer::nameForEncoding(XMLRecognizer::OtherEncoding); },
        XMLExcepts::PassedRecognizerEncodingNotKnown, &info));
    EXPECT_EQ(info.message, u"The passed recognizer encoding was not known");
}

} // namespace
} // namespace tolvar::test
