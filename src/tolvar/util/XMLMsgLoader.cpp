#include <tolvar/util/XMLMsgLoader.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

char* XMLMsgLoader::fLocale = 0;
char* XMLMsgLoader::fPath = 0;
XMLCh XMLMsgLoader::fLanguage[3] = { 'e', 'n', 0 };

namespace {

// Replaces a stored copy; null leaves none.
void replaceCopy(char*& stored, const char* const text)
{
    if (stored) {
        XMLPlatformUtils::fgMemoryManager->deallocate(stored);
        stored = 0;
    }
    if (text)
        stored = XMLString::replicate(text, XMLPlatformUtils::fgMemoryManager);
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
    if (!localeToAdopt)
        return;
    char language[3] = { 0, 0, 0 };
    for (int i = 0; i < 2 && localeToAdopt[i]; ++i)
        language[i] = localeToAdopt[i];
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
