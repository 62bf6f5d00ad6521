/*
 * Pins the texts and numbers of schema constants, and checks that constants with equal text still
 * have separate addresses.
 */
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

TEST(SchemaSymbolsTest, NamespacesAreThoseOfTheRecommendation)
{
    EXPECT_EQ(u16(SchemaSymbols::fgURI_SCHEMAFORSCHEMA), u"http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(u16(SchemaSymbols::fgURI_XSI), u"http://www.w3.org/2001/XMLSchema-instance");
}

TEST(SchemaSymbolsTest, NamesThatDifferFromTheirWordHoldTheWord)
{
    // The identifiers are spelled differently from the texts they hold. The text has to match the
    // word used in schema documents, so correcting an identifier must not touch its value.
    EXPECT_EQ(u16(SchemaSymbols::fgATTVAL_TWOPOUNDTRAGETNAMESPACE), u"##targetNamespace");
    EXPECT_EQ(u16(SchemaSymbols::fgATT_NILL), u"nil");
    EXPECT_EQ(u16(SchemaSymbols::fgXSI_SCHEMALOCACTION), u"schemaLocation");
    EXPECT_EQ(u16(SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCACTION), u"noNamespaceSchemaLocation");
    EXPECT_EQ(u16(SchemaSymbols::fgDT_ULONG), u"unsignedLong");
    EXPECT_EQ(u16(SchemaSymbols::fgDT_DAY), u"gDay");
}

TEST(SchemaSymbolsTest, EqualTextsAreSeparateConstants)
{
    // XMLString::equals compares the characters and EXPECT_NE the pointers. Code that compares
    // these constants by address would therefore take two equal words for different ones.
    EXPECT_TRUE(XMLString::equals(SchemaSymbols::fgELT_ANY, SchemaSymbols::fgELT_WILDCARD));
    EXPECT_NE(SchemaSymbols::fgELT_ANY, SchemaSymbols::fgELT_WILDCARD);
    EXPECT_TRUE(XMLString::equals(SchemaSymbols::fgXSI_TYPE, SchemaSymbols::fgATT_TYPE));
    EXPECT_NE(SchemaSymbols::fgXSI_TYPE, SchemaSymbols::fgATT_TYPE);
    EXPECT_TRUE(XMLString::equals(SchemaSymbols::fgDT_STRING, SchemaSymbols::fgATTVAL_STRING));
    EXPECT_NE(SchemaSymbols::fgDT_STRING, SchemaSymbols::fgATTVAL_STRING);
}

TEST(SchemaSymbolsTest, LibraryValues)
{
    EXPECT_EQ(u16(SchemaSymbols::fgRegEx_XOption), u"X");
    EXPECT_EQ(u16(SchemaSymbols::fgRedefIdentifier), u"_rdfn");
    EXPECT_EQ(SchemaSymbols::fgINT_MAX_VALUE, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign is
    // applied only after the literal has been given its type.
    EXPECT_EQ(SchemaSymbols::fgINT_MIN_VALUE, -2147483647 - 1);
    EXPECT_EQ(u16(SchemaSymbols::fgWS_COLLAPSE), u"collapse");
    EXPECT_EQ(u16(SchemaSymbols::fgELT_WHITESPACE), u"whiteSpace");
    EXPECT_EQ(u16(SchemaSymbols::fgELT_FRACTIONDIGITS), u"fractionDigits");
}

} // namespace
} // namespace tolvar::test
