// Documents with document type declarations through the DTD scanner and the
// default scanner, side by side: the DTD events, entity expansion in content
// and attribute values, and the reports of references that fail.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

const std::string kData = std::string(TOLVAR_TEST_DATA_DIR) + "/dgscanner/";

// Counts what it is asked and resolves nothing.
class CountingResolver : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        ++calls;
        return 0;
    }
    int calls = 0;
};

class DGXMLScannerTest : public LibraryFixture, public ::testing::WithParamInterface<const XMLCh*> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        reader = std::make_unique<SAX2XMLReaderImpl>();
        reader->setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
        reader->setContentHandler(&content);
        reader->setLexicalHandler(&lexical);
        reader->setErrorHandler(&errors);
        reader->setEntityResolver(&resolver);
    }
    void TearDown() override
    {
        reader.reset();
        LibraryFixture::TearDown();
    }

    // The events of one parse from memory, each report cut to its kind and
    // message; whole, or a token at a time.
    Records parse(const std::string& text, const bool progressive = false)
    {
        log.clear();
        document = text;
        const std::string systemId = kData + "doc.xml";
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()),
            static_cast<unsigned int>(document.size()), systemId.c_str(), false);
        if (progressive) {
            XMLPScanToken token;
            if (reader->parseFirst(source, token)) {
                while (reader->parseNext(token)) { }
            }
        } else {
            reader->parse(source);
        }
        Records out;
        for (const std::string& record : log.only({ "startElement", "endElement", "characters",
                 "ignorableWhitespace", "startDTD", "endDTD", "startEntity", "endEntity", "warning", "error",
                 "fatalError" })) {
            const std::size_t quote = record.find('"');
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0
                || record.rfind("warning", 0) == 0)
                out.push_back(record.substr(0, record.find(' ')) + " " + record.substr(quote));
            else
                out.push_back(record);
        }
        return out;
    }

    EventLog log;
    RecordingContentHandler content { &log };
    RecordingLexicalHandler lexical { &log };
    RecordingErrorHandler errors { &log };
    CountingResolver resolver;
    std::unique_ptr<SAX2XMLReaderImpl> reader;
    std::string document;
};

TEST_P(DGXMLScannerTest, InternalEntitiesExpandInContentBetweenEntityEvents)
{
    const std::string text = "<!DOCTYPE a [<!ENTITY e \"x<b/>y\">]><a>1&e;2</a>";
    const Records expected { "startDTD a", "endDTD", "startElement {}a a", "characters \"1\"", "startEntity e",
        "characters \"x\"", "startElement {}b b", "endElement {}b b", "characters \"y\"", "endEntity e",
        "characters \"2\"", "endElement {}a a" };
    EXPECT_EQ(parse(text), expected);
    EXPECT_EQ(parse(text, true), expected);
}

TEST_P(DGXMLScannerTest, EntitiesExpandInAttributeValues)
{
    const Records events = parse("<!DOCTYPE a [<!ENTITY e \"v&#38;#38;w\">]><a x=\"1&e;2\"/>");
    const Records starts = log.only({ "startElement" });
    ASSERT_EQ(starts.size(), 1u) << (events.empty() ? "" : events.back());
    EXPECT_NE(starts[0].find("x=\"1v&w2\""), std::string::npos) << starts[0];
    EXPECT_TRUE(log.only({ "startEntity" }).empty());
}

// Each report is given as its kind and the start of its message.
TEST_P(DGXMLScannerTest, ReferencesThatFailAreReported)
{
    const struct {
        const char* text;
        bool validate;
        Records reports;
    } cases[] = {
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a>&u;</a>", false, { "fatalError \"Entity 'u' was not found\"" } },
        { "<!DOCTYPE a [<!ENTITY u SYSTEM 'x' NDATA n><!NOTATION n SYSTEM 'n'>]><a>&u;</a>", false,
            { "fatalError \"Unparsed entity references, 'u', not valid here\"" } },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM 'part.ent'>]><a x='&e;'/>", false,
            { "fatalError \"External entities cannot be referred to from attribute values\"" } },
        { "<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>", false, { "fatalError \"Recursive entity expansion" } },
        // With an external subset, an undeclared entity is a validity error.
        { "<!DOCTYPE a SYSTEM 'ext.dtd'><a>&u;&ext;</a>", true, { "error \"Entity 'u' was not found\"" } },
        { "<!DOCTYPE a SYSTEM 'ext.dtd'><a>&u;</a>", false, {} },
    };
    for (const auto& c : cases) {
        reader->setFeature(XMLUni::fgSAX2CoreValidation, c.validate);
        resolver.calls = 0;
        Records reports;
        for (const std::string& record : parse(c.text)) {
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0)
                reports.push_back(record);
        }
        ASSERT_EQ(reports.size(), c.reports.size()) << c.text << (reports.empty() ? "" : ": " + reports[0]);
        for (std::size_t index = 0; index < reports.size(); ++index)
            EXPECT_EQ(reports[index].rfind(c.reports[index], 0), 0u) << c.text << ": " << reports[index];
        if (std::string(c.text).find("x='&e;'") != std::string::npos) {
            EXPECT_EQ(resolver.calls, 0) << "an external entity in an attribute value is not opened";
        }
    }
}

TEST_P(DGXMLScannerTest, TheExternalSubsetIsReadAndItsEntitiesExpand)
{
    EXPECT_EQ(parse("<!DOCTYPE a SYSTEM 'ext.dtd' [<!ENTITY i 'in'>]><a>&i;&ext;</a>"),
        (Records { "startDTD a system=\"ext.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "startEntity i", "characters \"in\"", "endEntity i", "startEntity ext",
            "characters \"from the external subset\"", "endEntity ext", "endElement {}a a" }));
    EXPECT_EQ(parse("<!DOCTYPE a [<!ENTITY p SYSTEM 'part.ent'>]><a>&p;</a>"),
        (Records { "startDTD a", "endDTD", "startElement {}a a", "startEntity p", "characters \"x\"",
            "startElement {}b b", "endElement {}b b", "characters \"y\"", "endEntity p", "endElement {}a a" }));
}

TEST_P(DGXMLScannerTest, AMissingExternalSubsetIsReportedUnlessNothingAsksForIt)
{
    const std::string text = "<!DOCTYPE a SYSTEM 'missing.dtd'><a/>";
    const Records events = parse(text);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("Could not open DTD file"), std::string::npos) << events.back();

    reader->setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    EXPECT_EQ(parse(text),
        (Records { "startDTD a system=\"missing.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "endElement {}a a" }));
}

TEST_P(DGXMLScannerTest, MalformedDeclarationsAreFatal)
{
    EXPECT_EQ(parse("<!DOCTYPE>"), (Records { "fatalError \"Expected whitespace\"" }));
    EXPECT_EQ(parse("<!DOCTYPE >"), (Records { "fatalError \"No root element in DOCTYPE\"" }));
}

TEST_P(DGXMLScannerTest, NestedEntitiesStopAtTheReaderLimit)
{
    std::string text = "<!DOCTYPE a [";
    for (int level = 0; level < 70; ++level)
        text += "<!ENTITY e" + std::to_string(level) + " '&e" + std::to_string(level + 1) + ";'>";
    text += "<!ENTITY e70 'end'>]><a>&e0;</a>";
    const Records events = parse(text);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("Recursive entity expansion"), std::string::npos) << events.back();
}

TEST_P(DGXMLScannerTest, BillionLaughsTripTheAmplificationGuard)
{
    std::string text = "<!DOCTYPE a [<!ENTITY l0 '" + std::string(100, 'x') + "'>";
    for (int level = 1; level < 10; ++level)
        text += "<!ENTITY l" + std::to_string(level) + " '" + std::string() + [&] {
            std::string refs;
            for (int i = 0; i < 10; ++i)
                refs += "&l" + std::to_string(level - 1) + ";";
            return refs;
        }() + "'>";
    text += "]>";
    for (const char* body : { "<a>&l9;</a>", "<a x='&l9;'/>" }) {
        const Records events = parse(text + body);
        ASSERT_FALSE(events.empty());
        EXPECT_NE(events.back().find("entity expansions"), std::string::npos) << events.back();
    }
}

TEST_P(DGXMLScannerTest, AttributesTakeTheirDefaultsAndAreNormalisedByType)
{
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    parse("<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' f CDATA #FIXED 'fv' t NMTOKENS #IMPLIED>]>"
          "<a t='  x   y  '/>");
    const Records starts = log.only({ "startElement" });
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("t=\"x y\" d=\"dv\" f=\"fv\""), std::string::npos) << starts[0];
}

TEST_P(DGXMLScannerTest, ValidationReportsWhatTheDeclarationsForbid)
{
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    const struct {
        const char* text;
        Records reports;
    } cases[] = {
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a><c/></a>", { "error \"Unknown element 'c'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><f/></a>",
            { "error \"Unknown element 'f'\"", "error \"Element 'f' is not valid for content model: 'EMPTY'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b,b)><!ELEMENT b EMPTY>]><a><b/></a>", { "error \"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]><a>text<b/></a>", { "error \"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a f CDATA #FIXED 'fv'>]><a f='other'/>",
            { "error \"Attribute 'f' has a value, 'other', that does not match its #FIXED value, 'fv'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a r CDATA #REQUIRED>]><a/>", { "error \"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a r IDREF #IMPLIED>]><a r='nowhere'/>", { "error \"" } },
        { "<!DOCTYPE x [<!ELEMENT a ANY>]><a/>", { "error \"Root element different from DOCTYPE\"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY>]><a> <b/> </a>", {} },
    };
    for (const auto& c : cases) {
        Records reports;
        for (const std::string& record : parse(c.text)) {
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0)
                reports.push_back(record);
        }
        std::string all;
        for (const std::string& report : reports)
            all += "\n  " + report;
        ASSERT_EQ(reports.size(), c.reports.size()) << c.text << all;
        for (std::size_t index = 0; index < reports.size(); ++index)
            EXPECT_EQ(reports[index].rfind(c.reports[index], 0), 0u) << c.text << ": " << reports[index];
    }
    // White space in element content is ignorable.
    parse("<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY>]><a> <b/></a>");
    EXPECT_EQ(log.only({ "characters" }), Records {});
    EXPECT_EQ(log.only({ "ignorableWhitespace" }).size(), 1u);
}

TEST_P(DGXMLScannerTest, DefaultedNamespaceDeclarationsBindTheTagsPrefixes)
{
    EXPECT_EQ(parse("<!DOCTYPE e [<!ATTLIST e xmlns:q CDATA #FIXED 'v'>]><e q:a='1'><q:c/></e>"),
        (Records { "startDTD e", "endDTD", "startElement {}e e q:a=\"1\"",
            "startElement {v}c q:c", "endElement {v}c q:c", "endElement {}e e" }));
    const Records events = parse("<!DOCTYPE e [<!ATTLIST e xmlns CDATA 'w'>]><e/>");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[2].rfind("startElement {w}e e", 0), 0u) << events[2];
}

INSTANTIATE_TEST_SUITE_P(Scanners, DGXMLScannerTest,
    ::testing::Values(static_cast<const XMLCh*>(XMLUni::fgDGXMLScanner),
        static_cast<const XMLCh*>(XMLUni::fgIGXMLScanner)),
    [](const ::testing::TestParamInfo<const XMLCh*>& info) { return info.index == 0 ? "DG" : "IG"; });

} // namespace
} // namespace tolvar::test
