// What the scanner's and the validator's error emitters share: a message
// loader and its mutex made on first use for the process, and the hand-over
// of one formatted report to an error reporter with the position of the
// nearest external entity.
#ifndef TOLVAR_FRAMEWORK_MESSAGEREPORTING_HPP
#define TOLVAR_FRAMEWORK_MESSAGEREPORTING_HPP

#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLValid.hpp>

namespace tolvar {

class ReaderMgr;
class XMLMsgLoader;
class XMLMutex;

namespace detail {

// A loader of one message domain and the mutex under which it is made,
// both process-wide and deleted by their cleanup entries at termination.
struct DomainLoader {
    XMLMsgLoader* loader;
    XMLMutex* mutex;
    CleanupEntry loaderCleanup;
    CleanupEntry mutexCleanup;
};

// The mutex, made and installed by compare-and-swap on first use.
XMLMutex* installedMutex(DomainLoader& slot, XMLCleanupFn cleanup);
// The loader of the domain, made under the mutex on first use; a domain
// that cannot be loaded is a panic.
XMLMsgLoader* installedLoader(DomainLoader& slot, XMLMutex* const mutex, const XMLCh* const domain,
    XMLCleanupFn cleanup);

// A loader of the domain alone, made and installed by compare-and-swap on
// first use: a thread that loses deletes its own loader and takes the
// winner's, and the winner enlists entry with cleanup. A domain that cannot
// be loaded is a panic.
XMLMsgLoader* sharedLoader(XMLMsgLoader*& slot, CleanupEntry& entry, const XMLCh* const domain,
    XMLCleanupFn cleanup);

// The severity of a code by the bands of its domain; a code outside them
// is unclassified.
XMLErrorReporter::ErrTypes errorSeverity(const unsigned int code);
XMLErrorReporter::ErrTypes validitySeverity(const unsigned int code);

// Room for a message: 1023 characters without substitution texts, 2047
// with them; nothing is written past these.
constexpr unsigned int kShortMsgChars = 1023;
constexpr unsigned int kLongMsgChars = 2047;

// Loads the code's text (with the texts substituted when any is given)
// and reports it with the position of the nearest external entity.
void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type);
void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type,
    const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4);
void reportMessage(XMLErrorReporter& reporter, XMLMsgLoader& loader, const ReaderMgr& readerMgr,
    const XMLCh* const domain, const unsigned int code, const XMLErrorReporter::ErrTypes type,
    const char* const text1, const char* const text2, const char* const text3, const char* const text4);

} // namespace detail
} // namespace tolvar

#endif
