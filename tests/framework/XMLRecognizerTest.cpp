#include <tolvar/framework/XMLRecognizer.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLRecognizerTest = LibraryFixture;

TEST_F(XMLRecognizerTest, EachSensedFamilyHasItsFixedName)
{
    const char16_t* const names[] = { u"EBCDIC", u"UCS-4 (BE)", u"UCS-4 (LE)", u"US-ASCII", u"UTF-8",
        u"UTF-16 (BE)", u"UTF-16 (LE)", u"TOLVAR-XMLCH" };
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(u16(XMLRecognizer::nameForEncoding(static_cast<XMLRecognizer::Encodings>(kind))), names[kind]);
}

TEST_F(XMLRecognizerTest, AnyOtherValueIsNotKnown)
{
    for (const int kind : { 8, 999, -1 }) {
        EXPECT_TRUE(throwsXML<RuntimeException>(
            [&] { XMLRecognizer::nameForEncoding(static_cast<XMLRecognizer::Encodings>(kind)); },
            XMLExcepts::PassedRecognizerEncodingNotKnown, "framework/XMLRecognizer"))
            << kind;
    }
}

} // namespace
} // namespace tolvar::test
