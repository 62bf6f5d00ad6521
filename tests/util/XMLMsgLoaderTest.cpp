/*
 * Exercises the locale, language name and NLS home that the message loader keeps behind static
 * setters and getters. The tests set a value, then read it back directly or ask a loader from
 * loadMsgSet which language it now reports. The language is derived from the locale, so fr_FR
 * gives fr and de_CH gives de.
 */
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace tolvar;
using tolvar::test::u16;

namespace {

class XMLMsgLoaderTest : public tolvar::test::LibraryFixture {
};

TEST_F(XMLMsgLoaderTest, LanguageFollowsTheLocale)
{
    std::unique_ptr<XMLMsgLoader> loader(XMLPlatformUtils::loadMsgSet(XMLUni::fgExceptDomain));
    EXPECT_EQ(u16(loader->getLanguageName()), u"en");
    XMLMsgLoader::setLocale("fr_FR");
    EXPECT_STREQ(XMLMsgLoader::getLocale(), "fr_FR");
    EXPECT_EQ(u16(loader->getLanguageName()), u"fr");
    // A null locale clears the stored locale only. The language derived last stays, so the loader
    // goes on answering fr.
    XMLMsgLoader::setLocale(0);
    EXPECT_EQ(XMLMsgLoader::getLocale(), nullptr);
    EXPECT_EQ(u16(loader->getLanguageName()), u"fr");
    XMLMsgLoader::setLocale("x");
    EXPECT_EQ(u16(loader->getLanguageName()), u"x");
    // setLanguageName leaves the reported language as the locale set it, here x.
    XMLMsgLoader::setLanguageName(test::XStr(u"de"));
    EXPECT_EQ(u16(loader->getLanguageName()), u"x");
}

TEST_F(XMLMsgLoaderTest, HomeIsCopied)
{
    char home[] = "/usr/share/nls";
    XMLMsgLoader::setNLSHome(home);
    home[1] = 'X';
    EXPECT_STREQ(XMLMsgLoader::getNLSHome(), "/usr/share/nls");
    XMLMsgLoader::setNLSHome(0);
    EXPECT_EQ(XMLMsgLoader::getNLSHome(), nullptr);
}

// The stored copy is released only after the new one is made, so handing
// back what the getters return keeps the values.
TEST_F(XMLMsgLoaderTest, SettingTheStoredValueAgainKeepsIt)
{
    XMLMsgLoader::setLocale("de_CH");
    XMLMsgLoader::setNLSHome("/opt/nls");
    XMLMsgLoader::setLocale(XMLMsgLoader::getLocale());
    XMLMsgLoader::setNLSHome(XMLMsgLoader::getNLSHome());
    EXPECT_STREQ(XMLMsgLoader::getLocale(), "de_CH");
    EXPECT_STREQ(XMLMsgLoader::getNLSHome(), "/opt/nls");
    std::unique_ptr<XMLMsgLoader> loader(XMLPlatformUtils::loadMsgSet(XMLUni::fgExceptDomain));
    EXPECT_EQ(u16(loader->getLanguageName()), u"de");
}

} // namespace
