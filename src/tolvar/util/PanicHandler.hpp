// What the library calls when it cannot go on. Applications may install
// their own handler with XMLPlatformUtils::Initialize.
#ifndef TOLVAR_UTIL_PANICHANDLER_HPP
#define TOLVAR_UTIL_PANICHANDLER_HPP

namespace tolvar {

class PanicHandler {
public:
    enum PanicReasons : int {
        Panic_TransServiceMissing = 0,
        Panic_LocalTranscoderMissing = 1,
        Panic_LibraryNotFound = 2,
        Panic_UnknownMessageDomain = 3,
        Panic_MessageDomainNotLoadable = 4,
        Panic_SyncFailure = 5,
        Panic_InitFailure = 6,
        PanicReasons_Count
    };

    virtual ~PanicHandler() {}
    virtual void panic(const PanicReasons reason) = 0;

    // A fixed text for each reason; "Unknown reason" for any other value.
    static const char* getPanicReasonString(const PanicReasons reason);

protected:
    PanicHandler() {}
    PanicHandler(const PanicHandler&) = default;
    PanicHandler& operator=(const PanicHandler&) = default;
};

} // namespace tolvar

#endif
