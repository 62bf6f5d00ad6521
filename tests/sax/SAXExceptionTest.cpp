/*
 * Checks that SAXException and its two feature exceptions own their message, whether it came from
 * char text, XMLCh text or another exception. A default exception holds an empty message, while
 * one built from a null pointer holds null.
 */
#include <tolvar/sax/SAXException.hpp>
#include <tolvar/sax/SAXNotRecognizedException.hpp>
#include <tolvar/sax/SAXNotSupportedException.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using SAXExceptionTest = LibraryFixture;

TEST_F(SAXExceptionTest, TheMessageIsAnOwnedCopy)
{
    const SAXException empty;
    ASSERT_NE(empty.getMessage(), nullptr);
    EXPECT_EQ(u16(empty.getMessage()), u"");

    XStr text(u"bad feature");
    const SAXException wide(text.get());
    text.data()[0] = 'X';
    EXPECT_EQ(u16(wide.getMessage()), u"bad feature");
    EXPECT_EQ(u16(SAXException("narrow text").getMessage()), u"narrow text");
    // The casts choose between the char and XMLCh constructors, which a bare nullptr would leave
    // ambiguous.
    EXPECT_EQ(SAXException(static_cast<const XMLCh*>(nullptr)).getMessage(), nullptr);
    EXPECT_EQ(SAXException(static_cast<const char*>(nullptr)).getMessage(), nullptr);

    const SAXException copy(wide);
    // Different pointers show that the copy has its own buffer, so either exception can be
    // destroyed first.
    EXPECT_NE(copy.getMessage(), wide.getMessage());
    EXPECT_EQ(u16(copy.getMessage()), u"bad feature");

    SAXException assigned("before");
    assigned = wide;
    EXPECT_EQ(u16(assigned.getMessage()), u"bad feature");
    // Assigning through a reference makes this a self-assignment; the message would be lost if the
    // old text were freed before being copied.
    SAXException& self = assigned;
    assigned = self;
    EXPECT_EQ(u16(assigned.getMessage()), u"bad feature");
}

TEST_F(SAXExceptionTest, TheFeatureExceptionsCarryTheirMessageFromEitherTextKind)
{
    EXPECT_EQ(u16(SAXNotRecognizedException("http://x/f").getMessage()),
        u16(SAXNotRecognizedException(XStr(u"http://x/f").get()).getMessage()));
    EXPECT_EQ(u16(SAXNotSupportedException("http://x/p").getMessage()), u"http://x/p");
    EXPECT_EQ(u16(SAXNotRecognizedException().getMessage()), u"");
    EXPECT_EQ(u16(SAXNotSupportedException().getMessage()), u"");

    // A feature exception can also be built from a plain SAXException and takes over its message.
    const SAXException base("from the base");
    EXPECT_EQ(u16(SAXNotRecognizedException(base).getMessage()), u"from the base");
    EXPECT_EQ(u16(SAXNotSupportedException(base).getMessage()), u"from the base");

    // Caught as the base, the message is still there.
    try {
        throw SAXNotSupportedException("cannot set now");
    } catch (const SAXException& e) {
        // Catching by reference avoids slicing, so this reads the message of the thrown object
        // itself.
        EXPECT_EQ(u16(e.getMessage()), u"cannot set now");
    }
}

} // namespace
} // namespace tolvar::test
