#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

namespace tolvar::test {
namespace {

constexpr int kDepth = 100000;
constexpr std::size_t kSmallStack = 256 * 1024;

// What the walk on the small stack found.
struct DeepResults {
    DOMDocumentImpl* doc = nullptr;
    bool cloneEqual = false;
    bool changedCloneEqual = true;
    bool deepestReadOnly = false;
    bool cloneWritable = false;
    std::u16string mergedText;
    std::u16string deepestBaseURI;
    int userDataCalls = 0;
    bool done = false;
};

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

void* walkDeepTree(void* arg)
{
    DeepResults& results = *static_cast<DeepResults*>(arg);
    DOMDocumentImpl* const doc = results.doc;
    const XStr name("e");
    doc->setDocumentURI(XStr("http://h/deep.xml"));

    DOMElement* const root = doc->createElement(name);
    doc->appendChild(root);
    DOMNode* node = root;
    for (int i = 1; i < kDepth; ++i) {
        DOMElement* const child = doc->createElement(name);
        node->appendChild(child);
        node = child;
    }
    DOMText* const leaf = doc->createTextNode(XStr("x"));
    node->appendChild(leaf);
    CountingHandler handler;
    leaf->setUserData(XStr("k"), &handler, &handler);
    results.deepestBaseURI = u16(leaf->getBaseURI());

    DOMNode* const copy = root->cloneNode(true);
    results.cloneEqual = root->isEqualNode(copy) && copy->isEqualNode(root);

    DOMNode* const copyBottom = deepest(copy);
    copyBottom->appendChild(doc->createTextNode(XStr("y")));
    copyBottom->appendChild(doc->createTextNode(XStr("z")));
    results.changedCloneEqual = root->isEqualNode(copy);
    copy->normalize();
    results.mergedText = u16(copyBottom->getFirstChild()->getNodeValue());

    static_cast<DOMElementImpl*>(root)->setReadOnly(true, true);
    results.deepestReadOnly = castToNodeImpl(leaf)->isReadOnly() && castToNodeImpl(node)->isReadOnly();
    results.cloneWritable = !castToNodeImpl(copyBottom)->isReadOnly();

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
