/*
 * Checks the small record classes that go with errors and types: what each getter returns straight
 * after construction, after a setter, and who owns the pointers handed in. Most checks compare
 * pointers rather than text, because the point is whether a record keeps the caller's pointer or
 * one from the document's string pool. The strings are therefore held in named XStr objects that
 * outlive the comparisons. Ownership is seen through a locator that counts its own deletion.
 */
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMErrorImpl.hpp>
#include <tolvar/dom/impl/DOMLocatorImpl.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <new>

namespace tolvar::test {
namespace {

// Counts its deletions, to see whether an error record deletes it.
class CountedLocator : public DOMLocatorImpl {
public:
    explicit CountedLocator(int* deletions)
        : fDeletions(deletions)
    {
    }
    // Writes through the pointer it was given, so the counter has to outlive the locator.
    ~CountedLocator() override { ++*fDeletions; }

private:
    int* fDeletions;
};

class DOMRecordsTest : public DocumentFixture {};

TEST_F(DOMRecordsTest, LocatorsStartUnknownAndKeepWhatTheyAreGiven)
{
    const DOMLocatorImpl unknown;
    EXPECT_EQ(unknown.getLineNumber(), -1);
    EXPECT_EQ(unknown.getColumnNumber(), -1);
    EXPECT_EQ(unknown.getOffset(), -1);
    EXPECT_EQ(unknown.getErrorNode(), nullptr);
    EXPECT_EQ(unknown.getURI(), nullptr);

    // The locator hands back this very pointer and makes no copy, so the string must stay alive
    // for as long as the locator is asked for it.
    const XStr uri("file:///a.xml");
    DOMLocatorImpl located(3, 7, doc, uri, 42);
    EXPECT_EQ(located.getLineNumber(), 3);
    EXPECT_EQ(located.getColumnNumber(), 7);
    EXPECT_EQ(located.getOffset(), 42);
    EXPECT_EQ(located.getErrorNode(), doc);
    EXPECT_EQ(located.getURI(), uri.get());
    located.setLineNumber(1);
    located.setColumnNumber(2);
    located.setOffset(3);
    // The literal 0 is a null pointer here, and both setters accept it, which clears the field
    // again.
    located.setErrorNode(0);
    located.setURI(0);
    EXPECT_EQ(located.getLineNumber(), 1);
    EXPECT_EQ(located.getColumnNumber(), 2);
    EXPECT_EQ(located.getOffset(), 3);
    EXPECT_EQ(located.getErrorNode(), nullptr);
    EXPECT_EQ(located.getURI(), nullptr);
}

TEST_F(DOMRecordsTest, ErrorsKeepTheirFieldsAndOwnNothingUnlessTold)
{
    int deletions = 0;
    CountedLocator* const locator = new CountedLocator(&deletions);
    const XStr message("m");
    const XStr type("t");
    {
        // The inner scope ends the record's life before the deletions are counted, so the count
        // covers its destructor too.
        DOMErrorImpl error(DOMError::DOM_SEVERITY_ERROR, message, locator);
        EXPECT_EQ(error.getSeverity(), DOMError::DOM_SEVERITY_ERROR);
        EXPECT_EQ(error.getMessage(), message.get());
        EXPECT_EQ(error.getLocation(), locator);
        EXPECT_EQ(error.getType(), nullptr);
        EXPECT_EQ(error.getRelatedData(), nullptr);
        EXPECT_EQ(error.getRelatedException(), nullptr);
        EXPECT_TRUE(throwsDOM([&] { error.setRelatedException(&deletions); }, DOMException::NOT_SUPPORTED_ERR));
        // Swapping the locator for null and back would already delete an adopted one, so the later
        // count of 0 covers replacement as well as destruction.
        error.setLocation(0);
        error.setLocation(locator);
        error.setSeverity(DOMError::DOM_SEVERITY_WARNING);
        error.setType(type);
        error.setRelatedData(&deletions);
        EXPECT_EQ(error.getSeverity(), DOMError::DOM_SEVERITY_WARNING);
        EXPECT_EQ(error.getType(), type.get());
        EXPECT_EQ(error.getRelatedData(), &deletions);
    }
    EXPECT_EQ(deletions, 0) << "the locator was not adopted";
    delete locator;
    EXPECT_EQ(deletions, 1);

    const DOMErrorImpl bare(DOMError::DOM_SEVERITY_FATAL_ERROR);
    EXPECT_EQ(bare.getSeverity(), DOMError::DOM_SEVERITY_FATAL_ERROR);
    EXPECT_EQ(bare.getMessage(), nullptr);
    EXPECT_EQ(bare.getLocation(), nullptr);

    // Adopted related data goes with the record (the leak checker watches).
    void* const data = ::operator new(16);
    // This constructor takes the type before the message. The last argument hands over the data,
    // so the test must not free it itself.
    const DOMErrorImpl owning(DOMError::DOM_SEVERITY_ERROR, type, message, data, true);
    EXPECT_EQ(owning.getRelatedData(), data);
    EXPECT_EQ(owning.getType(), type.get());
    EXPECT_EQ(owning.getLocation(), nullptr);
}

TEST_F(DOMRecordsTest, TypeInfoNamesArePooledInTheDocument)
{
    const DOMTypeInfoImpl none;
    EXPECT_EQ(none.getName(), nullptr);
    EXPECT_EQ(none.getNamespace(), nullptr);

    const XStr name("decimal");
    const XStr uri("http://www.w3.org/2001/XMLSchema");
    const DOMTypeInfoImpl first(name, uri, doc);
    // The temporary XStr is gone at the end of this statement, so the name can only be read below
    // because the record refers to the pooled string.
    const DOMTypeInfoImpl second(XStr("decimal"), 0, doc);
    EXPECT_EQ(u16(first.getName()), u"decimal");
    // The pointer differs from the caller's buffer, yet two records built from separate buffers
    // with equal text share one pointer.
    EXPECT_NE(first.getName(), name.get());
    EXPECT_EQ(first.getName(), second.getName());
    EXPECT_EQ(first.getNamespace(), doc->getPooledString(uri));
    EXPECT_EQ(second.getNamespace(), nullptr);
}

TEST_F(DOMRecordsTest, ElementsHaveATypeRecordWhenAsked)
{
    DOMElementImpl* const element = static_cast<DOMElementImpl*>(doc->createElement(XStr("e")));
    const DOMTypeInfo* const unknown = element->getTypeInfo();
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getName(), nullptr);
    // Asking twice gives the same record, even while the element has no type set.
    EXPECT_EQ(element->getTypeInfo(), unknown);
    element->setTypeInfo(XStr("int"), XStr("urn:t"));
    EXPECT_EQ(u16(element->getTypeInfo()->getName()), u"int");
    DOMNode* const clone = element->cloneNode(false);
    EXPECT_EQ(static_cast<DOMElement*>(clone)->getTypeInfo(), element->getTypeInfo()) << "the record is shared";
}

} // namespace
} // namespace tolvar::test
