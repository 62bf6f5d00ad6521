/*
 * Implements what the validators share: attaching to a scanner, checking notation names and
 * reporting validity errors. Each emitError overload follows the same path: count the error on the
 * scanner, report it if a reporter is set, then possibly throw the code to end the parse. The
 * message loader and its mutex are shared by all validators, while the scanner, reader manager and
 * buffer pool belong to the attachment. setScannerInfo must therefore come before any emitError.
 */
#include <tolvar/framework/XMLValidator.hpp>

#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/Grammar.hpp>

namespace tolvar {

namespace {

detail::DomainLoader sValidityLoader {};

XMLMsgLoader& getValidityMsgLoader()
{
    // The mutex is obtained first because fetching the loader needs it.
    XMLMutex* const mutex = detail::installedMutex(sValidityLoader, XMLValidator::reinitMsgMutex);
    return *detail::installedLoader(sValidityLoader, mutex, XMLUni::fgValidityDomain,
        XMLValidator::reinitMsgLoader);
}

XMLErrorReporter::ErrTypes severityOf(const XMLValid::Codes code)
{
    return detail::validitySeverity(code);
}

} // namespace

void XMLValidator::reinitMsgLoader()
{
    delete sValidityLoader.loader;
    // Clearing the pointer makes a second call harmless and keeps a later lookup from finding the
    // deleted loader.
    sValidityLoader.loader = 0;
}

void XMLValidator::reinitMsgMutex()
{
    delete sValidityLoader.mutex;
    sValidityLoader.mutex = 0;
}

XMLValidator::XMLValidator(XMLErrorReporter* const errReporter)
    : fBufferPool(0)
    , fErrorReporter(errReporter)
    , fReaderMgr(0)
    , fScanner(0)
{
}

XMLValidator::~XMLValidator()
{
}

void XMLValidator::checkNotationNames(Grammar& grammar, const XMLAttDef& attDef)
{
    MemoryManager* const manager = fScanner ? fScanner->getMemoryManager() : XMLPlatformUtils::fgMemoryManager;
    // A private copy is needed because the loop cuts it into names by overwriting the spaces with
    // terminators.
    XMLCh* const list = XMLString::replicate(attDef.getEnumValues(), manager);
    // Frees the copy on the early return and also when emitError throws.
    ArrayJanitor<XMLCh> janList(list, manager);
    XMLCh* piece = list;
    for (;;) {
        XMLCh* end = piece;
        while (*end && *end != 0x20) // names are split at single spaces
            ++end;
        // Must be read before the terminator is written, or every name would look like the last.
        // For "gif png" the first pass stops at index 3 and goes on from 4; the second stops at
        // the real end and returns.
        const bool lastPiece = !*end;
        *end = 0;
        if (!grammar.getNotationDecl(piece))
            emitError(XMLValid::AttributeRefersUnknownNotation, attDef.getFullName(), piece);
        if (lastPiece)
            return;
        piece = end + 1;
    }
}

void XMLValidator::setScannerInfo(XMLScanner* const owningScanner, ReaderMgr* const readerMgr,
    XMLBufferMgr* const bufMgr)
{
    fScanner = owningScanner;
    fReaderMgr = readerMgr;
    fBufferPool = bufMgr;
}

bool XMLValidator::countAndCheck(const XMLValid::Codes toEmit)
{
    // Counting does not depend on a reporter, so errors nobody listens to still reach the
    // scanner's total; warnings are left out.
    if (severityOf(toEmit) != XMLErrorReporter::ErrType_Warning)
        fScanner->incrementErrorCount();
    return fErrorReporter != 0;
}

void XMLValidator::exitIfFatal(const XMLValid::Codes toEmit)
{
    const XMLErrorReporter::ErrTypes type = severityOf(toEmit);
    const bool ends = type == XMLErrorReporter::ErrType_Fatal
        || (type == XMLErrorReporter::ErrType_Error && fScanner->getValidationConstraintFatal());
    // Throws the bare XMLValid::Codes value, so a handler has to catch that type. Nothing is
    // thrown while the scanner says a reporting exception is under way.
    if (ends && fScanner->getExitOnFirstFatal() && !fScanner->getReportingException())
        throw toEmit;
}

void XMLValidator::emitError(const XMLValid::Codes toEmit)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getValidityMsgLoader(), *fReaderMgr, XMLUni::fgValidityDomain,
            toEmit, severityOf(toEmit));
    // Comes last because it may throw, and the message has to be out by then.
    exitIfFatal(toEmit);
}

void XMLValidator::emitError(const XMLValid::Codes toEmit, const XMLCh* const text1, const XMLCh* const text2,
    const XMLCh* const text3, const XMLCh* const text4)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getValidityMsgLoader(), *fReaderMgr, XMLUni::fgValidityDomain,
            toEmit, severityOf(toEmit), text1, text2, text3, text4);
    exitIfFatal(toEmit);
}

void XMLValidator::emitError(const XMLValid::Codes toEmit, const char* const text1, const char* const text2,
    const char* const text3, const char* const text4)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getValidityMsgLoader(), *fReaderMgr, XMLUni::fgValidityDomain,
            toEmit, severityOf(toEmit), text1, text2, text3, text4);
    exitIfFatal(toEmit);
}

} // namespace tolvar
