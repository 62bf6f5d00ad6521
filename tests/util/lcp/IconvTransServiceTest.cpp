/*
 * Checks the transcoding service that library initialization puts in place: comparison without
 * regard to case, case conversion, space detection and what the service reports about itself.
 * Comparisons cover whole strings or a limited count of units, and mostly the sign of the result
 * is tested. Conversion beyond ASCII runs under C.UTF-8 and is skipped where that locale is
 * missing.
 */
#include <tolvar/util/lcp/IconvTransService.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class IconvTransServiceTest : public LibraryFixture {
protected:
    // Initialize makes this platform's service.
    XMLTransService& service() { return *XMLPlatformUtils::fgTransService; }
};

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int sign;
};

// Reduces a difference to -1, 0 or 1: for -67 it computes 0 - 1.
int sign(const int value)
{
    return (value > 0) - (value < 0);
}

TEST_F(IconvTransServiceTest, ComparesIgnoringCase)
{
    const CompareCase cases[] = {
        { u"abc", u"ABD", -1 },
        { u"abc", u"ABC", 0 },
        { u"ABD", u"abc", 1 },
        { u"", u"", 0 },
        { u"a", u"", 1 },
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.a)) + " / " + narrow(XStr(c.b)));
        EXPECT_EQ(sign(service().compareIString(XStr(c.a), XStr(c.b))), c.sign);
    }
    // The shorter string ends where the other has its c, compared in upper case, so the result is
    // 0 - 67.
    EXPECT_EQ(service().compareIString(XStr(u"ab"), XStr(u"abc")), -static_cast<int>('C'));

    // The strings first differ at the fourth unit, so a count of 3 finds them equal and 4 does
    // not.
    EXPECT_EQ(service().compareNIString(XStr(u"abcX"), XStr(u"ABCY"), 3), 0);
    EXPECT_LT(service().compareNIString(XStr(u"abcX"), XStr(u"ABCY"), 4), 0);
    EXPECT_EQ(service().compareNIString(XStr(u"a"), XStr(u"b"), 0), 0);
    // A count past both ends must stop at the terminators.
    EXPECT_EQ(service().compareNIString(XStr(u"ab"), XStr(u"AB"), 10), 0);
}

TEST_F(IconvTransServiceTest, CaseAndSpaceFollowTheLocale)
{
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.active())
        GTEST_SKIP() << "no C.UTF-8 locale";

    // Case changes happen in place, and the surrogate pair at the end must come through unchanged.
    XStr text(u"r\u00E9sum\u00E9 \U0001F600");
    service().upperCase(text.data());
    EXPECT_EQ(u16(text), u"R\u00C9SUM\u00C9 \U0001F600");
    service().lowerCase(text.data());
    EXPECT_EQ(u16(text), u"r\u00E9sum\u00E9 \U0001F600");
    EXPECT_EQ(service().compareIString(XStr(u"\u00E9t\u00E9"), XStr(u"\u00C9T\u00C9")), 0);

    EXPECT_TRUE(service().isSpace(' '));
    EXPECT_TRUE(service().isSpace('\t'));
    EXPECT_TRUE(service().isSpace(0x2028));
    EXPECT_FALSE(service().isSpace('x'));
}

TEST_F(IconvTransServiceTest, NamesItselfAndReportsSourceOffsets)
{
    EXPECT_NE(dynamic_cast<IconvTransService*>(&service()), nullptr);
    EXPECT_EQ(u16(service().getId()), u"IConv");
    EXPECT_TRUE(service().supportsSrcOfs());
}

} // namespace
} // namespace tolvar::test
