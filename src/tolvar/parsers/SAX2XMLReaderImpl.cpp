/*
 * Drives an XML scanner and turns its callbacks into SAX2 events. The scanner calls this object,
 * which passes document events to the content and lexical handlers and then to a list of advanced
 * handlers, and DTD events to the DTD, declaration and lexical handlers. The object is attached to
 * the scanner only while some handler needs it, so the setters keep that link up to date. Between
 * events it tracks element depth, the prefixes each open element declared and recently used
 * namespace texts; resetDocument clears these for the next document. Full parses and grammar loads
 * run under one in-progress flag, which also locks features and properties.
 */
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>

#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAXParserSupport.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DTDHandler.hpp>
#include <tolvar/sax/DeclHandler.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/LexicalHandler.hpp>
#include <tolvar/sax/SAXNotRecognizedException.hpp>
#include <tolvar/sax/SAXNotSupportedException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

namespace tolvar {

namespace {

constexpr XMLCh chColon = 0x3A;
constexpr XMLCh chSpace = 0x20;
constexpr XMLCh chPercent = 0x25;
constexpr XMLCh chOpenParen = 0x28;
constexpr XMLCh chCloseParen = 0x29;
constexpr XMLCh chPipe = 0x7C;

// Feature and property names are matched without regard to case. The scanner name property is the
// exception and goes through XMLString::equals.
bool isNamed(const XMLCh* const name, const XMLCh* const known)
{
    return XMLString::compareIString(name, known) == 0;
}

bool isXMLNS(const XMLCh* const text)
{
    // Checking the first letter, 0x78 for x, rules out most attribute names before the full
    // comparison. It also takes care of null and of empty text.
    return text && text[0] == 0x78 && XMLString::equals(text, XMLUni::fgXMLNSString);
}

} // namespace

SAX2XMLReaderImpl::SAX2XMLReaderImpl(MemoryManager* const manager)
    : fNamespacePrefix(false)
    , fAutoValidation(false)
    , fValidation(true)
    , fParseInProgress(false)
    , fHasExternalSubset(false)
    , fElemDepth(0)
    , fAdvDocHandlerCount(0)
    , fAdvDocHandlerCapacity(detail::kAdvDocHandlerCapacity)
    , fContentHandler(0)
    , fTempAttrVec(0)
    , fPrefixes(0)
    , fPrefixCount(0)
    , fPrefixCounts(0)
    , fURITexts()
    , fDTDHandler(0)
    , fEntityResolver(0)
    , fErrorHandler(0)
    , fLexicalHandler(0)
    , fDeclHandler(0)
    , fAdvDocHandlers(0)
    , fScanner(0)
    , fGrammarResolver(0)
    , fURIStringPool(0)
    , fValidator(0)
    , fMemoryManager(manager)
    , fStringBuffers(manager)
{
    // A constructor that throws does not get its destructor run, so whatever initialize had
    // already made is freed here. This depends on the initializer list having set each owned
    // pointer to null first.
    try {
        initialize();
    } catch (...) {
        cleanUp();
        throw;
    }
}

SAX2XMLReaderImpl::~SAX2XMLReaderImpl()
{
    cleanUp();
}

void SAX2XMLReaderImpl::initialize()
{
    // The scanner is built together with the grammar resolver and the string pool, and the lines
    // below it need the scanner to exist.
    detail::makeScannerParts(fGrammarResolver, fURIStringPool, fScanner, 0, fMemoryManager);
    fAdvDocHandlers = detail::makeAdvDocHandlers(fAdvDocHandlerCapacity, fMemoryManager);
    // The SAX2 reader starts with namespaces and schema support both on; the matching features can
    // turn them off.
    fScanner->setDoNamespaces(true);
    fScanner->setDoSchema(true);
    // The two vectors differ in ownership: true for the prefix buffers, which pushPrefix creates,
    // and false for the attribute vector, which only borrows attributes from the scanner. With
    // true there, clearing the vector would delete the scanner's attributes.
    fPrefixes = new (fMemoryManager) RefVectorOf<XMLBuffer>(10, true, fMemoryManager);
    fTempAttrVec = new (fMemoryManager) RefVectorOf<XMLAttr>(10, false, fMemoryManager);
    // One number for each open element: how many prefixes it declared.
    fPrefixCounts = new (fMemoryManager) ValueStackOf<unsigned int>(10, fMemoryManager);
}

// Serves both the destructor and a failed constructor, so it has to cope with members that were
// never made. Each pointer is set to null after it is freed.
void SAX2XMLReaderImpl::cleanUp()
{
    fMemoryManager->deallocate(fAdvDocHandlers);
    fAdvDocHandlers = 0;
    // The scanner goes before the grammar resolver and the string pool, since it was built on them
    // and could still refer to them while it is destroyed.
    delete fScanner;
    fScanner = 0;
    delete fPrefixes;
    fPrefixes = 0;
    delete fTempAttrVec;
    fTempAttrVec = 0;
    delete fPrefixCounts;
    fPrefixCounts = 0;
    delete fGrammarResolver;
    fGrammarResolver = 0;
    delete fURIStringPool;
    fURIStringPool = 0;
}

// ---------------------------------------------------------------------------
//  Handlers
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::setContentHandler(ContentHandler* const handler)
{
    fContentHandler = handler;
    // Content and advanced handlers share a single link to the scanner. Clearing the content
    // handler drops the link only if no advanced handler is left; otherwise those would stop
    // getting events.
    if (handler)
        fScanner->setDocHandler(this);
    else if (!fAdvDocHandlerCount)
        fScanner->setDocHandler(0);
}

// Three handlers depend on the DTD callbacks, so the link is worked out again from all three after
// each change. Clearing one of them keeps the link while another is set.
void SAX2XMLReaderImpl::updateDocTypeHandler()
{
    fScanner->setDocTypeHandler(fDTDHandler || fDeclHandler || fLexicalHandler ? this : 0);
}

void SAX2XMLReaderImpl::setDTDHandler(DTDHandler* const handler)
{
    fDTDHandler = handler;
    updateDocTypeHandler();
}

void SAX2XMLReaderImpl::setDeclarationHandler(DeclHandler* const handler)
{
    fDeclHandler = handler;
    updateDocTypeHandler();
}

void SAX2XMLReaderImpl::setLexicalHandler(LexicalHandler* const handler)
{
    fLexicalHandler = handler;
    updateDocTypeHandler();
}

void SAX2XMLReaderImpl::setEntityResolver(EntityResolver* const resolver)
{
    fEntityResolver = resolver;
    // The scanner gets this object and not the resolver, because resolveEntity here adapts the
    // call to the resolver's two arguments.
    fScanner->setEntityHandler(resolver ? this : 0);
}

void SAX2XMLReaderImpl::setErrorHandler(ErrorHandler* const handler)
{
    // The scanner gets two things: this object as the reporter of errors, and the handler itself.
    // Null clears both.
    fErrorHandler = handler;
    fScanner->setErrorReporter(handler ? this : 0);
    fScanner->setErrorHandler(handler);
}

void SAX2XMLReaderImpl::installAdvDocHandler(XMLDocumentHandler* const toInstall)
{
    // The array and its capacity are passed so that the helper can replace them when the array is
    // full; no other code may keep the old array pointer across this call.
    detail::appendAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, fAdvDocHandlerCapacity, toInstall, fMemoryManager);
    fScanner->setDocHandler(this);
}

// Returns false and changes nothing if the handler was not installed. When the last one goes and
// no content handler is set, the scanner is detached.
bool SAX2XMLReaderImpl::removeAdvDocHandler(XMLDocumentHandler* const toRemove)
{
    if (!detail::removeAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, toRemove))
        return false;
    if (!fAdvDocHandlerCount && !fContentHandler)
        fScanner->setDocHandler(0);
    return true;
}

// ---------------------------------------------------------------------------
//  Parsing and grammars
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::parse(const InputSource& source)
{
    // The flag is handed to runParse, so a handler that calls parse on the same reader from a
    // callback is refused. It is also what setFeature and setProperty look at.
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(source); });
}

void SAX2XMLReaderImpl::parse(const XMLCh* const systemId)
{
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(systemId); });
}

void SAX2XMLReaderImpl::parse(const char* const systemId)
{
    detail::runParse(fParseInProgress, [&] { fScanner->scanDocument(systemId); });
}

bool SAX2XMLReaderImpl::parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill)
{
    // Only checks the flag. The scan started here goes on after this method returns, in the
    // parseNext calls that are given the same token, so it does not fit inside one runParse call.
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(systemId, toFill);
}

bool SAX2XMLReaderImpl::parseFirst(const char* const systemId, XMLPScanToken& toFill)
{
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(systemId, toFill);
}

bool SAX2XMLReaderImpl::parseFirst(const InputSource& source, XMLPScanToken& toFill)
{
    detail::refuseWhileParsing(fParseInProgress);
    return fScanner->scanFirst(source, toFill);
}

// Carries on the scan that parseFirst began. The token has to be the one parseFirst filled, and
// false from either method ends the loop.
bool SAX2XMLReaderImpl::parseNext(XMLPScanToken& token)
{
    return fScanner->scanNext(token);
}

// Gives up a progressive scan before its end, using the token that parseFirst filled.
void SAX2XMLReaderImpl::parseReset(XMLPScanToken& token)
{
    fScanner->scanReset(token);
}

Grammar* SAX2XMLReaderImpl::loadGrammar(const InputSource& source, const short grammarType, const bool toCache)
{
    // Grammar loading uses the same scanner as a parse and so runs under the same flag; the
    // lambda's grammar is returned through runParse.
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(source, grammarType, toCache); });
}

Grammar* SAX2XMLReaderImpl::loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* SAX2XMLReaderImpl::loadGrammar(const char* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* SAX2XMLReaderImpl::getGrammar(const XMLCh* const nameSpaceKey)
{
    return fGrammarResolver->getGrammar(nameSpaceKey);
}

Grammar* SAX2XMLReaderImpl::getRootGrammar()
{
    return fScanner->getRootGrammar();
}

void SAX2XMLReaderImpl::resetCachedGrammarPool()
{
    // The flag is passed as well, since clearing the pool in the middle of a parse would take away
    // grammars that the scan may be using.
    detail::resetCachedGrammarPool(fParseInProgress, fGrammarResolver, fScanner);
}

// ---------------------------------------------------------------------------
//  Queries and settings
// ---------------------------------------------------------------------------

XMLValidator* SAX2XMLReaderImpl::getValidator() const
{
    return fScanner->getValidator();
}

int SAX2XMLReaderImpl::getErrorCount() const
{
    return fScanner->getErrorCount();
}

bool SAX2XMLReaderImpl::getExitOnFirstFatalError() const
{
    return fScanner->getExitOnFirstFatal();
}

void SAX2XMLReaderImpl::setExitOnFirstFatalError(const bool newState)
{
    fScanner->setExitOnFirstFatal(newState);
}

bool SAX2XMLReaderImpl::getValidationConstraintFatal() const
{
    return fScanner->getValidationConstraintFatal();
}

void SAX2XMLReaderImpl::setValidationConstraintFatal(const bool newState)
{
    fScanner->setValidationConstraintFatal(newState);
}

const XMLCh* SAX2XMLReaderImpl::getURIText(unsigned int uriId) const
{
    return fScanner->getURIText(uriId);
}

unsigned int SAX2XMLReaderImpl::getSrcOffset() const
{
    return fScanner->getSrcOffset();
}

void SAX2XMLReaderImpl::setValidator(XMLValidator* valueToAdopt)
{
    // Kept here as well as in the scanner, so that setProperty can hand the same validator to a
    // scanner that replaces this one.
    fValidator = valueToAdopt;
    fScanner->setValidator(valueToAdopt);
}

bool SAX2XMLReaderImpl::getDoNamespaces() const
{
    return fScanner->getDoNamespaces();
}

void SAX2XMLReaderImpl::setDoNamespaces(const bool newState)
{
    fScanner->setDoNamespaces(newState);
}

bool SAX2XMLReaderImpl::getDoSchema() const
{
    return fScanner->getDoSchema();
}

void SAX2XMLReaderImpl::setDoSchema(const bool newState)
{
    fScanner->setDoSchema(newState);
}

SAX2XMLReader::ValSchemes SAX2XMLReaderImpl::getValidationScheme() const
{
    // A plain cast by number, so the scanner's scheme enum and ValSchemes have to give the same
    // values to the same schemes. The setter goes through toScannerScheme instead.
    return static_cast<ValSchemes>(fScanner->getValidationScheme());
}

void SAX2XMLReaderImpl::setValidationScheme(const ValSchemes newScheme)
{
    fScanner->setValidationScheme(detail::toScannerScheme(newScheme));
}

// Two features share one scheme. Validation off gives Val_Never whatever the dynamic feature says;
// validation on gives Val_Auto with dynamic on and Val_Always with it off. Both flags are stored,
// so the features can be set in either order with the same result.
void SAX2XMLReaderImpl::applyValidationFeatures()
{
    if (!fValidation)
        setValidationScheme(Val_Never);
    else
        setValidationScheme(fAutoValidation ? Val_Auto : Val_Always);
}

// ---------------------------------------------------------------------------
//  Features and properties
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::setFeature(const XMLCh* const name, const bool value)
{
    // Checked before the name, so during a parse even an unknown name gets the not-supported
    // exception. A handler therefore cannot switch namespaces off between the start and the end of
    // an element.
    if (fParseInProgress)
        throw SAXNotSupportedException("Feature modification is not supported during parse.");

    if (isNamed(name, XMLUni::fgSAX2CoreNameSpaces))
        fScanner->setDoNamespaces(value);
    else if (isNamed(name, XMLUni::fgSAX2CoreValidation)) {
        // The flag has to be stored first, because applyValidationFeatures works out the scheme
        // from the fields.
        fValidation = value;
        applyValidationFeatures();
    } else if (isNamed(name, XMLUni::fgSAX2CoreNameSpacePrefixes))
        fNamespacePrefix = value;
    else if (isNamed(name, XMLUni::fgTolvarDynamic)) {
        fAutoValidation = value;
        applyValidationFeatures();
    } else if (isNamed(name, XMLUni::fgTolvarSchema))
        fScanner->setDoSchema(value);
    else if (isNamed(name, XMLUni::fgTolvarSchemaFullChecking))
        fScanner->setSchemaFullChecking(value);
    else if (isNamed(name, XMLUni::fgTolvarLoadExternalDTD))
        fScanner->setLoadExternalDTD(value);
    else if (isNamed(name, XMLUni::fgTolvarContinueAfterFatalError))
        fScanner->setExitOnFirstFatal(!value);
    else if (isNamed(name, XMLUni::fgTolvarValidationErrorAsFatal))
        fScanner->setValidationConstraintFatal(value);
    else if (isNamed(name, XMLUni::fgTolvarCacheGrammarFromParse))
        fScanner->setToCacheGrammar(value);
    else if (isNamed(name, XMLUni::fgTolvarUseCachedGrammarInParse))
        fScanner->setUseCachedGrammar(value);
    else if (isNamed(name, XMLUni::fgTolvarCalculateSrcOfs))
        fScanner->setCalculateSrcOfs(value);
    else if (isNamed(name, XMLUni::fgTolvarStandardUriConformant))
        fScanner->setStandardUriConformant(value);
    else
        throw SAXNotRecognizedException("Unknown Feature");
}

// Has no check for a running parse, so handlers may ask from inside a callback. Validation and
// dynamic come from the fields, not from the scanner's scheme, which merges the two.
bool SAX2XMLReaderImpl::getFeature(const XMLCh* const name) const
{
    if (isNamed(name, XMLUni::fgSAX2CoreNameSpaces))
        return fScanner->getDoNamespaces();
    if (isNamed(name, XMLUni::fgSAX2CoreValidation))
        return fValidation;
    if (isNamed(name, XMLUni::fgSAX2CoreNameSpacePrefixes))
        return fNamespacePrefix;
    if (isNamed(name, XMLUni::fgTolvarDynamic))
        return fAutoValidation;
    if (isNamed(name, XMLUni::fgTolvarSchema))
        return fScanner->getDoSchema();
    if (isNamed(name, XMLUni::fgTolvarSchemaFullChecking))
        return fScanner->getSchemaFullChecking();
    if (isNamed(name, XMLUni::fgTolvarLoadExternalDTD))
        return fScanner->getLoadExternalDTD();
    if (isNamed(name, XMLUni::fgTolvarContinueAfterFatalError))
        return !fScanner->getExitOnFirstFatal();
    if (isNamed(name, XMLUni::fgTolvarValidationErrorAsFatal))
        return fScanner->getValidationConstraintFatal();
    if (isNamed(name, XMLUni::fgTolvarCacheGrammarFromParse))
        return fScanner->getToCacheGrammar();
    if (isNamed(name, XMLUni::fgTolvarUseCachedGrammarInParse))
        return fScanner->getUseCachedGrammar();
    if (isNamed(name, XMLUni::fgTolvarCalculateSrcOfs))
        return fScanner->getCalculateSrcOfs();
    if (isNamed(name, XMLUni::fgTolvarStandardUriConformant))
        return fScanner->getStandardUriConformant();
    throw SAXNotRecognizedException("Unknown Feature");
}

void SAX2XMLReaderImpl::setProperty(const XMLCh* const name, void* value)
{
    // Replacing the scanner from one of its own callbacks would pull it away while it runs, so all
    // properties are locked during a parse.
    if (fParseInProgress)
        throw SAXNotSupportedException("Property modification is not supported during parse.");

    // The name alone decides how the untyped value is cast, and nothing checks that the caller's
    // pointer really has that type.
    if (isNamed(name, XMLUni::fgTolvarSchemaExternalSchemaLocation))
        fScanner->setExternalSchemaLocation(static_cast<const XMLCh*>(value));
    else if (isNamed(name, XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation))
        fScanner->setExternalNoNamespaceSchemaLocation(static_cast<const XMLCh*>(value));
    else if (isNamed(name, XMLUni::fgTolvarSecurityManager))
        fScanner->setSecurityManager(static_cast<SecurityManager*>(value));
    else if (XMLString::equals(name, XMLUni::fgTolvarScannerName))
        detail::replaceScanner(fScanner, static_cast<const XMLCh*>(value), fValidator, fGrammarResolver,
            fURIStringPool, fMemoryManager);
    else
        throw SAXNotRecognizedException("Unknown Property");
}

void* SAX2XMLReaderImpl::getProperty(const XMLCh* const name) const
{
    if (isNamed(name, XMLUni::fgTolvarSchemaExternalSchemaLocation))
        return const_cast<XMLCh*>(fScanner->getExternalSchemaLocation());
    if (isNamed(name, XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation))
        return const_cast<XMLCh*>(fScanner->getExternalNoNamespaceSchemaLocation());
    if (isNamed(name, XMLUni::fgTolvarSecurityManager))
        return fScanner->getSecurityManager();
    if (XMLString::equals(name, XMLUni::fgTolvarScannerName))
        return const_cast<XMLCh*>(fScanner->getName());
    // Reached for each name not handled above, so asking for an unknown property throws instead of
    // returning null.
    throw SAXNotRecognizedException("Unknown Property");
}

// ---------------------------------------------------------------------------
//  Elements
// ---------------------------------------------------------------------------

// The declaration's own name is the text of its prefix and local part;
// another prefix (a declaration found by namespace and local name) has the
// name built in toFill.
const XMLCh* SAX2XMLReaderImpl::buildQName(
    XMLBuffer& toFill, const XMLElementDecl& elemDecl, const XMLCh* const prefixName)
{
    // Compares pointers, not text. Equal text at another address just takes the slower path and
    // gives the same name, so the shortcut affects speed only.
    if (prefixName == elemDecl.getElementName()->getPrefix())
        return elemDecl.getFullName();
    // For prefix p and local part item this builds p:item. The result points into toFill, so the
    // caller has to keep that buffer until its handler has returned.
    toFill.set(prefixName);
    toFill.append(chColon);
    toFill.append(elemDecl.getLocalPart());
    return toFill.terminatedText();
}

// The text of a namespace URI id. A document uses few namespaces: the
// texts found last are kept by id, until the next document.
const XMLCh* SAX2XMLReaderImpl::uriText(const unsigned int uriId)
{
    // Each id has one slot, found by its remainder. Two ids that differ by a multiple of kURITexts
    // share a slot and push each other out, which costs another lookup but never gives the wrong
    // text, because the stored id is compared.
    URIText& slot = fURITexts[uriId % kURITexts];
    // A null text marks an empty slot, whatever id it holds. Without that test a cleared slot
    // would match its old id and return null.
    if (slot.uriId != uriId || !slot.text) {
        slot.text = fScanner->getURIText(uriId);
        slot.uriId = uriId;
    }
    return slot.text;
}

void SAX2XMLReaderImpl::pushPrefix(const XMLCh* const prefix)
{
    // Buffers are kept after their prefix is popped and used again, so a new one is made only when
    // the stack goes deeper than ever before. fPrefixCount, not the size of the vector, is the
    // number of prefixes in force.
    if (fPrefixCount == fPrefixes->size())
        fPrefixes->addElement(new (fMemoryManager) XMLBuffer(16, fMemoryManager));
    fPrefixes->elementAt(fPrefixCount)->set(prefix);
    ++fPrefixCount;
}

namespace {

// The prefix an attribute declares: its local part for the prefix xmlns,
// the empty prefix for "xmlns" itself; null for any other attribute.
const XMLCh* declaredPrefix(const XMLAttr& attr)
{
    // For example xmlns:p gives p, a bare xmlns gives the empty prefix, and xml:lang or id gives
    // null. Callers test the pointer, so the empty prefix still counts as a declaration.
    const XMLCh* const attrPrefix = attr.getPrefix();
    if (attrPrefix && *attrPrefix)
        return isXMLNS(attrPrefix) ? attr.getName() : 0;
    return isXMLNS(attr.getName()) ? XMLUni::fgZeroLenString : 0;
}

} // namespace

// Without namespace prefixes the attributes that declare nothing are shown;
// when a tag declares nothing, those are the scanner's own.
void SAX2XMLReaderImpl::mapPrefixes(const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount)
{
    // Looks for the first declaring attribute. Tags with none are the common case, and for them
    // nothing is copied.
    unsigned int mapped = 0;
    unsigned int index = 0;
    for (; index < attrCount; ++index) {
        if (declaredPrefix(*attrList.elementAt(index)))
            break;
    }
    if (index == attrCount) {
        // A zero is pushed even when nothing is declared, because reportEndElement pops one number
        // for each element. Without it, this element's end would take its parent's count and end
        // the parent's mappings too early.
        fPrefixCounts->push(0);
        fAttrList.setVector(&attrList, attrCount, fScanner);
        return;
    }

    // Drops the previous tag's attributes. The vector does not own them, so they are not deleted.
    fTempAttrVec->removeAllElements();
    // The attributes before the first declaration were already found to declare nothing and can be
    // taken over without a second test. For a, xmlns:p, b the search stops at index 1: a is taken
    // here, and the next loop reports p and adds b.
    for (unsigned int kept = 0; kept < index; ++kept)
        fTempAttrVec->addElement(const_cast<XMLAttr*>(attrList.elementAt(kept)));
    for (; index < attrCount; ++index) {
        const XMLAttr* const attr = attrList.elementAt(index);
        const XMLCh* const prefix = declaredPrefix(*attr);
        if (!prefix) {
            fTempAttrVec->addElement(const_cast<XMLAttr*>(attr));
            continue;
        }
        // startPrefixMapping has to come before the startElement of the same tag, which is why
        // this method runs first there. The prefix is also stacked, since its end is reported much
        // later, when these attributes are gone.
        fContentHandler->startPrefixMapping(prefix, attr->getValue());
        pushPrefix(prefix);
        ++mapped;
    }
    fPrefixCounts->push(mapped);
    // With the namespace-prefixes feature on, the handler sees the whole list, declarations
    // included; otherwise the filtered one. For a, xmlns:p, b that is three attributes or two.
    if (fNamespacePrefix)
        fAttrList.setVector(&attrList, attrCount, fScanner);
    else
        fAttrList.setVector(fTempAttrVec, fTempAttrVec->size(), fScanner);
}

// Needs a content handler, so callers check for one first. It is called from endElement, and from
// startElement for an empty tag.
void SAX2XMLReaderImpl::reportEndElement(
    const XMLElementDecl& elemDecl, const unsigned int uriId, const XMLCh* const prefixName)
{
    // Without namespaces the URI is passed as empty text and the full name comes from the
    // declaration. mapPrefixes was not called for the start, so there is no count to pop.
    if (!fScanner->getDoNamespaces()) {
        fContentHandler->endElement(XMLUni::fgZeroLenString, elemDecl.getLocalPart(), elemDecl.getFullName());
        return;
    }
    if (prefixName && *prefixName) {
        // The buffer is borrowed until the end of the block, which covers the callback that reads
        // the name built in it.
        ScopedBufferBid qName(&fStringBuffers);
        fContentHandler->endElement(
            uriText(uriId), elemDecl.getLocalPart(), buildQName(qName.buffer(), elemDecl, prefixName));
    } else {
        // Without a prefix the qualified name is simply the local part, so no buffer is needed.
        fContentHandler->endElement(uriText(uriId), elemDecl.getLocalPart(), elemDecl.getLocalPart());
    }
    // An element whose start was reported without namespaces stacked no
    // count.
    if (fPrefixCounts->empty())
        return;
    // Runs after endElement, as SAX2 asks, and in reverse order of declaration. If the root
    // declared a and b and its child nothing, the counts are 2 and 0: the child's end reports
    // none, the root's end reports b and then a, and fPrefixCount is back at 0.
    for (unsigned int mapped = fPrefixCounts->pop(); mapped; --mapped)
        fContentHandler->endPrefixMapping(fPrefixes->elementAt(--fPrefixCount)->terminatedText());
}

void SAX2XMLReaderImpl::startElement(const XMLElementDecl& elemDecl, const unsigned int uriId,
    const XMLCh* const prefixName, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
    const bool isEmpty, const bool isRoot)
{
    // An empty tag does not count, as no separate end event will lower the depth again.
    if (!isEmpty)
        ++fElemDepth;
    if (fContentHandler) {
        if (fScanner->getDoNamespaces()) {
            // Has to run before startElement: it reports the new mappings and also fills
            // fAttrList, which is passed below.
            mapPrefixes(attrList, attrCount);
            if (prefixName && *prefixName) {
                ScopedBufferBid qName(&fStringBuffers);
                fContentHandler->startElement(uriText(uriId), elemDecl.getLocalPart(),
                    buildQName(qName.buffer(), elemDecl, prefixName), fAttrList);
            } else {
                fContentHandler->startElement(
                    uriText(uriId), elemDecl.getLocalPart(), elemDecl.getLocalPart(), fAttrList);
            }
        } else {
            fAttrList.setVector(&attrList, attrCount, fScanner);
            fContentHandler->startElement(
                XMLUni::fgZeroLenString, elemDecl.getLocalPart(), elemDecl.getFullName(), fAttrList);
        }
        // SAX has no event for an empty tag, so the content handler gets its end at once, along
        // with the end of any prefixes the tag declared.
        if (isEmpty)
            reportEndElement(elemDecl, uriId, prefixName);
    }
    // Advanced handlers get the scanner's own arguments: the unfiltered attributes and the isEmpty
    // flag. For an empty tag they have to work out the end from that flag.
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) {
        handler.startElement(elemDecl, uriId, prefixName, attrList, attrCount, isEmpty, isRoot);
    });
}

void SAX2XMLReaderImpl::endElement(
    const XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot, const XMLCh* const prefixName)
{
    if (fContentHandler)
        reportEndElement(elemDecl, uriId, prefixName);
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.endElement(elemDecl, uriId, isRoot, prefixName); });
    // Lowered only after the handlers have run, so the depth still includes this element during
    // their callbacks. The test keeps it from going below zero.
    if (fElemDepth)
        --fElemDepth;
}

// ---------------------------------------------------------------------------
//  Other document events
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection)
{
    // Text outside the root element is not reported to anyone, advanced handlers included. Depth
    // is zero before the root's start tag and after its end tag.
    if (!fElemDepth)
        return;
    // The section is marked around each call, so the text of a CDATA section always reaches the
    // content handler between startCDATA and endCDATA. Neither depends on the other handler being
    // set.
    if (cdataSection && fLexicalHandler)
        fLexicalHandler->startCDATA();
    if (fContentHandler)
        fContentHandler->characters(chars, length);
    if (cdataSection && fLexicalHandler)
        fLexicalHandler->endCDATA();
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.docCharacters(chars, length, cdataSection); });
}

void SAX2XMLReaderImpl::ignorableWhitespace(
    const XMLCh* const chars, const unsigned int length, const bool cdataSection)
{
    // The same rule as for docCharacters: white space before or after the root is dropped.
    if (!fElemDepth)
        return;
    if (fContentHandler)
        fContentHandler->ignorableWhitespace(chars, length);
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.ignorableWhitespace(chars, length, cdataSection); });
}

void SAX2XMLReaderImpl::docComment(const XMLCh* const comment)
{
    // Comments go to the lexical handler and need no open element, so those before and after the
    // root are reported too. The length is counted here because the scanner passes only the text.
    if (fLexicalHandler)
        fLexicalHandler->comment(comment, XMLString::stringLen(comment));
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) { handler.docComment(comment); });
}

void SAX2XMLReaderImpl::docPI(const XMLCh* const target, const XMLCh* const data)
{
    if (fContentHandler)
        fContentHandler->processingInstruction(target, data);
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) { handler.docPI(target, data); });
}

void SAX2XMLReaderImpl::startDocument()
{
    if (fContentHandler) {
        // The locator is set before startDocument, as SAX asks, so that the handler can use it
        // from its first event on. It belongs to the scanner.
        fContentHandler->setDocumentLocator(fScanner->getReaderMgr());
        fContentHandler->startDocument();
    }
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.startDocument(); });
}

void SAX2XMLReaderImpl::endDocument()
{
    if (fContentHandler)
        fContentHandler->endDocument();
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.endDocument(); });
}

// The mappings of elements that a failed parse left open go with it.
void SAX2XMLReaderImpl::resetDocument()
{
    // Advanced handlers are told first, and then the reader's own state is cleared. The content
    // handler gets no event here.
    detail::forEachAdvDocHandler(
        fAdvDocHandlers, fAdvDocHandlerCount, [](XMLDocumentHandler& handler) { handler.resetDocument(); });
    fElemDepth = 0;
    fPrefixCounts->removeAllElements();
    // Only the count goes back to zero; the prefix buffers stay in their vector for the next
    // document.
    fPrefixCount = 0;
    // Clearing the text is enough to empty a slot, since uriText treats null text as not found.
    // Ids from the last document must not match in the next one.
    for (URIText& slot : fURITexts)
        slot.text = 0;
}

void SAX2XMLReaderImpl::startEntityReference(const XMLEntityDecl& entDecl)
{
    // The lexical handler gets only the entity's name, while advanced handlers get the declaration
    // itself.
    if (fLexicalHandler)
        fLexicalHandler->startEntity(entDecl.getName());
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.startEntityReference(entDecl); });
}

void SAX2XMLReaderImpl::endEntityReference(const XMLEntityDecl& entDecl)
{
    if (fLexicalHandler)
        fLexicalHandler->endEntity(entDecl.getName());
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount,
        [&](XMLDocumentHandler& handler) { handler.endEntityReference(entDecl); });
}

void SAX2XMLReaderImpl::XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
    const XMLCh* const standaloneStr, const XMLCh* const actualEncodingStr)
{
    // Only advanced handlers hear of the XML declaration; the SAX handlers get nothing for it.
    detail::forEachAdvDocHandler(fAdvDocHandlers, fAdvDocHandlerCount, [&](XMLDocumentHandler& handler) {
        handler.XMLDecl(versionStr, encodingStr, standaloneStr, actualEncodingStr);
    });
}

// ---------------------------------------------------------------------------
//  Errors and entities
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::error(const unsigned int, const XMLCh* const, const ErrTypes type,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
    const int colNum)
{
    // The error code and the message domain are dropped, since the SAX handler takes only the kind
    // of error, its text and its place.
    detail::reportToErrorHandler(fErrorHandler, type, errorText, systemId, publicId, lineNum, colNum);
}

void SAX2XMLReaderImpl::resetErrors()
{
    if (fErrorHandler)
        fErrorHandler->resetErrors();
}

void SAX2XMLReaderImpl::endInputSource(const InputSource&) { }

bool SAX2XMLReaderImpl::expandSystemId(const XMLCh* const, XMLBuffer&)
{
    // Returns false and does not touch the buffer, so no expansion is done here.
    return false;
}

void SAX2XMLReaderImpl::resetEntities() { }

InputSource* SAX2XMLReaderImpl::resolveEntity(
    const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const)
{
    // The base URI is dropped, as the SAX resolver takes only the public and the system id. Null
    // is returned when no resolver is set.
    return fEntityResolver ? fEntityResolver->resolveEntity(publicId, systemId) : 0;
}

void SAX2XMLReaderImpl::startInputSource(const InputSource&) { }

// ---------------------------------------------------------------------------
//  Document type events
// ---------------------------------------------------------------------------

void SAX2XMLReaderImpl::doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId,
    const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset)
{
    // startDTD is sent only when there is a subset to report, because endDTD is sent from the end
    // of a subset. A DOCTYPE with neither gets neither event.
    if (fLexicalHandler && (hasIntSubset || hasExtSubset))
        fLexicalHandler->startDTD(elemDecl.getFullName(), publicId, systemId);
    // Stored even without a lexical handler, so that endIntSubset can tell which subset comes
    // last.
    fHasExternalSubset = hasExtSubset;
}

void SAX2XMLReaderImpl::endIntSubset()
{
    // The DTD ends here only if no external subset follows. With both subsets, this call reports
    // nothing and endExtSubset sends the single endDTD.
    if (fLexicalHandler && !fHasExternalSubset)
        fLexicalHandler->endDTD();
}

void SAX2XMLReaderImpl::startExtSubset()
{
    // The external subset is shown to the lexical handler as an entity with a reserved name, so
    // that it can tell those declarations from the internal ones.
    if (fLexicalHandler)
        fLexicalHandler->startEntity(XMLUni::fgDTDEntityString);
}

void SAX2XMLReaderImpl::endExtSubset()
{
    if (!fLexicalHandler)
        return;
    // The entity is closed before the DTD, so the events stay properly nested: startDTD,
    // startEntity, endEntity, endDTD.
    fLexicalHandler->endEntity(XMLUni::fgDTDEntityString);
    fLexicalHandler->endDTD();
}

void SAX2XMLReaderImpl::doctypeComment(const XMLCh* const comment)
{
    // Comments inside the DTD arrive by the same event as those in the document. A handler can
    // tell them apart because they come between startDTD and endDTD.
    if (fLexicalHandler)
        fLexicalHandler->comment(comment, XMLString::stringLen(comment));
}

void SAX2XMLReaderImpl::elementDecl(const DTDElementDecl& decl, const bool isIgnored)
{
    // A declaration the scanner marks as ignored is not passed on, so the handler does not see it
    // as being in force.
    if (fDeclHandler && !isIgnored)
        fDeclHandler->elementDecl(decl.getFullName(), decl.getFormattedContentModel());
}

// The type text of a NOTATION or enumerated attribute grows with its
// enumeration, whatever its length.
void SAX2XMLReaderImpl::attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring)
{
    if (!fDeclHandler || ignoring)
        return;

    // Only fixed, required and implied have a mode text. An attribute with a plain default value
    // gets fgNullString instead, and its value is passed separately.
    const XMLAttDef::DefAttTypes defType = attDef.getDefType();
    const XMLCh* const mode
        = defType == XMLAttDef::Fixed || defType == XMLAttDef::Required || defType == XMLAttDef::Implied
        ? XMLAttDef::getDefAttTypeString(defType)
        : XMLUni::fgNullString;

    // Every type except these two has a fixed name and needs no buffer. The other two have to
    // spell out their allowed values.
    const XMLAttDef::AttTypes type = attDef.getType();
    if (type != XMLAttDef::NOTATION && type != XMLAttDef::Enumeration) {
        fDeclHandler->attributeDecl(elemDecl.getFullName(), attDef.getFullName(),
            XMLAttDef::getAttTypeString(type), mode, attDef.getValue());
        return;
    }

    // A local buffer that starts at 128 and grows when needed. Its text is gone after this call,
    // so the handler must copy the type if it wants to keep it.
    XMLBuffer typeText(128, fMemoryManager);
    // A notation type has its keyword and a space before the list; an enumeration starts straight
    // with the parenthesis.
    if (type == XMLAttDef::NOTATION) {
        typeText.set(XMLUni::fgNotationString);
        typeText.append(chSpace);
    }
    typeText.append(chOpenParen);
    // The values come as one text with spaces between them, and each space becomes a bar: red
    // green blue gives (red|green|blue). Null values leave just the two parentheses.
    if (const XMLCh* enumValues = attDef.getEnumValues()) {
        for (; *enumValues; ++enumValues)
            typeText.append(*enumValues == chSpace ? chPipe : *enumValues);
    }
    typeText.append(chCloseParen);
    fDeclHandler->attributeDecl(
        elemDecl.getFullName(), attDef.getFullName(), typeText.terminatedText(), mode, attDef.getValue());
}

void SAX2XMLReaderImpl::entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored)
{
    if (isIgnored)
        return;
    // Unparsed entities belong to the DTD handler alone. The method returns even when that handler
    // is missing, so they never show up at the declaration handler as external entities.
    if (entityDecl.isUnparsed()) {
        if (fDTDHandler)
            fDTDHandler->unparsedEntityDecl(entityDecl.getName(), entityDecl.getPublicId(),
                entityDecl.getSystemId(), entityDecl.getNotationName());
        return;
    }
    if (!fDeclHandler)
        return;

    // The name is only appended to, so the borrowed buffer has to start out empty. It is given
    // back when the method returns, after the handler's call.
    ScopedBufferBid name(&fStringBuffers);
    // A parameter entity is reported with a percent sign before its name: draft becomes %draft.
    // This keeps it apart from a general entity of the same name.
    if (isPEDecl)
        name.buffer().append(chPercent);
    name.buffer().append(entityDecl.getName());
    // Either identifier is enough to make the entity external. Only an entity with neither has its
    // value reported as internal.
    if (entityDecl.getPublicId() || entityDecl.getSystemId())
        fDeclHandler->externalEntityDecl(
            name.buffer().terminatedText(), entityDecl.getPublicId(), entityDecl.getSystemId());
    else
        fDeclHandler->internalEntityDecl(name.buffer().terminatedText(), entityDecl.getValue());
}

void SAX2XMLReaderImpl::notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored)
{
    // Notations go to the DTD handler, as unparsed entities do, since these entities refer to
    // notations by name.
    if (fDTDHandler && !isIgnored)
        fDTDHandler->notationDecl(notDecl.getName(), notDecl.getPublicId(), notDecl.getSystemId());
}

void SAX2XMLReaderImpl::resetDocType()
{
    if (fDTDHandler)
        fDTDHandler->resetDocType();
    // Cleared so that the external subset of one document cannot hold back the endDTD of the next.
    fHasExternalSubset = false;
}

// The events from here on have no counterpart in the handlers this reader serves, so they are
// accepted and dropped. Processing instructions inside the DTD are among them and do not reach the
// content handler.
void SAX2XMLReaderImpl::doctypePI(const XMLCh* const, const XMLCh* const) { }
void SAX2XMLReaderImpl::doctypeWhitespace(const XMLCh* const, const unsigned int) { }
void SAX2XMLReaderImpl::startIntSubset() { }
void SAX2XMLReaderImpl::startAttList(const DTDElementDecl&) { }
void SAX2XMLReaderImpl::endAttList(const DTDElementDecl&) { }
void SAX2XMLReaderImpl::TextDecl(const XMLCh* const, const XMLCh* const) { }

} // namespace tolvar
