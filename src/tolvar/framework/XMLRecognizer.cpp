/*
 * Guesses the encoding family of an entity from its leading bytes and translates between families
 * and encoding names. The probe compares the buffer with byte-order marks first and then with the
 * spelled-out prefixes, falling back to UTF-8. The two name functions work from separate tables:
 * one is indexed by the enum value, the other is searched row by row and may list several names
 * for a family.
 */
#include <tolvar/framework/XMLRecognizer.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstring>

namespace tolvar {

const XMLByte XMLRecognizer::fgASCIIPre[] = { 0x3C, 0x3F, 0x78, 0x6D, 0x6C, 0x20 };
const unsigned int XMLRecognizer::fgASCIIPreLen = 6;
const XMLByte XMLRecognizer::fgEBCDICPre[] = { 0x4C, 0x6F, 0xA7, 0x94, 0x93, 0x40 };
const unsigned int XMLRecognizer::fgEBCDICPreLen = 6;
const XMLByte XMLRecognizer::fgUTF16BPre[] = { 0x00, 0x3C, 0x00, 0x3F, 0x00, 0x78, 0x00, 0x6D, 0x00, 0x6C, 0x00,
    0x20 };
const XMLByte XMLRecognizer::fgUTF16LPre[] = { 0x3C, 0x00, 0x3F, 0x00, 0x78, 0x00, 0x6D, 0x00, 0x6C, 0x00, 0x20,
    0x00 };
// Prefix lengths count bytes, not characters: six characters take 12 bytes here and 24 in the
// four-byte forms.
const unsigned int XMLRecognizer::fgUTF16PreLen = 12;
const XMLByte XMLRecognizer::fgUCS4BPre[] = { 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,
    0x78, 0x00, 0x00, 0x00, 0x6D, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x20 };
const XMLByte XMLRecognizer::fgUCS4LPre[] = { 0x3C, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00,
    0x00, 0x6D, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00 };
const unsigned int XMLRecognizer::fgUCS4PreLen = 24;
const XMLByte XMLRecognizer::fgUTF8BOM[] = { 0xEF, 0xBB, 0xBF };
const unsigned int XMLRecognizer::fgUTF8BOMLen = 3;

namespace {

const unsigned int kSensedFamilies = 8;

// Indexed directly by the enum value, so the order must follow Encodings: UTF8 is 4 and finds the
// fifth entry.
const XMLCh* const encodingNameTable[kSensedFamilies] = {
    XMLUni::fgEBCDICEncodingString,
    XMLUni::fgUCS4BEncodingString,
    XMLUni::fgUCS4LEncodingString,
    XMLUni::fgUSASCIIEncodingString,
    XMLUni::fgUTF8EncodingString,
    XMLUni::fgUTF16BEncodingString,
    XMLUni::fgUTF16LEncodingString,
    XMLUni::fgXMLChEncodingString,
};

// The names each family answers to, in the order they are tried.
struct FamilyNames {
    XMLRecognizer::Encodings family;
    // Places a row leaves unfilled are null, and encodingForName skips them.
    const XMLCh* names[4];
};

// EBCDIC has no row, and TOLVAR_XMLCH is matched before this table is searched.
const FamilyNames gFamilyNames[] = {
    { XMLRecognizer::UTF8, { XMLUni::fgUTF8EncodingString, XMLUni::fgUTF8EncodingString2 } },
    { XMLRecognizer::US_ASCII,
        { XMLUni::fgUSASCIIEncodingString, XMLUni::fgUSASCIIEncodingString2, XMLUni::fgUSASCIIEncodingString3,
            XMLUni::fgUSASCIIEncodingString4 } },
    { XMLRecognizer::UTF16_LE, { XMLUni::fgUTF16LEncodingString, XMLUni::fgUTF16LEncodingString2 } },
    { XMLRecognizer::UTF16_BE, { XMLUni::fgUTF16BEncodingString, XMLUni::fgUTF16BEncodingString2 } },
    { XMLRecognizer::UCS4_LE, { XMLUni::fgUCS4LEncodingString, XMLUni::fgUCS4LEncodingString2 } },
    { XMLRecognizer::UCS4_BE, { XMLUni::fgUCS4BEncodingString, XMLUni::fgUCS4BEncodingString2 } },
};

// The length test comes first, so a buffer shorter than the prefix is never read past its end.
inline bool startsWith(const XMLByte* const raw, const unsigned int count, const XMLByte* const prefix,
    const unsigned int prefixLen)
{
    return count >= prefixLen && std::memcmp(raw, prefix, prefixLen) == 0;
}

} // namespace

XMLRecognizer::Encodings XMLRecognizer::basicEncodingProbe(const XMLByte* const rawBuffer,
    const unsigned int rawByteCount)
{
    if (startsWith(rawBuffer, rawByteCount, fgASCIIPre, fgASCIIPreLen))
        return UTF8;
    // Guards the two reads below; an empty or one-byte buffer cannot hold a mark.
    if (rawByteCount < 2)
        return UTF8;

    const XMLByte b0 = rawBuffer[0];
    const XMLByte b1 = rawBuffer[1];
    // With two or three bytes only a two-byte mark can be recognised, so FF FE 00 counts as UTF-16
    // little-endian.
    if (rawByteCount < 4) {
        if (b0 == 0xFE && b1 == 0xFF)
            return UTF16_BE;
        if (b0 == 0xFF && b1 == 0xFE)
            return UTF16_LE;
        return UTF8;
    }

    // A four-byte mark wins over a two-byte one: FF FE 00 00 is UCS-4.
    const XMLByte b2 = rawBuffer[2];
    const XMLByte b3 = rawBuffer[3];
    if (b0 == 0x00 && b1 == 0x00 && b2 == 0xFE && b3 == 0xFF)
        return UCS4_BE;
    if (b0 == 0xFF && b1 == 0xFE && b2 == 0x00 && b3 == 0x00)
        return UCS4_LE;
    if (b0 == 0xFE && b1 == 0xFF)
        return UTF16_BE;
    if (b0 == 0xFF && b1 == 0xFE)
        return UTF16_LE;

    // The big-endian prefixes start with 00 and the little-endian ones with 3C, so other first
    // bytes skip all four comparisons. The little-endian pair already differs at the third byte:
    // 00 for UCS-4, 3F for UTF-16.
    if (b0 == 0x00 || b0 == 0x3C) {
        if (startsWith(rawBuffer, rawByteCount, fgUCS4BPre, fgUCS4PreLen))
            return UCS4_BE;
        if (startsWith(rawBuffer, rawByteCount, fgUCS4LPre, fgUCS4PreLen))
            return UCS4_LE;
        if (startsWith(rawBuffer, rawByteCount, fgUTF16BPre, fgUTF16PreLen))
            return UTF16_BE;
        if (startsWith(rawBuffer, rawByteCount, fgUTF16LPre, fgUTF16PreLen))
            return UTF16_LE;
    }

    // The EBCDIC prefix counts only with at least one byte after it.
    if (rawByteCount > fgEBCDICPreLen && std::memcmp(rawBuffer, fgEBCDICPre, fgEBCDICPreLen) == 0)
        return EBCDIC;
    // A UTF-8 byte-order mark also ends up here, since no test above matches EF BB BF.
    return UTF8;
}

XMLRecognizer::Encodings XMLRecognizer::encodingForName(const XMLCh* const theEncName)
{
    // The pointer test spares a string comparison when the caller passes the constant itself.
    if (theEncName == XMLUni::fgXMLChEncodingString
        || XMLString::compareString(theEncName, XMLUni::fgXMLChEncodingString) == 0)
        return TOLVAR_XMLCH;
    for (const FamilyNames& entry : gFamilyNames) {
        for (const XMLCh* const name : entry.names) {
            if (name && XMLString::compareString(theEncName, name) == 0)
                return entry.family;
        }
    }
    return OtherEncoding;
}

const XMLCh* XMLRecognizer::nameForEncoding(const Encodings theEncoding)
{
    // As an unsigned value a negative number becomes very large, so the single bound check rejects
    // it along with OtherEncoding (999).
    const unsigned int index = static_cast<unsigned int>(theEncoding);
    if (index >= kSensedFamilies)
        ThrowXML(RuntimeException, XMLExcepts::PassedRecognizerEncodingNotKnown);
    return encodingNameTable[index];
}

} // namespace tolvar
