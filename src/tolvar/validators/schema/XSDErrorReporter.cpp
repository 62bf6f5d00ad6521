/*
 * Turns an error code and its domain into a severity and a message text and hands them to the
 * application's reporter. Both forms of emitError ask loaderFor for the loader and severity, fill
 * a buffer on the stack and finish in deliver, which ends with the exit-on-fatal check. The two
 * message loaders are static and shared by all reporters, while the reporter pointer and the exit
 * flag belong to each object.
 */
#include <tolvar/validators/schema/XSDErrorReporter.hpp>

#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/sax/Locator.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

// One loader for each message domain. loaderFor passes the pointer to detail::sharedLoader along
// with its cleanup entry and reinit function.
XMLMsgLoader* sErrMsgLoader = 0;
XMLMsgLoader* sValidityMsgLoader = 0;
CleanupEntry sErrMsgCleanup;
CleanupEntry sValidityMsgCleanup;

bool isValidityDomain(const XMLCh* const msgDomain)
{
    return XMLString::equals(msgDomain, XMLUni::fgValidityDomain);
}

// The loader of the code's domain and the code's severity in it.
XMLMsgLoader* loaderFor(const XMLCh* const msgDomain, const unsigned int code, XMLErrorReporter::ErrTypes& type)
{
    // A domain that is not the validity text falls through to the XMLErrs loader and severities.
    if (isValidityDomain(msgDomain)) {
        type = detail::validitySeverity(code);
        return detail::sharedLoader(sValidityMsgLoader, sValidityMsgCleanup, XMLUni::fgValidityDomain,
            XSDErrorReporter::reinitValidityMsgLoader);
    }
    type = detail::errorSeverity(code);
    return detail::sharedLoader(
        sErrMsgLoader, sErrMsgCleanup, XMLUni::fgXMLErrDomain, XSDErrorReporter::reinitErrMsgLoader);
}

} // namespace

void XSDErrorReporter::reinitErrMsgLoader()
{
    // The pointer is cleared after the delete, so a repeated cleanup deletes null, which does
    // nothing.
    delete sErrMsgLoader;
    sErrMsgLoader = 0;
}

void XSDErrorReporter::reinitValidityMsgLoader()
{
    delete sValidityMsgLoader;
    sValidityMsgLoader = 0;
}

XSDErrorReporter::XSDErrorReporter(XMLErrorReporter* const errorReporter)
    : fExitOnFirstFatal(false)
    , fErrorReporter(errorReporter)
{
}

XSDErrorReporter::~XSDErrorReporter() {}

void XSDErrorReporter::emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator)
{
    XMLErrorReporter::ErrTypes type;
    XMLMsgLoader* const loader = loaderFor(msgDomain, toEmit, type);
    // The extra unit leaves room for the terminator beyond the limit given to loadMsg. Ending the
    // text at once means that deliver gets an empty message when there is no loader.
    XMLCh text[detail::kShortMsgChars + 1];
    text[0] = 0;
    if (loader)
        loader->loadMsg(toEmit, text, detail::kShortMsgChars);
    deliver(toEmit, msgDomain, aLocator, type, text);
}

void XSDErrorReporter::emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator,
    const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4)
{
    XMLErrorReporter::ErrTypes type;
    XMLMsgLoader* const loader = loaderFor(msgDomain, toEmit, type);
    XMLCh text[detail::kLongMsgChars + 1];
    text[0] = 0;
    if (loader)
        loader->loadMsg(toEmit, text, detail::kLongMsgChars, text1, text2, text3, text4);
    deliver(toEmit, msgDomain, aLocator, type, text);
}

void XSDErrorReporter::deliver(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator,
    const XMLErrorReporter::ErrTypes type, const XMLCh* const text)
{
    // Without a reporter the message is dropped, but the fatal check below still runs. A null
    // locator gives null ids and position 0, 0.
    if (fErrorReporter) {
        fErrorReporter->error(toEmit, msgDomain, type, text, aLocator ? aLocator->getSystemId() : 0,
            aLocator ? aLocator->getPublicId() : 0, aLocator ? aLocator->getLineNumber() : 0,
            aLocator ? aLocator->getColumnNumber() : 0);
    }
    // Comes after the report, so the application hears of the error before the throw.
    exitIfFatal(toEmit, type);
}

void XSDErrorReporter::exitIfFatal(const unsigned int toEmit, const XMLErrorReporter::ErrTypes type) const
{
    // Validity codes are cast to XMLErrs::Codes too, so a catcher needs only that one type.
    if (type == XMLErrorReporter::ErrType_Fatal && fExitOnFirstFatal)
        throw static_cast<XMLErrs::Codes>(toEmit);
}

} // namespace tolvar
