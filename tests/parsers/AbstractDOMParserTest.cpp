// The document type side of the DOM builder, fed by a real DTD scanner over
// internal subsets, and the entity-reference events driven as a scanner
// sends them.
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/framework/XMLAttr.hpp>

#include "DOMParserRun.hpp"
#include "support/DOMTreeText.hpp"
#include "support/DTDTestFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tolvar::test {
namespace {

// Sends document type and entity reference events to a DOM parser and checks the nodes they leave
// behind. The fixture starts a fresh document, gives it a document type and has the DTD scanner
// report what it reads to that same parser as its handler, so tests can then inspect the type's
// text and maps. The entity tests go on from there: they take the scanned declarations from the
// scanner's grammar and raise the element, text and reference events by hand. Events must come in
// the order reset, start, document type, declarations; one test leaves out the start to see that
// nothing is built.
std::string utf8(const XMLCh* text)
{
    // A null text gets a marker of its own, so a failed check shows unset apart from empty, and a
    // table of plain strings can expect a missing value.
    if (!text)
        return "(null)";
    std::string out;
    // Each unit is cut to a single char, so results compare properly for ASCII texts, which is
    // what these tests use.
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

class DOMDocTypeTest : public DTDTestFixture {
protected:
    // A document started and given a document type r, whose internal
    // subset is text, read by the DTD scanner into the dom().
    DOMDocumentType* readSubset(const std::string& text, const bool namespaces = true)
    {
        // The parser and the scanner settings below take the same flag, so names are treated alike
        // on both sides.
        dom().setDoNamespaces(namespaces);
        // Dropping the last document first lets one test call this repeatedly on the same parser.
        dom().resetDocument();
        dom().startDocument();
        dom().doctypeDecl(rootDecl(), XStr("pub"), XStr("sys.dtd"), true);
        DTDSettings settings;
        settings.namespaces = namespaces;
        settings.docTypeHandler = &dom();
        // The added bracket ends the subset for the scanner, so callers pass the declarations
        // alone.
        scanner().scanInternal(text + "]", settings);
        return dom().getDocument()->getDoctype();
    }

    void SetUp() override
    {
        DTDTestFixture::SetUp();
        fParser = std::make_unique<TolvarDOMParser>();
        // Kept as a member because doctypeDecl is handed a reference to it, also from tests that
        // bypass readSubset.
        fRootDecl = std::make_unique<DTDElementDecl>(XStr("r"), 0, DTDElementDecl::Any);
    }
    void TearDown() override
    {
        // Released here, not left to the destructor, so that both objects are gone before the base
        // fixture tears down.
        fRootDecl.reset();
        fParser.reset();
        DTDTestFixture::TearDown();
    }
    TolvarDOMParser& dom() { return *fParser; }

    std::unique_ptr<TolvarDOMParser> fParser;
    std::unique_ptr<DTDElementDecl> fRootDecl;
    DTDElementDecl& rootDecl() { return *fRootDecl; }
};

TEST_F(DOMDocTypeTest, TheInternalSubsetReadsBackAsTheSameDeclarations)
{
    // All cases run through one parser, so a case also fails if text from the one before it stays
    // behind.
    for (const SubsetCase& c : kSubsetCases) {
        DOMDocumentType* const type = readSubset(c.subset);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(utf8(type->getInternalSubset()), c.text) << c.subset;
        EXPECT_EQ(utf8(type->getName()), "r");
        EXPECT_EQ(utf8(type->getPublicId()), "pub");
        EXPECT_EQ(utf8(type->getSystemId()), "sys.dtd");
    }
}

TEST_F(DOMDocTypeTest, DeclarationsMakeEntityNotationAndElementNodes)
{
    // The entity e is declared twice and must still be found by name; which value won is not
    // checked. The two ATTLISTs for a must add up to one element node.
    DOMDocumentType* const type = readSubset("<!ENTITY e 'one'><!ENTITY e 'two'><!ENTITY % p 'pv'>"
                                             "<!NOTATION n PUBLIC 'np' 'ns'><!ATTLIST a x CDATA #IMPLIED>"
                                             "<!ATTLIST a y CDATA 'dy'>");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->getEntities()->getNamedItem(XStr("e")), nullptr);
    // The parameter entity is looked up by its bare name, in the same map as the general one.
    EXPECT_NE(type->getEntities()->getNamedItem(XStr("p")), nullptr);
    DOMNode* const notation = type->getNotations()->getNamedItem(XStr("n"));
    ASSERT_NE(notation, nullptr);
    // The elements map belongs to the implementation class, not to the public interface, hence the
    // cast.
    DOMNamedNodeMap* const elements = static_cast<DOMDocumentTypeImpl*>(type)->getElements();
    DOMElement* const a = static_cast<DOMElement*>(elements->getNamedItem(XStr("a")));
    ASSERT_NE(a, nullptr);
    DOMAttr* const y = a->getAttributeNode(XStr("y"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(utf8(y->getValue()), "dy");
    EXPECT_FALSE(y->getSpecified());
    // An #IMPLIED attribute has no default value, so x gets no node, while y gets one marked as
    // not specified.
    EXPECT_EQ(a->getAttributeNode(XStr("x")), nullptr);
    dom().endDocument();
    // Read-only with namespaces once the document ends.
    EXPECT_TRUE(castToNodeImpl(type)->isReadOnly());
}

TEST_F(DOMDocTypeTest, TheElementsMapGivesDefaultsTheirNamespaces)
{
    // The prefix p is bound by a default in the same list, while q is bound nowhere. The xmlns
    // default must not reach plain, since a default namespace does not apply to unprefixed
    // attributes.
    DOMDocumentType* const type = readSubset("<!ATTLIST a xmlns:p CDATA 'urn:p' p:x CDATA 'px' xml:lang CDATA 'en'"
                                             " q:z CDATA 'qz' xmlns CDATA 'urn:d' plain CDATA 'v'>");
    DOMNamedNodeMap* const elements = static_cast<DOMDocumentTypeImpl*>(type)->getElements();
    DOMElement* const a = static_cast<DOMElement*>(elements->getNamedItem(XStr("a")));
    ASSERT_NE(a, nullptr);
    struct Expect {
        const char* name;
        const char* uri;
    } expects[] = {
        { "p:x", "urn:p" },
        { "xml:lang", "http://www.w3.org/XML/1998/namespace" },
        { "xmlns:p", "http://www.w3.org/2000/xmlns/" },
        { "xmlns", "http://www.w3.org/2000/xmlns/" },
        { "q:z", "(null)" },
        { "plain", "(null)" },
    };
    for (const Expect& e : expects) {
        DOMAttr* const attr = a->getAttributeNode(XStr(e.name));
        ASSERT_NE(attr, nullptr) << e.name;
        EXPECT_EQ(utf8(attr->getNamespaceURI()), e.uri) << e.name;
    }
}

TEST_F(DOMDocTypeTest, NoInternalSubsetLeavesTheTextUnset)
{
    dom().resetDocument();
    dom().startDocument();
    dom().doctypeDecl(rootDecl(), 0, XStr("ext.dtd"), false, true);
    DTDEntityDecl decl(XStr("x"));
    decl.setValue(XStr("v"));
    dom().entityDecl(decl, false, false);
    DOMDocumentType* const type = dom().getDocument()->getDoctype();
    // The text must be null here, not empty, although the entity below still gets its node.
    EXPECT_EQ(type->getInternalSubset(), nullptr);
    EXPECT_NE(type->getEntities()->getNamedItem(XStr("x")), nullptr);
}

TEST_F(DOMDocTypeTest, EventsWithoutADocumentBuildNothing)
{
    // Without a startDocument after the reset there is no document, and each event must return
    // quietly without making one.
    dom().resetDocument();
    EXPECT_NO_THROW(dom().doctypeDecl(rootDecl(), 0, 0, true));
    DTDEntityDecl decl(XStr("x"));
    EXPECT_NO_THROW(dom().entityDecl(decl, false, false));
    EXPECT_NO_THROW(dom().endAttList(rootDecl()));
    EXPECT_EQ(dom().getDocument(), nullptr);
}

// The entity-reference events as a scanner sends them for
// <r>a&e;b&f;</r>, e being "X" and f "<i xml:base='k'/><j/>".
class EntityEvents : public DOMDocTypeTest {
protected:
    // Returns void because the ASSERT macros need it; the tests read the tree from dom()
    // afterwards.
    void build(const bool keepReferences)
    {
        dom().setCreateEntityReferenceNodes(keepReferences);
        readSubset("<!ENTITY e 'X'><!ENTITY f \"<i xml:base='k'/><j/>\">");
        const unsigned int empty = 0;
        const RefVectorOf<XMLAttr> noAttrs(1, true);
        RefVectorOf<XMLAttr> baseAttr(1, true);
        baseAttr.addElement(new XMLAttr(empty, XStr("base"), XStr("xml"), XStr("k")));
        DTDElementDecl r(XStr("r"), 0, DTDElementDecl::Any);
        DTDElementDecl i(XStr("i"), 0, DTDElementDecl::Any);
        DTDElementDecl j(XStr("j"), 0, DTDElementDecl::Any);
        const DTDEntityDecl* const e = scanner().grammar().getEntityDecl(XStr("e"));
        const DTDEntityDecl* const f = scanner().grammar().getEntityDecl(XStr("f"));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(f, nullptr);
        // readSubset has just switched namespaces on through its default argument, so turning them
        // off has to wait until after it.
        dom().setDoNamespaces(false);
        dom().startElement(r, empty, 0, noAttrs, 0, false, true);
        dom().docCharacters(XStr("a"), 1, false);
        // The content of the reference is sent between its start and end events in both modes;
        // only the setting made above decides whether a node wraps it.
        dom().startEntityReference(*e);
        dom().docCharacters(XStr("X"), 1, false);
        dom().endEntityReference(*e);
        dom().docCharacters(XStr("b"), 1, false);
        dom().startEntityReference(*f);
        // Both i and j are sent as empty elements, so no endElement follows them and j becomes a
        // sibling of i, not its child.
        dom().startElement(i, empty, 0, baseAttr, 1, true, false);
        dom().startElement(j, empty, 0, noAttrs, 0, true, false);
        dom().endEntityReference(*f);
        dom().endElement(r, empty, true, 0);
        dom().endDocument();
    }
};

TEST_F(EntityEvents, KeptReferencesHoldTheirContentReadOnly)
{
    build(true);
    DOMElement* const root = dom().getDocument()->getDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(treeText(root), "r['a',e['X'],'b',f[i,j]]");
    // The first child is the text 'a', so its next sibling is the reference to e.
    DOMNode* const e = root->getFirstChild()->getNextSibling();
    EXPECT_EQ(e->getNodeType(), DOMNode::ENTITY_REFERENCE_NODE);
    EXPECT_TRUE(castToNodeImpl(e)->isReadOnly());
    // The read-only state must reach the content too, not just the reference node.
    EXPECT_TRUE(castToNodeImpl(e->getFirstChild())->isReadOnly());
}

TEST_F(EntityEvents, ExpandedReferencesMergeTextAndCopyElements)
{
    build(false);
    DOMElement* const root = dom().getDocument()->getDocumentElement();
    // The three separate texts 'a', 'X' and 'b' end up in one node, and i and j become direct
    // children of r.
    EXPECT_EQ(treeText(root), "r['aXb',i,j]");
    DOMElement* const i = static_cast<DOMElement*>(root->getFirstChild()->getNextSibling());
    DOMElement* const j = static_cast<DOMElement*>(i->getNextSibling());
    EXPECT_EQ(utf8(i->getAttribute(XStr("xml:base"))), "k");
    // Expanding the reference must neither add a second attribute to i nor give j an xml:base.
    EXPECT_EQ(i->getAttributes()->getLength(), 1u);
    EXPECT_EQ(j->getAttributeNode(XStr("xml:base")), nullptr);
}

} // namespace
} // namespace tolvar::test
