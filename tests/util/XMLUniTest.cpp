/*
 * Checks the library's string constants against their literal text. A table pairs each pointer
 * with the expected UTF-16 string, and one loop converts and compares them whole, so a single
 * changed unit fails. The other tests cover what such a table can't show: spellings that must stay
 * as they are, pointer identity between constants with equal text, an empty string as opposed to a
 * null pointer, and a constant made of plain char.
 */
#include <tolvar/util/XMLUni.hpp>

#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>

using tolvar::XMLCh;
using tolvar::XMLUni;
using tolvar::test::u16;

namespace {

struct Constant {
    const XMLCh* value;
    const char16_t* expected;
};

TEST(XMLUniTest, ConstantsHoldTheirValues)
{
    // Texts are compared unit for unit, so endings count: the value of fgXMLStringHTab is four
    // units, the last a tab, and "XML\r" must keep its carriage return.
    const Constant cases[] = {
        { XMLUni::fgAnyString, u"ANY" },
        { XMLUni::fgCommentString, u"<!--" },
        { XMLUni::fgEntitString, u"ENTIT" },
        { XMLUni::fgPCDATAString, u"#PCDATA" },
        { XMLUni::fgXMLStringHTab, u"xml\t" },
        { XMLUni::fgXMLStringCRU, u"XML\r" },
        { XMLUni::fgXMLDeclStringLF, u"<?xml\n" },
        { XMLUni::fgXMLDeclStringSpaceU, u"<?XML " },
        { XMLUni::fgApos, u"apos" },
        { XMLUni::fgIBM037EncodingString, u"EBCDIC-CP-US" },
        { XMLUni::fgIBM1140EncodingString3, u"CCSID01140" },
        { XMLUni::fgISO88591EncodingString12, u"L1" },
        { XMLUni::fgUCS4LEncodingString, u"UCS-4 (LE)" },
        { XMLUni::fgUTF16EncodingString5, u"UTF16" },
        { XMLUni::fgWin1252EncodingString, u"WINDOWS-1252" },
        { XMLUni::fgXMLChEncodingString, u"TOLVAR-XMLCH" },
        { XMLUni::fgExceptDomain, u"http://tolvar.org/xml/messages/KemraErrors" },
        { XMLUni::fgXMLErrDomain, u"http://tolvar.org/xml/messages/XMLErrors" },
        { XMLUni::fgValidityDomain, u"http://tolvar.org/xml/messages/XMLValidity" },
        { XMLUni::fgXMLDOMMsgDomain, u"http://tolvar.org/xml/messages/XMLDOMMsg" },
        { XMLUni::fgUnknownURIName, u"http://tolvar.org/xml/UknownNS" },
        { XMLUni::fgXMLNSURIName, u"http://www.w3.org/2000/xmlns/" },
        { XMLUni::fgXMLURIName, u"http://www.w3.org/XML/1998/namespace" },
        { XMLUni::fgDGXMLScanner, u"DGXMLScanner" },
        { XMLUni::fgArrayIndexOutOfBoundsException_Name, u"ArrayIndexOutofBoundsException" },
        { XMLUni::fgNoSuchElementException_Name, u"NoSuhhEleementException" },
        { XMLUni::fgXMLPlatformUtilsException_Name, u"XMLPlatformException" },
        { XMLUni::fgNegINFString, u"-INF" },
        { XMLUni::fgNullString, u"null" },
        { XMLUni::fgSAX2CoreValidation, u"http://xml.org/sax/features/validation" },
        { XMLUni::fgSAX2CoreNameSpaces, u"http://xml.org/sax/features/namespaces" },
        { XMLUni::fgSAX2CoreNameSpacePrefixes, u"http://xml.org/sax/features/namespace-prefixes" },
        { XMLUni::fgTolvarSchemaFullChecking, u"http://tolvar.org/xml/features/validation/schema-full-checking" },
        { XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation,
          u"http://tolvar.org/xml/properties/schema/external-noNamespaceSchemaLocation" },
        { XMLUni::fgTolvarUseCachedGrammarInParse, u"http://tolvar.org/xml/features/validation/use-cachedGrammarInPrse" },
        { XMLUni::fgTolvarUserAdoptsDOMDocument, u"http://tolvar.org/xml/features/dom/user-adopts-DOMDocument" },
        { XMLUni::fgDOMWhitespaceInElementContent, u"whitespace-in-element-content" },
        { XMLUni::fgDOMWRTDiscardDefaultContent, u"discard-defaullt-content" },
        { XMLUni::fgDOMWRTBOM, u"http://tolvar.org/xml/features/dom/byte-order-mark" },
        { XMLUni::fgLocalHostString, u"localhost" },
        { XMLUni::fgDTDEntityString, u"[dtd]" },
    };
    // EXPECT_EQ goes on after a mismatch, so one run reports every row that differs.
    for (const Constant& c : cases)
        EXPECT_EQ(u16(c.value), std::u16string(c.expected));
}

TEST(XMLUniTest, MisspelledValuesDoNotMatchTheCorrectSpelling)
{
    // The table above pins "NoSuhhEleementException" for this constant, so respelling the constant
    // breaks both tests.
    EXPECT_NE(u16(XMLUni::fgNoSuchElementException_Name), u"NoSuchElementException");
    // Only the case of one letter differs here, "Outof" against "OutOf", so the comparison has to
    // be case-sensitive.
    EXPECT_NE(u16(XMLUni::fgArrayIndexOutOfBoundsException_Name), u"ArrayIndexOutOfBoundsException");
    EXPECT_NE(u16(XMLUni::fgDOMWRTDiscardDefaultContent), u"discard-default-content");
}

TEST(XMLUniTest, EqualValuesAreDistinctConstants)
{
    EXPECT_EQ(u16(XMLUni::fgPosZeroString), u16(XMLUni::fgZeroString));
    // This compares the pointers themselves, where the line before compared the text. Making one
    // constant an alias of the other would fail here.
    EXPECT_NE(XMLUni::fgPosZeroString, XMLUni::fgZeroString);
    EXPECT_EQ(u16(XMLUni::fgDOMWRTCanonicalForm), u"canonical-form");
    EXPECT_EQ(u16(XMLUni::fgDOMCanonicalForm), u"canonical-form");
    EXPECT_NE(XMLUni::fgDOMWRTCanonicalForm, XMLUni::fgDOMCanonicalForm);
}

TEST(XMLUniTest, ZeroLengthStringIsEmptyNotNull)
{
    // ASSERT_NE leaves the test on a null pointer, before the next line reads through it.
    ASSERT_NE(XMLUni::fgZeroLenString, nullptr);
    EXPECT_EQ(XMLUni::fgZeroLenString[0], 0);
}

TEST(XMLUniTest, DefaultLocaleIsNarrow)
{
    // EXPECT_STREQ compares char strings, so this constant needs no conversion through u16.
    EXPECT_STREQ(XMLUni::fgTolvarcDefaultLocale, "en_US");
}

} // namespace
