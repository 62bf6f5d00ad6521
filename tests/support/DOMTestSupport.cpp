/*
 * Gives each test a document whose memory is counted, and turns a parent's child list into a
 * verdict or a string that an assertion can print. SetUp builds the document on mm; TearDown
 * releases it and then expects mm to hold no live block, so a leak fails a test whose own checks
 * passed. The remaining functions only read the tree or note a handler call.
 */
#include "support/DOMTestSupport.hpp"

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>

#include <new>

namespace tolvar::test {

void DocumentFixture::SetUp()
{
    // The library has to be up before the document is constructed; TearDown undoes the two in the
    // opposite order.
    LibraryFixture::SetUp();
    // The object itself takes its storage from mm too, so it counts among the live blocks until
    // release() gives it back.
    doc = new (&mm) DOMDocumentImpl(&mm);
}

void DocumentFixture::TearDown()
{
    // A test may release the document itself if it then sets doc to null.
    if (doc)
        doc->release();
    doc = nullptr;
    // Meaningful only after the release above. EXPECT, unlike ASSERT, does not return, so the base
    // tear-down still runs.
    EXPECT_EQ(mm.liveBlocks(), 0u) << "the document left memory behind";
    LibraryFixture::TearDown();
}

DOMElement* DocumentFixture::addDocumentElement(const char16_t* name)
{
    DOMElement* const element = doc->createElement(XStr(name));
    doc->appendChild(element);
    return element;
}

void RecordingUserDataHandler::handle(DOMOperationType operation, const XMLCh* key, void* data, const DOMNode* src,
    const DOMNode* dst)
{
    // The key is copied, but data, src and dst are kept as bare pointers: compare them, and do not
    // follow them once the nodes are gone.
    calls.push_back(UserDataCall { operation, u16(key), data, src, dst });
}

::testing::AssertionResult childLinksHold(const DOMNode* parent)
{
    const DOMNode* const first = parent->getFirstChild();
    const DOMNode* last = nullptr;
    unsigned long count = 0;
    for (const DOMNode* kid = first; kid; kid = kid->getNextSibling()) {
        const DOMNodeImpl* const base = castToNodeImpl(kid);
        if (base->isFirstChild() != (kid == first))
            return ::testing::AssertionFailure() << "first-child flag wrong on child " << count;
        if (!base->isOwned() || base->fOwnerNode != parent || kid->getParentNode() != parent)
            return ::testing::AssertionFailure() << "child " << count << " not owned by the parent";
        if (kid != first && kid->getPreviousSibling() != last)
            return ::testing::AssertionFailure() << "previous link of child " << count << " wrong";
        if (kid == first && kid->getPreviousSibling())
            return ::testing::AssertionFailure() << "the first child has a previous sibling";
        if (parent->getChildNodes()->item(count) != kid)
            return ::testing::AssertionFailure() << "the list disagrees at " << count;
        last = kid;
        ++count;
    }
    if (parent->getLastChild() != last)
        return ::testing::AssertionFailure() << "getLastChild is not the last child";
    // The stored link differs from what getPreviousSibling shows: with children a, b, c, a's
    // fPreviousSibling is c although its getPreviousSibling is null. An only child links to
    // itself.
    if (first && castToChildImpl(first)->fPreviousSibling != last)
        return ::testing::AssertionFailure() << "the first child's previous link does not name the last";
    if (parent->getChildNodes()->getLength() != count)
        return ::testing::AssertionFailure() << "the list length disagrees";
    return ::testing::AssertionSuccess();
}

std::string childNames(const DOMNode* parent)
{
    std::string names;
    for (const DOMNode* kid = parent->getFirstChild(); kid; kid = kid->getNextSibling()) {
        if (!names.empty())
            names += ',';
        names += narrow(kid->getNodeName());
    }
    return names;
}

std::string childValues(const DOMNode* parent)
{
    std::string values;
    for (const DOMNode* kid = parent->getFirstChild(); kid; kid = kid->getNextSibling()) {
        // Compares nodes instead of testing for an empty string, because a first value may be
        // empty: "" and "c" give "|c".
        if (kid != parent->getFirstChild())
            values += '|';
        values += narrow(kid->getNodeValue());
    }
    return values;
}

} // namespace tolvar::test
