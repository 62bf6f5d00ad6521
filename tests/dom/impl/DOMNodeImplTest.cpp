#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class DOMNodeImplTest : public DocumentFixture {
protected:
    const XStr key { "k" };
    const XStr other { "o" };
    int d1 = 1, d2 = 2;
    RecordingUserDataHandler handler;
};

TEST_F(DOMNodeImplTest, UserDataReplacesAndReturnsTheOldData)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    const DOMNodeImpl* const base = castToNodeImpl(e);

    EXPECT_EQ(e->setUserData(key, 0, &handler), nullptr);
    EXPECT_FALSE(base->hasUserData()) << "clearing nothing sets nothing";

    EXPECT_EQ(e->setUserData(key, &d1, &handler), nullptr);
    EXPECT_TRUE(base->hasUserData());
    EXPECT_EQ(e->setUserData(key, &d2, &handler), &d1);
    EXPECT_EQ(e->getUserData(key), &d2);
    EXPECT_EQ(e->getUserData(other), nullptr);

    e->setUserData(other, &d1, 0);
    EXPECT_EQ(e->setUserData(key, 0, 0), &d2);
    EXPECT_TRUE(base->hasUserData()) << "one entry is left";
    EXPECT_EQ(e->setUserData(other, 0, 0), &d1);
    EXPECT_FALSE(base->hasUserData()) << "the last entry is gone";
    EXPECT_EQ(e->getUserData(other), nullptr);
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(DOMNodeImplTest, UserDataMovesToAnotherNode)
{
    DOMElement* const from = doc->createElement(XStr("from"));
    DOMElement* const to = doc->createElement(XStr("to"));
    from->setUserData(key, &d1, &handler);
    doc->transferUserData(castToNodeImpl(from), castToNodeImpl(to));
    EXPECT_FALSE(castToNodeImpl(from)->hasUserData());
    EXPECT_EQ(from->getUserData(key), nullptr);
    EXPECT_EQ(to->getUserData(key), &d1);
    to->release();
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
}

TEST_F(DOMNodeImplTest, UserDataOfTheDocumentItself)
{
    doc->setUserData(key, &d1, &handler);
    EXPECT_EQ(doc->getUserData(key), &d1);
    EXPECT_TRUE(castToNodeImpl(doc)->hasUserData());
}

TEST_F(DOMNodeImplTest, AReleaseTellsTheHandlerOnceAndDropsTheEntries)
{
    DOMText* const text = doc->createTextNode(XStr("t"));
    text->setUserData(key, &d1, &handler);
    text->setUserData(other, &d2, 0);
    const DOMNodeImpl* const base = castToNodeImpl(text);
    text->release();

    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    EXPECT_EQ(handler.calls[0].key, u"k");
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[0].src, nullptr);
    EXPECT_EQ(handler.calls[0].dst, nullptr);
    EXPECT_EQ(doc->getUserData(base, key), nullptr);
    EXPECT_EQ(doc->getUserData(base, other), nullptr);

    // The memory serves a new text node, which has no data.
    DOMText* const again = doc->createTextNode(0);
    ASSERT_EQ(again, text);
    EXPECT_EQ(again->getUserData(key), nullptr);
}

TEST_F(DOMNodeImplTest, AReleasedSubtreeTellsParentsBeforeChildren)
{
    DOMElement* const parent = doc->createElement(XStr("p"));
    DOMElement* const child = doc->createElement(XStr("c"));
    DOMText* const leaf = doc->createTextNode(XStr("t"));
    parent->appendChild(child);
    child->appendChild(leaf);
    parent->setUserData(key, &d1, &handler);
    child->setUserData(key, &d2, &handler);
    leaf->setUserData(key, &d1, &handler);
    parent->release();

    ASSERT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[1].data, &d2);
    EXPECT_EQ(handler.calls[2].data, &d1);
    for (const UserDataCall& call : handler.calls)
        EXPECT_EQ(call.operation, DOMUserDataHandler::NODE_DELETED);
}

TEST_F(DOMNodeImplTest, AClonesHandlerCallNamesBothAndTheCloneHasNoData)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setUserData(key, &d1, &handler);
    DOMNode* const clone = e->cloneNode(false);

    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_CLONED);
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[0].src, e);
    EXPECT_EQ(handler.calls[0].dst, clone);
    EXPECT_TRUE(castToNodeImpl(clone)->hasUserData()) << "the flag is copied";
    EXPECT_EQ(clone->getUserData(key), nullptr);
    EXPECT_EQ(e->getUserData(key), &d1);
}

// Records, at each NODE_CLONED call, how many children the clone has.
class ChildCountingHandler : public DOMUserDataHandler {
public:
    void handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode* src, const DOMNode* dst) override
    {
        if (operation != NODE_CLONED)
            return;
        unsigned long count = 0;
        for (const DOMNode* kid = dst->getFirstChild(); kid; kid = kid->getNextSibling())
            ++count;
        seen.push_back({ narrow(src->getNodeName()), count });
    }

    std::vector<std::pair<std::string, unsigned long>> seen;
};

TEST_F(DOMNodeImplTest, ADeepCloneTellsEachNodeOnceItsChildrenAreCopied)
{
    DOMElement* const top = doc->createElement(XStr("top"));
    DOMElement* const mid = doc->createElement(XStr("mid"));
    DOMText* const leaf = doc->createTextNode(XStr("t"));
    DOMElement* const last = doc->createElement(XStr("last"));
    top->appendChild(mid);
    mid->appendChild(leaf);
    mid->appendChild(doc->createComment(XStr("c")));
    top->appendChild(last);
    ChildCountingHandler counting;
    for (DOMNode* node : { static_cast<DOMNode*>(top), static_cast<DOMNode*>(mid), static_cast<DOMNode*>(leaf),
             static_cast<DOMNode*>(last) })
        node->setUserData(key, &d1, &counting);

    top->cloneNode(true);
    const std::vector<std::pair<std::string, unsigned long>> expected
        = { { "#text", 0 }, { "mid", 2 }, { "last", 0 }, { "top", 2 } };
    EXPECT_EQ(counting.seen, expected);
}

TEST_F(DOMNodeImplTest, AReleasedDocumentTellsOnlyChildlessNodes)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const empty = doc->createElement(XStr("empty"));
    DOMText* const text = doc->createTextNode(XStr("t"));
    DOMComment* const comment = doc->createComment(XStr("c"));
    root->appendChild(empty);
    root->appendChild(text);
    doc->appendChild(comment);
    DOMElement* const loose = doc->createElement(XStr("loose"));

    RecordingUserDataHandler rootHandler, emptyHandler, textHandler, commentHandler, docHandler, looseHandler;
    root->setUserData(key, &d1, &rootHandler);
    empty->setUserData(key, &d1, &emptyHandler);
    text->setUserData(key, &d1, &textHandler);
    comment->setUserData(key, &d1, &commentHandler);
    doc->setUserData(key, &d1, &docHandler);
    loose->setUserData(key, &d1, &looseHandler);

    doc->release();
    doc = nullptr;
    EXPECT_TRUE(rootHandler.calls.empty()) << "an element with children is not told";
    EXPECT_TRUE(looseHandler.calls.empty()) << "a node outside the tree is not told";
    for (RecordingUserDataHandler* told : { &emptyHandler, &textHandler, &commentHandler, &docHandler }) {
        ASSERT_EQ(told->calls.size(), 1u);
        EXPECT_EQ(told->calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    }
}

TEST_F(DOMNodeImplTest, ReadOnlyMarksTheSubtreeWhenDeep)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const child = doc->createElement(XStr("c"));
    DOMText* const first = doc->createTextNode(XStr("1"));
    DOMText* const second = doc->createTextNode(XStr("2"));
    root->appendChild(child);
    child->appendChild(first);
    root->appendChild(second);

    castToNodeImpl(root)->setReadOnly(true, false);
    EXPECT_TRUE(castToNodeImpl(root)->isReadOnly());
    EXPECT_FALSE(castToNodeImpl(child)->isReadOnly());

    static_cast<DOMElementImpl*>(root)->setReadOnly(true, true);
    for (DOMNode* node : { static_cast<DOMNode*>(child), static_cast<DOMNode*>(first),
             static_cast<DOMNode*>(second) })
        EXPECT_TRUE(castToNodeImpl(node)->isReadOnly());
    EXPECT_FALSE(castToNodeImpl(doc)->isReadOnly());
    EXPECT_TRUE(throwsDOM([&] { first->appendData(XStr("x")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { root->appendChild(doc->createComment(0)); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));

    DOMNode* const copy = root->cloneNode(true);
    EXPECT_FALSE(castToNodeImpl(copy)->isReadOnly()) << "a clone is writable";
    EXPECT_FALSE(castToNodeImpl(copy->getFirstChild())->isReadOnly());

    static_cast<DOMElementImpl*>(root)->setReadOnly(false, true);
    first->appendData(XStr("x"));
    EXPECT_EQ(u16(first->getData()), u"1x");
}

TEST_F(DOMNodeImplTest, OwnerDocumentAndBaseURIFollowThePlaceInTheTree)
{
    doc->setDocumentURI(XStr("http://h/d.xml"));
    DOMElement* const root = addDocumentElement();
    DOMElement* const loose = doc->createElement(XStr("loose"));
    DOMText* const text = doc->createTextNode(XStr("t"));
    DOMText* const freeText = doc->createTextNode(XStr("f"));
    DOMProcessingInstruction* const pi = doc->createProcessingInstruction(XStr("p"), 0);
    root->appendChild(text);

    EXPECT_EQ(text->getOwnerDocument(), doc);
    EXPECT_EQ(freeText->getOwnerDocument(), doc);
    EXPECT_EQ(loose->getOwnerDocument(), doc);
    EXPECT_EQ(u16(text->getBaseURI()), u"http://h/d.xml");
    EXPECT_EQ(freeText->getBaseURI(), nullptr) << "a free text node has no parent to ask";
    EXPECT_EQ(u16(loose->getBaseURI()), u"http://h/d.xml") << "a free element asks its document";
    EXPECT_EQ(u16(pi->getBaseURI()), u"http://h/d.xml");

    root->appendChild(pi);
    static_cast<DOMProcessingInstructionImpl*>(pi)->setBaseURI(XStr("http://o/p"));
    EXPECT_EQ(u16(pi->getBaseURI()), u"http://o/p");
}

TEST_F(DOMNodeImplTest, NodeBaseDefaults)
{
    DOMText* const text = doc->createTextNode(XStr("t"));
    EXPECT_EQ(text->getFirstChild(), nullptr);
    EXPECT_EQ(text->getLastChild(), nullptr);
    EXPECT_EQ(text->getAttributes(), nullptr);
    EXPECT_EQ(text->getNamespaceURI(), nullptr);
    EXPECT_EQ(text->getPrefix(), nullptr);
    EXPECT_EQ(text->getLocalName(), nullptr);
    EXPECT_FALSE(text->hasChildNodes());
    EXPECT_FALSE(text->hasAttributes());
    EXPECT_FALSE(text->isSupported(XStr("Core"), 0));
    text->normalize();
    EXPECT_TRUE(throwsDOM([&] { text->insertBefore(0, 0); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->replaceChild(0, 0); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->getInterface(0); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(text->isSameNode(text));
    EXPECT_FALSE(text->isSameNode(doc));

    EXPECT_EQ(u16(DOMNodeImpl::getXmlString()), u"xml");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlnsString()), u"xmlns");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlURIString()), u"http://www.w3.org/XML/1998/namespace");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlnsURIString()), u"http://www.w3.org/2000/xmlns/");
}

} // namespace
} // namespace tolvar::test
