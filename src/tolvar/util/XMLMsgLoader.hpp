// Looks up the numbered messages of one message domain. Also holds the
// process-wide locale, message home and language name.
#ifndef TOLVAR_UTIL_XMLMSGLOADER_HPP
#define TOLVAR_UTIL_XMLMSGLOADER_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLMsgLoader : public XMemory {
public:
    typedef unsigned int XMLMsgId;

    virtual ~XMLMsgLoader();

    // Copies the text of the code into toFill (room for maxChars + 1 units),
    // cut at maxChars; false when the domain has no such code.
    virtual bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars) = 0;

    // The same with "{0}" to "{3}" replaced by the texts.
    virtual bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
        const XMLCh* const repText1, const XMLCh* const repText2 = 0, const XMLCh* const repText3 = 0,
        const XMLCh* const repText4 = 0)
        = 0;

    // The same with texts in the local code page.
    virtual bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
        const char* const repText1, const char* const repText2 = 0, const char* const repText3 = 0,
        const char* const repText4 = 0)
        = 0;

    virtual const XMLCh* getLanguageName() const;

    // Stores a copy of the locale (null clears it); its first two characters
    // become the language name.
    static void setLocale(const char* const localeToAdopt);
    static const char* getLocale();

    static void setNLSHome(const char* const nlsHomeToAdopt);
    static const char* getNLSHome();

    // Does nothing: the language follows the locale.
    static void setLanguageName(const XMLCh* const name);

protected:
    XMLMsgLoader();

private:
    XMLMsgLoader(const XMLMsgLoader&) = delete;
    XMLMsgLoader& operator=(const XMLMsgLoader&) = delete;

    static char* fLocale;
    static char* fPath;
    static XMLCh fLanguage[3];
};

} // namespace tolvar

#endif
