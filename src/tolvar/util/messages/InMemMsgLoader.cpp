/*
 * Picks one compiled-in table by domain name at construction and afterwards copies message texts
 * out of it into the caller's buffer. The plain loadMsg does the lookup and the copy; the XMLCh
 * form calls it and then fills in the replacement texts. The char form converts its texts first
 * and passes them to the XMLCh form.
 */
#include <tolvar/util/messages/InMemMsgLoader.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/messages/MessageTables.hpp>

namespace tolvar {

InMemMsgLoader::InMemMsgLoader(const XMLCh* const msgDomain)
    : fMsgDomain(0)
    , fTable(0)
    , fTableSize(0)
{
    if (XMLString::equals(msgDomain, XMLUni::fgXMLErrDomain)) {
        fTable = gXMLErrArray;
        fTableSize = gXMLErrArraySize;
    } else if (XMLString::equals(msgDomain, XMLUni::fgExceptDomain)) {
        fTable = gXMLExceptArray;
        fTableSize = gXMLExceptArraySize;
    } else if (XMLString::equals(msgDomain, XMLUni::fgValidityDomain)) {
        fTable = gXMLValidityArray;
        fTableSize = gXMLValidityArraySize;
    } else if (XMLString::equals(msgDomain, XMLUni::fgXMLDOMMsgDomain)) {
        fTable = gXMLDOMMsgArray;
        fTableSize = gXMLDOMMsgArraySize;
    } else {
        // A returning panic handler leaves a loader that loads nothing.
        XMLPlatformUtils::panic(PanicHandler::Panic_UnknownMessageDomain);
    }
    // The loader owns this copy, and the destructor returns it to the same global manager.
    fMsgDomain = XMLString::replicate(msgDomain, XMLPlatformUtils::fgMemoryManager);
}

InMemMsgLoader::~InMemMsgLoader()
{
    XMLPlatformUtils::fgMemoryManager->deallocate(fMsgDomain);
}

// Codes count from 1 and rows from 0: in the error table code 307 reads row 306, while 0 and 308
// return false and leave toFill untouched.
bool InMemMsgLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars)
{
    if (!fTable || msgToLoad == 0 || msgToLoad > fTableSize)
        return false;

    const XMLCh* src = fTable[msgToLoad - 1].text;
    unsigned int count = 0;
    // maxChars leaves out the terminator, so toFill needs room for maxChars + 1 units. With
    // maxChars 3, "Hello" becomes "Hel" and the zero goes to toFill[3].
    while (count < maxChars && src[count]) {
        toFill[count] = src[count];
        ++count;
    }
    toFill[count] = 0;
    return true;
}

bool InMemMsgLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
    const XMLCh* const repText1, const XMLCh* const repText2, const XMLCh* const repText3,
    const XMLCh* const repText4)
{
    // Three arguments select the plain form, since repText1 has no default in the other two.
    if (!loadMsg(msgToLoad, toFill, maxChars))
        return false;
    XMLString::replaceTokens(toFill, maxChars, repText1, repText2, repText3, repText4);
    return true;
}

bool InMemMsgLoader::loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
    const char* const repText1, const char* const repText2, const char* const repText3,
    const char* const repText4)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // A null text stays null instead of being converted. Each janitor takes its string before the
    // next conversion starts, so an exception in a later one still frees the earlier strings.
    XMLCh* tmp1 = repText1 ? XMLString::transcode(repText1, manager) : 0;
    ArrayJanitor<XMLCh> jan1(tmp1, manager);
    XMLCh* tmp2 = repText2 ? XMLString::transcode(repText2, manager) : 0;
    ArrayJanitor<XMLCh> jan2(tmp2, manager);
    XMLCh* tmp3 = repText3 ? XMLString::transcode(repText3, manager) : 0;
    ArrayJanitor<XMLCh> jan3(tmp3, manager);
    XMLCh* tmp4 = repText4 ? XMLString::transcode(repText4, manager) : 0;
    ArrayJanitor<XMLCh> jan4(tmp4, manager);

    // Through the virtual slot, so an override of the XMLCh form is used.
    XMLMsgLoader& self = *this;
    return self.loadMsg(msgToLoad, toFill, maxChars, static_cast<const XMLCh*>(tmp1),
        static_cast<const XMLCh*>(tmp2), static_cast<const XMLCh*>(tmp3), static_cast<const XMLCh*>(tmp4));
}

} // namespace tolvar
