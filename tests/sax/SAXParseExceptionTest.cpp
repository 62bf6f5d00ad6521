/*
 * Checks that SAXParseException keeps its own message, ids, line and column, given directly or
 * read from a locator. Copying and assignment must carry all of these over, null ids included, and
 * the exception must still be catchable as SAXException.
 */
#include <tolvar/sax/SAXParseException.hpp>

#include "support/FixedLocator.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using SAXParseExceptionTest = LibraryFixture;

TEST_F(SAXParseExceptionTest, HoldsCopiesOfMessageIdsAndPosition)
{
    XStr sys(u"file:///doc.xml");
    const SAXParseException e(XStr(u"Invalid document structure"), XStr(u"-//D//EN"), sys, 3, 14);
    // Changing the caller's buffer after construction would show up in the system id if the
    // exception had kept the pointer.
    sys.data()[0] = 'X';
    EXPECT_EQ(u16(e.getMessage()), u"Invalid document structure");
    EXPECT_EQ(u16(e.getPublicId()), u"-//D//EN");
    EXPECT_EQ(u16(e.getSystemId()), u"file:///doc.xml");
    EXPECT_EQ(e.getLineNumber(), 3);
    EXPECT_EQ(e.getColumnNumber(), 14);
}

TEST_F(SAXParseExceptionTest, ALocatorGivesItsPositionAtThatMoment)
{
    XStr pub(u"pub");
    XStr sys(u"sys");
    FixedLocator locator(pub, sys, 7, 21);
    const SAXParseException e(XStr(u"msg"), locator);
    // The locator moves on to null ids and position 1, 1, but the exception must still report 7,
    // 21 and the earlier ids. A parser's locator keeps changing in the same way while an exception
    // is in flight.
    locator.set(0, 0, 1, 1);
    EXPECT_EQ(u16(e.getPublicId()), u"pub");
    EXPECT_EQ(u16(e.getSystemId()), u"sys");
    EXPECT_EQ(e.getLineNumber(), 7);
    EXPECT_EQ(e.getColumnNumber(), 21);

    // A default locator stands for a position before any input: line and column 0 and no public
    // id.
    const SAXParseException before(XStr(u"msg"), FixedLocator());
    EXPECT_EQ(before.getLineNumber(), 0);
    EXPECT_EQ(before.getColumnNumber(), 0);
    EXPECT_EQ(before.getPublicId(), nullptr);
}

TEST_F(SAXParseExceptionTest, CopiesAndAssignmentsKeepNullIdsNull)
{
    // Line and column differ, so a copy that swapped them would fail, and negative values must
    // pass through unchanged.
    const SAXParseException nulls(XStr(u"m"), nullptr, nullptr, -1, -2);
    const SAXParseException copy(nulls);
    EXPECT_EQ(copy.getPublicId(), nullptr);
    EXPECT_EQ(copy.getSystemId(), nullptr);
    EXPECT_EQ(copy.getLineNumber(), -1);
    EXPECT_EQ(copy.getColumnNumber(), -2);
    EXPECT_EQ(u16(copy.getMessage()), u"m");

    // The target starts with ids of its own, so assigning null ones has to clear them, not skip
    // them.
    SAXParseException target(XStr(u"other"), XStr(u"p"), XStr(u"s"), 5, 6);
    target = nulls;
    EXPECT_EQ(target.getPublicId(), nullptr);
    EXPECT_EQ(target.getSystemId(), nullptr);
    EXPECT_EQ(u16(target.getMessage()), u"m");
    EXPECT_EQ(target.getLineNumber(), -1);

    SAXParseException full(XStr(u"full"), XStr(u"p"), XStr(u"s"), 5, 6);
    SAXParseException& alias = full;
    full = alias;
    EXPECT_EQ(u16(full.getMessage()), u"full");
    EXPECT_EQ(u16(full.getPublicId()), u"p");
    EXPECT_EQ(u16(full.getSystemId()), u"s");
    // Now the other direction: the target's ids are null and must become fresh copies, not shared
    // pointers.
    target = full;
    EXPECT_EQ(u16(target.getSystemId()), u"s");
    EXPECT_NE(target.getSystemId(), full.getSystemId());
}

TEST_F(SAXParseExceptionTest, IsCaughtAsASAXException)
{
    try {
        throw SAXParseException(XStr(u"fatal"), nullptr, XStr(u"s"), 1, 2);
    } catch (const SAXException& e) {
        EXPECT_EQ(u16(e.getMessage()), u"fatal");
        // The cast gives null if the thrown object was not a SAXParseException, so the assertion
        // has to come before the column is read.
        const SAXParseException* const parse = dynamic_cast<const SAXParseException*>(&e);
        ASSERT_NE(parse, nullptr);
        EXPECT_EQ(parse->getColumnNumber(), 2);
    }
}

} // namespace
} // namespace tolvar::test
