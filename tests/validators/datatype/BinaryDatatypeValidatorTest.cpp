/*
 * Checks the two binary types, hexBinary and base64Binary, whose values are octet strings written
 * as text. Lengths, enumerations and comparisons go by the decoded octets, so different spellings
 * of the same octets are the same value. Text that does not decode is refused by validation but
 * can still be compared, and then as plain text.
 */
#include <tolvar/validators/datatype/Base64BinaryDatatypeValidator.hpp>
#include <tolvar/validators/datatype/HexBinaryDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using BinaryDatatypeValidatorTest = DatatypeTest;

// A text and the outcome that validating it must give, for either encoding.
struct ValueCase {
    const char16_t* value;
    Outcome outcome;
};

// The empty text is the empty octet string, so a length of 0 can hold.
TEST_F(BinaryDatatypeValidatorTest, TheEmptyTextIsZeroOctets)
{
    HexBinaryDatatypeValidator hex;
    Base64BinaryDatatypeValidator base64;
    EXPECT_EQ(validated(hex, u""), accepted());
    EXPECT_EQ(validated(base64, u""), accepted());
    EXPECT_EQ(validated(hex, nullptr), accepted());
    // A length of 0 takes the empty text and refuses "00", which is already one octet. This fails
    // if 0 is ever read as "no length set".
    DatatypeValidator* const noHex = derive(held, &hex, { { u"length", u"0" } });
    DatatypeValidator* const someBase64 = derive(held, &base64, { { u"minLength", u"1" } });
    EXPECT_EQ(validated(*noHex, u""), accepted());
    EXPECT_EQ(validated(*noHex, u"00"), valueError(236));
    EXPECT_EQ(validated(*someBase64, u""),
        valueError(235, u"Value '' with length '0' is less than minimum length facet of '1' "));
}

TEST_F(BinaryDatatypeValidatorTest, HexDigitsComeInPairs)
{
    HexBinaryDatatypeValidator hex;
    // Three digits leave half an octet, so "0a0" fails. The validator strips no leading space, and
    // the fullwidth digits U+FF10 do not count as zeros although they are digits in Unicode.
    const ValueCase cases[] = {
        { u"0a0B", accepted() },
        { u"FF", accepted() },
        { u"0a0", valueError(233, u"Value '0a0' is not encoded in HexBin ") },
        { u"0g", valueError(233) },
        { u" 0a", valueError(233) },
        { u"\uFF10\uFF10", valueError(233) },
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(validated(hex, c.value), c.outcome) << narrow(XStr(c.value));

    // "0A0B" has four digits but two octets: it meets a length of 2, and against a length of 4 the
    // message reports 2.
    DatatypeValidator* const two = derive(held, &hex, { { u"length", u"2" } });
    DatatypeValidator* const four = derive(held, &hex, { { u"length", u"4" } });
    EXPECT_EQ(validated(*two, u"0A0B"), accepted());
    EXPECT_EQ(validated(*four, u"0A0B"),
        valueError(236, u"Value '0A0B' with length '2' is not equal to length facet of '4' "));
}

TEST_F(BinaryDatatypeValidatorTest, Base64LengthsCountDecodedOctets)
{
    Base64BinaryDatatypeValidator base64;
    // A single space between characters is allowed, a run of two is not, and a space alone is no
    // value. Padding cannot be left out: "AQI=" passes and "AQ" fails. U+0100 would lose its high
    // bits if cut down to a byte, so it has to be refused before that.
    const ValueCase cases[] = {
        { u"AQID", accepted() },
        { u"AQ ID", accepted() },
        { u"AQI=", accepted() },
        { u"AQ", valueError(232, u"Value 'AQ' is not encoded in Base64 ") },
        { u"A Q  I D", valueError(232) },
        { u"====", valueError(232) },
        { u" ", valueError(232) },
        { u"\u0100QID", valueError(232) },
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(validated(base64, c.value), c.outcome) << narrow(XStr(c.value));

    // Four characters of "AQID" give three octets, one too many. With one padding sign, "AQI="
    // gives two and fits.
    DatatypeValidator* const upTo2 = derive(held, &base64, { { u"maxLength", u"2" } });
    EXPECT_EQ(validated(*upTo2, u"AQID"),
        valueError(234, u"Value 'AQID' with length '3' exceeds maximum length facet of '2' "));
    EXPECT_EQ(validated(*upTo2, u"AQI="), accepted());
}

TEST_F(BinaryDatatypeValidatorTest, ValuesMatchTheEnumerationByTheirOctets)
{
    Base64BinaryDatatypeValidator base64;
    HexBinaryDatatypeValidator hex;
    // The line break is removed when the type is made, so the stored text reads "AQID"; spaces in
    // a value make no difference to the match either.
    DatatypeValidator* const base64Listed = derive(held, &base64, {}, { u"AQ\nID", u"" });
    EXPECT_EQ(u16(base64Listed->getEnumString()->elementAt(0)), u"AQID");
    EXPECT_EQ(validated(*base64Listed, u"AQID"), accepted());
    EXPECT_EQ(validated(*base64Listed, u"AQ ID"), accepted());
    EXPECT_EQ(validated(*base64Listed, u""), accepted());
    EXPECT_EQ(validated(*base64Listed, u"AQIE"), valueError(237, u"Value 'AQIE' is not in enumeration "));

    // Unlike the base64 list, this one keeps its text as written, in lower case, and the match
    // still succeeds for "0A0B". A value that only begins with the listed octets, "0a0b00", does
    // not match.
    DatatypeValidator* const hexListed = derive(held, &hex, {}, { u"0a0b" });
    EXPECT_EQ(validated(*hexListed, u"0A0B"), accepted());
    EXPECT_EQ(validated(*hexListed, u"0a0b"), accepted());
    EXPECT_EQ(validated(*hexListed, u"0a0c"), valueError(237));
    EXPECT_EQ(validated(*hexListed, u"0a0b00"), valueError(237));
    EXPECT_EQ(u16(hexListed->getEnumString()->elementAt(0)), u"0a0b");
}

TEST_F(BinaryDatatypeValidatorTest, ValuesCompareByTheirOctets)
{
    HexBinaryDatatypeValidator hex;
    Base64BinaryDatatypeValidator base64;
    struct Case {
        DatatypeValidator* validator;
        const char16_t* left;
        const char16_t* right;
        int result;
    };
    // The first differing octet decides, and if there is none the shorter value comes first: "0a"
    // is below "0a00". "f0" ranks above "0f", which holds only when octets are compared as
    // unsigned.
    const Case cases[] = {
        { &hex, u"0a0b", u"0A0B", 0 },
        { &hex, u"0a", u"0b", -1 },
        { &hex, u"f0", u"0f", 1 },
        { &hex, u"0a", u"0a00", -1 },
        { &hex, u"0a00", u"0a", 1 },
        { &hex, u"", u"00", -1 },
        { &hex, u"", u"", 0 },
        { &base64, u"AQID", u"AQ ID", 0 },
        { &base64, u"AQID", u"AQIE", -1 },
        { &base64, u"/w==", u"AQID", 1 },
        { &base64, u"AQI=", u"AQID", -1 },
        { &base64, u"", u"AA==", -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.validator->compare(XStr(c.left), XStr(c.right)), c.result)
            << narrow(XStr(c.left)) << " " << narrow(XStr(c.right));
    }
    // Texts that do not decode compare as texts.
    EXPECT_LT(hex.compare(XStr(u"0g"), XStr(u"0h")), 0);
    EXPECT_EQ(hex.compare(XStr(u"zz"), XStr(u"zz")), 0);
    // The fallback is sensitive to case, whereas digits that decode are not.
    EXPECT_NE(hex.compare(XStr(u"zz"), XStr(u"ZZ")), 0);
    EXPECT_EQ(base64.compare(XStr(u"!"), XStr(u"!")), 0);
    EXPECT_EQ(hex.compare(0, XStr(u"")), 0);
}

TEST_F(BinaryDatatypeValidatorTest, OnlyTheStringFacetsRestrictThem)
{
    HexBinaryDatatypeValidator hex;
    Base64BinaryDatatypeValidator base64;
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The casts give the list one element type, since the two classes differ.
    for (DatatypeValidator* const base : { static_cast<DatatypeValidator*>(&hex), static_cast<DatatypeValidator*>(&base64) }) {
        EXPECT_EQ(outcomeOf([&] {
            delete base->newInstance(makeFacets({ { u"totalDigits", u"2" } }), 0, 0, manager);
        }),
            facetError(164, u"Invalid Facet Tag 'totalDigits'"));
    }
}

} // namespace
} // namespace tolvar::test
