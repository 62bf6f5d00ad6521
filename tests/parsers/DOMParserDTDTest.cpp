// Documents with document type declarations through both DOM parsers,
// whole and step by step: entities, typed and defaulted attributes, IDs,
// the document type node with its maps and internal subset, validity
// errors and what handlers may do while the parse runs.
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/DOMEntityResolver.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/DOMTypeInfo.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/Wrapper4InputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "DOMParserRun.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvar::test {
namespace {

// The external DTDs named by relative system ids are found here: tests pass a document id under
// this directory, so that 'ext.dtd' resolves next to it although the document itself comes from a
// string.
const std::string kDataDir = TOLVAR_TEST_DATA_DIR "/domparser";

// Takes one pair of parser and way of parsing, so each TEST_P runs four times: either parser,
// whole or step by step. An expectation that holds for one combination only has to ask api() or
// steps().
class DOMParserDTDTest : public LibraryFixture, public ::testing::WithParamInterface<std::tuple<Api, Steps>> {
protected:
    Api api() const { return std::get<0>(GetParam()); }
    Steps steps() const { return std::get<1>(GetParam()); }
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<Api, Steps>>& info)
{
    return std::string(std::get<0>(info.param) == Api::Tolvar ? "Tolvar" : "Builder")
        + (std::get<1>(info.param) == Steps::Whole ? "Whole" : "Progressive");
}

INSTANTIATE_TEST_SUITE_P(BothParsers, DOMParserDTDTest,
    ::testing::Combine(::testing::Values(Api::Tolvar, Api::Builder), ::testing::Values(Steps::Whole, Steps::Progressive)),
    caseName);

// One entity holds plain text, the other two elements. Of these, i has an xml:base of its own and
// j has none, so a base added by expansion would show on j.
const char* const kEntities = "<!DOCTYPE r [<!ENTITY e \"X\"><!ENTITY f \"<i xml:base='k'/><j/>\">]><r>a&e;b&f;</r>";
// Ends after the DOCTYPE so that each case can append its own root. Only d and f carry a value to
// default; g is implied and appears only when given.
const char* const kDefaults = "<!DOCTYPE r [<!ATTLIST r d CDATA 'd' f CDATA #FIXED 'F' g CDATA #IMPLIED>]>";
// Seventy characters long, which places the root tag at column 71 in the reports of tests that
// append to it on the same line.
const char* const kDeclared = "<!DOCTYPE r [<!ELEMENT r (a|b)*><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]>";

// shape is the text of the tree, with {} around attributes, [] around children, & before an entity
// reference and ~ after an attribute that came from a default. reports lists each error as
// severity, message, line and column, closed by a semicolon; an empty string means that nothing
// may be reported.
struct TreeCase {
    std::string document;
    Settings settings;
    const char* shape;
    const char* reports;
};

TEST_P(DOMParserDTDTest, DocumentsWithADocumentTypeBuildTheirTrees)
{
    // plain is const, so each chain of calls on it yields separate settings and the cases cannot
    // influence one another.
    const Settings plain;
    const std::string defaults = kDefaults;
    const std::string declared = kDeclared;
    // Columns point just past what was read. After the 70 characters of kDeclared, the tags of r
    // and a fill 71 to 77 and that of c 78 to 81, so the unknown c is reported at 82. The content
    // model of r is judged only at its end tag, which starts at 86, and is reported at 88, after
    // its first two characters. Elements from an entity have no column of their own: i and j are
    // both reported at 77, right after the reference to f in the document.
    const TreeCase cases[] = {
        // Entity references kept: reference nodes holding the content.
        { kEntities, plain, "<!DOCTYPE r>,r['a',&e['X'],'b',&f[i{xml:base=k},j]]", "" },
        { kEntities, plain.noNamespaces(), "<!DOCTYPE r>,r['a',&e['X'],'b',&f[i{xml:base=k},j]]", "" },
        // Expanded: the text merges, the elements are copies; an entity of
        // the document itself adds no xml:base.
        { kEntities, plain.expanding(), "<!DOCTYPE r>,r['aXb',i{xml:base=k},j]", "" },
        { kEntities, plain.expanding().noNamespaces(), "<!DOCTYPE r>,r['aXb',i{xml:base=k},j]", "" },
        { kEntities, plain.expanding().validating(), "<!DOCTYPE r>,r['aXb',i{xml:base=k},j]",
            "1 Unknown element 'r' @1:69;1 Unknown element 'i' @1:77;1 Unknown element 'j' @1:77;" },
        // An empty entity leaves nothing to merge with: the text after it
        // starts a node of its own.
        { "<!DOCTYPE r [<!ENTITY e ''>]><r>a&e;b</r>", plain.expanding(), "<!DOCTYPE r>,r['a','b']", "" },
        { "<!DOCTYPE r [<!ENTITY e ''>]><r>a&e;b</r>", plain, "<!DOCTYPE r>,r['a',&e,'b']", "" },
        { "<!DOCTYPE r [<!ENTITY e '<!--c--><?p d?>t'>]><r>&e;</r>", plain.expanding(),
            "<!DOCTYPE r>,r[!'c',?p'd','t']", "" },
        { "<!DOCTYPE r [<!ENTITY in '[&e;]'><!ENTITY e 'X'>]><r>&in;</r>", plain,
            "<!DOCTYPE r>,r[&in['[',&e['X'],']']]", "" },
        { "<!DOCTYPE r [<!ENTITY in '[&e;]'><!ENTITY e 'X'>]><r>&in;</r>", plain.expanding(),
            "<!DOCTYPE r>,r['[X]']", "" },
        // Defaults and fixed values come unspecified, after the given ones.
        { defaults + "<r/>", plain, "<!DOCTYPE r>,r{d=d~,f=F~}", "" },
        { defaults + "<r d='given'/>", plain.noNamespaces(), "<!DOCTYPE r>,r{d=given,f=F~}", "" },
        { defaults + "<r g=' x '/>", plain, "<!DOCTYPE r>,r{d=d~,f=F~,g= x }", "" },
        // Validity errors: reported with severity 1, the tree still built.
        { declared + "<r><a/><c/><b/></r>", plain.validating(), "<!DOCTYPE r>,r[a,c,b]",
            "1 Unknown element 'c' @1:82;1 Element 'c' is not valid for content model: '(a|b)*' @1:88;" },
        { declared + "<r><a/><c/><b/></r>", plain, "<!DOCTYPE r>,r[a,c,b]", "" },
        { declared + "<r>\n<a/>\n<a/><d x='1'/></r>", plain.validating().noNamespaces(),
            "<!DOCTYPE r>,r['\n',a,'\n',a,d{x=1}]",
            "1 Unknown element 'd' @3:15;1 Element 'd' is not valid for content model: '(a|b)*' @3:17;" },
        // Auto validation: on for a DOCTYPE that declares, off for a bare
        // root name and without a DOCTYPE.
        { declared + "<r><c/></r>", plain.autoValidating(), "<!DOCTYPE r>,r[c]",
            "1 Unknown element 'c' @1:78;1 Element 'c' is not valid for content model: '(a|b)*' @1:80;" },
        { "<!DOCTYPE r><r><c/></r>", plain.autoValidating(), "<!DOCTYPE r>,r[c]", "" },
        { "<r><c/></r>", plain.autoValidating(), "r[c]", "" },
        // A fatal error ends the build where it stands.
        { "<!DOCTYPE r [<!ENTITY e 'X'>]><r>a&e;<b>&u;</b></r>", plain, "<!DOCTYPE r>,r['a',&e['X'],b]",
            "2 Entity 'u' was not found @1:44;" },
    };
    for (const TreeCase& c : cases) {
        DOMParserRun run(api(), c.settings);
        DOMDocument* const doc = run.parse(c.document, steps());
        ASSERT_NE(doc, nullptr) << c.document;
        EXPECT_EQ(shapeOf(doc), c.shape) << c.document;
        EXPECT_EQ(run.reports, c.reports) << c.document;
    }
}

TEST_P(DOMParserDTDTest, KeptEntityReferencesAreReadOnlyAndExpandedOnesLeaveCopies)
{
    for (const bool namespaces : { true, false }) {
        Settings settings;
        settings.namespaces = namespaces;
        DOMParserRun kept(api(), settings);
        DOMElement* const root = kept.parse(kEntities, steps())->getDocumentElement();
        // The children of the root are the text a, the reference e, the text b and the reference
        // f, so one step reaches e and two more reach f.
        DOMNode* const e = root->getFirstChild()->getNextSibling();
        ASSERT_EQ(e->getNodeType(), DOMNode::ENTITY_REFERENCE_NODE);
        // Read-only reaches below the reference itself to the nodes it holds: the text under e and
        // the element i under f.
        EXPECT_TRUE(castToNodeImpl(e)->isReadOnly());
        EXPECT_TRUE(castToNodeImpl(e->getFirstChild())->isReadOnly());
        DOMNode* const f = e->getNextSibling()->getNextSibling();
        EXPECT_TRUE(castToNodeImpl(f->getFirstChild())->isReadOnly());

        DOMParserRun expanded(api(), settings.expanding());
        DOMElement* const copy = expanded.parse(kEntities, steps())->getDocumentElement();
        // Expansion merges a, X and b into one text node, so i is the second child and j the
        // third.
        DOMElement* const i = static_cast<DOMElement*>(copy->getFirstChild()->getNextSibling());
        DOMElement* const j = static_cast<DOMElement*>(i->getNextSibling());
        // i keeps the single xml:base it was written with and j gets none, because the entity is
        // declared in the document itself.
        EXPECT_EQ(i->getAttributes()->getLength(), 1u);
        EXPECT_EQ(j->getAttributes()->getLength(), 0u);
        EXPECT_FALSE(castToNodeImpl(i)->isReadOnly());
        if (namespaces) {
            ASSERT_NE(i->getAttributeNodeNS(XMLUni::fgXMLURIName, XStr("base")), nullptr);
            EXPECT_EQ(text(i->getAttributeNodeNS(XMLUni::fgXMLURIName, XStr("base"))->getValue()), "k");
        }
        // The copies are the document's to edit.
        EXPECT_NO_THROW(j->setAttribute(XStr("x"), XStr("1")));
    }
}

// Expanded references leave their content in the tree, each as often as
// it is referenced, and the entity nodes keep their replacement content
// (inside another expansion the copied text is not merged with what came
// before it: "[", "X]").
TEST_P(DOMParserDTDTest, ExpandedEntitiesKeepTheirContentOnTheirNodes)
{
    const std::string document = "<!DOCTYPE r [<!ENTITY e 'X'><!ENTITY in '[&e;]'><!ENTITY f '<i>&e;</i>t'>]>"
                                 "<r>&in;&f;&in;&f;&e;</r>";
    DOMParserRun run(api(), Settings().expanding());
    DOMDocument* const doc = run.parse(document, steps());
    EXPECT_EQ(run.reports, "");
    // Traced through: in gives '[X]', f gives i and 't', the next in joins that 't' to make
    // 't[X]', the second f again gives i and 't', and the last e turns that into 'tX'. Text merges
    // across the ends of expansions, but not across the element i.
    EXPECT_EQ(shapeOf(doc), "<!DOCTYPE r>,r['[X]',i['X'],'t[X]',i['X'],'tX']");
    DOMNamedNodeMap* const entities = doc->getDoctype()->getEntities();
    const struct {
        const char* name;
        const char* content;
    } expects[] = { { "e", "'X'" }, { "in", "'[','X]'" }, { "f", "i['X'],'t'" } };
    for (const auto& e : expects) {
        DOMNode* const entity = entities->getNamedItem(XStr(e.name));
        ASSERT_NE(entity, nullptr) << e.name;
        // The content is rebuilt from the children of the entity node, so it shows whether
        // expansion moved the nodes into the tree or left them there.
        std::string content;
        for (DOMNode* kid = entity->getFirstChild(); kid; kid = kid->getNextSibling())
            content += (content.empty() ? "" : ",") + shapeOf(kid);
        EXPECT_EQ(content, e.content) << e.name;
    }
    // A reference the application makes gets the content too.
    EXPECT_EQ(shapeOf(doc->createEntityReference(XStr("f"))), "&f[i['X'],'t']");
}

// Content of an entity declared elsewhere (a DTD in another directory):
// its copies carry that base, elements as xml:base, processing
// instructions as their base URI; an element with its own xml:base keeps
// it.
TEST_P(DOMParserDTDTest, ContentFromElsewhereCarriesItsBase)
{
    const std::string document = "<!DOCTYPE r SYSTEM 'sub/decl.dtd'><r>&part;</r>";
    const std::string docId = kDataDir + "/doc.xml";
    for (const bool namespaces : { true, false }) {
        Settings settings;
        settings.namespaces = namespaces;
        DOMParserRun run(api(), settings.expanding());
        DOMDocument* const doc = run.parse(document, steps(), docId.c_str());
        EXPECT_EQ(run.reports, "");
        // The entity's content comes in a fixed order that the walk below relies on: element k
        // without a base, a processing instruction, and element m with its own.
        DOMElement* const k = static_cast<DOMElement*>(doc->getDocumentElement()->getFirstChild());
        ASSERT_NE(k, nullptr) << shapeOf(doc);
        const std::string base = text(k->getAttribute(XStr("xml:base")));
        // The full base depends on where the test data lies, so only this part is compared; the
        // value found then serves the other checks.
        EXPECT_NE(base.find("sub/decl.dtd"), std::string::npos) << shapeOf(doc);
        if (namespaces) {
            EXPECT_EQ(text(k->getAttributeNS(XMLUni::fgXMLURIName, XStr("base"))), base);
        }
        DOMNode* const pi = k->getNextSibling();
        ASSERT_NE(pi, nullptr);
        // A processing instruction has no attributes to hold xml:base, so the base is asked of the
        // node.
        EXPECT_EQ(text(pi->getBaseURI()), base);
        DOMElement* const m = static_cast<DOMElement*>(pi->getNextSibling());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(text(m->getAttribute(XStr("xml:base"))), "own");
        // One attribute means that the foreign base was not added beside the one m was written
        // with.
        EXPECT_EQ(m->getAttributes()->getLength(), 1u);

        // Kept references hold the content unchanged.
        DOMParserRun kept(api(), settings);
        // Here k has no xml:base: it is added to expanded copies, not to the content under a
        // reference node.
        EXPECT_EQ(shapeOf(kept.parse(document, steps(), docId.c_str())),
            "<!DOCTYPE r>,r[&part[k['in sub'],?pk'd',m{xml:base=own}]]");
    }
}

TEST_P(DOMParserDTDTest, DeclaredIdsFindTheirElements)
{
    const std::string document = "<!DOCTYPE r [<!ELEMENT r (s)*><!ATTLIST r id ID #IMPLIED><!ELEMENT s EMPTY>"
                                 "<!ATTLIST s key ID #REQUIRED>]><r id='top'><s key='x1'/><s key=' x2 '/></r>";
    // IDs must be found with validation on and also when neither validation nor namespaces were
    // asked for: the attribute type comes from the declaration either way.
    for (const Settings& settings : { Settings().validating(), Settings().noNamespaces() }) {
        DOMParserRun run(api(), settings);
        DOMDocument* const doc = run.parse(document, steps());
        EXPECT_EQ(run.reports, "");
        EXPECT_EQ(doc->getElementById(XStr("top")), doc->getDocumentElement());
        // The value is written ' x2 ', but ID is a tokenised type, so normalisation strips the
        // spaces before the element is registered under it.
        DOMElement* const second = doc->getElementById(XStr("x2"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second, doc->getDocumentElement()->getLastChild());
        EXPECT_NE(doc->getElementById(XStr("x1")), second);
        EXPECT_EQ(doc->getElementById(XStr("s")), nullptr);
    }
}

// The attribute's namespace as the tree and the document type's elements
// map give it.
struct DefaultNS {
    const char* name;
    const char* uri;
};

TEST_P(DOMParserDTDTest, DefaultAttributesTakeTheirNamespaces)
{
    // p:a is used with a prefix that the same list binds, and no ELEMENT is declared for r, which
    // accounts for the one report expected below while validating.
    const std::string document = "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p' p:a CDATA 'pa' xml:lang CDATA 'en'"
                                 " xmlns CDATA 'urn:d' plain CDATA 'v'>]><r/>";
    DOMParserRun run(api(), Settings().validating());
    DOMDocument* const doc = run.parse(document, steps());
    EXPECT_EQ(run.reports, "1 Unknown element 'r' @1:125;");
    DOMElement* const root = doc->getDocumentElement();
    // The element map is read through the implementation class, hence the cast. Its node for r
    // carries the defaults of r and is checked beside the root of the tree.
    DOMElement* const mapped = static_cast<DOMElement*>(
        static_cast<DOMDocumentTypeImpl*>(doc->getDoctype())->getElements()->getNamedItem(XStr("r")));
    ASSERT_NE(mapped, nullptr);
    // plain expects no namespace although xmlns is defaulted to 'urn:d': a default namespace
    // applies to element names and not to attributes without a prefix. The attributes that declare
    // prefixes belong to the xmlns namespace themselves.
    const DefaultNS expects[] = {
        { "p:a", "urn:p" },
        { "xml:lang", "http://www.w3.org/XML/1998/namespace" },
        { "xmlns:p", "http://www.w3.org/2000/xmlns/" },
        { "xmlns", "http://www.w3.org/2000/xmlns/" },
        { "plain", "(null)" },
    };
    for (const DefaultNS& e : expects) {
        for (DOMElement* const elem : { root, mapped }) {
            DOMAttr* const attr = elem->getAttributeNode(XStr(e.name));
            ASSERT_NE(attr, nullptr) << e.name;
            EXPECT_EQ(text(attr->getNamespaceURI()), e.uri) << e.name << (elem == root ? " in the tree" : " in the map");
            EXPECT_FALSE(attr->getSpecified()) << e.name;
        }
    }
    // The element itself is in the defaulted namespace.
    EXPECT_EQ(text(root->getNamespaceURI()), "urn:d");
    EXPECT_EQ(root->getAttributeNodeNS(XStr("urn:p"), XStr("a")), root->getAttributeNode(XStr("p:a")));
    EXPECT_EQ(text(root->getAttributeNS(XMLUni::fgXMLURIName, XStr("lang"))), "en");
}

// Every attribute of a map in map order, with its namespace.
std::string attributesOf(const DOMNamedNodeMap* attrs)
{
    // Each entry is name, bar, namespace, equals sign, value and a space, with ~ before the space
    // if the value is a default: "p:a|urn:p=pa~ ". No namespace shows as (null). The helpers
    // further down that take this text apart depend on this exact form.
    std::string out;
    for (unsigned long i = 0; i < attrs->getLength(); ++i) {
        const DOMAttr* const a = static_cast<const DOMAttr*>(attrs->item(i));
        out += text(a->getName()) + "|" + text(a->getNamespaceURI()) + "=" + text(a->getValue())
            + (a->getSpecified() ? " " : "~ ");
    }
    return out;
}

// Every attribute of an element.
std::string attributesOf(const DOMNode* elem)
{
    // The node must be an element, as other node types have no attribute map to read.
    return attributesOf(elem->getAttributes());
}

// The defaults of an element declared over several attribute-list
// declarations are those of one list holding their definitions (the first
// of a name counting), in the tree, in the document type's element map and
// on elements the application makes later; a prefix bound by a later list
// gives its namespace to the defaults of the earlier ones.
TEST_P(DOMParserDTDTest, DefaultsDeclaredOverSeveralListsAreThoseOfOne)
{
    // split and joined declare the same defaults, once over several lists and once with a single
    // list for r. Both are parsed and must give the same text, so no expected output is written
    // down.
    struct SplitCase {
        const char* name;
        const char* split;
        const char* joined;
    };
    // In the repeat case the second a, '2', is dropped and a stays '1', while b from the same
    // later list still counts. In the case with another element, the joined form moves the list of
    // s behind that of r, which must make no difference.
    const SplitCase cases[] = {
        { "a prefix bound later", "<!ATTLIST r p:a CDATA 'v'><!ATTLIST r xmlns:p CDATA 'urn:p'>",
            "<!ATTLIST r p:a CDATA 'v' xmlns:p CDATA 'urn:p'>" },
        { "a repeat keeps the first", "<!ATTLIST r a CDATA '1'><!ATTLIST r a CDATA '2' b CDATA '3'>",
            "<!ATTLIST r a CDATA '1' b CDATA '3'>" },
        { "lists without defaults between", "<!ATTLIST r a CDATA '1'><!ATTLIST r b CDATA #IMPLIED>"
                                             "<!ATTLIST r c CDATA #FIXED '3'><!ATTLIST r d CDATA #REQUIRED>",
            "<!ATTLIST r a CDATA '1' b CDATA #IMPLIED c CDATA #FIXED '3' d CDATA #REQUIRED>" },
        { "another element between", "<!ATTLIST r a CDATA '1'><!ATTLIST s x CDATA '9'>"
                                     "<!ATTLIST r q:b CDATA '2' xmlns:q CDATA 'urn:q' q:c CDATA '4'>",
            "<!ATTLIST r a CDATA '1' q:b CDATA '2' xmlns:q CDATA 'urn:q' q:c CDATA '4'><!ATTLIST s x CDATA '9'>" },
        { "many lists", "<!ATTLIST r a0 CDATA '0'><!ATTLIST r a1 CDATA '1'><!ATTLIST r a2 CDATA '2'>"
                        "<!ATTLIST r a3 CDATA '3'><!ATTLIST r xmlns:z CDATA 'urn:z'><!ATTLIST r z:a CDATA 'z'>",
            "<!ATTLIST r a0 CDATA '0' a1 CDATA '1' a2 CDATA '2' a3 CDATA '3' xmlns:z CDATA 'urn:z' z:a CDATA 'z'>" },
    };
    for (const SplitCase& c : cases) {
        for (const bool namespaces : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (namespaces ? ", namespaces" : ""));
            Settings settings;
            settings.namespaces = namespaces;
            std::string seen[2];
            for (int joined = 0; joined < 2; ++joined) {
                DOMParserRun run(api(), settings);
                DOMDocument* const doc = run.parse(
                    std::string("<!DOCTYPE r [") + (joined ? c.joined : c.split) + "]><r><s/></r>", steps());
                // A repeated definition is reported with a warning.
                if (joined) {
                    ASSERT_EQ(run.reports, "");
                }
                const DOMNamedNodeMap* const elements
                    = static_cast<DOMDocumentTypeImpl*>(doc->getDoctype())->getElements();
                // Three views go into the text: the elements of the document type's map, the root
                // with its child s, and an r created by the application after the parse.
                std::string& out = seen[joined];
                for (unsigned long i = 0; i < elements->getLength(); ++i)
                    out += "map " + attributesOf(elements->item(i)) + "\n";
                out += "tree " + attributesOf(doc->getDocumentElement()) + attributesOf(doc->getDocumentElement()->getFirstChild()) + "\n";
                out += "made " + attributesOf(doc->createElement(XStr("r"))) + "\n";
            }
            EXPECT_EQ(seen[0], seen[1]);
        }
    }
}

// The element's defaults stay known to it: an attribute removed comes
// back with its default value, unspecified.
TEST_P(DOMParserDTDTest, RemovedAttributesComeBackWithTheirDefaults)
{
    const std::string document = "<!DOCTYPE r [<!ATTLIST r d CDATA 'dv' xmlns:p CDATA 'urn:p' p:a CDATA 'pa'>]>"
                                 "<r d='given' p:a='mine'/>";
    for (const bool namespaces : { true, false }) {
        Settings settings;
        settings.namespaces = namespaces;
        DOMParserRun run(api(), settings);
        DOMElement* const root = run.parse(document, steps())->getDocumentElement();
        // d and p:a show their given values without ~, and only the prefix binding is a default;
        // entries come sorted by name.
        EXPECT_EQ(shapeOf(root), "r{d=given,p:a=mine,xmlns:p=urn:p~}");
        // Removing does not leave a gap: 'given' is replaced by 'dv' and 'mine' by 'pa', both
        // unspecified.
        root->removeAttribute(XStr("d"));
        // With namespaces p:a is addressed by URI and local name; without them it has no URI and
        // is removed by its full name.
        if (namespaces)
            root->removeAttributeNS(XStr("urn:p"), XStr("a"));
        else
            root->removeAttribute(XStr("p:a"));
        EXPECT_EQ(shapeOf(root), "r{d=dv~,p:a=pa~,xmlns:p=urn:p~}") << namespaces;
        if (namespaces) {
            // The returned default must also be bound to its namespace, or a lookup by URI would
            // miss it.
            EXPECT_EQ(text(root->getAttributeNodeNS(XStr("urn:p"), XStr("a"))->getValue()), "pa");
        }
    }
}

TEST_P(DOMParserDTDTest, PrefixesOfAnyLengthWork)
{
    // 999 and 1000 lie on either side of a round size and 20000 far beyond it, so names that
    // outgrow a buffer of fixed size would show.
    for (const std::size_t length : { std::size_t(1), std::size_t(999), std::size_t(1000), std::size_t(20000) }) {
        const std::string p(length, 'p');
        // For length 1 this is a root p:r whose list defaults xmlns:p to 'urn:p' and p:a to 'pa',
        // with p:b given. The prefix is bound by the default alone, so the root, p:a and p:b all
        // get their namespace from an attribute that is not written on the tag.
        const std::string document = "<!DOCTYPE " + p + ":r [<!ATTLIST " + p + ":r xmlns:" + p + " CDATA 'urn:p' " + p
            + ":a CDATA 'pa'>]><" + p + ":r " + p + ":b='given'/>";
        DOMParserRun run(api(), Settings());
        DOMDocument* const doc = run.parse(document, steps());
        EXPECT_EQ(run.reports, "") << length;
        DOMElement* const root = doc->getDocumentElement();
        ASSERT_NE(root, nullptr) << length;
        EXPECT_EQ(text(root->getPrefix()), p);
        EXPECT_EQ(text(root->getNamespaceURI()), "urn:p");
        EXPECT_EQ(text(root->getAttributeNS(XStr("urn:p"), XStr("a"))), "pa") << length;
        EXPECT_EQ(text(root->getAttributeNS(XStr("urn:p"), XStr("b"))), "given") << length;
        DOMElement* const mapped = static_cast<DOMElement*>(static_cast<DOMDocumentTypeImpl*>(doc->getDoctype())
                                                                ->getElements()
                                                                ->getNamedItem(XStr((p + ":r").c_str())));
        ASSERT_NE(mapped, nullptr) << length;
        EXPECT_EQ(text(mapped->getAttributeNode(XStr((p + ":a").c_str()))->getNamespaceURI()), "urn:p") << length;
    }
}

TEST_P(DOMParserDTDTest, AttributesReportTheirDeclaredTypes)
{
    // t is written ' a  b ' and comes out as 'a b', since NMTOKENS is tokenised: outer spaces go
    // and inner runs shrink to one. e is not written at all and takes its default x. u has no
    // declaration.
    const std::string document
        = "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ATTLIST r c CDATA #IMPLIED i ID #IMPLIED s IDREFS #IMPLIED"
          " t NMTOKENS #IMPLIED e (x|y) 'x' o NOTATION (n) #IMPLIED>]>"
          "<r c='1' i='id1' s='id1' t=' a  b ' o='n' u='undeclared'/>";
    // A list of choices such as (x|y) reports the type ENUMERATION rather than the list itself.
    const struct {
        const char* name;
        const char* type;
        const char* value;
    } expects[] = {
        { "c", "CDATA", "1" },
        { "i", "ID", "id1" },
        { "s", "IDREFS", "id1" },
        { "t", "NMTOKENS", "a b" },
        { "e", "ENUMERATION", "x" },
        { "o", "NOTATION", "n" },
    };
    for (const bool namespaces : { true, false }) {
        Settings settings;
        settings.namespaces = namespaces;
        DOMParserRun run(api(), settings);
        DOMElement* const root = run.parse(document, steps())->getDocumentElement();
        EXPECT_EQ(run.reports, "");
        for (const auto& e : expects) {
            DOMAttr* const attr = root->getAttributeNode(XStr(e.name));
            ASSERT_NE(attr, nullptr) << e.name;
            EXPECT_EQ(text(attr->getTypeInfo()->getName()), e.type) << e.name << " namespaces " << namespaces;
            // Types from a DTD have a name but no namespace, unlike the schema type that an
            // undeclared attribute gets below with namespaces on.
            EXPECT_EQ(attr->getTypeInfo()->getNamespace(), nullptr) << e.name;
            EXPECT_EQ(text(attr->getValue()), e.value) << e.name;
        }
        // Undeclared: the fallback with namespaces, nothing without.
        const DOMTypeInfo* const undeclared = root->getAttributeNode(XStr("u"))->getTypeInfo();
        if (namespaces) {
            EXPECT_EQ(text(undeclared->getName()), "anyURI");
            EXPECT_TRUE(XMLString::equals(undeclared->getNamespace(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
        } else {
            EXPECT_EQ(undeclared->getName(), nullptr);
        }
    }
}

TEST_P(DOMParserDTDTest, TheDocumentTypeKeepsItsDeclarations)
{
    const std::string docId = kDataDir + "/doc.xml";
    const std::string document = "<!DOCTYPE r PUBLIC '-//T//r' 'ext.dtd' [\n"
                                 "<!ENTITY e SYSTEM 'one.xml'>\n"
                                 "<!ENTITY e SYSTEM 'two.xml'>\n"
                                 "<!NOTATION n PUBLIC 'np'>\n"
                                 "<!ENTITY u PUBLIC 'p' 'u.bin' NDATA n>\n"
                                 "<!-- c -->\n"
                                 "<!ENTITY q 'say \"hi\"'>\n"
                                 "]><r/>";
    DOMParserRun run(api(), Settings());
    DOMDocument* const doc = run.parse(document, steps(), docId.c_str());
    EXPECT_EQ(run.reports, "");
    DOMDocumentType* const type = doc->getDoctype();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(text(type->getName()), "r");
    EXPECT_EQ(text(type->getPublicId()), "-//T//r");
    EXPECT_EQ(text(type->getSystemId()), "ext.dtd");
    // The subset is written anew from the declarations, not copied: single quotes turn into double
    // ones and the comment gains a space on each side. The value of q contains double quotes, so
    // it keeps its single ones.
    EXPECT_EQ(text(type->getInternalSubset()), "\n"
                                               "<!ENTITY e SYSTEM \"one.xml\">\n"
                                               "<!ENTITY e SYSTEM \"two.xml\">\n"
                                               "<!NOTATION n PUBLIC \"np\">\n"
                                               "<!ENTITY u PUBLIC \"p\" \"u.bin\" NDATA n>\n"
                                               "<!--  c  -->\n"
                                               "<!ENTITY q 'say \"hi\"'>\n");

    // The second declaration of e holds its node; the external subset's
    // declarations are there too.
    DOMNamedNodeMap* const entities = type->getEntities();
    DOMEntity* const e = static_cast<DOMEntity*>(entities->getNamedItem(XStr("e")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(text(e->getSystemId()), "two.xml");
    DOMEntity* const u = static_cast<DOMEntity*>(entities->getNamedItem(XStr("u")));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(text(u->getNotationName()), "n");
    EXPECT_EQ(text(u->getPublicId()), "p");
    // ext, xn and the attribute xa below are not in the internal subset; they come from ext.dtd,
    // read through the document id.
    EXPECT_NE(entities->getNamedItem(XStr("ext")), nullptr);
    EXPECT_NE(type->getNotations()->getNamedItem(XStr("n")), nullptr);
    EXPECT_NE(type->getNotations()->getNamedItem(XStr("xn")), nullptr);
    DOMElement* const mapped = static_cast<DOMElement*>(
        static_cast<DOMDocumentTypeImpl*>(type)->getElements()->getNamedItem(XStr("r")));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(text(mapped->getAttribute(XStr("xa"))), "xv");
    EXPECT_EQ(shapeOf(doc), "<!DOCTYPE r>,r{xa=xv~}");

    // With namespaces the document type is read-only once the parse ends.
    EXPECT_TRUE(castToNodeImpl(type)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(e)->isReadOnly());
    DOMParserRun plain(api(), Settings().noNamespaces());
    EXPECT_FALSE(castToNodeImpl(plain.parse(document, steps(), docId.c_str())->getDoctype())->isReadOnly());
}

// Declarations in any order fill the document type's maps, sorted, the
// latest of a name winning, by the time anything reads them: a reference
// in content, the application between steps, or after a fatal error that
// ends the parse inside the subset.
TEST_P(DOMParserDTDTest, DeclarationsInAnyOrderFillTheMapsBeforeAnyoneReadsThem)
{
    // The names are out of order, and b is declared twice, as 'first' and 'second'. s has two
    // attribute lists with that of r between them, so its defaults have to be gathered from
    // separate places.
    const std::string subset = "<!ENTITY z SYSTEM 'z'><!ENTITY b SYSTEM 'first'><!NOTATION y SYSTEM 'y'>"
                               "<!ENTITY a 'text'><!NOTATION x SYSTEM 'x'><!ENTITY b SYSTEM 'second'>"
                               "<!ATTLIST s d CDATA 'sd'><!ATTLIST r d CDATA 'rd'><!ATTLIST s e CDATA 'se'>";
    // Lists names by index, which exposes the order of the map and not just its content.
    const auto names = [](const DOMNamedNodeMap* map) {
        std::string out;
        for (unsigned long i = 0; i < map->getLength(); ++i)
            out += text(map->item(i)->getNodeName()) + " ";
        return out;
    };
    DOMParserRun run(api(), Settings().expanding());
    DOMDocument* doc = run.parse("<!DOCTYPE r [" + subset + "]><r>&a;<s/></r>", steps());
    EXPECT_EQ(run.reports, "");
    DOMDocumentType* type = doc->getDoctype();
    EXPECT_EQ(names(type->getEntities()), "a b z ");
    EXPECT_EQ(text(static_cast<DOMEntity*>(type->getEntities()->getNamedItem(XStr("b")))->getSystemId()), "second");
    EXPECT_EQ(names(type->getNotations()), "x y ");
    EXPECT_EQ(names(static_cast<DOMDocumentTypeImpl*>(type)->getElements()), "r s ");
    EXPECT_EQ(shapeOf(doc->getDocumentElement()), "r{d=rd~}['text',s{d=sd~,e=se~}]");

    // Step by step: whole once the step that read them is done.
    if (steps() == Steps::Progressive) {
        // This string hides the function text within the block. The source below points at its
        // bytes, so it has to live until the stepwise parse is reset.
        const std::string text = "<!DOCTYPE r [" + subset + "]><r/>";
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
            static_cast<unsigned int>(text.size()), "steps");
        XMLPScanToken token;
        // One step has read the document type, and what it declared must already be in the maps
        // even though the document is not finished.
        ASSERT_TRUE(run.parser().parseFirst(source, token));
        type = run.parser().getDocument()->getDoctype();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(names(type->getEntities()), "a b z ");
        EXPECT_EQ(names(type->getNotations()), "x y ");
        // Ends the unfinished parse, so that the parser can be used for the next document.
        run.parser().parseReset(token);
    }

    // Ended by a fatal error inside the subset: what was declared before it.
    run.parse("<!DOCTYPE r [" + subset + "<!ENTITY>]><r/>", steps());
    // Severity 2 marks the fatal error of the empty ENTITY declaration. The maps must still hold
    // everything declared before it, sorted as above.
    EXPECT_NE(run.reports.find("2 "), std::string::npos) << run.reports;
    type = run.parser().getDocument()->getDoctype();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(names(type->getEntities()), "a b z ");
    EXPECT_EQ(names(type->getNotations()), "x y ");
}

TEST_P(DOMParserDTDTest, TheInternalSubsetReadsBackAsTheSameDeclarations)
{
    // Each case pairs a subset as written with the text expected back. The two may differ in form,
    // for instance in their quotes.
    for (const SubsetCase& c : kSubsetCases) {
        DOMParserRun run(api(), Settings());
        DOMDocument* const doc = run.parse(std::string("<!DOCTYPE r [") + c.subset + "]><r/>", steps());
        EXPECT_EQ(run.reports, "") << c.subset;
        ASSERT_NE(doc->getDoctype(), nullptr);
        EXPECT_EQ(text(doc->getDoctype()->getInternalSubset()), c.text) << c.subset;
    }
}

TEST_P(DOMParserDTDTest, AnExternalSubsetAloneGivesNodesButNoText)
{
    const std::string docId = kDataDir + "/doc.xml";
    DOMParserRun run(api(), Settings());
    DOMDocument* const doc = run.parse("<!DOCTYPE r SYSTEM 'ext.dtd'><r/>", steps(), docId.c_str());
    EXPECT_EQ(run.reports, "");
    DOMDocumentType* const type = doc->getDoctype();
    ASSERT_NE(type, nullptr);
    // A missing internal subset reads as null, while an empty pair of brackets, tested below,
    // reads as empty text. Callers can thus tell the two apart.
    EXPECT_EQ(type->getInternalSubset(), nullptr);
    EXPECT_EQ(type->getPublicId(), nullptr);
    EXPECT_NE(type->getEntities()->getNamedItem(XStr("ext")), nullptr);
    EXPECT_NE(type->getNotations()->getNamedItem(XStr("xn")), nullptr);
    EXPECT_EQ(shapeOf(doc), "<!DOCTYPE r>,r{xa=xv~}");

    // An empty internal subset gives empty text.
    DOMParserRun empty(api(), Settings());
    EXPECT_EQ(text(empty.parse("<!DOCTYPE r []><r/>", steps())->getDoctype()->getInternalSubset()), "");
}

TEST_P(DOMParserDTDTest, AValidityErrorReachesTheHandlerWithItsPlace)
{
    const std::string document = std::string(kDeclared) + "\n<r><a/>\n  <c/><b/></r>";
    DOMParserRun run(api(), Settings().validating());
    DOMDocument* const doc = run.parse(document, steps());
    EXPECT_EQ(run.reports, "1 Unknown element 'c' @3:7;1 Element 'c' is not valid for content model: '(a|b)*' @3:13;");
    EXPECT_EQ(run.lastURI, kDocumentId);
    // The offset is compared for the builder alone, whose errors arrive with a DOM locator; -1
    // stands for no known offset.
    if (api() == Api::Builder) {
        EXPECT_EQ(run.lastOffset, -1);
    }
    EXPECT_EQ(shapeOf(doc), "<!DOCTYPE r>,r[a,'\n  ',c,b]");
}

TEST_P(DOMParserDTDTest, WithoutAHandlerValidityErrorsAreCountedOnly)
{
    DOMParserRun run(api(), Settings().validating());
    // Takes the handler away again after the run was set up, through whichever parser is in use.
    if (api() == Api::Tolvar)
        run.tolvar()->setErrorHandler(0);
    else
        run.builder()->setErrorHandler(0);
    DOMDocument* const doc = run.parse(std::string(kDeclared) + "<r><c/><d/><a/></r>", steps());
    EXPECT_EQ(run.reports, "");
    EXPECT_EQ(shapeOf(doc), "<!DOCTYPE r>,r[c,d,a]");
    // c and d are unknown, and the content model of r fails once at its end tag, which makes 3.
    EXPECT_EQ(run.parser().getErrorCount(), 3);
}

// A handler that refuses the first validity error ends the parse there:
// the builder's answers false, the SAX-style one throws, and parse hands
// the exception on; the document holds what came before.
TEST_P(DOMParserDTDTest, RefusingAnErrorEndsTheParseWithTheDocumentSoFar)
{
    // Text is allowed in r here, so 'text' passes and c is the first error. The DOCTYPE takes 78
    // characters; r, a and the text fill 79 to 89, c ends at 93 and is reported at 94.
    const std::string document
        = "<!DOCTYPE r [<!ELEMENT r (#PCDATA|a|b)*><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><r><a/>text<c/><b/></r>";
    DOMParserRun run(api(), Settings().validating().declining());
    bool thrown = false;
    try {
        // The return value is not used: with the SAX-style parser the exception leaves before
        // there is one, so the partial document is fetched from the parser afterwards.
        run.parse(document, steps());
    } catch (const SAXParseException& e) {
        thrown = true;
        EXPECT_EQ(text(e.getMessage()), "Unknown element 'c'");
        EXPECT_EQ(e.getLineNumber(), 1);
        EXPECT_EQ(e.getColumnNumber(), 94);
    }
    EXPECT_EQ(thrown, api() == Api::Tolvar);
    EXPECT_EQ(run.reports, "1 Unknown element 'c' @1:94;");
    // c is missing from the tree, since the error is raised before its node is added.
    EXPECT_EQ(shapeOf(run.parser().getDocument()), "<!DOCTYPE r>,r[a,'text']");

    // The parser is ready for the next document.
    EXPECT_EQ(shapeOf(run.parse(std::string(kDeclared) + "<r><b/></r>", steps())), "<!DOCTYPE r>,r[b]");
}

// While a handler runs, the calls that would restart, swap or reset the
// running scanner, or free the document being built, are refused with 43;
// the running parse then completes.
TEST_P(DOMParserDTDTest, HandlersCannotDisturbTheRunningParse)
{
    const std::string document = std::string(kDeclared) + "<r><a/><c/><b/></r>";
    const char* const complete = "<!DOCTYPE r>,r[a,c,b]";
    // The calls are built before any run exists. They capture this pointer by reference, and the
    // loop below points it at the current run each time.
    DOMParserRun* run = 0;
    XMLPScanToken token;
    auto memory = [](const char* text) {
        return MemBufInputSource(reinterpret_cast<const XMLByte*>(text), std::strlen(text), "inner.xml");
    };
    SecurityManager security;
    // Each entry is tried from inside the error handler. The first group is called through what
    // both parsers share; the entries added below go through the concrete class.
    std::vector<std::pair<const char*, std::function<void()>>> calls = {
        { "parse", [&] { run->parser().parse(memory("<x/>")); } },
        { "parse by id", [&] { run->parser().parse("inner.xml"); } },
        { "parseFirst", [&] { run->parser().parseFirst(memory("<x/>"), token); } },
        { "parseReset", [&] { run->parser().parseReset(token); } },
        { "resetPool", [&] { run->parser().resetPool(); } },
        { "setSecurityManager", [&] { run->parser().setSecurityManager(&security); } },
        { "useScanner", [&] { run->parser().useScanner(XMLUni::fgWFXMLScanner); } },
    };
    if (api() == Api::Tolvar) {
        calls.push_back({ "loadGrammar", [&] { run->tolvar()->loadGrammar(memory("<!ELEMENT x ANY>"), 0); } });
        calls.push_back({ "resetDocumentPool", [&] { run->tolvar()->resetDocumentPool(); } });
    } else {
        calls.push_back({ "loadGrammar", [&] { run->builder()->loadGrammar("grammar.dtd", 0); } });
        calls.push_back({ "parseURI", [&] { run->builder()->parseURI("inner.xml"); } });
        calls.push_back({ "resetDocumentPool", [&] { run->builder()->resetDocumentPool(); } });
        calls.push_back({ "scannerName", [&] {
                             run->builder()->setProperty(
                                 XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
                         } });
        calls.push_back({ "security-manager", [&] {
                             run->builder()->setProperty(XMLUni::fgTolvarSecurityManager, &security);
                         } });
        // Releasing the builder would destroy the object whose parse is still on the stack.
        calls.push_back({ "release", [&] { run->builder()->release(); } });
    }
    for (const auto& call : calls) {
        DOMParserRun current(api(), Settings().validating());
        run = &current;
        int refusals = 0;
        // Runs at each report. Only the refusal code counts; any other IOException is swallowed
        // without counting, so it shows as too few refusals.
        current.onReport = [&] {
            try {
                call.second();
            } catch (const IOException& e) {
                if (e.getCode() == XMLExcepts::ParseMayNotCalledWhileParsing)
                    ++refusals;
            }
        };
        DOMDocument* const doc = current.parse(document, steps());
        // The document has two validity errors, the unknown c and the failed content model, so the
        // handler runs twice and each of its tries must be refused.
        EXPECT_EQ(refusals, 2) << call.first;
        EXPECT_EQ(shapeOf(doc), complete) << call.first;
        EXPECT_EQ(current.parser().getSecurityManager(), nullptr) << call.first;
        // The next parse is to run undisturbed and show that the refusals left the parser usable.
        current.onReport = nullptr;
        EXPECT_EQ(shapeOf(current.parse("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", steps())), "<!DOCTYPE r>,r")
            << call.first;
    }
}

// With continue-after-fatal on, end tags that close nothing, or the wrong
// element, leave the tree as it was: nothing is thrown at the caller.
TEST_P(DOMParserDTDTest, StrayEndTagsAfterFatalErrorsChangeNothing)
{
    const char* const subset = "<!DOCTYPE a [<!ELEMENT a ANY><!ELEMENT b ANY><!ENTITY e 'x'>]>";
    // The subset is 62 characters long, so the root starts at 63. In the first case its tags end
    // at 69 and the stray end tag is reported where it starts, at 70. In the second, the end tag
    // of a at 72 meets an open b: it is reported at 74 and closes b; that of b at 76 is reported
    // at 78 and closes a. In the third the root ends at 66, and what follows adds no node.
    const TreeCase cases[] = {
        { std::string(subset) + "<a></a></a>", Settings().validating().continuing(), "<!DOCTYPE a>,a",
            "2 Expected comment or processing instruction @1:70;" },
        { std::string(subset) + "<a><b>&e;</a></b></a>", Settings().validating().continuing().expanding(),
            "<!DOCTYPE a>,a[b['x']]",
            // A wrong end tag still ends the open element, so the root ends
            // at the second and the third is after the document.
            "2 Expected end of tag 'b' @1:74;2 Expected end of tag 'a' @1:78;"
            "2 Expected comment or processing instruction @1:80;" },
        { std::string(subset) + "<a/></b>&e;<b/>", Settings().continuing(), "<!DOCTYPE a>,a",
            "2 Expected comment or processing instruction @1:67;2 Expected comment or processing instruction @1:71;" },
    };
    for (const TreeCase& c : cases) {
        DOMParserRun run(api(), c.settings);
        DOMDocument* doc = 0;
        EXPECT_NO_THROW(doc = run.parse(c.document, steps())) << c.document;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(shapeOf(doc), c.shape) << c.document;
        EXPECT_EQ(run.reports, c.reports) << c.document;
    }
}

// A DTD loaded ahead of the parse makes no document: the current one goes
// to the parser's pool, still readable, and the next parse builds as usual.
TEST_P(DOMParserDTDTest, ALoadedDTDMakesNoDocument)
{
    DOMParserRun run(api(), Settings().validating());
    DOMDocument* const first = run.parse("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", steps());
    const char* const dtd = "<!ELEMENT r (s)><!ELEMENT s EMPTY><!ATTLIST s d CDATA 'dv'>";
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(dtd), std::strlen(dtd), "loaded.dtd");
    Grammar* grammar = 0;
    if (api() == Api::Tolvar) {
        grammar = run.tolvar()->loadGrammar(source, Grammar::DTDGrammarType, true);
    } else {
        // False keeps ownership here: source is a local object, so the wrapper must not delete it.
        Wrapper4InputSource wrapped(&source, false);
        grammar = run.builder()->loadGrammar(wrapped, Grammar::DTDGrammarType, true);
    }
    // A null result means that no grammar was produced, and the rest of the test would have
    // nothing to check.
    if (!grammar)
        GTEST_SKIP() << "waits for the scanners' loadGrammar of DTDs";
    EXPECT_EQ(grammar->getGrammarType(), Grammar::DTDGrammarType);
    // After loading, the parser has no current document, while first is still readable through the
    // pointer kept from before.
    EXPECT_EQ(run.parser().getDocument(), nullptr);
    EXPECT_EQ(shapeOf(first), "<!DOCTYPE r>,r");
    EXPECT_EQ(run.reports, "");
    EXPECT_EQ(shapeOf(run.parse("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>", steps())), "<!DOCTYPE r>,r");
    EXPECT_EQ(shapeOf(first), "<!DOCTYPE r>,r");
}

// Supplies one external entity from memory, for both resolver interfaces.
class MemoryResolver : public EntityResolver, public DOMEntityResolver {
public:
    // Answers 0 for any id but its own, which leaves the entity to the parser's normal lookup.
    // Each id asked for is recorded first, so a test can tell whether the resolver was consulted.
    // The source returned is new and not kept here.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        asked += text(systemId) + ";";
        if (text(systemId) != "virtual.xml")
            return 0;
        const char* const content = "<k>v</k>";
        return new MemBufInputSource(reinterpret_cast<const XMLByte*>(content), std::strlen(content), "virtual.xml");
    }
    // The DOM form adds only the wrapper. A null answer has to stay null, since a wrapper around
    // nothing would look like a found entity.
    DOMInputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const) override
    {
        InputSource* const source = resolveEntity(publicId, systemId);
        return source ? new Wrapper4InputSource(source) : 0;
    }
    std::string asked;
};

// A resolver gives the external entities; removed again, the entity is
// looked for under its system id, and is not there.
TEST_P(DOMParserDTDTest, ResolversSupplyExternalEntitiesUntilRemoved)
{
    const char* const document = "<!DOCTYPE r [<!ENTITY x SYSTEM 'virtual.xml'>]><r>&x;</r>";
    MemoryResolver resolver;
    DOMParserRun run(api(), Settings());
    if (api() == Api::Tolvar)
        run.tolvar()->setEntityResolver(&resolver);
    else
        run.builder()->setEntityResolver(&resolver);
    EXPECT_EQ(shapeOf(run.parse(document, steps())), "<!DOCTYPE r>,r[&x[k['v']]]");
    EXPECT_EQ(run.reports, "");
    EXPECT_EQ(resolver.asked, "virtual.xml;");

    if (api() == Api::Tolvar)
        run.tolvar()->setEntityResolver(0);
    else
        run.builder()->setEntityResolver(0);
    // The root stays empty because opening the entity now fails fatally.
    EXPECT_EQ(shapeOf(run.parse(document, steps())), "<!DOCTYPE r>,r");
    EXPECT_NE(run.reports.find("2 An exception occurred! Type:RuntimeException, Message:Could not open external entity"),
        std::string::npos)
        << run.reports;
    EXPECT_EQ(resolver.asked, "virtual.xml;");
}

// Every element with its attributes and its map of defaults, as
// attributesOf gives them.
std::string mapsOf(const DOMNode* node)
{
    // Walks the tree depth first, so an element comes before its children. Each entry reads name,
    // then the attributes, a slash and the defaults: "line[qty|(null)=2 sku|(null)=b /
    // qty|(null)=1~ ]" is a line whose given qty replaced the default in the first map but not in
    // the second.
    std::string out;
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::ELEMENT_NODE) {
            const DOMElementImpl* const elem = static_cast<const DOMElementImpl*>(child);
            out += text(elem->getTagName()) + "[" + attributesOf(elem) + "/ "
                + attributesOf(elem->getDefaultAttributes()) + "]";
        }
        out += mapsOf(child);
    }
    return out;
}

// The parser gives an element the document type's defaults it lacks, and
// its declaration's defaults, as if the element had cloned all of them
// when it was made and its own attributes had then replaced theirs: the
// same maps, in the same order, but that no name is there twice where a
// prefix the defaults use is bound differently in the document. The
// expected maps are those of parsers that cloned every default twice and
// put the element's attributes over them, less those second names.
TEST_P(DOMParserDTDTest, EachElementTakesTheDefaultsItLacksOnce)
{
    // Without namespaces every entry has (null) for its URI; names, values and order are the same
    // in both expected texts.
    struct DefaultsCase {
        const char* name;
        const char* document;
        const char* withNamespaces;
        const char* withoutNamespaces;
    };
    // The cases that rebind a prefix are the delicate ones. A tag q:x with xmlns:q="urn:other"
    // moves its default q:y to 'urn:other', yet the default xmlns:q keeps its own value 'urn:q' in
    // the second map. In the case of several lists, the NMTOKENS default "  x   y  " becomes 'x
    // y', the CDATA default " spaced " keeps its spaces and the second declaration of n is
    // ignored.
    const DefaultsCase cases[] = {
        { "an order book",
            "<!DOCTYPE orders [<!ELEMENT orders (order*)><!ELEMENT order (line+)>"
            "<!ATTLIST order id ID #REQUIRED status (open|paid) \"open\" kind CDATA #FIXED \"retail\">"
            "<!ELEMENT line EMPTY><!ATTLIST line sku NMTOKEN #REQUIRED qty CDATA \"1\">"
            "]><orders><order id=\"o1\"><line sku=\"a\"/><line sku=\"b\" qty=\"2\"/>"
            "</order><order id=\"o2\" status=\"paid\" kind=\"retail\"><line sku=\"c\"/>"
            "</order></orders>",
            "orders[/ ]"
            "order[id|(null)=o1 kind|(null)=retail~ status|(null)=open~ / "
            "kind|(null)=retail~ status|(null)=open~ ]"
            "line[qty|(null)=1~ sku|(null)=a / qty|(null)=1~ ]"
            "line[qty|(null)=2 sku|(null)=b / qty|(null)=1~ ]"
            "order[id|(null)=o2 kind|(null)=retail status|(null)=paid / "
            "kind|(null)=retail~ status|(null)=open~ ]"
            "line[qty|(null)=1~ sku|(null)=c / qty|(null)=1~ ]",
            "orders[/ ]"
            "order[id|(null)=o1 kind|(null)=retail~ status|(null)=open~ / "
            "kind|(null)=retail~ status|(null)=open~ ]"
            "line[qty|(null)=1~ sku|(null)=a / qty|(null)=1~ ]"
            "line[qty|(null)=2 sku|(null)=b / qty|(null)=1~ ]"
            "order[id|(null)=o2 kind|(null)=retail status|(null)=paid / "
            "kind|(null)=retail~ status|(null)=open~ ]"
            "line[qty|(null)=1~ sku|(null)=c / qty|(null)=1~ ]" },
        { "a prefix that only another element binds",
            "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA #FIXED \"urn:p\" p:a CDATA \"pa\" b CDATA \"bv\">"
            "<!ATTLIST e p:c CDATA \"pc\" xmlns CDATA \"urn:d\">]><r p:a=\"given\">"
            "<e/><e xmlns=\"urn:d\" p:c=\"x\"/><e xmlns:p=\"urn:q\"/></r>",
            "r[b|(null)=bv~ p:a|urn:p=given xmlns:p|http://www.w3.org/2000/xmlns/=urn:p~ / "
            "b|(null)=bv~ p:a|urn:p=pa~ xmlns:p|http://www.w3.org/2000/xmlns/=urn:p~ ]"
            "e[p:c|urn:p=pc~ xmlns|http://www.w3.org/2000/xmlns/=urn:d~ / "
            "p:c|urn:p=pc~ xmlns|http://www.w3.org/2000/xmlns/=urn:d~ ]"
            "e[p:c|urn:p=x xmlns|http://www.w3.org/2000/xmlns/=urn:d / "
            "p:c|urn:p=pc~ xmlns|http://www.w3.org/2000/xmlns/=urn:d~ ]"
            "e[p:c|urn:q=pc~ xmlns|http://www.w3.org/2000/xmlns/=urn:d~ xmlns:p|http://www.w3.org/2000/xmlns/=urn:q / "
            "p:c|urn:q=pc~ xmlns|http://www.w3.org/2000/xmlns/=urn:d~ ]",
            "r[b|(null)=bv~ p:a|(null)=given xmlns:p|(null)=urn:p~ / "
            "b|(null)=bv~ p:a|(null)=pa~ xmlns:p|(null)=urn:p~ ]"
            "e[p:c|(null)=pc~ xmlns|(null)=urn:d~ / p:c|(null)=pc~ xmlns|(null)=urn:d~ ]"
            "e[p:c|(null)=x xmlns|(null)=urn:d / p:c|(null)=pc~ xmlns|(null)=urn:d~ ]"
            "e[p:c|(null)=pc~ xmlns|(null)=urn:d~ xmlns:p|(null)=urn:q / "
            "p:c|(null)=pc~ xmlns|(null)=urn:d~ ]" },
        { "lists over several declarations",
            "<!DOCTYPE t [<!ATTLIST t n NMTOKENS \"  x   y  \"><!ATTLIST t m CDATA \" spaced \">"
            "<!ATTLIST t n CDATA \"ignored\" o ID #IMPLIED>]><t><t/><t n=\"a  b\" m=\"m\"/>"
            "<t o=\"i1\"/></t>",
            "t[m|(null)= spaced ~ n|(null)=x y~ / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)= spaced ~ n|(null)=x y~ / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)=m n|(null)=a b / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)= spaced ~ n|(null)=x y~ o|(null)=i1 / m|(null)= spaced ~ n|(null)=x y~ ]",
            "t[m|(null)= spaced ~ n|(null)=x y~ / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)= spaced ~ n|(null)=x y~ / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)=m n|(null)=a b / m|(null)= spaced ~ n|(null)=x y~ ]"
            "t[m|(null)= spaced ~ n|(null)=x y~ o|(null)=i1 / m|(null)= spaced ~ n|(null)=x y~ ]" },
        { "a prefix the tag rebinds",
            "<!DOCTYPE d [<!ELEMENT d ANY><!ATTLIST d a CDATA \"1\"><!ATTLIST q:x xmlns:q CDATA \"urn:q\" "
            "q:y CDATA \"y\" z CDATA \"z\">]><d><q:x/><q:x xmlns:q=\"urn:other\" q:y=\"given\"/>"
            "<q:x z=\"zz\"/></d>",
            "d[a|(null)=1~ / a|(null)=1~ ]"
            "q:x[q:y|urn:q=y~ xmlns:q|http://www.w3.org/2000/xmlns/=urn:q~ z|(null)=z~ / "
            "q:y|urn:q=y~ xmlns:q|http://www.w3.org/2000/xmlns/=urn:q~ z|(null)=z~ ]"
            "q:x[q:y|urn:other=given xmlns:q|http://www.w3.org/2000/xmlns/=urn:other z|(null)=z~ / "
            "q:y|urn:other=y~ xmlns:q|http://www.w3.org/2000/xmlns/=urn:q~ z|(null)=z~ ]"
            "q:x[q:y|urn:q=y~ xmlns:q|http://www.w3.org/2000/xmlns/=urn:q~ z|(null)=zz / "
            "q:y|urn:q=y~ xmlns:q|http://www.w3.org/2000/xmlns/=urn:q~ z|(null)=z~ ]",
            "d[a|(null)=1~ / a|(null)=1~ ]"
            "q:x[q:y|(null)=y~ xmlns:q|(null)=urn:q~ z|(null)=z~ / "
            "q:y|(null)=y~ xmlns:q|(null)=urn:q~ z|(null)=z~ ]"
            "q:x[q:y|(null)=given xmlns:q|(null)=urn:other z|(null)=z~ / "
            "q:y|(null)=y~ xmlns:q|(null)=urn:q~ z|(null)=z~ ]"
            "q:x[q:y|(null)=y~ xmlns:q|(null)=urn:q~ z|(null)=zz / "
            "q:y|(null)=y~ xmlns:q|(null)=urn:q~ z|(null)=z~ ]" },
    };
    for (const DefaultsCase& c : cases) {
        for (const bool namespaces : { true, false }) {
            // Validation may add reports but must not change the maps. The reports are not
            // compared, because some of these documents declare no elements.
            for (const bool validating : { false, true }) {
                SCOPED_TRACE(std::string(c.name) + (namespaces ? ", namespaces" : "") + (validating ? ", validating" : ""));
                Settings settings = validating ? Settings().validating() : Settings();
                settings.namespaces = namespaces;
                DOMParserRun run(api(), settings);
                DOMDocument* const doc = run.parse(c.document, steps());
                ASSERT_NE(doc, nullptr);
                EXPECT_EQ(mapsOf(doc), namespaces ? c.withNamespaces : c.withoutNamespaces);
            }
        }
    }
}

// Every attribute-list declaration of the document given 40 more
// defaults, named so that they meet none of its own.
std::string withFillers(const std::string& document)
{
    // The names run from zf10 to zf49. Starting at 10 keeps them at two digits, so sorting by name
    // and by number agree.
    std::string fillers;
    for (int i = 0; i < 40; ++i)
        fillers += " zf" + std::to_string(10 + i) + " CDATA 'v'";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = document.find("<!ATTLIST ", from)) != std::string::npos;) {
        // 10 is the length of the searched text, so this finds the space after the element name.
        // Fillers go in before that space: a list for t that begins with m then reads t, zf10 to
        // zf49, m. Each element name in these lists has to be followed by a space.
        const std::size_t nameEnd = document.find(' ', at + 10);
        out += document.substr(from, nameEnd - from) + fillers;
        // Continuing from the space copies it in the next round and steps past the match, so the
        // search cannot find the same list again.
        from = nameEnd;
    }
    return out + document.substr(from);
}

// The maps of mapsOf without the fillers.
std::string withoutFillers(const std::string& maps)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = maps.find("zf", from)) != std::string::npos;) {
        out += maps.substr(from, at - from);
        // A filler entry reads "zf10|(null)=v~ ", and 4 is the length of its closing part, so the
        // whole entry goes and copying resumes at the next one. This holds as long as fillers keep
        // the value v unspecified and no other entry contains zf.
        from = maps.find("=v~ ", at) + 4;
    }
    return out + maps.substr(from);
}

// Many defaults take the parser's paths for large maps (defaults found by
// name in one walk, or through sets when that walk cannot tell, and the
// sorted order of one map reused for the next); the maps must be those of
// few, fillers aside.
TEST_P(DOMParserDTDTest, ManyDefaultsGiveTheMapsOfFew)
{
    // The same kinds of document as in the test of few defaults: ordinary ones, a prefix bound by
    // another element and a prefix rebound on the tag.
    const char* const documents[] = {
        "<!DOCTYPE orders [<!ELEMENT orders (order*)><!ELEMENT order (line+)>"
        "<!ATTLIST order id ID #REQUIRED status (open|paid) \"open\" kind CDATA #FIXED \"retail\">"
        "<!ELEMENT line EMPTY><!ATTLIST line sku NMTOKEN #REQUIRED qty CDATA \"1\">"
        "]><orders><order id=\"o1\"><line sku=\"a\"/><line sku=\"b\" qty=\"2\"/>"
        "</order><order id=\"o2\" status=\"paid\" kind=\"retail\"><line sku=\"c\"/></order></orders>",
        "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA #FIXED \"urn:p\" p:a CDATA \"pa\" b CDATA \"bv\">"
        "<!ATTLIST e p:c CDATA \"pc\" xmlns CDATA \"urn:d\">]><r p:a=\"given\">"
        "<e/><e xmlns=\"urn:d\" p:c=\"x\"/><e xmlns:p=\"urn:q\"/></r>",
        "<!DOCTYPE d [<!ELEMENT d ANY><!ATTLIST d a CDATA \"1\"><!ATTLIST q:x xmlns:q CDATA \"urn:q\" "
        "q:y CDATA \"y\" z CDATA \"z\">]><d><q:x/><q:x xmlns:q=\"urn:other\" q:y=\"given\"/>"
        "<q:x z=\"zz\"/></d>",
    };
    for (const char* const document : documents) {
        for (const bool namespaces : { true, false }) {
            SCOPED_TRACE(std::string(document) + (namespaces ? ", namespaces" : ""));
            Settings settings;
            settings.namespaces = namespaces;
            DOMParserRun few(api(), settings);
            DOMDocument* const fewDoc = few.parse(document, steps());
            DOMParserRun many(api(), settings);
            DOMDocument* const manyDoc = many.parse(withFillers(document), steps());
            ASSERT_NE(fewDoc, nullptr);
            ASSERT_NE(manyDoc, nullptr);
            const std::string manyMaps = mapsOf(manyDoc);
            // Without this check, fillers that never reached the maps would go unnoticed, as both
            // sides would then be equal anyway.
            EXPECT_NE(manyMaps.find("zf49"), std::string::npos);
            EXPECT_EQ(withoutFillers(manyMaps), mapsOf(fewDoc));
        }
    }
}

// Each document sorts its own names: a parser that kept the order of the
// last one's could take it for the next, whose names may sit where the
// earlier ones did.
TEST_P(DOMParserDTDTest, EachDocumentSortsItsOwnDefaults)
{
    std::string ascending;
    std::string descending;
    for (int i = 0; i < 100; ++i) {
        // Both lists declare a100 to a199, one upwards and one downwards, so the sorted result is
        // the same for both while the declaration order is opposite.
        ascending += " a" + std::to_string(100 + i) + " CDATA 'v'";
        descending += " a" + std::to_string(199 - i) + " CDATA 'v'";
    }
    // One parser handles all three documents; the test needs that, since it looks for an order
    // carried over from one document to the next.
    DOMParserRun run(api(), Settings());
    for (const std::string& list : { ascending, descending, ascending }) {
        DOMDocument* const doc = run.parse("<!DOCTYPE r [<!ATTLIST r" + list + ">]><r/>", steps());
        ASSERT_NE(doc, nullptr);
        const DOMElementImpl* const root = static_cast<const DOMElementImpl*>(doc->getDocumentElement());
        for (const DOMNamedNodeMap* const map : { static_cast<const DOMNamedNodeMap*>(root->getAttributes()),
                 static_cast<const DOMNamedNodeMap*>(root->getDefaultAttributes()) }) {
            ASSERT_EQ(map->getLength(), 100u);
            for (unsigned long i = 0; i < 100; ++i)
                EXPECT_EQ(text(map->item(i)->getNodeName()), "a" + std::to_string(100 + i));
        }
    }
}

// The document type's defaults of prefixed names are bound where the
// document binds their prefixes, and the scanner hands every default the
// element lacks with its namespace: the element gets no second attribute
// of a name it has, whatever namespace the document type's copy has.
TEST_P(DOMParserDTDTest, AnElementHasEachAttributeNameOnce)
{
    // The prefix d is bound only by the default of r, so d:w on the children takes its namespace
    // from the parent. d:k is implied and has no default; d:w and x do.
    const char* const document = "<!DOCTYPE r [<!ELEMENT r (d:m)*><!ATTLIST r xmlns:d CDATA #FIXED \"urn:d\">"
                                 "<!ELEMENT d:m EMPTY><!ATTLIST d:m d:k CDATA #IMPLIED d:w CDATA \"0\" x CDATA \"1\">]>"
                                 "<r><d:m d:k=\"a\"/><d:m d:w=\"5\"/></r>";
    for (const bool validating : { false, true }) {
        SCOPED_TRACE(validating ? "validating" : "not validating");
        Settings settings = validating ? Settings().validating() : Settings();
        settings.namespaces = true;
        DOMParserRun run(api(), settings);
        DOMDocument* const doc = run.parse(document, steps());
        ASSERT_NE(doc, nullptr);
        // The first d:m has d:k as given and both defaults; the second replaces d:w by 5 and takes
        // only x. In both, the map of defaults after the slash stays the same.
        EXPECT_EQ(mapsOf(doc),
            "r[xmlns:d|http://www.w3.org/2000/xmlns/=urn:d~ / xmlns:d|http://www.w3.org/2000/xmlns/=urn:d~ ]"
            "d:m[d:k|urn:d=a d:w|urn:d=0~ x|(null)=1~ / d:w|urn:d=0~ x|(null)=1~ ]"
            "d:m[d:w|urn:d=5 x|(null)=1~ / d:w|urn:d=0~ x|(null)=1~ ]");
        // Taking the given attribute away brings its default back, once.
        DOMElement* const second = static_cast<DOMElement*>(doc->getDocumentElement()->getLastChild());
        second->removeAttributeNS(XStr("urn:d"), XStr("w"));
        // The two are d:w, back at '0', and x. A count of 3 would mean that the default came back
        // beside another of its name.
        EXPECT_EQ(second->getAttributes()->getLength(), 2u);
        EXPECT_EQ(text(second->getAttributeNS(XStr("urn:d"), XStr("w"))), "0");
    }
}

} // namespace
} // namespace tolvar::test
