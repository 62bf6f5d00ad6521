// Serves the messages of one domain from the compiled-in tables.
#ifndef TOLVAR_UTIL_MESSAGES_INMEMMSGLOADER_HPP
#define TOLVAR_UTIL_MESSAGES_INMEMMSGLOADER_HPP

#include <tolvar/util/XMLMsgLoader.hpp>

namespace tolvar {

struct MsgRow;

class InMemMsgLoader : public XMLMsgLoader {
public:
    // Accepts the four domain names of XMLUni; any other panics with
    // Panic_UnknownMessageDomain.
    explicit InMemMsgLoader(const XMLCh* const msgDomain);
    ~InMemMsgLoader() override;

    bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars) override;
    bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
        const XMLCh* const repText1, const XMLCh* const repText2 = 0, const XMLCh* const repText3 = 0,
        const XMLCh* const repText4 = 0) override;
    bool loadMsg(const XMLMsgId msgToLoad, XMLCh* const toFill, const unsigned int maxChars,
        const char* const repText1, const char* const repText2 = 0, const char* const repText3 = 0,
        const char* const repText4 = 0) override;

private:
    InMemMsgLoader(const InMemMsgLoader&) = delete;
    InMemMsgLoader& operator=(const InMemMsgLoader&) = delete;

    XMLCh* fMsgDomain;
    // The domain's table, chosen once at construction; null for an unknown domain.
    const MsgRow* fTable;
    unsigned int fTableSize;
};

} // namespace tolvar

#endif
