/*
 * Creates process-wide message loaders and mutexes on first use, sorts message codes into
 * severities and turns a code into a finished report. A loader is installed either by
 * compare-and-swap alone or under a mutex, which is itself installed by compare-and-swap and so
 * must be obtained first. The reporting functions format the text into a stack buffer, then meet
 * in deliver, which adds the entity position and calls the reporter.
 */
#include <tolvar/framework/MessageReporting.hpp>

#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/util/PanicHandler.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>

namespace tolvar {
namespace detail {

namespace {

// Installs a candidate from make() into an empty slot by compare-and-swap;
// the loser deletes its candidate, the winner enlists the cleanup entry.
template <class T, class TMake>
T* installByCompareAndSwap(T*& slot, CleanupEntry& entry, XMLCleanupFn cleanup, TMake make)
{
    // Once the slot is filled, callers leave here without building a candidate.
    if (T* const installed = loadInstalled(slot))
        return installed;
    T* const candidate = make();
    // Stores the candidate only if the slot is still null and returns what the slot held before.
    // Null means this thread won; anything else is the winner's object.
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&slot), candidate, 0);
    if (found) {
        delete candidate;
        return static_cast<T*>(found);
    }
    // Only the winning thread gets this far, so losers never enlist the entry for an object they
    // did not install.
    entry.enlist(cleanup);
    return candidate;
}

} // namespace

XMLMutex* installedMutex(DomainLoader& slot, XMLCleanupFn cleanup)
{
    return installByCompareAndSwap(slot.mutex, slot.mutexCleanup, cleanup, [] { return new XMLMutex(); });
}

XMLMsgLoader* sharedLoader(XMLMsgLoader*& slot, CleanupEntry& entry, const XMLCh* const domain,
    XMLCleanupFn cleanup)
{
    // Loading happens before the swap, so several threads may load the same domain at once, and
    // all but one discard their loader.
    return installByCompareAndSwap(slot, entry, cleanup, [domain] {
        XMLMsgLoader* const loader = XMLPlatformUtils::loadMsgSet(domain);
        if (!loader)
            XMLPlatformUtils::panic(PanicHandler::Panic_MessageDomainNotLoadable);
        return loader;
    });
}

namespace {

// The bands of one domain, first and last code of each.
struct SeverityBands {
    unsigned int warningFirst;
    unsigned int warningLast;
    unsigned int errorFirst;
    unsigned int errorLast;
    unsigned int fatalFirst;
    unsigned int fatalLast;
};

// Both ends of a band belong to it. If the bands were 1-10, 11-50 and 51-90, code 10 would be a
// warning, 11 an error and 95 unknown; a code in a gap between bands is unknown too.
XMLErrorReporter::ErrTypes severityIn(const SeverityBands& bands, const unsigned int code)
{
    if (code >= bands.warningFirst && code <= bands.warningLast)
        return XMLErrorReporter::ErrType_Warning;
    if (code >= bands.errorFirst && code <= bands.errorLast)
        return XMLErrorReporter::ErrType_Error;
    if (code >= bands.fatalFirst && code <= bands.fatalLast)
        return XMLErrorReporter::ErrType_Fatal;
    return XMLErrorReporter::ErrTypes_Unknown;
}

} // namespace

XMLErrorReporter::ErrTypes errorSeverity(const unsigned int code)
{
    static const SeverityBands bands
        = { XMLErrs::W_Start, XMLErrs::W_End, XMLErrs::E_Start, XMLErrs::E_End, XMLErrs::F_Start, XMLErrs::F_End };
    return severityIn(bands, code);
}

XMLErrorReporter::ErrTypes validitySeverity(const unsigned int code)
{
    static const SeverityBands bands = { XMLValid::W_Start, XMLValid::W_End, XMLValid::E_Start, XMLValid::E_End,
        XMLValid::F_Start, XMLValid::F_End };
    return severityIn(bands, code);
}

XMLMsgLoader* installedLoader(DomainLoader& slot, XMLMutex* const mutex, const XMLCh* const domain,
    XMLCleanupFn cleanup)
{
    // The slot is tested and filled under one lock, so two threads cannot both load the domain,
    // and none is handed a loader before its cleanup is enlisted.
    XMLMutexLock lock(mutex);
    if (!slot.loader) {
        slot.loader = XMLPlatformUtils::loadMsgSet(domain);
        if (!slot.loader)
            XMLPlatformUtils::panic(PanicHandler::Panic_MessageDomainNotLoadable);
        slot.loaderCleanup.enlist(cleanup);
    }
    return slot.loader;
}

namespace {

void deliver(XMLErrorReporter& reporter, const ReaderMgr& readerMgr, const XMLCh* const domain,
    const unsigned int code, const XMLErrorReporter::ErrTypes type, const XMLCh* const text)
{
    ReaderMgr::LastExtEntityInfo lastInfo;
    // The position is taken at the moment of reporting, so a caller has to report before the
    // readers move on.
    readerMgr.getLastExtEntityInfo(lastInfo);
    reporter.error(code, domain, type, text, lastInfo.systemId, lastInfo.publicId, lastInfo.lineNumber,
        lastInfo.colNumber);
}

} // namespace

void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type)
{
    // One unit more than the limit given to loadMsg leaves room for the terminator: 1024 units for
    // 1023 characters.
    XMLCh text[kShortMsgChars + 1];
    // Gives the reporter a terminated, empty text even if loadMsg writes nothing.
    text[0] = 0;
    loader.loadMsg(code, text, kShortMsgChars);
    deliver(reporter, readerMgr, domain, code, type, text);
}

namespace {

// Serves both public overloads: TText is the width of the substitution texts only, and the
// formatted message is XMLCh either way.
template <class TText>
void reportWithTexts(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type, const TText* const text1,
    const TText* const text2, const TText* const text3, const TText* const text4)
{
    XMLCh text[kLongMsgChars + 1];
    text[0] = 0;
    loader.loadMsg(code, text, kLongMsgChars, text1, text2, text3, text4);
    deliver(reporter, readerMgr, domain, code, type, text);
}

} // namespace

void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type,
    const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4)
{
    reportWithTexts(reporter, loader, readerMgr, domain, code, type, text1, text2, text3, text4);
}

void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type,
    const char* const text1, const char* const text2, const char* const text3, const char* const text4)
{
    reportWithTexts(reporter, loader, readerMgr, domain, code, type, text1, text2, text3, text4);
}

} // namespace detail
} // namespace tolvar
