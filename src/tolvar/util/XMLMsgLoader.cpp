/*
 * Keeps the process-wide locale, message home and language name as static state, without locking
 * of its own. Setting a locale also derives the language, which needs the string transcoder to be
 * in place.
 */
#include <tolvar/util/XMLMsgLoader.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

char* XMLMsgLoader::fLocale = 0;
char* XMLMsgLoader::fPath = 0;
XMLCh XMLMsgLoader::fLanguage[3] = { 'e', 'n', 0 };

namespace {

// Replaces a stored copy; null leaves none. The new copy is made first, as
// the text may be the stored copy itself.
void replaceCopy(char*& stored, const char* const text)
{
    // Copies come from and return to fgMemoryManager, so it must not change while one is stored.
    char* const copy = text ? XMLString::replicate(text, XMLPlatformUtils::fgMemoryManager) : 0;
    if (stored)
        XMLPlatformUtils::fgMemoryManager->deallocate(stored);
    stored = copy;
}

} // namespace

XMLMsgLoader::XMLMsgLoader()
{
}

XMLMsgLoader::~XMLMsgLoader()
{
}

const XMLCh* XMLMsgLoader::getLanguageName() const
{
    return fLanguage;
}

void XMLMsgLoader::setLocale(const char* const localeToAdopt)
{
    replaceCopy(fLocale, localeToAdopt);
    // Clearing the locale leaves the last language in force.
    if (!fLocale)
        return;
    char language[3] = { 0, 0, 0 };
    // Takes "de" from "de_DE" and stops early at a shorter locale's terminator.
    for (int i = 0; i < 2 && fLocale[i]; ++i)
        language[i] = fLocale[i];
    XMLString::transcode(language, fLanguage, 2);
    fLanguage[2] = 0;
}

const char* XMLMsgLoader::getLocale()
{
    return fLocale;
}

void XMLMsgLoader::setNLSHome(const char* const nlsHomeToAdopt)
{
    replaceCopy(fPath, nlsHomeToAdopt);
}

const char* XMLMsgLoader::getNLSHome()
{
    return fPath;
}

void XMLMsgLoader::setLanguageName(const XMLCh* const)
{
}

} // namespace tolvar
