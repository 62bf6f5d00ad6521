/*
 * Builds a DOM tree from scanner events. The parser registers itself as the scanner's document and
 * document type handler, so a parse call runs the scanner, which calls back startElement,
 * docCharacters, endElement and the rest. fCurrentParent is where the next node goes, fCurrentNode
 * the node last dealt with, and fNodeStack the parents to return to. startDocument must come
 * first, since handlers such as startElement return at once without a document. Declarations fill
 * the document type's maps and rebuild the internal subset as text. Documents that are not adopted
 * stay the parser's until it releases them.
 */
#include <tolvar/parsers/AbstractDOMParser.hpp>

#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCDATASectionImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>
#include <tolvar/dom/impl/DOMEntityReferenceImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMNotationImpl.hpp>
#include <tolvar/dom/impl/DOMParentNode.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>
#include <tolvar/dom/impl/DOMTextImpl.hpp>
#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/AttrNameSet.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/DOMBuilderCache.hpp>
#include <tolvar/parsers/SAXParserSupport.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

const XMLCh kColon = 0x3A;
// Six characters long, which is why addDefinitionDefaults finds the bound prefix at name + 6.
const XMLCh kXMLNSColon[] = { 'x', 'm', 'l', 'n', 's', ':', 0 };
const XMLCh kSpace = 0x20;
const XMLCh kQuote = 0x22;
const XMLCh kApos = 0x27;

// A scratch buffer of the pool, given back however the scope ends.
class BufferBid {
public:
    explicit BufferBid(XMLBufferMgr& manager)
        : fManager(manager)
        , fBuffer(manager.bidOnBuffer())
    {
    }
    // Once released, the buffer can be bid on again and overwritten, so a pointer got from its
    // terminatedText must not be used after the bid ends.
    ~BufferBid() { fManager.releaseBuffer(fBuffer); }
    XMLBuffer& buffer() { return fBuffer; }

private:
    // Not copyable, because two bids on one buffer would release it twice.
    BufferBid(const BufferBid&) = delete;
    BufferBid& operator=(const BufferBid&) = delete;
    XMLBufferMgr& fManager;
    XMLBuffer& fBuffer;
};

const XMLCh kPublic[] = { 'P', 'U', 'B', 'L', 'I', 'C', 0 };
const XMLCh kSystem[] = { 'S', 'Y', 'S', 'T', 'E', 'M', 0 };
const XMLCh kNData[] = { 'N', 'D', 'A', 'T', 'A', 0 };
const XMLCh kElementOpen[] = { '<', '!', 'E', 'L', 'E', 'M', 'E', 'N', 'T', 0 };
const XMLCh kAttListOpen[] = { '<', '!', 'A', 'T', 'T', 'L', 'I', 'S', 'T', 0 };
const XMLCh kEntityOpen[] = { '<', '!', 'E', 'N', 'T', 'I', 'T', 'Y', 0 };
const XMLCh kNotationOpen[] = { '<', '!', 'N', 'O', 'T', 'A', 'T', 'I', 'O', 'N', 0 };
const XMLCh kCommentOpen[] = { '<', '!', '-', '-', 0 };
const XMLCh kCommentClose[] = { '-', '-', '>', 0 };
const XMLCh kPIOpen[] = { '<', '?', 0 };
const XMLCh kPIClose[] = { '?', '>', 0 };
const XMLCh kRequired[] = { '#', 'R', 'E', 'Q', 'U', 'I', 'R', 'E', 'D', 0 };
const XMLCh kImplied[] = { '#', 'I', 'M', 'P', 'L', 'I', 'E', 'D', 0 };
const XMLCh kFixed[] = { '#', 'F', 'I', 'X', 'E', 'D', 0 };
const XMLCh kNotation[] = { 'N', 'O', 'T', 'A', 'T', 'I', 'O', 'N', 0 };
const XMLCh kCharRefQuote[] = { '&', '#', '3', '4', ';', 0 };
const XMLCh kCharRefPercent[] = { '&', '#', '3', '7', ';', 0 };
const XMLCh kAmp[] = { '&', 'a', 'm', 'p', ';', 0 };
const XMLCh kLt[] = { '&', 'l', 't', ';', 0 };
const XMLCh kXmlBase[] = { 'x', 'm', 'l', ':', 'b', 'a', 's', 'e', 0 };
const XMLCh kBase[] = { 'b', 'a', 's', 'e', 0 };
const XMLCh kXsi[] = { 'x', 's', 'i', 0 };

// Indexed directly with an XMLAttDef type in attDef, so the order must follow that enumeration
// from CDATA to NMTOKENS.
const XMLCh* const kAttTypeNames[] = {
    XMLUni::fgCDATAString, XMLUni::fgIDString, XMLUni::fgIDRefString, XMLUni::fgIDRefsString,
    XMLUni::fgEntityString, XMLUni::fgEntitiesString, XMLUni::fgNmTokenString, XMLUni::fgNmTokensString,
};

// Appends text quoted so that it reads back the same: double quotes
// unless it holds one, then single quotes; holding both, double quotes
// with each '"' as a character reference. Entity values also escape '%',
// default values '&' and '<'.
enum class Escapes { None, EntityValue, AttValue };

void appendQuoted(XMLBuffer& out, const XMLCh* text, const Escapes escapes)
{
    const bool hasQuote = XMLString::indexOf(text, kQuote) >= 0;
    const bool hasApos = XMLString::indexOf(text, kApos) >= 0;
    // A text that holds only double quotes goes in single quotes and needs no escape. With both
    // kinds in it, double quotes are used and the inner ones become character references.
    const XMLCh quote = hasQuote && !hasApos ? kApos : kQuote;
    out.append(quote);
    // In an entity value a '%' would start a parameter entity reference when read back, and in a
    // default value '&' and '<' would start a reference or markup. Public and system ids pass
    // None, since references are not recognised in them.
    for (const XMLCh* p = text; p && *p; ++p) {
        if (*p == kQuote && quote == kQuote)
            out.append(kCharRefQuote);
        else if (*p == 0x25 && escapes == Escapes::EntityValue)
            out.append(kCharRefPercent);
        else if (*p == 0x26 && escapes == Escapes::AttValue)
            out.append(kAmp);
        else if (*p == 0x3C && escapes == Escapes::AttValue)
            out.append(kLt);
        else
            out.append(*p);
    }
    out.append(quote);
}

// PUBLIC "p" "s", PUBLIC "p" or SYSTEM "s".
void appendExternalId(XMLBuffer& out, const XMLCh* publicId, const XMLCh* systemId)
{
    // With neither id nothing is written, as for an internal entity. A public id alone is the
    // short form that XML allows for notations. Each part brings its own leading space, because
    // the callers have just written a name.
    if (publicId) {
        out.append(kSpace);
        out.append(kPublic);
        out.append(kSpace);
        appendQuoted(out, publicId, Escapes::None);
        if (systemId) {
            out.append(kSpace);
            appendQuoted(out, systemId, Escapes::None);
        }
    } else if (systemId) {
        out.append(kSpace);
        out.append(kSystem);
        out.append(kSpace);
        appendQuoted(out, systemId, Escapes::None);
    }
}

bool sameURI(const XMLCh* a, const XMLCh* b)
{
    // Null and the empty string both count as no URI: two absent ones are the same, and an absent
    // one differs from a real one.
    const bool aEmpty = !a || !*a;
    const bool bEmpty = !b || !*b;
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return XMLString::equals(a, b);
}

DOMElementImpl* elementImplOf(DOMNode* node)
{
    // Neither cast checks anything at run time, so the caller must already know that the node is
    // an element, as endElement does through its node type test.
    return static_cast<DOMElementImpl*>(static_cast<DOMElement*>(node));
}

DOMAttrImpl* attrImplOf(DOMAttr* attr)
{
    return static_cast<DOMAttrImpl*>(attr);
}

} // namespace

// ---------------------------------------------------------------------------
//  Construction and life
// ---------------------------------------------------------------------------

AbstractDOMParser::AbstractDOMParser(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : fCreateEntityReferenceNodes(true)
    , fIncludeIgnorableWhitespace(true)
    , fWithinElement(false)
    , fParseInProgress(false)
    , fCreateCommentNodes(true)
    , fDocumentAdoptedByUser(false)
    , fProgressive(false)
    , fScanner(0)
    , fCurrentParent(0)
    , fCurrentNode(0)
    , fCurrentEntity(0)
    , fDocument(0)
    , fNodeStack(0)
    , fDocumentType(0)
    , fDocumentVector(0)
    , fSpareBlocks(0)
    , fGrammarResolver(0)
    , fURIStringPool(0)
    , fValidator(valToAdopt)
    , fMemoryManager(manager)
    , fBufMgr(manager)
    , fInternalSubset(fBufMgr.bidOnBuffer())
    , fBuilderCache(0)
    , fPendingElement()
{
    // The destructor does not run for an object whose constructor throws, so a failed initialize
    // is cleaned up here. The null pointers from the initializer list let cleanUp pass over what
    // was not made yet; the adopted validator is deleted too.
    try {
        initialize();
    } catch (...) {
        cleanUp();
        throw;
    }
}

AbstractDOMParser::~AbstractDOMParser()
{
    cleanUp();
}

void AbstractDOMParser::initialize()
{
    detail::makeScannerParts(fGrammarResolver, fURIStringPool, fScanner, fValidator, fMemoryManager);
    fScanner->setDocHandler(this);
    fScanner->setDocTypeHandler(this);
    fNodeStack = new (fMemoryManager) ValueStackOf<DOMNode*>(64, fMemoryManager);
    fSpareBlocks = new (fMemoryManager) DOMSpareBlocks();
    fBuilderCache = new (fMemoryManager) DOMBuilderCache(fMemoryManager);
    // Comes last because reset uses the node stack and the builder cache made above.
    reset();
}

// Each document released leaves its blocks to the spares, which keep those
// of the last one only.
void AbstractDOMParser::releaseDocuments()
{
    if (fDocumentVector) {
        const unsigned int count = fDocumentVector->size();
        for (unsigned int index = 0; index < count; ++index) {
            // Emptied before the release, because the document leaves its own blocks there. With A
            // and B in the vector, A's blocks are freed on B's turn and B's stay, unless the
            // current document follows.
            DOMDocumentImpl::freeSpareBlocks(*fSpareBlocks);
            fDocumentVector->elementAt(index)->release();
        }
        // The vector does not own its elements, so this only drops pointers to documents already
        // released above.
        fDocumentVector->removeAllElements();
    }
    // An adopted document belongs to the application: the parser merely forgets it below.
    if (fDocument && !fDocumentAdoptedByUser) {
        DOMDocumentImpl::freeSpareBlocks(*fSpareBlocks);
        fDocument->release();
    }
    fDocument = 0;
    fDocumentType = 0;
}

void AbstractDOMParser::cleanUp()
{
    // Documents go first, as their release fills the spare blocks that are freed next. The scanner
    // is deleted before the grammar resolver, the string pool and the validator it works with.
    releaseDocuments();
    delete fDocumentVector;
    fDocumentVector = 0;
    if (fSpareBlocks)
        DOMDocumentImpl::freeSpareBlocks(*fSpareBlocks);
    delete fSpareBlocks;
    fSpareBlocks = 0;
    delete fNodeStack;
    fNodeStack = 0;
    delete fBuilderCache;
    fBuilderCache = 0;
    delete fScanner;
    fScanner = 0;
    delete fGrammarResolver;
    fGrammarResolver = 0;
    delete fURIStringPool;
    fURIStringPool = 0;
    delete fValidator;
    fValidator = 0;
}

void AbstractDOMParser::reset()
{
    // The previous document is kept and not released, so pointers the application got from
    // getDocument stay good through later parses, until resetPool or the end of the parser.
    if (fDocument && !fDocumentAdoptedByUser) {
        if (!fDocumentVector)
            fDocumentVector = new (fMemoryManager) RefVectorOf<DOMDocumentImpl>(10, false, fMemoryManager);
        fDocumentVector->addElement(fDocument);
    }
    fDocument = 0;
    resetDocType();
    fCurrentParent = 0;
    fCurrentNode = 0;
    fCurrentEntity = 0;
    fWithinElement = false;
    // Adoption covers one document only: the next one is the parser's again until adoptDocument is
    // called for it.
    fDocumentAdoptedByUser = false;
    // A parse cut short never sends its missing end events, so old parents and half a subset text
    // may still be here and would run into the next document.
    fNodeStack->removeAllElements();
    fInternalSubset.clear();
}

void AbstractDOMParser::refuseWhileParsing(const bool progressive) const
{
    // fParseInProgress covers a scanner call that is running, while fProgressive also covers the
    // pauses between parseFirst and the last parseNext. Only callers that pass true are refused
    // during such a pause.
    detail::refuseWhileParsing(fParseInProgress || (progressive && fProgressive));
}

// A handler that swapped the scanner would delete the one running its
// parse.
void AbstractDOMParser::useScanner(const XMLCh* const scannerName)
{
    refuseWhileParsing();
    // The new scanner is given the validator, grammar resolver and string pool the parser already
    // has, so these outlive the change of scanner.
    detail::replaceScanner(fScanner, scannerName, fValidator, fGrammarResolver, fURIStringPool, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Documents
// ---------------------------------------------------------------------------

DOMDocument* AbstractDOMParser::getDocument()
{
    return fDocument;
}

DOMDocument* AbstractDOMParser::adoptDocument()
{
    // From here on reset and releaseDocuments leave the document alone and the application has to
    // release it. The pointer stays set, so getDocument goes on returning it until the next reset
    // or resetPool.
    fDocumentAdoptedByUser = true;
    // The application's document may outlive the parser and its spares.
    if (fDocument)
        fDocument->leaveSpareBlocks();
    return fDocument;
}

// Between parseFirst and the end of that parse the current document is
// still being built: releasing it would leave the builder on freed nodes.
void AbstractDOMParser::resetPool()
{
    refuseWhileParsing(true);
    // Frees the kept documents of earlier parses together with the current one, unless that one
    // was adopted, so node pointers into them end here.
    releaseDocuments();
}

// ---------------------------------------------------------------------------
//  Parsing
// ---------------------------------------------------------------------------

void AbstractDOMParser::parse(const InputSource& source)
{
    detail::runParse(fParseInProgress, [&] {
        fScanner->scanDocument(source);
        // Needed besides the flush in endDocument: a scan that stops inside the document type
        // returns without reaching that event, and its nodes would still be waiting outside the
        // maps.
        flushDocTypeMaps();
    });
}

void AbstractDOMParser::parse(const XMLCh* const systemId)
{
    detail::runParse(fParseInProgress, [&] {
        fScanner->scanDocument(systemId);
        flushDocTypeMaps();
    });
}

void AbstractDOMParser::parse(const char* const systemId)
{
    detail::runParse(fParseInProgress, [&] {
        fScanner->scanDocument(systemId);
        flushDocTypeMaps();
    });
}

// While the scanner runs a step, its handlers may not start another parse
// on it, swap it or reset it.
template <class TScan>
bool AbstractDOMParser::runFirst(TScan&& scan)
{
    refuseWhileParsing();
    // Cleared before the scan, so that a scan that throws leaves no progressive parse marked as
    // open.
    fProgressive = false;
    bool started = false;
    {
        // The block limits the flag to the scan and the flush. The janitor puts it back on an
        // exception as well, so the application can go on with parseNext or parseReset afterwards.
        FlagJanitor<bool> inProgress(&fParseInProgress, true);
        started = scan();
        flushDocTypeMaps();
    }
    // A false result means there is nothing to continue, so resetPool is not held back by it.
    fProgressive = started;
    return started;
}

bool AbstractDOMParser::parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill)
{
    return runFirst([&] { return fScanner->scanFirst(systemId, toFill); });
}

bool AbstractDOMParser::parseFirst(const char* const systemId, XMLPScanToken& toFill)
{
    return runFirst([&] { return fScanner->scanFirst(systemId, toFill); });
}

bool AbstractDOMParser::parseFirst(const InputSource& source, XMLPScanToken& toFill)
{
    return runFirst([&] { return fScanner->scanFirst(source, toFill); });
}

bool AbstractDOMParser::parseNext(XMLPScanToken& token)
{
    bool more = false;
    try {
        if (fParseInProgress)
            more = fScanner->scanNext(token);
        else {
            FlagJanitor<bool> inProgress(&fParseInProgress, true);
            more = fScanner->scanNext(token);
        }
        // Flushed after each step, since the application may look at the half-built document
        // before it asks for the next one.
        flushDocTypeMaps();
    } catch (...) {
        // An exception ends the progressive parse, and with the mark gone resetPool is allowed
        // again.
        fProgressive = false;
        throw;
    }
    if (!more)
        fProgressive = false;
    return more;
}

void AbstractDOMParser::parseReset(XMLPScanToken& token)
{
    refuseWhileParsing();
    // The scanner goes first: if it throws, the lines below do not run, and the builder keeps its
    // document and its progressive mark.
    fScanner->scanReset(token);
    fProgressive = false;
    // The unfinished document is not lost here: reset moves it to the kept documents, unless it
    // was adopted.
    reset();
}

// ---------------------------------------------------------------------------
//  Settings
// ---------------------------------------------------------------------------

bool AbstractDOMParser::getDoNamespaces() const { return fScanner->getDoNamespaces(); }
// The scanner is the only holder of this and the following settings. The parser keeps no copy, so
// a getter shows what the scanner has at that moment.
void AbstractDOMParser::setDoNamespaces(const bool newState) { fScanner->setDoNamespaces(newState); }
bool AbstractDOMParser::getDoSchema() const { return fScanner->getDoSchema(); }
void AbstractDOMParser::setDoSchema(const bool newState) { fScanner->setDoSchema(newState); }
bool AbstractDOMParser::getValidationSchemaFullChecking() const { return fScanner->getSchemaFullChecking(); }
void AbstractDOMParser::setValidationSchemaFullChecking(const bool newState)
{
    fScanner->setSchemaFullChecking(newState);
}
bool AbstractDOMParser::getExitOnFirstFatalError() const { return fScanner->getExitOnFirstFatal(); }
void AbstractDOMParser::setExitOnFirstFatalError(const bool newState) { fScanner->setExitOnFirstFatal(newState); }
bool AbstractDOMParser::getValidationConstraintFatal() const { return fScanner->getValidationConstraintFatal(); }
void AbstractDOMParser::setValidationConstraintFatal(const bool newState)
{
    fScanner->setValidationConstraintFatal(newState);
}
bool AbstractDOMParser::getLoadExternalDTD() const { return fScanner->getLoadExternalDTD(); }
void AbstractDOMParser::setLoadExternalDTD(const bool newState) { fScanner->setLoadExternalDTD(newState); }
bool AbstractDOMParser::getCalculateSrcOfs() const { return fScanner->getCalculateSrcOfs(); }
void AbstractDOMParser::setCalculateSrcOfs(const bool newState) { fScanner->setCalculateSrcOfs(newState); }
bool AbstractDOMParser::getStandardUriConformant() const { return fScanner->getStandardUriConformant(); }
void AbstractDOMParser::setStandardUriConformant(const bool newState)
{
    fScanner->setStandardUriConformant(newState);
}
const XMLCh* AbstractDOMParser::getExternalSchemaLocation() const { return fScanner->getExternalSchemaLocation(); }
void AbstractDOMParser::setExternalSchemaLocation(const XMLCh* const schemaLocation)
{
    fScanner->setExternalSchemaLocation(schemaLocation);
}
void AbstractDOMParser::setExternalSchemaLocation(const char* const schemaLocation)
{
    fScanner->setExternalSchemaLocation(schemaLocation);
}
const XMLCh* AbstractDOMParser::getExternalNoNamespaceSchemaLocation() const
{
    return fScanner->getExternalNoNamespaceSchemaLocation();
}
void AbstractDOMParser::setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation)
{
    fScanner->setExternalNoNamespaceSchemaLocation(noNamespaceSchemaLocation);
}
void AbstractDOMParser::setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation)
{
    fScanner->setExternalNoNamespaceSchemaLocation(noNamespaceSchemaLocation);
}
SecurityManager* AbstractDOMParser::getSecurityManager() const { return fScanner->getSecurityManager(); }
void AbstractDOMParser::setSecurityManager(SecurityManager* const securityManager)
{
    // Refused while the scanner runs a step, unlike the plain flags above, so a handler cannot
    // change the manager in the middle of a scan.
    refuseWhileParsing();
    fScanner->setSecurityManager(securityManager);
}
bool AbstractDOMParser::getDoValidation() const { return fScanner->getValidationScheme() == XMLScanner::Val_Always; }
void AbstractDOMParser::setDoValidation(const bool newState)
{
    // A boolean cannot express the automatic scheme: getDoValidation gives false for it as for
    // Val_Never, so writing back the value just read turns Val_Auto into Val_Never.
    fScanner->setValidationScheme(newState ? XMLScanner::Val_Always : XMLScanner::Val_Never);
}
AbstractDOMParser::ValSchemes AbstractDOMParser::getValidationScheme() const
{
    // The cast is right only while this enumeration has the scanner's numbers: never 0, always 1,
    // automatic 2.
    return static_cast<ValSchemes>(fScanner->getValidationScheme());
}
void AbstractDOMParser::setValidationScheme(const ValSchemes newScheme)
{
    fScanner->setValidationScheme(detail::toScannerScheme(newScheme));
}
int AbstractDOMParser::getErrorCount() const { return fScanner->getErrorCount(); }
XMLValidator* AbstractDOMParser::getValidator() const { return fScanner->getValidator(); }

// ---------------------------------------------------------------------------
//  Document events
// ---------------------------------------------------------------------------

void AbstractDOMParser::resetDocument()
{
    reset();
}

void AbstractDOMParser::startDocument()
{
    // The implementation's createDocument, with the blocks of the document
    // released last to fill first.
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // Blocks must go back to the manager they came from, so spares of another manager cannot serve
    // the new document and are freed first.
    if (fSpareBlocks->fManager != manager) {
        DOMDocumentImpl::freeSpareBlocks(*fSpareBlocks);
        fSpareBlocks->fManager = manager;
    }
    // Taken from the global manager and not from fMemoryManager, so an adopted document does not
    // depend on the manager given to the parser.
    fDocument = new (manager) DOMDocumentImpl(manager, fSpareBlocks);
    fCurrentParent = fDocument;
    fCurrentNode = fDocument;
    // The cached names were taken from nodes of one document, so the cache starts again with each
    // new one.
    fBuilderCache->reset(fDocument);
    // Off while the tree is built from scanner events; endDocument turns it on again.
    fDocument->setStrictErrorChecking(false);
    // The scanner pushes the document's reader before it sends this event, so the reader manager
    // can already give the system id and the encoding.
    fDocument->setDocumentURI(fScanner->getReaderMgr()->getSystemId());
    fDocument->setActualEncoding(fScanner->getReaderMgr()->getCurrentEncodingStr());
}

void AbstractDOMParser::XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
    const XMLCh* const standaloneStr, const XMLCh* const actualEncStr)
{
    if (!fDocument)
        return;
    // Only an exact yes counts: a declaration that says no and one without the pseudo-attribute
    // both give false.
    fDocument->setStandalone(standaloneStr && XMLString::equals(standaloneStr, XMLUni::fgYesString));
    fDocument->setVersion(versionStr);
    fDocument->setEncoding(encodingStr);
    // Replaces the encoding noted in startDocument, which was taken before the declaration had
    // been read.
    fDocument->setActualEncoding(actualEncStr);
}

void AbstractDOMParser::endDocument()
{
    if (!fDocument)
        return;
    fDocument->setStrictErrorChecking(true);
    // The waiting nodes have to be in the maps before the document type becomes read-only below.
    flushDocTypeMaps();
    if (fDocumentType && fScanner->getDoNamespaces())
        fDocumentType->setReadOnly(true, true);
}

// While startElement asks, the element of a name seen before is made from
// the parts its first one got, and the first one of a name leaves its parts.
DOMElement* AbstractDOMParser::createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    DOMBuilderCache::NodeName* const slot = static_cast<DOMBuilderCache::NodeName*>(fPendingElement.fSlot);
    // Pointers are compared here, not texts: the slot holds only for the very strings that
    // makeElementNS has just passed. An override that calls this with names of its own, or a call
    // made outside startElement, gets an ordinary createElementNS.
    if (!slot || namespaceURI != fPendingElement.fNamespaceURI || qualifiedName != fPendingElement.fQualifiedName)
        return fDocument->createElementNS(namespaceURI, qualifiedName);
    if (slot->fReady)
        return fDocument->createElementNSByParser(slot->fName, slot->fNamespace, slot->fLocalName, slot->fPrefix);
    DOMElement* const elem = fDocument->createElementNS(namespaceURI, qualifiedName);
    // The name parts are taken from the finished node, so the next element of this slot needs no
    // splitting of its qualified name.
    DOMBuilderCache::fill(*slot, elem);
    return elem;
}

// The element of startElement with namespaces, through the virtual
// createElementNSNode.
DOMElement* AbstractDOMParser::makeElementNS(const XMLElementDecl& elemDecl, const unsigned int urlId,
    const XMLCh* const elemPrefix, void*& slotOut)
{
    // The slot is the builder's only while this call runs.
    struct PendingJanitor {
        PendingElement& fPending;
        // Runs on each way out, exceptions included. The qualified name may lie in a pool buffer
        // that is reused later, so a pending element left behind could match an unrelated name at
        // the same address.
        ~PendingJanitor() { fPending = PendingElement(); }
    } janitor = { fPendingElement };

    const bool noNamespace = urlId == fScanner->getEmptyNamespaceId();
    const XMLCh* const localPart = elemDecl.getLocalPart();
    // The URI id is part of the key besides the declaration and the prefix, because one prefix can
    // be bound to different namespaces in different parts of a document.
    DOMBuilderCache::NodeName& slot
        = fBuilderCache->elementSlot(&elemDecl, urlId, noNamespace ? 0 : elemPrefix, localPart);
    slotOut = &slot;
    if (slot.fReady) {
        fPendingElement = { &slot, slot.fNamespace, slot.fName };
        return createElementNSNode(slot.fNamespace, slot.fName);
    }
    if (noNamespace) {
        fPendingElement = { &slot, 0, localPart };
        return createElementNSNode(0, localPart);
    }
    const XMLCh* const uri = fScanner->getURIText(urlId);
    if (elemPrefix && *elemPrefix) {
        // Prefix a and local part item are joined to a:item. The bid stays open until the element
        // has been made from that text.
        BufferBid qName(fBufMgr);
        qName.buffer().set(elemPrefix);
        qName.buffer().append(kColon);
        qName.buffer().append(localPart);
        const XMLCh* const name = qName.buffer().terminatedText();
        fPendingElement = { &slot, uri, name };
        return createElementNSNode(uri, name);
    }
    fPendingElement = { &slot, uri, localPart };
    return createElementNSNode(uri, localPart);
}

// An attribute of a name seen before is made from the parts its first one
// got.
DOMAttr* AbstractDOMParser::makeAttributeNS(const XMLCh* const name, const unsigned int uriId)
{
    DOMBuilderCache::NodeName& slot = fBuilderCache->attributeSlot(name, uriId);
    if (slot.fReady)
        return fDocument->createAttributeNSByParser(slot.fName, slot.fNamespace, slot.fLocalName, slot.fPrefix);
    // The name must already be in the document's string pool, which is why callers pass the result
    // of getPooledString or of the cache's attributeName and not the scanner's own text.
    DOMAttr* const attr = fDocument->createAttributeNSOfPooledName(uriTextOf(uriId), name);
    DOMBuilderCache::fill(slot, attr);
    return attr;
}

// appendChild without its checks where they cannot fail: a new node under
// an element or entity reference that the builder made. The document keeps
// its own rules.
void AbstractDOMParser::appendNode(DOMNode* node)
{
    if (fCurrentParent == fDocument) {
        fCurrentParent->appendChild(node);
        return;
    }
    // Relies on the current parent being an element or an entity reference, the two kinds of node
    // that startElement and startEntityReference make current.
    castToParentImpl(fCurrentParent)->appendNewChild(node);
}

const XMLCh* AbstractDOMParser::uriTextOf(const unsigned int uriId) const
{
    // The DOM writes no namespace as null, so the empty namespace's id is never looked up in the
    // pool.
    return uriId == fScanner->getEmptyNamespaceId() ? 0 : fScanner->getURIText(uriId);
}

void AbstractDOMParser::registerId(DOMNode* attr)
{
    // An ID is recorded in two places, the document's ID map and a flag on the attribute, and the
    // two have to agree.
    fDocument->makeNodeIDMap()->add(static_cast<DOMAttr*>(attr));
    castToNodeImpl(attr)->setFlag(DOMNodeImpl::ID_ATTR, true);
}

void AbstractDOMParser::addAttributesNS(DOMElement* elem, const RefVectorOf<XMLAttr>& attrList,
    const unsigned int attrCount, XMLAttDefList* defs, void* elementSlot)
{
    DOMBuilderCache::NodeName* const slot = static_cast<DOMBuilderCache::NodeName*>(elementSlot);
    DOMElementImpl* const elemImpl = elementImplOf(elem);
    // Made whole first, then put in the element's map together.
    ValueVectorOf<DOMNode*>& made = fBuilderCache->newNodes();
    // The limit is attrCount and not the size of the list, because the scanner passes its working
    // list together with the number of entries in use.
    for (unsigned int index = 0; index < attrCount; ++index) {
        const XMLAttr* const att = attrList.elementAt(index);
        unsigned int uriId = att->getURIId();
        // An xmlns attribute without a prefix would count as being in no namespace, as unprefixed
        // attributes do, so it is given the id of the xmlns namespace by name.
        if (XMLString::equals(att->getName(), XMLUni::fgXMLNSString))
            uriId = fScanner->getXMLNSNamespaceId();
        DOMAttr* const attr = makeAttributeNS(fBuilderCache->attributeName(slot, index, att->getQName()), uriId);
        DOMAttrImpl* const attrImpl = attrImplOf(attr);
        const XMLCh* const value = att->getValue();
        if (value)
            attrImpl->setValueByParser(value, XMLString::stringLen(value));
        else
            attr->setValue(value);
        made.addElement(attr);
        // Comes after the value has been set, since an ID is looked up by its value. addAttributes
        // keeps the same order.
        if (att->getType() == XMLAttDef::ID)
            registerId(attr);
        attrImpl->setSpecified(att->getSpecified());
        XMLAttDef* const def = defs ? defs->findAttDef(uriId, att->getQName()) : 0;
        if (def) {
            attrImpl->shareTypeInfo(fBuilderCache->typeInfo(def->getTypeInfoName(), def->getTypeInfoNamespace()));
            def->reset();
        } else if (XMLString::equals(att->getPrefix(), kXsi)) {
            // These attributes can appear without a declaration, and the schema standard fixes
            // their types: QName for type, boolean for nil, anyURI for the location of a schema
            // without a namespace. Another local name with this prefix gets no type here.
            const XMLCh* const local = att->getName();
            if (XMLString::equals(local, SchemaSymbols::fgXSI_TYPE))
                attrImpl->shareTypeInfo(
                    fBuilderCache->typeInfo(SchemaSymbols::fgDT_QNAME, SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
            else if (XMLString::equals(local, SchemaSymbols::fgATT_NILL))
                attrImpl->shareTypeInfo(
                    fBuilderCache->typeInfo(SchemaSymbols::fgDT_BOOLEAN, SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
            else if (XMLString::equals(local, SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCACTION))
                attrImpl->shareTypeInfo(
                    fBuilderCache->typeInfo(SchemaSymbols::fgDT_ANYURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
        } else {
            attrImpl->shareTypeInfo(
                fBuilderCache->typeInfo(SchemaSymbols::fgDT_ANYURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
        }
    }
    elemImpl->getAttrMap()->setNamedItemsByParser(made.rawData(), made.size(), fBuilderCache->nameOrder());
}

void AbstractDOMParser::addAttributes(DOMElement* elem, const RefVectorOf<XMLAttr>& attrList,
    const unsigned int attrCount, XMLAttDefList* defs)
{
    DOMElementImpl* const elemImpl = elementImplOf(elem);
    ValueVectorOf<DOMNode*>& made = fBuilderCache->newNodes();
    for (unsigned int index = 0; index < attrCount; ++index) {
        const XMLAttr* const att = attrList.elementAt(index);
        // createAttribute leaves the local name and the namespace null, which is how the DOM shows
        // a node made without namespace processing.
        DOMAttr* const attr = fDocument->createAttribute(att->getQName());
        attr->setValue(att->getValue());
        made.addElement(attr);
        DOMAttrImpl* const attrImpl = attrImplOf(attr);
        attrImpl->setSpecified(att->getSpecified());
        if (att->getType() == XMLAttDef::ID)
            registerId(attr);
        if (XMLAttDef* const def = defs ? defs->findAttDef(att->getURIId(), att->getQName()) : 0) {
            attrImpl->setTypeInfo(def->getTypeInfoName(), def->getTypeInfoNamespace());
            def->reset();
        }
    }
    elemImpl->getAttrMap()->setNamedItemsByParser(made.rawData(), made.size(), fBuilderCache->nameOrder());
}

void AbstractDOMParser::addDefaultAttributes(DOMElement* elem, XMLAttDefList& defs)
{
    DOMElementImpl* const elemImpl = elementImplOf(elem);
    const bool namespaces = fScanner->getDoNamespaces();
    // The list belongs to the cache and is used again for each batch, so the element's own
    // attributes must already be in its map when this is called.
    ValueVectorOf<DOMNode*>& made = fBuilderCache->newNodes();
    // The definition list keeps its own position, so a walk has to start with Reset, and a second
    // walk inside this one would disturb it.
    defs.Reset();
    while (defs.hasMoreElements()) {
        XMLAttDef& def = defs.nextElement();
        const XMLAttDef::DefAttTypes kind = def.getDefType();
        // Required and implied definitions supply no value, so they give no attribute.
        if (kind == XMLAttDef::Default || kind == XMLAttDef::Fixed) {
            DOMAttr* attr = 0;
            if (namespaces) {
                unsigned int uriId;
                // Caught by name first, because resolveQName would treat a lone xmlns as an
                // attribute without a prefix.
                if (XMLString::equals(def.getFullName(), XMLUni::fgXMLNSString)) {
                    uriId = fScanner->getXMLNSNamespaceId();
                } else {
                    BufferBid prefix(fBufMgr);
                    int colonPos = -1;
                    // The scanner resolves the prefix with the bindings in force at this element,
                    // so the same default can land in different namespaces in different places.
                    uriId = fScanner->resolveQName(def.getFullName(), prefix.buffer(), ElemStack::Mode_Attribute,
                        colonPos);
                }
                attr = makeAttributeNS(fDocument->getPooledString(def.getFullName()), uriId);
            } else {
                attr = fDocument->createAttribute(def.getFullName());
            }
            made.addElement(attr);
            DOMAttrImpl* const attrImpl = attrImplOf(attr);
            if (const XMLCh* const value = def.getValue()) {
                attrImpl->setValueByParser(value, XMLString::stringLen(value));
                // Set after the value, and false because the value comes from the declaration and
                // not from the document's text.
                attrImpl->setSpecified(false);
            }
            attrImpl->shareTypeInfo(fBuilderCache->typeInfo(def.getTypeInfoName(), def.getTypeInfoNamespace()));
        }
        // Done for each definition, also those without a default, so that none carries anything
        // over from this element to the next one of the same declaration.
        def.reset();
    }
    // Leaves before the default list is touched, so an element without defaults is not marked as
    // having them attached.
    if (!made.size())
        return;
    elemImpl->getDefaultAttributes()->setNamedItemsByParser(made.rawData(), made.size(), fBuilderCache->nameOrder());
    elemImpl->getAttrMap()->setDefaultsAttached(true);
}

void AbstractDOMParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
    const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
    const bool isEmpty, const bool isRoot)
{
    if (!fDocument)
        return;
    XMLAttDefList* const defs = elemDecl.hasAttDefs() ? &elemDecl.getAttDefList() : 0;
    DOMElement* elem = 0;
    // The element is made without the document type's defaults: its own
    // attributes and its declaration's defaults come first, and then only
    // the defaults it still lacks, each cloned once.
    struct DefaultsJanitor {
        DOMDocumentImpl* fDoc;
        // In a destructor, so that an exception while the element is made cannot leave the
        // document in this mode.
        ~DefaultsJanitor() { fDoc->setBuilderAddsDefaults(false); }
    };
    if (fScanner->getDoNamespaces()) {
        void* slot = 0;
        {
            DefaultsJanitor janitor = { fDocument };
            fDocument->setBuilderAddsDefaults(true);
            elem = makeElementNS(elemDecl, urlId, elemPrefix, slot);
        }
        addAttributesNS(elem, attrList, attrCount, defs, slot);
    } else {
        {
            DefaultsJanitor janitor = { fDocument };
            fDocument->setBuilderAddsDefaults(true);
            elem = fDocument->createElement(elemDecl.getFullName());
        }
        addAttributes(elem, attrList, attrCount, defs);
    }
    if (defs)
        addDefaultAttributes(elem, *defs);
    // Needs both the element's own attributes and its declaration's defaults in place, since only
    // what is missing from them is added.
    elementImplOf(elem)->completeDefaultAttributes();

    appendNode(elem);
    // For the root the parent pushed is the document itself, so a stack with entries means inside
    // the root and an empty one means outside, which endElement uses to clear fWithinElement.
    fNodeStack->push(fCurrentParent);
    fCurrentParent = elem;
    fCurrentNode = elem;
    fWithinElement = true;

    // No end event of its own follows for an empty element, so it is closed here and the stack
    // stays balanced.
    if (isEmpty)
        endElement(elemDecl, urlId, isRoot, elemPrefix);
}

// After a fatal error with continue-after-fatal on, an end tag can come
// with nothing open: it changes nothing.
void AbstractDOMParser::endElement(const XMLElementDecl& elemDecl, const unsigned int, const bool, const XMLCh* const)
{
    if (!fDocument || fNodeStack->empty())
        return;
    DOMNode* const ending = fCurrentParent;
    // Makes the ended element the current node, so later text does not join the text before it: x,
    // a child element and y give the text nodes x and y with the child between them.
    fCurrentNode = ending;
    fCurrentParent = fNodeStack->pop();
    // After an error the current parent can be an entity reference, and the cast does not check,
    // so the kind of node is tested first.
    if (ending->getNodeType() == DOMNode::ELEMENT_NODE)
        elementImplOf(ending)->shareTypeInfo(
            fBuilderCache->typeInfo(elemDecl.getTypeInfoName(), elemDecl.getTypeInfoNamespace()));
    if (fNodeStack->empty())
        fWithinElement = false;
}

// The scanner's characters are not terminated: nodes are made empty and
// take the units by length.
void AbstractDOMParser::appendChars(const XMLCh* const chars, const unsigned int length, const bool ignorable)
{
    // A run of text can arrive in pieces: ab followed by cd gives one node abcd. The mark for
    // ignorable white space is set only on a new node, so a later piece does not change it.
    if (fCurrentNode && fCurrentNode->getNodeType() == DOMNode::TEXT_NODE) {
        static_cast<DOMTextImpl*>(static_cast<DOMText*>(fCurrentNode))->appendDataByParser(chars, length);
        return;
    }
    DOMTextImpl* const text = static_cast<DOMTextImpl*>(fDocument->createTextNodeByParser(chars, length));
    if (ignorable)
        text->setIgnorableWhitespace(true);
    appendNode(text);
    fCurrentNode = text;
}

void AbstractDOMParser::docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection)
{
    // Characters outside the root element are dropped, because a DOM document cannot have text as
    // a child.
    if (!fWithinElement || !fDocument)
        return;
    if (cdataSection) {
        // Each section gets a node of its own, even right after text. Later text does not run into
        // it, because its node type is not TEXT_NODE.
        DOMCDATASectionImpl* const cdata
            = static_cast<DOMCDATASectionImpl*>(fDocument->createCDATASection(XMLUni::fgZeroLenString));
        cdata->appendDataByParser(chars, length);
        fCurrentParent->appendChild(cdata);
        fCurrentNode = cdata;
        return;
    }
    appendChars(chars, length, false);
}

void AbstractDOMParser::ignorableWhitespace(const XMLCh* const chars, const unsigned int length, const bool)
{
    if (!fWithinElement || !fIncludeIgnorableWhitespace || !fDocument)
        return;
    appendChars(chars, length, true);
}

void AbstractDOMParser::docComment(const XMLCh* const comment)
{
    // A skipped comment leaves fCurrentNode as it was, so the text on both sides of it joins: one,
    // a comment and two become the single text node onetwo.
    if (!fCreateCommentNodes || !fDocument)
        return;
    DOMNode* const node = fDocument->createComment(comment);
    fCurrentParent->appendChild(node);
    fCurrentNode = node;
}

void AbstractDOMParser::docPI(const XMLCh* const target, const XMLCh* const data)
{
    if (!fDocument)
        return;
    DOMNode* const node = fDocument->createProcessingInstruction(target, data);
    // Before and after the root element the current parent is the document, so an instruction
    // placed there becomes its child.
    fCurrentParent->appendChild(node);
    fCurrentNode = node;
}

void AbstractDOMParser::startEntityReference(const XMLEntityDecl& entDecl)
{
    if (!fDocument)
        return;
    const XMLCh* const name = entDecl.getName();
    DOMEntityImpl* const entity = entityNodeOf(entDecl);
    if (entity)
        entity->setActualEncoding(fScanner->getReaderMgr()->getCurrentEncodingStr());
    fCurrentEntity = entity;
    DOMEntityReference* const ref = fDocument->createEntityReferenceByParser(name);
    // Opened for writing while the content arrives; endEntityReference closes it again.
    static_cast<DOMEntityReferenceImpl*>(ref)->setReadOnly(false, true);
    // When reference nodes are not wanted, the node stays out of the tree but still becomes the
    // current parent below. It collects the content until endEntityReference passes that on to the
    // real parent.
    if (fCreateEntityReferenceNodes)
        fCurrentParent->appendChild(ref);
    fNodeStack->push(fCurrentParent);
    fCurrentParent = ref;
    fCurrentNode = ref;
    // Expanded references leave their content to the tree: the entity
    // keeps its first one, whose content stays (the others are emptied).
    if (entity && (fCreateEntityReferenceNodes || !entity->getEntityRef()))
        entity->setEntityRef(ref);
}

DOMEntityImpl* AbstractDOMParser::entityNodeOf(const XMLEntityDecl& entDecl)
{
    if (!fDocumentType)
        return 0;
    // The entity may still be waiting outside the map, where the search below would miss it.
    flushDocTypeMaps();
    DOMNode* const found = fDocumentType->getEntities()->getNamedItem(entDecl.getName());
    if (!found || found->getNodeType() != DOMNode::ENTITY_NODE)
        return 0;
    return static_cast<DOMEntityImpl*>(static_cast<DOMEntity*>(found));
}

// An expanded reference's content goes to the parent: copied from the
// reference its entity keeps, moved out of any other. Inside another
// expansion the text is not merged yet: it merges once, where it lands in
// the tree, so nested entities cost their size once rather than once per
// level.
void AbstractDOMParser::copyEntityContent(DOMNode* refNode, const bool move)
{
    const XMLCh* const refBase = refNode->getBaseURI();
    const bool namespaces = fScanner->getDoNamespaces();
    const bool merge = fCurrentParent->getNodeType() != DOMNode::ENTITY_REFERENCE_NODE;
    // Starts from the last child the parent already has, so that the first piece can join the text
    // before the reference: x followed by an entity that gives y becomes one node xy.
    fCurrentNode = fCurrentParent->getLastChild();
    DOMNode* child = refNode->getFirstChild();
    while (child) {
        // Read before the child is moved, since moving it changes its sibling link.
        DOMNode* const next = child->getNextSibling();
        if (merge && child->getNodeType() == DOMNode::TEXT_NODE && fCurrentNode
            && fCurrentNode->getNodeType() == DOMNode::TEXT_NODE) {
            const DOMText* const piece = static_cast<DOMText*>(child);
            static_cast<DOMTextImpl*>(static_cast<DOMText*>(fCurrentNode))
                ->appendDataByParser(piece->getData(), static_cast<unsigned int>(piece->getLength()));
            // The text now lives in the node before it, so a moved piece is no longer needed. When
            // copying, the child stays under the reference.
            if (move)
                refNode->removeChild(child)->release();
            child = next;
            continue;
        }
        DOMNode* const copy = move ? refNode->removeChild(child) : child->cloneNode(true);
        child = next;
        fCurrentParent->appendChild(copy);
        fCurrentNode = copy;
        if (!refBase)
            continue;
        // Outside its reference a node would lose the base URI of the entity it came from, and
        // relative addresses in it would resolve against the document. An element therefore gets
        // an xml:base attribute and a processing instruction keeps the base in the node.
        if (copy->getNodeType() == DOMNode::ELEMENT_NODE) {
            DOMElement* const elem = static_cast<DOMElement*>(copy);
            const bool hasBase = namespaces ? elem->getAttributeNodeNS(DOMNodeImpl::getXmlURIString(), kBase) != 0
                                            : elem->getAttributeNode(kXmlBase) != 0;
            // An element with an xml:base of its own keeps it, and a base equal to the document's
            // adds nothing.
            if (hasBase || sameURI(refBase, fDocument->getDocumentURI()))
                continue;
            if (namespaces)
                elem->setAttributeNS(DOMNodeImpl::getXmlURIString(), kXmlBase, refBase);
            else
                elem->setAttribute(kXmlBase, refBase);
        } else if (copy->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            static_cast<DOMProcessingInstructionImpl*>(static_cast<DOMProcessingInstruction*>(copy))
                ->setBaseURI(refBase);
        }
    }
}

void AbstractDOMParser::endEntityReference(const XMLEntityDecl& entDecl)
{
    if (!fDocument || fNodeStack->empty())
        return;
    DOMNode* refNode = 0;
    // When the events balance, the current parent is the reference made at the start. If it is
    // another node, refNode stays null and the steps that need a reference are skipped.
    if (fCurrentParent->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
        refNode = fCurrentParent;
    fCurrentParent = fNodeStack->pop();
    if (fCreateEntityReferenceNodes || !refNode || !refNode->hasChildNodes()) {
        // Makes the parent the current node, so that text after the reference starts a new node.
        fCurrentNode = fCurrentParent;
    } else {
        const DOMEntityImpl* const entity = entityNodeOf(entDecl);
        // For an entity used twice, the first reference is the one its entity keeps, so its
        // children are cloned, and the second gives its children away without a copy.
        copyEntityContent(refNode, !entity || entity->getEntityRef() != refNode);
    }
    // Closed last, because copyEntityContent may still have to take children out of the reference.
    if (refNode)
        static_cast<DOMEntityReferenceImpl*>(static_cast<DOMEntityReference*>(refNode))->setReadOnly(true, true);
    fCurrentEntity = 0;
}

void AbstractDOMParser::TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr)
{
    // A text declaration is noted only for an entity whose node startEntityReference found. At
    // other times, as in an external subset, there is no node to take it.
    if (fCurrentEntity) {
        fCurrentEntity->setVersion(versionStr);
        fCurrentEntity->setEncoding(encodingStr);
    }
}

// ---------------------------------------------------------------------------
//  Document type events
// ---------------------------------------------------------------------------

void AbstractDOMParser::resetDocType()
{
    flushDocTypeMaps();
    fBuilderCache->resetDocType();
    // Cleared last, since flushDocTypeMaps does nothing without it.
    fDocumentType = 0;
}

// A node that sorts after every node of its map goes in at once, moving
// none; any other waits with those after it until the map is filled
// (flushDocTypeMaps), so that declarations in any order cost each map one
// sort, the latest of a name winning.
void AbstractDOMParser::putDocTypeNode(const unsigned int which, DOMNamedNodeMap* const map, DOMNode* const node)
{
    ValueVectorOf<DOMNode*>& pending = fBuilderCache->pendingNodes(static_cast<DOMBuilderCache::DocTypeMap>(which));
    // Once one node waits, later ones for the same map wait as well, even those that sort last, so
    // that the flush sees them in the order they came.
    if (!pending.size()) {
        const unsigned long length = map->getLength();
        // With a and c in the map, d goes in at once, while b has to wait. A repeated name
        // compares as equal and not as less, so it waits too and replaces the earlier node at the
        // flush.
        if (!length || XMLString::compareString(map->item(length - 1)->getNodeName(), node->getNodeName()) < 0) {
            map->setNamedItem(node);
            return;
        }
    }
    pending.addElement(node);
}

// The nodes waiting for the document type's maps go in together, each map
// sorted once: by the end of each subset, before a map is read and before
// the parser returns, so that no one sees a map without them.
void AbstractDOMParser::flushDocTypeMaps()
{
    if (!fDocumentType)
        return;
    // The order must be that of DOMBuilderCache::DocTypeMap, because the index below selects both
    // the map and its waiting nodes.
    DOMNamedNodeMap* const maps[3]
        = { fDocumentType->getEntities(), fDocumentType->getNotations(), fDocumentType->getElements() };
    for (unsigned int index = 0; index < 3; ++index) {
        ValueVectorOf<DOMNode*>& pending
            = fBuilderCache->pendingNodes(static_cast<DOMBuilderCache::DocTypeMap>(index));
        if (!pending.size())
            continue;
        static_cast<DOMNamedNodeMapImpl*>(maps[index])->setNamedItemsByParser(pending.rawData(), pending.size(), fBuilderCache->nameOrder());
        // Emptied so that no node goes in twice; this makes the many calls of this method cheap
        // when nothing new has come.
        pending.removeAllElements();
    }
}

void AbstractDOMParser::doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId,
    const XMLCh* const systemId, const bool, const bool)
{
    if (!fDocument)
        return;
    // Until this event fDocumentType is null, and handlers such as entityDecl and notationDecl
    // return early without it.
    fDocumentType = static_cast<DOMDocumentTypeImpl*>(
        fDocument->createDocumentType(elemDecl.getFullName(), publicId, systemId));
    fDocument->setDocumentType(fDocumentType);
}

void AbstractDOMParser::startIntSubset()
{
    // This flag decides whether declarations are also written as text: those between here and
    // endIntSubset go into fInternalSubset, while later ones from the external subset only fill
    // the maps.
    if (fDocumentType)
        fDocumentType->setIntSubsetReading(true);
}

void AbstractDOMParser::endIntSubset()
{
    if (!fDocumentType)
        return;
    // The text is whole only now, since each declaration, comment, instruction and run of white
    // space added its own piece in document order.
    fDocumentType->setInternalSubset(fInternalSubset.terminatedText());
    fDocumentType->setIntSubsetReading(false);
    flushDocTypeMaps();
}

void AbstractDOMParser::startExtSubset()
{
}

void AbstractDOMParser::endExtSubset()
{
    flushDocTypeMaps();
}

void AbstractDOMParser::elementDecl(const DTDElementDecl& decl, const bool)
{
    // An element declaration leaves only text behind. The elements map gets its entries from
    // attribute lists, in endAttList.
    if (!fDocumentType || !fDocumentType->isIntSubsetReading())
        return;
    fInternalSubset.append(kElementOpen);
    fInternalSubset.append(kSpace);
    fInternalSubset.append(decl.getFullName());
    if (const XMLCh* const model = decl.getFormattedContentModel()) {
        fInternalSubset.append(kSpace);
        fInternalSubset.append(model);
    }
    // 0x3E is the closing angle bracket. The line breaks between declarations come from
    // doctypeWhitespace.
    fInternalSubset.append(0x3E);
}

void AbstractDOMParser::startAttList(const DTDElementDecl& elemDecl)
{
    // Done before the test below, because definitions are collected for external declarations too,
    // which write no text.
    fBuilderCache->addedDefinitions().removeAllElements();
    if (!fDocumentType || !fDocumentType->isIntSubsetReading())
        return;
    // Left open here: attDef adds each definition and endAttList writes the closing bracket.
    fInternalSubset.append(kAttListOpen);
    fInternalSubset.append(kSpace);
    fInternalSubset.append(elemDecl.getFullName());
}

void AbstractDOMParser::attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignored)
{
    // A repeated definition is not the element's: it changes nothing.
    if (fDocumentType && !ignored)
        fBuilderCache->addedDefinitions().addElement(&attDef);
    // From here on only text is written. A repeated definition is written too, since it did stand
    // in the internal subset although it has no effect.
    if (!fDocumentType || !fDocumentType->isIntSubsetReading() || !elemDecl.hasAttDefs())
        return;
    XMLBuffer& out = fInternalSubset;
    out.append(kSpace);
    out.append(attDef.getFullName());

    const XMLAttDef::AttTypes type = attDef.getType();
    const bool nameList = type == XMLAttDef::NOTATION || type == XMLAttDef::Enumeration;
    // The range test keeps the table index valid. The notation and enumerated types have no entry
    // there and are written from their list of names.
    if (type >= XMLAttDef::CDATA && type <= XMLAttDef::NMTOKENS) {
        out.append(kSpace);
        out.append(kAttTypeNames[type]);
    } else if (type == XMLAttDef::NOTATION) {
        out.append(kSpace);
        out.append(kNotation);
    }
    if (nameList) {
        out.append(kSpace);
        const XMLCh* const values = attDef.getEnumValues();
        if (values && *values) {
            out.append(0x28);
            // The names are separated by spaces in the definition and by bars in a declaration:
            // red green becomes (red|green).
            for (const XMLCh* p = values; *p; ++p)
                out.append(*p == kSpace ? XMLCh(0x7C) : *p);
            out.append(0x29);
        }
    }

    // A plain default has no keyword and goes straight to its value, while a fixed one has its
    // keyword first and the value after it.
    switch (attDef.getDefType()) {
    case XMLAttDef::Required:
        out.append(kSpace);
        out.append(kRequired);
        break;
    case XMLAttDef::Implied:
        out.append(kSpace);
        out.append(kImplied);
        break;
    case XMLAttDef::Fixed:
        out.append(kSpace);
        out.append(kFixed);
        break;
    default:
        break;
    }
    if (attDef.getValue()) {
        out.append(kSpace);
        appendQuoted(out, attDef.getValue(), Escapes::AttValue);
    }
}

// The namespace of a default attribute on the elements map's element:
// "xml" gives the XML namespace, "xmlns" (prefix or name) the xmlns one,
// another prefix the value its xmlns:p default declares on the same
// element; null when there is none (the node is then made without one).
const XMLCh* AbstractDOMParser::defaultAttURI(const DTDElementDecl& elemDecl, const XMLCh* fullName)
{
    const int colon = DOMDocumentImpl::indexofQualifiedName(fullName);
    // A name without a prefix gets a URI string that is not null, so makeDefault still uses
    // createAttributeNS and the node gets a local name. Null is kept for a prefix without a
    // binding, and addDefinitionDefaults recognises such nodes later by their missing local name.
    if (colon <= 0)
        return XMLString::equals(fullName, XMLUni::fgXMLNSString) ? XMLUni::fgXMLNSURIName : XMLUni::fgZeroLenString;
    BufferBid prefix(fBufMgr);
    // For p:x the colon is at 1, so the first character, p, is the prefix.
    prefix.buffer().set(fullName, static_cast<unsigned int>(colon));
    const XMLCh* const prefixText = prefix.buffer().terminatedText();
    if (XMLString::equals(prefixText, XMLUni::fgXMLString))
        return XMLUni::fgXMLURIName;
    if (XMLString::equals(prefixText, XMLUni::fgXMLNSString))
        return XMLUni::fgXMLNSURIName;
    BufferBid declName(fBufMgr);
    declName.buffer().set(XMLUni::fgXMLNSString);
    declName.buffer().append(kColon);
    declName.buffer().append(prefixText);
    // Not through the definition list, whose walk the caller is in.
    const XMLAttDef* const decl = elemDecl.getAttDef(declName.buffer().terminatedText());
    // A required or implied xmlns:p gives the prefix no namespace in the declaration itself, so it
    // does not count as a binding.
    if (decl && decl->getValue()
        && (decl->getDefType() == XMLAttDef::Default || decl->getDefType() == XMLAttDef::Fixed))
        return decl->getValue();
    return 0;
}

// One element of the elements map per declared element carries all its
// defaults: made by the first attribute-list declaration with definitions,
// it takes those of each later one as they come. A later declaration that
// gives a prefix its namespace (a default for xmlns:p) moves the element's
// defaults with that prefix into it, as if both lists had been one.
void AbstractDOMParser::endAttList(const DTDElementDecl& elemDecl)
{
    if (!fDocumentType)
        return;
    if (fDocumentType->isIntSubsetReading())
        fInternalSubset.append(0x3E);
    if (!elemDecl.hasAttDefs())
        return;
    if (DOMElementImpl* const known = fBuilderCache->definitionOf(elemDecl.getFullName())) {
        // Only the definitions new in this list are passed, since the element already carries
        // those of the earlier lists.
        addDefinitionDefaults(known, elemDecl, fBuilderCache->addedDefinitions());
        return;
    }

    DOMElement* const elem = fDocument->createElement(elemDecl.getFullName());
    ValueVectorOf<const XMLAttDef*>& all = fBuilderCache->addedDefinitions();
    // This is the same list that attDef filled. It is filled again from the declaration, so that
    // the new element gets the default of each definition the declaration holds.
    all.removeAllElements();
    XMLAttDefList& defs = elemDecl.getAttDefList();
    defs.Reset();
    while (defs.hasMoreElements())
        all.addElement(&defs.nextElement());
    DOMElementImpl* const definition = elementImplOf(elem);
    addDefinitionDefaults(definition, elemDecl, all);
    putDocTypeNode(DOMBuilderCache::Definitions, fDocumentType->getElements(), elem);
    // The key is the node's own name and not the declaration's string, so it stays valid as long
    // as the element it leads to.
    fBuilderCache->addDefinition(definition->getTagName(), definition);
}

// The default of each definition, as an unspecified attribute of the
// element; with namespace processing, the namespace is the one the
// element's declaration gives its prefix.
void AbstractDOMParser::addDefinitionDefaults(
    DOMElementImpl* const definition, const DTDElementDecl& elemDecl, const ValueVectorOf<const XMLAttDef*>& defs)
{
    const bool namespaces = fScanner->getDoNamespaces();
    DOMAttrMapImpl* const map = definition->getAttrMap();
    ValueVectorOf<DOMNode*>& made = fBuilderCache->newNodes();
    // Prefixes that a definition of this list binds, when the element's
    // defaults may already use them.
    AttrNameSet bound(fMemoryManager);
    bool anyBound = false;
    const unsigned int count = defs.size();
    for (unsigned int index = 0; index < count; ++index) {
        const XMLAttDef& def = *defs.elementAt(index);
        // A definition without a value, such as a required one, has no default to show on the
        // element.
        if (!def.getValue())
            continue;
        const XMLCh* const name = def.getFullName();
        made.addElement(makeDefault(elemDecl, name, def.getValue(), namespaces));
        // Bindings matter only when the element has defaults from an earlier list. On the first
        // list the map is empty, and makeDefault can already see each binding in the declaration.
        // The test of name[6] leaves out a name that ends at its colon.
        if (namespaces && map->getLength() && XMLString::startsWith(name, kXMLNSColon) && name[6]
            && (def.getDefType() == XMLAttDef::Default || def.getDefType() == XMLAttDef::Fixed)) {
            const XMLCh* const prefix = name + 6;
            // The set stores the index of a definition and not the text: for xmlns:soap the hash
            // covers soap, and the comparison reads the name from defs again.
            bound.findOrAdd(bound.hashOf(prefix, XMLString::stringLen(prefix)), index,
                [&defs, prefix](unsigned int other) { return XMLString::equals(defs.elementAt(other)->getFullName() + 6, prefix); });
            anyBound = true;
        }
    }
    // An earlier list with a default for p:x but none for xmlns:p made p:x without a namespace.
    // When a later list declares a default for xmlns:p, p is in bound, and p:x is made again here
    // with that namespace.
    if (anyBound) {
        // Those made without a namespace while the prefix had none.
        const unsigned long listed = map->getLength();
        bool* const moved = static_cast<bool*>(fMemoryManager->allocate(listed * sizeof(bool)));
        ArrayJanitor<bool> janMoved(moved, fMemoryManager);
        // The walk only marks nodes and changes nothing in the map, so index, item and moved stay
        // in step.
        for (unsigned long index = 0; index < listed; ++index) {
            moved[index] = false;
            const DOMNode* const attr = map->item(index);
            const XMLCh* const name = attr->getNodeName();
            const int colon = DOMDocumentImpl::indexofQualifiedName(name);
            // A local name shows that the node was made with its namespace already, and without a
            // prefix there is nothing to bind.
            if (attr->getLocalName() || colon <= 0)
                continue;
            const unsigned int length = static_cast<unsigned int>(colon);
            // Only the part before the colon is hashed, to match the hash stored for the bare
            // prefix. Length and beginning are both compared, so p:x matches the prefix p but not
            // pq.
            if (!bound.find(bound.hashOf(name, length), [&defs, name, length](unsigned int other) {
                    const XMLCh* const prefix = defs.elementAt(other)->getFullName() + 6;
                    return XMLString::stringLen(prefix) == length && XMLString::startsWith(name, prefix);
                }))
                continue;
            moved[index] = true;
            made.addElement(makeDefault(elemDecl, name, elemDecl.getAttDef(name)->getValue(), namespaces));
        }
        // Only now can the old nodes go, since name pointed into them while their replacements
        // were made. They leave before the new ones enter, so no name is in the map twice.
        map->releaseMarkedByParser(moved);
    }
    map->setNamedItemsByParser(made.rawData(), made.size(), fBuilderCache->nameOrder());
}

DOMAttr* AbstractDOMParser::makeDefault(
    const DTDElementDecl& elemDecl, const XMLCh* const name, const XMLCh* const value, const bool namespaces)
{
    const XMLCh* const uri = namespaces ? defaultAttURI(elemDecl, name) : 0;
    // The URI is null when namespaces are off or the prefix has no binding, and then the attribute
    // is made by its name alone.
    DOMAttr* const attr = uri ? fDocument->createAttributeNS(uri, name) : fDocument->createAttribute(name);
    attr->setValue(value);
    // Set after the value, because in the DOM a change of an attribute's value marks it as
    // specified.
    attrImplOf(attr)->setSpecified(false);
    return attr;
}

void AbstractDOMParser::entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool)
{
    if (!fDocumentType)
        return;
    DOMEntityImpl* const entity = static_cast<DOMEntityImpl*>(fDocument->createEntity(entityDecl.getName()));
    entity->setPublicId(entityDecl.getPublicId());
    entity->setSystemId(entityDecl.getSystemId());
    entity->setNotationName(entityDecl.getNotationName());
    entity->setBaseURI(entityDecl.getBaseURI());
    putDocTypeNode(DOMBuilderCache::Entities, fDocumentType->getEntities(), entity);

    // A declaration of the external subset ends here, with its node placed and no text written.
    if (!fDocumentType->isIntSubsetReading())
        return;
    XMLBuffer& out = fInternalSubset;
    out.append(kEntityOpen);
    out.append(kSpace);
    if (isPEDecl) {
        // 0x25 is the percent sign that marks a parameter entity, set off by a space on each side.
        out.append(0x25);
        out.append(kSpace);
    }
    out.append(entityDecl.getName());
    // An internal entity has no ids, so its value follows the name directly. An external one has
    // its ids here and, when it is unparsed, the name of its notation after NDATA.
    appendExternalId(out, entity->getPublicId(), entity->getSystemId());
    if (const XMLCh* const notation = entity->getNotationName()) {
        out.append(kSpace);
        out.append(kNData);
        out.append(kSpace);
        out.append(notation);
    }
    if (entityDecl.getValue()) {
        out.append(kSpace);
        appendQuoted(out, entityDecl.getValue(), Escapes::EntityValue);
    }
    out.append(0x3E);
}

void AbstractDOMParser::notationDecl(const XMLNotationDecl& notDecl, const bool)
{
    if (!fDocumentType)
        return;
    DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(fDocument->createNotation(notDecl.getName()));
    notation->setPublicId(notDecl.getPublicId());
    notation->setSystemId(notDecl.getSystemId());
    notation->setBaseURI(notDecl.getBaseURI());
    putDocTypeNode(DOMBuilderCache::Notations, fDocumentType->getNotations(), notation);

    if (!fDocumentType->isIntSubsetReading())
        return;
    fInternalSubset.append(kNotationOpen);
    fInternalSubset.append(kSpace);
    fInternalSubset.append(notDecl.getName());
    // A notation may have a public id alone, a form that appendExternalId writes without a system
    // id.
    appendExternalId(fInternalSubset, notDecl.getPublicId(), notDecl.getSystemId());
    fInternalSubset.append(0x3E);
}

void AbstractDOMParser::doctypeComment(const XMLCh* const comment)
{
    if (!comment || !fDocumentType || !fDocumentType->isIntSubsetReading())
        return;
    fInternalSubset.append(kCommentOpen);
    fInternalSubset.append(kSpace);
    fInternalSubset.append(comment);
    fInternalSubset.append(kSpace);
    fInternalSubset.append(kCommentClose);
}

void AbstractDOMParser::doctypePI(const XMLCh* const target, const XMLCh* const data)
{
    if (!fDocumentType || !fDocumentType->isIntSubsetReading())
        return;
    fInternalSubset.append(kPIOpen);
    fInternalSubset.append(target);
    // The space is written after the target even when no data follows.
    fInternalSubset.append(kSpace);
    if (data)
        fInternalSubset.append(data);
    fInternalSubset.append(kPIClose);
}

void AbstractDOMParser::doctypeWhitespace(const XMLCh* const chars, const unsigned int length)
{
    if (!fDocumentType || !fDocumentType->isIntSubsetReading() || !length)
        return;
    // White space between declarations is kept as it came, so the rebuilt subset has the same line
    // breaks between them. The characters are passed with their length and not as a terminated
    // string.
    fInternalSubset.append(chars, length);
}

} // namespace tolvar
