/*
 * Runs normalizeDocument over trees built in memory and checks the namespace declarations it adds,
 * the prefixes it replaces, the text it merges, the nodes it drops and the errors it reports. Most
 * tests compare the one-line text that describe makes of an element, in which added declarations
 * show up as xmlns attributes. Settings go through the document's configuration and hold for later
 * calls until they are set again. Very deep and very wide trees run on a small stack under a time
 * limit and are checked by single lookups. The last test drives the prefix bindings directly,
 * without a tree.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMConfiguration.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNormalizer.hpp>
#include <tolvar/util/XMLErrs.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/DOMTreeText.hpp"
#include "support/SmallStack.hpp"
#include "support/SmallStackThread.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The namespace that declarations such as xmlns:p belong to; with it a test sets or reads a
// declaration like any other attribute.
const char16_t* const kXmlns = u"http://www.w3.org/2000/xmlns/";

// What the tests look at in a DOMError, copied out during the callback so that nothing depends on
// the error object afterwards. Location and type are kept as present or absent.
struct ReportedError {
    short severity;
    std::u16string message;
    // Compared by address with the node the error is about.
    void* relatedData;
    bool hasLocation;
    bool hasType;
};

class RecordingErrorHandler : public DOMErrorHandler {
public:
    bool handleError(const DOMError& domError) override
    {
        errors.push_back(ReportedError { domError.getSeverity(), u16(domError.getMessage()), domError.getRelatedData(),
            domError.getLocation() != nullptr, domError.getType() != nullptr });
        return answer;
    }

    std::vector<ReportedError> errors;
    // The reply to each error. True lets the normalization go on; false makes normalizeDocument
    // stop and throw the error's code.
    bool answer = true;
};

// An element as name{attribute="value" ...}[children], the attributes in
// the map's order; text, comments and CDATA as in the tree notation.
std::string describe(const DOMNode* node)
{
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        std::string out = narrow(node->getNodeName());
        const DOMNamedNodeMap* const attributes = node->getAttributes();
        if (attributes && attributes->getLength()) {
            out += '{';
            for (unsigned long i = 0; i < attributes->getLength(); ++i) {
                const DOMNode* const attribute = attributes->item(i);
                out += (i ? " " : "") + narrow(attribute->getNodeName()) + "=\"" + narrow(attribute->getNodeValue())
                    + '"';
            }
            out += '}';
        }
        if (node->getFirstChild()) {
            out += '[';
            // Recurses once per level, so it suits small trees; the tests with deep chains look up
            // single attributes instead.
            for (const DOMNode* kid = node->getFirstChild(); kid; kid = kid->getNextSibling())
                out += (kid == node->getFirstChild() ? "" : ",") + describe(kid);
            out += ']';
        }
        return out;
    }
    default:
        return treeText(node);
    }
}

class DOMNormalizerTest : public DocumentFixture {
protected:
    // A null uri gives an element that is in no namespace yet was made by the namespace-aware
    // call. One from createElement is different: the fix-up reports it as a Level 1 node.
    DOMElement* element(const char16_t* uri, const char16_t* name)
    {
        // The temporary XStr lives until the whole expression ends, so the pointer taken from it
        // is still good during the call.
        return doc->createElementNS(uri ? XStr(uri).get() : nullptr, XStr(name));
    }

    void set(const char* parameter, bool value)
    {
        // A boolean goes in by the address of the bool, whereas the error handler is passed as the
        // handler's own address.
        doc->getDOMConfiguration()->setParameter(XStr(parameter), &value);
    }

    // Describes the document element alone; nodes beside it, such as a comment of the document, do
    // not show in the result.
    std::string normalized()
    {
        doc->normalizeDocument();
        return describe(doc->getDocumentElement());
    }

    RecordingErrorHandler handler;
};

TEST_F(DOMNormalizerTest, AnElementsPrefixIsDeclaredWhereItIsFirstUsed)
{
    DOMElement* const e = element(u"urn:u", u"p:e");
    doc->appendChild(e);
    e->appendChild(element(u"urn:u", u"p:c"));
    e->appendChild(element(u"urn:v", u"p:d"));
    e->appendChild(element(u"urn:u", u"c"));
    // p:c finds p already bound to urn:u and needs nothing. p:d means urn:v and rebinds p on
    // itself. c has no prefix, so it declares urn:u as the default namespace even though p stands
    // for the same URI.
    EXPECT_EQ(normalized(), "p:e{xmlns:p=\"urn:u\"}[p:c,p:d{xmlns:p=\"urn:v\"},c{xmlns=\"urn:u\"}]");
    EXPECT_EQ(normalized(), "p:e{xmlns:p=\"urn:u\"}[p:c,p:d{xmlns:p=\"urn:v\"},c{xmlns=\"urn:u\"}]")
        << "a second pass finds everything declared";
}

TEST_F(DOMNormalizerTest, TheOutermostElementWithoutNamespaceUndeclaresTheDefault)
{
    DOMElement* const e = element(nullptr, u"e");
    doc->appendChild(e);
    e->appendChild(element(nullptr, u"c"));
    DOMElement* const inner = element(u"urn:u", u"d");
    e->appendChild(inner);
    inner->appendChild(element(nullptr, u"x"));
    // c inherits the empty default from e and needs no declaration. d sets the default to urn:u,
    // so x beneath it has to undo that again.
    EXPECT_EQ(normalized(), "e{xmlns=\"\"}[c,d{xmlns=\"urn:u\"}[x{xmlns=\"\"}]]");
}

TEST_F(DOMNormalizerTest, AttributesInANamespaceGetPrefixesOfTheirOwn)
{
    struct Case {
        const char* name;
        // Prepares the child before normalization; some cases also put a declaration on its
        // parent.
        std::function<void(DOMElement*)> setUp;
        const char* result;
    };
    // A default namespace does not apply to attributes, so one that has a namespace needs a
    // prefix. The cases cover a prefix already in scope for the URI, the attribute's own prefix
    // while that is unbound, and a generated NS1, NS2 and so on when neither serves.
    const Case cases[] = {
        { "two namespaces",
            [&](DOMElement* c) {
                c->setAttributeNS(XStr("urn:a"), XStr("x"), XStr("1"));
                c->setAttributeNS(XStr("urn:b"), XStr("y"), XStr("2"));
            },
            "p:c{NS1:x=\"1\" NS2:y=\"2\" xmlns:NS1=\"urn:a\" xmlns:NS2=\"urn:b\"}" },
        { "NS1 taken above",
            [&](DOMElement* c) {
                // With NS1 bound on the parent, the generated prefix steps on to NS2 and does not
                // rebind NS1 on the child.
                static_cast<DOMElement*>(c->getParentNode())
                    ->setAttributeNS(XStr(kXmlns), XStr("xmlns:NS1"), XStr("urn:other"));
                c->setAttributeNS(XStr("urn:a"), XStr("x"), XStr("1"));
            },
            "p:c{NS2:x=\"1\" xmlns:NS2=\"urn:a\"}" },
        { "a prefix bound above is taken",
            [&](DOMElement* c) {
                static_cast<DOMElement*>(c->getParentNode())
                    ->setAttributeNS(XStr(kXmlns), XStr("xmlns:q"), XStr("urn:a"));
                c->setAttributeNS(XStr("urn:a"), XStr("x"), XStr("1"));
            },
            "p:c{q:x=\"1\"}" },
        { "an unbound prefix is declared",
            [&](DOMElement* c) { c->setAttributeNS(XStr("urn:a"), XStr("r:x"), XStr("1")); },
            "p:c{r:x=\"1\" xmlns:r=\"urn:a\"}" },
        { "a prefix bound elsewhere is replaced",
            [&](DOMElement* c) {
                // r already means urn:other here, so the attribute gives up r for a generated
                // prefix, and the parent's binding stays visible in the child.
                static_cast<DOMElement*>(c->getParentNode())
                    ->setAttributeNS(XStr(kXmlns), XStr("xmlns:r"), XStr("urn:other"));
                c->setAttributeNS(XStr("urn:a"), XStr("r:x"), XStr("1"));
            },
            "p:c{NS1:x=\"1\" xmlns:NS1=\"urn:a\"}" },
        { "the default namespace does not reach attributes",
            [&](DOMElement* c) { c->setAttributeNS(XStr("urn:u"), XStr("x"), XStr("1")); },
            "p:c{NS1:x=\"1\" xmlns:NS1=\"urn:u\"}" },
        { "the element's own prefix serves",
            [&](DOMElement* c) { c->setAttributeNS(XStr("urn:p"), XStr("x"), XStr("1")); },
            "p:c{p:x=\"1\"}" },
        { "xml-prefixed attributes get xml declared",
            [&](DOMElement* c) {
                // The xml prefix is handled like another unbound prefix, so a declaration is
                // written for it.
                c->setAttributeNS(XStr("http://www.w3.org/XML/1998/namespace"), XStr("xml:lang"), XStr("en"));
            },
            "p:c{xml:lang=\"en\" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"}" },
    };
    for (const Case& c : cases) {
        // The parent declares the default namespace urn:u and p as urn:p.
        DOMElement* const parent = element(u"urn:u", u"e");
        doc->appendChild(parent);
        DOMElement* const child = element(u"urn:p", u"p:c");
        parent->setAttributeNS(XStr(kXmlns), XStr("xmlns:p"), XStr("urn:p"));
        parent->appendChild(child);
        // Has to come after the child is appended, because some cases reach the parent through
        // getParentNode.
        c.setUp(child);
        doc->normalizeDocument();
        EXPECT_EQ(describe(child), c.result) << c.name;
        // A document holds one element at most, so the parent must go before the next case appends
        // its own.
        doc->removeChild(parent)->release();
    }
}

TEST_F(DOMNormalizerTest, EveryAttributeIsFixedUpOnceWhereverItsDeclarationSorts)
{
    // The declarations added go into the map by name, before y and z.
    DOMElement* const e = element(u"urn:u", u"p:e");
    doc->appendChild(e);
    e->setAttributeNS(XStr("urn:a"), XStr("y"), XStr("1"));
    e->setAttributeNS(XStr("urn:b"), XStr("z"), XStr("2"));
    doc->normalizeDocument();
    // Looked up by namespace and local name, since the node name has become NS1:y by now.
    EXPECT_EQ(u16(e->getAttributeNodeNS(XStr("urn:a"), XStr("y"))->getPrefix()), u"NS1");
    EXPECT_EQ(u16(e->getAttributeNodeNS(XStr("urn:b"), XStr("z"))->getPrefix()), u"NS2");
    // y, z and the declarations of p, NS1 and NS2. Each insertion shifts the entries behind it
    // while the attributes are being walked, so a skipped attribute would lack its prefix, and one
    // handled twice could leave an extra declaration.
    EXPECT_EQ(e->getAttributes()->getLength(), 5u);
}

TEST_F(DOMNormalizerTest, GeneratedPrefixesCountOnAndStartAgainWithEachCall)
{
    DOMElement* const root = element(u"urn:r", u"r");
    doc->appendChild(root);
    DOMElement* const first = element(u"urn:r", u"c1");
    root->appendChild(first);
    // A hundred attributes, a0 in urn:0 up to a99 in urn:99, none with a prefix in scope. a0 comes
    // first and a99 last both by name and by number, so they get NS1 and NS100 in either order.
    for (int i = 0; i < 100; ++i)
        first->setAttributeNS(XStr(("urn:" + std::to_string(i)).c_str()), XStr(("a" + std::to_string(i)).c_str()),
            XStr("v"));
    doc->normalizeDocument();
    const DOMAttr* const last = first->getAttributeNodeNS(XStr("urn:99"), XStr("a99"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(u16(last->getPrefix()), u"NS100");
    // The local name of a declaration is the prefix it binds, so xmlns:NS100 is found as NS100.
    EXPECT_EQ(u16(first->getAttributeNS(XStr(kXmlns), XStr("NS100"))), u"urn:99");
    EXPECT_EQ(u16(first->getAttributeNodeNS(XStr("urn:0"), XStr("a0"))->getPrefix()), u"NS1");

    DOMElement* const second = element(u"urn:r", u"c2");
    root->appendChild(second);
    second->setAttributeNS(XStr("urn:new"), XStr("b"), XStr("v"));
    doc->normalizeDocument();
    // c2 is a sibling of c1, so the prefixes declared on c1 are not in scope here. The second call
    // counts from NS1 again and does not go on with NS101.
    EXPECT_EQ(describe(second), "c2{NS1:b=\"v\" xmlns:NS1=\"urn:new\"}");
}

TEST_F(DOMNormalizerTest, ErrorsGoToTheHandlerWithTheirTexts)
{
    doc->getDOMConfiguration()->setParameter(XStr("error-handler"), &handler);
    DOMElement* const root = element(u"urn:r", u"r");
    doc->appendChild(root);
    // Namespaces in XML forbids binding a prefix to the xmlns namespace itself, which makes this
    // the first error.
    root->setAttributeNS(XStr(kXmlns), XStr("xmlns:bad"), XStr(kXmlns));
    // createElement and createAttribute make nodes without namespace information; the fix-up
    // reports them and leaves them alone.
    DOMElement* const old = doc->createElement(XStr("old"));
    root->appendChild(old);
    DOMAttr* const oldAttribute = doc->createAttribute(XStr("plain"));
    root->setAttributeNode(oldAttribute);
    doc->normalizeDocument();

    // The errors follow the walk and not the order of construction: the root's declarations first,
    // then its other attributes, then its children. That is why plain is reported ahead of old,
    // although it was attached later.
    ASSERT_EQ(handler.errors.size(), 3u);
    EXPECT_EQ(handler.errors[0].message, u"The namespace declaration is invalid.");
    EXPECT_EQ(handler.errors[0].relatedData, root);
    EXPECT_EQ(handler.errors[1].message, u"Namespace fixup cannot be performed on a DOM Level 1 Node.");
    EXPECT_EQ(handler.errors[1].relatedData, oldAttribute);
    EXPECT_EQ(handler.errors[2].message, u"Namespace fixup cannot be performed on a DOM Level 1 Node.");
    EXPECT_EQ(handler.errors[2].relatedData, old);
    for (const ReportedError& e : handler.errors) {
        EXPECT_EQ(e.severity, DOMError::DOM_SEVERITY_ERROR);
        EXPECT_FALSE(e.hasLocation);
        EXPECT_FALSE(e.hasType);
    }
    EXPECT_EQ(describe(root), "r{plain=\"\" xmlns=\"urn:r\" xmlns:bad=\"http://www.w3.org/2000/xmlns/\"}[old]")
        << "the bad declaration binds nothing, the level 1 nodes stay as they are";

    // Without a handler nothing is reported, and nothing thrown.
    doc->getDOMConfiguration()->setParameter(XStr("error-handler"), nullptr);
    // The tree still has the same three problems, so an unchanged count means silence and not a
    // repaired tree.
    doc->normalizeDocument();
    EXPECT_EQ(handler.errors.size(), 3u);

    // With namespaces off no fix-up runs.
    doc->getDOMConfiguration()->setParameter(XStr("error-handler"), &handler);
    set("namespaces", false);
    doc->normalizeDocument();
    EXPECT_EQ(handler.errors.size(), 3u);
}

TEST_F(DOMNormalizerTest, AHandlerThatDeclinesEndsTheCallWithTheCode)
{
    doc->getDOMConfiguration()->setParameter(XStr("error-handler"), &handler);
    handler.answer = false;
    DOMElement* const root = element(u"urn:u", u"p:r");
    doc->appendChild(root);
    root->appendChild(doc->createElement(XStr("old")));
    // What leaves normalizeDocument is the bare error code, an enum value and no DOMException, so
    // throwsDOM does not fit here.
    try {
        doc->normalizeDocument();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const XMLErrs::Codes code) {
        EXPECT_EQ(code, XMLErrs::NamespaceFixupCannotPerformedDOMLevel);
    }
    // Work done before the refusal stays: the root had its declaration before the walk came to
    // old.
    EXPECT_EQ(describe(root), "p:r{xmlns:p=\"urn:u\"}[old]");

    // The next call starts with nothing in scope: a new element in the
    // same namespace is declared again.
    doc->removeChild(root);
    DOMElement* const fresh = element(u"urn:u", u"p:fresh");
    doc->appendChild(fresh);
    handler.answer = true;
    EXPECT_EQ(normalized(), "p:fresh{xmlns:p=\"urn:u\"}");
}

TEST_F(DOMNormalizerTest, ARefusalOfTheTreeLeavesNoScopeBehind)
{
    DOMElement* const root = element(u"urn:u", u"p:r");
    doc->appendChild(root);
    DOMElement* const locked = element(u"urn:v", u"q:locked");
    root->appendChild(locked);
    // q has to be declared on locked, which a read-only element cannot take. The exception
    // therefore comes in mid-walk, while the root's binding of p is still in scope.
    castToNodeImpl(locked)->setFlag(DOMNodeImpl::READONLY, true);
    EXPECT_TRUE(throwsDOM([&] { doc->normalizeDocument(); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    castToNodeImpl(locked)->setFlag(DOMNodeImpl::READONLY, false);

    doc->removeChild(root);
    DOMElement* const fresh = element(u"urn:u", u"p:fresh");
    doc->appendChild(fresh);
    // A binding of p left over from the failed call would make this declaration go missing.
    EXPECT_EQ(normalized(), "p:fresh{xmlns:p=\"urn:u\"}");
}

TEST_F(DOMNormalizerTest, TextIsMergedAndCommentsAndCDATAGoWhenAsked)
{
    struct Case {
        const char* name;
        bool comments;
        bool cdata;
        const char* tree;
        const char* result;
    };
    // Dropping or converting a node can create new neighbours, and these merge as well. Without
    // the comment, 'a' and 'b' become "ab"; the CDATA c, once it is text, joins both a and d to
    // "acd".
    const Case cases[] = {
        { "adjacent text merges", true, true, "e['a','b','c']", "e['abc']" },
        { "empty text goes", true, true, "e['',x,'']", "e[x]" },
        { "comments stay", true, true, "e['a',!'c','b']", "e['a',!'c','b']" },
        { "comments go", false, true, "e['a',!'c','b']", "e['ab']" },
        { "a comment between elements goes", false, true, "e[x,!'c',y]", "e[x,y]" },
        { "CDATA stays", true, true, "e['a',%'c']", "e['a',%'c']" },
        { "CDATA becomes text", true, false, "e['a',%'c','d']", "e['acd']" },
        { "CDATA alone becomes text", true, false, "e[%'c']", "e['c']" },
        { "deep inside", false, false, "e[x[y['a',!'b',%'c']]]", "e[x[y['ac']]]" },
    };
    set("namespaces", false);
    // Both switches are set for each case, because a setting outlasts the call it was made for.
    for (const Case& c : cases) {
        set("comments", c.comments);
        set("cdata-sections", c.cdata);
        doc->appendChild(buildTree(doc, c.tree));
        EXPECT_EQ(normalized(), c.result) << c.name;
        doc->removeChild(doc->getDocumentElement())->release();
    }

    // A comment of the document goes too.
    set("comments", false);
    doc->appendChild(doc->createComment(XStr("top")));
    doc->appendChild(buildTree(doc, "e"));
    doc->normalizeDocument();
    // The whole document is rendered here, since normalized would show e whether or not the
    // comment had gone.
    EXPECT_EQ(treeText(doc), "e");
}

TEST_F(DOMNormalizerTest, WithoutNamespacesAttributesAreOnlyNormalized)
{
    set("namespaces", false);
    // With namespaces on, p would be declared here and x would get a generated prefix; the
    // expected text has neither.
    DOMElement* const e = element(u"urn:u", u"p:e");
    doc->appendChild(e);
    DOMAttr* const attribute = doc->createAttributeNS(XStr("urn:a"), XStr("x"));
    attribute->appendChild(doc->createTextNode(XStr("a")));
    attribute->appendChild(doc->createTextNode(XStr("b")));
    e->setAttributeNodeNS(attribute);
    doc->normalizeDocument();
    EXPECT_EQ(describe(e), "p:e{x=\"ab\"}");
    // The value "ab" alone would not prove the merge, because an attribute's value joins the texts
    // of its children. One child being both first and last does.
    EXPECT_EQ(attribute->getFirstChild(), attribute->getLastChild());
}

// A chain of elements, element i named prefix(i):e in urn:i.
DOMElement* chain(DOMDocument* doc, int depth, const std::function<std::string(int)>& prefix)
{
    DOMElement* top = nullptr;
    DOMNode* node = doc;
    for (int i = 0; i < depth; ++i) {
        const std::string n = std::to_string(i);
        DOMElement* const child
            = doc->createElementNS(XStr(("urn:" + n).c_str()), XStr((prefix(i) + ":e").c_str()));
        // The first round appends to the document itself, which therefore must not have an element
        // yet.
        node->appendChild(child);
        node = child;
        if (!top)
            top = child;
    }
    // The innermost element, where the tests hang their attributes. The depth must be at least 1,
    // because node starts out as the document, which is no element.
    return static_cast<DOMElement*>(node);
}

TEST_F(DOMNormalizerTest, AHundredThousandNestedNamespacesOnASmallStack)
{
    constexpr int kDepth = 100000;
    // Each level binds the same prefix to a new URI and so hides the binding above it; at the
    // bottom p means urn:99999.
    DOMElement* const bottom = chain(doc, kDepth, [](int) { return std::string("p"); });
    bottom->setAttributeNS(XStr("urn:0"), XStr("a"), XStr("v"));
    bottom->appendChild(doc->createTextNode(XStr("")));
    bottom->appendChild(doc->createComment(XStr("c")));
    set("comments", false);

    // 256 KiB shared among 100000 levels is less than three bytes each, so a walk that recursed
    // per element would overflow the stack.
    const double seconds = runOnSmallStack(256 * 1024, [&] { doc->normalizeDocument(); });
    // A walk that went through all outer scopes at each level would need about five billion steps,
    // half of 100000 times 100000.
    EXPECT_LT(seconds, 4.0 * slowdownFactor());
    EXPECT_EQ(u16(doc->getDocumentElement()->getAttributeNS(XStr(kXmlns), XStr("p"))), u"urn:0");
    EXPECT_EQ(u16(bottom->getAttributeNS(XStr(kXmlns), XStr("p"))), u"urn:99999");
    EXPECT_EQ(u16(bottom->getAttributeNodeNS(XStr("urn:0"), XStr("a"))->getPrefix()), u"NS1")
        << "p is no longer bound to the outermost namespace there";
    EXPECT_EQ(bottom->getFirstChild(), nullptr) << "the empty text and the comment went";
}

TEST_F(DOMNormalizerTest, EveryPrefixOfAChainStaysInScopeAtItsBottom)
{
    // Each element binds one more prefix: all of them are in scope at the
    // bottom, and the walk stays linear in the depth.
    constexpr int kDepth = 20000;
    DOMElement* const bottom = chain(doc, kDepth, [](int i) { return "p" + std::to_string(i); });
    bottom->setAttributeNS(XStr("urn:0"), XStr("a"), XStr("v"));
    bottom->setAttributeNS(XStr("urn:12345"), XStr("b"), XStr("v"));
    const double seconds = runOnSmallStack(256 * 1024, [&] { doc->normalizeDocument(); });
    EXPECT_LT(seconds, 4.0 * slowdownFactor());
    // Both attributes take a prefix declared far above them, found by its URI: element 12345 bound
    // urn:12345 to p12345, and nothing below rebinds it.
    EXPECT_EQ(u16(bottom->getAttributeNodeNS(XStr("urn:0"), XStr("a"))->getPrefix()), u"p0");
    EXPECT_EQ(u16(bottom->getAttributeNodeNS(XStr("urn:12345"), XStr("b"))->getPrefix()), u"p12345");
    // The three are a, b and xmlns:p19999.
    EXPECT_EQ(bottom->getAttributes()->getLength(), 3u) << "one declaration, of its own prefix";
}

TEST_F(DOMNormalizerTest, AHundredThousandChildrenOnASmallStack)
{
    set("namespaces", false);
    set("comments", false);
    DOMElement* const parent = element(nullptr, u"parent");
    doc->appendChild(parent);
    // Mostly empty text between the comments: merging text across a
    // removed comment copies what was merged before.
    for (int i = 0; i < 100000; ++i) {
        // A t goes in when i is 0, 1000 and so on up to 99000, which makes the hundred expected
        // below.
        parent->appendChild(doc->createTextNode(XStr(i % 1000 ? "" : "t")));
        parent->appendChild(doc->createComment(XStr("c")));
    }
    parent->appendChild(doc->createElement(XStr("last")));
    // Width is on trial here and not depth: recursion from sibling to sibling would exhaust the
    // stack just as well.
    const double seconds = runOnSmallStack(256 * 1024, [&] { doc->normalizeDocument(); });
    EXPECT_LT(seconds, 4.0 * slowdownFactor());
    ASSERT_NE(parent->getFirstChild(), nullptr);
    EXPECT_EQ(u16(parent->getFirstChild()->getNodeValue()), std::u16string(100, u't'));
    // The 200000 text and comment nodes have shrunk to one text node, directly followed by last.
    EXPECT_EQ(parent->getFirstChild()->getNextSibling(), parent->getLastChild());
    EXPECT_EQ(narrow(parent->getLastChild()->getNodeName()), "last");
}

// Needs the document for its string pool and none of the helpers of DOMNormalizerTest.
class DOMNormalizerScopesTest : public DocumentFixture {};

TEST_F(DOMNormalizerScopesTest, BindingsAnswerAsTheirScopesNest)
{
    // The pool keeps the text after the temporary XStr is gone, so the bindings hold pointers that
    // stay good.
    const auto s = [&](const char* text) { return doc->getPooledString(XStr(text)); };
    DOMNormalizer::InScopeNamespaces scopes(XMLPlatformUtils::fgMemoryManager);
    scopes.addScope(nullptr);
    scopes.addOrChangeBinding(s("p"), s("urn:a"), nullptr);
    scopes.addOrChangeBinding(s(""), s("urn:d"), nullptr);
    scopes.addScope(nullptr);
    EXPECT_EQ(scopes.size(), 2u);
    // The second scope binds nothing yet, so the answer comes from the first.
    EXPECT_TRUE(scopes.isValidBinding(s("p"), s("urn:a")));
    // Rebinding in the inner scope has to change both directions of lookup, from prefix to URI and
    // from URI to prefix.
    scopes.addOrChangeBinding(s("p"), s("urn:b"), nullptr);
    EXPECT_EQ(u16(scopes.getUri(s("p"))), u"urn:b");
    EXPECT_EQ(scopes.getPrefix(s("urn:a")), nullptr) << "the rebound prefix's old URI lost its prefix";
    EXPECT_EQ(u16(scopes.getPrefix(s("urn:b"))), u"p");
    EXPECT_EQ(u16(scopes.getPrefix(s("urn:d"))), u"");
    // Leaving the scope must restore both directions: p means urn:a again, urn:a finds p, and
    // urn:b finds no prefix.
    scopes.removeScope();
    EXPECT_EQ(u16(scopes.getUri(s("p"))), u"urn:a");
    EXPECT_EQ(u16(scopes.getPrefix(s("urn:a"))), u"p");
    EXPECT_EQ(scopes.getPrefix(s("urn:b")), nullptr);
    EXPECT_FALSE(scopes.isValidBinding(s("q"), s("")));
    EXPECT_TRUE(scopes.isValidBinding(nullptr, s("urn:d")));
    scopes.removeScope();
    EXPECT_EQ(scopes.getUri(s("p")), nullptr);
    EXPECT_EQ(scopes.size(), 0u);
    // One removal more than there are scopes; the check is that the call simply returns.
    scopes.removeScope();
}

} // namespace
} // namespace tolvar::test
