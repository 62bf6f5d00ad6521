/*
 * Scans XML documents and checks them against the grammar of their document type declaration, and
 * loads such grammars on their own. A parse starts in scanReset with an empty grammar;
 * scanDocTypeDecl replaces it and fills it from the internal and external subsets. Start tags then
 * look up their declaration, gain default attributes and push the declaration on fOpenDecls, which
 * character data, comments and entity references consult until elementEnded pops it.
 * fDocDTDGrammar points either at the scanner's own grammar or at one held by the grammar
 * resolver, and both validators must follow it. Readers are dropped before the entities they read.
 */
#include <tolvar/internal/DGXMLScanner.hpp>

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDScanner.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>

namespace tolvar {

using namespace detail;

namespace {

// Names the entity that stands for an external subset, both in loadDTDGrammar and in
// readDocTypeDecl. loadDTDGrammar also uses it as the root name in its doctypeDecl event, since a
// subset loaded alone has no root element.
const XMLCh gDTDEntityName[] = { 'D', 'T', 'D', 0 };

} // namespace

DGXMLScanner::DGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

// Delegates first and checks afterwards. By the time the check throws, the delegated constructor
// has finished, so the object counts as constructed and the destructor runs. The overload with
// AnyValidator skips the check and takes a validator that does not handle DTDs.
DGXMLScanner::DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager,
          AnyValidator::Accepted)
{
    if (valToAdopt && !valToAdopt->handlesDTD())
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
}

DGXMLScanner::DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager, AnyValidator)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(new (manager) DTDValidator())
    , fDocDTDGrammar(0)
    , fOwnedDTDGrammar(new (manager) DTDGrammar(manager))
    , fExtSubsetEntity(0)
    , fRootElemName(0)
    , fOpenDecls(32, manager)
    , fStretchSpaceReported(false)
    , fStretchMarkupCount(~0ULL)
    , fEmptyContent(EmptyContent_None)
    , fOwnedGrammarUsed(false)
{
    // A plain pointer that owns nothing: it moves between this grammar and those of the resolver,
    // while fOwnedDTDGrammar keeps the scanner's own one alive throughout.
    fDocDTDGrammar = fOwnedDTDGrammar.get();
    fEmptyAsStartAndEnd = true;
    fBindingErrorsNamePrefix = true;
    fMismatchedEndTagEnds = true;
    initValidator(fOwnDTDValidator.get());
    // Without an adopted validator both pointers name the same object. That is why later code
    // compares fValidator with fOwnDTDValidator before it resets, initialises or sets a grammar a
    // second time.
    if (!valToAdopt)
        fValidator = fOwnDTDValidator.get();
}

DGXMLScanner::~DGXMLScanner()
{
    // The readers go before the entities they read.
    fReaderMgr.reset();
    fMemoryManager->deallocate(fRootElemName);
}

const XMLCh* DGXMLScanner::getName() const
{
    return XMLUni::fgDGXMLScanner;
}

// The pool belongs to whichever grammar is current. A pointer fetched before makeDocGrammar,
// useOwnGrammar or takeCachedGrammar may therefore be the pool of another grammar afterwards.
NameIdPool<DTDEntityDecl>* DGXMLScanner::getEntityDeclPool()
{
    return fDocDTDGrammar->getEntityDeclPool();
}

const NameIdPool<DTDEntityDecl>* DGXMLScanner::getEntityDeclPool() const
{
    return fDocDTDGrammar->getEntityDeclPool();
}

// ---------------------------------------------------------------------------
//  Grammars
// ---------------------------------------------------------------------------

void DGXMLScanner::cachedGrammarsDeleted()
{
    XMLScanner::cachedGrammarsDeleted();
    // fDocDTDGrammar may point at a grammar that takeCachedGrammar took from the resolver. Going
    // back to the scanner's own grammar, and telling the validators, keeps them from using one
    // that is gone.
    useOwnGrammar();
    makeDocGrammarCurrent();
}

// Gives a new document type declaration an empty grammar to fill. With a resolver, the grammar is
// put under a provisional key, which rekeyDocGrammar may later exchange for a system id; without
// one, the scanner's own grammar serves.
void DGXMLScanner::makeDocGrammar()
{
    if (fGrammarResolver) {
        // The janitor covers the time until the resolver has the grammar: if putGrammar throws,
        // the grammar is deleted. orphan() then ends that ownership, so that it is not deleted
        // twice.
        Janitor<DTDGrammar> grammar(new (fMemoryManager) DTDGrammar(fMemoryManager));
        fGrammarResolver->putGrammar(XMLUni::fgDTDEntityString, grammar.get());
        fDocDTDGrammar = grammar.orphan();
    } else {
        useOwnGrammar();
        // Must follow useOwnGrammar, which clears this flag. Set before the call, it would cause a
        // reset at once and then be lost, and the next document would find this one's declarations
        // still in the grammar.
        fOwnedGrammarUsed = true;
    }
    makeDocGrammarCurrent();
}

// Call this after changing fDocDTDGrammar. Content is checked through fValidator, but the
// scanner's own validator has to see the same grammar even when an adopted one does the checking.
void DGXMLScanner::makeDocGrammarCurrent()
{
    fGrammar = fDocDTDGrammar;
    fValidator->setGrammar(fGrammar);
    if (fValidator != fOwnDTDValidator.get())
        fOwnDTDValidator->setGrammar(fGrammar);
}

void DGXMLScanner::useOwnGrammar()
{
    // The grammar is emptied only if a declaration was read into it since the last reset, so
    // documents without a document type declaration cost no reset.
    if (fOwnedGrammarUsed) {
        fOwnedDTDGrammar->reset();
        fOwnedGrammarUsed = false;
    }
    fDocDTDGrammar = fOwnedDTDGrammar.get();
}

void DGXMLScanner::rekeyDocGrammar(const XMLCh* const systemId)
{
    if (!fGrammarResolver)
        return;
    // The grammar leaves its provisional key before it goes in under the system id, so the
    // resolver does not hold one grammar under two keys. fDocDTDGrammar points at the same object
    // before and after.
    fGrammarResolver->orphanGrammar(XMLUni::fgDTDEntityString);
    fGrammarResolver->putGrammar(systemId, fDocDTDGrammar);
}

// The caller owns the returned source and must allow for a null one; takeCachedGrammar does both.
InputSource* DGXMLScanner::resolveSystemId(const XMLCh* const systemId)
{
    return fReaderMgr.resolveEntitySource(0, systemId, XMLUni::fgZeroLenString);
}

// Looks for a cached grammar under the resolved system id, not the id as written in the document.
// A false return comes before any change to the current grammar, so readDocTypeDecl can go on to
// read the subset into the grammar it has.
bool DGXMLScanner::takeCachedGrammar(const XMLCh* const systemId, const XMLCh* const rootName)
{
    if (!fGrammarResolver)
        return false;
    InputSource* const src = resolveSystemId(systemId);
    Janitor<InputSource> janSrc(src);
    Grammar* const cached = src ? fGrammarResolver->getGrammar(src->getSystemId()) : 0;
    if (!cached || cached->getGrammarType() != Grammar::DTDGrammarType)
        return false;

    fDocDTDGrammar = static_cast<DTDGrammar*>(cached);
    makeDocGrammarCurrent();
    fRootGrammar = fDocDTDGrammar;
    const unsigned int rootId = fDocDTDGrammar->getElemId(fEmptyNamespaceId, 0, rootName, ~0u);
    // The cached grammar may come from a document with another root. If it has no declaration for
    // this root, one with content model Any is added so that there is an id to set. It is added to
    // the cached grammar itself, so it is still there for later documents that use it.
    if (rootId != XMLElementDecl::fgInvalidElemId) {
        fDocDTDGrammar->setRootElementId(rootId);
    } else {
        DTDElementDecl* const rootDecl
            = new (fMemoryManager) DTDElementDecl(rootName, fEmptyNamespaceId, DTDElementDecl::Any, fMemoryManager);
        rootDecl->setExternalDecl(true);
        fDocDTDGrammar->setRootElementId(fDocDTDGrammar->putElemDecl(rootDecl));
    }
    return true;
}

void DGXMLScanner::reportExtSubsetSkipped()
{
    if (fDocTypeHandler) {
        fDocTypeHandler->startExtSubset();
        fDocTypeHandler->endExtSubset();
    }
}

Grammar* DGXMLScanner::loadGrammar(const InputSource& src, const short grammarType, const bool toCache)
{
    // The readers of the last parse may read entities of its grammars.
    fReaderMgr.reset();
    // Comes after the reader reset because a reader may have been pushed with this entity.
    fExtSubsetEntity.reset(0);
    // Set only when a loader returns. A grammar type that is neither DTD nor schema, or a loader
    // that throws, leaves it null.
    Grammar* loaded = 0;
    runGuarded(
        [&] {
            resetForGrammarLoad();
            if (grammarType == Grammar::DTDGrammarType)
                loaded = loadDTDGrammar(src, toCache);
            else if (grammarType == Grammar::SchemaGrammarType)
                loaded = loadXMLSchemaGrammar(src, toCache);
            fReaderMgr.reset();
        },
        true);
    return loaded;
}

// Schema grammars are not supported here: the source is not touched, and loadGrammar hands on the
// null result.
Grammar* DGXMLScanner::loadXMLSchemaGrammar(const InputSource&, const bool)
{
    return 0;
}

// Reads one external subset as a grammar, without a document. State left by an earlier parse is
// cleared first, then a fresh grammar is filled, checked if validation is on, and cached on
// request. The result stays owned by the resolver, or by the scanner if there is no resolver, so
// the caller must not delete it.
Grammar* DGXMLScanner::loadDTDGrammar(const InputSource& src, const bool toCache)
{
    fOwnDTDValidator->reset();
    if (fValidator != fOwnDTDValidator.get())
        fValidator->reset();
    initValidator(fOwnDTDValidator.get());
    if (fValidator != fOwnDTDValidator.get())
        initValidator(fValidator);

    makeDocGrammar();
    fMemoryManager->deallocate(fRootElemName);
    fRootElemName = 0;
    fOpenDecls.removeAllElements();

    resetHandlers();
    fIdRefTable->removeAll();
    resetXMLVersion();

    const XMLCh* const systemId = src.getSystemId() ? src.getSystemId() : XMLUni::fgZeroLenString;
    // Has to come after makeDocGrammar, which puts the grammar under the key that this call takes
    // it from.
    if (toCache)
        rekeyDocGrammar(systemId);

    XMLReader* const reader = fReaderMgr.createReader(src, false, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, fCalculateSrcOfs);
    // Both cases throw and differ only in the code: the source itself says whether a missing input
    // is a fatal error or a warning.
    if (!reader) {
        if (src.getIssueFatalErrorIfNotFound())
            ThrowXML1(RuntimeException, XMLExcepts::PrimaryDocumentEntityCouldNotOpened, systemId);
        ThrowXML1(RuntimeException, XMLExcepts::WarningPrimaryDocumentEntityCouldNot, systemId);
    }

    // Held in a member because the reader works on it after this block. It stays until the next
    // load, document or external subset replaces it.
    fExtSubsetEntity.reset(new (fMemoryManager) DTDEntityDecl(gDTDEntityName, false, fMemoryManager));
    fExtSubsetEntity->setSystemId(systemId);
    reader->setThrowAtEnd(true);
    if (!fReaderMgr.pushReader(reader, fExtSubsetEntity.get())) {
        emitPushRefused(gDTDEntityName);
        return 0;
    }

    if (fDocTypeHandler) {
        // Exists only for this event and is destroyed at the end of the block, so a handler must
        // not keep a reference to it.
        DTDElementDecl rootDecl(gDTDEntityName, fEmptyNamespaceId, DTDElementDecl::Any, fMemoryManager);
        rootDecl.setExternalDecl(true);
        fDocTypeHandler->doctypeDecl(rootDecl, src.getPublicId(), src.getSystemId(), false, true);
    }

    DTDScanner dtdScanner(fDocDTDGrammar, fDocTypeHandler, fMemoryManager);
    dtdScanner.setScannerInfo(this, &fReaderMgr, &fBufferPool);
    dtdScanner.scanExtSubsetDecl(false, true);

    if (fValidate) {
        fValidator->preContentValidation(false, true);
        // Marks the grammar as checked, so that scanDocTypeDecl does not check it again when a
        // later document takes it from the cache.
        fGrammar->setValidated(true);
    }
    // Comes last, so a subset whose reader was refused, or whose reading or checking threw, does
    // not get this far.
    if (toCache && fGrammarResolver)
        fGrammarResolver->cacheGrammars();
    return fDocDTDGrammar;
}

// The readers of an earlier document go first: they may read its entities.
void DGXMLScanner::scanReset(const InputSource& src)
{
    fReaderMgr.reset();
    fExtSubsetEntity.reset(0);
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    // Until a document type declaration comes, the grammar is an empty one
    // of the scanner's own: a document without one leaves no grammar in
    // the resolver.
    useOwnGrammar();
    fGrammar = fDocDTDGrammar;
    // A document without a DTD has no root grammar.
    fRootGrammar = 0;
    // The validators report to the scanner's reporter of this parse.
    initValidator(fOwnDTDValidator.get());
    if (fValidator != fOwnDTDValidator.get())
        initValidator(fValidator);
    // Does not go through makeDocGrammarCurrent, because the AnyValidator constructor admits a
    // validator that does not handle DTDs, and such a one must not be given this grammar. The
    // scanner's own validator gets it in either case.
    if (fValidator->handlesDTD())
        fValidator->setGrammar(fGrammar);
    fOwnDTDValidator->setGrammar(fGrammar);
    fMemoryManager->deallocate(fRootElemName);
    fRootElemName = 0;
    // A parse that stopped inside an element leaves declarations here. Were they kept, the next
    // document's character data would be judged by an element of the old one.
    fOpenDecls.removeAllElements();
    fEmptyContent = EmptyContent_None;
    fIdRefTable->removeAll();
    WFXMLScanner::scanReset(src);
}

// ---------------------------------------------------------------------------
//  Entity references
// ---------------------------------------------------------------------------

XMLScanner::EntityExpRes DGXMLScanner::scanEntityRef(
    const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped)
{
    // Three results are possible. Returned means that firstCh holds the character, with escaped
    // set for entities that stand for one character. Pushed means that a new reader is on the
    // stack and scanning goes on in the entity's text. Failed means that the reference yields
    // nothing.
    secondCh = 0;
    escaped = false;
    XMLReader* const current = fReaderMgr.getCurrentReader();
    const unsigned int curReader = current->getReaderNum();

    // Every DTD grammar holds the five predefined entities as one-character
    // entities, and a later declaration never replaces them: written out in
    // the buffer they need no lookup.
    if (detail::skippedPredefinedRef(*current, firstCh)) {
        escaped = true;
        return EntityExp_Returned;
    }

    ScopedBufferBid nameBid(&fBufferPool);
    XMLBuffer& name = nameBid.buffer();
    EntityExpRes result;
    // A true return means that the reference is already settled and result says how. Otherwise
    // name holds the entity name to look up.
    if (scanReferenceStart(curReader, firstCh, secondCh, escaped, name, result))
        return result;
    const XMLCh* const nameText = name.terminatedText();

    DTDEntityDecl* const decl = fDocDTDGrammar->getEntityDecl(nameText);
    // What a missing declaration means depends on what could have declared it. In a standalone
    // document, or one with no external subset, it is an error in any mode. Otherwise the
    // declaration may be in a part that was not read, so it is reported only when validating, and
    // without validation the reference fails silently.
    if (!decl) {
        if (fStandalone || fNoExternalDTD)
            emitError(XMLErrs::EntityNotFound, nameText);
        else if (fValidate)
            fValidator->emitError(XMLValid::EntityNotFound, nameText);
        return EntityExp_Failed;
    }

    if (fStandalone && !decl->isDeclaredInIntSubset())
        emitError(XMLErrs::ReferenceExternalEntityDeclarationNotAllowed, nameText);
    // A reference counts as content of an element declared EMPTY, even if its entity turns out to
    // be empty. References inside attribute values are not element content, and one-character
    // entities are left out here.
    if (!inAttVal && !decl->isSpecialChar())
        otherContentSeen();

    if (decl->isExternal()) {
        if (decl->isUnparsed()) {
            emitError(XMLErrs::UnparsedEntityReferencesNotValidHere, nameText);
            return EntityExp_Failed;
        }
        // Never opened from an attribute value: the reference fails.
        if (inAttVal) {
            emitError(XMLErrs::ExternalEntitiesCannotReferredFromAttribute);
            return EntityExp_Failed;
        }

        // createReader reports through srcUsed the source it settled on. The error below names
        // that one if there is one, since it can differ from the declared system id.
        InputSource* srcUsed = 0;
        XMLReader* const reader = fReaderMgr.createReader(decl->getBaseURI(), decl->getSystemId(),
            decl->getPublicId(), false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
            XMLReader::SourceExternal, srcUsed, fCalculateSrcOfs);
        Janitor<InputSource> janSrc(srcUsed);
        if (!reader)
            ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenExternalEntity,
                srcUsed ? srcUsed->getSystemId() : decl->getSystemId());
        if (!fReaderMgr.pushReader(reader, decl)) {
            emitPushRefused(nameText);
            return EntityExp_Failed;
        }
        // Counted only after the push succeeded, and the start event is sent before the text
        // declaration is read, so the handler knows the entity before anything from it arrives.
        countExpansion();
        if (fDocHandler)
            fDocHandler->startEntityReference(*decl);
        if (checkXMLDecl(true))
            scanXMLDecl(Decl_Text);
        return EntityExp_Pushed;
    }

    // One character, as written: no reader, nothing counted, no event.
    if (decl->isSpecialChar()) {
        firstCh = decl->getValue()[0];
        escaped = true;
        return EntityExp_Returned;
    }

    // Inside an attribute value the reader is marked as coming from a literal, and no start event
    // is sent, because handlers are told of references in content only.
    XMLReader* const reader = fReaderMgr.createIntEntReader(decl->getName(),
        inAttVal ? XMLReader::RefFromLiteral : XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
        decl->getValue(), decl->getValueLen(), false, fCalculateSrcOfs);
    // A refused push fails the reference: no end would follow a start.
    if (!fReaderMgr.pushReader(reader, decl)) {
        emitPushRefused(nameText);
        return EntityExp_Failed;
    }
    countExpansion();
    if (fDocHandler && !inAttVal)
        fDocHandler->startEntityReference(*decl);
    // Only external entities may begin with a text declaration. In an internal one it is reported
    // and skipped up to its closing bracket, and the rest of the entity is still scanned.
    if (checkXMLDecl(true)) {
        emitError(XMLErrs::TextDeclarationNotLegalHere);
        skipPastChar(chCloseAngle);
    }
    return EntityExp_Pushed;
}

// ---------------------------------------------------------------------------
//  Start tags, end tags and character data
// ---------------------------------------------------------------------------

namespace {

// Tests for the four white space characters of XML. Zero length gives true, but sendCharData
// returns on an empty buffer before it asks.
bool isSpaceOnly(const XMLCh* const chars, const unsigned int length)
{
    for (unsigned int index = 0; index < length; ++index) {
        const XMLCh ch = chars[index];
        if (ch != 0x20 && ch != 0x09 && ch != 0x0A && ch != 0x0D)
            return false;
    }
    return true;
}

// Matches "xmlns" and "xmlns:a" but not "xmlnsa". Reading index 5 stays within the string: the
// prefix has matched five characters, so that position holds at least the terminator.
bool isNamespaceAttr(const XMLCh* const qName)
{
    return XMLString::startsWith(qName, XMLUni::fgXMLNSString)
        && (!qName[5] || qName[5] == chColon);
}

} // namespace

// A report that throws leaves no attribute of the element marked as given:
// the grammar may serve later documents.
unsigned int DGXMLScanner::tagAttributesRead(
    XMLElementDecl* const tagDecl, const unsigned int given, const bool namespaceForm)
{
    // Runs when a start tag's attributes have been read, and returns how many there are once
    // defaults are added. For example, two given attributes and one declared default make three.
    const XMLCh* const elemName = tagDecl->getFullName();
    DTDElementDecl* const decl = declaredElement(tagDecl);
    // The tag's level is on the stack already.
    const bool isRoot = fElemStack.getLevel() == 1;
    // Pushed even when null, so that the stack keeps one entry for each open element and
    // elementEnded pops the right one.
    fOpenDecls.addElement(decl);
    // One flag serves the innermost element only. Opening a child drops what was noted for the
    // parent, but when validating the child itself is recorded with addChild, and the content
    // check sees it at the parent's end.
    fEmptyContent = EmptyContent_None;
    if (!isRoot && fValidate)
        fElemStack.addChild(tagDecl->getElementName(), true);

    if (fValidate) {
        if (isRoot && fRootElemName && !XMLString::equals(elemName, fRootElemName))
            fValidator->emitError(XMLValid::RootElementDifferentFromDOCTYPE, elemName, fRootElemName);
        // A declaration can be found and still not count as declared: the grammar may hold an
        // entry whose origin is something other than Declared. The error is then reported, yet its
        // attribute definitions are still used below.
        if (!decl || decl->getOrigin() != XMLElementDecl::Declared)
            fValidator->emitError(XMLValid::UnknownElement, elemName);
    }
    if (!decl)
        return given;
    fReportedDecl = decl;
    try {
        return addDefaults(decl, given, namespaceForm);
    } catch (...) {
        decl->resetDefs();
        throw;
    }
}

// Works in two passes. The first marks the definition of each attribute the tag gave, and
// normalises and validates its value; the second goes through all definitions, clears those marks
// and adds a default for unmarked ones that have it. The marks live in the shared grammar, so they
// must be cleared before the next element of the same type.
unsigned int DGXMLScanner::addDefaults(DTDElementDecl* const decl, const unsigned int given, const bool namespaceForm)
{
    const XMLCh* const elemName = decl->getFullName();
    unsigned int count = given;
    const bool hasDefs = decl->hasAttDefs();
    ScopedBufferBid normBid(&fBufferPool);
    XMLBuffer& norm = normBid.buffer();
    for (unsigned int index = 0; index < given; ++index) {
        XMLAttr* const attr = fAttrList->elementAt(index);
        const XMLCh* const qName = attr->getQName();
        DTDAttDef* const def = hasDefs ? decl->getAttDef(qName) : 0;
        if (!def) {
            // Namespace declarations need no declaration in the DTD when names are read in
            // namespace form; any other undeclared attribute is a validity error. It keeps its
            // value as it stands.
            if (fValidate && !(namespaceForm && isNamespaceAttr(qName)))
                fValidator->emitError(XMLValid::AttributeNotDeclaredElement, qName, elemName);
            continue;
        }
        def->setProvided(true);
        attr->setType(def->getType());
        // Only the declared type changes a value: the tabs and line ends
        // that became spaces did so without any declaration.
        bool changed = false;
        if (def->getType() != XMLAttDef::CDATA) {
            const XMLCh* const value = attr->getValue();
            collapseSpaces(value, norm);
            // Collapsing only takes spaces away, so comparing lengths is enough to find a change.
            // A token list "  a  b " of seven characters becomes "a b" with three and is stored;
            // "a b" stays as it is. The new value is set before validation, which must see the
            // normalised form.
            if (norm.length() != XMLString::stringLen(value)) {
                changed = true;
                attr->setValue(norm.terminatedText(), norm.length());
            }
        }
        if (changed && fValidate && fStandalone && def->getExternalDecl())
            fValidator->emitError(XMLValid::AttributeMustNotChangedNormalizationStandalone, qName);
        if (fValidate)
            fValidator->validateAttrValue(def, attr->getValue(), false, decl);
    }
    if (!hasDefs)
        return count;

    XMLAttDefList& defs = decl->getAttDefList();
    defs.Reset();
    while (defs.hasMoreElements()) {
        XMLAttDef& def = defs.nextElement();
        if (def.getProvided()) {
            def.setProvided(false);
            continue;
        }
        const XMLAttDef::DefAttTypes defType = def.getDefType();
        if (fValidate) {
            // A missing required attribute is reported but not added. For a default from an
            // external declaration, a standalone document is in error because its content would
            // change if that declaration were not read.
            if (defType == XMLAttDef::Required || defType == XMLAttDef::RequiredAndFixed)
                fValidator->emitError(XMLValid::RequiredAttributeNotProvided, def.getFullName());
            else if ((defType == XMLAttDef::Default || defType == XMLAttDef::Fixed) && fStandalone
                && def.getExternalDecl())
                fValidator->emitError(
                    XMLValid::AttributeElementDefaultValueMustSpecified, def.getFullName(), elemName);
        }
        if (defType != XMLAttDef::Default && defType != XMLAttDef::Fixed)
            continue;
        if (fValidate)
            fValidator->validateAttrValue(&def, def.getValue(), false, decl);
        const XMLCh* const name = def.getFullName();
        const XMLCh* const value = def.getValue() ? def.getValue() : XMLUni::fgZeroLenString;
        // Added defaults follow the given attributes: with two given, the first default is stored
        // at index 2. A null default value is stored as an empty one.
        XMLAttr* const attr = storeAttribute(count, name, XMLString::stringLen(name), -2, value,
            XMLString::stringLen(value), 0, namespaceForm);
        attr->setType(def.getType());
        // Lets the receiver tell a default from an attribute written in the tag.
        attr->setSpecified(false);
        ++count;
        // A default can itself be a namespace declaration, so its binding has to be made here: the
        // tag's own attributes were handled while it was read.
        if (namespaceForm)
            processNamespaceAttr(attr);
    }
    return count;
}

// Without a document type declaration nothing is declared.
DTDElementDecl* DGXMLScanner::declaredElement(const XMLElementDecl* const tagDecl)
{
    if (!fRootGrammar)
        return 0;
    // The lookup uses the full name, prefix included, since a DTD knows names only as they are
    // written and has no notion of namespaces.
    return static_cast<DTDElementDecl*>(
        fDocDTDGrammar->getElemDecl(fEmptyNamespaceId, 0, tagDecl->getFullName(), ~0u));
}

// The binding is made while the tag is read, before its attributes are
// normalised by type: the declaration's value is normalised for it here.
const XMLCh* DGXMLScanner::declaredURI(const XMLAttr& attr, XMLBuffer& buffer)
{
    // Returns either the attribute's own value or the text in buffer, so the caller must keep
    // buffer unchanged for as long as it uses the result.
    DTDElementDecl* const decl = declaredElement(fElemStack.topElement()->fElementDecl);
    const DTDAttDef* const def = decl && decl->hasAttDefs() ? decl->getAttDef(attr.getQName()) : 0;
    if (!def || def->getType() == XMLAttDef::CDATA)
        return attr.getValue();
    collapseSpaces(attr.getValue(), buffer);
    return buffer.terminatedText();
}

// An empty-element tag that the model does not allow names the element;
// an end tag names what is missing or the first child that does not fit.
XMLElementDecl* DGXMLScanner::elementEnded(const ElemStack::StackElem* const top, const bool emptyTag)
{
    const unsigned int depth = fOpenDecls.size();
    if (!depth)
        return top->fElementDecl;
    DTDElementDecl* const decl = fOpenDecls.elementAt(depth - 1);
    fOpenDecls.removeElementAt(depth - 1);
    // Copied and cleared before any report, so that the parent, which is innermost again from here
    // on, does not inherit what its child noted.
    const EmptyContent emptyContent = fEmptyContent;
    fEmptyContent = EmptyContent_None;
    if (fValidate && decl && decl->getOrigin() == XMLElementDecl::Declared) {
        const int result = fValidator->checkContent(decl, top->fChildren, top->fChildCount);
        // A negative result means that the children fit the model. An EMPTY element holding just a
        // comment has no children and passes checkContent, so the flag alone reveals the error. If
        // character data was already reported, the flag is Reported and this error is not added.
        if (result < 0 && emptyContent == EmptyContent_Seen)
            fValidator->emitError(
                XMLValid::ElementNotValidContentModel, decl->getFullName(), decl->getFormattedContentModel());
        else
            reportContentMismatch(*fValidator, result, *decl, *top, emptyTag);
    }
    if (decl)
        return decl;
    return top->fElementDecl;
}

// The references are checked once the content is over, after the root's
// end.
void DGXMLScanner::contentEnded()
{
    // Has to wait for the end because an IDREF may point forward to an ID that comes later in the
    // document.
    if (fValidate)
        checkIDRefs();
}

// An element declared EMPTY may hold nothing at all: no comment, processing
// instruction or entity reference either. The first of them is told at the
// element's end, unless its character data was told already.
void DGXMLScanner::otherContentSeen()
{
    const unsigned int depth = fOpenDecls.size();
    DTDElementDecl* const decl = depth ? fOpenDecls.elementAt(depth - 1) : 0;
    // Moves only from None to Seen. A state of Reported stays, which keeps elementEnded from
    // reporting the same element twice.
    if (fValidate && fEmptyContent == EmptyContent_None && decl
        && decl->getOrigin() == XMLElementDecl::Declared && decl->getModelType() == DTDElementDecl::Empty)
        fEmptyContent = EmptyContent_Seen;
}

void DGXMLScanner::commentOrPISeen()
{
    otherContentSeen();
}

void DGXMLScanner::noCharDataAllowed(const DTDElementDecl* const decl)
{
    // Call only when validating and with a declaration at hand; sendCharData and sendCDSection
    // both test this first.
    fValidator->emitError(XMLValid::NoCharacterDataAllowedContentModel);
    if (decl->getModelType() == DTDElementDecl::Empty)
        fEmptyContent = EmptyContent_Reported;
}

// A stretch of character data runs from one piece of markup to the next,
// across the ends of entities that cut it into calls.
void DGXMLScanner::scanCharData(XMLBuffer& toUse)
{
    // A changed markup count means that a new stretch has begun. An entity that ends in the middle
    // of white space leads to another call with the same count, so the standalone error is not
    // repeated. The constructor's start value makes the first call begin a stretch.
    if (fMarkupCount != fStretchMarkupCount) {
        fStretchMarkupCount = fMarkupCount;
        fStretchSpaceReported = false;
    }
    WFXMLScanner::scanCharData(toUse);
}

// Character data in element content is white space the application may
// ignore, and an error when it is anything else: white space that a
// character reference gave is character data. The standalone rule is
// reported once for a stretch, which references cut into pieces.
void DGXMLScanner::sendCharData(XMLBuffer& toSend)
{
    if (toSend.empty())
        return;
    const unsigned int depth = fOpenDecls.size();
    DTDElementDecl* const decl = depth ? fOpenDecls.elementAt(depth - 1) : 0;
    if (fValidate && decl && decl->getOrigin() == XMLElementDecl::Declared
        && decl->getCharDataOpts() != XMLElementDecl::CharDataAll) {
        // Read and cleared together, so that a character reference affects only the piece it
        // occurred in.
        const bool fromRef = fCharDataHasRefChar;
        fCharDataHasRefChar = false;
        if (!fromRef && isSpaceOnly(toSend.terminatedText(), toSend.length())) {
            // White space is ignorable only between child elements. With any other option that
            // forbids text, as for an EMPTY element, even one space falls through to the error
            // below.
            if (decl->getCharDataOpts() == XMLElementDecl::CharDataSpacesOnly) {
                if (fStandalone && decl->getExternalDecl() && !fStretchSpaceReported) {
                    fStretchSpaceReported = true;
                    fValidator->emitError(XMLValid::WhiteSpaceMustNotOccurBetween);
                }
                if (fDocHandler)
                    fDocHandler->ignorableWhitespace(toSend.terminatedText(), toSend.length(), false);
                // The base method is not reached on this path, so the buffer must be emptied here,
                // or the same text would be sent again with the next piece.
                toSend.clear();
                return;
            }
        }
        noCharDataAllowed(decl);
        toSend.clear();
        return;
    }
    WFXMLScanner::sendCharData(toSend);
}

void DGXMLScanner::sendCDSection(XMLBuffer& section)
{
    const unsigned int depth = fOpenDecls.size();
    DTDElementDecl* const decl = depth ? fOpenDecls.elementAt(depth - 1) : 0;
    if (fValidate && decl && decl->getOrigin() == XMLElementDecl::Declared
        && decl->getCharDataOpts() != XMLElementDecl::CharDataAll) {
        // No exception for white space here: a CDATA section is character data by its syntax, so
        // even one holding only spaces is not allowed in element content.
        noCharDataAllowed(decl);
        return;
    }
    WFXMLScanner::sendCDSection(section);
}

// ---------------------------------------------------------------------------
//  Document type declaration
// ---------------------------------------------------------------------------

namespace {

// Drops the readers pushed since it was made and still open when it goes.
class ReaderUnwind {
public:
    // Needs an open reader, whose number it remembers as the level to return to.
    explicit ReaderUnwind(ReaderMgr& readerMgr)
        : fReaderMgr(readerMgr)
        , fReaderNum(readerMgr.getCurrentReader()->getReaderNum())
    {
    }
    ~ReaderUnwind()
    {
        // A reader that is gone leaves the bottom one current.
        try {
            // An exception leaving a destructor would end the program, above all while another one
            // is already unwinding the stack, so it is swallowed here.
            fReaderMgr.cleanStackBackTo(fReaderNum);
        } catch (...) {
        }
    }

private:
    ReaderMgr& fReaderMgr;
    const unsigned int fReaderNum;
};

} // namespace

// The declarations are checked once they are all read.
void DGXMLScanner::scanDocTypeDecl()
{
    readDocTypeDecl();
    // readDocTypeDecl has many early returns, and the check after it covers them all. A grammar
    // from the cache that was validated when it was loaded is not checked again.
    if (fValidate && !fGrammar->isValidated()) {
        fValidator->preContentValidation(fUseCachedGrammar, true);
        fGrammar->setValidated(true);
    }
}

void DGXMLScanner::readDocTypeDecl()
{
    if (fDocTypeHandler)
        fDocTypeHandler->resetDocType();
    makeDocGrammar();
    // From here on declaredElement consults the grammar, even if the rest of the declaration
    // proves malformed and is skipped.
    fRootGrammar = fDocDTDGrammar;

    if (!fReaderMgr.skipPastSpaces()) {
        emitError(XMLErrs::ExpectedWhitespace);
        skipPastChar(chCloseAngle);
        return;
    }

    ScopedBufferBid nameBid(&fBufferPool);
    XMLBuffer& rootName = nameBid.buffer();
    if (!fReaderMgr.getCurrentReader()->getName(rootName, false)) {
        emitError(XMLErrs::NoRootElementDOCTYPE);
        skipPastChar(chCloseAngle);
        return;
    }

    fMemoryManager->deallocate(fRootElemName);
    fRootElemName = XMLString::replicate(rootName.terminatedText(), fMemoryManager);
    Janitor<DTDElementDecl> janRoot(new (fMemoryManager)
        DTDElementDecl(rootName.terminatedText(), fEmptyNamespaceId, DTDElementDecl::Any, fMemoryManager));
    DTDElementDecl* const rootDecl = janRoot.get();
    rootDecl->setExternalDecl(true);
    fDocDTDGrammar->setRootElementId(fDocDTDGrammar->putElemDecl(rootDecl));
    janRoot.release();

    fReaderMgr.skipPastSpaces();
    // A bare "<!DOCTYPE doc>" ends here, before automatic validation is switched on: with no
    // subset there is nothing to validate against.
    if (fReaderMgr.skippedChar(chCloseAngle)) {
        if (fDocTypeHandler)
            fDocTypeHandler->doctypeDecl(*rootDecl, 0, 0, false, false);
        return;
    }

    if (fValidationScheme == Val_Auto && !fValidate)
        fValidate = true;

    // Declared before the unwind object on purpose. Locals are destroyed in reverse order, so the
    // readers are dropped while the scanner and its parameter entities still exist. The same
    // scanner reads both subsets, so parameter entities from the internal one are known in the
    // external one.
    DTDScanner dtdScanner(fDocDTDGrammar, fDocTypeHandler, fMemoryManager);
    dtdScanner.setScannerInfo(this, &fReaderMgr, &fBufferPool);
    // The parameter entities die with the DTD scanner: however the
    // declaration ends, the readers of its entities go with them.
    ReaderUnwind unwind(fReaderMgr);

    ScopedBufferBid pubBid(&fBufferPool);
    ScopedBufferBid sysBid(&fBufferPool);
    XMLBuffer& pubId = pubBid.buffer();
    XMLBuffer& sysId = sysBid.buffer();
    bool hasIntSubset = false;
    bool hasExtSubset = false;
    bool systemGiven = false;
    if (fReaderMgr.peekNextChar() == chOpenSquare) {
        hasIntSubset = true;
    } else {
        // An external id must follow if there is no bracket. From here an undeclared entity may
        // have its declaration in the external subset, which softens the error in scanEntityRef.
        fNoExternalDTD = false;
        if (!dtdScanner.scanId(pubId, sysId, DTDScanner::FullExternalId, &systemGiven)) {
            skipPastChar(chCloseAngle);
            return;
        }
        hasExtSubset = true;
        fReaderMgr.skipPastSpaces();
        hasIntSubset = fReaderMgr.peekNextChar() == chOpenSquare;
    }
    // Null means that the id is absent, while systemGiven keeps an empty system id apart from a
    // missing one. Both pointers refer to pooled buffers, which stay valid until the method
    // returns.
    const XMLCh* const publicText = hasExtSubset && !pubId.empty() ? pubId.terminatedText() : 0;
    const XMLCh* const systemText = hasExtSubset && systemGiven ? sysId.terminatedText() : 0;

    if (fDocTypeHandler)
        fDocTypeHandler->doctypeDecl(*rootDecl, publicText, systemText, hasIntSubset, hasExtSubset);

    if (hasIntSubset) {
        // The bracket was only peeked at, so it is consumed here, before the subset scanner
        // starts.
        fReaderMgr.getNextChar();
        if (fUseCachedGrammar || fToCacheGrammar)
            ThrowXML(RuntimeException, XMLExcepts::WhenReusingGrammarNoInternalSubset);
        if (!dtdScanner.scanInternalSubset()) {
            skipPastChar(chCloseAngle);
            return;
        }
        // The document's own reader is at depth one. A greater depth means that the subset ended
        // inside a parameter entity, whose readers are dropped so that scanning goes on in the
        // document.
        if (fReaderMgr.getReaderDepth() > 1) {
            emitError(XMLErrs::PEPropagatedOutIntExtSubset);
            fReaderMgr.cleanStackBackTo(1);
        }
        fReaderMgr.skipPastSpaces();
    }

    // A stray "]" before the closing bracket is reported and passed over; anything else is skipped
    // up to the next closing bracket.
    if (!fReaderMgr.skippedChar(chCloseAngle)) {
        if (fReaderMgr.skippedChar(chCloseSquare) && fReaderMgr.skippedChar(chCloseAngle)) {
            emitError(XMLErrs::ExtraCharacterFoundIgnored);
        } else {
            emitError(XMLErrs::UnterminatedDOCTYPEDeclaration);
            skipPastChar(chCloseAngle);
        }
    }

    // The external subset is read after the internal one, because in XML the first declaration of
    // an entity or attribute is the one that binds. The closing bracket is consumed by now, so
    // once the subset's reader is gone, the document continues right after the declaration.
    if (!hasExtSubset)
        return;
    // A cached grammar stands for the subset, which is not read; nor is it
    // when nothing asks for it. Its events still come in pairs.
    if ((fUseCachedGrammar && takeCachedGrammar(systemText ? systemText : XMLUni::fgZeroLenString,
             rootName.terminatedText()))
        || (!fLoadExternalDTD && !fValidate)) {
        reportExtSubsetSkipped();
        return;
    }

    InputSource* srcUsed = 0;
    XMLReader* const reader = fReaderMgr.createReader(systemText, publicText, false,
        XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral, XMLReader::SourceExternal, srcUsed,
        fCalculateSrcOfs);
    Janitor<InputSource> janSrc(srcUsed);
    if (!reader)
        ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenDTDFile,
            srcUsed ? srcUsed->getSystemId() : systemText);
    // Files the grammar under the resolved id, the same form of key that takeCachedGrammar looks
    // up.
    if (fToCacheGrammar)
        rekeyDocGrammar(srcUsed->getSystemId());

    // The subset's entity outlives its readers: it stays until the next
    // declaration or document.
    fExtSubsetEntity.reset(new (fMemoryManager) DTDEntityDecl(gDTDEntityName, false, fMemoryManager));
    fExtSubsetEntity->setSystemId(systemText);
    reader->setThrowAtEnd(true);
    if (!fReaderMgr.pushReader(reader, fExtSubsetEntity.get())) {
        emitPushRefused(gDTDEntityName);
        return;
    }
    dtdScanner.scanExtSubsetDecl(false, true);
}

} // namespace tolvar
