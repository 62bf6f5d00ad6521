/*
 * Drives the schema half of a scan: it picks grammar and validator for a tag, finds the
 * declaration, steps the parent's content model, builds the attribute list, normalises text and
 * runs identity constraints. A start tag passes through startTagOfAnyGrammar, which settles what
 * startTag then relies on; text comes in by sendCharData or sendCDSection, and elementEnded closes
 * the level. State per depth lives in two parallel arrays, fLevels and fContentStates, while the
 * current grammar, validator and validation flag are the scanner's fields, changed here directly.
 * An element's verdict is written on its declaration, which other instances share, so it is folded
 * into the parent and wiped before the next event.
 */
#include <tolvar/internal/SchemaValidationDriver.hpp>

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>
#include <tolvar/validators/schema/identity/FieldActivator.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>
#include <tolvar/validators/schema/identity/ValueStore.hpp>
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>
#include <tolvar/validators/schema/identity/XPathMatcherStack.hpp>

namespace tolvar {

using namespace detail;

namespace {

// Depths the two per-level arrays hold at first. Depths 0 to 15 fit, and depth 16 is the first to
// make resizeElemState double them to 32.
const unsigned int kInitialDepths = 16;
const int kTopLevelScope = -1;
// The top-level scope once more, as the unsigned scope parameter of getElemDecl takes it: -1
// converted to 32 bits.
const unsigned int kTopLevel = 0xFFFFFFFF;
const XMLCh chComma = 0x2C;
const XMLCh chOpenCurly = 0x7B;
const XMLCh chCloseCurly = 0x7D;

// The four white-space characters of XML. NUL is not one of them, so a loop that skips spaces
// stops at the end of the text without a test of its own.
bool isSpace(const XMLCh ch)
{
    return ch == chSpace || ch == chTab || ch == chLF || ch == 0x0D;
}

// The cast holds only after the type test, since nothing but a union validator remembers a matched
// member. Null is accepted, because an element may have no simple type.
void clearUnionMember(DatatypeValidator* const validator)
{
    if (validator && validator->getType() == DatatypeValidator::Union)
        static_cast<UnionDatatypeValidator*>(validator)->clearMatchedMemberType();
}

// The content type an element's instance has: its xsi:type's, its type's,
// or its own.
int modelOf(const SchemaElementDecl& decl)
{
    if (const ComplexTypeInfo* const xsiType = decl.getXsiComplexTypeInfo())
        return xsiType->getContentType();
    if (const ComplexTypeInfo* const type = decl.getComplexTypeInfo())
        return type->getContentType();
    return decl.getModelType();
}

// A schema location as it is opened: "%20" is a space, and the markers of
// characters that came from references go.
void normalizeURI(const XMLCh* const value, XMLBuffer& toFill)
{
    toFill.clear();
    // A null value leaves the buffer empty.
    for (const XMLCh* cur = value; cur && *cur; ++cur) {
        // The tests run left to right and stop at the terminator, so a '%' at the very end reads
        // nothing past it. "a%20b" becomes "a b", while another escape such as "%41" is copied
        // unchanged.
        if (cur[0] == '%' && cur[1] == '2' && cur[2] == '0') {
            toFill.append(chSpace);
            // Together with the loop's own step this passes the three characters of the escape.
            cur += 2;
        } else if (*cur != 0xFFFF) {
            toFill.append(*cur);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
//  Construction
// ---------------------------------------------------------------------------

SchemaValidationDriver::SchemaValidationDriver(WFXMLScanner& scanner, SchemaValidator* const ownSchemaValidator,
    XMLValidator* const ownDTDValidator, const bool withDTD, MemoryManager* const manager)
    : fScanner(scanner)
    , fOwnSchemaValidator(ownSchemaValidator)
    , fOwnDTDValidator(ownDTDValidator)
    , fWithDTD(withDTD)
    , fFallbackGrammar(0)
    , fDocTypeRoot(0)
    , fMemoryManager(manager)
    , fXsiSeen(false)
    , fGrammarKind(Grammar::DTDGrammarType)
    , fContentStatesCapacity(kInitialDepths)
    , fContentStates(0)
    , fLevels(0)
    , fCharContent(1023, manager)
    , fXPathMatchers(0)
    , fValueStores(0)
    , fActivator(0)
    , fParentIsSchema(false)
    , fXsiTypeGiven(false)
    , fXsiNilGiven(false)
    , fXsiType(63, manager)
    , fXsiNil(15, manager)
    , fEnded(0)
    , fEndedParent(0)
    , fEndedParentType(0)
    , fSchemaNamespaces(16, manager)
    , fSchemaPossible(0)
    , fTargetText(0)
    , fTargetId(0)
    , fUndeclaredAttr(manager)
    , fChildName(manager)
    , fValueBuffer(1023, manager)
    , fNormBuffer(1023, manager)
{
    // What is allocated here is held by raw pointers, and the destructor does not run for a
    // constructor that throws, so the handler must free it. The initialiser list has set the
    // pointers to null, which lets the handler delete those not reached yet.
    try {
        // The states are left unset. startTag writes a depth's state together with its
        // declaration, and a child is stepped only when that declaration is there.
        fContentStates = static_cast<unsigned int*>(manager->allocate(fContentStatesCapacity * sizeof(unsigned int)));
        fLevels = static_cast<Level*>(manager->allocate(fContentStatesCapacity * sizeof(Level)));
        // A null declaration marks a depth without a schema element. elementEnded and openDecl
        // read it, so no entry may be left unset.
        for (unsigned int index = 0; index < fContentStatesCapacity; ++index)
            fLevels[index] = Level { 0, kTopLevelScope, false, false };
        fXPathMatchers = new (manager) XPathMatcherStack(manager);
        fValueStores = new (manager) ValueStoreCache(manager);
        // Built on the two objects before it, so it is created after them and deleted before them,
        // both in the handler below and in the destructor.
        fActivator = new (manager) FieldActivator(fValueStores, fXPathMatchers, manager);
        fValueStores->setScanner(&fScanner);
    } catch (...) {
        delete fActivator;
        delete fValueStores;
        delete fXPathMatchers;
        manager->deallocate(fLevels);
        manager->deallocate(fContentStates);
        throw;
    }
}

// Frees what the constructor allocated. The scanner and the two validators were passed in and are
// not deleted here.
SchemaValidationDriver::~SchemaValidationDriver()
{
    fMemoryManager->deallocate(fContentStates);
    fMemoryManager->deallocate(fLevels);
    delete fActivator;
    delete fXPathMatchers;
    delete fValueStores;
}

// Both arrays grow together because one index, the depth, serves both. The new blocks are
// allocated before the old ones are touched, so an allocation that throws leaves the driver as it
// was. A Level reference taken before the call is dangling after it.
void SchemaValidationDriver::resizeElemState()
{
    const unsigned int newCapacity = fContentStatesCapacity * 2;
    unsigned int* const states = static_cast<unsigned int*>(fMemoryManager->allocate(newCapacity * sizeof(unsigned int)));
    Level* levels;
    // The first block is not yet a member, so it has to be freed here when the second allocation
    // fails.
    try {
        levels = static_cast<Level*>(fMemoryManager->allocate(newCapacity * sizeof(Level)));
    } catch (...) {
        fMemoryManager->deallocate(states);
        throw;
    }
    for (unsigned int index = 0; index < fContentStatesCapacity; ++index) {
        states[index] = fContentStates[index];
        levels[index] = fLevels[index];
    }
    // The new depths get the same empty level the constructor gives, so a depth not yet entered
    // never shows a declaration.
    for (unsigned int index = fContentStatesCapacity; index < newCapacity; ++index) {
        states[index] = 0;
        levels[index] = Level { 0, kTopLevelScope, false, false };
    }
    fMemoryManager->deallocate(fContentStates);
    fMemoryManager->deallocate(fLevels);
    fContentStates = states;
    fLevels = levels;
    fContentStatesCapacity = newCapacity;
}

// Gives the entry of a depth, growing the arrays when needed. One doubling is enough because tags
// open one depth at a time: with room for 16, depth 16 makes it 32. The reference holds until the
// next growth.
SchemaValidationDriver::Level& SchemaValidationDriver::levelAt(const unsigned int depth)
{
    if (depth >= fContentStatesCapacity)
        resizeElemState();
    return fLevels[depth];
}

// ---------------------------------------------------------------------------
//  Documents
// ---------------------------------------------------------------------------

void SchemaValidationDriver::reset()
{
    // The last document's end tag may still have a verdict waiting on its declaration, and a
    // cached grammar would carry it into this document.
    flush();
    fGrammarKind = Grammar::DTDGrammarType;
    fXsiSeen = false;
    // Val_Always validates from the first tag on. Val_Auto starts switched off, and
    // resolveSchemaGrammar switches it on when it finds a schema, so the flag must not survive
    // from the document before.
    fScanner.fValidate = fScanner.fValidationScheme == XMLScanner::Val_Always;
    fValueStores->startDocument();
    fXPathMatchers->clear();
    // The answers are filed by URI id and depend on the grammars the resolver holds. Both may
    // differ for the next document, so claimsTag has to ask again.
    fSchemaNamespaces.removeAllElements();
    fSchemaPossible = kNotAsked;

    XMLErrorReporter* const reporter = fScanner.fErrorReporter;
    GrammarResolver* const resolver = fScanner.fGrammarResolver;
    const bool exitOnFatal = fScanner.fExitOnFirstFatal;
    // Reporter, exit flag and resolver are copied from the scanner. A change made on the scanner
    // afterwards reaches this validator at the next reset or schema load.
    fOwnSchemaValidator->reset();
    fOwnSchemaValidator->setReporter(reporter);
    fOwnSchemaValidator->setExitOnFatal(exitOnFatal);
    fOwnSchemaValidator->setResolver(resolver);
    // An installed validator is reset whatever it handles, but gets the scanner's settings here
    // only when it handles schemas.
    if (userValidatorInForce()) {
        XMLValidator* const given = fScanner.fValidator;
        given->reset();
        if (given->handlesSchema()) {
            // Nothing but a schema validator can take the schema steps.
            SchemaValidator* const schemaGiven = dynamic_cast<SchemaValidator*>(given);
            // Refused before the first tag, because schemaValidator() uses an unchecked cast from
            // here on.
            if (!schemaGiven)
                ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
            schemaGiven->setReporter(reporter);
            schemaGiven->setExitOnFatal(exitOnFatal);
            schemaGiven->setResolver(resolver);
        }
    }
}

// The validator in force as a schema validator, or null while that validator handles no schemas,
// as under a DTD. Ask again after a grammar change, since useGrammar may swap the validator.
SchemaValidator* SchemaValidationDriver::schemaValidator() const
{
    XMLValidator* const validator = fScanner.fValidator;
    if (validator == fOwnSchemaValidator)
        return fOwnSchemaValidator;
    // A given validator that handles schemas was found to be one at reset.
    return validator && validator->handlesSchema() ? static_cast<SchemaValidator*>(validator) : 0;
}

// The scanner's fOutsideValidator flag does not decide this alone: the current validator may still
// be one of the driver's own two, and those may be swapped freely, while an installed one may not.
bool SchemaValidationDriver::userValidatorInForce() const
{
    const XMLValidator* const validator = fScanner.fValidator;
    return fScanner.fOutsideValidator && validator && validator != fOwnSchemaValidator
        && validator != fOwnDTDValidator;
}

// The verdict stays on the declaration while the end event goes out; the
// next instance must not find it. An element of the same declaration
// inside itself (a recursive declaration) left its parent's xsi:type
// there: it comes back from the validator's types.
void SchemaValidationDriver::flushEnded()
{
    // Needs fEnded to be set. The order of the two steps matters when child and parent share one
    // declaration: the reset clears the xsi:type that the next step then puts back.
    resetInstance(*fEnded);
    if (fEndedParent)
        fEndedParent->setXsiComplexTypeInfo(fEndedParentType);
    fEnded = 0;
}

// Looks the id up once and keeps it on the scanner. While the namespace is not in the pool the
// result is 0 and the lookup is repeated, so a caller must not take 0 for a match, which is why
// buildAttList tests the id before it compares.
unsigned int SchemaValidationDriver::xsiNamespaceId()
{
    // Pooled by the first binding of the namespace: until then no name is
    // in it.
    if (!fScanner.fSchemaInstanceNamespaceId && fScanner.fURIStringPool)
        fScanner.fSchemaInstanceNamespaceId = fScanner.fURIStringPool->getId(SchemaSymbols::fgURI_XSI);
    return fScanner.fSchemaInstanceNamespaceId;
}

const XMLCh* SchemaValidationDriver::uriText(const unsigned int uriId) const
{
    return fScanner.getURIText(uriId);
}

// The id of a grammar's target namespace: the empty namespace's id when it has none, and 0 when
// there is no pool or the text is not in it. The last answer is remembered by the address of the
// namespace text, so a run of tags under one grammar needs no search by text.
unsigned int SchemaValidationDriver::targetNamespaceId(const Grammar* const grammar) const
{
    const XMLCh* const target = grammar ? grammar->getTargetNamespace() : 0;
    if (!target || !*target)
        return fScanner.fEmptyNamespaceId;
    const XMLStringPool* const pool = fScanner.fURIStringPool;
    if (!pool)
        return 0;
    // A pool flushed since holds another text under the id, or none.
    if (target == fTargetText && pool->exists(fTargetId)
        && XMLString::equals(pool->getValueForId(fTargetId), target))
        return fTargetId;
    const unsigned int id = pool->getId(target);
    // An id of 0 is not remembered, so a namespace that enters the pool later is still found.
    if (id) {
        fTargetText = target;
        fTargetId = id;
    }
    return id;
}

// ---------------------------------------------------------------------------
//  Grammars
// ---------------------------------------------------------------------------

// Never fails while there is a fallback grammar.
bool SchemaValidationDriver::switchGrammar(const XMLCh* const uri)
{
    // The resolver's grammar goes before the fallback, which serves a namespace the resolver has
    // none for.
    Grammar* grammar = fScanner.fGrammarResolver ? fScanner.fGrammarResolver->getGrammar(uri) : 0;
    if (!grammar)
        grammar = fFallbackGrammar;
    // Grammar and validator stay as they were when this fails.
    if (!grammar)
        return false;
    useGrammar(grammar);
    return true;
}

// Puts a grammar in force with a validator that can handle its kind. A schema grammar met under
// the driver's DTD validator brings in fOwnSchemaValidator, and a DTD grammar the reverse. An
// installed validator is not replaced: a kind it cannot handle throws, before a field has changed.
void SchemaValidationDriver::useGrammar(Grammar* const grammar)
{
    const Grammar::GrammarTypes kind = grammar->getGrammarType();
    if (fWithDTD) {
        XMLValidator* const validator = fScanner.fValidator;
        if (kind == Grammar::SchemaGrammarType && !validator->handlesSchema()) {
            if (userValidatorInForce())
                ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
            fScanner.fValidator = fOwnSchemaValidator;
        } else if (kind == Grammar::DTDGrammarType && !validator->handlesDTD()) {
            if (userValidatorInForce())
                ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
            fScanner.fValidator = fOwnDTDValidator;
        }
    } else if (kind == Grammar::DTDGrammarType) {
        // Without DTD support there is no DTD validator to change to, so such a grammar is refused
        // outright.
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
    }
    // Set as one step, because the code here asks sometimes the grammar, sometimes fGrammarKind
    // and sometimes the validator, and the three have to agree.
    fScanner.fGrammar = grammar;
    fGrammarKind = kind;
    fScanner.fValidator->setGrammar(grammar);
}

// Pairs of a namespace and a location, split at white space.
void SchemaValidationDriver::parseSchemaLocation(const XMLCh* const value)
{
    // The first pass only counts the tokens, so that a list that does not pair up loads nothing at
    // all.
    unsigned int tokens = 0;
    for (const XMLCh* cur = value; *cur;) {
        while (*cur && isSpace(*cur))
            ++cur;
        if (!*cur)
            break;
        ++tokens;
        while (*cur && !isSpace(*cur))
            ++cur;
    }
    // "urn:a a.xsd urn:b" has three tokens: it is reported, and a.xsd is not loaded either.
    if (tokens % 2) {
        fScanner.emitError(XMLErrs::SchemaLocationAttributeDoesNotContainPairs);
        return;
    }

    ScopedBufferBid uriBid(&fScanner.fBufferPool);
    ScopedBufferBid locationBid(&fScanner.fBufferPool);
    XMLBuffer& uri = uriBid.buffer();
    XMLBuffer& location = locationBid.buffer();
    const XMLCh* cur = value;
    for (unsigned int pair = 0; pair < tokens / 2; ++pair) {
        XMLBuffer* const parts[] = { &uri, &location };
        for (XMLBuffer* const part : parts) {
            // No test for the end is needed. The count above promises another token, and a NUL
            // would stop the loop anyway.
            while (isSpace(*cur))
                ++cur;
            const XMLCh* const start = cur;
            while (*cur && !isSpace(*cur))
                ++cur;
            part->set(start, static_cast<unsigned int>(cur - start));
        }
        // The attribute puts the namespace first, while this method takes the location first.
        resolveSchemaGrammar(location.terminatedText(), uri.terminatedText());
    }
}

// Brings in the driver's schema validator while a DTD's is in force. useGrammar makes the same
// change, but resolveSchemaGrammar needs it earlier, before the schema is compiled, and calls
// useGrammar only if a DTD grammar is current.
void SchemaValidationDriver::takeSchemaValidator()
{
    if (!fWithDTD || fScanner.fValidator->handlesSchema())
        return;
    if (userValidatorInForce())
        ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
    fScanner.fValidator = fOwnSchemaValidator;
}

// Opens a schema location: the entity handler may first rewrite it and then supply a source, and
// failing that it is taken as a URL or a local file. The caller owns the result and deletes it.
InputSource* SchemaValidationDriver::schemaSource(XMLBuffer& location)
{
    if (XMLEntityHandler* const handler = fScanner.fEntityHandler) {
        ScopedBufferBid expandedBid(&fScanner.fBufferPool);
        XMLBuffer& expanded = expandedBid.buffer();
        // The rewritten id replaces the caller's text, so it is also what the fallback below opens
        // when resolveEntity supplies nothing.
        if (handler->expandSystemId(location.terminatedText(), expanded))
            location.set(expanded.terminatedText());
        if (InputSource* const source = handler->resolveEntity(XMLUni::fgZeroLenString, location.terminatedText(), 0))
            return source;
    }

    // A relative location is resolved against the external entity being read, so "a.xsd" is looked
    // for beside the document that names it.
    ReaderMgr::LastExtEntityInfo lastInfo;
    fScanner.fReaderMgr.getLastExtEntityInfo(lastInfo);
    return urlOrLocalFileSource(
        lastInfo.systemId, location.terminatedText(), fScanner.fStandardUriConformant, fMemoryManager);
}

// Makes a schema grammar for a namespace available, from the resolver or by compiling the document
// at the location. The empty string stands for no namespace. A grammar the resolver holds wins, so
// a second location given for the same namespace is not opened. Without a resolver nothing
// happens.
void SchemaValidationDriver::resolveSchemaGrammar(const XMLCh* const location, const XMLCh* const uri)
{
    GrammarResolver* const resolver = fScanner.fGrammarResolver;
    if (!resolver)
        return;
    Grammar* const held = resolver->getGrammar(uri);
    // A DTD grammar held under the same key does not count, and the schema is still read.
    if (held && held->getGrammarType() == Grammar::SchemaGrammarType) {
        // From now on claimsTag has to look at namespaces, even if it found earlier that the
        // resolver held no schema grammar.
        fSchemaPossible = kHasSchema;
        // With Val_Auto the first schema switches validation on. The scanner's flag and the
        // element stack's have to change together, because the tag being read is already on the
        // stack.
        if (fScanner.fValidationScheme == XMLScanner::Val_Auto && !fScanner.fValidate) {
            fScanner.fValidate = true;
            fScanner.fElemStack.setValidating(true);
        }
        takeSchemaValidator();
        // A schema grammar already in force stays: findElementDecl changes to this one by
        // namespace when a tag calls for it.
        if (fGrammarKind == Grammar::DTDGrammarType)
            useGrammar(held);
        return;
    }

    XSDDOMParser parser(0, fMemoryManager);
    parser.useLoadingScanner(fScanner);
    ScopedBufferBid locationBid(&fScanner.fBufferPool);
    XMLBuffer& normalized = locationBid.buffer();
    normalizeURI(location, normalized);
    // Kept to the end of the method, since compileSchema is given a system id that belongs to this
    // source.
    Janitor<InputSource> source(schemaSource(normalized));
    // Trouble in the parse stops the scan only under exit-on-first-fatal. Otherwise the tree that
    // was built is used, and without a root element nothing is loaded.
    if (parser.parseSchemaDocument(*source) && fScanner.fExitOnFirstFatal)
        fScanner.emitError(XMLErrs::FatalErrorEncounteredDuringSchemaScan);

    const DOMDocument* const document = parser.getDocument();
    DOMElement* const root = document ? document->getDocumentElement() : 0;
    if (!root)
        return;

    const XMLCh* const targetNamespace = root->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE);
    // If the location says "urn:a a.xsd" but a.xsd declares "urn:b", the difference is reported
    // while validating or under Val_Auto. The schema is then still compiled for urn:b, unless the
    // resolver already holds a schema grammar for that namespace.
    if (!XMLString::equals(targetNamespace, uri)) {
        if (fScanner.fValidate || fScanner.fValidationScheme == XMLScanner::Val_Auto)
            fScanner.fValidator->emitError(XMLValid::SchemaDifferentTargetNamespaceFromOne, location, uri);
        Grammar* const own = resolver->getGrammar(targetNamespace);
        if (own && own->getGrammarType() == Grammar::SchemaGrammarType)
            return;
    }

    fSchemaPossible = kHasSchema;
    if (fScanner.fValidationScheme == XMLScanner::Val_Auto && !fScanner.fValidate) {
        fScanner.fValidate = true;
        fScanner.fElemStack.setValidating(true);
    }
    // Must come before the compilation and before preContentValidation below, which goes to
    // whichever validator is in force.
    takeSchemaValidator();
    SchemaGrammar* const grammar = compileSchema(*root, source->getSystemId());
    // Tested after the compilation. With a schema grammar in force the new one waits in the
    // resolver until a tag of its namespace asks for it.
    if (fGrammarKind == Grammar::DTDGrammarType)
        useGrammar(grammar);
    if (fScanner.fValidate)
        fScanner.fValidator->preContentValidation(false, false);
}

// The grammar is the resolver's as soon as the traversal registers it
// (before it reads the schema's content): a traversal that throws deletes
// only a grammar the resolver does not hold.
SchemaGrammar* SchemaValidationDriver::compileSchema(DOMElement& root, const XMLCh* const systemId)
{
    GrammarResolver* const resolver = fScanner.fGrammarResolver;
    SchemaGrammar* const grammar = new (fMemoryManager) SchemaGrammar(fMemoryManager);
    // The constructor of the traversal does the whole work, so the object is not used again.
    try {
        TraverseSchema traversal(&root, fScanner.fURIStringPool, grammar, resolver, &fScanner, systemId,
            fScanner.fEntityHandler, fScanner.fErrorReporter, fMemoryManager);
    } catch (...) {
        // Decides who owns the half-built grammar. Without a namespace text it cannot be found in
        // the resolver, and if the resolver returns this very grammar it is the resolver's, so
        // that deleting it here would leave a dangling entry.
        const XMLCh* const targetNamespace = grammar->getTargetNamespace();
        if (!targetNamespace || resolver->getGrammar(targetNamespace) != grammar)
            delete grammar;
        throw;
    }
    return grammar;
}

// Loads a schema apart from a document scan, so the validator is set up here as reset would do it.
// Gives null when there is no root element or no resolver. The caller does not own the grammar
// returned.
Grammar* SchemaValidationDriver::loadXMLSchemaGrammar(const InputSource& src, const bool toCache)
{
    GrammarResolver* const resolver = fScanner.fGrammarResolver;
    fOwnSchemaValidator->reset();
    fOwnSchemaValidator->setReporter(fScanner.fErrorReporter);
    fOwnSchemaValidator->setExitOnFatal(fScanner.fExitOnFirstFatal);
    fOwnSchemaValidator->setResolver(resolver);
    if (fScanner.fOutsideValidator && fScanner.fValidator != fOwnSchemaValidator)
        fScanner.fValidator->reset();
    // An installed validator that handles no schemas is an error only while validation is on. With
    // it off the driver's own validator takes its place.
    if (fWithDTD && !fScanner.fValidator->handlesSchema()) {
        if (fScanner.fOutsideValidator && fScanner.fValidate)
            ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
        fScanner.fValidator = fOwnSchemaValidator;
    }

    XSDDOMParser parser(0, fMemoryManager);
    parser.useLoadingScanner(fScanner);
    if (parser.parseSchemaDocument(const_cast<InputSource&>(src)) && fScanner.fExitOnFirstFatal)
        fScanner.emitError(XMLErrs::FatalErrorEncounteredDuringSchemaScan);
    const DOMDocument* const document = parser.getDocument();
    DOMElement* const root = document ? document->getDocumentElement() : 0;
    if (!root || !resolver)
        return 0;

    SchemaGrammar* const grammar = compileSchema(*root, src.getSystemId());
    // The validator has to be given the grammar before it can check it. Without validation the
    // schema is compiled but not checked in this way.
    if (fScanner.fValidate) {
        fScanner.fValidator->setGrammar(grammar);
        fScanner.fValidator->preContentValidation(false, true);
    }
    if (toCache)
        resolver->cacheGrammars();
    return grammar;
}

// The prefixes of the attributes are not resolved yet: those of the tag's
// own declarations are bound, the others are looked up without a report
// (their resolution reports them).
void SchemaValidationDriver::readXsiAttributes(const unsigned int count)
{
    // Works in two passes. The first looks for a declaration of the schema-instance namespace, the
    // second reads that namespace's attributes. They cannot be one, since attributes come in free
    // order and xsi:type may stand before the xmlns:xsi that binds its prefix.
    RefVectorOf<XMLAttr>& attrs = *fScanner.fAttrList;
    // Only a tag that declares namespaces has bindings on its level.
    if (fScanner.fElemStack.topElement()->fBindingCount) {
        // The list may be longer than count: entries past it are left from earlier tags and must
        // not be read.
        for (unsigned int index = 0; index < count; ++index) {
            const XMLAttr* const attr = attrs.elementAt(index);
            const XMLCh* const prefix = attr->getPrefix();
            const XMLCh* const localPart = attr->getName();
            // Covers both forms: xmlns:p="..." has the prefix "xmlns", and xmlns="..." has no
            // prefix and the local name "xmlns".
            const bool declaration = XMLString::equals(prefix, XMLUni::fgXMLNSString)
                || (!*prefix && XMLString::equals(localPart, XMLUni::fgXMLNSString));
            // The flag stays set for the rest of the document, even after the element with the
            // binding has ended. It only says that looking is worthwhile; the prefix lookup below
            // decides by the bindings in scope.
            if (declaration && XMLString::equals(attr->getValue(), SchemaSymbols::fgURI_XSI))
                fXsiSeen = true;
        }
    }
    // The attributes whose prefixes the scan left to resolve: those of
    // neither xml nor xmlns.
    const ValueVectorOf<XMLAttr*>& prefixed = *fScanner.fPendingPrefixedAttrs;
    const unsigned int prefixedCount = prefixed.size();
    if (!fXsiSeen || !prefixedCount || (fWithDTD && !fScanner.fDoSchema))
        return;

    const unsigned int xsiId = xsiNamespaceId();
    for (unsigned int index = 0; index < prefixedCount; ++index) {
        const XMLAttr* const attr = prefixed.elementAt(index);
        const XMLCh* const prefix = attr->getPrefix();
        bool unknown = false;
        // The namespace counts, not the prefix: with xmlns:i bound to the schema-instance
        // namespace, i:type is read just as xsi:type is.
        if (fScanner.fElemStack.mapPrefixToURI(prefix, ElemStack::Mode_Attribute, unknown) != xsiId || unknown)
            continue;
        const XMLCh* const localPart = attr->getName();
        const XMLCh* const value = attr->getValue();
        if (XMLString::equals(localPart, SchemaSymbols::fgXSI_SCHEMALOCACTION)) {
            // Loaded at once, so that this same tag can be looked up in the new grammar. The type
            // and nil attributes are only kept here, for giveXsiAttributes to hand over later.
            parseSchemaLocation(value);
        } else if (XMLString::equals(localPart, SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCACTION)) {
            resolveSchemaGrammar(value, XMLUni::fgZeroLenString);
        } else if (XMLString::equals(localPart, SchemaSymbols::fgXSI_TYPE)) {
            // A QName: white space around it collapses away.
            const XMLCh* start = value;
            while (isSpace(*start))
                ++start;
            const XMLCh* end = start + XMLString::stringLen(start);
            while (end > start && isSpace(end[-1]))
                --end;
            fXsiType.set(start, static_cast<unsigned int>(end - start));
            fXsiTypeGiven = true;
        } else if (XMLString::equals(localPart, SchemaSymbols::fgATT_NILL)) {
            // Kept as written; the validator decides in giveXsiAttributes which values mean nil.
            fXsiNil.set(value);
            fXsiNilGiven = true;
        }
    }
}

// ---------------------------------------------------------------------------
//  Start tags
// ---------------------------------------------------------------------------

bool SchemaValidationDriver::startTagOfAnyGrammar(const XMLElementDecl& tagDecl, const unsigned int count)
{
    // First step for a start tag. True sends the tag to the schema half, false leaves it with the
    // DTD. The flush comes first, because this tag may use the declaration that the last end tag
    // left a verdict on.
    flush();
    // What was gathered so far is the parent's text; the value of this element starts empty.
    fCharContent.clear();
    ElemStack& elemStack = fScanner.fElemStack;
    elemStack.setValidating(fScanner.fValidate);
    // The tag is on the stack already, so its depth is one less than the level: 0 for the root
    // element.
    const unsigned int depth = elemStack.getLevel() - 1;
    // The schema-only scanner knows no other grammar, whatever kind it
    // records.
    fParentIsSchema = depth && (!fWithDTD || fGrammarKind == Grammar::SchemaGrammarType);
    // Cleared for each tag, so that one without xsi:type or xsi:nil does not inherit those of an
    // earlier tag.
    fXsiTypeGiven = false;
    fXsiNilGiven = false;

    // The locations set on the scanner are read once, at the root, and before the tag's own. As
    // resolveSchemaGrammar keeps a schema it already holds, they win over the document's location
    // for the same namespace.
    if (!depth && (fScanner.fDoSchema || !fWithDTD)) {
        if (const XMLCh* const locations = fScanner.fExternalSchemaLocation)
            parseSchemaLocation(locations);
        if (const XMLCh* const location = fScanner.fExternalNoNamespaceSchemaLocation)
            resolveSchemaGrammar(location, XMLUni::fgZeroLenString);
    }
    // A tag can carry attributes of the schema-instance namespace only if it declares a namespace
    // itself, or if that one was declared before and the tag has prefixed attributes. Other tags
    // skip the work.
    if (elemStack.topElement()->fBindingCount || (fXsiSeen && fScanner.fPendingPrefixedAttrs->size()))
        readXsiAttributes(count);
    if (!fWithDTD || fGrammarKind == Grammar::SchemaGrammarType || (fSchemaPossible != kNoSchema && claimsTag(tagDecl)))
        return true;
    // The DTD's, under the grammar in force now.
    levelAt(depth) = Level { 0, kTopLevelScope, false, false };
    elemStack.setLevelGrammar(fScanner.fGrammar);
    return false;
}

// The namespace is asked first: most tags under the DTD have none, or one
// without a schema grammar.
bool SchemaValidationDriver::claimsTag(const XMLElementDecl& tagDecl)
{
    // Two stored answers keep this cheap: whether the resolver holds a schema grammar at all, and
    // for each URI id whether that namespace has one. The whole test serves tags met under a DTD
    // grammar.
    if (fSchemaPossible == kNotAsked)
        fSchemaPossible = fScanner.fGrammarResolver && fScanner.fGrammarResolver->holdsSchemaGrammar() ? kHasSchema : kNoSchema;
    if (fSchemaPossible == kNoSchema)
        return false;
    // The namespace the scanner found for the tag's name last, while the
    // bindings are the same.
    unsigned int uriId;
    const WFXMLScanner::RecentDecl* const recent = fScanner.fLastRecent;
    if (recent && recent->decl == &tagDecl && recent->bindingsVersion == fScanner.fElemStack.getBindingsVersion()) {
        uriId = recent->uriId;
    } else {
        bool unknown = false;
        uriId = fScanner.fElemStack.mapPrefixToURI(
            tagDecl.getElementName()->getPrefix(), ElemStack::Mode_Element, unknown);
        // A tag with an unbound prefix has no namespace to look for and stays with the DTD.
        if (unknown)
            return false;
    }
    // The test takes 0 for "not asked", so kNotAsked must stay 0.
    if (uriId >= fSchemaNamespaces.size() || !fSchemaNamespaces.elementAt(uriId)) {
        const Grammar* const schema = fScanner.fGrammarResolver->getGrammar(uriText(uriId));
        const bool hasSchema = schema && schema->getGrammarType() == Grammar::SchemaGrammarType;
        // Ids need not arrive in order. With two entries and id 5, entries 2 to 5 are added as not
        // asked, and then entry 5 gets its answer.
        while (fSchemaNamespaces.size() <= uriId)
            fSchemaNamespaces.addElement(kNotAsked);
        fSchemaNamespaces.setElementAt(hasSchema ? kHasSchema : kNoSchema, uriId);
    }
    // A schema for the namespace is not enough: a tag that the grammar in force declares remains
    // with that grammar.
    const Grammar* const grammar = fScanner.fGrammar;
    return fSchemaNamespaces.elementAt(uriId) == kHasSchema && grammar
        && !grammar->getElemDecl(fScanner.fEmptyNamespaceId, tagDecl.getLocalPart(), tagDecl.getFullName(), kTopLevel);
}

// Searches the grammar in force and no other, so a caller that wants another namespace's grammar
// has to change to it first. The signed scope is converted here, which turns -1 into the top-level
// value.
XMLElementDecl* SchemaValidationDriver::lookUp(
    const unsigned int uriId, const XMLCh* const localPart, const XMLCh* const rawName, const int scope) const
{
    return fScanner.fGrammar->getElemDecl(uriId, localPart, rawName, static_cast<unsigned int>(scope));
}

// The grammar of the element's namespace, then a global declaration for a
// local name, then the other namespace (the element should or should not
// have been qualified); a name none of them knows gets an undeclared
// declaration in the grammar the tag began under. A declaration the DTD
// holds is the DTD's business: it comes back with the DTD current.
SchemaValidationDriver::Lookup SchemaValidationDriver::findElementDecl(
    const XMLElementDecl& tagDecl, const unsigned int uriId, const int scope)
{
    Lookup found { 0, false, false, false };
    const XMLCh* const localPart = tagDecl.getLocalPart();
    const XMLCh* const rawName = tagDecl.getFullName();
    const unsigned int emptyId = fScanner.fEmptyNamespaceId;
    // The grammar to go back to: the lookups below may leave another one in force on the way.
    Grammar* const start = fScanner.fGrammar;
    const unsigned int orgUri = targetNamespaceId(start);
    XMLElementDecl*& decl = found.decl;

    // A name in a namespace: first the parent's scope in the current grammar, then the same in the
    // namespace's own grammar, then the global declarations, and last the local ones without a
    // namespace.
    if (uriId != emptyId) {
        decl = lookUp(uriId, localPart, rawName, scope);
        // No change is made when the current grammar is already that namespace's. Otherwise the
        // fallback grammar may come in, and the lookup in it then simply finds nothing or an
        // earlier undeclared entry.
        if (!decl && orgUri != uriId) {
            switchGrammar(uriText(uriId));
            decl = lookUp(uriId, localPart, rawName, scope);
        }
        if (!decl && scope != kTopLevelScope) {
            decl = lookUp(uriId, localPart, rawName, kTopLevelScope);
            if (!decl) {
                // For a tag such as p:item where the schema declares a local item without a
                // namespace. The declaration is used all the same, so that content and attributes
                // can still be checked against it.
                decl = lookUp(emptyId, localPart, rawName, scope);
                // A faulted-in entry was made for an earlier unknown tag. It says nothing about
                // how the schema wants the name written, so it brings no such error.
                if (decl && decl->getOrigin() != XMLElementDecl::FaultedIn) {
                    if (fScanner.fValidate) {
                        fScanner.fValidator->emitError(XMLValid::ElementShouldUnQualified, decl->getFullName());
                        found.errorBefore = true;
                    } else {
                        found.laxBefore = true;
                    }
                }
            }
        }
    } else {
        // A name without a namespace goes the same way the other way round, ending with a local
        // declaration that belongs to the target namespace.
        decl = lookUp(emptyId, localPart, rawName, scope);
        // The grammar of no grammar's namespace (the document's DTD, or an
        // empty one) has no namespace either: the resolver's is still asked.
        if (!decl && (orgUri != emptyId || start == fFallbackGrammar)) {
            switchGrammar(XMLUni::fgZeroLenString);
            decl = lookUp(emptyId, localPart, rawName, scope);
        }
        if (!decl && scope != kTopLevelScope) {
            decl = lookUp(emptyId, localPart, rawName, kTopLevelScope);
            if (!decl && orgUri != emptyId) {
                // The change above may have put another grammar in force, but the qualified
                // declaration looked for next is in the one the tag began under.
                useGrammar(start);
                decl = lookUp(orgUri, localPart, rawName, scope);
                if (decl && decl->getOrigin() != XMLElementDecl::FaultedIn && fScanner.fValidate) {
                    fScanner.fValidator->emitError(XMLValid::ElementShouldQualified, decl->getFullName());
                    found.errorBefore = true;
                }
            }
        }
    }

    if (!decl) {
        // A tag the DTD left to the schema grammar of its namespace stays
        // with that grammar.
        const bool leftByDTD = start->getGrammarType() != Grammar::SchemaGrammarType
            && fScanner.fGrammar->getGrammarType() == Grammar::SchemaGrammarType;
        if (fScanner.fGrammar != start && !leftByDTD)
            useGrammar(start);
        // Under the DTD the DTD code knows what to say.
        if (fScanner.fGrammar->getGrammarType() == Grammar::SchemaGrammarType) {
            // The entry remains in the grammar, so the next tag of this name and scope finds it.
            // That is why wasAdded is true for the first such tag only, and startTag goes by the
            // origin for the later ones.
            decl = fScanner.fGrammar->putElemDecl(uriId, localPart, tagDecl.getElementName()->getPrefix(), rawName,
                static_cast<unsigned int>(scope), true);
            found.wasAdded = true;
        }
    }
    return found;
}

// The parent's content model takes the child one step: an element leaf of
// its name or of a head it substitutes for, or a wildcard of its namespace.
// A skip wildcard turns validation off for the child and what it holds.
bool SchemaValidationDriver::laxElementValidation(const QName& child, const ContentLeafNameTypeVector& leafs,
    const XMLContentModel& model, const unsigned int parentDepth)
{
    const unsigned int state = fContentStates[parentDepth];
    // An earlier sibling did not fit, and no step leads out of that state. Nothing is reported
    // here: checkContent finds the misfit again at the parent's end tag.
    if (state == XMLContentModel::gInvalidTrans)
        return false;

    const unsigned int childURI = child.getURI();
    const unsigned int leafCount = leafs.getLeafCount();
    SubstitutionGroupComparator comparator(fScanner.fGrammarResolver, fScanner.fURIStringPool);
    bool lax = false;
    bool skip = false;
    unsigned int next = XMLContentModel::gInvalidTrans;
    // The first leaf that matches and has a transition decides, so the order of the leaves is the
    // order of preference.
    for (unsigned int index = 0; index < leafCount; ++index) {
        QName* const leaf = leafs.getLeafNameAt(index);
        const int type = leafs.getLeafTypeAt(index);
        if (type == ContentSpecNode::Leaf) {
            const bool candidate = (childURI == leaf->getURI()
                                       && XMLString::equals(child.getLocalPart(), leaf->getLocalPart()))
                || (fScanner.fGrammarResolver && comparator.isEquivalentTo(const_cast<QName*>(&child), leaf));
            if (!candidate)
                continue;
            next = model.getTransition(state, index);
            // A leaf with the right name but no transition from the present state does not end the
            // search, since a later leaf or wildcard may still take the child.
            if (next != XMLContentModel::gInvalidTrans)
                break;
            continue;
        }
        // The low four bits tell which namespaces the wildcard admits. The skip and lax variants
        // share them and are told apart further down.
        const int kind = type & 0x0F;
        bool matches;
        if (kind == ContentSpecNode::Any)
            matches = true;
        else if (kind == ContentSpecNode::AnyOther)
            // An unqualified element is in no namespace, which no other
            // namespace wildcard admits.
            matches = childURI != leaf->getURI() && childURI != fScanner.fEmptyNamespaceId;
        else if (kind == ContentSpecNode::AnyNamespace)
            matches = childURI == leaf->getURI();
        else
            continue;
        if (!matches)
            continue;
        // Matching the namespace is not enough: the wildcard must also be reachable from the
        // present state, or the search goes on.
        next = model.getTransition(state, index);
        if (next != XMLContentModel::gInvalidTrans) {
            // Both range tests depend on the order of the enumerators, with the three skip kinds
            // next to each other and the three lax kinds likewise.
            skip = type >= ContentSpecNode::AnySkip && type <= ContentSpecNode::AnyNamespaceSkip;
            lax = type >= ContentSpecNode::AnyLax && type <= ContentSpecNode::AnyNamespaceLax;
            break;
        }
    }
    // Stored on failure too, which is what makes the later siblings return at the top of this
    // method.
    fContentStates[parentDepth] = next;
    if (next == XMLContentModel::gInvalidTrans)
        return false;
    // A skip wildcard is settled here. For a lax one the caller decides, once it knows whether the
    // child has a declaration.
    if (skip)
        setValidationOff();
    return lax;
}

// Both flags are needed: the scanner's governs the steps that follow, and the stack's belongs to
// the open level. startTagOfAnyGrammar hands the scanner's flag on to each tag inside, so the
// whole content goes unvalidated.
void SchemaValidationDriver::setValidationOff()
{
    fScanner.fValidate = false;
    fScanner.fElemStack.setValidating(false);
}

// The validator takes the tag's xsi:type and xsi:nil just before it
// validates the element, so that a tag it does not validate leaves nothing
// for the next one.
void SchemaValidationDriver::giveXsiAttributes()
{
    SchemaValidator* const validator = schemaValidator();
    if (!validator)
        return;
    // Both are set for each validated tag, also to false, so a nil from an earlier element does
    // not linger. An xsi:nil whose value is not a nil value counts as given but not as requested.
    validator->setNilRequested(fXsiNilGiven && validator->isNilValue(fXsiNil.terminatedText()));
    validator->setNilGiven(fXsiNilGiven);
    if (!fXsiTypeGiven)
        return;
    ScopedBufferBid prefixBid(&fScanner.fBufferPool);
    XMLBuffer& prefix = prefixBid.buffer();
    const XMLCh* const typeName = fXsiType.terminatedText();
    int colon = -1;
    // Resolved like an element name, so that a type name without a prefix can take the default
    // namespace, which attribute names do not.
    const unsigned int uriId = fScanner.resolveQName(typeName, prefix, ElemStack::Mode_Element, colon);
    // In "p:T" the colon is at 1 and the local name begins at 2. Without a colon the value is -1,
    // and the sum of 0 gives the whole name.
    validator->setXsiTypeName(
        new (fMemoryManager) QName(prefix.terminatedText(), typeName + colon + 1, uriId, fMemoryManager));
}

// Takes a tag that startTagOfAnyGrammar has accepted: it steps the parent's model, finds the
// declaration, validates the element, moves on to its type's scope and grammar, and then builds
// the attributes. False means the lookup ended under the DTD; newCount is then not set and the
// level not filled in.
bool SchemaValidationDriver::startTag(
    XMLElementDecl& tagDecl, const unsigned int uriId, const unsigned int count, unsigned int& newCount)
{
    ElemStack& elemStack = fScanner.fElemStack;
    const unsigned int elemDepth = elemStack.getLevel() - 1;
    const bool isRoot = elemDepth == 0;
    // Called for the growth alone. It has to happen before the reference into fLevels below is
    // taken, because growing moves the array.
    levelAt(elemDepth);

    // The parent's content model, when its children are stepped.
    bool laxThisOne = false;
    int currentScope = kTopLevelScope;
    XMLContentModel* parentModel = 0;
    ContentLeafNameTypeVector* leafs = 0;
    // False for the root element, so the index below cannot wrap around from depth 0.
    if (fParentIsSchema) {
        const Level& parent = fLevels[elemDepth - 1];
        currentScope = parent.scope;
        if (SchemaElementDecl* const parentDecl = parent.decl) {
            // Only content that holds elements has a model to step. A parent with simple or empty
            // content leaves leafs null, and its end tag finds the misplaced child.
            const int model = modelOf(*parentDecl);
            if (model == SchemaElementDecl::Mixed_Simple || model == SchemaElementDecl::Mixed_Complex
                || model == SchemaElementDecl::Children) {
                // A model too complex to build is the parent's end tag's
                // report; its children are not stepped.
                try {
                    parentModel = parentDecl->getContentModel();
                } catch (const XMLException&) {
                    parentModel = 0;
                }
                leafs = parentModel ? parentModel->getContentLeafNameTypeVector() : 0;
            } else if (model == SchemaElementDecl::Any) {
                // Such content takes whatever child comes, so one without a declaration is not an
                // error, just as under a lax wildcard.
                laxThisOne = true;
            }
        }
    }

    const XMLCh* const prefix = tagDecl.getElementName()->getPrefix();
    // Read before a wildcard can switch validation off for this child. It still tells below
    // whether the parent is being validated.
    const bool parentValidating = fScanner.fValidate;
    if (leafs) {
        fChildName.setName(prefix, tagDecl.getLocalPart(), uriId);
        // Stepped before the lookup, because a skip wildcard has to switch validation off before
        // findElementDecl can report a wrongly qualified name.
        laxThisOne = laxElementValidation(fChildName, *leafs, *parentModel, elemDepth - 1);
    }

    const Lookup found = findElementDecl(tagDecl, uriId, currentScope);
    // Has to come before the declaration is used: under the DTD the lookup may have found nothing,
    // and the pointer is then null.
    if (fScanner.fGrammar->getGrammarType() != Grammar::SchemaGrammarType)
        return false;
    SchemaElementDecl& decl = *static_cast<SchemaElementDecl*>(found.decl);

    if (found.wasAdded) {
        if (laxThisOne)
            setValidationOff();
        else if (fScanner.fValidate)
            decl.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
        // Asked again, because the lax case above has just switched validation off.
        if (fScanner.fValidate) {
            decl.setOrigin(XMLElementDecl::FaultedIn);
            // An element without a declaration is validated against the
            // type its xsi:type names.
            if (!fXsiTypeGiven) {
                // Not reported when an xsi:type came with the tag. A lax wildcard has left this
                // branch earlier, by turning validation off.
                fScanner.fValidator->emitError(XMLValid::UnknownElement, decl.getFullName());
                decl.setValidity(PSVIDefs::VALIDITY_INVALID);
            }
        }
    } else {
        // An entry that is not declared was made by an earlier unknown tag. It must be treated as
        // that first one was, or only the first of several equal mistakes would be reported.
        const bool declared = decl.getOrigin() == XMLElementDecl::Declared;
        if (!declared && laxThisOne) {
            // As the first instance that made the declaration: not validated.
            setValidationOff();
            decl.setValidationAttempted(PSVIDefs::VALIDATION_NONE);
            decl.setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
        } else {
            if (!found.laxBefore && fScanner.fValidate) {
                // The element starts out as fully validated and valid. Errors found from here on,
                // in its attributes, children or content, lower the verdict.
                decl.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
                decl.setValidity(PSVIDefs::VALIDITY_VALID);
            }
            if (!declared && fScanner.fValidate && !fXsiTypeGiven) {
                fScanner.fValidator->emitError(XMLValid::UnknownElement, decl.getFullName());
                decl.setValidity(PSVIDefs::VALIDITY_INVALID);
                decl.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
            }
        }
        // An enclosing element of the same declaration may have left its xsi:type here, and this
        // instance must not be read with it. flushEnded gives the enclosing one its complex type
        // back.
        decl.setXsiComplexTypeInfo(0);
        decl.setXsiSimpleTypeInfo(0);
    }
    // Only now, since the branches above would have overwritten the mark with a valid one.
    if (found.errorBefore)
        decl.setValidity(PSVIDefs::VALIDITY_INVALID);

    // Taken before the type below may change the grammar, so it is the grammar the root element
    // was found in.
    if (isRoot)
        fScanner.fRootGrammar = fScanner.fGrammar;
    if (fScanner.fValidate) {
        giveXsiAttributes();
        fScanner.fValidator->validateElement(&decl);
    }

    // The type's scope holds the children's local declarations, and its
    // namespace's grammar their global ones. A type of a namespace the
    // resolver has no schema grammar for (a built-in one) leaves the
    // grammar as it is.
    if (const ComplexTypeInfo* const type = decl.getEffectiveTypeInfo()) {
        currentScope = type->getScopeDefined();
        const XMLCh* const typeName = type->getTypeName();
        // A name that begins with '#' carries no namespace, so it gives no reason to change the
        // grammar.
        const bool named = typeName && *typeName != chPound;
        const XMLCh* const target = fScanner.fGrammar->getTargetNamespace();
        // Most types are of the grammar in force: the name is that
        // namespace (without a comma), then the comma. One pass tells.
        unsigned int matched = 0;
        if (named && target) {
            while (target[matched] && target[matched] != chComma && target[matched] == typeName[matched])
                ++matched;
        }
        // For target "urn:a" and type "urn:a,T" five characters match, the target ends and a comma
        // follows, so the type is of this grammar. For "urn:ab,T" five match as well, but 'b'
        // follows; the comma is then found at 6 and the grammar of "urn:ab" is looked up.
        const bool ofCurrent = matched > 0 && !target[matched] && typeName[matched] == chComma;
        const int comma = named && !ofCurrent ? XMLString::indexOf(typeName, chComma) : -1;
        // A comma at 0 means a type without a namespace, and -1 that none was searched for or
        // found. Either way the grammar stays.
        if (comma > 0 && fScanner.fGrammarResolver) {
            ScopedBufferBid uriBid(&fScanner.fBufferPool);
            XMLBuffer& typeURI = uriBid.buffer();
            typeURI.set(typeName, static_cast<unsigned int>(comma));
            Grammar* const typeGrammar = fScanner.fGrammarResolver->getGrammar(typeURI.terminatedText());
            if (typeGrammar && typeGrammar != fScanner.fGrammar
                && typeGrammar->getGrammarType() == Grammar::SchemaGrammarType)
                useGrammar(typeGrammar);
        }
    }
    elemStack.setScope(currentScope);
    const SchemaValidator* const nilValidator = fScanner.fValidate ? schemaValidator() : 0;
    // Nil is kept for each level because the validator holds a single value, which the children
    // overwrite. elementEnded hands it back before it checks the content.
    fLevels[elemDepth] = Level { &decl, currentScope, false, nilValidator && nilValidator->getNilRequested() };
    // The content model starts in state 0, and the first child is stepped from there.
    fContentStates[elemDepth] = 0;
    // Set after the type may have changed the grammar, so the level records the grammar its
    // children are looked up in, not the one that declared the element.
    elemStack.setLevelGrammar(fScanner.fGrammar);

    if (isRoot && fScanner.fValidate && fDocTypeRoot && !XMLString::equals(fDocTypeRoot, tagDecl.getFullName()))
        fScanner.fValidator->emitError(XMLValid::RootElementDifferentFromDOCTYPE, tagDecl.getFullName(), fDocTypeRoot);
    // Goes by the parent's flag, not the child's: a child under a skip wildcard is not validated
    // itself, but the parent's content check must still count it.
    if (!isRoot && parentValidating)
        elemStack.addChild(decl.getElementName(), true);

    // Needs the type to be settled, since with it come the attribute declarations, the wildcard
    // and the defaults.
    newCount = buildAttList(count, decl);
    // Comes after the attribute list, so that the matchers see normalised values and the added
    // defaults, newCount entries in all.
    if (fScanner.fValidate)
        startIdentityConstraints(decl, uriId, prefix, newCount, elemDepth);
    fScanner.fReportedDecl = &decl;
    return true;
}

// Its lookup may have left another grammar in force than its parent's.
void SchemaValidationDriver::dtdTagStarted()
{
    ElemStack& elemStack = fScanner.fElemStack;
    // The null declaration keeps the schema steps away from this level: a child finds no model to
    // step, and elementEnded returns the declaration from the element stack.
    levelAt(elemStack.getLevel() - 1) = Level { 0, kTopLevelScope, true, false };
    elemStack.setLevelGrammar(fScanner.fGrammar);
}

// ---------------------------------------------------------------------------
//  Attributes
// ---------------------------------------------------------------------------

// Values come as the scan left them: references expanded, every white-space
// character written as such a space. Namespace declarations, xml and xsi
// attributes are CDATA and are not validated.
unsigned int SchemaValidationDriver::buildAttList(const unsigned int count, SchemaElementDecl& elemDecl)
{
    // An element without a type keeps no defaults: its own table holds the
    // attributes that came, and is emptied for each tag.
    elemDecl.resetDefs();
    const bool withDefaults = elemDecl.hasAttDefs();
    if (!withDefaults && !count)
        return 0;

    RefVectorOf<XMLAttr>& attrs = *fScanner.fAttrList;
    XMLValidator* const validator = fScanner.fValidator;
    SchemaValidator* const schema = schemaValidator();
    const bool validate = fScanner.fValidate;
    const bool normalize = fScanner.fDatatypeNormalization;
    const unsigned int emptyId = fScanner.fEmptyNamespaceId;
    const unsigned int xsiId = xsiNamespaceId();
    const XMLCh* const elemName = elemDecl.getFullName();
    // This loop takes the attributes that came and marks their declarations as provided. The loop
    // after it walks the declared ones and uses that mark to find those missing.
    for (unsigned int index = 0; index < count; ++index) {
        XMLAttr* const attr = attrs.elementAt(index);
        const unsigned int uriId = attr->getURIId();
        const XMLCh* const localPart = attr->getName();
        if (uriId == fScanner.fXMLNSNamespaceId || uriId == fScanner.fXMLNamespaceId
            || XMLString::equals(localPart, XMLUni::fgXMLNSString) || (xsiId && uriId == xsiId)) {
            attr->setType(XMLAttDef::CDATA);
            continue;
        }

        bool skip = false;
        bool lax = false;
        const SchemaAttDef* wildcardDecl = 0;
        SchemaAttDef* decl = elemDecl.getAttDef(localPart, static_cast<int>(uriId));
        // A faulted-in declaration counts as none, so an attribute with one is still offered to
        // the wildcard.
        if (!decl || decl->getOrigin() == XMLAttDef::OriginFaultIn) {
            // A simple type named by xsi:type takes no attributes, even
            // on an element that has no type of its own.
            const ComplexTypeInfo* const type = elemDecl.getEffectiveTypeInfo();
            const bool simpleXsiType = schema && schema->getXsiSimpleValidator();
            const SchemaAttDef* const wildcard
                = type ? type->getAttWildCard() : (simpleXsiType ? 0 : elemDecl.getAttWildCard());
            if (wildcard) {
                // A wildcard that does not admit the namespace leaves skip and lax false, and the
                // attribute is then reported as undeclared further down.
                if (anyAttributeValidation(*wildcard, uriId, skip, lax) && fScanner.fGrammarResolver) {
                    const Grammar* const grammar = fScanner.fGrammarResolver->getGrammar(uriText(uriId));
                    const RefHashTableOf<XMLAttDef>* const globals
                        = grammar && grammar->getGrammarType() == Grammar::SchemaGrammarType
                        ? static_cast<const SchemaGrammar*>(grammar)->getAttributeDeclRegistry()
                        : 0;
                    // An admitted attribute is checked by the global declaration of its namespace
                    // if there is one. If not, the wildcard's mode decides: strict reports it,
                    // while lax and skip let it pass.
                    if (globals)
                        wildcardDecl = static_cast<const SchemaAttDef*>(globals->get(localPart));
                }
            } else {
                // Declared in the other namespace: qualified or not as it
                // should not be.
                const bool unqualified = uriId == emptyId;
                // Say a="1" came, but the schema for "urn:t" declares a qualified a: it is found
                // under the id of "urn:t" and reported. The declaration stays in use, so the value
                // is checked too and a required attribute is not also reported as missing.
                decl = elemDecl.getAttDef(localPart,
                    static_cast<int>(unqualified ? targetNamespaceId(fScanner.fGrammar) : emptyId));
                if (validate && decl && decl->getOrigin() != XMLAttDef::OriginFaultIn) {
                    validator->emitError(
                        unqualified ? XMLValid::AttributeShouldQualified : XMLValid::AttributeShouldUnQualified,
                        decl->getFullName());
                    decl->setValidity(PSVIDefs::VALIDITY_INVALID);
                }
            }
        }
        if (!decl) {
            // Not kept in the grammar, which documents must not grow.
            decl = &fUndeclaredAttr;
            // One object serves every undeclared attribute, so its state is set anew each time.
            // With the provided mark left on, the second undeclared attribute would be taken for a
            // repeated one and not be reported.
            fUndeclaredAttr.setOrigin(XMLAttDef::OriginFaultIn);
            fUndeclaredAttr.setProvided(false);
            fUndeclaredAttr.setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
            fUndeclaredAttr.setValidationAttempted(PSVIDefs::VALIDATION_NONE);
        }
        if (!skip) {
            // An attribute found invalid just above, for being wrongly qualified, keeps that mark.
            if (decl->getValidity() != PSVIDefs::VALIDITY_INVALID)
                decl->setValidity(PSVIDefs::VALIDITY_VALID);
            decl->setValidationAttempted(PSVIDefs::VALIDATION_FULL);
        }

        const bool faultedIn = decl->getOrigin() == XMLAttDef::OriginFaultIn;
        if (validate && !wildcardDecl && faultedIn && !decl->getProvided()) {
            // Reached for an attribute without any declaration: strict handling reports it, lax
            // records it as not validated, and skip leaves the marks as they are.
            if (!skip && !lax) {
                ScopedBufferBid nameBid(&fScanner.fBufferPool);
                XMLBuffer& name = nameBid.buffer();
                // The message shows a name in a namespace as "{urn:a}b" and one without as plain
                // "b".
                if (uriId != emptyId) {
                    name.append(chOpenCurly);
                    name.append(uriText(uriId));
                    name.append(chCloseCurly);
                }
                name.append(localPart);
                validator->emitError(XMLValid::AttributeNotDeclaredElement, name.terminatedText(), elemName);
                decl->setValidity(PSVIDefs::VALIDITY_INVALID);
            } else if (lax) {
                decl->setValidationAttempted(PSVIDefs::VALIDATION_NONE);
                decl->setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
            }
        }
        // A second one was reported as the tag was read.
        if (decl->getProvided())
            decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        else
            decl->setProvided(true);

        // Under a wildcard the global declaration supplies the type, while the verdict is still
        // recorded on decl.
        const SchemaAttDef& typed = wildcardDecl ? *wildcardDecl : *decl;
        const XMLCh* value = attr->getValue();
        if (normalizeAttValue(typed, value, fValueBuffer))
            value = fValueBuffer.terminatedText();
        // An undeclared attribute has no type to check the value against, so it passes with its
        // value as scanned.
        if (wildcardDecl || !faultedIn) {
            DatatypeValidator* const dv = typed.getDatatypeValidator();
            if (normalize && schema && dv && dv->getWSFacet() != DatatypeValidator::PRESERVE) {
                // Writes to a second buffer, because value may point into fValueBuffer by now.
                schema->normalizeValue(dv, value, fNormBuffer);
                value = fNormBuffer.terminatedText();
            }
            if (validate && !skip)
                validator->validateAttrValue(&typed, value, false, &elemDecl);
        }
        if (wildcardDecl) {
            DatatypeValidator* const dv = wildcardDecl->getDatatypeValidator();
            decl->setAnyDatatypeValidator(dv);
            // Read after the validation above, which is what determines the matching member of the
            // union.
            if (dv && dv->getType() == DatatypeValidator::Union)
                decl->setMemberTypeValidator(static_cast<UnionDatatypeValidator*>(dv)->getMatchedMemberType());
        }
        // Comparing the addresses is enough: a value that was normalised lives in one of the two
        // buffers, and otherwise the attribute already holds it.
        if (value != attr->getValue())
            attr->setValue(value);
        attr->setType(typed.getType());
        // Done last, when the attribute's verdict is final, since folding copies it into the
        // element's.
        foldAttribute(*decl, elemDecl);
    }

    unsigned int retCount = count;
    if (!withDefaults)
        return retCount;
    XMLAttDefList& defs = elemDecl.getAttDefList();
    // The list keeps its own position from the last walk and has to be set back to the start.
    defs.Reset();
    while (defs.hasMoreElements()) {
        SchemaAttDef& def = static_cast<SchemaAttDef&>(defs.nextElement());
        const XMLAttDef::DefAttTypes defType = def.getDefType();
        if (def.getProvided()) {
            if (defType == XMLAttDef::Prohibited && validate) {
                validator->emitError(XMLValid::ProhibitedAttributeFound, def.getFullName());
                def.setValidity(PSVIDefs::VALIDITY_INVALID);
                // The first loop has folded this attribute in before the prohibition was noticed,
                // so it is folded again with the invalid verdict.
                foldAttribute(def, elemDecl);
            }
            continue;
        }
        def.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
        def.setValidity(PSVIDefs::VALIDITY_VALID);
        if (validate && (defType == XMLAttDef::Required || defType == XMLAttDef::RequiredAndFixed)) {
            validator->emitError(XMLValid::RequiredAttributeNotProvided, def.getFullName());
            def.setValidity(PSVIDefs::VALIDITY_INVALID);
        }
        // Default and fixed values are added when the attribute is absent. A required fixed one is
        // not: its absence has been reported above.
        if (defType == XMLAttDef::Default || defType == XMLAttDef::Fixed) {
            if (validate)
                validator->validateAttrValue(&def, def.getValue(), false, &elemDecl);
            XMLAttr* entry;
            // Entries left from earlier tags are used again before new ones are made. With two
            // attributes in a list of five, the first default goes into entry 2.
            if (retCount < attrs.size()) {
                entry = attrs.elementAt(retCount);
            } else {
                entry = new (fMemoryManager) XMLAttr(fMemoryManager);
                // Owns the new entry until the list has it, in case addElement throws while
                // growing.
                Janitor<XMLAttr> janEntry(entry);
                attrs.addElement(entry);
                janEntry.orphan();
            }
            validator->faultInAttr(*entry, def);
            entry->setSpecified(false);
            ++retCount;
        }
        foldAttribute(def, elemDecl);
    }
    return retCount;
}

// Tells whether a wildcard admits a namespace. skip and lax are written only when it does, so the
// caller has to pass them in as false; strict handling leaves both false.
bool SchemaValidationDriver::anyAttributeValidation(
    const SchemaAttDef& wildcard, const unsigned int uriId, bool& skip, bool& lax) const
{
    bool admitted = false;
    switch (wildcard.getType()) {
    case XMLAttDef::AnyNamespace:
        admitted = true;
        break;
    case XMLAttDef::OtherNamespace:
        // An attribute in no namespace is refused too, not just one in the wildcard's own.
        admitted = uriId != wildcard.getAttName()->getURI() && uriId != fScanner.fEmptyNamespaceId;
        break;
    case XMLAttDef::NamespaceList: {
        const ValueVectorOf<unsigned int>* const list = wildcard.getNamespaceList();
        // A wildcard with no list admits nothing.
        admitted = list && list->containsElement(uriId);
        break;
    }
    default:
        break;
    }
    if (admitted) {
        skip = wildcard.getDefType() == XMLAttDef::ProcessSkip;
        lax = wildcard.getDefType() == XMLAttDef::ProcessLax;
    }
    return admitted;
}

// The tokenized types and enumerations collapse their spaces, keeping the
// white space that character references gave; the scan made every other
// white-space character a space already.
bool SchemaValidationDriver::normalizeAttValue(const XMLAttDef& decl, const XMLCh* const value, XMLBuffer& toFill) const
{
    const XMLAttDef::AttTypes type = decl.getType();
    // Depends on the enumerators from ID to Enumeration standing together. For another type the
    // result is false and toFill is not touched, so the caller goes on with the value it has.
    if (type < XMLAttDef::ID || type > XMLAttDef::Enumeration)
        return false;
    // "  a   b " becomes "a b".
    collapseSpaces(value, toFill);
    return true;
}

// ---------------------------------------------------------------------------
//  Identity constraints
// ---------------------------------------------------------------------------

void SchemaValidationDriver::startIdentityConstraints(SchemaElementDecl& decl, const unsigned int uriId,
    const XMLCh* const prefix, const unsigned int attCount, const unsigned int depth)
{
    if (!fScanner.fGrammar || fScanner.fGrammar->getGrammarType() != Grammar::SchemaGrammarType)
        return;
    const unsigned int constraints = decl.getIdentityConstraintCount();
    // Without constraints here or matchers from outside there is nothing to follow.
    // endIdentityConstraints applies the same test, and the two must agree, or contexts would be
    // pushed without being popped.
    if (!constraints && !fXPathMatchers->getMatcherCount())
        return;
    fValueStores->startElement();
    // Pushed before the selectors are added, so that popping it at the end tag takes off just
    // those that began with this element.
    fXPathMatchers->pushContext();
    // Has to precede the selectors, whose values go into the stores prepared here.
    fValueStores->initValueStoresFor(&decl, static_cast<int>(depth));
    for (unsigned int index = 0; index < constraints; ++index)
        activateSelectorFor(decl.getIdentityConstraintAt(index), static_cast<int>(depth));
    // Field matchers started on the way see this tag from their selector.
    const int active = fXPathMatchers->getMatcherCount();
    for (int index = 0; index < active; ++index)
        fXPathMatchers->getMatcherAt(static_cast<unsigned int>(index))
            ->startElement(decl, uriId, prefix, *fScanner.fAttrList, attCount);
}

// Starts the selector of one constraint; a constraint without a selector is passed over. The depth
// goes with the matcher because it helps identify the value store: the same constraint on a nested
// element has a store of its own, found again at the end tag.
void SchemaValidationDriver::activateSelectorFor(IdentityConstraint* const ic, const int initialDepth)
{
    IC_Selector* const selector = ic->getSelector();
    if (!selector)
        return;
    XPathMatcher* const matcher = selector->createMatcher(fActivator, initialDepth, fMemoryManager);
    fXPathMatchers->addMatcher(matcher);
    matcher->startDocumentFragment();
}

// The element's content as identity constraints compare it. A QName's
// value is its namespace and local part, whatever the prefix: the text
// becomes "{uri}local" while the element's bindings are in force (an
// unbound prefix leaves the text as it is).
const XMLCh* SchemaValidationDriver::identityContent(const SchemaElementDecl& decl, XMLBuffer& toFill)
{
    const XMLCh* const content = fCharContent.terminatedText();
    const ComplexTypeInfo* const xsiType = decl.getXsiComplexTypeInfo();
    // The type the instance named goes before the declared one: a simple xsi:type first, then the
    // simple content of a complex one.
    const DatatypeValidator* dv = decl.getXsiSimpleTypeInfo();
    if (!dv)
        dv = xsiType ? xsiType->getDatatypeValidator() : decl.getDatatypeValidator();
    if (!dv || dv->getType() != DatatypeValidator::QName)
        return content;
    const XMLCh* start = content;
    while (isSpace(*start))
        ++start;
    const XMLCh* end = start + XMLString::stringLen(start);
    while (end > start && isSpace(end[-1]))
        --end;
    // With p bound to "urn:a", " p:item " is trimmed to "p:item", the colon splits it, and the
    // result is "{urn:a}item". Without a colon this stops at the end, the prefix is empty, and the
    // whole text is the local name.
    const XMLCh* colon = start;
    while (colon < end && *colon != chColon)
        ++colon;
    // Counts of 0 would mean "to the end of the text".
    toFill.clear();
    if (colon < end && colon > start)
        toFill.append(start, static_cast<unsigned int>(colon - start));
    bool unknown = false;
    // The buffer holds the prefix for this lookup and is reused for the result afterwards.
    const unsigned int uriId = fScanner.fElemStack.mapPrefixToURI(toFill.terminatedText(), ElemStack::Mode_Element, unknown);
    if (unknown)
        return content;
    const XMLCh* const local = colon < end ? colon + 1 : start;
    const XMLCh* const uri = uriText(uriId);
    toFill.clear();
    toFill.append(chOpenCurly);
    toFill.append(uri);
    toFill.append(chCloseCurly);
    if (end > local)
        toFill.append(local, static_cast<unsigned int>(end - local));
    return toFill.terminatedText();
}

// Keys and uniques of the ending scope move up before any key reference
// of the same scope is checked.
void SchemaValidationDriver::endIdentityConstraints(SchemaElementDecl& decl)
{
    // Counted before the context is popped. The difference from the count afterwards is the set of
    // matchers that end with this element.
    const int oldCount = fXPathMatchers->getMatcherCount();
    if (!oldCount && !decl.getIdentityConstraintCount())
        return;
    // The content may point into this buffer, so the bid has to live as long as the matchers read
    // it.
    ScopedBufferBid qNameBid(&fScanner.fBufferPool);
    const XMLCh* const content = identityContent(decl, qNameBid.buffer());
    // Goes from the last added to the first, so a field matcher, added after its selector, ends
    // before it.
    for (int index = oldCount - 1; index >= 0; --index)
        fXPathMatchers->getMatcherAt(static_cast<unsigned int>(index))->endElement(decl, content);
    fXPathMatchers->popContext();
    const int newCount = fXPathMatchers->getMatcherCount();
    for (int pass = 0; pass < 2; ++pass) {
        // Popping lowers the count, but the matchers above it are still read here, so nothing may
        // be added to the stack before both passes are done.
        for (int index = oldCount - 1; index >= newCount; --index) {
            XPathMatcher* const matcher = fXPathMatchers->getMatcherAt(static_cast<unsigned int>(index));
            IdentityConstraint* const ic = matcher->getIdentityConstraint();
            // The first pass skips key references, and the second skips everything else. A matcher
            // without a constraint, which has no store to finish, is skipped in both.
            if (!ic || (ic->getType() == IdentityConstraint::ICType_KEYREF) != (pass == 1))
                continue;
            if (pass == 0)
                fValueStores->transplant(ic, matcher->getInitialDepth());
            else if (ValueStore* const store = fValueStores->getValueStoreFor(ic, matcher->getInitialDepth()))
                store->endDcocumentFragment(fValueStores);
        }
    }
    fValueStores->endElement();
}

// ---------------------------------------------------------------------------
//  End tags
// ---------------------------------------------------------------------------

XMLElementDecl* SchemaValidationDriver::elementEnded(const ElemStack::StackElem* const top, const bool emptyTag)
{
    flush();
    // The element is off the stack by now, so the level is its own depth. In startTag, where it is
    // still on, the depth is one less than the level.
    const unsigned int depth = fScanner.fElemStack.getLevel();
    SchemaElementDecl* const decl = depth < fContentStatesCapacity ? fLevels[depth].decl : 0;
    // No schema declaration at this depth: the element was the DTD's, and there is nothing to
    // check or fold here.
    if (!decl)
        return top->fElementDecl;
    const bool isRoot = depth == 0;
    if (fScanner.fValidate) {
        XMLValidator* const validator = fScanner.fValidator;
        // Nested elements have overwritten the validator's nil request, so this element's own is
        // put back before its content is checked.
        if (SchemaValidator* const schema = schemaValidator())
            schema->setNilRequested(fLevels[depth].nil);
        // A result below 0 means the content fits; otherwise it is an index into the children.
        // With two children, 1 blames the second child, and 2 means that more were expected.
        const int result = validator->checkContent(decl, top->fChildren, top->fChildCount);
        if (result >= 0) {
            reportContentMismatch(*validator, result, *decl, *top, emptyTag);
            decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        }
        endIdentityConstraints(*decl);
    }
    SchemaElementDecl* const parent = isRoot ? 0 : fLevels[depth - 1].decl;
    // Has to happen before flushEnded wipes the child's verdict. A parent that belongs to the DTD
    // has no declaration here and takes none.
    if (parent)
        foldChild(*decl, *parent);

    // The end event carries the verdict; the reset comes after it.
    SchemaValidator* const validator = schemaValidator();
    // Only noted for flushEnded, which does the reset when the next event comes.
    fEnded = decl;
    fEndedParent = parent;
    fEndedParentType = validator ? validator->currentTypeInfo() : 0;
    restoreParent();
    return decl;
}

// ---------------------------------------------------------------------------
//  Verdicts
// ---------------------------------------------------------------------------

void SchemaValidationDriver::foldAttribute(const SchemaAttDef& attDef, SchemaElementDecl& elemDecl)
{
    // Notes for the element which kinds of attribute it has seen, validated or not. foldChild
    // works out from these marks how far the element was validated.
    if (attDef.getValidationAttempted() == PSVIDefs::VALIDATION_FULL) {
        elemDecl.setSeenValidation(true);
    } else {
        elemDecl.setSeenNoValidation(true);
        elemDecl.setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
    }
    if (attDef.getValidity() == PSVIDefs::VALIDITY_INVALID)
        elemDecl.setValidity(PSVIDefs::VALIDITY_INVALID);
    elemDecl.setHadContent(true);
}

// Passes an ended child's verdict up one level. As each element does this at its end tag, an
// invalid descendant reaches the root step by step.
void SchemaValidationDriver::foldChild(const SchemaElementDecl& child, SchemaElementDecl& parent)
{
    PSVIDefs::Validation attempted = child.getValidationAttempted();
    // The child's own mark counts only if nothing was folded into it. Otherwise what its
    // attributes and children left behind decides.
    if (child.getHadContent()) {
        const bool seen = child.getSeenValidation();
        const bool notSeen = child.getSeenNoValidation();
        // A child with one validated and one skipped child of its own has seen both kinds and
        // comes out as partial.
        attempted = seen && !notSeen ? PSVIDefs::VALIDATION_FULL
            : notSeen && !seen       ? PSVIDefs::VALIDATION_NONE
                                     : PSVIDefs::VALIDATION_PARTIAL;
    }
    if (attempted == PSVIDefs::VALIDATION_FULL) {
        parent.setSeenValidation(true);
    } else {
        parent.setSeenNoValidation(true);
        parent.setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
    }
    if (child.getValidity() == PSVIDefs::VALIDITY_INVALID)
        parent.setValidity(PSVIDefs::VALIDITY_INVALID);
    parent.setHadContent(true);
}

// Wipes from a declaration what belongs to one instance. Declarations are the grammar's and serve
// later elements too, so whatever stayed would show up there. The union member of the xsi:type is
// cleared before the pointer to that type is dropped, as it could not be reached afterwards.
void SchemaValidationDriver::resetInstance(SchemaElementDecl& decl)
{
    clearUnionMember(decl.getXsiSimpleTypeInfo());
    clearUnionMember(decl.getDatatypeValidator());
    decl.setXsiSimpleTypeInfo(0);
    decl.setXsiComplexTypeInfo(0);
    decl.setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
    decl.setValidationAttempted(PSVIDefs::VALIDATION_NONE);
    decl.setSeenValidation(false);
    decl.setSeenNoValidation(false);
    decl.setHadContent(false);
}

// ---------------------------------------------------------------------------
//  Character content
// ---------------------------------------------------------------------------

SchemaElementDecl* SchemaValidationDriver::openDecl()
{
    // The innermost open element is one below the level: at level 3 it is entry 2. The result is
    // null outside the root element and inside an element of the DTD.
    const unsigned int level = fScanner.fElemStack.getLevel();
    return level && level <= fContentStatesCapacity ? fLevels[level - 1].decl : 0;
}

// Reports text where the content model allows none. It is called only while validating.
// sendCharData then drops the text, whereas sendCDSection still passes the section on.
void SchemaValidationDriver::noCharDataAllowed(SchemaElementDecl& decl)
{
    fScanner.fValidator->emitError(XMLValid::NoCharacterDataAllowedContentModel);
    decl.setValidity(PSVIDefs::VALIDITY_INVALID);
}

// The text as the element's simple type normalises it goes to the
// handler, to the validator for the content check at the end tag, and to
// the identity constraints.
void SchemaValidationDriver::deliver(SchemaElementDecl& decl, const XMLCh* const text, const unsigned int length)
{
    // Relies on a schema validator being in force: sendCharData comes here only while it validates
    // an element with a schema declaration.
    const XMLCh* delivered = text;
    unsigned int deliveredLength = length;
    if (fScanner.fDatatypeNormalization) {
        const ComplexTypeInfo* const xsiType = decl.getXsiComplexTypeInfo();
        DatatypeValidator* const dv = xsiType ? xsiType->getDatatypeValidator() : decl.getDatatypeValidator();
        if (dv && dv->getWSFacet() != DatatypeValidator::PRESERVE) {
            // The length has to be taken from the buffer again, since collapsing may shorten the
            // text.
            schemaValidator()->normalizeWhiteSpace(dv, text, fNormBuffer);
            delivered = fNormBuffer.terminatedText();
            deliveredLength = fNormBuffer.length();
        }
    }
    schemaValidator()->appendContent(delivered);
    // The text is gathered only while a matcher is active, as nothing else reads it.
    if (fXPathMatchers->getMatcherCount())
        fCharContent.append(delivered, deliveredLength);
    // Normalising may leave nothing of a run of spaces, and the handler is then not called.
    if (fScanner.fDocHandler && deliveredLength)
        fScanner.fDocHandler->docCharacters(delivered, deliveredLength, false);
}

void SchemaValidationDriver::sendCharData(XMLBuffer& toSend)
{
    if (toSend.empty())
        return;
    // Text after a child's end tag: the child's event is out by now, so its declaration can be
    // cleaned.
    flush();
    const unsigned int length = toSend.length();
    const XMLCh* const text = toSend.terminatedText();
    SchemaElementDecl* const decl = openDecl();
    // Without validation or a schema declaration the text goes out as it stands, and white space
    // is not singled out as ignorable.
    if (!fScanner.fValidate || !decl) {
        // Matchers begun further out may still be active in content that is not validated itself.
        if (fXPathMatchers->getMatcherCount())
            fCharContent.append(text, length);
        if (fScanner.fDocHandler)
            fScanner.fDocHandler->docCharacters(text, length, false);
        toSend.clear();
        return;
    }

    const XMLElementDecl::CharDataRules rules = decl->getCharDataOpts();
    // Here even white space is an error, so this is asked before the text is looked at.
    if (rules == XMLElementDecl::CharDataNone) {
        noCharDataAllowed(*decl);
    } else if (fScanner.fReaderMgr.getCurrentReader()->isAllSpaces(text, length)) {
        // Between the elements of element-only content, white space is passed on as ignorable and
        // reaches neither the validator nor the identity constraints.
        if (rules == XMLElementDecl::CharDataSpacesOnly) {
            if (fScanner.fDocHandler)
                fScanner.fDocHandler->ignorableWhitespace(text, length, false);
        } else {
            deliver(*decl, text, length);
        }
    } else if (rules == XMLElementDecl::CharDataAll) {
        deliver(*decl, text, length);
    } else {
        // Text other than white space in content that takes only elements.
        noCharDataAllowed(*decl);
    }
    toSend.clear();
}

// Not split, and never ignorable. The scanner that also reads DTDs
// normalises a section whether or not it validates.
void SchemaValidationDriver::sendCDSection(XMLBuffer& section)
{
    flush();
    SchemaElementDecl* const decl = openDecl();
    // A section can be validated only against an element with a schema declaration, so validation
    // alone does not suffice.
    const bool validate = fScanner.fValidate && decl;
    const XMLCh* text = section.terminatedText();
    unsigned int length = section.length();
    if (decl && fScanner.fDatatypeNormalization && (validate || fWithDTD)) {
        const ComplexTypeInfo* const xsiType = decl->getXsiComplexTypeInfo();
        DatatypeValidator* const dv = xsiType ? xsiType->getDatatypeValidator() : decl->getDatatypeValidator();
        SchemaValidator* const schema = schemaValidator();
        if (schema && dv && dv->getWSFacet() != DatatypeValidator::PRESERVE) {
            // Not validating, there is no content of the element to
            // collapse it with.
            if (validate)
                schema->normalizeWhiteSpace(dv, text, fNormBuffer);
            else
                schema->normalizeValue(dv, text, fNormBuffer);
            text = fNormBuffer.terminatedText();
            length = fNormBuffer.length();
        }
    }
    if (validate) {
        if (SchemaValidator* const schema = schemaValidator())
            schema->appendContent(text);
        // Unlike plain text, a section of nothing but white space is refused as well unless the
        // content takes all character data. It is still delivered below.
        if (decl->getCharDataOpts() != XMLElementDecl::CharDataAll)
            noCharDataAllowed(*decl);
    }
    if (fXPathMatchers->getMatcherCount())
        fCharContent.append(text, length);
    // The last argument marks the text as a CDATA section; sendCharData and deliver pass false.
    if (fScanner.fDocHandler)
        fScanner.fDocHandler->docCharacters(text, length, true);
}

} // namespace tolvar
