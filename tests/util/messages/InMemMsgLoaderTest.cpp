/*
 * Exercises the in-memory message loader: the domain name picks a table, a code counted from 1
 * picks a text, and up to four replacement texts fill its numbered slots. The result goes into the
 * caller's buffer, cut at a character limit, and a load that fails returns false. Building a
 * loader for an unknown or null domain reports a panic through the installed handler.
 */
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/messages/InMemMsgLoader.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingPanicHandler.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tolvar;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

class InMemMsgLoaderTest : public tolvar::test::LibraryFixture {
protected:
    // Holds the limit of 255 used below plus the terminator.
    XMLCh fBuffer[256];
};

TEST_F(InMemMsgLoaderTest, EachDomainServesItsRowsAndNothingPastThem)
{
    // Each last code equals its table's row count, so 0 and last + 1 are the nearest codes outside
    // the valid range.
    const struct {
        const XMLCh* domain;
        unsigned int last;
        const char16_t* lastText;
    } domains[] = {
        { XMLUni::fgXMLErrDomain, 307, u"F_End" },
        { XMLUni::fgExceptDomain, 370, u"F_End" },
        { XMLUni::fgValidityDomain, 108, u"E_End" },
        { XMLUni::fgXMLDOMMsgDomain, 25, u"F_End" },
    };
    for (const auto& d : domains) {
        InMemMsgLoader loader(d.domain);
        ASSERT_TRUE(loader.loadMsg(d.last, fBuffer, 255));
        EXPECT_EQ(u16(fBuffer), std::u16string(d.lastText));
        fBuffer[0] = 'z';
        EXPECT_FALSE(loader.loadMsg(d.last + 1, fBuffer, 255));
        EXPECT_FALSE(loader.loadMsg(0, fBuffer, 255));
        EXPECT_EQ(fBuffer[0], 'z') << "a failed load leaves the buffer untouched";
    }
    InMemMsgLoader excepts(XMLUni::fgExceptDomain);
    ASSERT_TRUE(excepts.loadMsg(1, fBuffer, 255));
    EXPECT_EQ(u16(fBuffer), u"W_Start");
}

TEST_F(InMemMsgLoaderTest, TextsAreCutAtMaxChars)
{
    InMemMsgLoader loader(XMLUni::fgExceptDomain);
    ASSERT_TRUE(loader.loadMsg(6, fBuffer, 0));
    EXPECT_EQ(u16(fBuffer), u"");
    // The limit counts characters of the text, blanks included: T, h, e, a blank and i make 5.
    ASSERT_TRUE(loader.loadMsg(6, fBuffer, 5));
    EXPECT_EQ(u16(fBuffer), u"The i");
}

TEST_F(InMemMsgLoaderTest, ReplacementTexts)
{
    InMemMsgLoader loader(XMLUni::fgValidityDomain);
    XStr a(u"A"), b(u"B"), c(u"C"), d(u"D");
    // The stored text asks for slots 0, 1, 3, 4 and 2 in that order, so D comes before C. Only
    // four replacements can be passed, so {4} has no value and stays as written.
    ASSERT_TRUE(loader.loadMsg(58, fBuffer, 255, a.get(), b.get(), c.get(), d.get()));
    EXPECT_EQ(u16(fBuffer), u"A is out of bounds:[ B D X  {4} C ].");

    ASSERT_TRUE(loader.loadMsg(58, fBuffer, 255, "a", "b", "c", "d"));
    EXPECT_EQ(u16(fBuffer), u"a is out of bounds:[ b d X  {4} c ].");

    XMLCh wide[256];
    // Typed null pointers choose between the wide and narrow overloads; both must print {null} for
    // a missing text.
    const XMLCh* noWide = 0;
    const char* noNarrow = 0;
    ASSERT_TRUE(loader.loadMsg(58, wide, 255, noWide, noWide, noWide, noWide));
    ASSERT_TRUE(loader.loadMsg(58, fBuffer, 255, noNarrow, noNarrow, noNarrow, noNarrow));
    EXPECT_EQ(u16(fBuffer), u16(wide));
    EXPECT_EQ(u16(fBuffer), u"{null} is out of bounds:[ {null} {null} X  {4} {null} ].");
}

TEST_F(InMemMsgLoaderTest, UnknownDomainPanicsAndLoadsNothing)
{
    XMLPlatformUtils::Terminate();
    test::RecordingPanicHandler handler;
    // The recording handler returns, so the constructor finishes and the loader can still be asked
    // for a message.
    XMLPlatformUtils::Initialize(0, 0, &handler);
    // A single trailing blank is enough to make the name unknown, so a match on the beginning
    // alone would fail here.
    std::u16string name = u16(XMLUni::fgXMLErrDomain) + u" ";
    XStr domain(name.c_str());
    InMemMsgLoader loader(domain.get());
    ASSERT_EQ(handler.reasons.size(), 1u);
    EXPECT_EQ(handler.reasons[0], PanicHandler::Panic_UnknownMessageDomain);
    EXPECT_FALSE(loader.loadMsg(1, fBuffer, 255));

    // The handler's list keeps growing, so 2 means one more panic for the null name.
    InMemMsgLoader none(static_cast<const XMLCh*>(0));
    EXPECT_EQ(handler.reasons.size(), 2u);
}

TEST_F(InMemMsgLoaderTest, LoadMsgSetMakesALoaderForTheDomain)
{
    // The caller owns the loader that comes back and deletes it at the end.
    XMLMsgLoader* loader = XMLPlatformUtils::loadMsgSet(XMLUni::fgXMLDOMMsgDomain);
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->loadMsg(2, fBuffer, 255));
    EXPECT_EQ(u16(fBuffer), u"Just an index");
    delete loader;
}

} // namespace
