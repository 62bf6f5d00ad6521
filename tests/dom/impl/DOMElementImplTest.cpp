#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar::test {
namespace {

class DOMElementImplTest : public DocumentFixture {};

TEST_F(DOMElementImplTest, NamesItselfAndPoolsTheName)
{
    DOMElement* const e = doc->createElement(XStr("item"));
    DOMElement* const f = doc->createElement(XStr("item"));
    EXPECT_EQ(e->getNodeType(), DOMNode::ELEMENT_NODE);
    EXPECT_EQ(u16(e->getTagName()), u"item");
    EXPECT_EQ(e->getNodeName(), e->getTagName());
    EXPECT_EQ(e->getTagName(), f->getTagName()) << "a repeated name is one pooled string";
    EXPECT_EQ(e->getNodeValue(), nullptr);
    EXPECT_EQ(e->getAttributes(), nullptr);
    EXPECT_FALSE(e->hasAttributes());
    EXPECT_EQ(e->getOwnerDocument(), doc);
    EXPECT_EQ(static_cast<DOMElementImpl*>(e)->getDefaultAttributes(), nullptr);
}

TEST_F(DOMElementImplTest, AttributeOperationsAreNotSupportedYet)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    DOMElementImpl* const impl = static_cast<DOMElementImpl*>(e);
    const XStr name("a");
    const std::function<void()> calls[] = {
        [&] { e->getAttribute(name); },
        [&] { e->getAttributeNode(name); },
        [&] { e->setAttribute(name, name); },
        [&] { e->setAttributeNode(0); },
        [&] { e->removeAttributeNode(0); },
        [&] { e->removeAttribute(name); },
        [&] { e->getAttributeNS(0, name); },
        [&] { e->setAttributeNS(0, name, name); },
        [&] { e->removeAttributeNS(0, name); },
        [&] { e->getAttributeNodeNS(0, name); },
        [&] { e->setAttributeNodeNS(0); },
        [&] { e->hasAttribute(name); },
        [&] { e->hasAttributeNS(0, name); },
        [&] { e->setIdAttribute(name); },
        [&] { e->setIdAttributeNS(0, name); },
        [&] { e->setIdAttributeNode(0); },
        [&] { e->getElementsByTagName(name); },
        [&] { e->getElementsByTagNameNS(0, name); },
        [&] { impl->setDefaultAttributeNode(0); },
        [&] { impl->setDefaultAttributeNodeNS(0); },
        [&] { impl->rename(0, name); },
        [&] { e->getTextContent(); },
        [&] { e->compareTreePosition(e); },
        [&] { e->lookupNamespaceURI(0); },
        [&] { e->lookupNamespacePrefix(name, false); },
        [&] { e->isDefaultNamespace(name); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(throwsDOM(call, DOMException::NOT_SUPPORTED_ERR));
}

TEST_F(DOMElementImplTest, FragmentsCloneAndReleaseWithTheirChildren)
{
    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    DOMElement* const e = doc->createElement(XStr("e"));
    fragment->appendChild(e);
    e->appendChild(doc->createTextNode(XStr("t")));
    EXPECT_EQ(fragment->getNodeType(), DOMNode::DOCUMENT_FRAGMENT_NODE);
    EXPECT_EQ(fragment->getOwnerDocument(), doc);
    EXPECT_EQ(e->getParentNode(), fragment);

    DOMNode* const deep = fragment->cloneNode(true);
    EXPECT_EQ(deep->getNodeType(), DOMNode::DOCUMENT_FRAGMENT_NODE);
    EXPECT_TRUE(deep->isEqualNode(fragment));
    EXPECT_EQ(childValues(deep->getFirstChild()), "t");
    DOMNode* const shallow = fragment->cloneNode(false);
    EXPECT_FALSE(shallow->hasChildNodes());

    fragment->release();
    EXPECT_EQ(doc->createElement(XStr("x")), e) << "the child was parked with the fragment";
    deep->release();
    shallow->release();
}

} // namespace
} // namespace tolvar::test
