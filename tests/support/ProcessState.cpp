#include "support/ProcessState.hpp"

#include <tolvar/util/DefaultPanicHandler.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include <clocale>
#include <cstring>

namespace tolvar::test {

namespace {

// The language name lives in XMLMsgLoader and is read only through a
// loader; this one loads nothing.
class LanguageProbe : public XMLMsgLoader {
public:
    bool loadMsg(const XMLMsgId, XMLCh* const, const unsigned int) override { return false; }
    bool loadMsg(const XMLMsgId, XMLCh* const, const unsigned int, const XMLCh* const, const XMLCh* const,
        const XMLCh* const, const XMLCh* const) override
    {
        return false;
    }
    bool loadMsg(const XMLMsgId, XMLCh* const, const unsigned int, const char* const, const char* const,
        const char* const, const char* const) override
    {
        return false;
    }
};

std::u16string languageName()
{
    const LanguageProbe probe;
    std::u16string name;
    for (const XMLCh* p = probe.getLanguageName(); *p; ++p)
        name.push_back(static_cast<char16_t>(*p));
    return name;
}

bool started()
{
    return XMLPlatformUtils::fgTransService != 0;
}

std::string copyOrEmpty(const char* text, bool& present)
{
    present = text != 0;
    return text ? text : "";
}

bool sameText(const char* now, const bool present, const std::string& then)
{
    return now ? present && then == now : !present;
}

} // namespace

ProcessStateGuard::ProcessStateGuard()
    : fStarted(started())
    , fManager(XMLPlatformUtils::fgMemoryManager)
    , fManagerAdopted(XMLPlatformUtils::fgMemMgrAdopted)
    , fUserPanicHandler(XMLPlatformUtils::fgUserPanicHandler)
    , fDefaultPanicHandler(XMLPlatformUtils::fgDefaultPanicHandler)
    , fNetAccessor(XMLPlatformUtils::fgNetAccessor)
    , fStringManager(XMLString::fgMemoryManager)
    , fNEL(XMLChar1_0::enableNEL)
    , fCharTable(XMLChar1_0::fgCharCharsTable1_0, XMLChar1_0::fgCharCharsTable1_0 + 0x10000)
    , fStrictIANA(XMLTransService::isStrictIANAEncoding())
    , fMessageLocale(copyOrEmpty(XMLMsgLoader::getLocale(), fHasMessageLocale))
    , fNLSHome(copyOrEmpty(XMLMsgLoader::getNLSHome(), fHasNLSHome))
    , fLanguage(languageName())
    , fCLocale(std::setlocale(LC_ALL, 0))
{
}

ProcessStateGuard::~ProcessStateGuard()
{
    restore();
}

void ProcessStateGuard::restore()
{
    if (!fStarted) {
        // Each Terminate of a started library lowers the count; the last
        // one tears it down.
        for (long n = 0; started() && n < 0x7fffffffL; ++n)
            XMLPlatformUtils::Terminate();
        // A start-up that failed, or a test, may leave statics set by hand.
        if (XMLString::fgMemoryManager != fStringManager)
            XMLString::termString();
    }

    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    if (manager != fManager) {
        // A failed Initialize leaves its manager installed; one the library
        // made is the library's to delete.
        if (manager && XMLPlatformUtils::fgMemMgrAdopted)
            delete manager;
        XMLPlatformUtils::fgMemoryManager = fManager;
    }
    XMLPlatformUtils::fgMemMgrAdopted = fManagerAdopted;

    if (XMLPlatformUtils::fgDefaultPanicHandler != fDefaultPanicHandler) {
        delete XMLPlatformUtils::fgDefaultPanicHandler;
        XMLPlatformUtils::fgDefaultPanicHandler = fDefaultPanicHandler;
    }
    XMLPlatformUtils::fgUserPanicHandler = fUserPanicHandler;
    XMLPlatformUtils::fgNetAccessor = fNetAccessor;

    XMLChar1_0::enableNEL = fNEL;
    if (std::memcmp(XMLChar1_0::fgCharCharsTable1_0, fCharTable.data(), fCharTable.size()) != 0)
        std::memcpy(XMLChar1_0::fgCharCharsTable1_0, fCharTable.data(), fCharTable.size());

    if (XMLTransService::isStrictIANAEncoding() != fStrictIANA)
        XMLTransService::strictIANAEncoding(fStrictIANA);

    restoreMessageLocale();

    if (fCLocale != std::setlocale(LC_ALL, 0))
        std::setlocale(LC_ALL, fCLocale.c_str());
}

// The copies are made in the installed manager; with none installed the
// library is started for a moment to make them, and the last Terminate
// clears locale and home again, which a stopped library holds anyway.
void ProcessStateGuard::restoreMessageLocale()
{
    const bool localeKept = sameText(XMLMsgLoader::getLocale(), fHasMessageLocale, fMessageLocale);
    const bool homeKept = sameText(XMLMsgLoader::getNLSHome(), fHasNLSHome, fNLSHome);
    if (localeKept && homeKept && languageName() == fLanguage)
        return;

    // The language follows the locale's first two characters.
    std::string language;
    for (const char16_t unit : fLanguage)
        language.push_back(static_cast<char>(unit));

    if (XMLPlatformUtils::fgMemoryManager) {
        XMLMsgLoader::setLocale(language.c_str());
        XMLMsgLoader::setLocale(fHasMessageLocale ? fMessageLocale.c_str() : 0);
        XMLMsgLoader::setNLSHome(fHasNLSHome ? fNLSHome.c_str() : 0);
        return;
    }
    XMLPlatformUtils::Initialize(language.c_str());
    XMLPlatformUtils::Terminate();
}

bool runsAlone()
{
    return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

} // namespace tolvar::test
