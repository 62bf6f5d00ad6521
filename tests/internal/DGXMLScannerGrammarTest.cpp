// DTDs loaded without a document, the grammars the DTD scanners leave in the
// parser's grammar resolver, caching them from a parse and reusing cached
// ones in place of the external subset; the DTD scanner and the default
// scanner side by side.
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>

#include "support/LibraryFixture.hpp"
#include "support/MemoryEntityResolver.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

// Element content, a default, a general entity and an ID: enough to tell a
// document validated against it from one that was not.
const char* const kGrammarText = "<!ELEMENT a (b)*>\n"
                                 "<!ELEMENT b EMPTY>\n"
                                 "<!ATTLIST b n CDATA 'dflt' id ID #IMPLIED>\n"
                                 "<!ENTITY ge 'general'>\n";

class DGXMLScannerGrammarTest : public LibraryFixture, public ::testing::WithParamInterface<const XMLCh*> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        temp = std::make_unique<ScopedTempDirectory>();
        temp->writeFile("g.dtd", kGrammarText);
        dtdPath = temp->path() + "/g.dtd";
        reader = std::make_unique<SAX2XMLReaderImpl>();
        reader->setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
        reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
        reader->setContentHandler(&content);
        reader->setLexicalHandler(&lexical);
        reader->setErrorHandler(&errors);
        reader->setEntityResolver(&resolver);
    }
    void TearDown() override
    {
        reader.reset();
        temp.reset();
        LibraryFixture::TearDown();
    }

    // The events of one parse of a document in the temporary folder, each
    // report cut to its kind and message.
    Records parse(const std::string& text)
    {
        log.clear();
        resolver.clearAsked();
        document = text;
        const std::string systemId = temp->path() + "/doc.xml";
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()),
            static_cast<unsigned int>(document.size()), systemId.c_str(), false);
        reader->parse(source);
        return cut(log.only({ "startElement", "endElement", "characters", "startDTD", "endDTD", "startEntity",
            "endEntity", "warning", "error", "fatalError" }));
    }

    static Records cut(const Records& records)
    {
        Records out;
        for (const std::string& record : records) {
            const std::size_t quote = record.find('"');
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0
                || record.rfind("warning", 0) == 0)
                out.push_back(record.substr(0, record.find(' ')) + " " + record.substr(quote));
            else
                out.push_back(record);
        }
        return out;
    }

    Records reports() const
    {
        return cut(log.only({ "warning", "error", "fatalError" }));
    }

    std::unique_ptr<ScopedTempDirectory> temp;
    std::string dtdPath;
    EventLog log;
    RecordingContentHandler content { &log };
    RecordingLexicalHandler lexical { &log };
    RecordingErrorHandler errors { &log };
    // Records what it is asked and resolves nothing.
    MemoryEntityResolver resolver;
    std::unique_ptr<SAX2XMLReaderImpl> reader;
    std::string document;
};

// A document that names the grammar, once valid, once not.
const char* const kValidDoc = "<!DOCTYPE a SYSTEM 'g.dtd'><a><b id='x'/></a>";
const char* const kInvalidDoc = "<!DOCTYPE a SYSTEM 'g.dtd'><a>&ge;<c/></a>";

TEST_P(DGXMLScannerGrammarTest, LoadGrammarReadsADTDIntoAGrammar)
{
    Grammar* const grammar = reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType);
    ASSERT_NE(grammar, nullptr) << (reports().empty() ? "" : reports()[0]);
    EXPECT_EQ(grammar->getGrammarType(), Grammar::DTDGrammarType);
    EXPECT_TRUE(reports().empty());
    DTDGrammar* const dtd = static_cast<DTDGrammar*>(grammar);
    EXPECT_NE(dtd->getElemDecl(1, 0, XStr("a"), ~0u), nullptr);
    EXPECT_NE(dtd->getEntityDecl(XStr("ge")), nullptr);
    // The subset's events reach the lexical handler as a DTD named "DTD".
    EXPECT_EQ(log.only({ "startDTD", "startEntity", "endEntity", "endDTD" }),
        (Records { "startDTD DTD system=\"" + dtdPath + "\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD" }));

    // The DTD scanner loads nothing but DTDs: a schema load answers null and
    // reports nothing. The default scanner reads the file as a schema
    // document, which the DTD's text is not.
    log.clear();
    EXPECT_EQ(reader->loadGrammar(dtdPath.c_str(), Grammar::SchemaGrammarType), nullptr);
    if (XMLString::equals(GetParam(), XMLUni::fgDGXMLScanner))
        EXPECT_TRUE(reports().empty());
    else
        EXPECT_FALSE(reports().empty());
}

TEST_P(DGXMLScannerGrammarTest, LoadGrammarReportsWhatStopsIt)
{
    const std::string missing = temp->path() + "/missing.dtd";
    EXPECT_EQ(reader->loadGrammar(missing.c_str(), Grammar::DTDGrammarType), nullptr);
    EXPECT_EQ(reports(), (Records { "fatalError \"An exception occurred! Type:RuntimeException, Message:The "
                                    "primary document entity could not be opened. Id="
        + missing + "\"" }));

    // A source that need not be found is a warning, reported as an error
    // with the message alone.
    log.clear();
    LocalFileInputSource optional(XStr(missing.c_str()));
    optional.setIssueFatalErrorIfNotFound(false);
    EXPECT_EQ(reader->loadGrammar(optional, Grammar::DTDGrammarType), nullptr);
    EXPECT_EQ(reports(),
        (Records { "error \"Warning: The primary document entity could not be opened. Id=" + missing + "\"" }));

    // A second grammar under a key the cached pool holds is not cached.
    log.clear();
    ASSERT_NE(reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
    EXPECT_EQ(reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
    EXPECT_EQ(reports(), (Records { "error \"Warning: No caching of grammar set, a grammar with same key found "
                                    "in the cache pool.\"" }));
}

// The cached grammar stands for the subset: the file is gone before the
// documents are parsed, and they are validated against it all the same.
TEST_P(DGXMLScannerGrammarTest, ADocumentNamingACachedGrammarValidatesAgainstIt)
{
    ASSERT_NE(reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
    ASSERT_EQ(std::remove(dtdPath.c_str()), 0);
    reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);

    EXPECT_EQ(parse(kValidDoc),
        (Records { "startDTD a system=\"g.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "startElement {}b b id=\"x\" n=\"dflt\"", "endElement {}b b",
            "endElement {}a a" }));
    // The resolver is asked for the subset's source, which is not opened.
    EXPECT_EQ(resolver.asked(), (std::vector<std::string> { "g.dtd" }));

    EXPECT_EQ(parse(kInvalidDoc),
        (Records { "startDTD a system=\"g.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "startEntity ge", "error \"No character data is allowed by content model\"",
            "endEntity ge", "error \"Unknown element 'c'\"", "startElement {}c c", "endElement {}c c",
            "error \"Element 'c' is not valid for content model: '(b)*'\"", "endElement {}a a" }));

    // Without reuse the subset is read again, and is missing.
    reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, false);
    const Records events = parse(kValidDoc);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("Could not open DTD file"), std::string::npos) << events.back();

    // Nor is it there once the cached pool is emptied.
    reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
    reader->resetCachedGrammarPool();
    const Records after = parse(kValidDoc);
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after.back().find("Could not open DTD file"), std::string::npos) << after.back();
}

// Emptying the cached pool lets go of the grammar the last parse stood on,
// and a handler may not empty it under the running parse.
TEST_P(DGXMLScannerGrammarTest, EmptyingTheCachedPoolLeavesNoGrammarBehind)
{
    ASSERT_NE(reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
    reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
    parse(kValidDoc);
    EXPECT_EQ(reports(), Records {});
    ASSERT_NE(reader->getRootGrammar(), nullptr);

    // From the resolver, during the parse: refused, the parse goes on.
    class ResettingResolver : public EntityResolver {
    public:
        explicit ResettingResolver(SAX2XMLReaderImpl& reader)
            : fReader(reader)
        {
        }
        InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
        {
            try {
                fReader.resetCachedGrammarPool();
            } catch (const IOException& e) {
                code = e.getCode();
            }
            return 0;
        }
        SAX2XMLReaderImpl& fReader;
        int code = 0;
    } resetting(*reader);
    reader->setEntityResolver(&resetting);
    parse(kValidDoc);
    EXPECT_EQ(resetting.code, XMLExcepts::ParseMayNotCalledWhileParsing);
    EXPECT_EQ(reports(), Records {});
    reader->setEntityResolver(&resolver);

    reader->resetCachedGrammarPool();
    EXPECT_EQ(reader->getRootGrammar(), nullptr);

    // The next document reads its subset again: it is there.
    parse(kValidDoc);
    EXPECT_EQ(reports(), Records {});
    EXPECT_NE(reader->getRootGrammar(), nullptr);
}

// A parse that a validity error ends inside a start tag leaves nothing of
// that tag behind in the cached grammar: the next document still gets the
// default of an attribute the broken tag had given.
TEST_P(DGXMLScannerGrammarTest, AParseEndedInATagLeavesTheCachedGrammarClean)
{
    ASSERT_NE(reader->loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
    reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
    reader->setFeature(XMLUni::fgTolvarValidationErrorAsFatal, true);
    parse("<!DOCTYPE a SYSTEM 'g.dtd'><a><b n='given' zz='1'/></a>");
    EXPECT_EQ(reports(), (Records { "error \"Attribute 'zz' is not declared for element 'b'\"" }));
    // The report ended the parse inside b's tag.
    EXPECT_EQ(log.only({ "startElement" }), (Records { "startElement {}a a" }));
    parse("<!DOCTYPE a SYSTEM 'g.dtd'><a><b/></a>");
    EXPECT_EQ(log.only({ "startElement" }), (Records { "startElement {}a a", "startElement {}b b n=\"dflt\"" }));
}

TEST_P(DGXMLScannerGrammarTest, ADocumentsGrammarIsCachedUnderItsSubsetsSystemId)
{
    reader->setFeature(XMLUni::fgTolvarCacheGrammarFromParse, true);
    EXPECT_TRUE(reports().empty());
    parse(kValidDoc);
    EXPECT_TRUE(reports().empty()) << reports()[0];
    Grammar* const cached = reader->getGrammar(XStr(dtdPath.c_str()));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(reader->getRootGrammar(), cached);

    ASSERT_EQ(std::remove(dtdPath.c_str()), 0);
    EXPECT_EQ(parse(kInvalidDoc).size(), 13u);
    EXPECT_EQ(reports().size(), 3u);
    EXPECT_EQ(reader->getRootGrammar(), cached);
}

TEST_P(DGXMLScannerGrammarTest, TheDocumentsGrammarIsUnderTheDTDKeyUnlessCached)
{
    parse("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>");
    Grammar* const grammar = reader->getGrammar(XMLUni::fgDTDEntityString);
    ASSERT_NE(grammar, nullptr);
    EXPECT_EQ(grammar->getGrammarType(), Grammar::DTDGrammarType);
    EXPECT_EQ(reader->getRootGrammar(), grammar);

    // A document without a declaration leaves none.
    parse("<a/>");
    EXPECT_EQ(reader->getGrammar(XMLUni::fgDTDEntityString), nullptr);
    EXPECT_EQ(reader->getRootGrammar(), nullptr);
}

TEST_P(DGXMLScannerGrammarTest, AnInternalSubsetIsRefusedWhileGrammarsAreReusedOrCached)
{
    const Records expected { "startDTD a", "fatalError \"An exception occurred! Type:RuntimeException, Message:When "
                                           "reusing the Grammar, no internal subset is allowed\"" };
    for (const XMLCh* const feature :
        { XMLUni::fgTolvarUseCachedGrammarInParse, XMLUni::fgTolvarCacheGrammarFromParse }) {
        reader->setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, false);
        reader->setFeature(XMLUni::fgTolvarCacheGrammarFromParse, false);
        reader->setFeature(feature, true);
        EXPECT_EQ(parse("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"), expected);
    }
}

// The parsers hand their loads to the scanner; each grammar stands for the
// subset of the next document.
TEST_P(DGXMLScannerGrammarTest, EveryParserLoadsDTDs)
{
    {
        SAXParser parser;
        parser.useScanner(GetParam());
        Grammar* const loaded = parser.loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true);
        ASSERT_NE(loaded, nullptr);
        parser.useCachedGrammarInParse(true);
        parser.setValidationScheme(SAXParser::Val_Always);
        MemBufInputSource doc(reinterpret_cast<const XMLByte*>(kValidDoc), std::strlen(kValidDoc),
            (temp->path() + "/doc.xml").c_str());
        parser.parse(doc);
        EXPECT_EQ(parser.getRootGrammar(), loaded);
        EXPECT_EQ(parser.getErrorCount(), 0);
    }
    {
        DOMBuilderImpl builder;
        builder.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
        EXPECT_NE(builder.loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType), nullptr);
    }
    {
        TolvarDOMParser parser;
        parser.useScanner(GetParam());
        EXPECT_NE(parser.loadGrammar(dtdPath.c_str(), Grammar::DTDGrammarType, true), nullptr);
        parser.useCachedGrammarInParse(true);
        parser.setValidationScheme(TolvarDOMParser::Val_Always);
        MemBufInputSource doc(reinterpret_cast<const XMLByte*>(kValidDoc), std::strlen(kValidDoc),
            (temp->path() + "/doc.xml").c_str());
        parser.parse(doc);
        ASSERT_NE(parser.getDocument(), nullptr);
        EXPECT_NE(parser.getDocument()->getDocumentElement(), nullptr);
        EXPECT_EQ(parser.getErrorCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scanners, DGXMLScannerGrammarTest,
    ::testing::Values(static_cast<const XMLCh*>(XMLUni::fgDGXMLScanner),
        static_cast<const XMLCh*>(XMLUni::fgIGXMLScanner)),
    [](const ::testing::TestParamInfo<const XMLCh*>& info) { return info.index == 0 ? "DG" : "IG"; });

} // namespace
} // namespace tolvar::test
