#include <tolvar/validators/schema/XSDErrorReporter.hpp>

#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/sax/Locator.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLMutex.hpp>

namespace tolvar {

namespace {

detail::DomainLoader gErrLoader = {};
detail::DomainLoader gValidityLoader = {};

void deleteErrMutex()
{
    delete gErrLoader.mutex;
    gErrLoader.mutex = 0;
}

void deleteValidityMutex()
{
    delete gValidityLoader.mutex;
    gValidityLoader.mutex = 0;
}

XMLErrorReporter::ErrTypes severityOf(const unsigned int code, const bool validity)
{
    if (validity) {
        if (code >= 1 && code <= 108)
            return XMLErrorReporter::ErrType_Error;
        if (code >= 109 && code <= 110)
            return XMLErrorReporter::ErrType_Warning;
        if (code >= 111 && code <= 112)
            return XMLErrorReporter::ErrType_Fatal;
        return XMLErrorReporter::ErrTypes_Unknown;
    }
    if (code >= 1 && code <= 8)
        return XMLErrorReporter::ErrType_Warning;
    if (code >= 9 && code <= 170)
        return XMLErrorReporter::ErrType_Error;
    if (code >= 171 && code <= 307)
        return XMLErrorReporter::ErrType_Fatal;
    return XMLErrorReporter::ErrTypes_Unknown;
}

} // namespace

XSDErrorReporter::XSDErrorReporter(XMLErrorReporter* const errorReporter)
    : fExitOnFirstFatal(false)
    , fErrorReporter(errorReporter)
{
}

XSDErrorReporter::~XSDErrorReporter()
{
}

void XSDErrorReporter::reinitErrMsgLoader()
{
    delete gErrLoader.loader;
    gErrLoader.loader = 0;
}

void XSDErrorReporter::reinitValidityMsgLoader()
{
    delete gValidityLoader.loader;
    gValidityLoader.loader = 0;
}

void XSDErrorReporter::emitError(const unsigned int toEmit, const XMLCh* const msgDomain,
    const Locator* const aLocator)
{
    emitError(toEmit, msgDomain, aLocator, 0, 0, 0, 0);
}

void XSDErrorReporter::emitError(const unsigned int toEmit, const XMLCh* const msgDomain,
    const Locator* const aLocator, const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3,
    const XMLCh* const text4)
{
    const bool validity = XMLString::equals(msgDomain, XMLUni::fgValidityDomain);
    detail::DomainLoader& slot = validity ? gValidityLoader : gErrLoader;
    XMLMutex* const mutex = detail::installedMutex(slot, validity ? &deleteValidityMutex : &deleteErrMutex);
    XMLMsgLoader* const loader = detail::installedLoader(slot, mutex,
        validity ? XMLUni::fgValidityDomain : XMLUni::fgXMLErrDomain,
        validity ? &XSDErrorReporter::reinitValidityMsgLoader : &XSDErrorReporter::reinitErrMsgLoader);

    XMLCh text[detail::kLongMsgChars + 1];
    text[0] = 0;
    loader->loadMsg(toEmit, text, detail::kLongMsgChars, text1, text2, text3, text4);
    const XMLErrorReporter::ErrTypes type = severityOf(toEmit, validity);
    if (fErrorReporter) {
        fErrorReporter->error(toEmit, validity ? XMLUni::fgValidityDomain : XMLUni::fgXMLErrDomain, type, text,
            aLocator ? aLocator->getSystemId() : 0, aLocator ? aLocator->getPublicId() : 0,
            aLocator ? aLocator->getLineNumber() : 0, aLocator ? aLocator->getColumnNumber() : 0);
    }
    if (type == XMLErrorReporter::ErrType_Fatal && fExitOnFirstFatal)
        throw static_cast<unsigned int>(toEmit);
}

} // namespace tolvar
