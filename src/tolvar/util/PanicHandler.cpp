#include <tolvar/util/PanicHandler.hpp>

namespace tolvar {

const char* PanicHandler::getPanicReasonString(const PanicReasons reason)
{
    switch (reason) {
    case Panic_TransServiceMissing:
        return "Could not load a transcoding service";
    case Panic_LocalTranscoderMissing:
        return "Could not load a local code page transcoder";
    case Panic_LibraryNotFound:
        return "Could not find the tolvar-c DLL";
    case Panic_UnknownMessageDomain:
        return "Unknown message domain";
    case Panic_MessageDomainNotLoadable:
        return "Cannot load message domain";
    case Panic_SyncFailure:
        return "Cannot synchronize system or mutex";
    case Panic_InitFailure:
        return "Cannot initialize the system or mutex";
    default:
        return "Unknown reason";
    }
}

} // namespace tolvar
