// Faults in documents with DTDs and entities, as the parse fuzz targets
// found them: each parse ends with its one fatal error, without touching
// freed entities or losing memory.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/MemoryEntityResolver.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

class ParseFaultsTest : public LibraryFixture {
protected:
    // The error reports of one SAX2 parse of the text through the scanner.
    Records parse(const XMLCh* const scanner, const std::string& text, const std::string& dtd = std::string(),
        SecurityManager* const security = 0, const bool goOn = false, const bool validate = false)
    {
        // ext.dtd from memory, every other entity empty.
        MemoryEntityResolver resolver({ { "ext.dtd", dtd } });
        resolver.serveOthersEmpty(true);
        RecordingErrorHandler errors;
        SAX2XMLReaderImpl reader;
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(scanner));
        reader.setProperty(XMLUni::fgTolvarSecurityManager, security);
        reader.setErrorHandler(&errors);
        reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, goOn);
        reader.setFeature(XMLUni::fgSAX2CoreValidation, validate);
        reader.setFeature(XMLUni::fgTolvarDynamic, true);
        reader.setEntityResolver(&resolver);
        MemBufInputSource src(
            reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), "doc", false);
        reader.parse(src);
        Records reports;
        for (const std::string& record : errors.records()) {
            if (record != "resetErrors")
                reports.push_back(record);
        }
        return reports;
    }
};

// A text that fails to decode inside a parameter entity of the internal
// subset: its reader went on after the DTD scanner and its entities were
// gone, and the report of the fault read the freed entity.
TEST_F(ParseFaultsTest, UndecodableParameterEntityEndsTheParseWithItsReport)
{
    const std::string doc = "<!DOCTYPE doc [<!ENTITY % ext SYSTEM 'ext.dtd'> %ext; ]><doc/>";
    for (const XMLCh* scanner : { XMLUni::fgDGXMLScanner, XMLUni::fgIGXMLScanner }) {
        const Records records = parse(scanner, doc, "<!ENTITY x 'a\xff\xfe'>");
        ASSERT_EQ(records.size(), 1u) << ::testing::PrintToString(records);
        EXPECT_EQ(records[0].rfind("fatalError", 0), 0u) << records[0];
    }
}

// An external parameter entity that ends inside an entity value: one
// report, not a second one about the entity's reader that had gone.
TEST_F(ParseFaultsTest, ParameterEntityEndingInsideAValueIsReportedOnce)
{
    const std::string doc = "<!DOCTYPE doc [<!ENTITY % ext SYSTEM 'ext.dtd'> %ext; ]><doc/>";
    const std::string dtds[] = {
        "<!ENTITY % part SYSTEM 'ext.dtd'>",
        "<!ENTITY % in SYSTEM 'other.ent'><!ENTITY x \"%in;",
        "<!ENTITY x \"abc",
    };
    for (const std::string& dtd : dtds) {
        const Records records = parse(XMLUni::fgDGXMLScanner, doc, dtd);
        ASSERT_LE(records.size(), 1u) << dtd << ::testing::PrintToString(records);
        for (const std::string& record : records)
            EXPECT_EQ(record.find("RuntimeException"), std::string::npos) << record;
    }
}

// A declaration that a fault cut short inside a parameter entity, in a
// parse that goes on after fatal errors: the entity's reader was left open
// after its declaration was freed with the DTD, and the next report read
// it.
TEST_F(ParseFaultsTest, ParameterEntityLeftOpenByAFaultIsClosedWithTheDTD)
{
    // The reference lacks its ';' at the end of the input.
    const std::string docs[] = {
        "<!DOCTYPE c[<!ENTITY%content\">>-\">%content",
        "<!DOCTYPE c SYSTEM 'ext.dtd'><c/>",
    };
    for (const std::string& doc : docs) {
        const Records records
            = parse(XMLUni::fgIGXMLScanner, doc, "<!ENTITY%content\">>-\">%content", 0, true, true);
        EXPECT_FALSE(records.empty()) << doc;
    }
}

// A content model cut short right after a name, where a repetition mark
// could follow: the name's node was lost.
TEST_F(ParseFaultsTest, ContentModelEndingAfterANameLosesNothing)
{
    const std::string doc = "<!DOCTYPE doc SYSTEM 'ext.dtd'><doc/>";
    for (const std::string dtd : { "<!ELEMENT doc (a", "<!ELEMENT doc (a,b", "<!ELEMENT doc ((a)", "<!ELEMENT doc (a|(b,c)" }) {
        for (const bool goOn : { false, true })
            EXPECT_FALSE(parse(XMLUni::fgIGXMLScanner, doc, dtd, 0, goOn, true).empty()) << dtd;
    }
}

// A second document type declaration is not well-formed; reading it into
// the grammar of the first lost its root declaration.
TEST_F(ParseFaultsTest, SecondDocumentTypeDeclarationIsRefused)
{
    for (const XMLCh* scanner : { XMLUni::fgWFXMLScanner, XMLUni::fgDGXMLScanner, XMLUni::fgIGXMLScanner }) {
        EXPECT_EQ(parse(scanner, "<!DOCTYPE doc><!DOCTYPE doc [<!ELEMENT doc ANY>]><doc/>"),
            (Records { "fatalError 1:24 \"Invalid document structure\"" }));
    }
    EXPECT_EQ(parse(XMLUni::fgIGXMLScanner, "<!DOCTYPE doc [<!ELEMENT doc ANY>]><!-- c --><doc/>"), Records {});
}

// Ten entities of ten: a billion expansions unless the security manager
// stops them at its limit, which it does at once (a third of a second in
// a release build).
TEST_F(ParseFaultsTest, BillionLaughsStopsAtTheExpansionLimit)
{
    std::string doc = "<!DOCTYPE lolz [<!ENTITY lol 'lol'>";
    for (int level = 1; level < 10; ++level) {
        doc += "<!ENTITY lol" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            doc += "&lol" + (level > 1 ? std::to_string(level - 1) : std::string()) + ";";
        doc += "'>";
    }
    doc += "]><lolz>&lol9;</lolz>";
    SecurityManager security;
    for (const XMLCh* scanner : { XMLUni::fgDGXMLScanner, XMLUni::fgIGXMLScanner }) {
        const auto start = std::chrono::steady_clock::now();
        const Records records = parse(scanner, doc, std::string(), &security);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(records.size(), 1u) << ::testing::PrintToString(records);
        EXPECT_NE(records[0].find("more than '50000' entity expansions"), std::string::npos) << records[0];
        EXPECT_LT(took.count(), 2.0 * slowdownFactor());
    }

    // Going on after fatal errors, the count starts again after each
    // report until the amplification guard ends the expansions (woken
    // early here, so that the test is quick under the sanitizers too).
    SecurityManager going;
    going.setEntityExpansionLimit(5000);
    going.setAmplificationActivation(1048576);
    for (const XMLCh* scanner : { XMLUni::fgDGXMLScanner, XMLUni::fgIGXMLScanner }) {
        const auto start = std::chrono::steady_clock::now();
        const Records records = parse(scanner, doc, std::string(), &going, true);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ASSERT_GE(records.size(), 2u) << ::testing::PrintToString(records);
        EXPECT_NE(records[0].find("more than '5000' entity expansions"), std::string::npos) << records[0];
        EXPECT_NE(records[1].find("entity expansions"), std::string::npos) << records[1];
        EXPECT_LE(records.size(), 100u) << ::testing::PrintToString(records);
        EXPECT_LT(took.count(), 2.0 * slowdownFactor());
    }
}

} // namespace
} // namespace tolvar::test
