/*
 * Tests a DOM builder through its public calls: features and properties set by name, parses of
 * small in-memory documents, error reports and who owns the resulting document. The fixture makes
 * a new builder for each test after the base set-up and releases it before the base tear-down.
 * MemorySource turns a string into parser input, and the tree that comes back is compared as text.
 * Refused calls are reduced to an exception code by codeOf, while errors in a document are
 * gathered by RecordingDOMErrors, whose answer also steers the parse.
 */
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMImplementationLS.hpp>
#include <tolvar/dom/DOMLocator.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/Wrapper4InputSource.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTreeText.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace tolvar::test {
namespace {

std::string utf8(const XMLCh* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A DOM input source over a copy of text.
class MemorySource {
public:
    explicit MemorySource(const std::string& text)
    {
        // The array is not deleted in this class: the closing true hands it to the buffer source,
        // which in turn goes into the wrapper, so releasing the wrapper is the only clean-up.
        XMLByte* const bytes = new XMLByte[text.size()];
        std::memcpy(bytes, text.data(), text.size());
        fWrapper = new Wrapper4InputSource(
            new MemBufInputSource(bytes, static_cast<unsigned int>(text.size()), "mem.xml", true));
    }
    ~MemorySource() { fWrapper->release(); }
    const DOMInputSource& get() const { return *fWrapper; }

private:
    Wrapper4InputSource* fWrapper;
};

class RecordingDOMErrors : public DOMErrorHandler {
public:
    // Appends one record as severity, message, line, URI and offset, for example "2 Expected end
    // of tag 'b' @2 mem.xml -1;". The semicolon ends each record, so counting semicolons counts
    // the reports.
    bool handleError(const DOMError& error) override
    {
        records += std::to_string(error.getSeverity()) + " " + utf8(error.getMessage()) + " @"
            + std::to_string(error.getLocation()->getLineNumber()) + " " + utf8(error.getLocation()->getURI()) + " "
            + std::to_string(error.getLocation()->getOffset()) + ";";
        return answer;
    }
    // Returned from every report: true lets the parse go on where its settings allow, false ends
    // it.
    bool answer = true;
    std::string records;
};

class DOMBuilderTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        builder = new DOMBuilderImpl();
    }
    void TearDown() override
    {
        builder->release();
        LibraryFixture::TearDown();
    }
    // Gives 0 when the call throws nothing, so a missing exception shows up as a wrong code.
    // Exceptions of other types pass through and fail the test.
    short codeOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const DOMException& e) {
            EXPECT_EQ(e.msg, nullptr);
            return e.code;
        }
        return 0;
    }
    DOMBuilderImpl* builder = 0;
};

TEST_F(DOMBuilderTest, FeaturesAreFoundByNameWithoutCase)
{
    EXPECT_TRUE(builder->getFeature(XStr("ENTITIES")));
    builder->setFeature(XStr("Entities"), false);
    EXPECT_FALSE(builder->getFeature(XStr("entities")));
    EXPECT_FALSE(builder->getCreateEntityReferenceNodes());
    builder->setFeature(XStr("comments"), false);
    EXPECT_FALSE(builder->getCreateCommentNodes());
    // This feature is the inverse of the exit-on-first-fatal setting, so true here reads back as
    // false there.
    builder->setFeature(XMLUni::fgTolvarContinueAfterFatalError, true);
    EXPECT_FALSE(builder->getExitOnFirstFatalError());
    EXPECT_TRUE(builder->getFeature(XMLUni::fgTolvarContinueAfterFatalError));
    EXPECT_FALSE(builder->getFeature(XStr("datatype-normalization")));

    // Support depends on the value as well as the name: cdata-sections can be set to true but not
    // false, infoset the other way round. An unknown name answers false here, whereas setFeature
    // and getFeature throw NOT_FOUND_ERR for one.
    struct Settable {
        const char* name;
        bool state;
        bool can;
    } cases[] = {
        { "cdata-sections", true, true }, { "cdata-sections", false, false }, { "namespace-declarations", false, false },
        { "infoset", true, false }, { "infoset", false, true }, { "canonical-form", true, false },
        { "supported-mediatypes-only", false, true }, { "validation", true, true }, { "no-such-feature", true, false },
    };
    for (const Settable& c : cases)
        EXPECT_EQ(builder->canSetFeature(XStr(c.name), c.state), c.can) << c.name << " " << c.state;

    EXPECT_EQ(codeOf([&] { builder->setFeature(XStr("cdata-sections"), false); }), DOMException::NOT_SUPPORTED_ERR);
    EXPECT_TRUE(builder->getFeature(XStr("cdata-sections")));
    EXPECT_EQ(codeOf([&] { builder->setFeature(XStr("infoset"), true); }), DOMException::NOT_SUPPORTED_ERR);
    EXPECT_EQ(codeOf([&] { builder->setFeature(XStr("unknown"), true); }), DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(codeOf([&] { builder->getFeature(XStr("unknown")); }), DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(codeOf([&] { builder->setProperty(XStr("HTTP://TOLVAR.ORG/XML/PROPERTIES/SCANNERNAME"),
                               const_cast<XMLCh*>(XMLUni::fgWFXMLScanner)); }),
        DOMException::NOT_FOUND_ERR);
    // The scanner name can be set but not read back, hence not found even under the library's own
    // constant.
    EXPECT_EQ(codeOf([&] { builder->getProperty(XMLUni::fgTolvarScannerName); }), DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(codeOf([&] { builder->setFilter(0); }), DOMException::NOT_SUPPORTED_ERR);
    EXPECT_EQ(builder->getFilter(), nullptr);
    MemorySource src("<r/>");
    EXPECT_EQ(codeOf([&] { builder->parseWithContext(src.get(), 0, 1); }), DOMException::NOT_SUPPORTED_ERR);
}

TEST_F(DOMBuilderTest, ValidationFeaturesShareOneScheme)
{
    builder->setFeature(XStr("validate-if-schema"), true);
    // Turning validation on keeps an Auto scheme. Turning it off sets Never and forgets Auto, so
    // turning it on again gives Always, although validate-if-schema still reads true.
    builder->setFeature(XStr("validation"), true);
    EXPECT_EQ(builder->getValidationScheme(), AbstractDOMParser::Val_Auto);
    builder->setFeature(XStr("validation"), false);
    EXPECT_EQ(builder->getValidationScheme(), AbstractDOMParser::Val_Never);
    EXPECT_TRUE(builder->getFeature(XStr("validate-if-schema")));
    builder->setFeature(XStr("validation"), true);
    EXPECT_EQ(builder->getValidationScheme(), AbstractDOMParser::Val_Always);
}

TEST_F(DOMBuilderTest, PropertiesAndTheScannerByName)
{
    // The XStr dies at the end of this statement, so reading the value back afterwards shows that
    // the builder kept its own copy.
    builder->setProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation, const_cast<XMLCh*>(XStr("urn:a a.xsd").get()));
    EXPECT_EQ(utf8(static_cast<XMLCh*>(builder->getProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation))),
        "urn:a a.xsd");
    builder->setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
    MemorySource src("<r>t</r>");
    EXPECT_EQ(treeText(builder->parse(src.get())), "r['t']");
}

TEST_F(DOMBuilderTest, ParsesFromSourcesAndHandsDocumentsOverWhenAsked)
{
    MemorySource src("<r><!--c--><a/>x</r>");
    DOMDocument* const doc = builder->parse(src.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(treeText(doc), "r[!'c',a,'x']");
    EXPECT_FALSE(builder->isDocumentAdopted());

    DOMBuilderImpl* const other = new DOMBuilderImpl();
    other->setFeature(XMLUni::fgTolvarUserAdoptsDOMDocument, true);
    MemorySource kept("<kept/>");
    DOMDocument* const adopted = other->parse(kept.get());
    // Adoption moves ownership to the caller: the tree is read after its builder is gone, and the
    // test must release it itself.
    other->release();
    EXPECT_EQ(treeText(adopted), "kept");
    adopted->release();
}

TEST_F(DOMBuilderTest, ErrorsReachTheHandlerAsDOMErrors)
{
    RecordingDOMErrors errors;
    builder->setErrorHandler(&errors);
    EXPECT_EQ(builder->getErrorHandler(), &errors);
    MemorySource src("<a>\n<b></a>");
    DOMDocument* const doc = builder->parse(src.get());
    EXPECT_EQ(errors.records.substr(0, 2), "2 ");
    EXPECT_NE(errors.records.find("Expected end of tag 'b' @2 mem.xml -1;"), std::string::npos) << errors.records;
    EXPECT_EQ(treeText(doc), "a['\\u000A',b]");
}

TEST_F(DOMBuilderTest, AHandlerThatDeclinesEndsTheParseWithTheDocumentSoFar)
{
    RecordingDOMErrors errors;
    errors.answer = false;
    builder->setErrorHandler(&errors);
    // Fatal errors alone would not stop this parse, so it is the handler's false that ends it at
    // the undeclared entity, before b and c are reached.
    builder->setFeature(XMLUni::fgTolvarContinueAfterFatalError, true);
    MemorySource src("<r><a/>&bad;<b/><c/></r>");
    DOMDocument* const doc = builder->parse(src.get());
    EXPECT_EQ(std::count(errors.records.begin(), errors.records.end(), ';'), 1) << errors.records;
    EXPECT_EQ(treeText(doc), "r[a]");
}

TEST_F(DOMBuilderTest, WithoutAHandlerNothingIsReported)
{
    MemorySource src("<a><b></a>");
    EXPECT_EQ(treeText(builder->parse(src.get())), "a[b]");
    EXPECT_EQ(builder->getErrorCount(), 1);
}

TEST_F(DOMBuilderTest, FeaturesByAnyCaseTakeEffectOnTheParse)
{
    builder->setFeature(XStr("ENTITIES"), false);
    builder->setFeature(XStr("Comments"), false);
    // With entities off, a, X and b merge into one text node, and with comments off the comment
    // leaves no node. The first r in the result is the document type.
    MemorySource src("<!DOCTYPE r [<!ENTITY e \"X\">]><r>a&e;b<!--c--></r>");
    EXPECT_EQ(treeText(builder->parse(src.get())), "r,r['aXb']");
}

TEST_F(DOMBuilderTest, TheImplementationMakesWorkingBuilders)
{
    DOMImplementation* const impl = DOMImplementation::getImplementation();
    DOMBuilder* const made = impl->createDOMBuilder(DOMImplementationLS::MODE_SYNCHRONOUS, 0);
    MemorySource src("<r a='1'/>");
    EXPECT_EQ(treeText(made->parse(src.get())), "r");
    made->resetDocumentPool();
    made->release();
}

} // namespace
} // namespace tolvar::test
