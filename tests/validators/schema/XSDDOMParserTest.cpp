// The schema-document reader: positions on elements, errors handed to the
// loading scanner's reporter, fatal errors remembered, entity references
// expanded in the tree.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tolvar::test {
namespace {

// The source gets a raw pointer into text and its byte count, so text must stay alive and
// unchanged while the source is in use. The string still owns the memory.
std::unique_ptr<MemBufInputSource> source(const std::string& text, const char* id = "s.xsd")
{
    return std::make_unique<MemBufInputSource>(
        reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), id, false);
}

// Answers every entity with a fixed text.
class FixedEntityHandler : public XMLEntityHandler {
public:
    explicit FixedEntityHandler(std::string text) : fText(std::move(text)) {}
    void endInputSource(const InputSource&) override {}
    bool expandSystemId(const XMLCh* const, XMLBuffer&) override { return false; }
    void resetEntities() override {}
    // Only the last system ID is remembered, while asked counts every call. The handler keeps no
    // pointer to the new source, so freeing it falls to the caller, and fText must outlive it.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId, const XMLCh* const) override
    {
        ++asked;
        lastSystemId = narrow(systemId);
        return new MemBufInputSource(reinterpret_cast<const XMLByte*>(fText.data()),
            static_cast<unsigned int>(fText.size()), systemId, false);
    }
    void startInputSource(const InputSource&) override {}
    int asked = 0;
    std::string lastSystemId;

private:
    std::string fText;
};

class XSDDOMParserTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        parser = std::make_unique<XSDDOMParser>();
        parser->setValidationScheme(AbstractDOMParser::Val_Never);
        parser->setDoNamespaces(true);
    }
    // The parser is created after the base SetUp and destroyed before the base TearDown, so it
    // lives wholly inside what the base fixture sets up.
    void TearDown() override
    {
        parser.reset();
        LibraryFixture::TearDown();
    }
    // Parses text and returns the document element, or null when there is no document or it has no
    // root. The parse result is dropped, so tests ask getSawFatal() instead. The element is
    // reached through the parser's document and must not be used once the parser is reset.
    DOMElement* parseRoot(const std::string& text)
    {
        std::unique_ptr<MemBufInputSource> src = source(text);
        parser->parseSchemaDocument(*src);
        return parser->getDocument() ? parser->getDocument()->getDocumentElement() : nullptr;
    }
    std::unique_ptr<XSDDOMParser> parser;
};

const char kSchemaOpen[] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";

TEST_F(XSDDOMParserTest, ElementsCarryThePositionAfterTheirStartTags)
{
    DOMElement* const root = parseRoot(std::string(kSchemaOpen) + "\n  <xs:element name='a'/>\n  <xs:simpleType\n"
                                                                   "     name='t'>\n</xs:simpleType></xs:schema>");
    ASSERT_NE(root, nullptr);
    // The cast is unchecked: it relies on this parser building its elements as XSDElementNSImpl.
    const XSDElementNSImpl* const schema = static_cast<const XSDElementNSImpl*>(root);
    EXPECT_EQ(schema->getStartLine(), 1);
    // The schema start tag is 55 characters long, so the position just after it is column 56.
    EXPECT_EQ(schema->getStartColumn(), 56);
    const XSDElementNSImpl* const element = static_cast<const XSDElementNSImpl*>(XUtil::getFirstChildElement(root));
    EXPECT_EQ(element->getStartLine(), 2);
    // Two spaces plus the 22 characters of the empty element tag end at column 24, which gives 25.
    EXPECT_EQ(element->getStartColumn(), 25);
    const XSDElementNSImpl* const type = static_cast<const XSDElementNSImpl*>(XUtil::getNextSiblingElement(element));
    EXPECT_EQ(type->getStartLine(), 4);
    EXPECT_EQ(type->getStartColumn(), 15);
    EXPECT_FALSE(parser->getSawFatal());
}

TEST_F(XSDDOMParserTest, AFatalErrorReachesTheUserReporterAndIsRemembered)
{
    RecordingErrorReporter reporter;
    parser->setUserErrorReporter(&reporter);
    DOMElement* const root = parseRoot(std::string(kSchemaOpen) + "\n<xs:element name='a'>\n</xs:schema>");
    EXPECT_TRUE(parser->getSawFatal());
    // The mismatched end tag must give exactly one report, with no follow-up errors for the
    // element left open.
    ASSERT_EQ(reporter.reports().size(), 1u);
    EXPECT_EQ(reporter.reports()[0].severity, XMLErrorReporter::ErrType_Fatal);
    EXPECT_EQ(reporter.reports()[0].line, 3);
    EXPECT_EQ(reporter.reports()[0].column, 3);
    EXPECT_EQ(reporter.reports()[0].systemId, u"s.xsd");
    // What was built before the error stays.
    ASSERT_NE(root, nullptr);
    EXPECT_NE(XUtil::getFirstChildElement(root), nullptr);
}

TEST_F(XSDDOMParserTest, WithoutAUserReporterAFatalErrorOnlySetsTheFlag)
{
    // An exception leaving the parse would fail this test, so it also checks that the error does
    // not escape as one.
    parseRoot("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><x></xs:schema>");
    EXPECT_TRUE(parser->getSawFatal());
}

TEST_F(XSDDOMParserTest, EntityReferencesAreExpandedInTheTree)
{
    DOMElement* const root = parseRoot("<!DOCTYPE xs:schema [<!ENTITY decls \"<xs:element name='a'/>"
                                       "<xs:element name='b'/>\">]>"
                                       + std::string(kSchemaOpen) + "&decls;</xs:schema>");
    ASSERT_NE(root, nullptr);
    DOMElement* const first = XUtil::getFirstChildElement(root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(narrow(first->getAttribute(XStr("name"))), "a");
    DOMElement* const second = XUtil::getNextSiblingElement(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(narrow(second->getAttribute(XStr("name"))), "b");
    // With reference nodes, a and b would sit below such a node instead of directly under the
    // root.
    EXPECT_FALSE(parser->getCreateEntityReferenceNodes());
}

TEST_F(XSDDOMParserTest, ExternalEntitiesGoToTheUserEntityHandler)
{
    // The name ext occurs as an attribute value only in this text, so finding it in the tree shows
    // that the handler's source was parsed.
    FixedEntityHandler handler("<xs:element xmlns:xs='http://www.w3.org/2001/XMLSchema' name='ext'/>");
    parser->setUserEntityHandler(&handler);
    DOMElement* const root = parseRoot("<!DOCTYPE xs:schema [<!ENTITY ext SYSTEM 'part.ent'>]>"
                                       + std::string(kSchemaOpen) + "&ext;</xs:schema>");
    ASSERT_NE(root, nullptr);
    // The main document is handed over as a source, so only the external entity leads to a
    // question.
    EXPECT_EQ(handler.asked, 1);
    EXPECT_EQ(handler.lastSystemId, "part.ent");
    DOMElement* const first = XUtil::getFirstChildElement(root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(narrow(first->getAttribute(XStr("name"))), "ext");
}

TEST_F(XSDDOMParserTest, AMissingDocumentIsNoFatalError)
{
    RecordingErrorReporter reporter;
    parser->setUserErrorReporter(&reporter);
    LocalFileInputSource missing(XStr("/no/such/dir/none.xsd"));
    ASSERT_TRUE(missing.getIssueFatalErrorIfNotFound());
    EXPECT_FALSE(parser->parseSchemaDocument(missing));
    // The source belongs to the caller, so its flag must read the same after the parse as before
    // it.
    EXPECT_TRUE(missing.getIssueFatalErrorIfNotFound());
    ASSERT_FALSE(reporter.reports().empty());
    EXPECT_NE(reporter.reports()[0].severity, XMLErrorReporter::ErrType_Fatal);
    // Either no document or one without a root is accepted.
    EXPECT_TRUE(!parser->getDocument() || !parser->getDocument()->getDocumentElement());
}

} // namespace
} // namespace tolvar::test
