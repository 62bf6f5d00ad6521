/*
 * Reads a schema document into a DOM tree while standing between its own scanner and the handlers
 * of the scanner that loads the schema. Errors arrive in error(), which notes a fatal one in
 * fSawFatal before passing it on, and entity lookups go through resolveEntity to the user's
 * handler. useLoadingScanner has to run before parseSchemaDocument for the loader's settings to
 * apply to that parse, whose answer is taken from fSawFatal.
 */
#include <tolvar/validators/schema/XSDDOMParser.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

XSDDOMParser::XSDDOMParser(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : TolvarDOMParser(valToAdopt, manager)
    , fSawFatal(false)
    , fUserErrorHandler(0)
    , fUserEntityResolver(0)
{
    // Components written inside an entity reference would otherwise sit
    // below a reference node, where the element walks never look.
    setCreateEntityReferenceNodes(false);
    // A fatal error must be seen even when nobody wants the reports.
    fScanner->setErrorReporter(this);
}

XSDDOMParser::~XSDDOMParser()
{
}

void XSDDOMParser::setUserEntityHandler(XMLEntityHandler* const entityHandler)
{
    // A null handler is allowed here: this parser is registered all the same, and resolveEntity
    // then answers null.
    fUserEntityResolver = entityHandler;
    fScanner->setEntityHandler(this);
}

void XSDDOMParser::setUserErrorReporter(XMLErrorReporter* const errorReporter)
{
    fUserErrorHandler = errorReporter;
    fScanner->setErrorReporter(this);
}

void XSDDOMParser::useLoadingScanner(const XMLScanner& loader)
{
    setValidationScheme(Val_Never);
    setDoNamespaces(true);
    // This setter and the next keep the parser itself registered with its scanner, so the loader's
    // handlers are reached only through resolveEntity and error. Both callbacks test for a null
    // handler.
    setUserEntityHandler(loader.getEntityHandler());
    setUserErrorReporter(loader.getErrorReporter());
    setSecurityManager(loader.getSecurityManager());
    setLoadExternalDTD(loader.getLoadExternalDTD());
}

bool XSDDOMParser::parseSchemaDocument(InputSource& source)
{
    // The source is the caller's, so its flag is saved and put back on each way out: normal
    // return, DOMException and any other exception.
    const bool flag = source.getIssueFatalErrorIfNotFound();
    source.setIssueFatalErrorIfNotFound(false);
    try {
        parse(source);
    } catch (const DOMException& e) {
        // A name the tree refuses ends the schema document's parse: a fatal
        // error of the document, not an exception for the loading scanner's
        // caller.
        source.setIssueFatalErrorIfNotFound(flag);
        static const XMLCh domException[] = { 'D', 'O', 'M', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
        static const XMLCh namespaceErr[] = { 'N', 'A', 'M', 'E', 'S', 'P', 'A', 'C', 'E', '_', 'E', 'R', 'R', 0 };
        static const XMLCh characterErr[] = { 'I', 'N', 'V', 'A', 'L', 'I', 'D', '_', 'C', 'H', 'A', 'R', 'A', 'C',
            'T', 'E', 'R', '_', 'E', 'R', 'R', 0 };
        // The exception's own message wins. Without one, two known codes are reported by name.
        const XMLCh* const text = e.msg ? e.msg
            : e.code == DOMException::NAMESPACE_ERR ? namespaceErr
            : e.code == DOMException::INVALID_CHARACTER_ERR ? characterErr
                                                             : XMLUni::fgZeroLenString;
        // The report may itself throw a bare error code. It is swallowed, because the true answer
        // below already tells the caller that the parse failed.
        try {
            getScanner()->emitError(XMLErrs::ExceptionOccurredTypeMessage3, domException, text);
        } catch (const XMLErrs::Codes) {
        }
        // Set directly, so the answer does not depend on the severity given to the report above.
        fSawFatal = true;
        return true;
    } catch (...) {
        source.setIssueFatalErrorIfNotFound(flag);
        throw;
    }
    source.setIssueFatalErrorIfNotFound(flag);
    return fSawFatal;
}

void XSDDOMParser::error(const unsigned int errCode, const XMLCh* const msgDomain,
    const XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText, const XMLCh* const systemId,
    const XMLCh* const publicId, const int lineNum, const int colNum)
{
    // Noted before the report is passed on, so the flag holds even if the user's handler throws.
    if (errType == XMLErrorReporter::ErrType_Fatal)
        fSawFatal = true;
    if (fUserErrorHandler)
        fUserErrorHandler->error(errCode, msgDomain, errType, errorText, systemId, publicId, lineNum, colNum);
}

void XSDDOMParser::endInputSource(const InputSource&)
{
}

bool XSDDOMParser::expandSystemId(const XMLCh* const, XMLBuffer&)
{
    // The user's handler is not asked, and the buffer stays untouched.
    return false;
}

void XSDDOMParser::resetEntities()
{
}

InputSource* XSDDOMParser::resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
    const XMLCh* const baseURI)
{
    return fUserEntityResolver ? fUserEntityResolver->resolveEntity(publicId, systemId, baseURI) : 0;
}

void XSDDOMParser::startInputSource(const InputSource&)
{
}

DOMElement* XSDDOMParser::createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    // The position must be read now, as the node is created, because the readers move on with the
    // parse.
    ReaderMgr::LastExtEntityInfo lastInfo;
    fScanner->getReaderMgr()->getLastExtEntityInfo(lastInfo);
    return fDocument->createElementNS(namespaceURI, qualifiedName, lastInfo.lineNumber, lastInfo.colNumber);
}

} // namespace tolvar
