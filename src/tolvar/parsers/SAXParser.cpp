/*
 * Stands between a scanner and an application's SAX 1 handlers. The parse and grammar methods
 * start the scanner, which calls back into this same object; each event is then put into SAX form
 * for the SAX handler and passed on as it came to the advanced handlers. The object hooks itself
 * into the scanner only when a handler is set that needs it. fParseInProgress is shared by the
 * methods that start a parse, load a grammar or swap the scanner, so that a handler cannot do so
 * in the middle of a parse. fElemDepth, kept up by the element events, decides whether text is
 * passed on.
 */
#include <tolvar/parsers/SAXParser.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAXParserSupport.hpp>
#include <tolvar/sax/DTDHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

namespace tolvar {

// Sets the owned pointers to null before initialize runs, so that after a failure half way cleanUp
// finds only what was really made. The validator is owned from here on and is deleted even when
// initialize throws, so the caller must not delete it then.
SAXParser::SAXParser(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : fParseInProgress(false)
    , fElemDepth(0)
    , fAdvDocHandlerCount(0)
    , fAdvDocHandlerCapacity(detail::kAdvDocHandlerCapacity)
    , fDocumentHandler(0)
    , fDTDHandler(0)
    , fEntityResolver(0)
    , fErrorHandler(0)
    , fAdvDocHandlers(0)
    , fScanner(0)
    , fGrammarResolver(0)
    , fURIStringPool(0)
    , fValidator(valToAdopt)
    , fMemoryManager(manager)
    , fElemNameBuf(1023, manager)
{
    try {
        initialize();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so whatever
        // initialize had made is freed here before the exception goes on.
        cleanUp();
        throw;
    }
}

SAXParser::~SAXParser()
{
    cleanUp();
}

void SAXParser::initialize()
{
    // The first three members go in by reference and are filled one at a time, so cleanUp can free
    // those already made if a later step throws.
    detail::makeScannerParts(fGrammarResolver, fURIStringPool, fScanner, fValidator, fMemoryManager);
    // The size must match fAdvDocHandlerCapacity, by which appendAdvDocHandler tells that the
    // array is full.
    fAdvDocHandlers = detail::makeAdvDocHandlers(fAdvDocHandlerCapacity, fMemoryManager);
}

// Frees what the parser owns, both for the destructor and for a constructor that failed. The
// application's handlers are not deleted: of the advanced ones, only the array that points to them
// goes.
void SAXParser::cleanUp()
{
    fMemoryManager->deallocate(fAdvDocHandlers);
    fAdvDocHandlers = 0;
    // The scanner goes before the grammar resolver, the string pool and the validator, since it
    // was given pointers to them and must not outlive them.
    delete fScanner;
    fScanner = 0;
    delete fGrammarResolver;
    fGrammarResolver = 0;
    delete fURIStringPool;
    fURIStringPool = 0;
    delete fValidator;
    fValidator = 0;
}

// ---------------------------------------------------------------------------
//  Handlers
// ---------------------------------------------------------------------------

void SAXParser::setDocumentHandler(DocumentHandler* const handler)
{
    fDocumentHandler = handler;
    // The SAX handler and the advanced ones are all served through this object as the scanner's
    // document handler. Clearing the SAX handler therefore unhooks it only when no advanced
    // handler is installed; otherwise those would stop getting events.
    if (handler)
        fScanner->setDocHandler(this);
    else if (!fAdvDocHandlerCount)
        fScanner->setDocHandler(0);
}

void SAXParser::setDTDHandler(DTDHandler* const handler)
{
    fDTDHandler = handler;
    // Without a handler the scanner is given null instead of this object, so the document type
    // events have nowhere to go and are not sent here.
    fScanner->setDocTypeHandler(handler ? this : 0);
}

void SAXParser::setEntityResolver(EntityResolver* const resolver)
{
    fEntityResolver = resolver;
    fScanner->setEntityHandler(resolver ? this : 0);
}

void SAXParser::setErrorHandler(ErrorHandler* const handler)
{
    fErrorHandler = handler;
    // The scanner gets two things: this object as the reporter, whose error() builds the SAX
    // exception, and the application's handler itself. Both must be set and cleared together.
    fScanner->setErrorReporter(handler ? this : 0);
    fScanner->setErrorHandler(handler);
}

void SAXParser::installAdvDocHandler(XMLDocumentHandler* const toInstall)
{
    // The array may be replaced by a larger one, so pointer, count and capacity go in by
    // reference. Duplicates are not looked for: a handler installed twice gets each event twice.
    // The handler stays the caller's and must live as long as it is installed.
    detail::appendAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, fAdvDocHandlerCapacity, toInstall, fMemoryManager);
    // Comes after the append, so that a failed allocation leaves the scanner as it was.
    fScanner->setDocHandler(this);
}

bool SAXParser::removeAdvDocHandler(XMLDocumentHandler* const toRemove)
{
    // Takes out the first match only, so a handler installed twice needs two calls.
    if (!detail::removeAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, toRemove))
        return false;
    // The counterpart of the test in setDocumentHandler: the scanner is unhooked once neither kind
    // of handler remains.
    if (!fAdvDocHandlerCount && !fDocumentHandler)
        fScanner->setDocHandler(0);
    return true;
}

// A handler that swapped the scanner would delete the one running its
// parse: refused like a parse.
void SAXParser::useScanner(const XMLCh* const scannerName)
{
    detail::refuseWhileParsing(fParseInProgress);
    // fScanner goes in by reference and changes only if a replacement was made. The validator,
    // resolver and string pool stay the same objects and are handed to the new scanner. A
    // reference taken from getScanner before a swap is no longer valid after it.
    detail::replaceScanner(fScanner, scannerName, fValidator, fGrammarResolver, fURIStringPool, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Parsing
// ---------------------------------------------------------------------------

void SAXParser::parse(const InputSource& source)
{
    // The flag goes in along with the work, so a handler that calls parse from inside a callback
    // gets the IOException instead of restarting the scanner that is running it.
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(source); });
}

void SAXParser::parse(const XMLCh* const systemId)
{
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(systemId); });
}

void SAXParser::parse(const char* const systemId)
{
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(systemId); });
}

bool SAXParser::parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill)
{
    // The flag is tested here but not set: scanFirst returns with the document unfinished, and the
    // caller carries on with parseNext.
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(systemId, toFill);
}

bool SAXParser::parseFirst(const char* const systemId, XMLPScanToken& toFill)
{
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(systemId, toFill);
}

bool SAXParser::parseFirst(const InputSource& source, XMLPScanToken& toFill)
{
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(source, toFill);
}

bool SAXParser::parseNext(XMLPScanToken& token)
{
    // Takes the token that parseFirst filled in. Handlers are called from inside this call, and a
    // handler may itself call it, which is why startElement builds the name of an empty element
    // twice.
    return fScanner->scanNext(token);
}

void SAXParser::parseReset(XMLPScanToken& token)
{
    fScanner->scanReset(token);
}

// ---------------------------------------------------------------------------
//  Grammars
// ---------------------------------------------------------------------------

Grammar* SAXParser::loadGrammar(const InputSource& source, const short grammarType, const bool toCache)
{
    // Loading a grammar runs the scanner too, so it shares the flag with parse and neither can
    // start inside the other. runParse hands the lambda's result back as the grammar.
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(source, grammarType, toCache); });
}

Grammar* SAXParser::loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* SAXParser::loadGrammar(const char* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* SAXParser::getGrammar(const XMLCh* const nameSpaceKey)
{
    // Asks the resolver, which stays in place when useScanner swaps the scanner; getRootGrammar
    // asks the current scanner instead.
    return fGrammarResolver->getGrammar(nameSpaceKey);
}

Grammar* SAXParser::getRootGrammar()
{
    return fScanner->getRootGrammar();
}

void SAXParser::resetCachedGrammarPool()
{
    detail::resetCachedGrammarPool(fParseInProgress, fGrammarResolver, fScanner);
}

// ---------------------------------------------------------------------------
//  Queries and settings
// ---------------------------------------------------------------------------

XMLValidator* SAXParser::getValidator() const
{
    // Asks the scanner and not fValidator, which is null when the constructor was given no
    // validator.
    return fScanner->getValidator();
}

int SAXParser::getErrorCount() const
{
    return fScanner->getErrorCount();
}

const XMLCh* SAXParser::getURIText(unsigned int uriId) const
{
    return fScanner->getURIText(uriId);
}

unsigned int SAXParser::getSrcOffset() const
{
    return fScanner->getSrcOffset();
}

bool SAXParser::getDoNamespaces() const
{
    // This and the settings below have no copy in this class, so replaceScanner has to carry them
    // over to a new scanner.
    return fScanner->getDoNamespaces();
}

void SAXParser::setDoNamespaces(const bool newState)
{
    // elementName reads this setting at each element event, so it also decides which form of the
    // name the SAX handler gets.
    fScanner->setDoNamespaces(newState);
}

bool SAXParser::getDoValidation() const
{
    return fScanner->getValidationScheme() == XMLScanner::Val_Always;
}

void SAXParser::setDoValidation(const bool newState)
{
    // False replaces Val_Auto as well. Under Val_Auto getDoValidation returns false, so writing
    // that answer back here leaves Val_Never and not the scheme there was before.
    fScanner->setValidationScheme(newState ? XMLScanner::Val_Always : XMLScanner::Val_Never);
}

SAXParser::ValSchemes SAXParser::getValidationScheme() const
{
    // A plain cast by number: ValSchemes and the scanner's own enum must keep the same values, or
    // this reports the wrong scheme.
    return static_cast<ValSchemes>(fScanner->getValidationScheme());
}

void SAXParser::setValidationScheme(const ValSchemes newScheme)
{
    // Goes through toScannerScheme and not through a cast, so that a number outside the enum, such
    // as 7, ends up as Val_Auto.
    fScanner->setValidationScheme(detail::toScannerScheme(newScheme));
}

bool SAXParser::getDoSchema() const
{
    return fScanner->getDoSchema();
}

void SAXParser::setDoSchema(const bool newState)
{
    fScanner->setDoSchema(newState);
}

bool SAXParser::getValidationSchemaFullChecking() const
{
    return fScanner->getSchemaFullChecking();
}

void SAXParser::setValidationSchemaFullChecking(const bool newState)
{
    fScanner->setSchemaFullChecking(newState);
}

bool SAXParser::getExitOnFirstFatalError() const
{
    return fScanner->getExitOnFirstFatal();
}

void SAXParser::setExitOnFirstFatalError(const bool newState)
{
    fScanner->setExitOnFirstFatal(newState);
}

bool SAXParser::getValidationConstraintFatal() const
{
    return fScanner->getValidationConstraintFatal();
}

void SAXParser::setValidationConstraintFatal(const bool newState)
{
    fScanner->setValidationConstraintFatal(newState);
}

bool SAXParser::getLoadExternalDTD() const
{
    return fScanner->getLoadExternalDTD();
}

void SAXParser::setLoadExternalDTD(const bool newState)
{
    fScanner->setLoadExternalDTD(newState);
}

bool SAXParser::getCalculateSrcOfs() const
{
    return fScanner->getCalculateSrcOfs();
}

void SAXParser::setCalculateSrcOfs(const bool newState)
{
    fScanner->setCalculateSrcOfs(newState);
}

bool SAXParser::getStandardUriConformant() const
{
    return fScanner->getStandardUriConformant();
}

void SAXParser::setStandardUriConformant(const bool newState)
{
    fScanner->setStandardUriConformant(newState);
}

bool SAXParser::isCachingGrammarFromParse() const
{
    return fScanner->getToCacheGrammar();
}

void SAXParser::cacheGrammarFromParse(const bool newState)
{
    fScanner->setToCacheGrammar(newState);
}

bool SAXParser::isUsingCachedGrammarInParse() const
{
    return fScanner->getUseCachedGrammar();
}

void SAXParser::useCachedGrammarInParse(const bool newState)
{
    fScanner->setUseCachedGrammar(newState);
}

const XMLCh* SAXParser::getExternalSchemaLocation() const
{
    return fScanner->getExternalSchemaLocation();
}

void SAXParser::setExternalSchemaLocation(const XMLCh* const schemaLocation)
{
    fScanner->setExternalSchemaLocation(schemaLocation);
}

void SAXParser::setExternalSchemaLocation(const char* const schemaLocation)
{
    fScanner->setExternalSchemaLocation(schemaLocation);
}

const XMLCh* SAXParser::getExternalNoNamespaceSchemaLocation() const
{
    return fScanner->getExternalNoNamespaceSchemaLocation();
}

void SAXParser::setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation)
{
    fScanner->setExternalNoNamespaceSchemaLocation(noNamespaceSchemaLocation);
}

void SAXParser::setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation)
{
    fScanner->setExternalNoNamespaceSchemaLocation(noNamespaceSchemaLocation);
}

SecurityManager* SAXParser::getSecurityManager() const
{
    return fScanner->getSecurityManager();
}

void SAXParser::setSecurityManager(SecurityManager* const securityManager)
{
    detail::refuseWhileParsing(fParseInProgress);
    fScanner->setSecurityManager(securityManager);
}

// ---------------------------------------------------------------------------
//  Document events
// ---------------------------------------------------------------------------

const XMLCh* SAXParser::elementName(const XMLElementDecl& elemDecl, const XMLCh* const prefixName)
{
    // Without namespaces the prefix plays no part and the declaration's full name goes out
    // unchanged.
    if (!fScanner->getDoNamespaces())
        return elemDecl.getFullName();
    // A null and an empty prefix both mean none; without the second test an empty one would give a
    // name with a leading colon.
    if (!prefixName || !*prefixName)
        return elemDecl.getLocalPart();
    // Prefix p and local part item give p:item, 0x3A being the colon. The result points into
    // fElemNameBuf and holds only until the next prefixed name is built, so it must be used at
    // once and not kept.
    fElemNameBuf.set(prefixName);
    fElemNameBuf.append(0x3A);
    fElemNameBuf.append(elemDecl.getLocalPart());
    return fElemNameBuf.terminatedText();
}

void SAXParser::startElement(const XMLElementDecl& elemDecl, const unsigned int uriId,
    const XMLCh* const prefixName, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
    const bool isEmpty, const bool isRoot)
{
    // Counts the elements whose end event is still to come. An empty element has its end sent
    // below, so it adds nothing: with an empty b inside a, the depth is 1 before b and still 1
    // after it, and text there gets through.
    if (!isEmpty)
        ++fElemDepth;
    if (fDocumentHandler) {
        // One list object serves every element and is pointed at the current attributes, so a
        // handler must copy what it wants to keep after the call.
        fAttrList.setVector(&attrList, attrCount);
        const XMLCh* const name = elementName(elemDecl, prefixName);
        fDocumentHandler->startElement(name, fAttrList);
        // The handler may have run a progressive parse on, which reuses
        // the name buffer: the name is built again for the end.
        if (isEmpty)
            fDocumentHandler->endElement(elementName(elemDecl, prefixName));
    }
    // Advanced handlers get isEmpty and no end call from here, so they have to treat an empty
    // element as closed themselves.
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) {
        handler.startElement(elemDecl, uriId, prefixName, attrList, attrCount, isEmpty, isRoot);
    });
}

void SAXParser::endElement(
    const XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot, const XMLCh* const prefixName)
{
    if (fDocumentHandler)
        fDocumentHandler->endElement(elementName(elemDecl, prefixName));
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.endElement(elemDecl, uriId, isRoot, prefixName); });
    // Lowered after the handlers have run. The test keeps the unsigned count from wrapping round
    // at 0 to a huge value, which would let text outside the root through.
    if (fElemDepth)
        --fElemDepth;
}

void SAXParser::docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection)
{
    // At depth 0 no element is open, so text before or after the root element, such as a line
    // break ahead of its start tag, reaches neither kind of handler.
    if (!fElemDepth)
        return;
    if (fDocumentHandler)
        fDocumentHandler->characters(chars, length);
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.docCharacters(chars, length, cdataSection); });
}

void SAXParser::ignorableWhitespace(const XMLCh* const chars, const unsigned int length, const bool cdataSection)
{
    if (!fElemDepth)
        return;
    if (fDocumentHandler)
        fDocumentHandler->ignorableWhitespace(chars, length);
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.ignorableWhitespace(chars, length, cdataSection); });
}

void SAXParser::docComment(const XMLCh* const comment)
{
    // The SAX 1 DocumentHandler has no call for comments, so only advanced handlers get them. The
    // same holds for entity references and the XML declaration below.
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) { handler.docComment(comment); });
}

void SAXParser::docPI(const XMLCh* const target, const XMLCh* const data)
{
    // The depth is not tested here, so instructions before and after the root element get through
    // as well.
    if (fDocumentHandler)
        fDocumentHandler->processingInstruction(target, data);
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) { handler.docPI(target, data); });
}

void SAXParser::startDocument()
{
    if (fDocumentHandler) {
        // SAX wants the locator set before startDocument, so that the handler can ask for
        // positions from its first event on.
        fDocumentHandler->setDocumentLocator(fScanner->getReaderMgr());
        fDocumentHandler->startDocument();
    }
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.startDocument(); });
}

void SAXParser::endDocument()
{
    if (fDocumentHandler)
        fDocumentHandler->endDocument();
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.endDocument(); });
}

void SAXParser::resetDocument()
{
    if (fDocumentHandler)
        fDocumentHandler->resetDocument();
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.resetDocument(); });
    // A parse that stopped inside an element leaves the depth above 0; carried over, it would let
    // text ahead of the next root through.
    fElemDepth = 0;
}

void SAXParser::startEntityReference(const XMLEntityDecl& entDecl)
{
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.startEntityReference(entDecl); });
}

void SAXParser::endEntityReference(const XMLEntityDecl& entDecl)
{
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.endEntityReference(entDecl); });
}

void SAXParser::XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
    const XMLCh* const standaloneStr, const XMLCh* const actualEncodingStr)
{
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) {
        handler.XMLDecl(versionStr, encodingStr, standaloneStr, actualEncodingStr);
    });
}

// ---------------------------------------------------------------------------
//  Errors and entities
// ---------------------------------------------------------------------------

void SAXParser::error(const unsigned int, const XMLCh* const, const ErrTypes type, const XMLCh* const errorText,
    const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum, const int colNum)
{
    // The error code and domain are dropped, since the SAX exception is built without them. With
    // no handler set, a fatal error is thrown from here and passes up through the scanner.
    detail::reportToErrorHandler(fErrorHandler, type, errorText, systemId, publicId, lineNum, colNum);
}

void SAXParser::resetErrors()
{
    if (fErrorHandler)
        fErrorHandler->resetErrors();
}

void SAXParser::endInputSource(const InputSource&) { }

bool SAXParser::expandSystemId(const XMLCh* const, XMLBuffer&)
{
    // False reports that no expansion was made; the buffer is left untouched.
    return false;
}

void SAXParser::resetEntities() { }

InputSource* SAXParser::resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const)
{
    // The base URI is dropped because the SAX 1 resolver takes only the two identifiers. Null,
    // also the answer when no resolver is set, is the SAX way to ask for the system identifier to
    // be opened as usual.
    return fEntityResolver ? fEntityResolver->resolveEntity(publicId, systemId) : 0;
}

void SAXParser::startInputSource(const InputSource&) { }

// ---------------------------------------------------------------------------
//  Document type events
// ---------------------------------------------------------------------------

void SAXParser::notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored)
{
    if (fDTDHandler && !isIgnored)
        fDTDHandler->notationDecl(notDecl.getName(), notDecl.getPublicId(), notDecl.getSystemId());
}

void SAXParser::entityDecl(const DTDEntityDecl& entityDecl, const bool, const bool isIgnored)
{
    // SAX 1 reports only unparsed entities, those declared with a notation. An entity pic declared
    // with NDATA gif is passed on with the notation name gif; one that merely stands for some text
    // is not.
    if (fDTDHandler && !isIgnored && entityDecl.isUnparsed())
        fDTDHandler->unparsedEntityDecl(entityDecl.getName(), entityDecl.getPublicId(), entityDecl.getSystemId(),
            entityDecl.getNotationName());
}

void SAXParser::resetDocType()
{
    if (fDTDHandler)
        fDTDHandler->resetDocType();
}

// The SAX 1 DTDHandler has calls only for notations and unparsed entities, so the remaining
// document type events end here.
void SAXParser::attDef(const DTDElementDecl&, const DTDAttDef&, const bool) { }
void SAXParser::doctypeComment(const XMLCh* const) { }
void SAXParser::doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool, const bool) { }
void SAXParser::doctypePI(const XMLCh* const, const XMLCh* const) { }
void SAXParser::doctypeWhitespace(const XMLCh* const, const unsigned int) { }
void SAXParser::elementDecl(const DTDElementDecl&, const bool) { }
void SAXParser::endAttList(const DTDElementDecl&) { }
void SAXParser::endIntSubset() { }
void SAXParser::endExtSubset() { }
void SAXParser::startAttList(const DTDElementDecl&) { }
void SAXParser::startIntSubset() { }
void SAXParser::startExtSubset() { }
void SAXParser::TextDecl(const XMLCh* const, const XMLCh* const) { }

} // namespace tolvar
