/*
 * Checks what the DOM exceptions carry and that their codes lead to the right message texts. The
 * first two tests build, throw and copy exceptions directly. The last one loads the DOM message
 * set and looks up a sample of codes, each moved by a fixed offset to its row, so renumbering
 * codes or inserting messages breaks it.
 */
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMRangeException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::test {
namespace {

TEST(DOMExceptionTest, KeepsCodeAndMessagePointerAndCopiesBoth)
{
    const DOMException empty;
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.msg, nullptr);

    const XMLCh text[] = { 'x', 0 };
    const DOMException thrown(DOMException::NOT_FOUND_ERR, text);
    EXPECT_EQ(thrown.code, DOMException::NOT_FOUND_ERR);
    // Compares addresses, not characters: the exception only points at the text, which must
    // therefore outlive it and its copies.
    EXPECT_EQ(thrown.msg, text);

    const DOMException copy(thrown);
    EXPECT_EQ(copy.code, DOMException::NOT_FOUND_ERR);
    EXPECT_EQ(copy.msg, text);
}

TEST(DOMExceptionTest, CopiedRangeExceptionKeepsBothCodes)
{
    const DOMRangeException empty;
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.DOMException::code, 0);

    try {
        throw DOMRangeException(DOMRangeException::INVALID_NODE_TYPE_ERR, 0);
    } catch (const DOMException& caught) {
        // Caught by reference, so the range part is not sliced off and the cast below is valid.
        // The range class has a code member of its own that hides the base's, and through the base
        // type only the base's is read.
        EXPECT_EQ(caught.code, 2);
        const DOMRangeException& range = static_cast<const DOMRangeException&>(caught);
        const DOMRangeException copy(range);
        EXPECT_EQ(copy.code, DOMRangeException::INVALID_NODE_TYPE_ERR);
        EXPECT_EQ(copy.DOMException::code, 2);
        EXPECT_EQ(copy.msg, nullptr);
    }
}

class DOMExceptionTextTest : public LibraryFixture {};

// The DOM message domain holds each exception code's text two rows after the
// code, and each range code's text nineteen after.
TEST_F(DOMExceptionTextTest, CodesFindTheirTextsInTheDOMDomain)
{
    struct Case {
        int code;
        int offset;
        const char16_t* text;
    };
    const Case cases[] = {
        { DOMException::INDEX_SIZE_ERR, 2, u"The index or size is negative, or greater than the allowed value" },
        { DOMException::HIERARCHY_REQUEST_ERR, 2, u"An attempt was made to insert a node where it is not permitted" },
        { DOMException::NOT_FOUND_ERR, 2,
            u"An attempt is made to reference a node in a context where it does not exist" },
        { DOMException::INVALID_ACCESS_ERR, 2,
            u"An attempt is made to use an object that is not, or is no longer, usable" },
        { DOMException::VALIDATION_ERR, 2,
            u"A call to a method such as insertBefore or removeChild would make the Node invalid with respect "
            u"to document grammar" },
        { DOMRangeException::BAD_BOUNDARYPOINTS_ERR, 19,
            u"The boundary-points of a Range do not meet specific requirements" },
        { DOMRangeException::INVALID_NODE_TYPE_ERR, 19,
            u"The container of a Range's boundary-point is set to a node of an invalid type or to a node with an "
            u"ancestor of an invalid type" },
    };
    std::unique_ptr<XMLMsgLoader> loader(XMLPlatformUtils::loadMsgSet(XMLUni::fgXMLDOMMsgDomain));
    ASSERT_NE(loader, nullptr);
    for (const Case& c : cases) {
        XMLCh buffer[256];
        // INDEX_SIZE_ERR, 1 in the DOM standard, is looked up as 1 + 2 = 3. The limit of 255 is
        // one less than the buffer, leaving room for the terminator. A failed load ends the test,
        // as the buffer would hold nothing to compare.
        ASSERT_TRUE(loader->loadMsg(static_cast<XMLMsgLoader::XMLMsgId>(c.code + c.offset), buffer, 255));
        EXPECT_EQ(u16(buffer), c.text) << "code " << c.code;
    }
}

} // namespace
} // namespace tolvar::test
