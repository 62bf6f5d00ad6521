#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>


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
    ASSERT_NE(e->getAttributes(), nullptr);
    EXPECT_EQ(e->getAttributes()->getLength(), 0u);
    EXPECT_FALSE(e->hasAttributes());
    EXPECT_EQ(e->getOwnerDocument(), doc);
    ASSERT_NE(static_cast<DOMElementImpl*>(e)->getDefaultAttributes(), nullptr);
    EXPECT_EQ(static_cast<DOMElementImpl*>(e)->getDefaultAttributes()->getLength(), 0u);
}

TEST_F(DOMElementImplTest, LiveElementListsAreNotSupportedYet)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    EXPECT_TRUE(throwsDOM([&] { e->getElementsByTagName(XStr("a")); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { e->getElementsByTagNameNS(0, XStr("a")); }, DOMException::NOT_SUPPORTED_ERR));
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
