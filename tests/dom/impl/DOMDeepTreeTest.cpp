/*
 * Builds chains of 100,000 nested elements and runs the whole-tree operations on them in a thread
 * with a 256 KB stack: cloning, comparing, importing, normalizing, marking read-only, looking up
 * inherited values and releasing. An operation that called itself once per level would overflow
 * that stack. The work on the thread stores its findings in plain variables, and the expectations
 * are checked after it has ended. The first case creates its own thread and passes a results
 * struct, while the second hands a lambda to a helper.
 */
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/SmallStack.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

namespace tolvar::test {
namespace {

// With the stack below this leaves 262144 / 100000, about 2.6 bytes a level, less than even one
// return address would take.
constexpr int kDepth = 100000;
constexpr std::size_t kSmallStack = 256 * 1024;

// What the walk on the small stack found.
struct DeepResults {
    // Input to the walk, which also releases it; the other members are results.
    DOMDocumentImpl* doc = nullptr;
    bool cloneEqual = false;
    // Starts as true, the wrong answer, so a walk that stops early cannot pass the check for
    // false. The other flags start as false for the same reason.
    bool changedCloneEqual = true;
    bool deepestReadOnly = false;
    bool cloneWritable = false;
    std::u16string mergedText;
    std::u16string deepestBaseURI;
    int userDataCalls = 0;
    bool done = false;
};

// Follows first children and stops before a child that is not an element, so it returns the lowest
// element and not the text inside it. The loop keeps the stack flat here as well.
DOMNode* deepest(DOMNode* node)
{
    while (DOMNode* const child = node->getFirstChild()) {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE)
            break;
        node = child;
    }
    return node;
}

class CountingHandler : public DOMUserDataHandler {
public:
    void handle(DOMOperationType, const XMLCh*, void*, const DOMNode*, const DOMNode*) override { ++count; }
    int count = 0;
};

// Thread entry point. It makes no test assertions and reports through the struct, which the
// creating thread reads after the join.
void* walkDeepTree(void* arg)
{
    DeepResults& results = *static_cast<DeepResults*>(arg);
    DOMDocumentImpl* const doc = results.doc;
    const XStr name("e");
    doc->setDocumentURI(XStr("http://h/deep.xml"));

    DOMElement* const root = doc->createElement(name);
    doc->appendChild(root);
    DOMNode* node = root;
    // Starts at 1 because the root is the first level, giving kDepth elements in total.
    for (int i = 1; i < kDepth; ++i) {
        DOMElement* const child = doc->createElement(name);
        node->appendChild(child);
        node = child;
    }
    DOMText* const leaf = doc->createTextNode(XStr("x"));
    node->appendChild(leaf);
    CountingHandler handler;
    // The handler doubles as the data pointer; a non-null value is enough, as only the number of
    // calls is counted.
    leaf->setUserData(XStr("k"), &handler, &handler);
    // The elements carry no base of their own, so the answer has to come from the document at the
    // top of the chain.
    results.deepestBaseURI = u16(leaf->getBaseURI());

    DOMNode* const copy = root->cloneNode(true);
    results.cloneEqual = root->isEqualNode(copy) && copy->isEqualNode(root);

    DOMNode* const copyBottom = deepest(copy);
    // The cloned bottom already holds "x", so it now has three adjacent text nodes, which
    // normalize joins to "xyz". The difference sits at the last level, so the comparison must go
    // all the way down to find it.
    copyBottom->appendChild(doc->createTextNode(XStr("y")));
    copyBottom->appendChild(doc->createTextNode(XStr("z")));
    results.changedCloneEqual = root->isEqualNode(copy);
    copy->normalize();
    results.mergedText = u16(copyBottom->getFirstChild()->getNodeValue());

    static_cast<DOMElementImpl*>(root)->setReadOnly(true, true);
    results.deepestReadOnly = castToNodeImpl(leaf)->isReadOnly() && castToNodeImpl(node)->isReadOnly();
    results.cloneWritable = !castToNodeImpl(copyBottom)->isReadOnly();

    // The clone was not inserted anywhere, so it is released by itself. The handler's count is
    // read after the document goes, because the second call comes during that release.
    copy->release();
    doc->release();
    results.userDataCalls = handler.count;
    results.done = true;
    return 0;
}

TEST(DOMDeepTreeTest, AChainOfAHundredThousandElementsNeedsNoDeepStack)
{
    XMLPlatformUtils::Initialize();
    CountingMemoryManager mm;
    DeepResults results;
    results.doc = new (&mm) DOMDocumentImpl(&mm);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    EXPECT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, walkDeepTree, &results);
    EXPECT_EQ(created, 0);
    // The walk releases the document at its end, so without a thread this branch has to do it.
    if (created == 0)
        pthread_join(thread, 0);
    else
        results.doc->release();
    pthread_attr_destroy(&attributes);

    EXPECT_TRUE(results.done);
    EXPECT_EQ(results.deepestBaseURI, u"http://h/deep.xml");
    EXPECT_TRUE(results.cloneEqual);
    EXPECT_FALSE(results.changedCloneEqual);
    EXPECT_EQ(results.mergedText, u"xyz");
    EXPECT_TRUE(results.deepestReadOnly);
    EXPECT_TRUE(results.cloneWritable);
    // The leaf's handler hears of the clone, and of the deletion when the
    // document goes (it tells childless nodes); the clone has no data.
    EXPECT_EQ(results.userDataCalls, 2);
    EXPECT_EQ(mm.liveBlocks(), 0u);
    XMLPlatformUtils::Terminate();
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// A chain of namespaced elements, each with an attribute, under a root that
// declares the prefix and a base; the deepest holds a text node.
DOMElement* buildChain(DOMDocumentImpl* doc, int depth)
{
    // The document must not have a document element yet. The return value is the lowest element,
    // from which the queries climb.
    const XStr uri("http://u");
    const XStr name("p:e");
    DOMElement* const root = doc->createElementNS(uri, name);
    doc->appendChild(root);
    // The prefix q is declared on the root alone, so a lookup from the bottom climbs the full
    // chain.
    root->setAttributeNS(XMLUni::fgXMLNSURIName, XStr("xmlns:q"), XStr("http://q"));
    root->setAttributeNS(XMLUni::fgXMLURIName, XStr("xml:base"), XStr("sub/"));
    DOMElement* node = root;
    for (int i = 1; i < depth; ++i) {
        DOMElement* const child = doc->createElementNS(uri, name);
        child->setAttribute(XStr("n"), XStr("v"));
        node->appendChild(child);
        node = child;
    }
    node->appendChild(doc->createTextNode(XStr("deep")));
    return node;
}

class DOMDeepQueriesTest : public DocumentFixture {};

TEST_F(DOMDeepQueriesTest, AHundredThousandDeepChainIsImportedComparedAndQueriedOnASmallStack)
{
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    std::u16string text;
    std::u16string prefixURI;
    std::u16string baseURI;
    short position = 0;
    bool importedEqual = false;
    bool cloneEqual = false;
    bool changedEqual = true;
    bool readOnly = false;
    runOnSmallStack(kSmallStack, [&] {
        doc->setDocumentURI(XStr("http://h/d/doc.xml"));
        DOMElement* const bottom = buildChain(doc, kDepth);
        DOMElement* const root = doc->getDocumentElement();

        DOMNode* const imported = other->importNode(root, true);
        other->appendChild(imported);
        other->setDocumentURI(XStr("http://h/d/doc.xml"));
        importedEqual = imported->isEqualNode(root);
        DOMNode* const clone = imported->cloneNode(true);
        cloneEqual = clone->isEqualNode(imported) && imported->isEqualNode(clone);
        DOMElement* const cloneBottom = static_cast<DOMElement*>(deepest(clone));
        // One attribute value at the lowest level is the sole difference, so equality can be
        // refused only after the full descent.
        cloneBottom->setAttribute(XStr("n"), XStr("changed"));
        changedEqual = clone->isEqualNode(imported);

        text = u16(imported->getTextContent());
        DOMNode* const importedBottom = deepest(imported);
        prefixURI = u16(importedBottom->lookupNamespaceURI(XStr("q")));
        baseURI = u16(importedBottom->getBaseURI());
        // The root is an ancestor of bottom, 99,999 levels up.
        position = bottom->compareTreePosition(root);

        static_cast<DOMElementImpl*>(root)->setReadOnly(true, true);
        // Looks at an attribute of the lowest element, showing that the deep marking reaches
        // attributes as well as children.
        readOnly = castToNodeImpl(bottom->getAttributeNode(XStr("n")))->isReadOnly();
        clone->release();
    });
    EXPECT_TRUE(importedEqual);
    EXPECT_TRUE(cloneEqual);
    EXPECT_FALSE(changedEqual);
    EXPECT_EQ(text, u"deep");
    EXPECT_EQ(prefixURI, u"http://q");
    EXPECT_EQ(baseURI, u"http://h/d/sub/");
    EXPECT_EQ(position, 0x05);
    EXPECT_TRUE(readOnly);
    // The imported tree was appended to this document and goes with it; the clone stood alone and
    // was released above.
    other->release();
}

} // namespace
} // namespace tolvar::test
