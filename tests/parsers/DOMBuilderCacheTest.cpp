// The tree builder makes the nodes of names it has seen before from the
// parts of the first ones: the tree must be the one the checked DOM calls
// make, node for node, and subclasses still make every element themselves.
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTypeInfo.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class DOMBuilderCacheTest : public LibraryFixture {
};

std::string text(const XMLCh* value)
{
    if (!value)
        return "~";
    std::string out;
    for (; *value; ++value)
        out += *value < 0x80 ? static_cast<char>(*value) : '?';
    return out;
}

std::string typeOf(const DOMTypeInfo* info)
{
    return info ? "{" + text(info->getName()) + " " + text(info->getNamespace()) + "}" : "{}";
}

std::string names(const DOMNode* node)
{
    return text(node->getNodeName()) + "(" + text(node->getNamespaceURI()) + " " + text(node->getPrefix()) + " "
        + text(node->getLocalName()) + ")";
}

// Every node with all that the DOM shows of it, in document order.
std::string dump(const DOMNode* node)
{
    std::string out;
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        const DOMElement* const elem = static_cast<const DOMElement*>(node);
        out += "<" + names(node) + typeOf(elem->getTypeInfo());
        const DOMNamedNodeMap* const attrs = node->getAttributes();
        for (unsigned long i = 0; i < attrs->getLength(); ++i) {
            const DOMAttr* const attr = static_cast<const DOMAttr*>(attrs->item(i));
            out += " " + names(attr) + "=" + text(attr->getValue()) + typeOf(attr->getTypeInfo())
                + (attr->getSpecified() ? "" : "!s") + (attr->isId() ? "#id" : "");
            for (const DOMNode* kid = attr->getFirstChild(); kid; kid = kid->getNextSibling())
                out += "[" + std::to_string(kid->getNodeType()) + ":" + text(kid->getNodeValue()) + "]";
            if (attr->getOwnerElement() != elem)
                out += "(owner?)";
        }
        out += ">";
        break;
    }
    case DOMNode::TEXT_NODE:
        out += "'" + text(node->getNodeValue()) + "'";
        break;
    default:
        out += std::to_string(node->getNodeType()) + ":" + names(node);
    }
    for (const DOMNode* kid = node->getFirstChild(); kid; kid = kid->getNextSibling()) {
        if (kid->getParentNode() != node)
            out += "(parent?)";
        out += dump(kid);
    }
    if (node->getLastChild() && node->getLastChild()->getNextSibling())
        out += "(last?)";
    return out + (node->getNodeType() == DOMNode::ELEMENT_NODE ? "</>" : "");
}

std::unique_ptr<MemBufInputSource> source(const std::string& doc)
{
    return std::make_unique<MemBufInputSource>(
        reinterpret_cast<const XMLByte*>(doc.data()), static_cast<unsigned int>(doc.size()), "doc.xml");
}

// Names come back prefixed and unprefixed, in and out of namespaces, so that
// most nodes are made the second way.
const std::string kDocument = "<r xmlns='urn:d' xmlns:p='urn:p' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
                              " xsi:type='t' a='1'>"
                              "<p:e p:x='1' y='2'/><e x='3'/><p:e y='4' p:x='5'/>"
                              "<f xmlns=''>t<g a=''/><g a='6' b='7'/></f><e/>x<e x='8'>y</e></r>";

// The tree of kDocument as the builder's checked calls make it.
DOMDocument* byPublicCalls()
{
    DOMDocument* const doc = DOMImplementation::getImplementation()->createDocument();
    const XMLCh* const xsd = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    const XMLCh* const anyURI = SchemaSymbols::fgDT_ANYURI;
    const auto element = [&](DOMNode* parent, const char* uri, const char* name) {
        DOMElement* const elem = doc->createElementNS(uri ? XStr(uri).get() : nullptr, XStr(name));
        static_cast<DOMElementImpl*>(elem)->setTypeInfo(0, 0);
        parent->appendChild(elem);
        return elem;
    };
    const auto attribute = [&](DOMElement* elem, const char* uri, const char* name, const char* value,
                               const XMLCh* type = 0, const XMLCh* typeURI = 0) {
        DOMAttr* const attr = doc->createAttributeNS(uri ? XStr(uri).get() : nullptr, XStr(name));
        attr->setValue(XStr(value));
        elem->setAttributeNodeNS(attr);
        static_cast<DOMAttrImpl*>(attr)->setTypeInfo(type ? type : anyURI, type ? typeURI : xsd);
    };
    const char* const xmlns = "http://www.w3.org/2000/xmlns/";
    DOMElement* const r = element(doc, "urn:d", "r");
    attribute(r, xmlns, "xmlns", "urn:d");
    attribute(r, xmlns, "xmlns:p", "urn:p");
    attribute(r, xmlns, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    attribute(r, "http://www.w3.org/2001/XMLSchema-instance", "xsi:type", "t", SchemaSymbols::fgDT_QNAME, xsd);
    attribute(r, 0, "a", "1");
    DOMElement* e = element(r, "urn:p", "p:e");
    attribute(e, "urn:p", "p:x", "1");
    attribute(e, 0, "y", "2");
    e = element(r, "urn:d", "e");
    attribute(e, 0, "x", "3");
    e = element(r, "urn:p", "p:e");
    attribute(e, 0, "y", "4");
    attribute(e, "urn:p", "p:x", "5");
    DOMElement* const f = element(r, 0, "f");
    attribute(f, xmlns, "xmlns", "");
    f->appendChild(doc->createTextNode(XStr("t")));
    e = element(f, 0, "g");
    attribute(e, 0, "a", "");
    e = element(f, 0, "g");
    attribute(e, 0, "a", "6");
    attribute(e, 0, "b", "7");
    element(r, "urn:d", "e");
    r->appendChild(doc->createTextNode(XStr("x")));
    e = element(r, "urn:d", "e");
    attribute(e, 0, "x", "8");
    e->appendChild(doc->createTextNode(XStr("y")));
    return doc;
}

TEST_F(DOMBuilderCacheTest, TheBuiltTreeIsTheTreeOfTheCheckedCalls)
{
    DOMDocument* const expected = byPublicCalls();
    const std::string want = dump(expected);
    for (int round = 0; round < 2; ++round) {
        TolvarDOMParser parser;
        parser.setDoNamespaces(true);
        // Twice in one parser: the second document starts without the
        // first one's names.
        parser.parse(*source(kDocument));
        parser.parse(*source(kDocument));
        ASSERT_EQ(parser.getErrorCount(), 0);
        EXPECT_EQ(dump(parser.getDocument()), want);
        // isEqualNode compares base URIs too.
        expected->setDocumentURI(parser.getDocument()->getDocumentURI());
        EXPECT_TRUE(parser.getDocument()->getDocumentElement()->isEqualNode(expected->getDocumentElement()));
    }
    expected->release();
}

// One parser through documents that use the same names otherwise, after
// each other and again: each tree is the one a new parser builds, so that
// nothing a document left in the builder's tables reaches the next one
// (whose nodes may well lie where the last one's did).
TEST_F(DOMBuilderCacheTest, EachDocumentStartsAfreshInOneParser)
{
    const std::vector<std::string> documents = {
        kDocument,
        "<r xmlns:p='urn:q' a='2' b='3'><p:e p:x='1' x='2'/><e y='1'/><g b='1' a='2'/></r>",
        "<p:r xmlns:p='urn:d' xmlns='urn:p'><e x='3' p:x='4'/><p:e/><f a='1'/></p:r>",
        "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:type='q' a='1'><e xsi:nil='true'/></r>",
        "<!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY><!ATTLIST e x CDATA 'd' p:y CDATA 'f'"
        " xmlns:p CDATA 'urn:p'>]><r><e/><e x='1'/></r>",
        "<r><e/></r>",
        kDocument,
    };
    const auto build = [](TolvarDOMParser& parser, const std::string& doc) {
        parser.parse(*source(doc));
        EXPECT_EQ(parser.getErrorCount(), 0) << doc;
        return dump(parser.getDocument());
    };
    std::vector<std::string> fresh;
    for (const std::string& doc : documents) {
        TolvarDOMParser parser;
        parser.setDoNamespaces(true);
        fresh.push_back(build(parser, doc));
    }
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < documents.size(); ++i)
            EXPECT_EQ(build(parser, documents[i]), fresh[i]) << "round " << round << ", document " << i;
    }
}

// Elements of one name with declared defaults, the first made by the
// checked calls and the others from its parts, are alike in everything,
// their default maps included.
TEST_F(DOMBuilderCacheTest, ElementsWithDefaultsAreAlike)
{
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    parser.setValidationScheme(AbstractDOMParser::Val_Always);
    parser.parse(*source("<!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY>"
                         "<!ATTLIST e d CDATA 'dv' p:q CDATA #FIXED 'f' xmlns:p CDATA 'urn:p' i ID #IMPLIED>]>"
                         "<r><e i='a'/><e d='x' i='b'/><e/><e i='c' d='dv'/></r>"));
    ASSERT_EQ(parser.getErrorCount(), 0);
    const DOMElement* const r = parser.getDocument()->getDocumentElement();
    std::vector<std::string> seen;
    for (const DOMNode* e = r->getFirstChild(); e; e = e->getNextSibling()) {
        std::string defaults;
        const DOMNamedNodeMap* const map = static_cast<const DOMElementImpl*>(e)->getDefaultAttributes();
        for (unsigned long i = 0; i < map->getLength(); ++i)
            defaults += " " + names(map->item(i)) + "=" + text(map->item(i)->getNodeValue())
                + typeOf(static_cast<const DOMAttr*>(map->item(i))->getTypeInfo());
        seen.push_back(dump(e) + defaults);
    }
    ASSERT_EQ(seen.size(), 4u);
    // The default maps, after each element's own attributes.
    const auto defaultsOf = [](const std::string& one) { return one.substr(one.find("</>")); };
    EXPECT_NE(defaultsOf(seen[0]).find(" p:q(urn:p p q)=f"), std::string::npos) << seen[0];
    for (const std::string& one : seen)
        EXPECT_EQ(defaultsOf(one), defaultsOf(seen[0])) << one;
    // The attributes of e without d or i are those of the first e without
    // its i, and d's own value is no default.
    std::string first = seen[0].substr(0, seen[0].find("</>"));
    first.erase(first.find(" i(~ ~ i)"), first.find(" p:q") - first.find(" i(~ ~ i)"));
    EXPECT_EQ(seen[2].substr(0, seen[2].find("</>")), first);
    EXPECT_NE(seen[1].find(" d(~ ~ d)=x{"), std::string::npos) << seen[1];
    EXPECT_EQ(seen[1].find(" d(~ ~ d)=x{anyURI http://www.w3.org/2001/XMLSchema}!s"), std::string::npos) << seen[1];
    EXPECT_NE(seen[2].find("!s[3:dv]"), std::string::npos) << seen[2];
    EXPECT_EQ(parser.getDocument()->getElementById(XStr("c")), r->getLastChild());
}

// A subclass is asked for every element, with the same texts as for the
// first of its name.
class RecordingDOMParser : public TolvarDOMParser {
public:
    DOMElement* createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName) override
    {
        calls.push_back(text(namespaceURI) + " " + text(qualifiedName));
        return TolvarDOMParser::createElementNSNode(namespaceURI, qualifiedName);
    }
    std::vector<std::string> calls;
};

TEST_F(DOMBuilderCacheTest, SubclassesAreAskedForEveryElement)
{
    RecordingDOMParser parser;
    parser.setDoNamespaces(true);
    parser.parse(*source(kDocument));
    const std::vector<std::string> want = { "urn:d r", "urn:p p:e", "urn:d e", "urn:p p:e", "~ f", "~ g", "~ g",
        "urn:d e", "urn:d e" };
    EXPECT_EQ(parser.calls, want);
    DOMDocument* const expected = byPublicCalls();
    EXPECT_EQ(dump(parser.getDocument()), dump(expected));
    expected->release();
}

// Records are shared where their texts are the same; each still answers
// its own node's type.
TEST_F(DOMBuilderCacheTest, TypeRecordsAnswerAsTheirOwn)
{
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    parser.parse(*source("<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:nil='true' a='1'>"
                         "<s xsi:type='q' b='2'/></r>"));
    const DOMElement* const r = parser.getDocument()->getDocumentElement();
    const DOMElement* const s = static_cast<const DOMElement*>(r->getFirstChild());
    const XStr xsi("http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ(typeOf(r->getAttributeNodeNS(xsi, XStr("nil"))->getTypeInfo()),
        "{boolean http://www.w3.org/2001/XMLSchema}");
    EXPECT_EQ(typeOf(s->getAttributeNodeNS(xsi, XStr("type"))->getTypeInfo()),
        "{QName http://www.w3.org/2001/XMLSchema}");
    EXPECT_EQ(typeOf(r->getAttributeNode(XStr("a"))->getTypeInfo()), "{anyURI http://www.w3.org/2001/XMLSchema}");
    EXPECT_EQ(typeOf(s->getAttributeNode(XStr("b"))->getTypeInfo()), "{anyURI http://www.w3.org/2001/XMLSchema}");
    EXPECT_EQ(typeOf(s->getTypeInfo()), "{~ ~}");
}

} // namespace
} // namespace tolvar::test
