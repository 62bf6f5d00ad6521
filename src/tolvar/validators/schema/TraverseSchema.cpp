/*
 * Compiles schema documents, given as DOM trees, into the declarations, types, groups and identity
 * constraints of a grammar. The constructor does all the work: a first pass opens includes,
 * imports and redefines and makes a record for each opened document, a second pass traverses their
 * top-level components. A worklist traverses what a component refers to before the component
 * itself; names it left open are resolved on demand by switching fCurrentDoc and, for imports, the
 * grammar fields, and switching back. Key references wait until their document tree is done.
 * Shared buffers and name stacks make the order of calls matter.
 */
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/BitSet.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLExcepts.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLStringTokenizer.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/HashElementAddress.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>
#include <tolvar/validators/schema/XUtil.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_Key.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IC_Unique.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include <climits>
#include <cstdint>
#include <new>

namespace tolvar {

namespace {

const XMLCh kXMLNS[] = { 'x', 'm', 'l', 'n', 's', 0 };
const XMLCh kXMLNSColon[] = { 'x', 'm', 'l', 'n', 's', ':', 0 };
const XMLCh kXML[] = { 'x', 'm', 'l', 0 };
const XMLCh kNestedTooDeeply[] = { 'S', 'c', 'h', 'e', 'm', 'a', ' ', 'c', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't', 's',
    ' ', 'a', 'r', 'e', ' ', 'n', 'e', 's', 't', 'e', 'd', ' ', 't', 'o', 'o', ' ', 'd', 'e', 'e', 'p', 'l', 'y', ' ', '(',
    'l', 'i', 'm', 'i', 't', ' ', '2', '5', '6', ')', 0 };
static_assert(TraverseSchema::fgMaxNestingDepth == 256, "the message names the limit");

const XMLCh chComma = ',';
const XMLCh chColon = ':';

bool isSchemaSpace(const XMLCh ch)
{
    // One table lookup and a bit test; the table is indexed by the UTF-16 unit itself, so no range
    // check is needed.
    return (XMLChar1_0::fgCharCharsTable1_0[ch] & XMLChar1_0::fgSpaceFlag) != 0;
}

bool hasLocalName(const DOMElement* const elem, const XMLCh* const localName)
{
    return XMLString::equals(elem->getLocalName(), localName);
}

bool isEmptyText(const XMLCh* const text)
{
    return !text || !*text;
}

// The reference kinds of each construct family, defined in its section.
extern const TraverseSchema::ReferenceKind kTypeReferenceKinds[];
extern const TraverseSchema::ReferenceKind kParticleReferenceKinds[];
extern const TraverseSchema::ReferenceKind kElementReferenceKinds[];
extern const TraverseSchema::ReferenceKind kAttributeReferenceKinds[];

} // namespace

// ===========================================================================
// Driver: construction, the passes over a document, dispatch of top-level
// children, duplicate checks, switching documents, the reference worklist
// and the nesting guard.
// ===========================================================================

TraverseSchema::Seam::~Seam()
{
}

// Null means that the seam adds no reference kinds of its own; collectReferences passes over a
// null table.
const TraverseSchema::ReferenceKind* TraverseSchema::Seam::referenceKinds() const
{
    return 0;
}

// Answering false leaves the child unknown, and processTopLevelChildren then reports it as content
// that a schema may not have.
bool TraverseSchema::Seam::traverseTopLevel(TraverseSchema&, const DOMElement* const)
{
    return false;
}

// The default ignores the call that traverseTopLevelComponent makes after a component, whether the
// pass reached it or a reference did.
void TraverseSchema::Seam::topLevelTraversed(TraverseSchema&, const DOMElement* const, const bool)
{
}

// Counts one level of nested traversal for the life of the object. At depth 255 it still enters
// and raises the depth to 256; the next guard finds 256, does not enter and reports the element.
// Callers must test entered() and give up when it is false, since the constructor itself stops
// nothing.
TraverseSchema::NestingGuard::NestingGuard(TraverseSchema& schema, const DOMElement* const elem)
    : fSchema(schema)
    , fEntered(schema.fNestingDepth < fgMaxNestingDepth)
{
    if (fEntered)
        ++fSchema.fNestingDepth;
    else
        fSchema.reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::Message, kNestedTooDeeply);
}

TraverseSchema::NestingGuard::~NestingGuard()
{
    // A guard that was refused did not raise the depth, so it must not lower it either; the count
    // stays balanced also when an exception unwinds the calls.
    if (fEntered)
        --fSchema.fNestingDepth;
}

// The form without a seam. It delegates, so the traversal is over when this constructor returns.
TraverseSchema::TraverseSchema(DOMElement* const schemaRoot, XMLStringPool* const uriStringPool,
    SchemaGrammar* const schemaGrammar, GrammarResolver* const grammarResolver, XMLScanner* const xmlScanner,
    const XMLCh* const schemaURL, XMLEntityHandler* const entityHandler, XMLErrorReporter* const errorReporter,
    MemoryManager* const manager)
    : TraverseSchema(schemaRoot, uriStringPool, schemaGrammar, grammarResolver, xmlScanner, schemaURL, entityHandler,
        errorReporter, manager, 0)
{
}

// Sets the pointers to null before any work is done, so that cleanUp can run at whatever point the
// traversal fails, and then runs the whole traversal. The private arena supplies the memory for
// what is built; the buffers and the attribute checker use the caller's manager.
TraverseSchema::TraverseSchema(DOMElement* const schemaRoot, XMLStringPool* const uriStringPool,
    SchemaGrammar* const schemaGrammar, GrammarResolver* const grammarResolver, XMLScanner* const xmlScanner,
    const XMLCh* const schemaURL, XMLEntityHandler* const entityHandler, XMLErrorReporter* const errorReporter,
    MemoryManager* const manager, Seam* const seam)
    : fFullChecking(false)
    , fTargetNSId(-1)
    , fEmptyNSId(-1)
    , fCurrentScope(-1)
    , fScopeCounter(0)
    , fAnonTypeCounter(0)
    , fTypeStackStart(0)
    , fTargetNS(0)
    , fDatatypes(0)
    , fGrammarResolver(grammarResolver)
    , fGrammar(schemaGrammar)
    , fEntityHandler(entityHandler)
    , fUserErrorReporter(errorReporter)
    , fURIStringPool(uriStringPool)
    , fStringPool(0)
    , fBuffer(1023, manager)
    , fPrefixBuffer(127, manager)
    , fScanner(xmlScanner)
    , fNamespaceScope(0)
    , fGlobalAttributes(0)
    , fComplexTypes(0)
    , fGroups(0)
    , fAttGroups(0)
    , fKeyrefElemsByNS(0)
    , fDocByNode(0)
    , fCurrentDoc(0)
    , fCurrentGroup(0)
    , fCurrentAttGroup(0)
    , fCurrentComplexType(0)
    , fTypeNameStack(0)
    , fGroupNameStack(0)
    , fKeyrefLevels(0)
    , fKeyrefElems(0)
    , fAttGroupStack(0)
    , fGlobalDecls(0)
    , fKeyrefNodes(0)
    , fKeyrefLevelsByNS(0)
    , fNotationNames(0)
    , fRedefinedNames(0)
    , fICNames(0)
    , fSubstitutionGroups(0)
    , fDocs(0)
    , fDocParser(0)
    , fErrorReporter()
    , fLocator(0)
    , fArena(ArenaMemoryManager::createOwned(manager))
    , fMemoryManager(fArena.get())
    , fAttributeChecker(manager)
    , fGlobalDeclBits()
    , fResolvedComponents(0)
    , fComponentsInProgress(0)
    , fNestingDepth(0)
    , fSeam(seam)
{
    // Without a resolver, a root or a URI pool nothing is traversed. The object can still be
    // destroyed, as its owned pointers are null at this point.
    if (!fGrammarResolver || !schemaRoot || !fURIStringPool)
        return;
    // An object whose constructor throws gets no destructor call, so the tables made so far are
    // deleted here before the exception goes on to the caller.
    try {
        run(schemaRoot, schemaURL);
    } catch (...) {
        cleanUp();
        throw;
    }
}

TraverseSchema::~TraverseSchema()
{
    cleanUp();
}

// The order is fixed: init makes the working tables, preprocessSchema registers the grammar and
// its documents, and doTraverseSchema relies on both, above all on fDocByNode and on the names
// changed for redefines.
void TraverseSchema::run(DOMElement* const schemaRoot, const XMLCh* const schemaURL)
{
    init();
    preprocessSchema(schemaRoot, schemaURL);
    doTraverseSchema(schemaRoot);
}

// Makes the tables and stacks that live as long as the traversal. cleanUp is the counterpart: a
// table added here needs its deletion there, and its pointer must start as null in the
// constructor.
void TraverseSchema::init()
{
    fErrorReporter.setErrorReporter(fUserErrorReporter);
    // Without a scanner full checking stays off and fEmptyNSId keeps its start value of -1.
    if (fScanner) {
        fErrorReporter.setExitOnFirstFatal(fScanner->getExitOnFirstFatal());
        fFullChecking = fScanner->getSchemaFullChecking();
        fEmptyNSId = static_cast<int>(fScanner->getEmptyNamespaceId());
    }
    fDatatypes = fGrammar->getDatatypeRegistry();
    fStringPool = fGrammarResolver->getStringPool();

    fTypeNameStack = new (fMemoryManager) ValueVectorOf<unsigned int>(8, fMemoryManager);
    fGroupNameStack = new (fMemoryManager) ValueVectorOf<unsigned int>(8, fMemoryManager);
    fGlobalDecls = static_cast<ValueVectorOf<unsigned int>**>(
        fMemoryManager->allocate(ENUM_ELT_SIZE * sizeof(ValueVectorOf<unsigned int>*)));
    // The array is raw memory. Its entries are nulled in a loop of their own before the first
    // vector is made, so that cleanUp meets null or a valid pointer if an allocation throws half
    // way.
    for (unsigned int i = 0; i < ENUM_ELT_SIZE; ++i)
        fGlobalDecls[i] = 0;
    for (unsigned int i = 0; i < ENUM_ELT_SIZE; ++i) {
        // Declared ids are kept twice: in a list, in the order of declaration, and as one byte per
        // id, so that the duplicate test needs no scan of the list.
        fGlobalDecls[i] = new (fMemoryManager) ValueVectorOf<unsigned int>(8, fMemoryManager);
        fGlobalDeclBits[i] = new (fMemoryManager) ValueVectorOf<unsigned char>(64, fMemoryManager);
    }
    // Adoption is off because the table serves as a set: traverseNotationDecl enters its names
    // with null values.
    fNotationNames = new (fMemoryManager) RefHash2KeysTableOf<XMLCh>(13, false, fMemoryManager);
    // This table owns the document records. fDocByNode, made next, points to the same records
    // without owning them.
    fDocs = new (fMemoryManager) RefHash2KeysTableOf<SchemaInfo>(29, true, fMemoryManager);
    // Keyed by the address of the include, import or redefine element that opened the document,
    // which is how the second pass gets from the element to the record.
    fDocByNode = new (fMemoryManager) RefHashTableOf<SchemaInfo>(29, false, new (fMemoryManager) HashPtr(),
        fMemoryManager);
    fLocator = new (fMemoryManager) XSDLocator();
    fAttGroupStack = new (fMemoryManager) ValueVectorOf<const DOMElement*>(16, fMemoryManager);
}

// Runs from the destructor or after a failed constructor, so init may have stopped anywhere. Each
// owned pointer is nulled once it is deleted, which makes a second run harmless.
void TraverseSchema::cleanUp()
{
    delete fDocs;
    fDocs = 0;
    delete fTypeNameStack;
    fTypeNameStack = 0;
    delete fGroupNameStack;
    fGroupNameStack = 0;
    // Null when init failed before the array was allocated. The vectors go before the array that
    // holds their pointers.
    if (fGlobalDecls) {
        for (unsigned int i = 0; i < ENUM_ELT_SIZE; ++i)
            delete fGlobalDecls[i];
        fMemoryManager->deallocate(fGlobalDecls);
        fGlobalDecls = 0;
    }
    for (ValueVectorOf<unsigned char>*& bits : fGlobalDeclBits) {
        delete bits;
        bits = 0;
    }
    delete fNotationNames;
    fNotationNames = 0;
    delete fRedefinedNames;
    fRedefinedNames = 0;
    delete fICNames;
    fICNames = 0;
    delete fAttGroupStack;
    fAttGroupStack = 0;
    delete fKeyrefElemsByNS;
    fKeyrefElemsByNS = 0;
    delete fKeyrefLevelsByNS;
    fKeyrefLevelsByNS = 0;
    delete fKeyrefNodes;
    fKeyrefNodes = 0;
    delete fDocByNode;
    fDocByNode = 0;
    delete fLocator;
    fLocator = 0;
    delete fDocParser;
    fDocParser = 0;
    delete fResolvedComponents;
    fResolvedComponents = 0;
    delete fComponentsInProgress;
    fComponentsInProgress = 0;
    fCurrentDoc = 0;
}

// Prepares the grammar and the record of a schema root. It serves the main document and, after
// fGrammar was set to a new grammar, each imported one. Registries are taken from the grammar or
// made and handed to it; then the record is entered, the header read and the leading children
// walked. On return fCurrentDoc is the record of this root.
void TraverseSchema::preprocessSchema(DOMElement* const schemaRoot, const XMLCh* const schemaURL)
{
    // Unprefixed names of a document without a default namespace are
    // schema names.
    const XMLCh* const rootPrefix = schemaRoot->getPrefix();
    const DOMAttr* const defaultNS = schemaRoot->getAttributeNode(kXMLNS);
    // An xmlns attribute with an empty value counts as no default namespace too.
    if ((!rootPrefix || !*rootPrefix) && !(defaultNS && *defaultNS->getValue()))
        schemaRoot->setAttribute(kXMLNS, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);

    // A grammar that comes with registries keeps them, so that a further schema for it adds to
    // what is there. The fields here only mirror the grammar; restoreSchemaInfo reloads them when
    // another grammar becomes current.
    fComplexTypes = fGrammar->getComplexTypeRegistry();
    if (!fComplexTypes) {
        fComplexTypes = new (fMemoryManager) RefHashTableOf<ComplexTypeInfo>(29, fMemoryManager);
        fGrammar->setComplexTypeRegistry(fComplexTypes);
    }
    fGroups = fGrammar->getGroupInfoRegistry();
    if (!fGroups) {
        fGroups = new (fMemoryManager) RefHashTableOf<TolvarGroupInfo>(13, fMemoryManager);
        fGrammar->setGroupInfoRegistry(fGroups);
    }
    fAttGroups = fGrammar->getAttGroupInfoRegistry();
    if (!fAttGroups) {
        fAttGroups = new (fMemoryManager) RefHashTableOf<TolvarAttGroupInfo>(13, fMemoryManager);
        fGrammar->setAttGroupInfoRegistry(fAttGroups);
    }
    fGlobalAttributes = fGrammar->getAttributeDeclRegistry();
    if (!fGlobalAttributes) {
        fGlobalAttributes = new (fMemoryManager) RefHashTableOf<XMLAttDef>(29, fMemoryManager);
        fGrammar->setAttributeDeclRegistry(fGlobalAttributes);
    }
    fNamespaceScope = fGrammar->getNamespaceScope();
    if (!fNamespaceScope) {
        fNamespaceScope = new (fMemoryManager) NamespaceScope(fMemoryManager);
        fNamespaceScope->reset(fEmptyNSId);
        fGrammar->setNamespaceScope(fNamespaceScope);
    }
    fSubstitutionGroups = fGrammar->getValidSubstitutionGroups();
    if (!fSubstitutionGroups) {
        fSubstitutionGroups = new (fMemoryManager) RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>(
            29, fMemoryManager);
        fGrammar->setValidSubstitutionGroups(fSubstitutionGroups);
    }

    // The namespace goes into the grammar and is read back from it below; isTargetNamespace and
    // the component keys then work with the grammar's text.
    fGrammar->setTargetNamespace(schemaRoot->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE));
    // Scope numbers start anew with the grammar: -1 stands for global declarations, and complex
    // types and groups take 0, 1, 2 and so on from the counter.
    fScopeCounter = 0;
    fCurrentScope = -1;
    fTargetNS = fGrammar->getTargetNamespace();
    fTargetNSId = static_cast<int>(fURIStringPool->addOrFind(fTargetNS));
    fDatatypes = fGrammar->getDatatypeRegistry();
    // Registered before the children are walked. When two schemas import each other, the second
    // finds this grammar here instead of opening the document again.
    fGrammarResolver->putGrammar(fTargetNS, fGrammar);
    fAttributeChecker.setIDRefList(fGrammar->getIDRefList());

    // increaseDepth opens a namespace level for this document. retrieveNamespaceMapping binds the
    // root's prefixes while that level is the newest, and later lookups name the level through the
    // record.
    SchemaInfo* const currInfo = new (fMemoryManager) SchemaInfo(0, 0, 0, fTargetNSId, fScopeCounter,
        fNamespaceScope->increaseDepth(), XMLString::replicate(schemaURL, fMemoryManager), fTargetNS, schemaRoot,
        fMemoryManager);
    // The record is owned by fDocs from here on.
    fDocs->put(const_cast<XMLCh*>(currInfo->getCurrentSchemaURL()), fTargetNSId, currInfo);
    // fCurrentDoc still is the importing document here; for the main document it is null.
    if (fCurrentDoc)
        fCurrentDoc->addSchemaInfo(currInfo, SchemaInfo::Import);
    fCurrentDoc = currInfo;
    fCurrentDoc->addSchemaInfo(fCurrentDoc, SchemaInfo::Include);

    // Comes after fCurrentDoc was switched, because the header's defaults are stored in the
    // current record, and before the children, whose traversal reads them.
    traverseSchemaHeader(schemaRoot);
    preprocessChildren(schemaRoot);
}

// Checks the root element, binds its prefixes and stores the defaults for form, block and final.
// fCurrentDoc must already be the record of this root, and its namespace level the newest one.
void TraverseSchema::traverseSchemaHeader(const DOMElement* const schemaRoot)
{
    if (!hasLocalName(schemaRoot, SchemaSymbols::fgELT_SCHEMA))
        reportSchemaError(schemaRoot, XMLUni::fgXMLErrDomain, XMLErrs::RootElementNameXMLSchemaShould);

    // An absent targetNamespace is allowed, while one that is present but blank after trimming is
    // reported.
    const XMLCh* const targetNS = getElementAttValue(schemaRoot, SchemaSymbols::fgATT_TARGETNAMESPACE, true);
    if (targetNS && !*targetNS)
        reportSchemaError(schemaRoot, XMLUni::fgXMLErrDomain, XMLErrs::NotLegalValueTargetNamespaceAttributeAttribute);

    fAttributeChecker.checkAttributes(schemaRoot, GeneralAttributeCheck::E_Schema, this, true);
    retrieveNamespaceMapping(schemaRoot);

    // Bit 1 stands for qualified local elements and bit 2 for qualified local attributes, so a
    // schema that qualifies both stores 3. createSchemaElementDecl tests the first bit and
    // traverseAttributeDecl the second.
    unsigned short qualified = 0;
    if (XMLString::equals(
            schemaRoot->getAttribute(SchemaSymbols::fgATT_ELEMENTFORMDEFAULT), SchemaSymbols::fgATTVAL_QUALIFIED))
        qualified |= 1;
    if (XMLString::equals(
            schemaRoot->getAttribute(SchemaSymbols::fgATT_ATTRIBUTEFORMDEFAULT), SchemaSymbols::fgATTVAL_QUALIFIED))
        qualified |= 2;
    fCurrentDoc->setElemAttrDefaultQualified(qualified);
    // The second argument picks the tokens: 0 is ES_Block, which takes substitution, extension and
    // restriction, while 4 in the next line is not S_Final, so extension and restriction are taken
    // there. The true reads the attributes blockDefault and finalDefault.
    fCurrentDoc->setBlockDefault(parseBlockSet(schemaRoot, 0, true));
    fCurrentDoc->setFinalDefault(parseFinalSet(schemaRoot, 4, true));
}

// Binds the namespace declarations of the root in the namespace scope. An attribute xmlns:po binds
// what follows the colon, po, to the pool id of its value; a plain xmlns binds the empty prefix.
// Declarations on inner elements are not entered here but found by findInScopePrefix.
void TraverseSchema::retrieveNamespaceMapping(const DOMElement* const elem)
{
    const DOMNamedNodeMap* const attributes = elem->getAttributes();
    const unsigned int count = attributes ? attributes->getLength() : 0;
    bool seenXMLNS = false;
    for (unsigned int i = 0; i < count; ++i) {
        const DOMNode* const attribute = attributes->item(i);
        if (!attribute)
            break;
        const XMLCh* const attName = attribute->getNodeName();
        if (XMLString::startsWith(attName, kXMLNSColon)) {
            fNamespaceScope->addPrefix(
                attName + XMLString::stringLen(kXMLNSColon), fURIStringPool->addOrFind(attribute->getNodeValue()));
        } else if (XMLString::equals(attName, kXMLNS)) {
            fNamespaceScope->addPrefix(XMLUni::fgZeroLenString, fURIStringPool->addOrFind(attribute->getNodeValue()));
            seenXMLNS = true;
        }
    }
    // Without an xmlns and without a target namespace, unprefixed names mean the absent namespace.
    // When there is a target namespace, the empty prefix is left as it is.
    if (!seenXMLNS && (!fTargetNS || !*fTargetNS))
        fNamespaceScope->addPrefix(XMLUni::fgZeroLenString, static_cast<unsigned int>(fEmptyNSId));
    // The xml prefix is bound without a declaration, as the XML namespaces recommendation has it.
    fNamespaceScope->addPrefix(kXML, fURIStringPool->addOrFind(XMLUni::fgXMLURIName));
}

// First pass. When a walk is running already, this only pushes the document onto it, and the
// children are met after the caller has returned to the loop.
void TraverseSchema::preprocessChildren(const DOMElement* const schemaRoot)
{
    walkDocuments(schemaRoot, true);
}

// Second pass over the main document and those it leads to, followed by its deferred key
// references. Imported documents get their finishSchemaDocument call from leaveDocument instead.
void TraverseSchema::doTraverseSchema(const DOMElement* const schemaRoot)
{
    processChildren(schemaRoot);
    finishSchemaDocument();
}

// Builds the key references that traverseElementConstraints put aside for the current target
// namespace, now that its keys are in fICNames, and marks the document as traversed. The mark
// matters to lookups through an import: processGroupRef, for example, takes a name missing from a
// traversed document as not found instead of traversing there.
void TraverseSchema::finishSchemaDocument()
{
    if (fKeyrefElemsByNS && fKeyrefElemsByNS->containsKey(fTargetNS)) {
        fKeyrefElems = fKeyrefElemsByNS->get(fTargetNS);
        // The two vectors run in step: entry i of the first is the element declaration, entry i of
        // the second the namespace level at which its key references were declared.
        fKeyrefLevels = fKeyrefLevelsByNS->get(fTargetNS);
        const unsigned int count = fKeyrefElems->size();
        for (unsigned int i = 0; i < count; ++i) {
            SchemaElementDecl* const elemDecl = fKeyrefElems->elementAt(i);
            // The key reference elements of one declaration, found by the address of the
            // declaration.
            ValueVectorOf<DOMElement*>* const keyrefs = fKeyrefNodes ? fKeyrefNodes->get(elemDecl) : 0;
            if (!keyrefs)
                continue;
            const unsigned int keyrefCount = keyrefs->size();
            for (unsigned int j = 0; j < keyrefCount; ++j)
                traverseKeyRef(keyrefs->elementAt(j), elemDecl, fKeyrefLevels->elementAt(i));
        }
    }
    fCurrentDoc->setTraversed(true);
}

// The key is the target namespace, a comma and the name, pooled so that equal keys share one id:
// name size in namespace N gives the text N,size. The call overwrites fBuffer, so neither the
// argument nor text the caller still needs may lie there.
unsigned int TraverseSchema::componentKeyId(const XMLCh* const name)
{
    fBuffer.set(fTargetNS);
    fBuffer.append(chComma);
    fBuffer.append(name);
    return fStringPool->addOrFind(fBuffer.terminatedText());
}

bool TraverseSchema::isGlobalDecl(const unsigned short category, const unsigned int keyId) const
{
    // An id past the end of the vector has never been entered in this category, so it counts as
    // not declared.
    const ValueVectorOf<unsigned char>& bits = *fGlobalDeclBits[category];
    return keyId < bits.size() && bits.elementAt(keyId);
}

// Enters the id in both forms. For id 70 and an empty byte vector, 71 zero bytes are appended and
// byte 70 is then set, so the vector can be indexed by the id itself.
void TraverseSchema::addGlobalDecl(const unsigned short category, const unsigned int keyId)
{
    fGlobalDecls[category]->addElement(keyId);
    ValueVectorOf<unsigned char>& bits = *fGlobalDeclBits[category];
    while (bits.size() <= keyId)
        bits.addElement(0);
    bits.setElementAt(1, keyId);
}

// Second pass for the children of a schema or a redefine. Like preprocessChildren it may only push
// a frame; callers that need work done after the children leave it to returnAfterDocument.
void TraverseSchema::processChildren(const DOMElement* const root)
{
    walkDocuments(root, false);
}

// Takes the children from the first one behind the leading annotations, includes, imports and
// redefines. An include that follows a component therefore matches none of the branches and ends
// in the last one, where it is reported unless the seam takes it. Duplicates are refused by key,
// and the rest goes to traverseTopLevelComponent.
void TraverseSchema::processTopLevelChildren(const DOMElement* child)
{
    for (; child; child = XUtil::getNextSiblingElement(child)) {
        // A redefining child whose redefinition failed is skipped.
        if (fCurrentDoc->isFailedRedefine(child))
            continue;
        // An empty name attribute still gives a key id, but only a name with text takes part in
        // the duplicate tests; the constructs report the missing name.
        const DOMAttr* const nameAttr = child->getAttributeNode(SchemaSymbols::fgATT_NAME);
        const XMLCh* const name = nameAttr ? nameAttr->getValue() : 0;
        const bool named = name && *name;
        const unsigned int keyId = nameAttr ? componentKeyId(name) : 0;

        if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)) {
            traverseAnnotationDecl(child, true);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_SIMPLETYPE)) {
            if (named) {
                // Simple and complex types share one symbol space, so a type is looked for among
                // both. The first declaration stays and a later one is reported and left out.
                if (isGlobalDecl(ENUM_ELT_SIMPLETYPE, keyId) || isGlobalDecl(ENUM_ELT_COMPLEXTYPE, keyId)) {
                    reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GlobalDeclaredMoreOnceAlsoDeclared,
                        SchemaSymbols::fgELT_SIMPLETYPE, name, SchemaSymbols::fgELT_COMPLEXTYPE);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_SIMPLETYPE, keyId);
            }
            traverseTopLevelComponent(child, SchemaInfo::C_SimpleType);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_COMPLEXTYPE)) {
            if (named) {
                if (isGlobalDecl(ENUM_ELT_SIMPLETYPE, keyId) || isGlobalDecl(ENUM_ELT_COMPLEXTYPE, keyId)) {
                    reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GlobalDeclaredMoreOnceAlsoDeclared,
                        SchemaSymbols::fgELT_COMPLEXTYPE, name, SchemaSymbols::fgELT_SIMPLETYPE);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_COMPLEXTYPE, keyId);
            }
            traverseTopLevelComponent(child, SchemaInfo::C_ComplexType);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_ELEMENT)) {
            if (named) {
                // Elements have a symbol space of their own, so an element and a type may bear the
                // same name.
                if (isGlobalDecl(ENUM_ELT_ELEMENT, keyId)) {
                    reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GlobalDeclaredMoreOnce,
                        SchemaSymbols::fgELT_ELEMENT, name);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_ELEMENT, keyId);
            }
            traverseTopLevelComponent(child, SchemaInfo::C_Element);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_ATTRIBUTEGROUP)) {
            if (named) {
                if (isGlobalDecl(ENUM_ELT_ATTRIBUTEGROUP, keyId)) {
                    reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GlobalDeclaredMoreOnce,
                        SchemaSymbols::fgELT_ATTRIBUTEGROUP, name);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_ATTRIBUTEGROUP, keyId);
            }
            // A reference from an earlier component may have built the group already. The registry
            // belongs to one grammar and thus one namespace, so the plain name is key enough.
            if (!(nameAttr && fAttGroups->containsKey(name)))
                traverseTopLevelComponent(child, SchemaInfo::C_AttributeGroup);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_ATTRIBUTE)) {
            if (named) {
                if (isGlobalDecl(ENUM_ELT_ATTRIBUTE, keyId)) {
                    reportSchemaError(
                        child, XMLUni::fgXMLErrDomain, XMLErrs::ErrorAttributeDeclaredMoreOnceSame, name);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_ATTRIBUTE, keyId);
            }
            // Skips an attribute that a reference has declared on demand; it was still entered in
            // the duplicate list above, so a second declaration of the name is reported.
            if (!(nameAttr && fGlobalAttributes->containsKey(name)))
                traverseTopLevelComponent(child, SchemaInfo::C_Attribute);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_GROUP)) {
            if (named) {
                if (isGlobalDecl(ENUM_ELT_GROUP, keyId)) {
                    reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GlobalDeclaredMoreOnce,
                        SchemaSymbols::fgELT_GROUP, name);
                    continue;
                }
                addGlobalDecl(ENUM_ELT_GROUP, keyId);
            }
            // Model groups are registered under namespace and name, unlike attributes and
            // attribute groups. keyId is 0 without a name attribute, but nameAttr is tested first
            // and ends the condition.
            if (!(nameAttr && fGroups->containsKey(fStringPool->getValueForId(keyId))))
                traverseTopLevelComponent(child, SchemaInfo::C_Group);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_NOTATION)) {
            // Notations are not entered in the duplicate lists; traverseNotationDecl itself lets
            // the first one of a name stand.
            traverseNotationDecl(child);
        } else if (!(fSeam && fSeam->traverseTopLevel(*this, child))) {
            reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentSchemaElementInformationItem);
        }
    }

    // Anonymous complex types whose traversal an element left unfinished.
    ValueVectorOf<const DOMElement*>* const deferred = fCurrentDoc->getDeferredTypes();
    // Done after the children, when the bases that these types waited for are complete. The stored
    // name leads traverseComplexTypeDecl to the registered but unfinished type, so that it is
    // resumed and no second one is made.
    if (deferred) {
        ValueVectorOf<const XMLCh*>* const names = fCurrentDoc->getDeferredTypeNames();
        // The size is read again in each round, so a type that is deferred to the same list
        // meanwhile is met as well.
        for (unsigned int i = 0; i < deferred->size(); ++i)
            traverseComplexTypeDecl(deferred->elementAt(i), false, names->elementAt(i));
        fCurrentDoc->clearDeferredTypes();
    }
}

// Sees to the references of a component and then hands it to its construct. resolveReferenceChains
// calls back here for the components on its worklist; these are marked as in progress, and for
// them the resolving step is left out, as their references are already done.
void TraverseSchema::traverseTopLevelComponent(const DOMElement* const child, const unsigned short category)
{
    const bool onDemand = fComponentsInProgress && fComponentsInProgress->containsKey(child);
    if (!onDemand) {
        if (fResolvedComponents && fResolvedComponents->containsKey(child)) {
            // Traversed already through a reference; the construct decides
            // what a second visit does.
        }
        resolveReferenceChains(child);
    }
    switch (category) {
    case SchemaInfo::C_SimpleType:
        traverseSimpleTypeDecl(child, true);
        break;
    case SchemaInfo::C_ComplexType:
        traverseComplexTypeDecl(child, true);
        break;
    case SchemaInfo::C_Element:
        // The returned name belongs to the caller and has no use at the top level.
        delete traverseElementDecl(child, true);
        break;
    case SchemaInfo::C_Attribute:
        traverseAttributeDecl(child, 0, true);
        break;
    case SchemaInfo::C_AttributeGroup:
        traverseAttributeGroupDecl(child, 0, true);
        break;
    case SchemaInfo::C_Group:
        traverseGroupDecl(child, true);
        break;
    default:
        break;
    }
    // The seam learns whether a reference brought the component here or the pass over the document
    // did.
    if (fSeam)
        fSeam->topLevelTraversed(*this, child, onDemand);
}

namespace {

// The driver's categories by the element that declares a component.
unsigned short categoryOf(const DOMElement* const elem)
{
    const XMLCh* const name = elem->getLocalName();
    if (XMLString::equals(name, SchemaSymbols::fgELT_SIMPLETYPE))
        return SchemaInfo::C_SimpleType;
    if (XMLString::equals(name, SchemaSymbols::fgELT_COMPLEXTYPE))
        return SchemaInfo::C_ComplexType;
    if (XMLString::equals(name, SchemaSymbols::fgELT_ELEMENT))
        return SchemaInfo::C_Element;
    if (XMLString::equals(name, SchemaSymbols::fgELT_ATTRIBUTE))
        return SchemaInfo::C_Attribute;
    if (XMLString::equals(name, SchemaSymbols::fgELT_ATTRIBUTEGROUP))
        return SchemaInfo::C_AttributeGroup;
    if (XMLString::equals(name, SchemaSymbols::fgELT_GROUP))
        return SchemaInfo::C_Group;
    // The value for an element that declares none of these; the switch in
    // traverseTopLevelComponent has no case for it and does nothing.
    return SchemaInfo::C_Count;
}

// The reverse of categoryOf, with the notation element for a category not listed.
const XMLCh* componentElementName(const unsigned short category)
{
    switch (category) {
    case SchemaInfo::C_ComplexType:
        return SchemaSymbols::fgELT_COMPLEXTYPE;
    case SchemaInfo::C_SimpleType:
        return SchemaSymbols::fgELT_SIMPLETYPE;
    case SchemaInfo::C_Group:
        return SchemaSymbols::fgELT_GROUP;
    case SchemaInfo::C_Attribute:
        return SchemaSymbols::fgELT_ATTRIBUTE;
    case SchemaInfo::C_AttributeGroup:
        return SchemaSymbols::fgELT_ATTRIBUTEGROUP;
    case SchemaInfo::C_Element:
        return SchemaSymbols::fgELT_ELEMENT;
    default:
        return SchemaSymbols::fgELT_NOTATION;
    }
}

// One component on the worklist: what it refers to, and how far its
// references have been followed.
struct WorkItem : public XMemory {
    WorkItem(const DOMElement* const elem, SchemaInfo* const doc, MemoryManager* const manager)
        : fElem(elem)
        , fDoc(doc)
        , fNext(0)
        , fTargets(4, manager)
        , fTargetDocs(4, manager)
        , fTargetCategories(4, manager)
    {
    }
    const DOMElement* fElem;
    SchemaInfo* fDoc;
    // Index of the next target to follow. When it has reached the size of fTargets, the component
    // itself can be traversed.
    unsigned int fNext;
    // Three lists in step: for one reference the declaring element, the document that holds it and
    // its category.
    ValueVectorOf<const DOMElement*> fTargets;
    ValueVectorOf<SchemaInfo*> fTargetDocs;
    ValueVectorOf<unsigned short> fTargetCategories;
};

} // namespace

// Depth-first search with a stack of its own that traverses what child leads to, deepest first,
// and leaves child to the caller. With A based on B and B based on C the stack grows to A, B, C;
// then C is traversed and after it B. A long chain so costs stack entries instead of nested calls,
// which the nesting guard would refuse beyond 256.
void TraverseSchema::resolveReferenceChains(const DOMElement* const child)
{
    // Made on first use. The elements are the keys and the values are null, so both tables serve
    // as sets.
    if (!fResolvedComponents) {
        fResolvedComponents = new (fMemoryManager)
            RefHashTableOf<XMLCh>(29, false, new (fMemoryManager) HashElementAddress(), fMemoryManager);
        fComponentsInProgress = new (fMemoryManager)
            RefHashTableOf<XMLCh>(29, false, new (fMemoryManager) HashElementAddress(), fMemoryManager);
    }
    if (fResolvedComponents->containsKey(child) || fComponentsInProgress->containsKey(child))
        return;

    SchemaInfo* const startDoc = fCurrentDoc;
    RefVectorOf<WorkItem> stack(8, true, fMemoryManager);
    stack.addElement(new (fMemoryManager) WorkItem(child, fCurrentDoc, fMemoryManager));
    // Marked before its references are gathered, so that a path leading back to it is recognized
    // as a cycle.
    fComponentsInProgress->put(const_cast<DOMElement*>(child), 0);
    collectReferences(child, stack.elementAt(0)->fTargets, stack.elementAt(0)->fTargetDocs,
        stack.elementAt(0)->fTargetCategories);

    while (stack.size()) {
        // A pointer to the item stays usable while the stack grows, because the vector holds
        // pointers and owns the items.
        WorkItem* const top = stack.elementAt(stack.size() - 1);
        if (top->fNext < top->fTargets.size()) {
            // The index moves on before the target is handled, so coming back to this item goes on
            // with the next reference.
            const unsigned int next = top->fNext++;
            const DOMElement* const target = top->fTargets.elementAt(next);
            // A component in progress closes a cycle: the constructs report
            // it themselves when they meet it.
            if (fResolvedComponents->containsKey(target) || fComponentsInProgress->containsKey(target))
                continue;
            WorkItem* const item = new (fMemoryManager) WorkItem(target, top->fTargetDocs.elementAt(next), fMemoryManager);
            stack.addElement(item);
            fComponentsInProgress->put(const_cast<DOMElement*>(target), 0);
            // collectReferences looks names up from fCurrentDoc, so the target's own document must
            // be current while its references are gathered.
            fCurrentDoc = item->fDoc;
            collectReferences(target, item->fTargets, item->fTargetDocs, item->fTargetCategories);
            fCurrentDoc = startDoc;
            continue;
        }
        // Everything it refers to is done: traverse it in its document.
        const DOMElement* const done = top->fElem;
        if (done != child) {
            // The Include form switches the document alone. That suffices here, since
            // addReferenceTargets admits only components of the current target namespace, whose
            // grammar is the current one.
            SchemaInfo* const saved = fCurrentDoc;
            restoreSchemaInfo(top->fDoc, SchemaInfo::Include, fCurrentScope);
            traverseTopLevelComponent(done, categoryOf(done));
            restoreSchemaInfo(saved, SchemaInfo::Include, fCurrentScope);
        }
        // The component leaves the set of those in progress only now. During its traversal it
        // still had to count as such, both for traverseTopLevelComponent and for the circle test
        // of attribute groups.
        fComponentsInProgress->removeKey(done);
        fResolvedComponents->put(const_cast<DOMElement*>(done), 0);
        stack.removeLastElement();
    }
}

// Gathers the targets of the reference attributes in the subtree of root, by comparing each
// element with the entries of the tables. One element can match more than one entry: an element
// declaration with a type and a substitutionGroup gives two targets. Nothing is reported here.
void TraverseSchema::collectReferences(const DOMElement* const root, ValueVectorOf<const DOMElement*>& targets,
    ValueVectorOf<SchemaInfo*>& targetDocs, ValueVectorOf<unsigned short>& targetCategories)
{
    const ReferenceKind* const tables[] = { kTypeReferenceKinds, kParticleReferenceKinds, kElementReferenceKinds,
        kAttributeReferenceKinds, fSeam ? fSeam->referenceKinds() : 0 };

    // The component's element and everything inside it, in document order,
    // without recursion.
    const DOMElement* elem = root;
    while (elem) {
        const XMLCh* const localName = elem->getLocalName();
        for (const ReferenceKind* const table : tables) {
            // A table ends at the entry without an element name, and a null table ends at once.
            for (const ReferenceKind* kind = table; kind && kind->fElementName; ++kind) {
                if (!XMLString::equals(localName, kind->fElementName))
                    continue;
                // An absent or empty attribute refers to nothing.
                const DOMAttr* const attr = elem->getAttributeNode(kind->fAttributeName);
                if (attr && *attr->getValue())
                    addReferenceTargets(elem, attr->getValue(), *kind, targets, targetDocs, targetCategories);
            }
        }
        // Goes to the first child, else to the next sibling, else up until an ancestor has a
        // sibling. Climbing stops at root, so the siblings of root are not visited, and a root
        // without children ends the walk at once.
        const DOMElement* next = XUtil::getFirstChildElement(elem);
        while (!next && elem != root) {
            next = XUtil::getNextSiblingElement(elem);
            if (!next) {
                elem = static_cast<const DOMElement*>(elem->getParentNode());
                if (elem == root)
                    break;
            }
        }
        elem = next;
    }
}

// Turns the value of one reference attribute into targets. Names without a declaration and names
// of other namespaces are passed over in silence, because the construct resolves the name again
// during its traversal and reports it there. fBuffer is used for both parts of the name in turn.
void TraverseSchema::addReferenceTargets(const DOMElement* const elem, const XMLCh* const value,
    const ReferenceKind& kind, ValueVectorOf<const DOMElement*>& targets, ValueVectorOf<SchemaInfo*>& targetDocs,
    ValueVectorOf<unsigned short>& targetCategories)
{
    // Each name of the value: one, or a white-space separated list.
    const unsigned int length = XMLString::stringLen(value);
    unsigned int start = 0;
    while (start < length) {
        unsigned int end = start;
        // For a list the white space before a name is skipped first; a single name is taken with
        // its full length.
        if (kind.fIsList) {
            while (start < length && isSchemaSpace(value[start]))
                ++start;
            end = start;
            while (end < length && !isSchemaSpace(value[end]))
                ++end;
        } else {
            end = length;
        }
        // White space at the end of a list leaves start and end equal, so no empty name is looked
        // up.
        if (end == start)
            break;
        // A component of the local part first, from the records' indexes;
        // only then the prefix, whose resolution walks the ancestors.
        unsigned int colon = start;
        while (colon < end && value[colon] != chColon)
            ++colon;
        // In po:Item, read from the start of the value, the colon is at 2 and the local part
        // begins at 3. Without a colon the whole name is the local part.
        const unsigned int localStart = colon < end ? colon + 1 : start;
        fBuffer.clear();
        if (end > localStart)
            fBuffer.set(value + localStart, end - localStart);
        const DOMElement* target = 0;
        SchemaInfo* foundIn = fCurrentDoc;
        unsigned short category = 0;
        // The categories are tried in the order of the table, so a base is looked for among
        // complex types before simple ones; the first hit ends the loop.
        for (unsigned short i = 0; i < kind.fCategoryCount && !target; ++i) {
            category = kind.fCategories[i];
            // Reset for each try, since the lookup can change the document it is handed.
            foundIn = fCurrentDoc;
            target = fCurrentDoc->getTopLevelComponent(
                category, componentElementName(category), fBuffer.terminatedText(), &foundIn);
        }
        // The start of the prefix is kept and start moves on before the skips below; otherwise a
        // list would be read at the same name again and again.
        const unsigned int prefixStart = start;
        start = end;
        if (!target)
            continue;

        // Only names of the document's own namespace lead to components
        // of its include chain; the constructs resolve the others.
        fBuffer.clear();
        if (colon < end && colon > prefixStart)
            fBuffer.set(value + prefixStart, colon - prefixStart);
        const XMLCh* const prefix = fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
        // The quiet form gives null for a prefix without a binding and leaves the report to the
        // construct.
        const XMLCh* const uri = resolvePrefixToURIQuietly(elem, prefix);
        if (!uri || !XMLString::equals(uri, fTargetNS))
            continue;
        targets.addElement(target);
        targetDocs.addElement(foundIn);
        targetCategories.addElement(category);
    }
}

// Makes toRestore the current document. For an include that is all, because the documents share a
// grammar. For an import the fields that mirror the grammar change with it, so a field newly taken
// from the grammar must be reloaded here too. saveScope has an effect for imports only.
void TraverseSchema::restoreSchemaInfo(SchemaInfo* const toRestore, SchemaInfo::ListType const aListType,
    const int saveScope)
{
    if (aListType == SchemaInfo::Import) {
        // The counter goes into the record being left, since fScopeCounter is overwritten a few
        // lines on with that of the record entered.
        fCurrentDoc->setScopeCount(fScopeCounter);
        fGrammar = static_cast<SchemaGrammar*>(fGrammarResolver->getGrammar(toRestore->getTargetNSURIString()));
        fTargetNSId = toRestore->getTargetNSURI();
        fCurrentScope = saveScope;
        fScopeCounter = toRestore->getScopeCount();
        fDatatypes = fGrammar->getDatatypeRegistry();
        fTargetNS = fGrammar->getTargetNamespace();
        fGlobalAttributes = fGrammar->getAttributeDeclRegistry();
        fComplexTypes = fGrammar->getComplexTypeRegistry();
        fGroups = fGrammar->getGroupInfoRegistry();
        fAttGroups = fGrammar->getAttGroupInfoRegistry();
        fSubstitutionGroups = fGrammar->getValidSubstitutionGroups();
        fNamespaceScope = fGrammar->getNamespaceScope();
        fAttributeChecker.setIDRefList(fGrammar->getIDRefList());
    }
    fCurrentDoc = toRestore;
}

// Null means that the attribute is absent, an empty text that it is present without a value;
// several callers rely on the difference. With toTrim a trimmed copy is made and pooled, so that
// the result outlives the copy, which the janitor deletes.
const XMLCh* TraverseSchema::getElementAttValue(const DOMElement* const elem, const XMLCh* const attName,
    const bool toTrim)
{
    const DOMAttr* const attNode = elem->getAttributeNode(attName);
    if (!attNode)
        return 0;
    const XMLCh* const value = attNode->getValue();
    if (!toTrim)
        return value;
    XMLCh* const text = XMLString::replicate(value, fMemoryManager);
    ArrayJanitor<XMLCh> janitor(text, fMemoryManager);
    XMLString::trim(text);
    // A value of white space only comes out as the empty text, not as null.
    if (!*text)
        return XMLUni::fgZeroLenString;
    return fStringPool->getValueForId(fStringPool->addOrFind(text));
}

// Gives the text before the colon, pooled: xs:int gives xs, while int and :int give the empty
// text. Overwrites fBuffer.
const XMLCh* TraverseSchema::getPrefix(const XMLCh* const rawName)
{
    const int colonIndex = XMLString::indexOf(rawName, chColon);
    if (colonIndex <= 0)
        return XMLUni::fgZeroLenString;
    fBuffer.set(rawName, static_cast<unsigned int>(colonIndex));
    return fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
}

// Gives the text behind the colon, pooled so that it stays valid when fBuffer is used again:
// xs:int and :int give int, int gives itself, and xs: gives the empty text. May overwrite fBuffer.
const XMLCh* TraverseSchema::getLocalPart(const XMLCh* const rawName)
{
    const int colonIndex = XMLString::indexOf(rawName, chColon);
    const unsigned int length = XMLString::stringLen(rawName);
    if (colonIndex < 0)
        return fStringPool->getValueForId(fStringPool->addOrFind(rawName));
    if (static_cast<unsigned int>(colonIndex) + 1 == length)
        return XMLUni::fgZeroLenString;
    fBuffer.set(rawName + colonIndex + 1, length - colonIndex - 1);
    return fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
}

// ===========================================================================
// Schema errors, prefixes, annotations and notations.
// ===========================================================================

void TraverseSchema::reportSchemaError(const DOMElement* const elem, const XMLCh* const msgDomain,
    const int errorCode)
{
    reportSchemaError(elem, msgDomain, errorCode, 0, 0, 0, 0);
}

// Reports at the place where the element starts. The values go into the one shared fLocator, so
// they last until the next report of this kind, and a locator that must be kept has to be an
// object of its own.
void TraverseSchema::reportSchemaError(const DOMElement* const elem, const XMLCh* const msgDomain,
    const int errorCode, const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3,
    const XMLCh* const text4)
{
    // The cast relies on the elements being of the node type that carries line and column.
    const XSDElementNSImpl* const position = static_cast<const XSDElementNSImpl*>(elem);
    fLocator->setValues(fCurrentDoc ? fCurrentDoc->getCurrentSchemaURL() : 0, 0, position->getStartLine(),
        position->getStartColumn());
    reportSchemaError(fLocator, msgDomain, errorCode, text1, text2, text3, text4);
}

void TraverseSchema::reportSchemaError(const XSDLocator* const aLocator, const XMLCh* const msgDomain,
    const int errorCode)
{
    fErrorReporter.emitError(static_cast<unsigned int>(errorCode), msgDomain, aLocator);
}

void TraverseSchema::reportSchemaError(const XSDLocator* const aLocator, const XMLCh* const msgDomain,
    const int errorCode, const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3,
    const XMLCh* const text4)
{
    fErrorReporter.emitError(static_cast<unsigned int>(errorCode), msgDomain, aLocator, text1, text2, text3, text4);
}

// Looks for a declaration of the prefix on elem and its ancestors below the document's root. Null
// means that there is none. An empty text comes back for the default namespace alone, where an
// empty xmlns undoes an outer one; an empty value for a named prefix is passed over and the search
// goes on upwards.
const XMLCh* TraverseSchema::findInScopePrefix(const DOMElement* const elem, const XMLCh* const prefix)
{
    const bool isDefault = !prefix || !*prefix;
    if (!isDefault) {
        // A buffer apart from fBuffer, because a caller may keep text there while prefixes are
        // looked up, as traverseIdentityConstraint does with an XPath expression.
        fPrefixBuffer.set(kXMLNSColon);
        fPrefixBuffer.append(prefix);
    }
    const XMLCh* const attName = isDefault ? kXMLNS : fPrefixBuffer.terminatedText();
    const DOMElement* const root = fCurrentDoc ? fCurrentDoc->getRoot() : 0;
    // The document's root is bound in the namespace scope already.
    for (const DOMNode* node = elem; node && node->getNodeType() == DOMNode::ELEMENT_NODE && node != root;
         node = node->getParentNode()) {
        const DOMAttr* const binding = static_cast<const DOMElement*>(node)->getAttributeNode(attName);
        if (binding && (isDefault || *binding->getValue()))
            return binding->getValue();
    }
    return 0;
}

// A declaration near the element wins over those of the root, which the namespace scope knows at
// the level of the current document. Null stands for a named prefix that has no binding. The empty
// prefix needs none, and its result may be the empty text.
const XMLCh* TraverseSchema::resolvePrefixToURIQuietly(const DOMElement* const elem, const XMLCh* const prefix)
{
    if (const XMLCh* const inner = findInScopePrefix(elem, prefix))
        return fURIStringPool->getValueForId(fURIStringPool->addOrFind(inner));
    // The level keeps the documents apart, since the scope holds the prefixes of more than one of
    // them.
    const unsigned int uriId =
        fNamespaceScope->getNamespaceForPrefix(prefix, static_cast<int>(fCurrentDoc->getNamespaceScopeLevel()));
    const XMLCh* const uriText = fURIStringPool->getValueForId(uriId);
    if ((uriText && *uriText) || !prefix || !*prefix)
        return uriText;
    return 0;
}

// As the quiet form, but an unbound prefix is reported. The empty text is then returned instead of
// null, so that callers can go on comparing the result.
const XMLCh* TraverseSchema::resolvePrefixToURI(const DOMElement* const elem, const XMLCh* const prefix)
{
    if (const XMLCh* const uriText = resolvePrefixToURIQuietly(elem, prefix))
        return uriText;
    reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::PrefixNotResolvedURI, prefix);
    return XMLUni::fgZeroLenString;
}

// For a namespace level given by the caller. traverseKeyRef needs this, as the document that
// declared the key reference may not be the current one any more. Declarations on the element
// itself are not looked at; the caller does that first.
const XMLCh* TraverseSchema::resolvePrefixToURI(const DOMElement* const elem, const XMLCh* const prefix,
    const unsigned int namespaceDepth)
{
    const unsigned int uriId = fNamespaceScope->getNamespaceForPrefix(prefix, static_cast<int>(namespaceDepth));
    const XMLCh* const uriText = fURIStringPool->getValueForId(uriId);
    if ((uriText && *uriText) || !prefix || !*prefix)
        return uriText;
    reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::PrefixNotResolvedURI, prefix);
    return XMLUni::fgZeroLenString;
}

// Checks the attributes and the names of the children. What appinfo and documentation contain is
// not looked into.
void TraverseSchema::traverseAnnotationDecl(const DOMElement* const annotationElem, const bool topLevel)
{
    fAttributeChecker.checkAttributes(annotationElem, GeneralAttributeCheck::E_Annotation, this, topLevel);
    for (const DOMElement* child = XUtil::getFirstChildElement(annotationElem); child;
         child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_APPINFO))
            fAttributeChecker.checkAttributes(child, GeneralAttributeCheck::E_Appinfo, this);
        else if (hasLocalName(child, SchemaSymbols::fgELT_DOCUMENTATION))
            fAttributeChecker.checkAttributes(child, GeneralAttributeCheck::E_Documentation, this);
        else
            reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::AnnotationOnlyContainAppinfoDocumentationElements);
    }
}

// Registers a notation of the target namespace and returns its name, or null when it has none. For
// a name that is registered already it returns before the content is checked, so the first
// declaration is the one that counts.
const XMLCh* TraverseSchema::traverseNotationDecl(const DOMElement* const elem)
{
    fAttributeChecker.checkAttributes(elem, GeneralAttributeCheck::E_Notation, this, true);
    const XMLCh* const name = getElementAttValue(elem, SchemaSymbols::fgATT_NAME);
    if (!name || !*name) {
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::GlobalMustNameDeclarationIgnored, SchemaSymbols::fgELT_NOTATION);
        return 0;
    }
    if (fNotationNames->containsKey(name, fTargetNSId))
        return name;
    // The pooled text serves as the key, since the table keeps the pointer it is given. The value
    // is null, as only the presence of the name matters.
    const XMLCh* const pooledName = fStringPool->getValueForId(fStringPool->addOrFind(name));
    fNotationNames->put(const_cast<XMLCh*>(pooledName), fTargetNSId, 0);
    checkContent(elem, XUtil::getFirstChildElement(elem), true);
    return pooledName;
}

// Finds and registers a notation that an enumeration value names. For another namespace the import
// must be known, have a schema grammar and not be traversed yet. Only the document and the
// namespace id are switched, which are what the lookup and the key of fNotationNames depend on;
// both are put back at the end.
const XMLCh* TraverseSchema::traverseNotationDecl(const DOMElement* const elem, const XMLCh* const name,
    const XMLCh* const uriStr)
{
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveTargetNSId = fTargetNSId;
    const int uriId = static_cast<int>(fURIStringPool->addOrFind(uriStr));
    if (uriId != fTargetNSId) {
        if (!fCurrentDoc->isImportingNS(uriId)) {
            reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uriStr);
            return 0;
        }
        Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType) {
            reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uriStr);
            return 0;
        }
        SchemaInfo* const impInfo = fCurrentDoc->getImportInfo(uriId);
        // The caller has looked in fNotationNames first. A traversed document has registered its
        // notations there, so a name still missing does not exist in it.
        if (!impInfo || impInfo->getTraversed()) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, uriStr, name);
            return 0;
        }
        fCurrentDoc = impInfo;
        fTargetNSId = uriId;
    }

    // Hands fCurrentDoc itself to the lookup, which can move it to the document that holds the
    // declaration.
    const DOMElement* const notationElem = fCurrentDoc->getTopLevelComponent(
        SchemaInfo::C_Notation, SchemaSymbols::fgELT_NOTATION, name, &fCurrentDoc);
    const XMLCh* result = 0;
    if (notationElem)
        result = traverseNotationDecl(notationElem);
    else
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NotationDeclarationNotFound, uriStr, name);
    fCurrentDoc = saveInfo;
    fTargetNSId = saveTargetNSId;
    return result;
}

// Steps over one leading annotation, checking it on the way, and returns the first child behind
// it, or null. With isEmpty false a missing content is reported. A second annotation is reported
// in either case and gives null, so children behind it are not seen by the caller.
const DOMElement* TraverseSchema::checkContent(const DOMElement* const rootElem, const DOMElement* const contentElem,
    const bool isEmpty)
{
    const XMLCh* const name = getElementAttValue(rootElem, SchemaSymbols::fgATT_NAME);
    if (!contentElem) {
        if (!isEmpty)
            reportSchemaError(rootElem, XMLUni::fgXMLErrDomain, XMLErrs::ContentAnnotationIncorrectType, name);
        return 0;
    }
    if (!hasLocalName(contentElem, SchemaSymbols::fgELT_ANNOTATION))
        return contentElem;

    traverseAnnotationDecl(contentElem);
    const DOMElement* const next = XUtil::getNextSiblingElement(contentElem);
    if (!next) {
        // An annotation and nothing else: that is a fault only where content is required.
        if (!isEmpty)
            reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ContentAnnotationIncorrectType, name);
        return 0;
    }
    if (hasLocalName(next, SchemaSymbols::fgELT_ANNOTATION)) {
        reportSchemaError(next, XMLUni::fgXMLErrDomain, XMLErrs::AnnotationOnlyAppearOnceType, name);
        return 0;
    }
    return next;
}

// ===========================================================================
// Include, import and redefine.
// ===========================================================================

namespace {

// The children that walkDocuments handles itself; the first child of another kind is where the
// components of a document begin.
bool isLeadingChild(const DOMElement* const elem)
{
    return hasLocalName(elem, SchemaSymbols::fgELT_ANNOTATION) || hasLocalName(elem, SchemaSymbols::fgELT_INCLUDE)
        || hasLocalName(elem, SchemaSymbols::fgELT_IMPORT) || hasLocalName(elem, SchemaSymbols::fgELT_REDEFINE);
}

// The first child element after one leading annotation; nothing is
// reported or traversed.
DOMElement* firstChildAfterAnnotation(const DOMElement* const elem)
{
    DOMElement* child = XUtil::getFirstChildElement(elem);
    if (child && hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION))
        child = XUtil::getNextSiblingElement(child);
    return child;
}

const XMLCh kOccursOnce[] = { '1', 0 };

// Texts equal when both are empty or absent.
bool sameNamespace(const XMLCh* const first, const XMLCh* const second)
{
    return isEmptyText(first) ? isEmptyText(second) : XMLString::equals(first, second);
}

// Element names of the components a redefine may replace.
const XMLCh* redefinableComponentName(const DOMElement* const elem)
{
    static const XMLCh* const names[] = { SchemaSymbols::fgELT_SIMPLETYPE, SchemaSymbols::fgELT_COMPLEXTYPE,
        SchemaSymbols::fgELT_GROUP, SchemaSymbols::fgELT_ATTRIBUTEGROUP };
    for (const XMLCh* const name : names) {
        if (hasLocalName(elem, name))
            return name;
    }
    return 0;
}

} // namespace

// A document of a walk: the next of its leading children, and what is
// current again when it is done.
struct TraverseSchema::DocumentFrame {
    // The next child to look at. Once it is no leading child, it is where processTopLevelChildren
    // starts.
    const DOMElement* fNext;
    // Null when nothing has to be restored: for the document the walk started with and for the
    // children of a redefine.
    SchemaInfo* fReturnTo;
    // Import brings back the grammar fields as well, Include the document alone.
    SchemaInfo::ListType fReturnKind;
    // The redefine element whose children are traversed after the document it redefines, or null.
    const DOMElement* fRedefine;
};

// Walks a document and those it leads to with an explicit stack. The outermost call runs the loop;
// a call from inside the loop pushes a frame and returns, and the new document is walked when
// control is back in the loop. When a main document includes another one, the frame of the
// included one lies on top and is finished before the next child of the main document is looked
// at.
void TraverseSchema::walkDocuments(const DOMElement* const root, const bool preprocessing)
{
    ValueVectorOf<DocumentFrame>*& running = preprocessing ? fPreprocessFrames : fTraversalFrames;
    const DocumentFrame frame = { XUtil::getFirstChildElement(root), 0, SchemaInfo::Include, 0 };
    // A walk of this pass is running: leave the work to its loop.
    if (running) {
        running->addElement(frame);
        return;
    }
    ValueVectorOf<DocumentFrame> frames(8, fMemoryManager);
    frames.addElement(frame);
    // The stack is reachable while the walk runs, also when a fatal report
    // leaves it.
    struct RunningWalk {
        ValueVectorOf<DocumentFrame>*& fRunning;
        ~RunningWalk() { fRunning = 0; }
    } const walk { running };
    running = &frames;
    while (frames.size()) {
        const unsigned int top = frames.size() - 1;
        const DOMElement* const child = frames.elementAt(top).fNext;
        if (child && isLeadingChild(child)) {
            // Moved on before the child is handled, since handling it may push a frame and the
            // vector may then move its storage. For the same reason the frame is reached by index
            // and no reference to it is kept.
            frames.elementAt(top).fNext = XUtil::getNextSiblingElement(child);
            if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)) {
                // The second pass checks annotations, so that their faults are reported once.
                if (!preprocessing)
                    traverseAnnotationDecl(child, true);
            } else if (hasLocalName(child, SchemaSymbols::fgELT_INCLUDE)) {
                preprocessing ? preprocessInclude(child) : traverseInclude(child);
            } else if (hasLocalName(child, SchemaSymbols::fgELT_IMPORT)) {
                preprocessing ? preprocessImport(child) : traverseImport(child);
            } else {
                preprocessing ? preprocessRedefine(child) : traverseRedefine(child);
            }
            continue;
        }
        // Copied and removed before the rest is done: leaveDocument can push a new frame for the
        // children of a redefine, which must not end up below a finished one.
        const DocumentFrame done = frames.elementAt(top);
        frames.removeElementAt(top);
        // child is the first component of the document, or null when there are only leading
        // children.
        if (!preprocessing)
            processTopLevelChildren(child);
        leaveDocument(done, preprocessing);
    }
}

// Notes on the topmost frame what becomes current again when its document is done. It must follow
// preprocessChildren or processChildren, which push that frame; called before them, it would mark
// the frame of the referring document.
void TraverseSchema::returnAfterDocument(SchemaInfo* const returnTo, const SchemaInfo::ListType kind,
    const DOMElement* const redefineElem)
{
    // fTraversalFrames is set while the second pass runs. The first pass is over by then, so at
    // most one of the two stacks is in use.
    ValueVectorOf<DocumentFrame>* const running = fTraversalFrames ? fTraversalFrames : fPreprocessFrames;
    DocumentFrame& frame = running->elementAt(running->size() - 1);
    frame.fReturnTo = returnTo;
    frame.fReturnKind = kind;
    frame.fRedefine = redefineElem;
}

// Goes back from a finished document to the one that referred to it. The order matters for an
// import: its key references are built while its grammar is still current, and the importer's
// fields come back after that.
void TraverseSchema::leaveDocument(const DocumentFrame& frame, const bool preprocessing)
{
    if (!frame.fReturnTo)
        return;
    // An imported document is traversed whole, with its own deferred work.
    if (!preprocessing && frame.fReturnKind == SchemaInfo::Import)
        finishSchemaDocument();
    restoreSchemaInfo(frame.fReturnTo, frame.fReturnKind);
    // Pushes the children of the redefine as a frame of their own. They run with the redefining
    // document current, after the originals they refer to by the changed names.
    if (frame.fRedefine)
        processChildren(frame.fRedefine);
}

// Turns %20 into a space and drops units of 0xFFFF, so that a%20b.xsd becomes a b.xsd; other
// escapes stay as they are. The entity handler is asked first, and a source from it is used as it
// is. The caller owns the result.
InputSource* TraverseSchema::resolveSchemaLocation(const XMLCh* const loc)
{
    XMLBuffer normalized(1023, fMemoryManager);
    for (const XMLCh* ch = loc; ch && *ch; ++ch) {
        // The comparisons stop at the terminating zero, so a percent sign at the very end is
        // copied like any other character.
        if (*ch == XMLCh('%') && ch[1] == XMLCh('2') && ch[2] == XMLCh('0')) {
            normalized.append(XMLCh(' '));
            ch += 2;
        } else if (*ch != 0xFFFF) {
            normalized.append(*ch);
        }
    }
    const XMLCh* const location = normalized.terminatedText();

    if (fEntityHandler) {
        if (InputSource* const source = fEntityHandler->resolveEntity(XMLUni::fgZeroLenString, location, 0))
            return source;
    }

    // Only file: URLs are opened; a location of another scheme is never
    // read as a local path.
    return detail::urlOrLocalFileSource(fCurrentDoc->getCurrentSchemaURL(), location,
        fScanner && fScanner->getStandardUriConformant(), fMemoryManager);
}

// Gives the pooled URL of a document, or null when it cannot be located, and puts the opened
// source into source. Locations are remembered, so a document that is referred to many times is
// not resolved anew each time.
const XMLCh* TraverseSchema::locateSchemaDocument(const DOMElement* const referringElem,
    const XMLCh* const location, const int namespaceId, Janitor<InputSource>& source)
{
    if (!fLocatedDocuments.get())
        fLocatedDocuments.reset(new (fMemoryManager) RefHash2KeysTableOf<XMLCh>(29, false, fMemoryManager));
    const XMLCh* const pooledLocation = fStringPool->getValueForId(fStringPool->addOrFind(location));
    // The same relative location can lead to different documents, so the URL of the referring
    // document is part of the key.
    const int baseId = static_cast<int>(fStringPool->addOrFind(
        fCurrentDoc->getCurrentSchemaURL() ? fCurrentDoc->getCurrentSchemaURL() : XMLUni::fgZeroLenString));
    const XMLCh* const known = fLocatedDocuments->get(pooledLocation, baseId);
    // A remembered URL is enough only if a record exists for it in this namespace, because source
    // stays empty on this way out. The callers find that record before they would need the source.
    if (known && fDocs->containsKey(known, namespaceId))
        return known;

    try {
        source.reset(resolveSchemaLocation(location));
    } catch (const MalformedURLException& e) {
        // Without standard conformance a location that cannot be opened is
        // a warning, as the schema parser gives for a missing document.
        if (fScanner && fScanner->getStandardUriConformant())
            throw;
        reportSchemaError(
            referringElem, XMLUni::fgXMLErrDomain, XMLErrs::ExceptionOccurredTypeMessage, e.getType(), e.getMessage());
    }
    // No source: nothing is remembered, and a later reference tries again.
    if (!source.get())
        return 0;
    const XMLCh* const systemId = source->getSystemId() ? source->getSystemId() : XMLUni::fgZeroLenString;
    const XMLCh* const url = fStringPool->getValueForId(fStringPool->addOrFind(systemId));
    fLocatedDocuments->put(const_cast<XMLCh*>(pooledLocation), baseId, const_cast<XMLCh*>(url));
    return url;
}

// Parses the source and returns the document element, or null when there is no document. One
// parser is made on first use and serves the later documents too.
DOMElement* TraverseSchema::openSchemaDocument(const DOMElement* const referringElem, InputSource& source)
{
    if (!fDocParser) {
        fDocParser = new (fMemoryManager) XSDDOMParser(0, XMLPlatformUtils::fgMemoryManager);
        // The loading scanner's security manager and guards come with it.
        if (fScanner) {
            fDocParser->useLoadingScanner(*fScanner);
        } else {
            fDocParser->setValidationScheme(AbstractDOMParser::Val_Never);
            fDocParser->setDoNamespaces(true);
        }
        fDocParser->setUserEntityHandler(fEntityHandler);
        fDocParser->setUserErrorReporter(fUserErrorReporter);
    }
    if (fDocParser->parseSchemaDocument(source) && fScanner && fScanner->getExitOnFirstFatal())
        reportSchemaError(referringElem, XMLUni::fgXMLErrDomain, XMLErrs::FatalErrorEncounteredDuringSchemaScan);
    DOMDocument* const document = fDocParser->getDocument();
    return document ? document->getDocumentElement() : 0;
}

// A document without a target namespace takes that of the schema that includes it, so its
// unprefixed names must mean that namespace. The xmlns has to be set before traverseSchemaHeader
// binds the prefixes. Left alone are documents with a target namespace or an xmlns of their own,
// and all of them when the including schema has no target namespace.
void TraverseSchema::adjustChameleon(DOMElement* const root)
{
    if (*root->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE) || root->getAttributeNode(kXMLNS)
        || fEmptyNSId == fTargetNSId)
        return;
    root->setAttribute(kXMLNS, fTargetNS ? fTargetNS : XMLUni::fgZeroLenString);
}

// The record takes the namespace id of the including document but gets a namespace level of its
// own, so the prefixes of the two do not mix. It is entered under URL and namespace, where a
// second reference finds it, and under the referring element, where the second pass does.
SchemaInfo* TraverseSchema::addIncludedSchemaInfo(const XMLCh* const url, const DOMElement* const root,
    const DOMElement* const referringElem)
{
    SchemaInfo* const info = new (fMemoryManager) SchemaInfo(0, 0, 0, fTargetNSId, fScopeCounter,
        fNamespaceScope->increaseDepth(), XMLString::replicate(url, fMemoryManager), fTargetNS, root,
        fMemoryManager);
    fDocs->put(const_cast<XMLCh*>(info->getCurrentSchemaURL()), fTargetNSId, info);
    fDocByNode->put(const_cast<DOMElement*>(referringElem), info);
    fCurrentDoc->addSchemaInfo(info, SchemaInfo::Include);
    return info;
}

// First pass over an include: checks the element, locates the document, opens it unless it is
// known, and pushes it onto the running walk. Only the include that opened a document gets an
// entry in fDocByNode, so the document is traversed once however often it is included.
void TraverseSchema::preprocessInclude(const DOMElement* const elemNode)
{
    fAttributeChecker.checkAttributes(elemNode, GeneralAttributeCheck::E_Include, this, true);
    if (checkContent(elemNode, XUtil::getFirstChildElement(elemNode), true))
        reportSchemaError(elemNode, XMLUni::fgXMLErrDomain, XMLErrs::MostOneAnnotationElementExpectedContent);

    const XMLCh* const location = getElementAttValue(elemNode, SchemaSymbols::fgATT_SCHEMALOCATION);
    if (isEmptyText(location)) {
        reportSchemaError(elemNode, XMLUni::fgXMLErrDomain, XMLErrs::SchemaLocationAttributeMustSpecifiedElement,
            SchemaSymbols::fgELT_INCLUDE);
        return;
    }
    Janitor<InputSource> source(0);
    const XMLCh* const url = locateSchemaDocument(elemNode, location, fTargetNSId, source);
    if (!url)
        return;
    // This also ends a circle of includes, since a document's record is entered before its
    // children are walked.
    if (SchemaInfo* const known = fDocs->get(url, fTargetNSId)) {
        fCurrentDoc->addSchemaInfo(known, SchemaInfo::Include);
        return;
    }

    DOMElement* const root = openSchemaDocument(elemNode, *source);
    if (!root)
        return;
    const XMLCh* const rootNS = root->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE);
    // A document without a target namespace passes this test and is adjusted in the next step.
    if (*rootNS && !XMLString::equals(rootNS, fTargetNS)) {
        reportSchemaError(
            root, XMLUni::fgXMLErrDomain, XMLErrs::IncludedSchemaDifferentTargetNameSpace, location, rootNS);
        return;
    }
    adjustChameleon(root);
    SchemaInfo* const includer = fCurrentDoc;
    // Switched before the header is read, because the defaults found there are stored in
    // fCurrentDoc.
    fCurrentDoc = addIncludedSchemaInfo(url, root, elemNode);
    traverseSchemaHeader(root);
    preprocessChildren(root);
    returnAfterDocument(includer, SchemaInfo::Include);
}

// First pass over an import. A namespace whose grammar is there already is noted as imported; a
// document that is not known yet gets a grammar of its own and is prepared like a main document.
// The importer becomes current again when the walk leaves the imported document.
void TraverseSchema::preprocessImport(const DOMElement* const elemNode)
{
    fAttributeChecker.checkAttributes(elemNode, GeneralAttributeCheck::E_Import, this, true);
    if (checkContent(elemNode, XUtil::getFirstChildElement(elemNode), true))
        reportSchemaError(elemNode, XMLUni::fgXMLErrDomain, XMLErrs::MostOneAnnotationElementExpectedContent);

    // A missing namespace is judged first: it also equals a missing
    // target namespace, which would hide this report.
    const XMLCh* const nameSpace = getElementAttValue(elemNode, SchemaSymbols::fgATT_NAMESPACE);
    if (isEmptyText(nameSpace) && fEmptyNSId == fTargetNSId) {
        reportSchemaError(elemNode, XMLUni::fgXMLErrDomain, XMLErrs::IfNamespaceImportElementNotPresent);
        return;
    }
    if (sameNamespace(nameSpace, fTargetNS)) {
        reportSchemaError(elemNode, XMLUni::fgXMLErrDomain, XMLErrs::NamespaceImportElementMustDifferentFrom);
        return;
    }

    // An absent or empty namespace attribute means the absent namespace, which has an id of its
    // own.
    const int namespaceId = isEmptyText(nameSpace) ? fEmptyNSId : static_cast<int>(fURIStringPool->addOrFind(nameSpace));
    Grammar* const known = fGrammarResolver->getGrammar(nameSpace ? nameSpace : XMLUni::fgZeroLenString);
    const bool hasGrammar = known && known->getGrammarType() == Grammar::SchemaGrammarType;
    // Names of such a namespace may be used even if no document is opened below.
    if (hasGrammar)
        fCurrentDoc->addImportedNS(namespaceId);

    const XMLCh* const location = getElementAttValue(elemNode, SchemaSymbols::fgATT_SCHEMALOCATION);
    if (isEmptyText(location))
        return;
    Janitor<InputSource> source(0);
    const XMLCh* const url = locateSchemaDocument(elemNode, location, namespaceId, source);
    if (!url)
        return;
    // Looked up with the id of the imported namespace, under which preprocessSchema entered the
    // record.
    if (SchemaInfo* const importInfo = fDocs->get(url, namespaceId)) {
        fCurrentDoc->addSchemaInfo(importInfo, SchemaInfo::Import);
        return;
    }
    // The namespace has a grammar but this document has no record: the grammar is used as it
    // stands and the location is not opened.
    if (hasGrammar)
        return;

    DOMElement* const root = openSchemaDocument(elemNode, *source);
    if (!root)
        return;
    const XMLCh* const rootNS = root->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE);
    if (!sameNamespace(rootNS, nameSpace)) {
        reportSchemaError(root, XMLUni::fgXMLErrDomain, XMLErrs::ImportedSchemaDifferentTargetNameSpaceFromWhats,
            location, rootNS, nameSpace);
        return;
    }
    SchemaInfo* const importer = fCurrentDoc;
    // Registered at once, so that the resolver owns the grammar whatever
    // happens next; preparing it registers it again under the same key.
    fGrammar = new (fMemoryManager) SchemaGrammar(fMemoryManager);
    fGrammarResolver->putGrammar(nameSpace ? nameSpace : XMLUni::fgZeroLenString, fGrammar);
    // This replaces the grammar fields and fCurrentDoc by those of the imported document; importer
    // was saved above for the way back.
    preprocessSchema(root, url);
    fDocByNode->put(const_cast<DOMElement*>(elemNode), fCurrentDoc);
    returnAfterDocument(importer, SchemaInfo::Import);
}

// First pass over a redefine. The components to be replaced are renamed in the redefined document
// before that document is walked. The redefining child so takes over the name, while its reference
// to itself and the original both bear the name with a suffix.
void TraverseSchema::preprocessRedefine(const DOMElement* const redefineElem)
{
    fAttributeChecker.checkAttributes(redefineElem, GeneralAttributeCheck::E_Redefine, this, true);
    SchemaInfo* const redefiningInfo = fCurrentDoc;
    // A redefine that could not be opened has no entry in fDocByNode, so the second pass does
    // nothing for it or its children.
    if (!openRedefinedSchema(redefineElem)) {
        restoreSchemaInfo(redefiningInfo);
        redefiningInfo->addFailedRedefine(redefineElem);
        return;
    }
    // openRedefinedSchema has made the redefined document current.
    SchemaInfo* const redefinedInfo = fCurrentDoc;
    if (!fRedefinedNames)
        fRedefinedNames = new (fMemoryManager) RefHash2KeysTableOf<XMLCh>(13, false, fMemoryManager);
    renameRedefinedComponents(redefineElem, redefiningInfo, redefinedInfo);
    // The renaming switches between the two documents and can end in either, so the redefined one
    // is made current again before its children are pushed.
    restoreSchemaInfo(redefinedInfo);
    preprocessChildren(redefinedInfo->getRoot());
    returnAfterDocument(redefiningInfo, SchemaInfo::Include);
}

// Makes the document of a redefine current and answers true, or answers false with the current
// document unchanged. An element met before by fixRedefinedSchema, which opens nested redefines
// ahead of the walk, has its record in fDocByNode and only needs the switch.
bool TraverseSchema::openRedefinedSchema(const DOMElement* const redefineElem)
{
    if (SchemaInfo* const opened = fDocByNode->get(redefineElem)) {
        restoreSchemaInfo(opened);
        return true;
    }
    const XMLCh* const location = getElementAttValue(redefineElem, SchemaSymbols::fgATT_SCHEMALOCATION);
    if (isEmptyText(location)) {
        reportSchemaError(redefineElem, XMLUni::fgXMLErrDomain, XMLErrs::SchemaLocationAttributeMustSpecifiedElement,
            SchemaSymbols::fgELT_REDEFINE);
        return false;
    }
    Janitor<InputSource> source(0);
    const XMLCh* const url = locateSchemaDocument(redefineElem, location, fTargetNSId, source);
    // A document that redefines itself is refused without a report.
    if (!url || XMLString::equals(url, fCurrentDoc->getCurrentSchemaURL()))
        return false;
    // Documents brought in by an include are in fDocs under the same kind of key, so redefining
    // one of them is refused too.
    if (fDocs->containsKey(url, fTargetNSId)) {
        reportSchemaError(redefineElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidRedefineAlreadyIncludedRedefined, url);
        return false;
    }

    DOMElement* const root = openSchemaDocument(redefineElem, *source);
    if (!root)
        return false;
    const XMLCh* const rootNS = root->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE);
    if (*rootNS && !XMLString::equals(rootNS, fTargetNS)) {
        reportSchemaError(
            root, XMLUni::fgXMLErrDomain, XMLErrs::RedefinedSchemaDifferentTargetNameSpace, location, rootNS);
        return false;
    }
    adjustChameleon(root);
    // From here on the record can be found by URL and by this element; the header comes after it,
    // as it writes into the current record.
    fCurrentDoc = addIncludedSchemaInfo(url, root, redefineElem);
    traverseSchemaHeader(root);
    return true;
}

// Handles each replaced component in two steps: validateRedefineNameChange gives the suffix to the
// child's reference to itself, then fixRedefinedSchema gives it to the original. If either step
// fails, the child is marked and processTopLevelChildren passes over it.
void TraverseSchema::renameRedefinedComponents(const DOMElement* const redefineElem,
    SchemaInfo* const redefiningSchemaInfo, SchemaInfo* const redefinedSchemaInfo)
{
    for (const DOMElement* child = XUtil::getFirstChildElement(redefineElem); child;
         child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION))
            continue;
        const XMLCh* const componentName = child->getLocalName();
        const XMLCh* const name = child->getAttribute(SchemaSymbols::fgATT_NAME);
        const XMLCh* const redefinable = redefinableComponentName(child);
        // Handled already when a redefine further out replaced the same component:
        // fixRedefinedSchema then changed this child and entered its new key.
        if (redefinable && fRedefinedNames->containsKey(redefinable, static_cast<int>(componentKeyId(name))))
            continue;
        if (!validateRedefineNameChange(child, componentName, name, 1, redefiningSchemaInfo)
            || !fixRedefinedSchema(child, redefinedSchemaInfo, redefinable, name, 1))
            redefiningSchemaInfo->addFailedRedefine(child);
    }
}

// Appends the suffix counter times, once for a component that is redefined once and twice for an
// original below two redefines. The result is pooled, so it outlives fBuffer.
const XMLCh* TraverseSchema::redefinedName(const XMLCh* const name, const int counter)
{
    fBuffer.set(name);
    for (int i = 0; i < counter; ++i)
        fBuffer.append(SchemaSymbols::fgRedefIdentifier);
    return fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
}

// Compares namespace and local part instead of the raw text, so that a reference counts whichever
// prefix it is written with.
bool TraverseSchema::namesRedefinedComponent(const DOMElement* const elem, const XMLCh* const rawName,
    const XMLCh* const name)
{
    const XMLCh* const localPart = getLocalPart(rawName);
    const XMLCh* const uri = resolvePrefixToURI(elem, getPrefix(rawName));
    return sameNamespace(uri, fTargetNS) && XMLString::equals(localPart, name);
}

// Checks that the redefining child refers to itself in the way its kind requires and appends the
// suffix to that reference. A type T derived from T gets T with the suffix as its base, which is
// the name its original will bear. False means that the child is not to be compiled.
bool TraverseSchema::validateRedefineNameChange(const DOMElement* const redefineChildElem,
    const XMLCh* const redefineChildElemName, const XMLCh* const redefineChildDeclName, const int redefineNameCounter,
    SchemaInfo* const redefiningSchemaInfo)
{
    // Prefixes in the child are bound in the redefining document, which must be current for the
    // comparison of names.
    restoreSchemaInfo(redefiningSchemaInfo);
    const XMLCh* const name = redefineChildDeclName;
    const int keyId = static_cast<int>(componentKeyId(name));
    const XMLCh* const key = fStringPool->getValueForId(static_cast<unsigned int>(keyId));
    const bool isSimple = XMLString::equals(redefineChildElemName, SchemaSymbols::fgELT_SIMPLETYPE);
    const bool isComplex = XMLString::equals(redefineChildElemName, SchemaSymbols::fgELT_COMPLEXTYPE);

    if (isSimple || isComplex) {
        // A type that is compiled under this key already can no longer be replaced.
        if (isSimple ? fDatatypes->getDatatypeValidator(key) != 0 : fComplexTypes->containsKey(key))
            return false;
        // The restriction (or extension) whose base names the type itself.
        DOMElement* derivation = firstChildAfterAnnotation(redefineChildElem);
        const int missingCode = isSimple ? XMLErrs::SimpleTypeChildRedefineMustRestrictionElement
                                         : XMLErrs::ComplexTypeChildRedefineMustRestrictionExtension;
        if (!derivation) {
            reportSchemaError(redefineChildElem, XMLUni::fgXMLErrDomain, missingCode);
            return false;
        }
        // In a complex type the derivation lies one level deeper, inside its simpleContent or
        // complexContent.
        if (isComplex) {
            DOMElement* const content = derivation;
            derivation = firstChildAfterAnnotation(content);
            if (!derivation) {
                reportSchemaError(content, XMLUni::fgXMLErrDomain, missingCode);
                return false;
            }
        }
        if (!hasLocalName(derivation, SchemaSymbols::fgELT_RESTRICTION)
            && !(isComplex && hasLocalName(derivation, SchemaSymbols::fgELT_EXTENSION))) {
            reportSchemaError(derivation, XMLUni::fgXMLErrDomain, missingCode);
            return false;
        }
        const XMLCh* const base = derivation->getAttribute(SchemaSymbols::fgATT_BASE);
        if (!namesRedefinedComponent(derivation, base, name)) {
            reportSchemaError(derivation, XMLUni::fgXMLErrDomain,
                isSimple ? XMLErrs::BaseAttributeRestrictionChildSimpleTypeMust
                         : XMLErrs::BaseAttributeRestrictionExtensionMustSame);
            return false;
        }
        // The suffix is put behind the raw text, so a prefix in front of the name is kept.
        fBuffer.set(base);
        for (int i = 0; i < redefineNameCounter; ++i)
            fBuffer.append(SchemaSymbols::fgRedefIdentifier);
        derivation->setAttribute(SchemaSymbols::fgATT_BASE, fBuffer.terminatedText());
        // The null value only tells that the key has been redefined; for groups the value says
        // more.
        fRedefinedNames->put(
            const_cast<XMLCh*>(isSimple ? SchemaSymbols::fgELT_SIMPLETYPE : SchemaSymbols::fgELT_COMPLEXTYPE), keyId,
            0);
        return true;
    }

    const bool isGroup = XMLString::equals(redefineChildElemName, SchemaSymbols::fgELT_GROUP);
    const bool isAttGroup = XMLString::equals(redefineChildElemName, SchemaSymbols::fgELT_ATTRIBUTEGROUP);
    if (!isGroup && !isAttGroup) {
        reportSchemaError(redefineChildElem, XMLUni::fgXMLErrDomain, XMLErrs::RedefineElementCannotContainChildType,
            redefineChildElem->getLocalName());
        return false;
    }
    // The two registries differ in their keys: namespace and name for model groups, the plain name
    // for attribute groups.
    if (isGroup ? fGroups->containsKey(key) : fAttGroups->containsKey(name))
        return false;
    const int selfReferences
        = changeRedefineGroup(redefineChildElem, redefineChildElemName, name, redefineNameCounter);
    // One reference to itself extends the old group, none restricts it, and more than one is not
    // allowed.
    if (selfReferences > 1) {
        reportSchemaError(redefineChildElem, XMLUni::fgXMLErrDomain,
            isGroup ? XMLErrs::IfGroupChildRedefineElementContains
                    : XMLErrs::IfAttributeGroupRedefineElementContainsReference);
        return false;
    }
    // Without a reference to itself the new group must restrict the old.
    const XMLCh* const url = selfReferences ? 0
        : fStringPool->getValueForId(fStringPool->addOrFind(redefiningSchemaInfo->getCurrentSchemaURL()));
    // A value other than null marks a group that must restrict the one it replaces.
    // traverseGroupDecl and traverseAttributeGroupDecl ask for it with get(), which gives null for
    // a group that refers to itself.
    fRedefinedNames->put(
        const_cast<XMLCh*>(isGroup ? SchemaSymbols::fgELT_GROUP : SchemaSymbols::fgELT_ATTRIBUTEGROUP), keyId,
        const_cast<XMLCh*>(url));
    return true;
}

// Appends the suffix to the references that the new definition of a group makes to the group
// itself, and returns their number. The caller decides whether that number is allowed.
int TraverseSchema::changeRedefineGroup(const DOMElement* const redefineChildElem,
    const XMLCh* const redefineChildComponentName, const XMLCh* const redefineChildTypeName,
    const int redefineNameCounter)
{
    const bool isGroup = XMLString::equals(redefineChildComponentName, SchemaSymbols::fgELT_GROUP);
    int count = 0;
    // The descendants in document order, without recursion; annotations
    // and the references themselves are not entered.
    DOMElement* elem = XUtil::getFirstChildElement(redefineChildElem);
    while (elem) {
        bool enter = false;
        if (hasLocalName(elem, SchemaSymbols::fgELT_ANNOTATION)) {
        } else if (!hasLocalName(elem, redefineChildComponentName)) {
            enter = true;
        } else {
            const XMLCh* const ref = elem->getAttribute(SchemaSymbols::fgATT_REF);
            if (*ref && namesRedefinedComponent(elem, ref, redefineChildTypeName)) {
                fBuffer.set(ref);
                for (int i = 0; i < redefineNameCounter; ++i)
                    fBuffer.append(SchemaSymbols::fgRedefIdentifier);
                elem->setAttribute(SchemaSymbols::fgATT_REF, fBuffer.terminatedText());
                ++count;
                if (isGroup) {
                    // Within a model group the reference to itself must occur exactly once, so
                    // bounds that are given must be 1. Other bounds are reported, but the
                    // reference is still changed and counted.
                    const XMLCh* const maxOccurs = elem->getAttribute(SchemaSymbols::fgATT_MAXOCCURS);
                    const XMLCh* const minOccurs = elem->getAttribute(SchemaSymbols::fgATT_MINOCCURS);
                    if ((*maxOccurs && !XMLString::equals(maxOccurs, kOccursOnce))
                        || (*minOccurs && !XMLString::equals(minOccurs, kOccursOnce)))
                        reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                            XMLErrs::GroupContainsReferenceGroupRedefinedMust, redefineChildTypeName);
                }
            }
        }
        DOMElement* next = enter ? XUtil::getFirstChildElement(elem) : 0;
        // Climbs until an ancestor has a next sibling. Reaching the redefining child sets elem to
        // null, which ends this loop and, with next null, the outer one.
        while (!next && elem) {
            next = XUtil::getNextSiblingElement(elem);
            if (!next) {
                DOMNode* const parent = elem->getParentNode();
                elem = parent == redefineChildElem ? 0 : static_cast<DOMElement*>(parent);
            }
        }
        elem = next;
    }
    return count;
}

// Finds the original of a redefined component and gives it the suffixed name. If the redefined
// document itself redefines the component, that nested child is the original: with counter 1 it is
// named T with one suffix and its base T with two, and the search goes on one document further
// down, where the next T gets two suffixes.
bool TraverseSchema::fixRedefinedSchema(const DOMElement* const elem, SchemaInfo* const redefinedSchemaInfo,
    const XMLCh* const redefineChildComponentName, const XMLCh* const redefineChildTypeName,
    const int redefineNameCounter)
{
    const XMLCh* const name = redefineChildTypeName;
    const XMLCh* const componentName = redefineChildComponentName;
    // Each nested redefine that also replaces the component is one more
    // level: a loop, not a call.
    const DOMElement* redefiningChild = elem;
    SchemaInfo* redefiningInfo = 0;
    SchemaInfo* redefinedInfo = redefinedSchemaInfo;
    int counter = redefineNameCounter;
    for (;;) {
        restoreSchemaInfo(redefinedInfo);
        DOMElement* nestedChild = 0;
        DOMElement* child = XUtil::getFirstChildElement(redefinedInfo->getRoot());
        for (; child; child = XUtil::getNextSiblingElement(child)) {
            // A declaration directly in the document ends the search.
            if (hasLocalName(child, componentName)
                && XMLString::equals(child->getAttribute(SchemaSymbols::fgATT_NAME), name)) {
                child->setAttribute(SchemaSymbols::fgATT_NAME, redefinedName(name, counter));
                return true;
            }
            if (!hasLocalName(child, SchemaSymbols::fgELT_REDEFINE))
                continue;
            for (nestedChild = XUtil::getFirstChildElement(child); nestedChild;
                 nestedChild = XUtil::getNextSiblingElement(nestedChild)) {
                if (hasLocalName(nestedChild, componentName)
                    && XMLString::equals(nestedChild->getAttribute(SchemaSymbols::fgATT_NAME), name))
                    break;
            }
            if (nestedChild)
                break;
        }
        // Neither a declaration nor a nested redefine holds the component. On the first level the
        // false result lets the caller mark the child. Further down the nested child is marked
        // here, and the outer ones stay in use.
        if (!child) {
            // The redefining child that replaces nothing is not compiled.
            reportSchemaError(redefiningChild, XMLUni::fgXMLErrDomain,
                XMLErrs::CouldNotFindDeclarationSchemaRedefined, name);
            if (!redefiningInfo)
                return false;
            redefiningInfo->addFailedRedefine(redefiningChild);
            return true;
        }
        // On success the nested document is current. If it cannot be opened, the nested redefine
        // as a whole is marked as failed.
        if (!openRedefinedSchema(child)) {
            redefinedInfo->addFailedRedefine(child);
            return true;
        }
        SchemaInfo* const nestedInfo = fCurrentDoc;
        int keyId = 0;
        int nextCounter = counter;
        // A nested child that is no valid redefinition is marked and keeps its name, and the
        // counter stays. The declaration below it then gets the very name that the redefinition
        // above refers to, as if the nested one were not there.
        if (validateRedefineNameChange(nestedChild, componentName, name, counter + 1, redefinedInfo)) {
            const XMLCh* const newName = redefinedName(name, counter);
            nestedChild->setAttribute(SchemaSymbols::fgATT_NAME, newName);
            keyId = static_cast<int>(componentKeyId(newName));
            nextCounter = counter + 1;
        } else {
            redefinedInfo->addFailedRedefine(nestedChild);
            keyId = static_cast<int>(componentKeyId(name));
        }
        // renameRedefinedComponents looks for this key and passes over the nested child when the
        // walk comes to it.
        if (!fRedefinedNames->containsKey(componentName, keyId))
            fRedefinedNames->put(const_cast<XMLCh*>(componentName), keyId, 0);
        redefiningChild = nestedChild;
        redefiningInfo = redefinedInfo;
        redefinedInfo = nestedInfo;
        counter = nextCounter;
    }
}

// Second pass: pushes the included document onto the walk and arranges the return. An include
// without an entry either failed or names a document that another include has opened, and nothing
// is done for it.
void TraverseSchema::traverseInclude(const DOMElement* const childElem)
{
    SchemaInfo* const includeInfo = fDocByNode->get(childElem);
    if (!includeInfo)
        return;
    SchemaInfo* const includer = fCurrentDoc;
    fCurrentDoc = includeInfo;
    processChildren(includeInfo->getRoot());
    returnAfterDocument(includer, SchemaInfo::Include);
}

// Second pass over an import. The document has a grammar of its own, so restoreSchemaInfo must
// switch the grammar fields too, where an include merely assigns the document.
void TraverseSchema::traverseImport(const DOMElement* const childElem)
{
    SchemaInfo* const importInfo = fDocByNode->get(childElem);
    if (!importInfo)
        return;
    SchemaInfo* const importer = fCurrentDoc;
    restoreSchemaInfo(importInfo, SchemaInfo::Import);
    processChildren(importInfo->getRoot());
    returnAfterDocument(importer, SchemaInfo::Import);
}

// Second pass over a redefine. The redefined document comes first; childElem is left with its
// frame so that leaveDocument traverses the redefining children after it.
void TraverseSchema::traverseRedefine(const DOMElement* const childElem)
{
    SchemaInfo* const redefinedInfo = fDocByNode->get(childElem);
    if (!redefinedInfo)
        return;
    SchemaInfo* const redefiningInfo = fCurrentDoc;
    fCurrentDoc = redefinedInfo;
    processChildren(redefinedInfo->getRoot());
    returnAfterDocument(redefiningInfo, SchemaInfo::Include, childElem);
}

// ===========================================================================
// Simple types and type lookup.
// ===========================================================================

namespace {

// References this family follows before a component is traversed: bases,
// item and member types, and the types of declarations.
const TraverseSchema::ReferenceKind kTypeReferenceKinds[] = {
    { SchemaSymbols::fgELT_RESTRICTION, SchemaSymbols::fgATT_BASE,
        { SchemaInfo::C_ComplexType, SchemaInfo::C_SimpleType }, 2, false },
    { SchemaSymbols::fgELT_EXTENSION, SchemaSymbols::fgATT_BASE,
        { SchemaInfo::C_ComplexType, SchemaInfo::C_SimpleType }, 2, false },
    { SchemaSymbols::fgELT_LIST, SchemaSymbols::fgATT_ITEMTYPE, { SchemaInfo::C_SimpleType, 0 }, 1, false },
    { SchemaSymbols::fgELT_UNION, SchemaSymbols::fgATT_MEMBERTYPES, { SchemaInfo::C_SimpleType, 0 }, 1,
        true },
    { SchemaSymbols::fgELT_ELEMENT, SchemaSymbols::fgATT_TYPE,
        { SchemaInfo::C_ComplexType, SchemaInfo::C_SimpleType }, 2, false },
    { SchemaSymbols::fgELT_ATTRIBUTE, SchemaSymbols::fgATT_TYPE, { SchemaInfo::C_SimpleType, 0 }, 1, false },
    { 0, 0, { 0, 0 }, 0, false },
};

// Set kinds of final and block sets.
enum { S_Final = 2, EC_Final = 3, ES_Block = 0, C_Block = 1 };

// Derivation bits of final and block sets and of derivation methods.
enum { D_Substitution = 1, D_Extension = 2, D_Restriction = 4, D_List = 8, D_Union = 16 };

const XMLCh chLatin_S = 'S';
const XMLCh chLatin_C = 'C';
const XMLCh chPipe = '|';
const XMLCh kOne[] = { '1', 0 };
const XMLCh kZero[] = { '0', 0 };

// "true" and "1" only: the attribute check reports other spellings.
bool isTrueValue(const XMLCh* const value)
{
    return XMLString::equals(value, SchemaSymbols::fgATTVAL_TRUE) || XMLString::equals(value, kOne);
}

bool isFalseValue(const XMLCh* const value)
{
    return XMLString::equals(value, SchemaSymbols::fgATTVAL_FALSE) || XMLString::equals(value, kZero);
}

// Keeps a type's key on the stack of types under traversal for one scope,
// also when an exception leaves it.
class TypeNameOnStack {
public:
    TypeNameOnStack(ValueVectorOf<unsigned int>& stack, const unsigned int keyId)
        : fStack(stack)
        , fSize(stack.size())
    {
        // The size was noted before the key is added, so the destructor knows where to cut.
        fStack.addElement(keyId);
    }
    // Cuts the stack back to its old size instead of removing one entry, so keys left above by an
    // interrupted traversal go as well.
    ~TypeNameOnStack()
    {
        while (fStack.size() > fSize)
            fStack.removeElementAt(fStack.size() - 1);
    }

private:
    TypeNameOnStack(const TypeNameOnStack&) = delete;
    TypeNameOnStack& operator=(const TypeNameOnStack&) = delete;
    ValueVectorOf<unsigned int>& fStack;
    unsigned int fSize;
};

// The fixed bit of a facet, or 0 (enumeration, pattern, and whiteSpace
// unless the base is a string type).
unsigned int fixedFacetBit(const XMLCh* const facetName, const DatatypeValidator* const baseDV)
{
    struct Bit {
        const XMLCh* name;
        unsigned int bit;
    };
    static const Bit bits[] = {
        { SchemaSymbols::fgELT_LENGTH, DatatypeValidator::FACET_LENGTH },
        { SchemaSymbols::fgELT_MINLENGTH, DatatypeValidator::FACET_MINLENGTH },
        { SchemaSymbols::fgELT_MAXLENGTH, DatatypeValidator::FACET_MAXLENGTH },
        { SchemaSymbols::fgELT_MAXINCLUSIVE, DatatypeValidator::FACET_MAXINCLUSIVE },
        { SchemaSymbols::fgELT_MAXEXCLUSIVE, DatatypeValidator::FACET_MAXEXCLUSIVE },
        { SchemaSymbols::fgELT_MININCLUSIVE, DatatypeValidator::FACET_MININCLUSIVE },
        { SchemaSymbols::fgELT_MINEXCLUSIVE, DatatypeValidator::FACET_MINEXCLUSIVE },
        { SchemaSymbols::fgELT_TOTALDIGITS, DatatypeValidator::FACET_TOTALDIGITS },
        { SchemaSymbols::fgELT_FRACTIONDIGITS, DatatypeValidator::FACET_FRACTIONDIGITS },
    };
    for (const Bit& entry : bits) {
        if (XMLString::equals(facetName, entry.name))
            return entry.bit;
    }
    if (XMLString::equals(facetName, SchemaSymbols::fgELT_WHITESPACE) && baseDV
        && baseDV->getType() == DatatypeValidator::String)
        return DatatypeValidator::FACET_WHITESPACE;
    return 0;
}

// Runs a factory call; its failures become reports at the element.
template <typename Make>
DatatypeValidator* reportingFactoryErrors(
    TraverseSchema& schema, const DOMElement* const elem, const XMLCh* const typeName, Make make)
{
    try {
        return make();
    } catch (const XMLException& e) {
        schema.reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::Message, e.getMessage());
    } catch (const std::bad_alloc&) {
        // Lack of memory is passed on and not reported as a bad type; without this clause the one
        // below would catch it.
        throw;
    } catch (...) {
        schema.reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorCreatingDatatypeValidator, typeName);
    }
    // Null tells the callers that no type was made; the report has been given by then.
    return 0;
}

// A token of a final or block set: its bit, and the report of a repeat.
struct SetToken {
    const XMLCh* fName;
    int fBit;
    int fRepeated;
};

// The bits of a final or block set: "#all" gives allBits; otherwise each
// token of the list adds its bit, and a set left empty (no attribute, or
// no valid token) is the document's default.
int parseDerivationSet(TraverseSchema& schema, const DOMElement* const elem, const XMLCh* const value,
    const SetToken* const tokens, const int allBits, const int invalidCode, const int defaultSet,
    MemoryManager* const manager)
{
    if (isEmptyText(value))
        return defaultSet;
    // Only the value as a whole counts: in a list with other tokens #all matches no entry of the
    // tables and is reported.
    if (XMLString::equals(value, SchemaSymbols::fgATTVAL_POUNDALL))
        return allBits;

    // The bits add up: extension and restriction give 2 | 4 = 6. A repeated token is reported and
    // changes nothing, so restriction twice gives 4.
    int set = 0;
    XMLStringTokenizer tokenizer(value, manager);
    while (tokenizer.hasMoreTokens()) {
        const XMLCh* const token = tokenizer.nextToken();
        const SetToken* kind = tokens;
        while (kind->fName && !XMLString::equals(token, kind->fName))
            ++kind;
        // An unknown token is reported with the whole value and left out; the valid ones around it
        // still count.
        if (!kind->fName) {
            schema.reportSchemaError(elem, XMLUni::fgXMLErrDomain, invalidCode, value);
            continue;
        }
        if (set & kind->fBit)
            schema.reportSchemaError(elem, XMLUni::fgXMLErrDomain, kind->fRepeated);
        set |= kind->fBit;
    }
    return set ? set : defaultSet;
}

} // namespace

// Facets gathered from the children of a restriction for the factory: the
// table and the enumerations pass to it, the rest is merged into them.
struct TraverseSchema::FacetSet {
    explicit FacetSet(MemoryManager* const manager)
        : fFacets(0)
        , fEnums(0)
        , fPattern(31, manager)
        , fHasPattern(false)
        , fFixedBits(0)
    {
    }
    // Deletes only what was not handed on, as createDerivedValidator nulls both pointers when the
    // factory takes the tables.
    ~FacetSet()
    {
        delete fFacets;
        delete fEnums;
    }
    FacetSet(const FacetSet&) = delete;
    FacetSet& operator=(const FacetSet&) = delete;

    RefHashTableOf<KVStringPair>* fFacets;
    RefArrayVectorOf<XMLCh>* fEnums;
    // The patterns of one restriction, joined by bars into one expression.
    XMLBuffer fPattern;
    // Kept apart from the text, because an empty first pattern must still get a bar behind it when
    // a second one follows.
    bool fHasPattern;
    // One bit for each facet that was declared with a true fixed attribute.
    unsigned int fFixedBits;
};

// The default lets the type be made without looking at its parts.
void TraverseSchema::Seam::creatingDatatypeValidator(const XMLCh* const, const DatatypeValidator* const,
    const RefHashTableOf<KVStringPair>* const, const RefArrayVectorOf<XMLCh>* const, const bool)
{
}

// Gives the pooled key of a type in the target namespace. The id that comes back in keyId is what
// the stack of type names holds.
const XMLCh* TraverseSchema::qualifiedTypeKey(const XMLCh* const localName, unsigned int& keyId)
{
    keyId = componentKeyId(localName);
    return fStringPool->getValueForId(keyId);
}

// The name is a letter and a running number. Simple and complex types share the counter, so the
// first three may be S0, C1 and S2.
const XMLCh* TraverseSchema::anonymousTypeName(const XMLCh letter)
{
    // A generated name that a type of the documents has already is skipped,
    // so that no type is replaced or hidden by an anonymous one.
    XMLBuffer name(15, fMemoryManager);
    for (;;) {
        XMLCh digits[16];
        // The counter moves on also for a name that turns out to be taken, so the loop tries a new
        // one each time.
        XMLString::binToText(fAnonTypeCounter++, digits, 15, 10);
        name.set(&letter, 1);
        name.append(digits);
        const XMLCh* const pooled = fStringPool->getValueForId(fStringPool->addOrFind(name.terminatedText()));
        if (!isTypeNameTaken(pooled))
            return pooled;
    }
}

// Looks among the compiled types and then among the top-level declarations, which may be traversed
// only later.
bool TraverseSchema::isTypeNameTaken(const XMLCh* const name)
{
    unsigned int keyId = 0;
    const XMLCh* const key = qualifiedTypeKey(name, keyId);
    if (fComplexTypes->containsKey(key) || fDatatypes->getDatatypeValidator(key))
        return true;
    // The lookup may change the pointer it is given, so it gets a copy and fCurrentDoc stays.
    SchemaInfo* foundIn = fCurrentDoc;
    return fCurrentDoc->getTopLevelComponent(
               SchemaInfo::C_ComplexType, SchemaSymbols::fgELT_COMPLEXTYPE, name, &foundIn)
        || fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, name, &foundIn);
}

// Compiles a simple type and returns its validator, or null when it cannot be made. The name, the
// types that are done and those that failed are dealt with here, the rest in
// traverseSimpleTypeContent. baseRefContext tells in what the type is used: D_List for the item
// type of a list, D_Union for the member of a union, or both.
DatatypeValidator* TraverseSchema::traverseSimpleTypeDecl(
    const DOMElement* const childElem, const bool topLevel, int baseRefContext)
{
    NestingGuard guard(*this, childElem);
    if (!guard.entered())
        return 0;

    const XMLCh* name = getElementAttValue(childElem, SchemaSymbols::fgATT_NAME);
    const bool isAnonymous = isEmptyText(name);
    if (isAnonymous) {
        if (topLevel) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::GlobalMustNameDeclarationIgnored,
                SchemaSymbols::fgELT_SIMPLETYPE);
            return 0;
        }
        // A generated name, so that an anonymous type has a key in the registry like any other.
        name = anonymousTypeName(chLatin_S);
    } else if (!XMLString::isValidNCName(name)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_SIMPLETYPE, name);
        return 0;
    }

    // A type is compiled once; later visits get it without reports.
    unsigned int keyId = 0;
    const XMLCh* const qualifiedName = qualifiedTypeKey(name, keyId);
    // Ends the visit also when a reference has compiled the type before the pass over the document
    // comes to it.
    if (DatatypeValidator* const done = fDatatypes->getDatatypeValidator(qualifiedName))
        return done;

    // A type that failed is traversed again at each reference, with its
    // reports, but not from inside such a repeat: a chain of failed types
    // then costs one type per reference, not the whole chain.
    const bool failedBefore = hasSimpleTypeFailed(keyId);
    if (failedBefore && fRetraversingFailedType)
        return 0;
    // On for the rest of the call when this type failed before, and kept on when an outer call has
    // set it. The janitor puts the old value back on each way out.
    const FlagJanitor<bool> retraversal(&fRetraversingFailedType, fRetraversingFailedType || failedBefore);

    DatatypeValidator* const made
        = traverseSimpleTypeContent(childElem, topLevel, baseRefContext, name, qualifiedName, keyId);
    // An anonymous type that fails is not recorded: its name is generated anew at each visit, so
    // the record would not be found again.
    if (made) {
        if (isAnonymous)
            made->setAnonymous();
    } else if (!isAnonymous) {
        markSimpleTypeFailed(keyId);
    }
    return made;
}

// The vector is indexed by key id and made with the first failure, so no vector and a short one
// both mean that the type has not failed.
bool TraverseSchema::hasSimpleTypeFailed(const unsigned int keyId) const
{
    const ValueVectorOf<unsigned char>* const failed = fFailedSimpleTypes.get();
    return failed && keyId < failed->size() && failed->elementAt(keyId);
}

void TraverseSchema::markSimpleTypeFailed(const unsigned int keyId)
{
    if (!fFailedSimpleTypes.get())
        fFailedSimpleTypes.reset(new (fMemoryManager) ValueVectorOf<unsigned char>(64, fMemoryManager));
    ValueVectorOf<unsigned char>& failed = *fFailedSimpleTypes;
    // Fills up with zeros to the id, as addGlobalDecl does.
    while (failed.size() <= keyId)
        failed.addElement(0);
    failed.setElementAt(1, keyId);
}

// Does the work that a type needs once it is known to be new: attributes, the circle test, the
// final set, and then the variety given by the first child. The caller has found the name and the
// key.
DatatypeValidator* TraverseSchema::traverseSimpleTypeContent(const DOMElement* const childElem,
    const bool topLevel, const int baseRefContext, const XMLCh* const name, const XMLCh* const qualifiedName,
    const unsigned int keyId)
{
    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_SimpleTypeGlobal : GeneralAttributeCheck::E_SimpleTypeLocal, this,
        topLevel);

    // The key stays on the stack while the content is traversed. Meeting it again means that the
    // type is defined by itself, directly or through others.
    if (fTypeNameStack->containsElement(keyId)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, name);
        return 0;
    }
    const TypeNameOnStack onStack(*fTypeNameStack, keyId);

    // Read before the content, since traversing it may move through other documents whose final
    // default is different.
    const int finalSet = parseFinalSet(childElem, S_Final);
    const DOMElement* const content = checkContent(childElem, XUtil::getFirstChildElement(childElem), false);
    if (!content) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::SimpleTypeContentEmpty);
        return 0;
    }

    const XMLCh* const varietyName = content->getLocalName();
    if (XMLString::equals(varietyName, SchemaSymbols::fgELT_LIST)) {
        // The items of a list must not be lists. traverseByUnion passes the bit on, so a list
        // inside a union that is an item type is refused too.
        if (baseRefContext & D_List) {
            reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::ItemTypeDefinitionMustVarietyAtomic);
            return 0;
        }
        return traverseByList(childElem, content, name, qualifiedName, finalSet);
    }
    if (XMLString::equals(varietyName, SchemaSymbols::fgELT_RESTRICTION))
        return traverseByRestriction(childElem, content, name, qualifiedName, finalSet);
    if (XMLString::equals(varietyName, SchemaSymbols::fgELT_UNION))
        return traverseByUnion(childElem, content, name, qualifiedName, finalSet, baseRefContext);
    reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::Unsupported, varietyName);
    return 0;
}

// Checks the attributes of the restriction, list or union element and reports a sibling behind it.
// checkContent has stepped over the leading annotation, so what follows is more than the one child
// allowed.
void TraverseSchema::checkVarietyElement(
    const DOMElement* const contentElem, const unsigned short elemContext)
{
    fAttributeChecker.checkAttributes(contentElem, elemContext, this);
    if (XUtil::getNextSiblingElement(contentElem))
        reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentSimpleType);
}

// Finds the type that a restriction or list builds on, either named by the attribute or given as
// an inline simpleType. rest receives the first child not used for that: the facets of a
// restriction, or content that a list must not have. baseRefContext is tested against the final
// set of a named type, inlineContext is passed on to an inline one.
DatatypeValidator* TraverseSchema::traverseVarietyBase(const DOMElement* const contentElem,
    const XMLCh* const typeName, const XMLCh* const baseTypeName, const int baseRefContext,
    const int inlineContext, const int missingCode, const DOMElement*& rest)
{
    rest = 0;
    if (!isEmptyText(baseTypeName)) {
        DatatypeValidator* const baseValidator
            = findDTValidator(contentElem, typeName, baseTypeName, baseRefContext);
        // With a named type nothing is consumed, so an inline simpleType beside the attribute
        // stays in rest and the caller reports it.
        rest = checkContent(contentElem, XUtil::getFirstChildElement(contentElem), true);
        return baseValidator;
    }
    // Without a name, the type is the simpleType that comes first.
    const DOMElement* const content
        = checkContent(contentElem, XUtil::getFirstChildElement(contentElem), false);
    if (!content) {
        reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, missingCode, typeName);
        return 0;
    }
    if (!XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_SIMPLETYPE)) {
        reportSchemaError(
            content, XMLUni::fgXMLErrDomain, XMLErrs::ListUnionRestrictionContentInvalidType, typeName);
        return 0;
    }
    // What follows the inline type is given out before that type is traversed, and also when it
    // fails.
    rest = XUtil::getNextSiblingElement(content);
    return checkForSimpleTypeValidator(content, inlineContext);
}

// Makes a type from a base and its facets. A child that is no facet is reported and left out, and
// the type is still made from the others.
DatatypeValidator* TraverseSchema::traverseByRestriction(const DOMElement* const rootElem,
    const DOMElement* const contentElem, const XMLCh* const typeName, const XMLCh* const qualifiedName,
    const int finalSet)
{
    (void)rootElem;
    const XMLCh* const baseTypeName = getElementAttValue(contentElem, SchemaSymbols::fgATT_BASE);
    checkVarietyElement(contentElem, GeneralAttributeCheck::E_Restriction);
    const DOMElement* facetElem = 0;
    DatatypeValidator* const baseValidator = traverseVarietyBase(contentElem, typeName, baseTypeName,
        D_Restriction, 0, XMLErrs::ExpectedSimpleTypeRestrictionDeclaration, facetElem);
    // Without a base there is nothing the facets could be checked against; the fault has been
    // reported on the way.
    if (!baseValidator)
        return 0;

    FacetSet facets(fMemoryManager);
    for (; facetElem; facetElem = XUtil::getNextSiblingElement(facetElem)) {
        if (!addFacet(facetElem, baseValidator, facets, false))
            reportSchemaError(
                facetElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidFacetName, facetElem->getLocalName());
    }
    return createDerivedValidator(
        contentElem, typeName, qualifiedName, baseValidator, facets, false, finalSet);
}

// Makes a list type from its item type. Children behind the item type are reported but do not keep
// the type from being made.
DatatypeValidator* TraverseSchema::traverseByList(const DOMElement* const rootElem,
    const DOMElement* const contentElem, const XMLCh* const typeName, const XMLCh* const qualifiedName,
    const int finalSet)
{
    (void)rootElem;
    const XMLCh* const itemTypeName = getElementAttValue(contentElem, SchemaSymbols::fgATT_ITEMTYPE);
    checkVarietyElement(contentElem, GeneralAttributeCheck::E_List);
    const DOMElement* remaining = 0;
    DatatypeValidator* const itemValidator = traverseVarietyBase(contentElem, typeName, itemTypeName, D_List,
        D_List, XMLErrs::ExpectedSimpleTypeListDeclaration, remaining);
    if (!itemValidator)
        return 0;
    // An inline list was refused earlier through the context bit, but a named item type may be a
    // list too and is caught here.
    if (!itemValidator->isAtomic()) {
        reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ItemTypeDefinitionMustVarietyAtomic);
        return 0;
    }
    if (remaining)
        reportSchemaError(remaining, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentDerivationList, typeName);
    // The factory call is shared with restrictions, which have facets; a list gets none at this
    // point.
    FacetSet noFacets(fMemoryManager);
    return createDerivedValidator(
        contentElem, typeName, qualifiedName, itemValidator, noFacets, true, finalSet);
}

// Collects the member types in order, the named ones first and then the inline ones. One member
// that cannot be had fails the union, whereas a child that is no simpleType is reported and passed
// over.
DatatypeValidator* TraverseSchema::traverseByUnion(const DOMElement* const rootElem,
    const DOMElement* const contentElem, const XMLCh* const typeName, const XMLCh* const qualifiedName,
    const int finalSet, int baseRefContext)
{
    (void)rootElem;
    checkVarietyElement(contentElem, GeneralAttributeCheck::E_Union);
    const XMLCh* const memberTypes = getElementAttValue(contentElem, SchemaSymbols::fgATT_MEMBERTYPES);

    // The vector does not own the validators. The janitor owns the vector until the factory is
    // called.
    RefVectorOf<DatatypeValidator>* members
        = new (fMemoryManager) RefVectorOf<DatatypeValidator>(4, false, fMemoryManager);
    Janitor<RefVectorOf<DatatypeValidator>> membersJanitor(members);

    const DOMElement* content = 0;
    if (!isEmptyText(memberTypes)) {
        XMLStringTokenizer tokens(memberTypes, fMemoryManager);
        while (tokens.hasMoreTokens()) {
            DatatypeValidator* const member
                = findDTValidator(contentElem, typeName, tokens.nextToken(), D_Union);
            if (!member)
                return 0;
            members->addElement(member);
        }
        content = checkContent(contentElem, XUtil::getFirstChildElement(contentElem), true);
    } else {
        // Without memberTypes at least one inline type must be there, hence the false.
        content = checkContent(contentElem, XUtil::getFirstChildElement(contentElem), false);
        if (!content) {
            reportSchemaError(
                contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ExpectedSimpleTypeUnionDeclaration, typeName);
            return 0;
        }
        if (!XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_SIMPLETYPE)) {
            reportSchemaError(
                content, XMLUni::fgXMLErrDomain, XMLErrs::ListUnionRestrictionContentInvalidType, typeName);
            return 0;
        }
    }

    for (; content; content = XUtil::getNextSiblingElement(content)) {
        if (!XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_SIMPLETYPE)) {
            reportSchemaError(
                content, XMLUni::fgXMLErrDomain, XMLErrs::ListUnionRestrictionContentInvalidType, typeName);
            continue;
        }
        // The bit is added to the outer context instead of replacing it; otherwise the fact that
        // the union is an item type would be lost for its members.
        DatatypeValidator* const member = checkForSimpleTypeValidator(content, baseRefContext | D_Union);
        if (!member)
            return 0;
        members->addElement(member);
    }

    if (fSeam)
        fSeam->creatingDatatypeValidator(qualifiedName, 0, 0, 0, false);
    return reportingFactoryErrors(*this, contentElem, typeName, [&] {
        return fDatatypes->createDatatypeValidator(qualifiedName, membersJanitor.orphan(), finalSet, true);
    });
}

// For an inline type. A failure gets a second report here, at the place of use.
DatatypeValidator* TraverseSchema::checkForSimpleTypeValidator(
    const DOMElement* const content, int baseRefContext)
{
    DatatypeValidator* const validator = traverseSimpleTypeDecl(content, false, baseRefContext);
    if (!validator)
        reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::UnknownSimpleType,
            getElementAttValue(content, SchemaSymbols::fgATT_NAME));
    return validator;
}

// Adds one facet to the set. False means that the element is no facet at all; a facet refused for
// its value or as a repeat is reported here and still gives true. forSimpleContent leaves out the
// special treatment of notations and white space and the check of the facet's children.
bool TraverseSchema::addFacet(const DOMElement* const facetElem, DatatypeValidator* const baseValidator,
    FacetSet& facets, const bool forSimpleContent)
{
    const ValueHashTableOf<unsigned short>* const facetsMap = GeneralAttributeCheck::getFacetsMap();
    const XMLCh* const facetName = facetElem->getLocalName();
    if (!facetsMap || !facetsMap->containsKey(facetName))
        return false;

    const XMLCh* const value = facetElem->getAttribute(SchemaSymbols::fgATT_VALUE);
    fAttributeChecker.checkAttributes(facetElem, facetsMap->get(facetName), this);
    // Made for the first facet of any kind. A table that is not null therefore tells
    // createDerivedValidator and restrictSimpleContent that there were facets, even if they were
    // enumerations or patterns only.
    if (!facets.fFacets)
        facets.fFacets = new (fMemoryManager) RefHashTableOf<KVStringPair>(29, true, fMemoryManager);

    if (XMLString::equals(facetName, SchemaSymbols::fgELT_ENUMERATION)) {
        if (!facets.fEnums)
            facets.fEnums = new (fMemoryManager) RefArrayVectorOf<XMLCh>(8, true, fMemoryManager);
        // Values of a notation type are names and need their namespace, so they are stored in
        // another form than the plain text.
        if (!forSimpleContent && baseValidator->getType() == DatatypeValidator::NOTATION)
            facets.fEnums->addElement(notationEnumerationValue(facetElem, value));
        else
            facets.fEnums->addElement(XMLString::replicate(value, fMemoryManager));
    } else if (XMLString::equals(facetName, SchemaSymbols::fgELT_PATTERN)) {
        // Patterns of one restriction are alternatives: a+ followed by b+ becomes a+|b+.
        if (facets.fHasPattern)
            facets.fPattern.append(chPipe);
        facets.fPattern.append(value);
        facets.fHasPattern = true;
    } else if (facets.fFacets->containsKey(facetName)) {
        // The first value of a facet stays. Enumerations and patterns never come here, as they may
        // be repeated.
        reportSchemaError(facetElem, XMLUni::fgXMLErrDomain, XMLErrs::FacetAlreadyDefinedIgnoring, facetName);
    } else if (!forSimpleContent && XMLString::equals(facetName, SchemaSymbols::fgELT_WHITESPACE)
        && !XMLString::equals(value, SchemaSymbols::fgWS_COLLAPSE)
        && baseValidator->getType() != DatatypeValidator::String) {
        // A type that is not a string has its white space collapsed, so another value is reported
        // and not entered.
        reportSchemaError(
            facetElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidValueFacetWhiteSpaceValueShould, value);
    } else {
        KVStringPair* const pair = new (fMemoryManager) KVStringPair(facetName, value, fMemoryManager);
        // The key is the text held by the pair, so key and value live equally long.
        facets.fFacets->put(pair->getKey(), pair);
        checkFixedFacet(facetElem, facetName, baseValidator, facets.fFixedBits);
    }

    if (!forSimpleContent)
        checkContent(facetElem, XUtil::getFirstChildElement(facetElem), true);
    return true;
}

// Builds the stored form of a notation name, the namespace, a colon and the local part, in memory
// that the caller's vector adopts. The notation is looked up on the way, so that a value naming an
// unknown one is reported.
XMLCh* TraverseSchema::notationEnumerationValue(const DOMElement* const facetElem, const XMLCh* const value)
{
    // A QName: its namespace, a colon and its local part.
    const XMLCh* const prefix = getPrefix(value);
    const XMLCh* const localPart = getLocalPart(value);
    // An unprefixed value is taken to be in the target namespace; the default namespace is not
    // asked.
    const XMLCh* const uriStr = *prefix ? resolvePrefixToURI(facetElem, prefix) : fTargetNS;
    const int uriId = static_cast<int>(fURIStringPool->addOrFind(uriStr ? uriStr : XMLUni::fgZeroLenString));
    // Not registered yet: its declaration may come later in the document or lie in an import.
    if (!fNotationNames->containsKey(localPart, uriId))
        traverseNotationDecl(facetElem, localPart, uriStr);

    XMLBuffer stored(31, fMemoryManager);
    stored.append(uriStr);
    stored.append(chColon);
    stored.append(localPart);
    return XMLString::replicate(stored.terminatedText(), fMemoryManager);
}

// Puts the joined patterns and the fixed bits into the facet table and has the factory make the
// type under qualifiedName. Null after a report when the factory refuses.
DatatypeValidator* TraverseSchema::createDerivedValidator(const DOMElement* const elem,
    const XMLCh* const typeName, const XMLCh* const qualifiedName, DatatypeValidator* const baseValidator,
    FacetSet& facets, const bool isList, const int finalSet)
{
    if (facets.fFacets) {
        // Patterns whose joined text is empty are not handed on.
        if (facets.fHasPattern && !facets.fPattern.empty()) {
            KVStringPair* const pair = new (fMemoryManager)
                KVStringPair(SchemaSymbols::fgELT_PATTERN, facets.fPattern.terminatedText(), fMemoryManager);
            facets.fFacets->put(pair->getKey(), pair);
        }
        if (facets.fFixedBits) {
            XMLCh digits[16];
            // The bits travel as a decimal number in text form, because the table holds pairs of
            // strings: bits of value 1 and 4 become the text 5.
            XMLString::binToText(facets.fFixedBits, digits, 15, 10);
            KVStringPair* const pair
                = new (fMemoryManager) KVStringPair(SchemaSymbols::fgATT_FIXED, digits, fMemoryManager);
            facets.fFacets->put(pair->getKey(), pair);
        }
    }
    if (fSeam)
        fSeam->creatingDatatypeValidator(qualifiedName, baseValidator, facets.fFacets, facets.fEnums, isList);

    // The factory takes both tables, also when it fails.
    RefHashTableOf<KVStringPair>* const facetTable = facets.fFacets;
    RefArrayVectorOf<XMLCh>* const enums = facets.fEnums;
    // Nulled before the call, since the tables pass to the factory in any case and the destructor
    // of the set would delete them a second time.
    facets.fFacets = 0;
    facets.fEnums = 0;
    return reportingFactoryErrors(*this, elem, typeName, [&] {
        return fDatatypes->createDatatypeValidator(
            qualifiedName, baseValidator, facetTable, enums, isList, finalSet, true);
    });
}

// Sets the bit of a facet whose fixed attribute is true or 1. A facet without such a bit gives 0,
// which leaves the flags as they are.
void TraverseSchema::checkFixedFacet(const DOMElement* const elem, const XMLCh* const facetName,
    const DatatypeValidator* const baseDV, unsigned int& flags)
{
    const XMLCh* const fixed = getElementAttValue(elem, SchemaSymbols::fgATT_FIXED);
    if (!isEmptyText(fixed) && isTrueValue(fixed))
        flags |= fixedFacetBit(facetName, baseDV);
}

void TraverseSchema::checkEnumerationRequiredNotation(
    const DOMElement* const elem, const XMLCh* const name, const XMLCh* const typeStr)
{
    if (XMLString::equals(getLocalPart(typeStr), XMLUni::fgNotationString))
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorNOTATIONUsedDirectlySchemaElement, name);
}

// The kind S_Final takes the tokens union, list and restriction; other kinds take extension and
// restriction. For all of them #all gives 2 + 4 + 8 + 16 = 30. With isRoot the finalDefault
// attribute is read in place of final.
int TraverseSchema::parseFinalSet(const DOMElement* const elem, const int finalType, const bool isRoot)
{
    static const SetToken simpleTypeTokens[] = {
        { SchemaSymbols::fgELT_UNION, D_Union, XMLErrs::ValueUnionAlreadyList },
        { SchemaSymbols::fgELT_LIST, D_List, XMLErrs::ValueListAlreadyList },
        { SchemaSymbols::fgATTVAL_RESTRICTION, D_Restriction, XMLErrs::ValueRestrictionAlreadyList },
        { 0, 0, 0 },
    };
    static const SetToken otherTokens[] = {
        { SchemaSymbols::fgATTVAL_EXTENSION, D_Extension, XMLErrs::ValueExtensionAlreadyList },
        { SchemaSymbols::fgATTVAL_RESTRICTION, D_Restriction, XMLErrs::ValueRestrictionAlreadyList },
        { 0, 0, 0 },
    };
    const XMLCh* const finalVal
        = getElementAttValue(elem, isRoot ? SchemaSymbols::fgATT_FINALDEFAULT : SchemaSymbols::fgATT_FINAL);
    return parseDerivationSet(*this, elem, finalVal, finalType == S_Final ? simpleTypeTokens : otherTokens,
        D_Extension | D_Restriction | D_List | D_Union, XMLErrs::InvalidFinalValue, fCurrentDoc->getFinalDefault(),
        fMemoryManager);
}

// As componentKeyId, but for a given namespace. With the target namespace both give the same id,
// so keys from either can be compared. Overwrites fBuffer.
unsigned int TraverseSchema::typeKeyId(const XMLCh* const uriStr, const XMLCh* const localPart)
{
    fBuffer.set(uriStr);
    fBuffer.append(chComma);
    fBuffer.append(localPart);
    return fStringPool->addOrFind(fBuffer.terminatedText());
}

bool TraverseSchema::isTargetNamespace(const XMLCh* const uriStr) const
{
    return XMLString::equals(uriStr, fTargetNS);
}

// Resolves the name of a base, item or member type, first among the compiled types and then by
// traversing its declaration. baseRefContext is the bit of the intended use: a type whose final
// set holds list, 8, cannot be an item type, since 8 & 8 is not 0.
DatatypeValidator* TraverseSchema::findDTValidator(const DOMElement* const elem,
    const XMLCh* const derivedTypeName, const XMLCh* const baseTypeName, const int baseRefContext)
{
    const XMLCh* const prefix = getPrefix(baseTypeName);
    const XMLCh* const localPart = getLocalPart(baseTypeName);
    const XMLCh* const uri = resolvePrefixToURI(elem, prefix);
    DatatypeValidator* baseValidator = getDatatypeValidator(uri, localPart);

    // Only a name of the document's own namespace leads to a definition
    // in its documents.
    if (!baseValidator && isTargetNamespace(uri)) {
        SchemaInfo* const saveInfo = fCurrentDoc;
        // Moves fCurrentDoc to the document with the declaration, whose prefixes and defaults its
        // traversal needs. The old document is put back before anything is reported at elem.
        const DOMElement* const baseTypeNode = fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, localPart, &fCurrentDoc);
        if (baseTypeNode)
            baseValidator = traverseSimpleTypeDecl(baseTypeNode);
        if (fCurrentDoc != saveInfo)
            restoreSchemaInfo(saveInfo);
    }
    if (!baseValidator) {
        reportSchemaError(
            elem, XMLUni::fgValidityDomain, XMLValid::UnknownBaseTypeType, baseTypeName, derivedTypeName);
        return 0;
    }
    if (baseValidator->getFinalSet() & baseRefContext) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeDoesNotAllowItself, baseTypeName);
        return 0;
    }
    return baseValidator;
}

// Looks only among compiled types. Built-in ones are kept under their plain name, the others under
// namespace, comma and name. The target namespace and an empty one are looked up in the current
// registry, another namespace in the registry of its grammar. Null without a report when there is
// no such type.
DatatypeValidator* TraverseSchema::getDatatypeValidator(
    const XMLCh* const uriStr, const XMLCh* const localPartStr)
{
    if (XMLString::equals(uriStr, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
        return fDatatypes->getDatatypeValidator(localPartStr);

    fBuffer.set(uriStr);
    fBuffer.append(chComma);
    fBuffer.append(localPartStr);
    if (!isEmptyText(uriStr) && !isTargetNamespace(uriStr)) {
        Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
            return 0;
        return static_cast<SchemaGrammar*>(grammar)->getDatatypeRegistry()->getDatatypeValidator(
            fBuffer.terminatedText());
    }
    return fDatatypes->getDatatypeValidator(fBuffer.terminatedText());
}

bool TraverseSchema::importsNamespace(const XMLCh* const uriStr)
{
    return fCurrentDoc->isImportingNS(static_cast<int>(fURIStringPool->addOrFind(uriStr)));
}

// Reads the elements themselves instead of the records, because an import without a location or
// with a document that could not be opened may have left no record.
bool TraverseSchema::declaresImportOf(const XMLCh* const uriStr)
{
    // The imports lead a document, after its includes and redefines.
    const DOMElement* const root = fCurrentDoc->getRoot();
    for (const DOMElement* child = root ? XUtil::getFirstChildElement(root) : 0; child;
         child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_IMPORT)) {
            const XMLCh* const importing = getElementAttValue(child, SchemaSymbols::fgATT_NAMESPACE);
            if (sameNamespace(importing, uriStr))
                return true;
        } else if (!hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)
            && !hasLocalName(child, SchemaSymbols::fgELT_INCLUDE) && !hasLocalName(child, SchemaSymbols::fgELT_REDEFINE)) {
            // The first component ends the part in which imports stand, so there is no need to
            // read on.
            return false;
        }
    }
    return false;
}

SchemaInfo* TraverseSchema::importRecordOf(const XMLCh* const uriStr)
{
    return fCurrentDoc->getImportInfo(static_cast<int>(fURIStringPool->addOrFind(uriStr)));
}

// Leaves fCurrentDoc at the document that holds the declaration; the callers have saved the old
// one and restore it.
DatatypeValidator* TraverseSchema::traverseTopLevelSimpleTypeNamed(const XMLCh* const localPart)
{
    const DOMElement* const typeElem = fCurrentDoc->getTopLevelComponent(
        SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, localPart, &fCurrentDoc);
    return typeElem ? traverseSimpleTypeDecl(typeElem) : 0;
}

// Finds the simple type of an attribute. One of another namespace needs an import, and if it is
// not compiled yet, the imported schema becomes current and the type is traversed there. Apart
// from a missing import, null comes back without a report, as the caller gives one.
DatatypeValidator* TraverseSchema::getAttrDatatypeValidatorNS(
    const DOMElement* const elem, const XMLCh* localPart, const XMLCh* typeURI)
{
    DatatypeValidator* validator = getDatatypeValidator(typeURI, localPart);
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;

    if (!isEmptyText(typeURI) && !isTargetNamespace(typeURI)) {
        // The import is demanded even when the type is already known from the grammar.
        if (!importsNamespace(typeURI)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, typeURI);
            return 0;
        }
        if (validator)
            return validator;
        SchemaInfo* const impInfo = importRecordOf(typeURI);
        // A traversed document has compiled its types, so the lookup above would have found this
        // one.
        if (!impInfo || impInfo->getTraversed())
            return 0;
        restoreSchemaInfo(impInfo, SchemaInfo::Import);
        infoType = SchemaInfo::Import;
    }

    // After the switch to an import its namespace is the target namespace, so this one test serves
    // both cases.
    if (!validator && isTargetNamespace(typeURI))
        validator = traverseTopLevelSimpleTypeNamed(localPart);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    return validator;
}

// Finds the simple type that an element names. otherSchemaURI is given for a type of another
// namespace; otherwise the prefix is resolved here. The element code asks for a complex type
// first, so a name found in neither way is reported in this method.
DatatypeValidator* TraverseSchema::getElementTypeValidator(const DOMElement* const elem,
    const XMLCh* const typeStr, bool& noErrorDetected, const XMLCh* const otherSchemaURI)
{
    const XMLCh* const localPart = getLocalPart(typeStr);
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    const XMLCh* typeURI = otherSchemaURI;
    DatatypeValidator* validator = 0;

    if (otherSchemaURI) {
        if (!importsNamespace(otherSchemaURI)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, otherSchemaURI);
            return 0;
        }
        validator = getDatatypeValidator(otherSchemaURI, localPart);
        // Compiled already: nothing was switched yet, so there is nothing to restore.
        if (validator)
            return validator;
        SchemaInfo* const impInfo = importRecordOf(otherSchemaURI);
        if (!impInfo || impInfo->getTraversed()) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, otherSchemaURI, localPart);
            return 0;
        }
        restoreSchemaInfo(impInfo, SchemaInfo::Import);
        infoType = SchemaInfo::Import;
    } else {
        typeURI = resolvePrefixToURI(elem, getPrefix(typeStr));
        validator = getDatatypeValidator(typeURI, localPart);
        if (validator)
            return validator;
    }

    // True also after the switch to the imported schema, whose namespace is now the target
    // namespace.
    if (isTargetNamespace(typeURI))
        validator = traverseTopLevelSimpleTypeNamed(localPart);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);

    if (!validator) {
        noErrorDetected = false;
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, typeURI, localPart);
    }
    return validator;
}

// Gives the namespace of a type when it is neither the target, nor absent, nor the schema
// namespace, else null.
const XMLCh* TraverseSchema::checkTypeFromAnotherSchema(
    const DOMElement* const elem, const XMLCh* const typeStr)
{
    const XMLCh* const typeURI = resolvePrefixToURI(elem, getPrefix(typeStr));
    if (!isEmptyText(typeURI) && !isTargetNamespace(typeURI)
        && !XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
        return typeURI;
    return 0;
}

// Finds the complex type that an element names, compiled or by traversing its declaration. Null
// comes without a report, since the name may be that of a simple type, which the caller tries
// next.
ComplexTypeInfo* TraverseSchema::getElementComplexTypeInfo(const DOMElement* const elem,
    const XMLCh* const typeStr, bool& noErrorDetected, const XMLCh* const otherSchemaURI)
{
    (void)noErrorDetected;
    const XMLCh* const localPart = getLocalPart(typeStr);
    const XMLCh* const typeURI
        = otherSchemaURI ? otherSchemaURI : resolvePrefixToURI(elem, getPrefix(typeStr));
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;

    // Pooled, so the key survives the traversals below, which use fBuffer again.
    const XMLCh* const typeKey = fStringPool->getValueForId(typeKeyId(typeURI, localPart));

    ComplexTypeInfo* typeInfo = 0;
    if (otherSchemaURI) {
        if (!importsNamespace(otherSchemaURI))
            return 0;
        Grammar* const grammar = fGrammarResolver->getGrammar(otherSchemaURI);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
            return 0;
        RefHashTableOf<ComplexTypeInfo>* const registry
            = static_cast<SchemaGrammar*>(grammar)->getComplexTypeRegistry();
        typeInfo = registry ? registry->get(typeKey) : 0;
        if (typeInfo)
            return typeInfo;
        SchemaInfo* const impInfo = importRecordOf(otherSchemaURI);
        if (!impInfo || impInfo->getTraversed())
            return 0;
        restoreSchemaInfo(impInfo, SchemaInfo::Import);
        infoType = SchemaInfo::Import;
    } else {
        typeInfo = fComplexTypes->get(typeKey);
    }

    // As for simple types, the test holds for the own namespace and for an import just switched
    // to.
    if (!typeInfo && isTargetNamespace(typeURI))
        typeInfo = traverseTopLevelComplexTypeNamed(localPart);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    return typeInfo;
}

// Looks only at what the other grammar has compiled. A missing grammar is reported, a missing type
// is not, as the caller may still traverse it.
ComplexTypeInfo* TraverseSchema::getTypeInfoFromNS(
    const DOMElement* const elem, const XMLCh* const uriStr, const XMLCh* const localPart)
{
    Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
    if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType) {
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uriStr);
        return 0;
    }
    RefHashTableOf<ComplexTypeInfo>* const registry
        = static_cast<SchemaGrammar*>(grammar)->getComplexTypeRegistry();
    if (!registry)
        return 0;
    return registry->get(fStringPool->getValueForId(typeKeyId(uriStr, localPart)));
}

// ===========================================================================
// Complex types and simple content.
// ===========================================================================

namespace {

// Restores the state one complex type's traversal changes, on every way out.
class ComplexTypeScope {
public:
    ComplexTypeScope(int& typeStackStart, int& currentScope, ComplexTypeInfo*& currentType)
        : fTypeStackStart(typeStackStart)
        , fCurrentScope(currentScope)
        , fCurrentType(currentType)
        , fSavedTypeStackStart(typeStackStart)
        , fSavedScope(currentScope)
        , fSavedType(currentType)
    {
    }
    ~ComplexTypeScope()
    {
        // Puts back the values found on entry, whether the traversal ended normally or by an
        // exception.
        fTypeStackStart = fSavedTypeStackStart;
        fCurrentScope = fSavedScope;
        fCurrentType = fSavedType;
    }

private:
    ComplexTypeScope(const ComplexTypeScope&) = delete;
    ComplexTypeScope& operator=(const ComplexTypeScope&) = delete;
    int& fTypeStackStart;
    int& fCurrentScope;
    ComplexTypeInfo*& fCurrentType;
    const int fSavedTypeStackStart;
    const int fSavedScope;
    ComplexTypeInfo* const fSavedType;
};

// An all group, alone or made optional.
bool isAllParticle(const ContentSpecNode* const node)
{
    if (!node)
        return false;
    // An optional all group appears as a ZeroOrOne node with the group as its first child, so that
    // form is looked into as well.
    if (node->getType() == ContentSpecNode::All)
        return true;
    return node->getType() == ContentSpecNode::ZeroOrOne && node->getFirst()
        && node->getFirst()->getType() == ContentSpecNode::All;
}

bool isAttributePart(const DOMElement* const elem)
{
    const XMLCh* const name = elem->getLocalName();
    return XMLString::equals(name, SchemaSymbols::fgELT_ATTRIBUTE)
        || XMLString::equals(name, SchemaSymbols::fgELT_ATTRIBUTEGROUP)
        || XMLString::equals(name, SchemaSymbols::fgELT_ANYATTRIBUTE);
}

} // namespace

// Compiles a complex type and returns the id of its key, or -1 when it is refused for its name or
// its depth. The type is registered before its content is traversed, so that references from
// inside find it. A type with a bad definition is still registered, reset by
// defaultComplexTypeInfo. recursingTypeName resumes an unfinished type under its old name.
int TraverseSchema::traverseComplexTypeDecl(
    const DOMElement* const childElem, const bool topLevel, const XMLCh* const recursingTypeName)
{
    NestingGuard guard(*this, childElem);
    if (!guard.entered())
        return -1;

    const XMLCh* name = getElementAttValue(childElem, SchemaSymbols::fgATT_NAME);
    bool isAnonymous = false;
    if (isEmptyText(name)) {
        if (topLevel) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorTopLevelComplexTypeNoName);
            return -1;
        }
        // A resumed type has no name of its own either; the stored one leads back to its entry in
        // the registry.
        if (recursingTypeName) {
            name = recursingTypeName;
        } else {
            name = anonymousTypeName(chLatin_C);
            isAnonymous = true;
        }
    }
    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_COMPLEXTYPE, name);
        return -1;
    }

    unsigned int keyId = 0;
    const XMLCh* const qualifiedName = qualifiedTypeKey(name, keyId);
    ComplexTypeInfo* typeInfo = 0;
    if (topLevel || recursingTypeName) {
        typeInfo = fComplexTypes->get(qualifiedName);
        // A type that is finished, or still under traversal further out, is returned as it is.
        // Only one marked as preprocessed goes on, to be completed.
        if (typeInfo && !typeInfo->getPreprocessed())
            return static_cast<int>(keyId);
    }

    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_ComplexTypeGlobal : GeneralAttributeCheck::E_ComplexTypeLocal,
        this, topLevel);

    const ComplexTypeScope scope(fTypeStackStart, fCurrentScope, fCurrentComplexType);
    const bool resumed = typeInfo != 0;
    if (resumed) {
        // The scope given on the first visit is kept, because elements may be registered under it
        // already.
        fCurrentScope = typeInfo->getScopeDefined();
        typeInfo->setPreprocessed(false);
    } else {
        typeInfo = new (fMemoryManager) ComplexTypeInfo(fMemoryManager);
        if (isAnonymous)
            typeInfo->setAnonymous();
        // The next free number becomes the scope under which the type's local elements are
        // registered.
        fCurrentScope = fScopeCounter++;
        // Entered before the content is looked at; processBaseTypeInfo recognizes a base under
        // traversal by its presence here and on the name stack.
        fComplexTypes->put(const_cast<XMLCh*>(qualifiedName), typeInfo);
        typeInfo->setTypeName(qualifiedName);
        typeInfo->setScopeDefined(fCurrentScope);
        if (fFullChecking) {
            // The place is kept for checks that need the whole grammar. The URL is pooled, since
            // the locator stays with the type while the document records are deleted.
            const XSDElementNSImpl* const position = static_cast<const XSDElementNSImpl*>(childElem);
            XSDLocator* const locator = new (fMemoryManager) XSDLocator();
            locator->setValues(
                fStringPool->getValueForId(fStringPool->addOrFind(fCurrentDoc->getCurrentSchemaURL())), 0,
                position->getStartLine(), position->getStartColumn());
            typeInfo->setLocator(locator);
        }
    }

    const TypeNameOnStack onStack(*fTypeNameStack, keyId);
    fCurrentComplexType = typeInfo;

    const DOMElement* const content = checkContent(childElem, XUtil::getFirstChildElement(childElem), true);
    const bool isMixed = isTrueValue(getElementAttValue(childElem, SchemaSymbols::fgATT_MIXED));
    try {
        if (!content) {
            // No content and no base: the result is an empty type, or one with text only when it
            // is mixed.
            processComplexContent(childElem, name, 0, typeInfo, 0, 0, 0, isMixed);
        } else if (XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_SIMPLECONTENT)) {
            traverseSimpleContentDecl(name, qualifiedName, content, typeInfo);
            if (XUtil::getNextSiblingElement(content))
                reportSchemaError(content, XMLUni::fgXMLErrDomain,
                    XMLErrs::InvalidChildFollowingSimpleContentChildComplexType);
        } else if (XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_COMPLEXCONTENT)) {
            traverseComplexContentDecl(name, content, typeInfo, isMixed);
            if (XUtil::getNextSiblingElement(content))
                reportSchemaError(content, XMLUni::fgXMLErrDomain,
                    XMLErrs::InvalidChildFollowingComplexContentChildComplexType);
        } else if (fCurrentGroup) {
            // A particle met inside a model group is finished later.
            typeInfo->setPreprocessed(true);
        } else {
            processComplexContent(childElem, name, content, typeInfo, 0, 0, 0, isMixed);
        }
    } catch (const ExceptionCodes code) {
        // BadDefinition ends a type that cannot be used; it is reset to one with any content, so
        // that references to it still work. BaseNotReady is no error: the type waits for a base
        // further out and is marked to be finished later.
        if (code == BadDefinition)
            defaultComplexTypeInfo(typeInfo);
        else if (code == BaseNotReady)
            typeInfo->setPreprocessed(true);
    }

    // A resumed type got these on its first visit.
    if (!resumed) {
        typeInfo->setBlockSet(parseBlockSet(childElem, C_Block));
        typeInfo->setFinalSet(parseFinalSet(childElem, EC_Final));
        typeInfo->setAbstract(isTrueValue(getElementAttValue(childElem, SchemaSymbols::fgATT_ABSTRACT)));
    }
    return static_cast<int>(keyId);
}

// For an anonymous type inside an element. The -1 must be caught before the cast, as it is no id
// of the pool.
ComplexTypeInfo* TraverseSchema::checkForComplexTypeInfo(const DOMElement* const content)
{
    const int typeNameId = traverseComplexTypeDecl(content, false);
    ComplexTypeInfo* const typeInfo = typeNameId == -1
        ? 0
        : fComplexTypes->get(fStringPool->getValueForId(static_cast<unsigned int>(typeNameId)));
    if (!typeInfo)
        reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::UnknownComplexType,
            getElementAttValue(content, SchemaSymbols::fgATT_NAME));
    return typeInfo;
}

// Leaves fCurrentDoc at the declaring document, as traverseTopLevelSimpleTypeNamed does; the
// callers restore it.
ComplexTypeInfo* TraverseSchema::traverseTopLevelComplexTypeNamed(const XMLCh* const localPart)
{
    const DOMElement* const typeElem = fCurrentDoc->getTopLevelComponent(
        SchemaInfo::C_ComplexType, SchemaSymbols::fgELT_COMPLEXTYPE, localPart, &fCurrentDoc);
    if (!typeElem)
        return 0;
    const int typeNameId = traverseComplexTypeDecl(typeElem);
    return typeNameId == -1
        ? 0
        : fComplexTypes->get(fStringPool->getValueForId(static_cast<unsigned int>(typeNameId)));
}

// Handles a type derived in complexContent: finds the base, makes sure that it is a complex type,
// and passes on to processComplexContent. Failures leave by an exception code that
// traverseComplexTypeDecl catches.
void TraverseSchema::traverseComplexContentDecl(const XMLCh* const typeName,
    const DOMElement* const contentDecl, ComplexTypeInfo* const typeInfo, const bool isMixed)
{
    fAttributeChecker.checkAttributes(contentDecl, GeneralAttributeCheck::E_ComplexContent, this);

    // The mixed attribute here overrides that of the complexType element; without a valid value
    // the outer one stays.
    bool mixedContent = isMixed;
    const XMLCh* const mixed = getElementAttValue(contentDecl, SchemaSymbols::fgATT_MIXED);
    if (isTrueValue(mixed))
        mixedContent = true;
    else if (isFalseValue(mixed))
        mixedContent = false;

    typeInfo->setDatatypeValidator(0);
    typeInfo->setBaseDatatypeValidator(0);

    const DOMElement* const derivation
        = checkContent(contentDecl, XUtil::getFirstChildElement(contentDecl), false);
    if (!derivation)
        throw BadDefinition;
    const XMLCh* localPart = 0;
    const XMLCh* uri = 0;
    const XMLCh* const baseName = traverseDerivation(derivation, typeInfo, false, localPart, uri);

    // anyType is in no registry of complex types. It is passed on as a flag, and the lookup of the
    // base is left out.
    const bool isBaseAnyType = XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)
        && XMLString::equals(localPart, SchemaSymbols::fgATTVAL_ANYTYPE);
    if (!isBaseAnyType) {
        processBaseTypeInfo(derivation, baseName, localPart, uri, typeInfo);
        if (!typeInfo->getBaseComplexTypeInfo()) {
            reportSchemaError(
                derivation, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeSpecifiedComplexContentElementMust);
            throw BadDefinition;
        }
    }
    // Inside a model group the content is not built yet. The type is left as unfinished and
    // resumed under its name later.
    if (fCurrentGroup)
        throw BaseNotReady;

    processComplexContent(derivation, typeName,
        checkContent(derivation, XUtil::getFirstChildElement(derivation), true), typeInfo, baseName,
        localPart, uri, mixedContent, isBaseAnyType);

    if (XUtil::getNextSiblingElement(derivation))
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildFollowingRESTRICTIONEXTENSIONElement2);
}

// Reads the method and the base of a derivation; localPart and uri are results like the returned
// raw name. An element that is neither restriction nor extension, or one without a base, ends the
// type with BadDefinition.
const XMLCh* TraverseSchema::traverseDerivation(const DOMElement* const derivation,
    ComplexTypeInfo* const typeInfo, const bool inSimpleContent, const XMLCh*& localPart, const XMLCh*& uri)
{
    const XMLCh* const derivationName = derivation->getLocalName();
    if (XMLString::equals(derivationName, SchemaSymbols::fgELT_RESTRICTION)) {
        typeInfo->setDerivedBy(D_Restriction);
    } else if (XMLString::equals(derivationName, SchemaSymbols::fgELT_EXTENSION)) {
        typeInfo->setDerivedBy(D_Extension);
    } else {
        reportSchemaError(derivation, XMLUni::fgXMLErrDomain,
            inSimpleContent ? XMLErrs::ContentSimpleContentElementInvalidContentMust
                            : XMLErrs::ContentComplexContentElementInvalidContentMust);
        throw BadDefinition;
    }
    if (inSimpleContent)
        fAttributeChecker.checkAttributes(derivation,
            typeInfo->getDerivedBy() == D_Restriction ? GeneralAttributeCheck::E_Restriction
                                                      : GeneralAttributeCheck::E_Extension,
            this);

    const XMLCh* const baseName = getElementAttValue(derivation, SchemaSymbols::fgATT_BASE);
    if (isEmptyText(baseName)) {
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::BASEAttributeMustSpecifiedRESTRICTIONEXTENSION);
        throw BadDefinition;
    }
    localPart = getLocalPart(baseName);
    uri = resolvePrefixToURI(derivation, getPrefix(baseName));
    return baseName;
}

// Builds the content of a complex type in a fixed order: the base's final set, the base's
// elements, the own particle, its combination with the base's particle, the content type and last
// the attributes. elem is where faults are reported; childElem is the first child behind the
// annotation, or null.
void TraverseSchema::processComplexContent(const DOMElement* const elem, const XMLCh* const typeName,
    const DOMElement* const childElem, ComplexTypeInfo* const typeInfo, const XMLCh* const baseRawName,
    const XMLCh* const baseLocalPart, const XMLCh* const baseURI, const bool isMixed,
    const bool isBaseAnyType)
{
    ComplexTypeInfo* const baseTypeInfo = typeInfo->getBaseComplexTypeInfo();
    const int derivedBy = typeInfo->getDerivedBy();

    if (baseTypeInfo) {
        // The bits of the method and of the final set are the same, so one AND tells whether the
        // base forbids the derivation.
        if (derivedBy == D_Restriction && (baseTypeInfo->getFinalSet() & D_Restriction)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::DerivationRestrictionForbiddenEitherBaseType, baseLocalPart);
            throw BadDefinition;
        }
        if (derivedBy == D_Extension) {
            if (baseTypeInfo->getFinalSet() & derivedBy) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                    XMLErrs::DerivationExtensionForbiddenEitherBaseType, baseLocalPart);
                throw BadDefinition;
            }
            // An extension keeps the base's elements. They are registered in the new scope before
            // the own particle is read, so that an own element of the same name with another type
            // is noticed when it is declared.
            processElements(elem, baseTypeInfo, typeInfo);
        }
    }

    ContentSpecNode* specNode = 0;
    const DOMElement* attrElem = 0;
    if (childElem) {
        // Marks where on the stack the types nested in this particle begin. A base found from the
        // mark upwards closes a circle; one below it is an outer type that is still being built,
        // and the nested type waits for it.
        fTypeStackStart = static_cast<int>(fTypeNameStack->size());
        const XMLCh* const childName = childElem->getLocalName();
        // Both bounds are 0: there is no particle, but the attributes behind it count.
        if (skipAbsentParticle(childElem)) {
            attrElem = XUtil::getNextSiblingElement(childElem);
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_GROUP)) {
            TolvarGroupInfo* const grpInfo = traverseGroupDecl(childElem, false);
            if (grpInfo && grpInfo->getContentSpec()) {
                // A copy, because the bounds of this reference are its own and the group's
                // particle serves other references too.
                specNode = new (fMemoryManager) ContentSpecNode(*grpInfo->getContentSpec());
                checkMinMax(
                    specNode, childElem, isAllParticle(specNode) ? Group_Ref_With_All : Not_All_Context);
            }
            attrElem = XUtil::getNextSiblingElement(childElem);
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_SEQUENCE)) {
            specNode = traverseChoiceSequence(childElem, ContentSpecNode::Sequence);
            checkMinMax(specNode, childElem);
            attrElem = XUtil::getNextSiblingElement(childElem);
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_CHOICE)) {
            specNode = traverseChoiceSequence(childElem, ContentSpecNode::Choice);
            checkMinMax(specNode, childElem);
            attrElem = XUtil::getNextSiblingElement(childElem);
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_ALL)) {
            specNode = traverseAll(childElem);
            checkMinMax(specNode, childElem, All_Group);
            attrElem = XUtil::getNextSiblingElement(childElem);
        } else if (isAttributePart(childElem)) {
            // No particle at all: the child is already the first of the attributes.
            attrElem = childElem;
        } else {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildComplexType, childName);
        }
    }

    typeInfo->setContentSpec(specNode);
    typeInfo->setAdoptContentSpec(true);

    if (baseTypeInfo) {
        const ContentSpecNode* const baseSpecNode = baseTypeInfo->getContentSpec();
        if (derivedBy == D_Restriction) {
            // A restriction may leave out the content only if the base is empty or its particle
            // can match nothing.
            if (!specNode && baseTypeInfo->getContentType() != SchemaElementDecl::Empty
                && !emptiableParticle(baseSpecNode))
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ContentComplexTypeEMPTYButBaseNot);
        } else if (!specNode) {
            // An extension that adds attributes only has the same content as its base, as a copy
            // of its own.
            if (baseSpecNode)
                typeInfo->setContentSpec(new (fMemoryManager) ContentSpecNode(*baseSpecNode));
        } else if (baseSpecNode) {
            // An all group must be the whole content and cannot become a part of the sequence
            // built below.
            if (isAllParticle(specNode) || isAllParticle(baseSpecNode)) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AllModelGroupThatsPartComplex);
                throw BadDefinition;
            }
            const bool baseIsChildren = baseTypeInfo->getContentType() == SchemaElementDecl::Children;
            // Base and extension must both be mixed or both not. The two flags are equal exactly
            // when they clash: mixed over an element-only base, or unmixed over a mixed one.
            if (isMixed == baseIsChildren) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ContentTypeBaseTypeDerivedType,
                    baseLocalPart, typeName);
                throw BadDefinition;
            }
            // The content is the base's particle followed by the own one: a base of (a, b)
            // extended by (c) gives ((a, b), c).
            ContentSpecNode* const sequence = new (fMemoryManager) ContentSpecNode(ContentSpecNode::Sequence,
                new (fMemoryManager) ContentSpecNode(*baseSpecNode), specNode, true, true, fMemoryManager);
            // specNode is now part of the sequence, so the type must not treat it as an old
            // particle to delete; adoption is off for the exchange.
            typeInfo->setAdoptContentSpec(false);
            typeInfo->setContentSpec(sequence);
            typeInfo->setAdoptContentSpec(true);
        }
    } else {
        // Without a complex base the type has no method. The local derivedBy keeps the value read
        // before, which the test for anyType needs.
        typeInfo->setDerivedBy(0);
    }

    if (isBaseAnyType && derivedBy == D_Extension) {
        // The content of anyType: elements of any namespace, processed laxly, any number of times,
        // where -1 stands for unbounded. In an extension it comes before the own particle.
        ContentSpecNode* const anyNode = new (fMemoryManager)
            ContentSpecNode(new (fMemoryManager) QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
                                static_cast<unsigned int>(fEmptyNSId), fMemoryManager),
                false, fMemoryManager);
        anyNode->setType(ContentSpecNode::AnyLax);
        anyNode->setMinOccurs(0);
        anyNode->setMaxOccurs(-1);
        if (!specNode) {
            typeInfo->setContentSpec(anyNode);
            typeInfo->setDerivedBy(derivedBy);
        } else {
            typeInfo->setAdoptContentSpec(false);
            typeInfo->setContentSpec(new (fMemoryManager) ContentSpecNode(
                ContentSpecNode::Sequence, anyNode, specNode, true, true, fMemoryManager));
            typeInfo->setAdoptContentSpec(true);
            // anyType is mixed, so a type that adds particles to it must be mixed too.
            if (!isMixed) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ContentTypeBaseTypeDerivedType,
                    baseLocalPart, typeName);
                throw BadDefinition;
            }
        }
        typeInfo->setContentType(SchemaElementDecl::Mixed_Complex);
    } else if (isMixed) {
        if (typeInfo->getContentSpec()) {
            typeInfo->setContentType(SchemaElementDecl::Mixed_Complex);
        } else {
            // Mixed without a particle: an optional node for text stands as the content, and the
            // content type tells that no elements are allowed.
            ContentSpecNode* const textNode = new (fMemoryManager)
                ContentSpecNode(new (fMemoryManager) QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
                                    XMLElementDecl::fgPCDataElemId, fMemoryManager),
                    false, fMemoryManager);
            textNode->setMinOccurs(0);
            typeInfo->setContentSpec(textNode);
            typeInfo->setContentType(SchemaElementDecl::Mixed_Simple);
        }
    } else {
        typeInfo->setContentType(
            typeInfo->getContentSpec() ? SchemaElementDecl::Children : SchemaElementDecl::Empty);
    }

    if (attrElem) {
        if (!isAttributePart(attrElem)) {
            reportSchemaError(
                attrElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildComplexType, attrElem->getLocalName());
            return;
        }
        processAttributes(elem, attrElem, baseRawName, baseLocalPart, baseURI, typeInfo, isBaseAnyType);
    } else if (baseTypeInfo || isBaseAnyType) {
        // Called without an attribute of its own as well, since attributes and wildcard of the
        // base still have to be taken over.
        processAttributes(elem, 0, baseRawName, baseLocalPart, baseURI, typeInfo, isBaseAnyType);
    }
}

// With aboveStart the part of the stack from fTypeStackStart to the top is searched, otherwise the
// part below it.
bool TraverseSchema::isOnTypeStack(const unsigned int keyId, const bool aboveStart) const
{
    const unsigned int start = aboveStart ? static_cast<unsigned int>(fTypeStackStart) : 0;
    const unsigned int end = aboveStart ? fTypeNameStack->size() : static_cast<unsigned int>(fTypeStackStart);
    for (unsigned int i = start; i < end && i < fTypeNameStack->size(); ++i) {
        if (fTypeNameStack->elementAt(i) == keyId)
            return true;
    }
    return false;
}

// Finds types still under traversal too, because a type is registered before its content. A
// missing grammar gives null without a report.
ComplexTypeInfo* TraverseSchema::registeredComplexType(const XMLCh* const uriStr, const XMLCh* const typeKey)
{
    if (isTargetNamespace(uriStr))
        return fComplexTypes->get(typeKey);
    Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
    if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
        return 0;
    RefHashTableOf<ComplexTypeInfo>* const registry
        = static_cast<SchemaGrammar*>(grammar)->getComplexTypeRegistry();
    return registry ? registry->get(typeKey) : 0;
}

// Finds the base of a type and stores it as a complex or a simple one. It looks among the types
// under traversal, then among the compiled ones, and then traverses the declaration in its own
// document. BadDefinition is thrown after a report, BaseNotReady when the type has to wait for its
// base.
void TraverseSchema::processBaseTypeInfo(const DOMElement* const elem, const XMLCh* const baseName,
    const XMLCh* const localPart, const XMLCh* const uriStr, ComplexTypeInfo* const typeInfo)
{
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    ComplexTypeInfo* baseComplexTypeInfo = 0;
    DatatypeValidator* baseDTValidator = 0;

    // A base still under traversal, in this namespace or another one: keys
    // carry their namespace.
    const unsigned int baseKeyId = typeKeyId(uriStr, localPart);
    const XMLCh* const baseKey = fStringPool->getValueForId(baseKeyId);
    if (ComplexTypeInfo* const inProgress = registeredComplexType(uriStr, baseKey)) {
        // On the stack inside the particle being built: the base is defined by means of this type.
        if (isOnTypeStack(baseKeyId, true)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, baseKey);
            throw BadDefinition;
        }
        // The base is an outer type whose particle holds this one. It is noted now and the rest is
        // done when the type is resumed.
        if (isOnTypeStack(baseKeyId, false)) {
            typeInfo->setBaseComplexTypeInfo(inProgress);
            throw BaseNotReady;
        }
    }

    if (isTargetNamespace(uriStr)) {
        baseComplexTypeInfo = fComplexTypes->get(baseKey);
        // A base that is itself unfinished counts as missing; traversing its declaration below
        // resumes it.
        if (baseComplexTypeInfo && baseComplexTypeInfo->getPreprocessed())
            baseComplexTypeInfo = 0;
    } else if (XMLString::equals(uriStr, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
        baseDTValidator = getDatatypeValidator(uriStr, localPart);
        if (!baseDTValidator) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uriStr);
            throw BadDefinition;
        }
    } else {
        if (!importsNamespace(uriStr)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uriStr);
            throw BadDefinition;
        }
        // A grammar may have the type compiled already. If not, its document must still be open
        // for traversal, or the type does not exist.
        baseComplexTypeInfo = getTypeInfoFromNS(elem, uriStr, localPart);
        if (!baseComplexTypeInfo) {
            SchemaInfo* const impInfo = importRecordOf(uriStr);
            if (!impInfo || impInfo->getTraversed()) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeCouldNotFound, baseName);
                throw BadDefinition;
            }
            restoreSchemaInfo(impInfo, SchemaInfo::Import);
            infoType = SchemaInfo::Import;
        }
    }

    if (!baseComplexTypeInfo && !baseDTValidator) {
        // Not a compiled complex type: the name may be that of a simple type, which simple content
        // can extend.
        baseDTValidator = getDatatypeValidator(uriStr, localPart);
        if (!baseDTValidator) {
            // Only a name of the document's own namespace leads to a
            // definition in its documents.
            const bool searchable = isTargetNamespace(uriStr);
            // True after the switch to an import as well, since the base's namespace has then
            // become the target namespace.
            const DOMElement* typeElem = searchable
                ? fCurrentDoc->getTopLevelComponent(
                    SchemaInfo::C_ComplexType, SchemaSymbols::fgELT_COMPLEXTYPE, localPart, &fCurrentDoc)
                : 0;
            if (typeElem) {
                const int typeNameId = traverseComplexTypeDecl(typeElem);
                if (typeNameId != -1)
                    baseComplexTypeInfo = fComplexTypes->get(
                        fStringPool->getValueForId(static_cast<unsigned int>(typeNameId)));
            } else if (searchable) {
                typeElem = fCurrentDoc->getTopLevelComponent(
                    SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, localPart, &fCurrentDoc);
                if (typeElem)
                    baseDTValidator = traverseSimpleTypeDecl(typeElem);
            }
            if (!baseComplexTypeInfo && !baseDTValidator) {
                // Put back before the report, which takes the URL of the current document and the
                // position of elem; the two must belong together.
                if (fCurrentDoc != saveInfo)
                    restoreSchemaInfo(saveInfo, infoType, saveScope);
                if (typeElem)
                    reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, uriStr, localPart);
                else
                    reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeCouldNotFound, baseName);
                throw BadDefinition;
            }
        }
    }

    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    // Only one of the two is set; the callers tell a complex from a simple base by that.
    typeInfo->setBaseComplexTypeInfo(baseComplexTypeInfo);
    typeInfo->setBaseDatatypeValidator(baseDTValidator);
}

// Leaves a failed type as one that allows any content and has no base, so that elements and types
// which name it still find something usable.
void TraverseSchema::defaultComplexTypeInfo(ComplexTypeInfo* const typeInfo)
{
    if (!typeInfo)
        return;
    typeInfo->setDerivedBy(0);
    typeInfo->setContentType(SchemaElementDecl::Any);
    typeInfo->setDatatypeValidator(0);
    typeInfo->setContentSpec(0);
    typeInfo->setBaseComplexTypeInfo(0);
    typeInfo->setBaseDatatypeValidator(0);
}

// With isRoot the blockDefault attribute is read. The table for complex types is the same one
// entered at its second entry, behind substitution. For either kind #all gives 1 + 2 + 4 = 7.
int TraverseSchema::parseBlockSet(const DOMElement* const elem, const int blockType, const bool isRoot)
{
    static const SetToken elementTokens[] = {
        { SchemaSymbols::fgATTVAL_SUBSTITUTION, D_Substitution, XMLErrs::ValueSubstitutionAlreadyList },
        { SchemaSymbols::fgATTVAL_EXTENSION, D_Extension, XMLErrs::ValueExtensionAlreadyList },
        { SchemaSymbols::fgATTVAL_RESTRICTION, D_Restriction, XMLErrs::ValueRestrictionAlreadyList },
        { 0, 0, 0 },
    };
    const XMLCh* const blockVal
        = getElementAttValue(elem, isRoot ? SchemaSymbols::fgATT_BLOCKDEFAULT : SchemaSymbols::fgATT_BLOCK);
    // A complex type's set takes no substitution.
    return parseDerivationSet(*this, elem, blockVal,
        blockType == ES_Block ? elementTokens : elementTokens + 1,
        D_Substitution | D_Extension | D_Restriction, XMLErrs::InvalidBlockValue,
        fCurrentDoc->getBlockDefault(), fMemoryManager);
}

// Handles simpleContent. A simple base can only be extended. A complex base must have simple
// content, or for a restriction mixed content that can be empty. The result is the validator for
// the text, after which the attributes are processed.
void TraverseSchema::traverseSimpleContentDecl(const XMLCh* const typeName, const XMLCh* const qualifiedName,
    const DOMElement* const contentDecl, ComplexTypeInfo* const typeInfo)
{
    fAttributeChecker.checkAttributes(contentDecl, GeneralAttributeCheck::E_SimpleContent, this);
    typeInfo->setContentType(SchemaElementDecl::Simple);

    const DOMElement* const derivation
        = checkContent(contentDecl, XUtil::getFirstChildElement(contentDecl), false);
    if (!derivation) {
        reportSchemaError(contentDecl, XMLUni::fgXMLErrDomain, XMLErrs::SimpleTypeContentEmpty);
        throw BadDefinition;
    }
    const XMLCh* localPart = 0;
    const XMLCh* uri = 0;
    const XMLCh* const baseName = traverseDerivation(derivation, typeInfo, true, localPart, uri);
    const bool isRestriction = typeInfo->getDerivedBy() == D_Restriction;

    // A validator kept under the key of a complex type is that type's
    // content, not a simple type.
    DatatypeValidator* simpleBase = getDatatypeValidator(uri, localPart);
    if (simpleBase && registeredComplexType(uri, fStringPool->getValueForId(typeKeyId(uri, localPart))))
        simpleBase = 0;
    if (simpleBase) {
        // A simple base is stored at once; other names go through processBaseTypeInfo, which can
        // also come back with a simple type.
        typeInfo->setBaseComplexTypeInfo(0);
        typeInfo->setBaseDatatypeValidator(simpleBase);
    } else if (XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)
        && XMLString::equals(localPart, SchemaSymbols::fgATTVAL_ANYTYPE)) {
        // anyType has no simple content to start from.
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::TypeSpecifiedBaseSimpleContentElementMust, baseName);
        throw BadDefinition;
    } else {
        processBaseTypeInfo(derivation, baseName, localPart, uri, typeInfo);
    }
    // Also a simple base compiled on demand just now.
    if (!isRestriction && typeInfo->getBaseDatatypeValidator()
        && (typeInfo->getBaseDatatypeValidator()->getFinalSet() & D_Extension)) {
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::SimpleTypeUsesValueFinalDoesNot, baseName, typeName);
        throw BadDefinition;
    }

    // A restriction of a mixed base whose particle can be empty must give
    // its own simple type.
    bool mixedBase = false;
    ComplexTypeInfo* const baseTypeInfo = typeInfo->getBaseComplexTypeInfo();
    if (baseTypeInfo) {
        const int baseContentType = baseTypeInfo->getContentType();
        if (baseContentType != SchemaElementDecl::Simple) {
            mixedBase = isRestriction
                && (baseContentType == SchemaElementDecl::Mixed_Simple
                    || baseContentType == SchemaElementDecl::Mixed_Complex)
                && emptiableParticle(baseTypeInfo->getContentSpec());
            if (!mixedBase) {
                reportSchemaError(derivation, XMLUni::fgXMLErrDomain,
                    XMLErrs::TypeSpecifiedBaseSimpleContentElementMust, baseName);
                throw BadDefinition;
            }
        }
        // The base's final set is tested here for both methods, since processComplexContent is not
        // used for simple content.
        if (baseTypeInfo->getFinalSet() & typeInfo->getDerivedBy()) {
            reportSchemaError(derivation, XMLUni::fgXMLErrDomain,
                XMLErrs::DerivationExtensionRestrictionForbiddenEitherBase, baseName);
            throw BadDefinition;
        }
    }

    const DOMElement* content = checkContent(derivation, XUtil::getFirstChildElement(derivation), true);
    const DOMElement* attrElem = content;
    if (isRestriction) {
        // At this point a base validator means that the base is a simple type, and those can be
        // extended but not restricted into a complex type.
        if (typeInfo->getBaseDatatypeValidator()) {
            reportSchemaError(
                derivation, XMLUni::fgXMLErrDomain, XMLErrs::TypeSimpleTypeCannotUsedDerivation, baseName);
            throw BadDefinition;
        }
        // From here on the field holds the type of the base's content, against which an own
        // simpleType and the facets are judged.
        typeInfo->setBaseDatatypeValidator(baseTypeInfo->getDatatypeValidator());
        attrElem = 0;
        // A restriction without content changes attributes at most, so the text keeps the base's
        // type.
        if (!content) {
            if (mixedBase) {
                reportSchemaError(
                    derivation, XMLUni::fgXMLErrDomain, XMLErrs::ComplexTypeDefinitionRepresentationOK2);
                throw BadDefinition;
            }
            typeInfo->setDatatypeValidator(typeInfo->getBaseDatatypeValidator());
        } else {
            if (XMLString::equals(content->getLocalName(), SchemaSymbols::fgELT_SIMPLETYPE)) {
                DatatypeValidator* const ownType = traverseSimpleTypeDecl(content, false);
                if (!ownType)
                    throw BadDefinition;
                DatatypeValidator* const baseValidator = typeInfo->getBaseDatatypeValidator();
                // An own simpleType must be derived from the type of the base's content.
                if (baseValidator && !baseValidator->isSubstitutableBy(ownType)) {
                    reportSchemaError(
                        content, XMLUni::fgXMLErrDomain, XMLErrs::ContentTypeNotValidRestrictionContent);
                    throw BadDefinition;
                }
                // The facets behind an own simpleType restrict that type, and the scan for them
                // starts after it.
                typeInfo->setBaseDatatypeValidator(ownType);
                content = XUtil::getNextSiblingElement(content);
            } else if (mixedBase) {
                reportSchemaError(
                    content, XMLUni::fgXMLErrDomain, XMLErrs::ComplexTypeDefinitionRepresentationOK2);
                throw BadDefinition;
            }
            // Gives back the first child that is no facet, where the attributes begin.
            attrElem = restrictSimpleContent(derivation, typeName, qualifiedName, content, typeInfo);
        }
    } else {
        // An extension leaves the text type as it is and adds attributes. With a simple base its
        // validator has been stored already.
        if (baseTypeInfo)
            typeInfo->setBaseDatatypeValidator(baseTypeInfo->getDatatypeValidator());
        typeInfo->setDatatypeValidator(typeInfo->getBaseDatatypeValidator());
    }

    processAttributes(derivation, attrElem, baseName, localPart, uri, typeInfo);

    if (XUtil::getNextSiblingElement(derivation))
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildFollowingRESTRICTIONEXTENSIONElement);
}

// Applies the facets from firstFacet on to the base validator and returns the first element that
// is none, or null. The new type is registered under the key of the complex type itself. Without
// facets the base validator serves unchanged.
const DOMElement* TraverseSchema::restrictSimpleContent(const DOMElement* const derivation,
    const XMLCh* const typeName, const XMLCh* const qualifiedName, const DOMElement* const firstFacet,
    ComplexTypeInfo* const typeInfo)
{
    // The facets end at the first element that is not one; it starts the
    // attributes.
    DatatypeValidator* const baseValidator = typeInfo->getBaseDatatypeValidator();
    FacetSet facets(fMemoryManager);
    const DOMElement* facetElem = firstFacet;
    for (; facetElem; facetElem = XUtil::getNextSiblingElement(facetElem)) {
        if (!addFacet(facetElem, baseValidator, facets, true))
            break;
    }
    if (!facets.fFacets) {
        typeInfo->setDatatypeValidator(baseValidator);
        return facetElem;
    }
    if (DatatypeValidator* const made
        = createDerivedValidator(derivation, typeName, qualifiedName, baseValidator, facets, false, 0))
        typeInfo->setDatatypeValidator(made);
    return facetElem;
}

// ===========================================================================
// Particles and model groups.
// ===========================================================================

namespace {

// References this family follows before a component is traversed: named
// groups.
const TraverseSchema::ReferenceKind kParticleReferenceKinds[] = {
    { SchemaSymbols::fgELT_GROUP, SchemaSymbols::fgATT_REF, { SchemaInfo::C_Group, 0 }, 1, false },
    { 0, 0, { 0, 0 }, 0, false },
};

// The scope of global declarations, as the grammar's lookups take it.
const unsigned int kGlobalScope = static_cast<unsigned int>(-1);

const XMLCh kUnbounded[] = { 'u', 'n', 'b', 'o', 'u', 'n', 'd', 'e', 'd', 0 };

// The text between leading and trailing white space.
void trimmedRange(const XMLCh* const text, const XMLCh*& begin, const XMLCh*& end)
{
    begin = text;
    while (*begin && isSchemaSpace(*begin))
        ++begin;
    end = begin + XMLString::stringLen(begin);
    while (end > begin && isSchemaSpace(end[-1]))
        --end;
}

bool trimmedEquals(const XMLCh* const text, const XMLCh* const word)
{
    const XMLCh* begin = 0;
    const XMLCh* end = 0;
    trimmedRange(text, begin, end);
    const XMLCh* w = word;
    // A text longer than the word meets the word's terminating zero, which equals no character of
    // the text, so the loop does not run past it.
    for (; begin < end; ++begin, ++w) {
        if (*begin != *w)
            return false;
    }
    return !*w;
}

// An occurrence count as written (white space around it dropped): digits
// with an optional '+', read in 64 bits and saturated at INT_MAX. A sign
// '-' is only taken before zeros; anything else is not a count.
bool readCount(const XMLCh* const text, int& count)
{
    const XMLCh* begin = 0;
    const XMLCh* end = 0;
    trimmedRange(text, begin, end);
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end)
        return false;
    // The value is held at INT_MAX + 1 once it is too large, so the next step yields at most ten
    // times that plus nine, far within 64 bits. Eleven nines therefore read as INT_MAX without
    // overflow.
    std::uint64_t value = 0;
    for (; begin < end; ++begin) {
        if (*begin < '0' || *begin > '9')
            return false;
        value = value * 10 + static_cast<unsigned int>(*begin - '0');
        if (value > static_cast<std::uint64_t>(INT_MAX))
            value = static_cast<std::uint64_t>(INT_MAX) + 1;
    }
    // A minus sign is accepted in front of zero only: -0 is 0, -1 is no count.
    if (negative && value)
        return false;
    count = value > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
    return true;
}

// The bounds of a particle's element, starting from the node's current
// ones: an absent or empty attribute keeps its bound, a minOccurs that is
// no count gives 1 and a maxOccurs that is no count the minimum.
void readBounds(const DOMElement* const elem, int& minOccurs, int& maxOccurs)
{
    const DOMAttr* const minAttr = elem->getAttributeNode(SchemaSymbols::fgATT_MINOCCURS);
    const DOMAttr* const maxAttr = elem->getAttributeNode(SchemaSymbols::fgATT_MAXOCCURS);
    const XMLCh* const minText = minAttr ? minAttr->getValue() : 0;
    const XMLCh* const maxText = maxAttr ? maxAttr->getValue() : 0;
    const XMLCh* begin = 0;
    const XMLCh* end = 0;
    if (minText) {
        // White space only counts as empty and leaves the bound as it was.
        trimmedRange(minText, begin, end);
        if (begin != end && !readCount(minText, minOccurs))
            minOccurs = 1;
    }
    // Read after minOccurs because it may fall back on it: a minimum of 2 with a maximum that is
    // no count gives 2 and 2. The word unbounded is stored as -1.
    if (maxText) {
        trimmedRange(maxText, begin, end);
        if (trimmedEquals(maxText, kUnbounded))
            maxOccurs = -1;
        else if (begin != end && !readCount(maxText, maxOccurs))
            maxOccurs = minOccurs;
    }
}

// The particles of one compositor, leaning left as they come: T(p1, none),
// T(p1, p2), T(T(p1, p2), p3), ... A null particle fills no side, but
// closes two filled sides into a new left one.
class LeftDeepTree {
public:
    LeftDeepTree(const ContentSpecNode::NodeTypes type, MemoryManager* const manager)
        : fType(type)
        , fManager(manager)
        , fLeft(0)
        , fRight(0)
        , fHasParticle(false)
    {
    }
    // Deletes the sides that finish() has not built into a tree, which happens when a traversal is
    // left by an exception.
    ~LeftDeepTree()
    {
        delete fLeft;
        delete fRight;
    }
    LeftDeepTree(const LeftDeepTree&) = delete;
    LeftDeepTree& operator=(const LeftDeepTree&) = delete;

    // With particles a, b and c, a fills the left side and b the right one; c then closes them
    // into (a, b) as the new left side and becomes the right one. held owns the new particle while
    // the node is made, and the old sides stay with this object until then.
    void place(ContentSpecNode* const particle)
    {
        Janitor<ContentSpecNode> held(particle);
        if (particle)
            fHasParticle = true;
        if (!fLeft) {
            fLeft = held.release();
        } else if (!fRight) {
            fRight = held.release();
        } else {
            fLeft = new (fManager) ContentSpecNode(fType, fLeft, fRight, true, true, fManager);
            fRight = held.release();
        }
    }
    // The tree, or null when no particle came.
    ContentSpecNode* finish()
    {
        if (!fHasParticle)
            return 0;
        // A single particle gives a node with an empty right side. Once the node exists it owns
        // both sides, so they are nulled here.
        ContentSpecNode* const tree = new (fManager) ContentSpecNode(fType, fLeft, fRight, true, true, fManager);
        fLeft = 0;
        fRight = 0;
        return tree;
    }

private:
    const ContentSpecNode::NodeTypes fType;
    MemoryManager* const fManager;
    ContentSpecNode* fLeft;
    ContentSpecNode* fRight;
    bool fHasParticle;
};

// Whether the element has a child other than one leading annotation.
bool hasContentBesideAnnotation(const DOMElement* const elem)
{
    // Only reads, in contrast to checkContent, so it can be used where the annotation has been
    // traversed already.
    const DOMElement* child = XUtil::getFirstChildElement(elem);
    if (child && hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION))
        child = XUtil::getNextSiblingElement(child);
    return child != 0;
}

// The wildcard node of a kind and namespace.
ContentSpecNode* makeWildcard(
    const ContentSpecNode::NodeTypes type, const unsigned int uriId, MemoryManager* const manager)
{
    // The name is empty, since only the kind and the URI id matter for a wildcard.
    ContentSpecNode* const node = new (manager) ContentSpecNode(
        new (manager) QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, uriId, manager), false, manager);
    node->setType(type);
    return node;
}

// The attribute row of a particle's element.
unsigned short particleContext(const DOMElement* const elem)
{
    const XMLCh* const name = elem->getLocalName();
    if (XMLString::equals(name, SchemaSymbols::fgELT_ELEMENT)) {
        const DOMAttr* const ref = elem->getAttributeNode(SchemaSymbols::fgATT_REF);
        // An empty ref counts as none, so the element is checked as a local declaration.
        return ref && *ref->getValue() ? GeneralAttributeCheck::E_ElementRef : GeneralAttributeCheck::E_ElementLocal;
    }
    if (XMLString::equals(name, SchemaSymbols::fgELT_GROUP))
        return GeneralAttributeCheck::E_GroupRef;
    if (XMLString::equals(name, SchemaSymbols::fgELT_CHOICE))
        return GeneralAttributeCheck::E_Choice;
    if (XMLString::equals(name, SchemaSymbols::fgELT_SEQUENCE))
        return GeneralAttributeCheck::E_Sequence;
    if (XMLString::equals(name, SchemaSymbols::fgELT_ALL))
        return GeneralAttributeCheck::E_All;
    if (XMLString::equals(name, SchemaSymbols::fgELT_ANY))
        return GeneralAttributeCheck::E_Any;
    // Tells skipAbsentParticle that the element is no particle, such as an attribute.
    return GeneralAttributeCheck::E_Count;
}

// A list, seen once in full, is indexed in the set: the first question
// about it enters what it holds already.
template <class List>
void indexList(PointerPairSet& index, const void* const owner, const List& list)
{
    // The pair of owner and null marks a list as indexed; if it is there already, the members are
    // too.
    if (!index.insert(owner, 0))
        return;
    const unsigned int count = list.size();
    for (unsigned int i = 0; i < count; ++i)
        index.insert(owner, list.elementAt(i));
}

// A list shorter than this is scanned, which costs less than probing a set
// that has outgrown the cache; a longer one is indexed once and looked up
// there from then on. The lists only grow, so a short one was never indexed.
const unsigned int kScannedListSize = 32;

template <class List>
bool listHolds(PointerPairSet& index, const void* const owner, const List* const list, const void* const member)
{
    const unsigned int count = list ? list->size() : 0;
    if (count < kScannedListSize) {
        for (unsigned int i = 0; i < count; ++i) {
            if (list->elementAt(i) == member)
                return true;
        }
        return false;
    }
    // The first long lookup enters the whole list, later ones only probe.
    indexList(index, owner, *list);
    return index.contains(owner, member);
}

// True when member is not in the list yet; an indexed list's index takes
// it at once, as the caller adds it.
template <class List>
bool enterOnce(PointerPairSet& index, const void* const owner, const List* const list, const void* const member)
{
    // A short list is not indexed here. When the caller's append brings it to 32 entries, the next
    // call enters all of them at once.
    if (!list || list->size() < kScannedListSize)
        return !listHolds(index, owner, list, member);
    indexList(index, owner, *list);
    // The insertion is test and entry in one: it fails for a member that is there. The caller must
    // then append the member, or index and list differ.
    return index.insert(owner, member);
}

// A pointer vector grows by a fixed step; a long element list gets room by
// doubling instead, so that filling it stays linear.
template <class List>
void roomForOneMore(List& list)
{
    // A full list of n entries gets room for n + 1 more, about twice its size.
    if (list.size() + 1 >= list.curCapacity())
        list.ensureExtraCapacity(list.size() + 1);
}

} // namespace

// True for a particle with both bounds 0, which the caller then leaves out. Its attributes are
// checked all the same, but its content is not traversed, so nothing inside it is declared.
bool TraverseSchema::skipAbsentParticle(const DOMElement* const elem)
{
    const unsigned short context = particleContext(elem);
    if (context == GeneralAttributeCheck::E_Count)
        return false;
    // Both bounds are 1 when the attributes are absent.
    int minOccurs = 1;
    int maxOccurs = 1;
    readBounds(elem, minOccurs, maxOccurs);
    if (minOccurs != 0 || maxOccurs != 0)
        return false;
    fAttributeChecker.checkAttributes(elem, context, this);
    return true;
}

// Adds the declaration unless the type lists it, so an element that occurs twice in a particle is
// listed once.
void TraverseSchema::addElementOnce(ComplexTypeInfo* const typeInfo, SchemaElementDecl* const elemDecl)
{
    if (!enterOnce(fListMembers, typeInfo, typeInfo->getElements(), elemDecl))
        return;
    // A type may not have a list before its first element; addElement sees to that case.
    if (typeInfo->getElements())
        roomForOneMore(*typeInfo->getElements());
    typeInfo->addElement(elemDecl);
}

// The same for a group, whose list exists from its construction on.
void TraverseSchema::addElementOnce(TolvarGroupInfo* const groupInfo, SchemaElementDecl* const elemDecl)
{
    if (!enterOnce(fListMembers, groupInfo, groupInfo->getElements(), elemDecl))
        return;
    roomForOneMore(*groupInfo->getElements());
    groupInfo->addElement(elemDecl);
}

// Builds the particle of a choice or sequence from its children, or returns null when no child
// counts. Nested compositors are handled by recursion, which the guard limits. Faulty children are
// reported and the others still used.
ContentSpecNode* TraverseSchema::traverseChoiceSequence(const DOMElement* const elemDecl, const int modelGroupType)
{
    NestingGuard guard(*this, elemDecl);
    if (!guard.entered())
        return 0;
    fAttributeChecker.checkAttributes(elemDecl,
        modelGroupType == ContentSpecNode::Choice ? GeneralAttributeCheck::E_Choice
                                                  : GeneralAttributeCheck::E_Sequence,
        this);

    LeftDeepTree tree(static_cast<ContentSpecNode::NodeTypes>(modelGroupType), fMemoryManager);
    for (const DOMElement* child = checkContent(elemDecl, XUtil::getFirstChildElement(elemDecl), true); child;
         child = XUtil::getNextSiblingElement(child)) {
        // A particle that may occur no time stands for nothing.
        if (skipAbsentParticle(child))
            continue;
        const XMLCh* const childName = child->getLocalName();
        ContentSpecNode* particle = 0;
        bool isParticle = true;
        if (XMLString::equals(childName, SchemaSymbols::fgELT_ELEMENT)) {
            // The name is owned here until the node has taken it, so it is deleted if making the
            // node fails.
            Janitor<QName> name(traverseElementDecl(child));
            if (!name.get())
                continue;
            particle = new (fMemoryManager) ContentSpecNode(name.get(), false, fMemoryManager);
            name.release();
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_GROUP)) {
            TolvarGroupInfo* const groupInfo = traverseGroupDecl(child, false);
            // No group, or one without a particle: there is nothing to place, and processGroupRef
            // has reported what was wrong.
            if (!groupInfo || !groupInfo->getContentSpec())
                continue;
            // An all group has to be the whole content of a type and cannot stand inside another
            // compositor.
            if (isAllParticle(groupInfo->getContentSpec())) {
                reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::GroupWhoseContentAllMustOnly);
                continue;
            }
            // A copy, since this reference has bounds of its own.
            particle = new (fMemoryManager) ContentSpecNode(*groupInfo->getContentSpec());
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_CHOICE)
            || XMLString::equals(childName, SchemaSymbols::fgELT_SEQUENCE)) {
            particle = traverseChoiceSequence(child,
                XMLString::equals(childName, SchemaSymbols::fgELT_CHOICE) ? ContentSpecNode::Choice
                                                                         : ContentSpecNode::Sequence);
        } else if (XMLString::equals(childName, SchemaSymbols::fgELT_ANY)) {
            particle = traverseAny(child);
        } else {
            reportSchemaError(child, XMLUni::fgValidityDomain, XMLValid::ErrorContentMustOneElementGroup, childName);
            isParticle = false;
        }
        // The tree owns the particle before its bounds are read.
        tree.place(particle);
        // Also called for a null particle: its bounds are still checked and reported, but stored
        // nowhere.
        if (isParticle)
            checkMinMax(particle, child);
    }
    return tree.finish();
}

// Builds the particle of an all group, which takes elements only. The context All_Element has
// checkMinMax cut a maximum above 1 back to 1.
ContentSpecNode* TraverseSchema::traverseAll(const DOMElement* const elemDecl)
{
    NestingGuard guard(*this, elemDecl);
    if (!guard.entered())
        return 0;
    fAttributeChecker.checkAttributes(elemDecl, GeneralAttributeCheck::E_All, this);

    LeftDeepTree tree(ContentSpecNode::All, fMemoryManager);
    for (const DOMElement* child = checkContent(elemDecl, XUtil::getFirstChildElement(elemDecl), true); child;
         child = XUtil::getNextSiblingElement(child)) {
        if (!hasLocalName(child, SchemaSymbols::fgELT_ELEMENT)) {
            reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::ContentAllRestrictedElementsOnlyEncountered,
                child->getLocalName());
            continue;
        }
        if (skipAbsentParticle(child))
            continue;
        Janitor<QName> name(traverseElementDecl(child));
        if (!name.get())
            continue;
        ContentSpecNode* const leaf = new (fMemoryManager) ContentSpecNode(name.get(), false, fMemoryManager);
        name.release();
        // Placed before its bounds are checked, so the tree owns the leaf if a report ends the
        // traversal by an exception.
        tree.place(leaf);
        checkMinMax(leaf, child, All_Element);
    }
    return tree.finish();
}

// Builds the particle of an element wildcard: one node for ##any and ##other, a choice of nodes
// for a list of namespaces, and null for a list without entries.
ContentSpecNode* TraverseSchema::traverseAny(const DOMElement* const anyDecl)
{
    fAttributeChecker.checkAttributes(anyDecl, GeneralAttributeCheck::E_Any, this);
    const DOMElement* const first = XUtil::getFirstChildElement(anyDecl);
    if (first && hasLocalName(first, SchemaSymbols::fgELT_ANNOTATION))
        traverseAnnotationDecl(first);
    if (hasContentBesideAnnotation(anyDecl))
        reportSchemaError(anyDecl, XMLUni::fgXMLErrDomain, XMLErrs::MostOneAnnotationElementExpectedContent);

    const XMLCh* const process = getElementAttValue(anyDecl, SchemaSymbols::fgATT_PROCESSCONTENTS);
    // The lax and the skip kinds lie at the same distance from each of the three base kinds, so
    // one offset turns all of them into the form that processContents asks for.
    int family = 0;
    if (XMLString::equals(process, SchemaSymbols::fgATTVAL_LAX))
        family = ContentSpecNode::AnyLax - ContentSpecNode::Any;
    else if (XMLString::equals(process, SchemaSymbols::fgATTVAL_SKIP))
        family = ContentSpecNode::AnySkip - ContentSpecNode::Any;
    const ContentSpecNode::NodeTypes anyType = static_cast<ContentSpecNode::NodeTypes>(ContentSpecNode::Any + family);
    const ContentSpecNode::NodeTypes otherType
        = static_cast<ContentSpecNode::NodeTypes>(ContentSpecNode::AnyOther + family);
    const ContentSpecNode::NodeTypes oneType
        = static_cast<ContentSpecNode::NodeTypes>(ContentSpecNode::AnyNamespace + family);

    // An absent namespace is any namespace; an empty one, like a list of
    // white space only, admits none.
    const XMLCh* const nsList = getElementAttValue(anyDecl, SchemaSymbols::fgATT_NAMESPACE);
    if (!nsList || XMLString::equals(nsList, SchemaSymbols::fgATTVAL_TWOPOUNDANY))
        return makeWildcard(anyType, static_cast<unsigned int>(fEmptyNSId), fMemoryManager);
    // The node holds the target namespace, which is the one that ##other excludes.
    if (XMLString::equals(nsList, SchemaSymbols::fgATTVAL_TWOPOUNDOTHER))
        return makeWildcard(otherType, static_cast<unsigned int>(fTargetNSId), fMemoryManager);

    DatatypeValidator* const anyURI = fDatatypes->getDatatypeValidator(SchemaSymbols::fgDT_ANYURI);
    // One bit for each URI id. A namespace named twice would otherwise give two wildcards in the
    // choice that match the same elements.
    BitSet seen(64, fMemoryManager);
    Janitor<ContentSpecNode> result(0);
    XMLStringTokenizer tokenizer(nsList, fMemoryManager);
    while (tokenizer.hasMoreTokens()) {
        const XMLCh* const token = tokenizer.nextToken();
        unsigned int uriId = 0;
        if (XMLString::equals(token, SchemaSymbols::fgATTVAL_TWOPOUNDLOCAL)) {
            uriId = static_cast<unsigned int>(fEmptyNSId);
        } else if (XMLString::equals(token, SchemaSymbols::fgATTVAL_TWOPOUNDTRAGETNAMESPACE)) {
            uriId = static_cast<unsigned int>(fTargetNSId);
        } else {
            try {
                // A token that is no valid URI is reported, and the wildcard is made with it all
                // the same.
                if (anyURI)
                    anyURI->validate(token);
            } catch (const XMLException& e) {
                reportSchemaError(anyDecl, XMLUni::fgXMLErrDomain, XMLErrs::Message, e.getMessage());
            }
            uriId = fURIStringPool->addOrFind(token);
        }
        seen.ensureCapacity(uriId + 1);
        if (seen.get(uriId))
            continue;
        seen.set(uriId);
        ContentSpecNode* const node = makeWildcard(oneType, uriId, fMemoryManager);
        if (!result.get()) {
            result.reset(node);
        } else {
            Janitor<ContentSpecNode> held(node);
            // With three namespaces the tree is ((1 | 2) | 3). The old tree and the new node stay
            // with their janitors until the choice has taken both.
            ContentSpecNode* const choice = new (fMemoryManager)
                ContentSpecNode(ContentSpecNode::Choice, result.get(), node, true, true, fMemoryManager);
            result.release();
            held.release();
            result.reset(choice);
        }
    }
    return result.release();
}

// Reads the bounds of a particle's element into its node, then reports and repairs those that are
// not allowed. A minimum of 3 with a maximum of 2 is reported and becomes 3 and 3. allContext adds
// the rule for all groups, where nothing may occur more than once.
void TraverseSchema::checkMinMax(ContentSpecNode* const specNode, const DOMElement* const elem, const int allContext)
{
    // readBounds keeps a bound whose attribute is absent, so the node's own bounds are the
    // starting point, and 1 when there is no node.
    int minOccurs = specNode ? specNode->getMinOccurs() : 1;
    int maxOccurs = specNode ? specNode->getMaxOccurs() : 1;
    readBounds(elem, minOccurs, maxOccurs);
    if (specNode) {
        specNode->setMinOccurs(minOccurs);
        specNode->setMaxOccurs(maxOccurs);
    }
    // Both 0: the particle stands for nothing, which XML Schema allows.
    if (minOccurs == 0 && maxOccurs == 0)
        return;

    // -1 is unbounded, and no minimum is above that.
    if (maxOccurs != -1) {
        XMLCh minText[16];
        XMLCh maxText[16];
        XMLString::binToText(minOccurs, minText, 15, 10);
        XMLString::binToText(maxOccurs, maxText, 15, 10);
        // A maximum of 0 comes here only with a minimum above 0, as both at 0 have returned. It is
        // raised to the minimum.
        if (maxOccurs < 1) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidValueAttribute, maxText,
                SchemaSymbols::fgATT_MAXOCCURS);
            maxOccurs = minOccurs;
        } else if (maxOccurs < minOccurs) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ValueMinOccursMustNotGreaterValue, minText,
                maxText);
            maxOccurs = minOccurs;
        }
        if (specNode)
            specNode->setMaxOccurs(maxOccurs);
    }

    // Inside and around all groups the bounds are judged as they stand now,
    // so that a minimum above the maximum read is cut back too.
    if (allContext == Not_All_Context || maxOccurs == 1)
        return;
    // Reached with any maximum other than 1, unbounded included. Maximum and minimum are cut back
    // to 1, while a minimum of 0 stays.
    if (specNode) {
        specNode->setMaxOccurs(1);
        if (minOccurs > 1)
            specNode->setMinOccurs(1);
    }
    reportSchemaError(elem, XMLUni::fgXMLErrDomain,
        allContext == All_Element ? XMLErrs::AllSchemaComponentValueMinOccursMaxOccurs
                                  : XMLErrs::WhenModelGroupCompositorAllConstitutes);
}

// Handles the definition of a model group and, with topLevel false, a reference, which goes on to
// processGroupRef. A definition is traversed once, registered under its namespace and name, and
// returned to later callers from the registry.
TolvarGroupInfo* TraverseSchema::traverseGroupDecl(const DOMElement* const childElem, const bool topLevel)
{
    NestingGuard guard(*this, childElem);
    if (!guard.entered())
        return 0;

    const XMLCh* const name = getElementAttValue(childElem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const ref = getElementAttValue(childElem, SchemaSymbols::fgATT_REF);
    if (isEmptyText(name)) {
        if (topLevel) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::GlobalMustNameDeclarationIgnored,
                SchemaSymbols::fgELT_GROUP);
            return 0;
        }
        if (isEmptyText(ref)) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::GroupMustNameRefAttributeDeclaration);
            return 0;
        }
    }

    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_GroupGlobal : GeneralAttributeCheck::E_GroupRef, this, topLevel);
    const DOMElement* const content = checkContent(childElem, XUtil::getFirstChildElement(childElem), true);

    if (!topLevel)
        return isEmptyText(ref) ? 0 : processGroupRef(childElem, ref);

    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_GROUP, name);
        return 0;
    }

    // A group is traversed once; a reference may have done it on demand.
    const unsigned int keyId = componentKeyId(name);
    const XMLCh* const key = fStringPool->getValueForId(keyId);
    // Returned without reports, as those were given on the first visit.
    if (TolvarGroupInfo* const done = fGroups->get(key))
        return done;

    Janitor<TolvarGroupInfo> groupInfo(new (fMemoryManager) TolvarGroupInfo(fMemoryManager));
    ContentSpecNode* specNode = 0;
    {
        // A group met inside a type shares its scope; at the top it gets one.
        const FlagJanitor<int> scope(&fCurrentScope, fCurrentScope == -1 ? fScopeCounter++ : fCurrentScope);
        // While a group is current, elements are collected in it and complex types met inside are
        // left to be finished later.
        const FlagJanitor<TolvarGroupInfo*> group(&fCurrentGroup, groupInfo.get());
        // References to this group from its own content find the key here and are reported as a
        // circle.
        const TypeNameOnStack onStack(*fGroupNameStack, keyId);
        groupInfo->setScope(fCurrentScope);

        if (!content) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::Group0MustContainAllChoice);
        } else {
            // Bounds belong to the references; the definition keeps (1, 1).
            if (content->getAttributeNode(SchemaSymbols::fgATT_MINOCCURS)
                || content->getAttributeNode(SchemaSymbols::fgATT_MAXOCCURS))
                reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::ChildModelGroupDefinitionMustNot);
            bool isCompositor = true;
            if (hasLocalName(content, SchemaSymbols::fgELT_SEQUENCE))
                specNode = traverseChoiceSequence(content, ContentSpecNode::Sequence);
            else if (hasLocalName(content, SchemaSymbols::fgELT_CHOICE))
                specNode = traverseChoiceSequence(content, ContentSpecNode::Choice);
            else if (hasLocalName(content, SchemaSymbols::fgELT_ALL))
                specNode = traverseAll(content);
            else
                isCompositor = false;
            if (!isCompositor || XUtil::getNextSiblingElement(content))
                reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::Group0MustContainAllChoice);
        }
    }

    // The group is registered even when its content was bad. References to it then find a group
    // without a particle instead of traversing it again.
    groupInfo->setContentSpec(specNode);
    TolvarGroupInfo* const registered = groupInfo.release();
    fGroups->put(const_cast<XMLCh*>(key), registered);

    if (fFullChecking) {
        // The place is kept for later checks of the whole grammar, with a pooled URL as for
        // complex types.
        const XSDElementNSImpl* const position = static_cast<const XSDElementNSImpl*>(childElem);
        XSDLocator* const locator = new (fMemoryManager) XSDLocator();
        locator->setValues(fStringPool->getValueForId(fStringPool->addOrFind(fCurrentDoc->getCurrentSchemaURL())),
            0, position->getStartLine(), position->getStartColumn());
        registered->setLocator(locator);
        // A redefined group without a reference to itself must restrict the
        // group it replaces.
        if (fRedefinedNames && fRedefinedNames->get(SchemaSymbols::fgELT_GROUP, static_cast<int>(keyId))) {
            // The replaced group bears the suffixed name. It is registered by now, because a
            // redefined document is traversed before the children of the redefine.
            fBuffer.set(key);
            fBuffer.append(SchemaSymbols::fgRedefIdentifier);
            registered->setBaseGroup(fGroups->get(fBuffer.terminatedText()));
        }
    }
    return registered;
}

// Finds the group that a reference names, traverses it if need be, enters its elements in the
// group or type being built, and returns it. Null follows a report, or a traversal that failed.
TolvarGroupInfo* TraverseSchema::processGroupRef(const DOMElement* const elem, const XMLCh* const refName)
{
    if (hasContentBesideAnnotation(elem))
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::DeclarationRefAttributeCannotChildContent,
            SchemaSymbols::fgELT_GROUP);

    const XMLCh* const localPart = getLocalPart(refName);
    const XMLCh* const uri = resolvePrefixToURI(elem, getPrefix(refName));
    const unsigned int keyId = typeKeyId(uri, localPart);
    const XMLCh* const key = fStringPool->getValueForId(keyId);
    // The keys carry the namespace, so a group of the same name in another namespace is no circle.
    for (unsigned int i = 0; i < fGroupNameStack->size(); ++i) {
        if (fGroupNameStack->elementAt(i) == keyId) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, localPart);
            return 0;
        }
    }

    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    TolvarGroupInfo* groupInfo = 0;
    if (isTargetNamespace(uri)) {
        groupInfo = fGroups->get(key);
    } else {
        if (!importsNamespace(uri)) {
            reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uri);
            return 0;
        }
        Grammar* const grammar = fGrammarResolver->getGrammar(uri);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType) {
            reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uri);
            return 0;
        }
        RefHashTableOf<TolvarGroupInfo>* const registry = static_cast<SchemaGrammar*>(grammar)->getGroupInfoRegistry();
        groupInfo = registry ? registry->get(key) : 0;
        // Not compiled in the other grammar: its document must still wait for traversal, or the
        // group does not exist.
        if (!groupInfo) {
            SchemaInfo* const impInfo = importRecordOf(uri);
            if (!impInfo || impInfo->getTraversed()) {
                reportSchemaError(
                    elem, XMLUni::fgXMLErrDomain, XMLErrs::NotFoundSchema, SchemaSymbols::fgELT_GROUP, uri, localPart);
                return 0;
            }
            restoreSchemaInfo(impInfo, SchemaInfo::Import);
            infoType = SchemaInfo::Import;
        }
    }

    // The group was complete before, so its elements have yet to be copied into whatever is being
    // built now. Nothing has been switched on this way.
    if (groupInfo) {
        copyGroupElements(elem, groupInfo, fCurrentGroup, fCurrentComplexType);
        return groupInfo;
    }

    const DOMElement* const groupElem
        = fCurrentDoc->getTopLevelComponent(SchemaInfo::C_Group, SchemaSymbols::fgELT_GROUP, localPart, &fCurrentDoc);
    if (!groupElem) {
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::NotFoundSchema, SchemaSymbols::fgELT_GROUP, uri, localPart);
        if (fCurrentDoc != saveInfo)
            restoreSchemaInfo(saveInfo, infoType, saveScope);
        return 0;
    }
    // Traversed with the referring type still current. In the same grammar the scope stays as
    // well, so the group's elements are declared in the scope of the type.
    groupInfo = traverseGroupDecl(groupElem);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    const bool fromImport = infoType == SchemaInfo::Import;
    // In the same grammar the traversal has entered the elements in the type itself, which leaves
    // the enclosing group to be served. After an import the scope was another one, and the type
    // needs its copy too.
    if (groupInfo && (fCurrentGroup || fromImport))
        copyGroupElements(elem, groupInfo, fCurrentGroup, fromImport ? fCurrentComplexType : 0);
    return groupInfo;
}

// Adds the elements of one group to the group and the type being built, either of which may be
// null. Local elements must also be registered in the scope of the type; one whose name is there
// already is not added again.
void TraverseSchema::copyGroupElements(const DOMElement* const elem, TolvarGroupInfo* const fromGroup,
    TolvarGroupInfo* const toGroup, ComplexTypeInfo* const typeInfo)
{
    int newScope = -1;
    if (typeInfo) {
        fromGroup->setCheckElementConsistency(false);
        newScope = typeInfo->getScopeDefined();
    }
    const unsigned int count = fromGroup->elementCount();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaElementDecl* const elemDecl = fromGroup->elementAt(i);
        // Global elements have scope -1 and are found without being registered in the type.
        if (typeInfo && elemDecl->getEnclosingScope() != -1
            && !registerInScope(elem, elemDecl, static_cast<unsigned int>(fCurrentScope), newScope))
            continue;
        if (typeInfo)
            addElementOnce(typeInfo, elemDecl);
        if (toGroup)
            addElementOnce(toGroup, elemDecl);
    }
}

// Enters a declaration in another scope and answers true. If the scope has an element of that name
// already, the answer is false, and a differing type is reported: within one scope the same name
// must have the same type, compared by identity.
bool TraverseSchema::registerInScope(const DOMElement* const elem, SchemaElementDecl* const elemDecl,
    const unsigned int lookupScope, const int newScope)
{
    const SchemaElementDecl* const other = static_cast<const SchemaElementDecl*>(
        fGrammar->getElemDecl(elemDecl->getURI(), elemDecl->getLocalPart(), 0, lookupScope));
    if (!other) {
        fGrammar->putGroupElemDecl(elemDecl, static_cast<unsigned int>(newScope));
        return true;
    }
    if (other->getComplexTypeInfo() != elemDecl->getComplexTypeInfo()
        || other->getDatatypeValidator() != elemDecl->getDatatypeValidator())
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::DuplicateElementDeclSameScope, elemDecl->getLocalPart());
    return false;
}

// Gives the elements of a base type to the type that extends it, so that the content copied from
// the base finds its declarations in the new scope.
void TraverseSchema::processElements(
    const DOMElement* const elem, ComplexTypeInfo* const baseTypeInfo, ComplexTypeInfo* const newTypeInfo)
{
    const unsigned int count = baseTypeInfo->elementCount();
    if (!count)
        return;
    const int newScope = newTypeInfo->getScopeDefined();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaElementDecl* const elemDecl = baseTypeInfo->elementAt(i);
        if (elemDecl->getEnclosingScope() != -1) {
            // An element of a namespace no grammar of this parse has is
            // left out.
            const unsigned int uriId = elemDecl->getURI();
            if (static_cast<int>(uriId) != fTargetNSId && static_cast<int>(uriId) != fEmptyNSId) {
                const XMLCh* const uri = fURIStringPool->getValueForId(uriId);
                if (!XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
                    Grammar* const grammar = fGrammarResolver->getGrammar(uri);
                    if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
                        continue;
                }
            }
            // The result is not needed: an element whose name is taken is still listed, and a
            // clash of types has been reported.
            registerInScope(elem, elemDecl, static_cast<unsigned int>(newScope), newScope);
        }
        addElementOnce(newTypeInfo, elemDecl);
    }
}

bool TraverseSchema::emptiableParticle(const ContentSpecNode* const specNode)
{
    // Without full checking every particle counts as emptiable, and so does
    // the missing particle of a base with simple content or a failed base.
    if (!fFullChecking || !specNode)
        return true;
    // The smallest number of elements the particle can match: (a?, b*) gives 0 and can be empty,
    // (a, b?) gives 1 and cannot.
    return specNode->getMinTotalRange() == 0;
}

// ===========================================================================
// Element declarations and substitution groups.
// ===========================================================================

namespace {

// References this family follows before a component is traversed: element
// references and the heads of substitution groups.
const TraverseSchema::ReferenceKind kElementReferenceKinds[] = {
    { SchemaSymbols::fgELT_ELEMENT, SchemaSymbols::fgATT_REF, { SchemaInfo::C_Element, 0 }, 1, false },
    { SchemaSymbols::fgELT_ELEMENT, SchemaSymbols::fgATT_SUBSTITUTIONGROUP, { SchemaInfo::C_Element, 0 }, 1,
        false },
    { 0, 0, { 0, 0 }, 0, false },
};

const XMLCh kChainTooLong[] = { 'S', 'u', 'b', 's', 't', 'i', 't', 'u', 't', 'i', 'o', 'n', ' ', 'g', 'r', 'o', 'u',
    'p', ' ', 'c', 'h', 'a', 'i', 'n', ' ', 'i', 's', ' ', 't', 'o', 'o', ' ', 'l', 'o', 'n', 'g', ' ', '(', 'l', 'i',
    'm', 'i', 't', ' ', '2', '5', '6', ')', 0 };
static_assert(TraverseSchema::fgMaxSubstitutionChain == 256, "the message names the limit");

const XMLCh* kIdentityConstraintNames[]
    = { SchemaSymbols::fgELT_UNIQUE, SchemaSymbols::fgELT_KEY, SchemaSymbols::fgELT_KEYREF };

// The attributes a reference must not carry, in the order they are tested.
const XMLCh* const kNotWithRef[] = { SchemaSymbols::fgATT_ABSTRACT, SchemaSymbols::fgATT_NILLABLE,
    SchemaSymbols::fgATT_BLOCK, SchemaSymbols::fgATT_FINAL, SchemaSymbols::fgATT_TYPE, SchemaSymbols::fgATT_DEFAULT,
    SchemaSymbols::fgATT_FIXED, SchemaSymbols::fgATT_SUBSTITUTIONGROUP };

// A walk up a chain of substitution-group heads that ends at a head met
// before (a cycle) or after limit steps.
class HeadWalk {
public:
    HeadWalk(const SchemaElementDecl* const first, const unsigned int limit, MemoryManager* const manager)
        : fCurrent(first)
        , fSteps(0)
        , fLimit(limit)
        , fSeen(manager)
    {
        // The first head counts as seen, so a chain that comes back to it ends there.
        if (fCurrent)
            fSeen.insert(fCurrent, 0);
    }
    const SchemaElementDecl* current() const { return fCurrent; }
    unsigned int steps() const { return fSteps; }
    bool done() const { return !fCurrent; }
    void next()
    {
        // Counts before it moves on, so after a full walk steps() is the number of heads visited:
        // three heads give 3, provided that the limit is higher. At the limit the walk ends as if
        // the chain did.
        fCurrent = ++fSteps < fLimit ? fCurrent->getSubstitutionGroupHead() : 0;
        if (fCurrent && !fSeen.insert(fCurrent, 0))
            fCurrent = 0;
    }

private:
    const SchemaElementDecl* fCurrent;
    unsigned int fSteps;
    const unsigned int fLimit;
    PointerPairSet fSeen;
};

} // namespace

// Declares an element, or resolves a reference to one, and returns its name for the content model;
// the caller owns it. Null means that there is nothing to place. The declaration is registered
// before its type is traversed, so that the type may refer to the element. Type, substitution
// group, value constraint and identity constraints follow in this order, each using the ones
// before.
QName* TraverseSchema::traverseElementDecl(const DOMElement* const elem, const bool topLevel)
{
    NestingGuard guard(*this, elem);
    if (!guard.entered())
        return 0;

    const XMLCh* const name = getElementAttValue(elem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const ref = getElementAttValue(elem, SchemaSymbols::fgATT_REF);
    const bool nameEmpty = isEmptyText(name);
    const bool refEmpty = isEmptyText(ref);
    if (nameEmpty) {
        if (topLevel) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::GloballyDeclaredElementMustNameElement);
            return 0;
        }
        if (refEmpty) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementMustNameRefAttributeElement);
            return 0;
        }
    }

    // A global element is declared once; a reference or a substitution
    // group may have done it on demand.
    if (topLevel && fGrammar->getElemDecl(static_cast<unsigned int>(fTargetNSId), name, 0, kGlobalScope))
        return new (fMemoryManager)
            QName(XMLUni::fgZeroLenString, name, static_cast<unsigned int>(fTargetNSId), fMemoryManager);

    // At the top level a ref does not make a reference; the declaration goes by its name.
    const bool isRef = !topLevel && !refEmpty;
    fAttributeChecker.checkAttributes(elem,
        topLevel ? GeneralAttributeCheck::E_ElementGlobal
                 : (isRef ? GeneralAttributeCheck::E_ElementRef : GeneralAttributeCheck::E_ElementLocal),
        this, topLevel);

    const XMLCh* const fixedVal = getElementAttValue(elem, SchemaSymbols::fgATT_FIXED);
    const XMLCh* const defaultVal = getElementAttValue(elem, SchemaSymbols::fgATT_DEFAULT);
    if (!isEmptyText(fixedVal) && !isEmptyText(defaultVal))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementCannotBothFixedDefaultPresent);

    if (nameEmpty || isRef) {
        // With both a name and a ref, the name is reported and the reference is used.
        if (!nameEmpty)
            reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::AlsoRefDefinedNameIgnored, SchemaSymbols::fgELT_ELEMENT, name);
        for (const XMLCh* const attName : kNotWithRef) {
            if (!isEmptyText(getElementAttValue(elem, attName))) {
                // One report is enough, however many of the attributes are there.
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::RefCannotAppearAnyTypeAbstract);
                break;
            }
        }
        return processElementDeclRef(elem, ref);
    }

    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_ELEMENT, name);
        return 0;
    }

    // Turned false when a type or head was asked for but cannot be used. An element that has no
    // type at the end is then reported instead of being taken as one that accepts anything.
    bool typeUsable = true;
    ComplexTypeInfo* typeInfo = 0;
    DatatypeValidator* validator = 0;
    const ContentSpecNode* contentSpec = 0;
    SchemaElementDecl::ModelTypes modelType = SchemaElementDecl::Any;
    bool anonymousType = false;
    bool isDuplicate = false;
    // The model type is not known yet and is set at the end. isDuplicate comes back true when the
    // scope has an element of this name; elemDecl is then the earlier declaration, which is
    // compared below but not changed.
    SchemaElementDecl* const elemDecl = createSchemaElementDecl(elem, topLevel, SchemaElementDecl::Any, isDuplicate,
        elem->getAttributeNode(SchemaSymbols::fgATT_FIXED) != 0);
    if (!isDuplicate) {
        fGrammar->putElemDecl(elemDecl);
        // Listed only with the group or type in whose scope it is declared, which leaves out an
        // outer type when a nested one is being built.
        if (fCurrentGroup && fCurrentGroup->getScope() == elemDecl->getEnclosingScope())
            addElementOnce(fCurrentGroup, elemDecl);
        if (fCurrentComplexType && fCurrentComplexType->getScopeDefined() == elemDecl->getEnclosingScope())
            addElementOnce(fCurrentComplexType, elemDecl);
    }

    // An anonymous type, then identity constraints only.
    const DOMElement* content = checkContent(elem, XUtil::getFirstChildElement(elem), true);
    if (content && hasLocalName(content, SchemaSymbols::fgELT_COMPLEXTYPE)) {
        // A type inside an element must be anonymous. A named one is not compiled, and the element
        // is left without a usable type.
        if (!isEmptyText(getElementAttValue(content, SchemaSymbols::fgATT_NAME))) {
            reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::AnonymousComplexTypeElementNameAttribute, name);
        } else {
            typeInfo = checkForComplexTypeInfo(content);
        }
        if (!typeInfo) {
            typeUsable = false;
        } else if (!isDuplicate) {
            typeInfo->setElementId(elemDecl->getId());
            // A type whose base was still under traversal is finished after
            // the document's top-level components.
            if (typeInfo->getPreprocessed())
                fCurrentDoc->addDeferredType(content, typeInfo->getTypeLocalName());
        }
        anonymousType = true;
        content = XUtil::getNextSiblingElement(content);
    } else if (content && hasLocalName(content, SchemaSymbols::fgELT_SIMPLETYPE)) {
        if (!isEmptyText(getElementAttValue(content, SchemaSymbols::fgATT_NAME))) {
            reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::AnonymousSimpleTypeElementNameAttribute, name);
        } else {
            validator = checkForSimpleTypeValidator(content);
        }
        // The content counts as simple even when the type failed; typeUsable keeps the failure for
        // the report below.
        if (!validator)
            typeUsable = false;
        modelType = SchemaElementDecl::Simple;
        anonymousType = true;
        content = XUtil::getNextSiblingElement(content);
    }
    if (const DOMElement* const stray = content ? checkIdentityConstraintContent(content) : 0)
        reportSchemaError(stray, XMLUni::fgXMLErrDomain, XMLErrs::ContentElementInformationItemDoesNot);

    const XMLCh* const typeStr = getElementAttValue(elem, SchemaSymbols::fgATT_TYPE);
    if (!isEmptyText(typeStr)) {
        if (anonymousType) {
            // Both an inline type and a type attribute: the inline one stays, but the type counts
            // as unusable.
            typeUsable = false;
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementCannotBothTypeAttributeSimpleType, name);
        } else {
            // anyType leaves the element as one without a type. The schema
            // namespace has no other complex type: its names go to the
            // simple types at once.
            const XMLCh* const typeURI = resolvePrefixToURI(elem, getPrefix(typeStr));
            const bool isSchemaNS = XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
            const bool inSchemaNS = isSchemaNS && !isTargetNamespace(typeURI);
            if (!isSchemaNS || !XMLString::equals(getLocalPart(typeStr), SchemaSymbols::fgATTVAL_ANYTYPE)) {
                checkEnumerationRequiredNotation(elem, name, typeStr);
                // The namespace of another schema, as checkTypeFromAnotherSchema gives it.
                const XMLCh* const otherSchemaURI
                    = !isEmptyText(typeURI) && !isTargetNamespace(typeURI) && !inSchemaNS ? typeURI : 0;
                // Complex types are tried first. The lookup of a simple type comes second and is
                // the one that reports a name found in neither.
                if (!inSchemaNS)
                    typeInfo = getElementComplexTypeInfo(elem, typeStr, typeUsable, otherSchemaURI);
                if (!typeInfo)
                    validator = getElementTypeValidator(elem, typeStr, typeUsable, otherSchemaURI);
            }
        }
    }

    if (!isDuplicate) {
        // Stored now and again at the end: the head looked up next may lead back to this element,
        // which should then show its type.
        elemDecl->setDatatypeValidator(validator);
        elemDecl->setComplexTypeInfo(typeInfo);
    }

    // Only global elements can join a substitution group, so the attribute is not read for others.
    const XMLCh* const subsGroupName = topLevel ? getElementAttValue(elem, SchemaSymbols::fgATT_SUBSTITUTIONGROUP) : 0;
    if (!isEmptyText(subsGroupName)) {
        SchemaElementDecl* const head = getSubstituteGroupElemDecl(elem, subsGroupName, typeUsable);
        if (head) {
            // Circle and length are tested before the head is set, so that chains of heads stay
            // free of cycles and within the limit for the later walks.
            if (isSubstitutionGroupCircular(elemDecl, head)) {
                reportSchemaError(
                    elem, XMLUni::fgXMLErrDomain, XMLErrs::CircularSubstitutionGroupsDisallowedElement, name);
            } else if (headChainLength(head) > fgMaxSubstitutionChain) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::Message, kChainTooLong);
            } else if (isSubstitutionGroupValid(elem, head, typeInfo, validator, name)) {
                // A member without a type of its own takes the head's.
                if (!typeInfo && !validator && typeUsable) {
                    typeInfo = head->getComplexTypeInfo();
                    validator = head->getDatatypeValidator();
                }
                if (!isDuplicate) {
                    // The head is set before the lists are updated, though
                    // addSubstitutionGroupMember gets it as an argument too.
                    elemDecl->setSubstitutionGroupHead(head);
                    addSubstitutionGroupMember(elem, elemDecl, head);
                }
            } else {
                typeUsable = false;
            }
        }
    }

    const bool isUntyped = !typeInfo && !validator;
    // Without a type, and with nothing having gone wrong, the element accepts any content;
    // otherwise the missing type is reported.
    if (isUntyped) {
        if (typeUsable)
            modelType = SchemaElementDecl::Any;
        else
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::UntypedElement, name);
    } else if (typeInfo) {
        // Content model and text type come from the complex type. Its validator is set for simple
        // content, and the test below then makes the model simple.
        contentSpec = typeInfo->getContentSpec();
        modelType = static_cast<SchemaElementDecl::ModelTypes>(typeInfo->getContentType());
        validator = typeInfo->getDatatypeValidator();
    }
    if (validator)
        modelType = SchemaElementDecl::Simple;

    // A fixed value is the element's even when it is empty: the content must
    // then be empty too.
    const XMLCh* const valueConstraint = fixedVal ? fixedVal : defaultVal;
    if (!isEmptyText(valueConstraint))
        checkValueConstraint(elem, name, valueConstraint, typeInfo, validator, modelType, contentSpec);

    // The same name twice in a scope is allowed when the types are identical. They are compared as
    // objects, so two inline types differ even when they are written alike.
    if (isDuplicate) {
        if (elemDecl->getComplexTypeInfo() != typeInfo || elemDecl->getDatatypeValidator() != validator)
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::DuplicateElementDeclSameScope, name);
        return new (fMemoryManager) QName(*elemDecl->getElementName());
    }

    // The final values, which include a type taken over from the head and the validator of a
    // complex type with simple content.
    elemDecl->setDatatypeValidator(validator);
    elemDecl->setComplexTypeInfo(typeInfo);
    elemDecl->setDefaultValue(valueConstraint);
    elemDecl->setModelType(modelType);
    // An element without a type accepts attributes of any namespace too, processed laxly.
    if (isUntyped && typeUsable)
        elemDecl->setAttWildCard(new (fMemoryManager) SchemaAttDef(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
            static_cast<unsigned int>(fEmptyNSId), XMLAttDef::AnyNamespace, XMLAttDef::ProcessLax, fMemoryManager));

    // Last, and not for duplicates, whose constraints would be entered a second time for one
    // declaration.
    traverseElementConstraints(elem, elemDecl);
    return new (fMemoryManager) QName(*elemDecl->getElementName());
}

// Checks a default or fixed value against the element's type. The text is validated first; then
// the kind of content is judged, since a value can only stand for simple content or for mixed
// content without elements.
void TraverseSchema::checkValueConstraint(const DOMElement* const elem, const XMLCh* const name,
    const XMLCh* const value, const ComplexTypeInfo* const typeInfo, DatatypeValidator* const validator,
    const int modelType, const ContentSpecNode* const contentSpec)
{
    // Mixed content has no simple type, so its value is checked as a string.
    DatatypeValidator* const checker
        = validator ? validator : fDatatypes->getDatatypeValidator(SchemaSymbols::fgDT_STRING);
    try {
        if (checker)
            checker->validate(value);
    } catch (const XMLException& e) {
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::Message, e.getMessage());
    } catch (const std::bad_alloc&) {
        // Passed on, so that the clause below does not turn it into a report on the value.
        throw;
    } catch (...) {
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::FailedValidate, value);
    }

    const bool isMixed = modelType == SchemaElementDecl::Mixed_Simple || modelType == SchemaElementDecl::Mixed_Complex;
    if (typeInfo && modelType != SchemaElementDecl::Simple && !isMixed)
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementFixedDefaultValueMustMixed, name);
    // The value stands for content without elements, so the particle must be able to match
    // nothing.
    if (typeInfo && isMixed && !emptiableParticle(contentSpec))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementContentTypeMixedThenContent, name);
    if (validator && validator->getType() == DatatypeValidator::ID)
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementMustNotValueConstraintType, name, value);
}

// Builds keys and uniques at once and puts key references aside together with the element and its
// namespace level. A key reference may name a key that is declared further on, so it has to wait
// for finishSchemaDocument.
void TraverseSchema::traverseElementConstraints(const DOMElement* const elem, SchemaElementDecl* const elemDecl)
{
    Janitor<ValueVectorOf<DOMElement*>> keyRefs(0);
    for (DOMElement* child = XUtil::getFirstChildElementNS(
             elem, kIdentityConstraintNames, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, 3);
         child; child = XUtil::getNextSiblingElementNS(
                    child, kIdentityConstraintNames, SchemaSymbols::fgURI_SCHEMAFORSCHEMA, 3)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_KEY)) {
            traverseKey(child, elemDecl);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_UNIQUE)) {
            traverseUnique(child, elemDecl);
        } else {
            // The vector is made for the first key reference; most of the work below is spared for
            // an element without one.
            if (!keyRefs.get())
                keyRefs.reset(new (fMemoryManager) ValueVectorOf<DOMElement*>(8, fMemoryManager));
            keyRefs->addElement(child);
        }
    }
    if (!keyRefs.get())
        return;

    // Key references wait until the keys of their namespace exist.
    if (!fKeyrefElemsByNS) {
        fKeyrefElemsByNS = new (fMemoryManager) RefHashTableOf<ValueVectorOf<SchemaElementDecl*>>(13, true, fMemoryManager);
        fKeyrefLevelsByNS = new (fMemoryManager) RefHashTableOf<ValueVectorOf<unsigned int>>(13, true, fMemoryManager);
        fKeyrefNodes = new (fMemoryManager) RefHashTableOf<ValueVectorOf<DOMElement*>>(
            29, true, new (fMemoryManager) HashPtr(), fMemoryManager);
    }
    // The lists are kept by target namespace, because finishSchemaDocument runs for one namespace
    // at a time.
    fKeyrefElems = fKeyrefElemsByNS->get(fTargetNS);
    fKeyrefLevels = fKeyrefLevelsByNS->get(fTargetNS);
    if (!fKeyrefElems || !fKeyrefLevels) {
        // The janitors own the new vectors until the tables, which adopt them, have taken them.
        Janitor<ValueVectorOf<SchemaElementDecl*>> elems(
            new (fMemoryManager) ValueVectorOf<SchemaElementDecl*>(8, fMemoryManager));
        Janitor<ValueVectorOf<unsigned int>> levels(new (fMemoryManager) ValueVectorOf<unsigned int>(8, fMemoryManager));
        fKeyrefElemsByNS->put(const_cast<XMLCh*>(fTargetNS), elems.get());
        fKeyrefElems = elems.release();
        fKeyrefLevelsByNS->put(const_cast<XMLCh*>(fTargetNS), levels.get());
        fKeyrefLevels = levels.release();
    }
    fKeyrefNodes->put(elemDecl, keyRefs.get());
    keyRefs.release();
    fKeyrefElems->addElement(elemDecl);
    // The document may not be the current one when the reference is built, so its namespace level
    // is noted now.
    fKeyrefLevels->addElement(fCurrentDoc->getNamespaceScopeLevel());
}

// Gives the declaration of this name in its scope, or makes a new one from the attributes, which
// the caller registers. isDuplicate is set to true when one was found and is otherwise left alone,
// so it must be false on entry.
SchemaElementDecl* TraverseSchema::createSchemaElementDecl(const DOMElement* const elem, const bool topLevel,
    const unsigned short elemType, bool& isDuplicate, const bool isFixedVal)
{
    const XMLCh* const name = getElementAttValue(elem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const form = getElementAttValue(elem, SchemaSymbols::fgATT_FORM);
    // A local element is unqualified unless its form or the document's default says otherwise.
    int uriId = fEmptyNSId;
    int scope = -1;
    if (topLevel) {
        uriId = fTargetNSId;
    } else {
        scope = fCurrentScope;
        // Without a form the document decides, by bit 1 of its defaults; a form that is given
        // wins, whatever the default.
        if ((isEmptyText(form) && (fCurrentDoc->getElemAttrDefaultQualified() & 1))
            || XMLString::equals(form, SchemaSymbols::fgATTVAL_QUALIFIED))
            uriId = fTargetNSId;
    }

    if (XMLElementDecl* const other
        = fGrammar->getElemDecl(static_cast<unsigned int>(uriId), name, 0, static_cast<unsigned int>(scope))) {
        isDuplicate = true;
        return static_cast<SchemaElementDecl*>(other);
    }

    const int blockSet = parseBlockSet(elem, ES_Block);
    const int finalSet = parseFinalSet(elem, EC_Final);
    int flags = 0;
    if (isTrueValue(getElementAttValue(elem, SchemaSymbols::fgATT_NILLABLE)))
        flags |= SchemaElementDecl::NILLABLE;
    if (isTrueValue(getElementAttValue(elem, SchemaSymbols::fgATT_ABSTRACT)))
        flags |= SchemaElementDecl::ABSTRACT;
    if (isFixedVal)
        flags |= SchemaElementDecl::FIXED;

    SchemaElementDecl* const elemDecl = new (fMemoryManager) SchemaElementDecl(getPrefix(name), name, uriId,
        static_cast<SchemaElementDecl::ModelTypes>(elemType), scope, fMemoryManager);
    elemDecl->setFinalSet(finalSet);
    elemDecl->setBlockSet(blockSet);
    elemDecl->setMiscFlags(flags);
    elemDecl->setOrigin(XMLElementDecl::Declared);
    return elemDecl;
}

// Gives the name that a reference stands for and lists the referred element with the type and
// group being built. A global element not declared yet is traversed now. The name is returned also
// when the element is not found, so that the particle keeps its place.
QName* TraverseSchema::processElementDeclRef(const DOMElement* const elem, const XMLCh* const refName)
{
    if (hasContentBesideAnnotation(elem))
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::DeclarationRefAttributeCannotChildContent,
            SchemaSymbols::fgELT_ELEMENT);

    const XMLCh* const prefix = getPrefix(refName);
    const XMLCh* const localPart = getLocalPart(refName);
    const XMLCh* const uri = resolvePrefixToURI(elem, prefix);
    const unsigned int uriId = isEmptyText(uri) ? static_cast<unsigned int>(fEmptyNSId) : fURIStringPool->addOrFind(uri);
    QName* name = new (fMemoryManager) QName(prefix, localPart, uriId, fMemoryManager);

    // Another namespace is the content model's to resolve when it checks,
    // once the document imports it.
    if (!isTargetNamespace(uri)) {
        // The second test covers an import that left no record, as when its document could not be
        // opened.
        if (!importsNamespace(uri) && !declaresImportOf(uri))
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uri);
        return name;
    }

    SchemaElementDecl* refDecl = static_cast<SchemaElementDecl*>(
        fGrammar->getElemDecl(uriId, localPart, 0, kGlobalScope));
    if (!refDecl) {
        SchemaInfo* const saveInfo = fCurrentDoc;
        const DOMElement* const targetElem = fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_Element, SchemaSymbols::fgELT_ELEMENT, localPart, &fCurrentDoc);
        if (!targetElem) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::RefElementNotFoundSchema, localPart);
            return name;
        }
        // Freed before the traversal, which gives the name to use and may also throw.
        delete name;
        name = 0;
        Janitor<QName> traversed(traverseElementDecl(targetElem, true));
        // Looked up again, because the traversal returns a name and not the declaration.
        refDecl = static_cast<SchemaElementDecl*>(
            fGrammar->getElemDecl(uriId, localPart, 0, kGlobalScope));
        if (fCurrentDoc != saveInfo)
            restoreSchemaInfo(saveInfo);
        name = traversed.release();
    }

    // One element can be listed in both, as when a type is built from a group that is being
    // traversed.
    if (refDecl) {
        if (fCurrentComplexType)
            addElementOnce(fCurrentComplexType, refDecl);
        if (fCurrentGroup)
            addElementOnce(fCurrentGroup, refDecl);
    }
    return name;
}

// Finds the head of a substitution group, traversing its declaration if need be, in an import as
// well. When it cannot be had, this is reported, noErrorDetected is cleared, and a placeholder
// declaration is returned so that the caller can go on.
SchemaElementDecl* TraverseSchema::getSubstituteGroupElemDecl(
    const DOMElement* const elem, const XMLCh* const name, bool& noErrorDetected)
{
    const XMLCh* const localPart = getLocalPart(name);
    const XMLCh* const uri = resolvePrefixToURI(elem, getPrefix(name));
    const unsigned int uriId = fURIStringPool->addOrFind(uri);
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    // Placeholders of heads that cannot be reached go into this grammar,
    // never into another one, which may be shared with other parses.
    SchemaGrammar* const ownGrammar = fGrammar;
    SchemaElementDecl* head = 0;
    int failure = 0;

    if (isTargetNamespace(uri)) {
        head = static_cast<SchemaElementDecl*>(fGrammar->getElemDecl(uriId, localPart, 0, kGlobalScope));
    } else if (!importsNamespace(uri)) {
        failure = XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout;
    } else {
        Grammar* const grammar = fGrammarResolver->getGrammar(uri);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType) {
            failure = XMLValid::NoGrammarUri;
        } else {
            head = static_cast<SchemaElementDecl*>(grammar->getElemDecl(uriId, localPart, 0, kGlobalScope));
            if (!head) {
                SchemaInfo* const impInfo = importRecordOf(uri);
                if (!impInfo || impInfo->getTraversed()) {
                    failure = XMLErrs::TypeNotFound;
                } else {
                    restoreSchemaInfo(impInfo, SchemaInfo::Import);
                    infoType = SchemaInfo::Import;
                }
            }
        }
    }

    // Not declared yet, but within reach: fCurrentDoc is the own document or the import just
    // switched to.
    if (!head && !failure) {
        const DOMElement* const headElem = fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_Element, SchemaSymbols::fgELT_ELEMENT, localPart, &fCurrentDoc);
        if (headElem) {
            delete traverseElementDecl(headElem, true);
            // After a switch fGrammar and fTargetNSId are those of the head's namespace, so the
            // lookup fits both cases.
            head = static_cast<SchemaElementDecl*>(fGrammar->getElemDecl(
                static_cast<unsigned int>(fTargetNSId), localPart, 0, kGlobalScope));
        }
        if (!head)
            failure = XMLErrs::TypeNotFound;
    }
    // Own grammar and scope come back before the reports and before the placeholder is made.
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    if (head)
        return head;

    noErrorDetected = false;
    if (failure == XMLValid::NoGrammarUri)
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uri);
    else if (failure == XMLErrs::TypeNotFound)
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, uri, localPart);
    else
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uri);
    bool wasAdded = false;
    return static_cast<SchemaElementDecl*>(
        ownGrammar->findOrAddElemDecl(uriId, localPart, XMLUni::fgZeroLenString, 0, kGlobalScope, wasAdded));
}

// Tells whether a member's type may stand for the head's. derived says that it comes from the
// head's type, blocked that the head's final set forbids the way it does. With final set 2,
// extension, and a type derived by extension, 2 & 2 is not 0 and the member is refused. toEmit
// false asks without reports, for heads further up.
bool TraverseSchema::isSubstitutionGroupValid(const DOMElement* const elem, const SchemaElementDecl* const elemDecl,
    const ComplexTypeInfo* const typeInfo, const DatatypeValidator* const validator, const XMLCh* const elemName,
    const bool toEmit)
{
    // A member without a type of its own takes the head's.
    if (!typeInfo && !validator)
        return true;

    const int headFinal = elemDecl->getFinalSet();
    DatatypeValidator* const headValidator = elemDecl->getDatatypeValidator();
    bool derived = false;
    bool blocked = false;
    // A head that accepts anything takes any type, unless its final set excludes restriction.
    if (elemDecl->getModelType() == SchemaElementDecl::Any) {
        derived = true;
        blocked = (headFinal & D_Restriction) != 0;
    } else if (typeInfo) {
        const int method = typeInfo->getDerivedBy();
        // With simple content the two text types are compared, not the complex types around them.
        if (typeInfo->getContentType() == SchemaElementDecl::Simple) {
            const DatatypeValidator* const typeValidator = typeInfo->getDatatypeValidator();
            if (typeValidator == headValidator) {
                derived = true;
            } else if (headValidator && headValidator->isSubstitutableBy(typeValidator)) {
                derived = true;
                blocked = (headFinal & method) != 0;
            }
        } else {
            const ComplexTypeInfo* const headType = elemDecl->getComplexTypeInfo();
            // The very same type needs no derivation, so the final set does not matter.
            if (headType == typeInfo) {
                derived = true;
            } else {
                // Base chains have no cycle (circular bases are refused); the
                // walk is bounded all the same.
                unsigned int steps = 0;
                for (const ComplexTypeInfo* base = typeInfo->getBaseComplexTypeInfo(); base && steps < 1u << 20;
                     base = base->getBaseComplexTypeInfo(), ++steps) {
                    if (base == headType) {
                        derived = true;
                        blocked = (headFinal & method) != 0;
                        break;
                    }
                }
            }
        }
    } else if (validator == headValidator) {
        // The same simple type as the head, again without a derivation that could be blocked.
        derived = true;
    } else if (headValidator && headValidator->isSubstitutableBy(validator) && !(headFinal & D_Restriction)) {
        derived = true;
    }

    if (derived && !blocked)
        return true;
    if (toEmit) {
        if (blocked)
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementCannotPartSubstitutionGroupHeaded,
                elemName, elemDecl->getLocalPart());
        else
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ElementTypeDoesNotDeriveFrom, elemName);
    }
    return false;
}

// Looks for the element among the would-be head and the heads above it. The walk stops by itself
// at a head it has seen, so it ends even if the chain has a cycle elsewhere.
bool TraverseSchema::isSubstitutionGroupCircular(SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    for (HeadWalk walk(subsElemDecl, UINT_MAX, fMemoryManager); !walk.done(); walk.next()) {
        if (walk.current() == elemDecl)
            return true;
    }
    return false;
}

// Counts the head and those above it. A limit one beyond the maximum is enough to tell that a
// chain is too long, without walking all of it.
unsigned int TraverseSchema::headChainLength(const SchemaElementDecl* const head)
{
    HeadWalk walk(head, fgMaxSubstitutionChain + 1, fMemoryManager);
    while (!walk.done())
        walk.next();
    return walk.steps();
}

// Gives the list of elements that may stand for the head, or null when there is none yet. For a
// head of another namespace the list of its grammar is copied into this one on first use; from
// then on the two are separate, and additions go to each of them.
ValueVectorOf<SchemaElementDecl*>* TraverseSchema::substitutionListOf(const SchemaElementDecl* const head)
{
    ValueVectorOf<SchemaElementDecl*>* const list = fSubstitutionGroups->get(head->getLocalPart(), static_cast<int>(head->getURI()));
    if (list || static_cast<int>(head->getURI()) == fTargetNSId)
        return list;
    // A head of another namespace: its grammar's list, copied into this one.
    SchemaGrammar* const headGrammar = schemaGrammarOf(head->getURI());
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const table
        = headGrammar ? headGrammar->getValidSubstitutionGroups() : 0;
    ValueVectorOf<SchemaElementDecl*>* const theirs
        = table ? table->get(head->getLocalPart(), static_cast<int>(head->getURI())) : 0;
    // The schema the head comes from is the current one, or has no list: there is nothing to copy.
    if (!theirs || headGrammar == fGrammar)
        return 0;
    return putSubstitutionList(fSubstitutionGroups, head, new (fMemoryManager) ValueVectorOf<SchemaElementDecl*>(*theirs));
}

ValueVectorOf<SchemaElementDecl*>* TraverseSchema::putSubstitutionList(
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const table, const SchemaElementDecl* const head,
    ValueVectorOf<SchemaElementDecl*>* const list)
{
    // Owns the list until the table has taken it. The key is pooled, as the table is given a
    // pointer that must stay valid.
    Janitor<ValueVectorOf<SchemaElementDecl*>> held(list);
    const XMLCh* const key = fStringPool->getValueForId(fStringPool->addOrFind(head->getLocalPart()));
    table->put(const_cast<XMLCh*>(key), static_cast<int>(head->getURI()), list);
    return held.release();
}

// Null when the namespace has no grammar or one of another kind.
SchemaGrammar* TraverseSchema::schemaGrammarOf(const unsigned int uriId)
{
    Grammar* const grammar = fGrammarResolver->getGrammar(fURIStringPool->getValueForId(uriId));
    return grammar && grammar->getGrammarType() == Grammar::SchemaGrammarType ? static_cast<SchemaGrammar*>(grammar)
                                                                              : 0;
}

// Adds the element unless it is there, and tells whether it was added; fListMembers keeps the test
// cheap for long lists.
bool TraverseSchema::addSubstitute(ValueVectorOf<SchemaElementDecl*>* const list, SchemaElementDecl* const elemDecl)
{
    if (!enterOnce(fListMembers, list, list, elemDecl))
        return false;
    list->addElement(elemDecl);
    return true;
}

bool TraverseSchema::holdsSubstitute(ValueVectorOf<SchemaElementDecl*>* const list, const SchemaElementDecl* const elemDecl)
{
    return listHolds(fListMembers, list, list, elemDecl);
}

// Grammars that import this document may have lists of their own for the head. Those that have one
// get the new member as well; a grammar without a list is left alone.
void TraverseSchema::addToImportersLists(const SchemaElementDecl* const head, SchemaElementDecl* const elemDecl)
{
    RefVectorOf<SchemaInfo>* const importers = fCurrentDoc->getImportingList();
    const unsigned int count = importers ? importers->size() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        Grammar* const grammar = fGrammarResolver->getGrammar(importers->elementAt(i)->getTargetNSURIString());
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType || grammar == fGrammar)
            continue;
        RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const table
            = static_cast<SchemaGrammar*>(grammar)->getValidSubstitutionGroups();
        if (ValueVectorOf<SchemaElementDecl*>* const list
            = table ? table->get(head->getLocalPart(), static_cast<int>(head->getURI())) : 0)
            addSubstitute(list, elemDecl);
    }
}

// Adds an element to the list of its head and completes the lists around it. If alloy may stand
// for wheel, and wheel now joins part, the list of part gets wheel, and
// buildValidSubstitutionListF adds alloy. buildValidSubstitutionListB passes wheel on to the heads
// above part.
void TraverseSchema::addSubstitutionGroupMember(
    const DOMElement* const elem, SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    ValueVectorOf<SchemaElementDecl*>* list = substitutionListOf(subsElemDecl);
    if (!list && static_cast<int>(subsElemDecl->getURI()) != fTargetNSId) {
        // The head's own grammar gets a list too when it belongs to a
        // document that imports this one.
        SchemaGrammar* const headGrammar = schemaGrammarOf(subsElemDecl->getURI());
        RefVectorOf<SchemaInfo>* const importers = fCurrentDoc->getImportingList();
        const unsigned int count = importers ? importers->size() : 0;
        for (unsigned int i = 0; headGrammar && headGrammar != fGrammar && i < count; ++i) {
            if (importers->elementAt(i)->getTargetNSURI() == static_cast<int>(subsElemDecl->getURI())) {
                // The list is made empty here; addToImportersLists below finds it and fills in the
                // member.
                if (headGrammar->getValidSubstitutionGroups())
                    putSubstitutionList(headGrammar->getValidSubstitutionGroups(), subsElemDecl,
                        new (fMemoryManager) ValueVectorOf<SchemaElementDecl*>(8, fMemoryManager));
                break;
            }
        }
    }
    if (!list)
        list = putSubstitutionList(fSubstitutionGroups, subsElemDecl,
            new (fMemoryManager) ValueVectorOf<SchemaElementDecl*>(8, fMemoryManager));
    // The direct head comes first, as the two methods that follow start from its list.
    addSubstitute(list, elemDecl);
    addToImportersLists(subsElemDecl, elemDecl);
    buildValidSubstitutionListB(elem, elemDecl, subsElemDecl);
    buildValidSubstitutionListF(elem, elemDecl, subsElemDecl);
}

// Goes up from the head and stops at the first one that has no list, holds the element already or
// cannot take its type. The tests are quiet, since not reaching a head further up is no error.
void TraverseSchema::buildValidSubstitutionListB(
    const DOMElement* const elem, SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    // Every head above the head, within the chain limit and not past a cycle.
    HeadWalk walk(subsElemDecl, fgMaxSubstitutionChain, fMemoryManager);
    // The first step leaves the head itself, whose list has the element already.
    for (walk.next(); !walk.done(); walk.next()) {
        SchemaElementDecl* const above = const_cast<SchemaElementDecl*>(walk.current());
        ValueVectorOf<SchemaElementDecl*>* const list = substitutionListOf(above);
        if (!list || holdsSubstitute(list, elemDecl)
            || !isSubstitutionGroupValid(elem, above, elemDecl->getComplexTypeInfo(), elemDecl->getDatatypeValidator(),
                0, false))
            return;
        addSubstitute(list, elemDecl);
        addToImportersLists(above, elemDecl);
    }
}

// Serves members that joined elemDecl before it got a head of its own. Each one whose type the new
// head can take is added there and then handed on to the heads above.
void TraverseSchema::buildValidSubstitutionListF(
    const DOMElement* const elem, SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    ValueVectorOf<SchemaElementDecl*>* const members = substitutionListOf(elemDecl);
    if (!members)
        return;
    ValueVectorOf<SchemaElementDecl*>* const headList = substitutionListOf(subsElemDecl);
    if (!headList)
        return;
    const unsigned int count = members->size();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaElementDecl* const member = members->elementAt(i);
        // A member whose type the head cannot take is left out without a report; the others are
        // still tried.
        if (holdsSubstitute(headList, member)
            || !isSubstitutionGroupValid(
                elem, subsElemDecl, member->getComplexTypeInfo(), member->getDatatypeValidator(), 0, false))
            continue;
        addSubstitute(headList, member);
        buildValidSubstitutionListB(elem, member, subsElemDecl);
    }
}

// ===========================================================================
// Attributes, attribute groups and attribute wildcards.
// ===========================================================================

namespace {

// References this family follows before a component is traversed.
const TraverseSchema::ReferenceKind kAttributeReferenceKinds[] = {
    { SchemaSymbols::fgELT_ATTRIBUTE, SchemaSymbols::fgATT_REF, { SchemaInfo::C_Attribute, 0 }, 1, false },
    { SchemaSymbols::fgELT_ATTRIBUTEGROUP, SchemaSymbols::fgATT_REF, { SchemaInfo::C_AttributeGroup, 0 }, 1,
        false },
    { 0, 0, { 0, 0 }, 0, false },
};

// The wildcard kind of a combination that admits nothing and cannot be
// written as a wildcard.
const XMLAttDef::AttTypes kNotExpressible = static_cast<XMLAttDef::AttTypes>(-1);

bool isIDValidator(const DatatypeValidator* const validator)
{
    return validator && validator->getType() == DatatypeValidator::ID;
}

bool isFixedUse(const XMLAttDef::DefAttTypes defType)
{
    return defType == XMLAttDef::Fixed || defType == XMLAttDef::RequiredAndFixed;
}

bool isRequiredUse(const XMLAttDef::DefAttTypes defType)
{
    return defType == XMLAttDef::Required || defType == XMLAttDef::RequiredAndFixed;
}

// The attribute type that the local name of a built-in type stands for.
XMLAttDef::AttTypes attTypeOfBuiltIn(const XMLCh* const localName)
{
    struct Kind {
        const XMLCh* name;
        XMLAttDef::AttTypes type;
    };
    static const Kind kinds[] = {
        { XMLUni::fgIDString, XMLAttDef::ID },
        { XMLUni::fgIDRefString, XMLAttDef::IDREF },
        { XMLUni::fgIDRefsString, XMLAttDef::IDREFS },
        { XMLUni::fgEntityString, XMLAttDef::ENTITY },
        { XMLUni::fgEntitiesString, XMLAttDef::ENTITIES },
        { XMLUni::fgNmTokenString, XMLAttDef::NMTOKEN },
        { XMLUni::fgNmTokensString, XMLAttDef::NMTOKENS },
        { XMLUni::fgNotationString, XMLAttDef::NOTATION },
    };
    for (const Kind& kind : kinds) {
        if (XMLString::equals(localName, kind.name))
            return kind.type;
    }
    // A built-in type that has no counterpart among the attribute types of a DTD.
    return XMLAttDef::SimpleType;
}

// For a type of another namespace: the built-in type its base chain
// reaches first.
XMLAttDef::AttTypes attTypeOfDerived(const DatatypeValidator* validator)
{
    // A type derived from NMTOKEN reaches that built-in type after one step and gives NMTOKEN; one
    // derived from string gives the plain simple type.
    for (; validator; validator = validator->getBaseValidator()) {
        if (XMLString::equals(validator->getTypeUri(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
            return attTypeOfBuiltIn(validator->getTypeLocalName());
    }
    return XMLAttDef::SimpleType;
}

unsigned int wildCardURI(const SchemaAttDef* const wildCard)
{
    return wildCard->getAttName()->getURI();
}

unsigned int listSize(const SchemaAttDef* const wildCard)
{
    const ValueVectorOf<unsigned int>* const list = wildCard->getNamespaceList();
    // A wildcard without a list counts as one with an empty list.
    return list ? list->size() : 0;
}

// A set of keys (URI ids, addresses) with open addressing, so that a
// membership test costs no scan of a list.
class KeySet {
public:
    explicit KeySet(MemoryManager* const manager)
        : fManager(manager)
    {
    }
    ~KeySet() { fManager->deallocate(fSlots); }
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    // False when the key was there already.
    bool add(const std::uint64_t key)
    {
        // Zero marks a free slot, so the key 0 cannot be stored and is kept as a flag instead.
        if (!key) {
            const bool added = !fHasZero;
            fHasZero = true;
            return added;
        }
        // Keeps the table at most half full: with 16 slots eight keys fit, and the ninth doubles
        // it first. A free slot is therefore there for certain, which is what ends the probing
        // loops.
        if ((fCount + 1) * 2 > fCapacity)
            grow();
        std::size_t slot = slotOf(key);
        while (fSlots[slot]) {
            if (fSlots[slot] == key)
                return false;
            slot = (slot + 1) & (fCapacity - 1);
        }
        fSlots[slot] = key;
        ++fCount;
        return true;
    }
    bool contains(const std::uint64_t key) const
    {
        if (!key)
            return fHasZero;
        // Nothing was added yet, so there are no slots to look at.
        if (!fCapacity)
            return false;
        for (std::size_t slot = slotOf(key); fSlots[slot]; slot = (slot + 1) & (fCapacity - 1)) {
            if (fSlots[slot] == key)
                return true;
        }
        return false;
    }
    void addList(const SchemaAttDef* const wildCard)
    {
        // Reads the list of a wildcard, which may be missing; repeated ids are dropped by add().
        const ValueVectorOf<unsigned int>* const list = wildCard->getNamespaceList();
        for (unsigned int i = 0; list && i < list->size(); ++i)
            add(list->elementAt(i));
    }

private:
    std::size_t slotOf(const std::uint64_t key) const
    {
        std::uint64_t x = key * 0x9e3779b97f4a7c15ULL;
        x ^= x >> 29;
        // The mask works because the capacity is a power of two, 16 doubled as often as needed.
        return static_cast<std::size_t>(x & (fCapacity - 1));
    }
    void grow()
    {
        const std::size_t oldCapacity = fCapacity;
        std::uint64_t* const oldSlots = fSlots;
        // The first call makes 16 slots, each later one doubles them. All keys are entered anew,
        // since their slots depend on the capacity.
        fCapacity = oldCapacity ? oldCapacity * 2 : 16;
        fSlots = static_cast<std::uint64_t*>(fManager->allocate(fCapacity * sizeof(std::uint64_t)));
        for (std::size_t i = 0; i < fCapacity; ++i)
            fSlots[i] = 0;
        // add() counts the keys again as they move over.
        fCount = 0;
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (oldSlots[i])
                add(oldSlots[i]);
        }
        fManager->deallocate(oldSlots);
    }

    MemoryManager* fManager;
    std::uint64_t* fSlots = 0;
    std::size_t fCapacity = 0;
    std::size_t fCount = 0;
    bool fHasZero = false;
};

// Whether the wildcard admits the namespace, with the wildcard's list in a
// set when it has one.
bool admitsNamespace(
    const SchemaAttDef* const wildCard, const KeySet& list, const unsigned int uriId, const unsigned int emptyId)
{
    // Without a list in the wildcard the set is simply empty, and nothing is admitted for the list
    // kind.
    switch (wildCard->getType()) {
    case XMLAttDef::AnyNamespace:
        return true;
    case XMLAttDef::OtherNamespace:
        // Excludes its own namespace and unqualified names as well.
        return uriId != emptyId && uriId != wildCardURI(wildCard);
    case XMLAttDef::NamespaceList:
        return list.contains(uriId);
    default:
        return false;
    }
}

} // namespace

// The names of the attribute group being built, so that its duplicate
// checks cost no scan of its attributes.
struct TraverseSchema::AttGroupNames {
    explicit AttGroupNames(MemoryManager* const manager)
        : fNames(manager)
    {
    }
    KeySet fNames;
};

// Puts the pool id of the name into the upper 32 bits and the URI id into the lower ones: ids 3
// and 2 give 3 * 2^32 + 2. Different pairs so have different keys.
std::uint64_t TraverseSchema::attributeNameKey(const XMLCh* const localPart, const unsigned int uriId)
{
    return (static_cast<std::uint64_t>(fStringPool->addOrFind(localPart)) << 32) | uriId;
}

// False when no group is being built, so callers need no test of their own.
bool TraverseSchema::currentAttGroupHas(const XMLCh* const localPart, const unsigned int uriId)
{
    return fCurrentAttGroupNames && fCurrentAttGroupNames->fNames.contains(attributeNameKey(localPart, uriId));
}

// Declares a global attribute, or adds a local one to the type and the attribute group being
// built. A reference is passed on to processAttributeDeclRef. Most faults are reported and
// repaired, so that the attribute still exists; a bad name, a duplicate or a second ID attribute
// leaves it out.
void TraverseSchema::traverseAttributeDecl(const DOMElement* const childElem, ComplexTypeInfo* const typeInfo,
    const bool topLevel)
{
    NestingGuard guard(*this, childElem);
    if (!guard.entered())
        return;

    const XMLCh* const name = getElementAttValue(childElem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const ref = getElementAttValue(childElem, SchemaSymbols::fgATT_REF);
    if (isEmptyText(name) && isEmptyText(ref)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeMustNameRefAttributeDeclaration);
        return;
    }
    if (topLevel && isEmptyText(name)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::GloballyDeclaredAttributeMustNameAttribute);
        return;
    }
    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_AttributeGlobal
                 : (isEmptyText(ref) ? GeneralAttributeCheck::E_AttributeLocal : GeneralAttributeCheck::E_AttributeRef),
        this, topLevel);

    const XMLCh* const defaultVal = getElementAttValue(childElem, SchemaSymbols::fgATT_DEFAULT);
    const XMLCh* fixedVal = getElementAttValue(childElem, SchemaSymbols::fgATT_FIXED);
    const XMLCh* useVal = getElementAttValue(childElem, SchemaSymbols::fgATT_USE);
    const XMLCh* const formVal = getElementAttValue(childElem, SchemaSymbols::fgATT_FORM);
    const XMLCh* const typeVal = getElementAttValue(childElem, SchemaSymbols::fgATT_TYPE);

    // (annotation?, simpleType?): anything before the simple type, or after
    // it, is bad content; the simple type is used all the same.
    const DOMElement* const content = checkContent(childElem, XUtil::getFirstChildElement(childElem), true);
    // Searches all children for the simple type, so that one in the wrong place is still found.
    const DOMElement* simpleType = content;
    while (simpleType && !hasLocalName(simpleType, SchemaSymbols::fgELT_SIMPLETYPE))
        simpleType = XUtil::getNextSiblingElement(simpleType);
    if (content && (content != simpleType || XUtil::getNextSiblingElement(simpleType))) {
        const bool named = childElem->getAttributeNode(SchemaSymbols::fgATT_NAME) != 0;
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::ContentMustAnnotationSimpleTypeAttribute,
            named ? SchemaSymbols::fgATT_NAME : SchemaSymbols::fgATT_REF, named ? name : ref);
    }

    if (defaultVal) {
        // default wins over fixed, and a use other than optional is dropped beside a default. The
        // values are changed here so that the code below sees a consistent attribute.
        if (fixedVal) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeCannotBothFixedDefaultPresent);
            fixedVal = 0;
        }
        if (!isEmptyText(useVal) && !XMLString::equals(useVal, SchemaSymbols::fgATTVAL_OPTIONAL)) {
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::IfDefaultUseBothPresentUse);
            useVal = 0;
        }
    }

    if (!topLevel && !isEmptyText(ref)) {
        if (formVal || typeVal || simpleType)
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::RefPresentSimpleTypeFormTypeFound);
        processAttributeDeclRef(childElem, typeInfo, ref, useVal, defaultVal, fixedVal);
        return;
    }

    // An attribute cannot be named xmlns, which is reserved for namespace declarations.
    if (!XMLString::isValidNCName(name) || XMLString::equals(name, kXMLNS)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_ATTRIBUTE, name);
        return;
    }

    // A global attribute belongs to the target namespace. For a local one its form decides, and
    // without a form bit 2 of the document's defaults.
    const bool qualified = topLevel || XMLString::equals(formVal, SchemaSymbols::fgATTVAL_QUALIFIED)
        || (isEmptyText(formVal) && (fCurrentDoc->getElemAttrDefaultQualified() & 2));
    const unsigned int uriId
        = static_cast<unsigned int>(!isEmptyText(fTargetNS) && qualified ? fTargetNSId : fEmptyNSId);

    // XML Schema does not allow a schema to declare attributes in this namespace.
    if (XMLString::equals(fTargetNS, SchemaSymbols::fgURI_XSI)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::TargetNamespaceMustNotMatch, name);
        return;
    }
    // Judged by name and namespace, against the type and against the group, as the attribute may
    // go into both. Global attributes have their duplicates found by the driver.
    if (!topLevel
        && ((typeInfo && typeInfo->getAttDef(name, static_cast<int>(uriId)))
            || currentAttGroupHas(name, uriId))) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorAttributeDeclaredMoreOnceSame, name);
        return;
    }

    // The simple type; a lookup may make another document current.
    DatatypeValidator* validator = 0;
    XMLAttDef::AttTypes attType = XMLAttDef::SimpleType;
    SchemaInfo* const saveInfo = fCurrentDoc;
    if (simpleType) {
        // With both an inline type and a type attribute, the fault is reported and the inline type
        // used.
        if (typeVal)
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeDeclarationsMayNotContainBoth);
        validator = traverseSimpleTypeDecl(simpleType, false);
    } else if (!isEmptyText(typeVal)) {
        checkEnumerationRequiredNotation(childElem, name, typeVal);
        const XMLCh* const localPart = getLocalPart(typeVal);
        const XMLCh* const typeURI = resolvePrefixToURI(childElem, getPrefix(typeVal));
        if (XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
            validator = getDatatypeValidator(typeURI, localPart);
            // Only a built-in type gives one of the special attribute types directly; for others
            // the base chain is followed.
            attType = attTypeOfBuiltIn(localPart);
        } else {
            validator = getAttrDatatypeValidatorNS(childElem, localPart, typeURI);
            attType = attTypeOfDerived(validator);
        }
        if (!validator)
            reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::SimpleTypeAttributeNotFound, typeURI,
                localPart, name);
    } else {
        // An attribute without any type accepts every simple value.
        validator = fDatatypes->getDatatypeValidator(SchemaSymbols::fgDT_ANYSIMPLETYPE);
    }
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo);

    // Only one of the two can be left here, as fixedVal was dropped beside a default.
    const XMLCh* const valueConstraint = defaultVal ? defaultVal : fixedVal;
    checkAttValueConstraint(childElem, validator, attType, valueConstraint);
    // The value of an ID must be unique in a document, which a value set by the schema cannot be.
    if (isIDValidator(validator) && valueConstraint)
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::TypeDefinitionAttributeDerivedFromID,
            SchemaSymbols::fgATT_NAME, name);
    // The second ID attribute of a type or group is reported and not added.
    if (!topLevel && isIDValidator(validator) && !admitIDAttribute(childElem, name, typeInfo, fCurrentAttGroup))
        return;

    XMLAttDef::DefAttTypes defType = XMLAttDef::Implied;
    // prohibited is decided first, whatever value is there. A required attribute with a fixed
    // value keeps both facts, and default is reached only for an optional one.
    if (XMLString::equals(useVal, SchemaSymbols::fgATTVAL_PROHIBITED))
        defType = XMLAttDef::Prohibited;
    else if (XMLString::equals(useVal, SchemaSymbols::fgATTVAL_REQUIRED))
        defType = fixedVal ? XMLAttDef::RequiredAndFixed : XMLAttDef::Required;
    else if (fixedVal)
        defType = XMLAttDef::Fixed;
    else if (defaultVal)
        defType = XMLAttDef::Default;

    SchemaAttDef* const attDef = new (fMemoryManager)
        SchemaAttDef(XMLUni::fgZeroLenString, name, uriId, attType, defType, fMemoryManager);
    attDef->setDatatypeValidator(validator);
    if (valueConstraint)
        attDef->setValue(valueConstraint);

    if (topLevel) {
        // Kept under its plain name, pooled for the table, since a grammar holds the attributes of
        // one namespace.
        fGlobalAttributes->put(
            const_cast<XMLCh*>(fStringPool->getValueForId(fStringPool->addOrFind(name))), attDef);
        return;
    }
    addAttributeUse(attDef, typeInfo, fCurrentAttGroup);
}

// Validates a default or fixed value for attributes of the plain simple kind; those with a special
// type, such as ID or NOTATION, are not checked here.
void TraverseSchema::checkAttValueConstraint(const DOMElement* const elem, DatatypeValidator* const validator,
    const int attType, const XMLCh* const value)
{
    if (!value || attType != XMLAttDef::SimpleType || !validator)
        return;
    try {
        validator->validate(value);
    } catch (const XMLException& e) {
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::Message, e.getMessage());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::FailedValidate, value);
    }
}

// Sees to it that a type or group has one ID attribute at most. With a group the flag of the group
// is used, else that of the type. The flag is set when the attribute is admitted, so the caller
// has to add it then.
bool TraverseSchema::admitIDAttribute(const DOMElement* const elem, const XMLCh* const name,
    ComplexTypeInfo* const typeInfo, TolvarAttGroupInfo* const attGroup)
{
    if (attGroup) {
        if (attGroup->containsAttWithTypeId()) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::MoreOneAttributeDerivedFromType2, name);
            return false;
        }
        attGroup->setAttWithTypeId(true);
    } else if (typeInfo) {
        if (typeInfo->containsAttWithTypeId()) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::MoreOneAttributeDerivedFromType, name);
            return false;
        }
        typeInfo->setAttWithTypeId(true);
    }
    return true;
}

// Hands a new use to its owners. Type and group both own their attributes, so when both are there,
// the group gets a copy; when neither is, the use is deleted.
void TraverseSchema::addAttributeUse(
    SchemaAttDef* const use, ComplexTypeInfo* const typeInfo, TolvarAttGroupInfo* const attGroup)
{
    // The name set belongs to the group being built and must learn of each attribute that group
    // gets, or later duplicates would pass unnoticed.
    if (attGroup && attGroup == fCurrentAttGroup && fCurrentAttGroupNames)
        fCurrentAttGroupNames->fNames.add(attributeNameKey(use->getAttName()->getLocalPart(), use->getAttName()->getURI()));
    if (typeInfo)
        typeInfo->addAttDef(use);
    if (attGroup)
        attGroup->addAttDef(typeInfo ? new (fMemoryManager) SchemaAttDef(use) : use);
    if (!typeInfo && !attGroup)
        delete use;
}

// Turns a reference into a use of its own: a copy of the global declaration whose default type and
// value are then adapted to what the reference says. The declaration is looked up in the grammar
// of its namespace and traversed if it is not there yet.
void TraverseSchema::processAttributeDeclRef(const DOMElement* const elem, ComplexTypeInfo* const typeInfo,
    const XMLCh* const refName, const XMLCh* const useVal, const XMLCh* const defaultVal,
    const XMLCh* const fixedVal)
{
    // Nothing is being built that could take the use.
    if (!typeInfo && !fCurrentAttGroup)
        return;

    const XMLCh* const localPart = getLocalPart(refName);
    const XMLCh* const uriStr = resolvePrefixToURI(elem, getPrefix(refName));
    const unsigned int uriId = fURIStringPool->addOrFind(uriStr);
    if ((typeInfo && typeInfo->getAttDef(localPart, static_cast<int>(uriId)))
        || currentAttGroupHas(localPart, uriId)) {
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::DuplicateReferenceAttributeComplexType, uriStr, localPart);
        return;
    }

    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    const SchemaAttDef* refAttDef = 0;
    if (!isTargetNamespace(uriStr)) {
        if (!importsNamespace(uriStr)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uriStr);
            return;
        }
        Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
        if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType) {
            reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uriStr);
            return;
        }
        RefHashTableOf<XMLAttDef>* const attributes = static_cast<SchemaGrammar*>(grammar)->getAttributeDeclRegistry();
        refAttDef = attributes ? static_cast<const SchemaAttDef*>(attributes->get(localPart)) : 0;
        if (!refAttDef) {
            SchemaInfo* const impInfo = importRecordOf(uriStr);
            if (!impInfo || impInfo->getTraversed()) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::CouldNotFindTopLevelAttribute, refName);
                return;
            }
            restoreSchemaInfo(impInfo, SchemaInfo::Import);
            infoType = SchemaInfo::Import;
        }
    }
    // Own namespace, or an import just made current: fGlobalAttributes is the right table in both
    // cases.
    if (!refAttDef) {
        if (!fGlobalAttributes->containsKey(localPart)) {
            const DOMElement* const referredElem = fCurrentDoc->getTopLevelComponent(
                SchemaInfo::C_Attribute, SchemaSymbols::fgELT_ATTRIBUTE, localPart, &fCurrentDoc);
            if (referredElem)
                traverseAttributeDecl(referredElem, 0, true);
        }
        refAttDef = static_cast<const SchemaAttDef*>(fGlobalAttributes->get(localPart));
    }
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    if (!refAttDef) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::CouldNotFindTopLevelAttribute, refName);
        return;
    }

    const XMLAttDef::DefAttTypes refDefType = refAttDef->getDefType();
    bool invalidUse = false;
    // A fixed value of the declaration cannot be changed by the reference. It may be repeated with
    // the same text, while a default or another fixed value is reported.
    if (refDefType == XMLAttDef::Fixed
        && (defaultVal || (fixedVal && !XMLString::equals(fixedVal, refAttDef->getValue())))) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ValueConstraintAttributeRefNotFixed, refName);
        invalidUse = true;
    }
    DatatypeValidator* const validator = refAttDef->getDatatypeValidator();
    if (isIDValidator(validator) && !admitIDAttribute(elem, localPart, typeInfo, fCurrentAttGroup))
        return;

    const QName* const refQName = refAttDef->getAttName();
    // A new object, so the changes below leave the global declaration as it is.
    SchemaAttDef* const use = new (fMemoryManager)
        SchemaAttDef(refQName->getPrefix(), refQName->getLocalPart(), refQName->getURI(), refAttDef->getValue(),
            refAttDef->getType(), refDefType, refAttDef->getEnumValues(), fMemoryManager);
    use->setDatatypeValidator(validator);
    const bool required = XMLString::equals(useVal, SchemaSymbols::fgATTVAL_REQUIRED);
    const XMLCh* valueConstraint = 0;
    // The declaration's fixed value stays; the reference can only make the attribute required on
    // top of it.
    if (refDefType == XMLAttDef::Fixed) {
        if (required && !invalidUse)
            use->setDefType(XMLAttDef::RequiredAndFixed);
    } else if (XMLString::equals(useVal, SchemaSymbols::fgATTVAL_PROHIBITED)) {
        use->setDefType(XMLAttDef::Prohibited);
    } else if (required) {
        valueConstraint = fixedVal;
        // A required use has no default, so only a fixed value can come along.
        use->setDefType(fixedVal ? XMLAttDef::RequiredAndFixed : XMLAttDef::Required);
    } else if (defaultVal || fixedVal) {
        // The reference's own value constraint decides the use.
        valueConstraint = defaultVal ? defaultVal : fixedVal;
        use->setDefType(defaultVal ? XMLAttDef::Default : XMLAttDef::Fixed);
    }
    // The reference has a value of its own, which is checked against the declaration's type and
    // replaces the copied one.
    if (valueConstraint) {
        if (isIDValidator(validator))
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeDefinitionAttributeDerivedFromID,
                SchemaSymbols::fgATT_REF, refName);
        else
            checkAttValueConstraint(elem, validator, use->getType(), valueConstraint);
        use->setValue(valueConstraint);
    }
    addAttributeUse(use, typeInfo, fCurrentAttGroup);
}

// Handles the definition of an attribute group and, with topLevel false, a reference to one. With
// a type given, the attributes go into that type as well while the group is built, which spares
// copying them afterwards.
TolvarAttGroupInfo* TraverseSchema::traverseAttributeGroupDecl(
    const DOMElement* const elem, ComplexTypeInfo* const typeInfo, const bool topLevel)
{
    NestingGuard guard(*this, elem);
    if (!guard.entered())
        return 0;

    const XMLCh* const name = getElementAttValue(elem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const ref = getElementAttValue(elem, SchemaSymbols::fgATT_REF);
    if (topLevel && isEmptyText(name)) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::GlobalMustNameDeclarationIgnored,
            SchemaSymbols::fgELT_ATTRIBUTEGROUP);
        return 0;
    }
    if (isEmptyText(name) && isEmptyText(ref)) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeGroupMustNameRefAttributeDeclaration);
        return 0;
    }
    fAttributeChecker.checkAttributes(elem,
        topLevel ? GeneralAttributeCheck::E_AttributeGroupGlobal : GeneralAttributeCheck::E_AttributeGroupRef, this,
        topLevel);
    if (!topLevel)
        return isEmptyText(ref) ? 0 : processAttributeGroupRef(elem, ref, typeInfo);

    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_ATTRIBUTEGROUP, name);
        return 0;
    }

    const DOMElement* content = checkContent(elem, XUtil::getFirstChildElement(elem), true);
    // Group and names are saved because a reference inside this group may lead to the traversal of
    // another one, which takes their place for a time.
    TolvarAttGroupInfo* const saveAttGroup = fCurrentAttGroup;
    AttGroupNames* const saveNames = fCurrentAttGroupNames;
    TolvarAttGroupInfo* const attGroup = new (fMemoryManager) TolvarAttGroupInfo(fMemoryManager);
    AttGroupNames names(fMemoryManager);
    fCurrentAttGroup = attGroup;
    fCurrentAttGroupNames = &names;
    // Pushed before the content is read, so that a reference back to this element is recognized as
    // a circle.
    fAttGroupStack->addElement(elem);
    try {
        // Attributes and references to groups come first; the loop ends at anything else, which
        // may be one wildcard at the end.
        for (; content; content = XUtil::getNextSiblingElement(content)) {
            if (hasLocalName(content, SchemaSymbols::fgELT_ATTRIBUTE))
                traverseAttributeDecl(content, typeInfo);
            else if (hasLocalName(content, SchemaSymbols::fgELT_ATTRIBUTEGROUP))
                traverseAttributeGroupDecl(content, typeInfo);
            else
                break;
        }
        if (content) {
            if (hasLocalName(content, SchemaSymbols::fgELT_ANYATTRIBUTE)) {
                if (SchemaAttDef* const wildCard = traverseAnyAttribute(content))
                    attGroup->addAnyAttDef(wildCard);
                content = XUtil::getNextSiblingElement(content);
            }
            if (content)
                reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::AttributeGroup0MustMatchAnnotationAttribute);
        }
    } catch (...) {
        // The state is put back by hand on this way out. The group is in no registry yet, so it is
        // deleted here.
        fAttGroupStack->removeElementAt(fAttGroupStack->size() - 1);
        fCurrentAttGroup = saveAttGroup;
        fCurrentAttGroupNames = saveNames;
        delete attGroup;
        throw;
    }
    fAttGroupStack->removeElementAt(fAttGroupStack->size() - 1);
    // Registered when complete. A reference from inside therefore does not find a half-built
    // group, but goes on to the test for a circle.
    fAttGroups->put(const_cast<XMLCh*>(fStringPool->getValueForId(fStringPool->addOrFind(name))), attGroup);
    fCurrentAttGroup = saveAttGroup;
    fCurrentAttGroupNames = saveNames;

    // A redefinition without reference to itself must restrict the group
    // it replaces.
    if (fRedefinedNames
        && fRedefinedNames->get(SchemaSymbols::fgELT_ATTRIBUTEGROUP, static_cast<int>(componentKeyId(name)))) {
        // The replaced group bears the name with one suffix and was traversed before, with the
        // redefined document.
        if (const TolvarAttGroupInfo* const replaced = fAttGroups->get(redefinedName(name, 1)))
            checkAttDerivationOK(elem, replaced, attGroup);
    }
    return attGroup;
}

bool TraverseSchema::isAttGroupInTraversal(const DOMElement* const groupElem) const
{
    // The worklist's components in progress refer to the one traversed now,
    // so meeting one of them closes a circle too.
    return fAttGroupStack->containsElement(groupElem)
        || (fComponentsInProgress && fComponentsInProgress->containsKey(groupElem));
}

// Finds the group that a reference names and gives its attributes to the group and type being
// built. The result is null after a report; the type needs the group as well, to take its
// wildcards into account.
TolvarAttGroupInfo* TraverseSchema::processAttributeGroupRef(
    const DOMElement* const elem, const XMLCh* const refName, ComplexTypeInfo* const typeInfo)
{
    for (const DOMElement* child = XUtil::getFirstChildElement(elem); child;
         child = XUtil::getNextSiblingElement(child)) {
        if (!hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)) {
            reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::DeclarationRefAttributeCannotChildContent,
                SchemaSymbols::fgELT_ATTRIBUTEGROUP);
            break;
        }
    }

    const XMLCh* const localPart = getLocalPart(refName);
    const XMLCh* const uriStr = resolvePrefixToURI(elem, getPrefix(refName));
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;
    TolvarAttGroupInfo* attGroup = 0;
    bool failed = false;

    if (isTargetNamespace(uriStr)) {
        // The plain name is the key, as the registry belongs to one namespace.
        attGroup = fAttGroups->get(localPart);
    } else if (!importsNamespace(uriStr)) {
        reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, uriStr);
        failed = true;
    } else {
        Grammar* const grammar = fGrammarResolver->getGrammar(uriStr);
        if (grammar && grammar->getGrammarType() == Grammar::SchemaGrammarType) {
            RefHashTableOf<TolvarAttGroupInfo>* const groups
                = static_cast<SchemaGrammar*>(grammar)->getAttGroupInfoRegistry();
            attGroup = groups ? groups->get(localPart) : 0;
        } else {
            reportSchemaError(elem, XMLUni::fgValidityDomain, XMLValid::NoGrammarUri, uriStr);
        }
        if (!attGroup) {
            SchemaInfo* const impInfo = importRecordOf(uriStr);
            // A group missing from a traversed document will not appear there any more.
            if (!impInfo || impInfo->getTraversed()) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NotFoundSchema,
                    SchemaSymbols::fgELT_ATTRIBUTEGROUP, uriStr, localPart);
                failed = true;
            } else {
                restoreSchemaInfo(impInfo, SchemaInfo::Import);
                infoType = SchemaInfo::Import;
            }
        }
    }

    if (!failed && !attGroup) {
        const DOMElement* const groupElem = fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_AttributeGroup, SchemaSymbols::fgELT_ATTRIBUTEGROUP, localPart, &fCurrentDoc);
        if (!groupElem) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NotFoundSchema,
                SchemaSymbols::fgELT_ATTRIBUTEGROUP, uriStr, localPart);
        } else if (isAttGroupInTraversal(groupElem)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, refName);
        } else {
            attGroup = traverseAttributeGroupDecl(groupElem, typeInfo, true);
            // The traversal has put the attributes into the type already, so only the enclosing
            // group still needs them.
            if (attGroup && fCurrentAttGroup)
                copyAttGroupAttributes(elem, attGroup, fCurrentAttGroup, 0);
        }
    } else if (attGroup) {
        // A group that was complete before is copied to both.
        copyAttGroupAttributes(elem, attGroup, fCurrentAttGroup, typeInfo);
    }
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    return attGroup;
}

// Makes the wildcard of an anyAttribute element; the caller owns it. The processing kind is kept
// in the default type of the definition, strict unless lax or skip is asked for.
SchemaAttDef* TraverseSchema::traverseAnyAttribute(const DOMElement* const elem)
{
    fAttributeChecker.checkAttributes(elem, GeneralAttributeCheck::E_AnyAttribute, this);
    const DOMElement* child = XUtil::getFirstChildElement(elem);
    if (child && hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)) {
        traverseAnnotationDecl(child);
        child = XUtil::getNextSiblingElement(child);
    }
    if (child)
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AnyAttributeElementsContainMostOneAnnotation);

    const XMLCh* const processContents = getElementAttValue(elem, SchemaSymbols::fgATT_PROCESSCONTENTS);
    const XMLCh* const nameSpace = getElementAttValue(elem, SchemaSymbols::fgATT_NAMESPACE);
    XMLAttDef::DefAttTypes processing = XMLAttDef::ProcessStrict;
    if (XMLString::equals(processContents, SchemaSymbols::fgATTVAL_SKIP))
        processing = XMLAttDef::ProcessSkip;
    else if (XMLString::equals(processContents, SchemaSymbols::fgATTVAL_LAX))
        processing = XMLAttDef::ProcessLax;

    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);
    // An absent namespace admits any; an empty one is an empty list.
    if (!nameSpace || XMLString::equals(nameSpace, SchemaSymbols::fgATTVAL_TWOPOUNDANY))
        return new (fMemoryManager)
            SchemaAttDef(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, emptyId, XMLAttDef::AnyNamespace,
                processing, fMemoryManager);
    // The name of the definition holds the target namespace, which is the one excluded.
    if (XMLString::equals(nameSpace, SchemaSymbols::fgATTVAL_TWOPOUNDOTHER))
        return new (fMemoryManager) SchemaAttDef(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
            static_cast<unsigned int>(fTargetNSId), XMLAttDef::OtherNamespace, processing, fMemoryManager);

    ValueVectorOf<unsigned int> ids(8, fMemoryManager);
    KeySet seen(fMemoryManager);
    DatatypeValidator* const anyURI = fDatatypes->getDatatypeValidator(SchemaSymbols::fgDT_ANYURI);
    XMLStringTokenizer tokens(nameSpace, fMemoryManager);
    while (tokens.hasMoreTokens()) {
        const XMLCh* const token = tokens.nextToken();
        unsigned int id = 0;
        if (XMLString::equals(token, SchemaSymbols::fgATTVAL_TWOPOUNDLOCAL)) {
            id = emptyId;
        } else if (XMLString::equals(token, SchemaSymbols::fgATTVAL_TWOPOUNDTRAGETNAMESPACE)) {
            id = static_cast<unsigned int>(fTargetNSId);
        } else {
            try {
                // A token that is no valid URI is reported and still entered.
                if (anyURI)
                    anyURI->validate(token);
            } catch (const XMLException& e) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::Message, e.getMessage());
            }
            id = fURIStringPool->addOrFind(token);
        }
        // The vector keeps the order in which the namespaces were written, the set finds the
        // repeats.
        if (seen.add(id))
            ids.addElement(id);
    }
    SchemaAttDef* const wildCard = new (fMemoryManager) SchemaAttDef(XMLUni::fgZeroLenString,
        XMLUni::fgZeroLenString, emptyId, XMLAttDef::NamespaceList, processing, fMemoryManager);
    wildCard->setNamespaceList(&ids);
    return wildCard;
}

// Gives a complex type its attributes and its wildcard. It traverses the attribute part, combines
// the wildcards, checks a restriction against the base, and takes over what the base declares.
// Inheriting comes last, because the inherited uses would otherwise be checked as if the type had
// declared them.
void TraverseSchema::processAttributes(const DOMElement* const elem, const DOMElement* const attElem,
    const XMLCh* const baseRawName, const XMLCh* const baseLocalPart, const XMLCh* const baseURI,
    ComplexTypeInfo* const typeInfo, const bool isBaseAnyType)
{
    (void)baseRawName;
    (void)baseLocalPart;
    (void)baseURI;
    if (!typeInfo)
        return;

    Janitor<SchemaAttDef> ownWildCard(0);
    ValueVectorOf<TolvarAttGroupInfo*> groups(4, fMemoryManager);
    KeySet seenGroups(fMemoryManager);
    for (const DOMElement* child = attElem; child; child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_ATTRIBUTE)) {
            traverseAttributeDecl(child, typeInfo);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_ATTRIBUTEGROUP)) {
            TolvarAttGroupInfo* const group = traverseAttributeGroupDecl(child, typeInfo);
            // A group that is referred to twice takes part in the wildcard once.
            if (group && seenGroups.add(reinterpret_cast<std::uintptr_t>(group)))
                groups.addElement(group);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_ANYATTRIBUTE)) {
            ownWildCard.reset(traverseAnyAttribute(child));
        } else {
            reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildComplexType, child->getLocalName());
        }
    }

    // The wildcards of the groups: their intersection, with the processing
    // of the type's own wildcard, else of the first group's.
    Janitor<SchemaAttDef> groupsWildCard(0);
    XMLAttDef::DefAttTypes processing = XMLAttDef::ProcessStrict;
    for (unsigned int i = 0; i < groups.size(); ++i) {
        TolvarAttGroupInfo* const group = groups.elementAt(i);
        if (!group->anyAttributeCount())
            continue;
        // The intersection of a group's wildcards is made once and kept with the group. It starts
        // from a copy of the first one, since attWildCardIntersection changes its first argument.
        if (!group->getCompleteWildcard()) {
            SchemaAttDef* const complete = new (fMemoryManager) SchemaAttDef(group->anyAttributeAt(0));
            group->setCompleteWildcard(complete);
            for (unsigned int j = 1; j < group->anyAttributeCount(); ++j)
                attWildCardIntersection(complete, group->anyAttributeAt(j));
        }
        if (!groupsWildCard.get()) {
            processing = ownWildCard.get() ? ownWildCard->getDefType() : group->anyAttributeAt(0)->getDefType();
            // A copy again, so that the wildcards of further groups do not change the one stored
            // with this group.
            groupsWildCard.reset(new (fMemoryManager) SchemaAttDef(group->getCompleteWildcard()));
        } else {
            attWildCardIntersection(groupsWildCard.get(), group->getCompleteWildcard());
        }
    }
    // The type's own wildcard is narrowed by those of its groups; without one of its own it takes
    // theirs.
    if (groupsWildCard.get()) {
        if (ownWildCard.get())
            attWildCardIntersection(ownWildCard.get(), groupsWildCard.get());
        else
            ownWildCard.reset(groupsWildCard.release());
        // Set once more at the end, because an intersection can take over the processing of its
        // second argument.
        ownWildCard->setDefType(processing);
    }

    ComplexTypeInfo* const baseTypeInfo = typeInfo->getBaseComplexTypeInfo();
    const int derivedBy = typeInfo->getDerivedBy();
    const SchemaAttDef* baseWildCard = baseTypeInfo ? baseTypeInfo->getAttWildCard() : 0;
    Janitor<SchemaAttDef> anyTypeWildCard(0);
    if (derivedBy == D_Extension) {
        // anyType has no type object from which a wildcard could be read, so the one it stands for
        // is made here: any namespace, lax.
        if (isBaseAnyType) {
            anyTypeWildCard.reset(new (fMemoryManager) SchemaAttDef(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString,
                static_cast<unsigned int>(fEmptyNSId), XMLAttDef::AnyNamespace, XMLAttDef::ProcessLax,
                fMemoryManager));
            baseWildCard = anyTypeWildCard.get();
        }
        if (baseWildCard && ownWildCard.get()) {
            // The union may change the processing too, but in an extension that of the own
            // wildcard holds.
            const XMLAttDef::DefAttTypes ownProcessing = ownWildCard->getDefType();
            attWildCardUnion(ownWildCard.get(), baseWildCard);
            ownWildCard->setDefType(ownProcessing);
        }
    }

    if (ownWildCard.get()) {
        // Read before release() gives the wildcard away. A combination that cannot be written is
        // stored all the same and reported.
        const bool expressible = ownWildCard->getType() != kNotExpressible;
        typeInfo->setAttWildCard(ownWildCard.release());
        if (!expressible)
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::IntensionalIntersectionAttributesWildcardSMust);
    } else if (baseWildCard && derivedBy == D_Extension) {
        // An extension without a wildcard of its own takes the base's, either the one just made
        // for anyType or a copy.
        typeInfo->setAttWildCard(
            anyTypeWildCard.get() ? anyTypeWildCard.release() : new (fMemoryManager) SchemaAttDef(baseWildCard));
    }

    if (derivedBy == D_Restriction && (typeInfo->hasAttDefs() || typeInfo->getAttWildCard())) {
        // A base with neither attributes nor a wildcard has nothing that could be restricted.
        if (baseTypeInfo && (baseTypeInfo->hasAttDefs() || baseTypeInfo->getAttWildCard()))
            checkAttDerivationOK(elem, baseTypeInfo, typeInfo);
        else
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeDefinitionDoesNotAny);
    }

    // What the base declares, the type inherits, prohibited uses excepted.
    if (!baseTypeInfo || baseTypeInfo == typeInfo || !baseTypeInfo->hasAttDefs())
        return;
    RefHash2KeysTableOfEnumerator<SchemaAttDef> baseUses(baseTypeInfo->getAttDefs());
    while (baseUses.hasMoreElements()) {
        const SchemaAttDef& baseUse = baseUses.nextElement();
        const QName* const baseName = baseUse.getAttName();
        // An attribute the type has declared itself takes the place of the base's. In an extension
        // that is reported, since an extension may only add.
        if (typeInfo->getAttDef(baseName->getLocalPart(), static_cast<int>(baseName->getURI()))) {
            if (derivedBy == D_Extension)
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeAlreadyDefinedBaseShouldNot,
                    baseName->getLocalPart());
            continue;
        }
        if (baseUse.getDefType() == XMLAttDef::Prohibited)
            continue;
        // A new object with the base's value and type, because the type owns its attributes.
        SchemaAttDef* const inherited = new (fMemoryManager)
            SchemaAttDef(baseName->getPrefix(), baseName->getLocalPart(), baseName->getURI(), baseUse.getValue(),
                baseUse.getType(), baseUse.getDefType(), baseUse.getEnumValues(), fMemoryManager);
        inherited->setDatatypeValidator(baseUse.getDatatypeValidator());
        typeInfo->addAttDef(inherited);
    }
}

// Changes resultWildCard into one that admits what either admits. A wildcard is any namespace, all
// but one and the absent one, or a list. The rules depend on the pair of kinds; some pairs have no
// wildcard as their result, which kNotExpressible records.
void TraverseSchema::attWildCardUnion(SchemaAttDef* const resultWildCard, const SchemaAttDef* const compareWildCard)
{
    const XMLAttDef::AttTypes resultType = resultWildCard->getType();
    const XMLAttDef::AttTypes otherType = compareWildCard->getType();
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);
    // Any namespace cannot grow, and a result that could not be written stays that way.
    if (resultType == XMLAttDef::AnyNamespace || resultType == kNotExpressible)
        return;
    if (otherType == XMLAttDef::AnyNamespace || otherType == kNotExpressible) {
        resultWildCard->setType(otherType);
        resultWildCard->getAttName()->setURI(wildCardURI(compareWildCard));
        resultWildCard->setDefType(compareWildCard->getDefType());
        // The taken-over kinds have no list, so an old one must go.
        resultWildCard->setNamespaceList(0);
        return;
    }
    if (resultType == XMLAttDef::NamespaceList && otherType == XMLAttDef::NamespaceList) {
        if (!listSize(compareWildCard))
            return;
        // Its own ids, then the other's it lacks, in the other's order.
        ValueVectorOf<unsigned int> merged(listSize(resultWildCard) + listSize(compareWildCard), fMemoryManager);
        KeySet have(fMemoryManager);
        const auto addNew = [&](const ValueVectorOf<unsigned int>* const list) {
            for (unsigned int i = 0; list && i < list->size(); ++i) {
                if (have.add(list->elementAt(i)))
                    merged.addElement(list->elementAt(i));
            }
        };
        addNew(resultWildCard->getNamespaceList());
        addNew(compareWildCard->getNamespaceList());
        resultWildCard->setNamespaceList(&merged);
        return;
    }
    if (resultType == XMLAttDef::OtherNamespace && otherType == XMLAttDef::OtherNamespace) {
        // All but a, together with all but b, leaves out only the absent namespace. That is
        // written as an excluding wildcard with the empty id.
        if (wildCardURI(resultWildCard) != wildCardURI(compareWildCard))
            resultWildCard->getAttName()->setURI(emptyId);
        return;
    }
    if (!((resultType == XMLAttDef::OtherNamespace && otherType == XMLAttDef::NamespaceList)
            || (resultType == XMLAttDef::NamespaceList && otherType == XMLAttDef::OtherNamespace)))
        return;

    // Not N together with the list L. A wildcard without list holds an
    // empty one.
    const SchemaAttDef* const excluding = resultType == XMLAttDef::OtherNamespace ? resultWildCard : compareWildCard;
    const SchemaAttDef* const listing = excluding == resultWildCard ? compareWildCard : resultWildCard;
    const unsigned int excluded = wildCardURI(excluding);
    KeySet listed(fMemoryManager);
    listed.addList(listing);
    const bool hasEmpty = listed.contains(emptyId);
    // For a wildcard that excludes 5: the list {7} changes nothing, {5} leaves out the absent
    // namespace only, {absent, 5} gives any namespace, and {absent} alone gives a set that no
    // wildcard can express.
    XMLAttDef::AttTypes type = XMLAttDef::OtherNamespace;
    unsigned int uriId = emptyId;
    // The excluding wildcard leaves out the absent namespace alone, so a list that has it
    // completes the set.
    if (excluded == emptyId) {
        if (hasEmpty)
            type = XMLAttDef::AnyNamespace;
    } else {
        const bool hasExcluded = listed.contains(excluded);
        if (hasEmpty && hasExcluded)
            type = XMLAttDef::AnyNamespace;
        else if (hasEmpty)
            type = kNotExpressible;
        else if (!hasExcluded)
            uriId = excluded;
    }
    resultWildCard->setType(type);
    resultWildCard->getAttName()->setURI(uriId);
    resultWildCard->setNamespaceList(0);
}

// Changes resultWildCard into one that admits what both admit. The callers pass a copy when the
// original must stay, and set the processing kind afterwards, since some branches take it over
// from the second wildcard.
void TraverseSchema::attWildCardIntersection(
    SchemaAttDef* const resultWildCard, const SchemaAttDef* const toCompareWildCard)
{
    const XMLAttDef::AttTypes resultType = resultWildCard->getType();
    const XMLAttDef::AttTypes otherType = toCompareWildCard->getType();
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);
    // Any namespace narrows nothing, and a result that could not be written stays that way.
    if (otherType == XMLAttDef::AnyNamespace || resultType == kNotExpressible)
        return;
    // The result is the second wildcard itself, so kind, namespace, processing and list are all
    // taken from it.
    if (resultType == XMLAttDef::AnyNamespace || otherType == kNotExpressible) {
        resultWildCard->setType(otherType);
        resultWildCard->getAttName()->setURI(wildCardURI(toCompareWildCard));
        resultWildCard->setDefType(toCompareWildCard->getDefType());
        resultWildCard->setNamespaceList(toCompareWildCard->getNamespaceList());
        return;
    }
    if ((resultType == XMLAttDef::OtherNamespace && otherType == XMLAttDef::NamespaceList)
        || (resultType == XMLAttDef::NamespaceList && otherType == XMLAttDef::OtherNamespace)) {
        // The list without the excluded and the empty namespace.
        const bool otherIsList = otherType == XMLAttDef::NamespaceList;
        const SchemaAttDef* const listing = otherIsList ? toCompareWildCard : resultWildCard;
        const unsigned int excluded = wildCardURI(otherIsList ? resultWildCard : toCompareWildCard);
        const ValueVectorOf<unsigned int>* const list = listing->getNamespaceList();
        // Excluding 5 and listing {5, 7} leaves {7}. The extra place keeps the capacity above 0
        // for an empty list.
        ValueVectorOf<unsigned int> kept(listSize(listing) + 1, fMemoryManager);
        for (unsigned int i = 0; list && i < list->size(); ++i) {
            const unsigned int id = list->elementAt(i);
            if (id != excluded && id != emptyId)
                kept.addElement(id);
        }
        // The list came from the other wildcard: the result changes its kind and takes over that
        // wildcard's other values with the shortened list.
        if (otherIsList) {
            resultWildCard->setType(XMLAttDef::NamespaceList);
            resultWildCard->getAttName()->setURI(wildCardURI(toCompareWildCard));
            resultWildCard->setDefType(toCompareWildCard->getDefType());
            resultWildCard->setNamespaceList(&kept);
        } else if (kept.size() != listSize(listing)) {
            resultWildCard->setNamespaceList(&kept);
        }
        return;
    }
    if (resultType == XMLAttDef::NamespaceList && otherType == XMLAttDef::NamespaceList) {
        KeySet own(fMemoryManager);
        own.addList(resultWildCard);
        const ValueVectorOf<unsigned int>* const list = toCompareWildCard->getNamespaceList();
        ValueVectorOf<unsigned int> common(listSize(toCompareWildCard) + 1, fMemoryManager);
        for (unsigned int i = 0; list && i < list->size(); ++i) {
            // What both lists hold, in the order of the second one.
            if (own.contains(list->elementAt(i)))
                common.addElement(list->elementAt(i));
        }
        resultWildCard->setNamespaceList(&common);
        return;
    }
    if (resultType == XMLAttDef::OtherNamespace && otherType == XMLAttDef::OtherNamespace) {
        const unsigned int resultURI = wildCardURI(resultWildCard);
        const unsigned int otherURI = wildCardURI(toCompareWildCard);
        // A wildcard with the empty id excludes the absent namespace only, which the others
        // exclude too. The one that excludes more is therefore the intersection.
        if (resultURI == otherURI || otherURI == emptyId)
            return;
        if (resultURI == emptyId) {
            resultWildCard->getAttName()->setURI(otherURI);
            return;
        }
        // All but 3 and all but 5 would have to exclude two namespaces, for which there is no
        // form.
        resultWildCard->setType(kNotExpressible);
        resultWildCard->getAttName()->setURI(emptyId);
    }
}

// Whether the child's wildcard admits nothing that the base's does not. Two excluding wildcards
// must exclude the same namespace, and a child that admits any namespace fits only a base that
// does so too.
bool TraverseSchema::isWildCardSubset(const SchemaAttDef* const baseAttWildCard,
    const SchemaAttDef* const childAttWildCard)
{
    const XMLAttDef::AttTypes baseType = baseAttWildCard->getType();
    const XMLAttDef::AttTypes childType = childAttWildCard->getType();
    if (baseType == kNotExpressible || childType == kNotExpressible)
        return false;
    if (baseType == XMLAttDef::AnyNamespace)
        return true;
    if (baseType == XMLAttDef::OtherNamespace && childType == XMLAttDef::OtherNamespace)
        return wildCardURI(baseAttWildCard) == wildCardURI(childAttWildCard);
    // What remains is a child with a list, compared below; other pairs are no subset.
    if (childType != XMLAttDef::NamespaceList
        || (baseType != XMLAttDef::NamespaceList && baseType != XMLAttDef::OtherNamespace))
        return false;
    // Every namespace of the list must be one the base admits.
    KeySet baseList(fMemoryManager);
    baseList.addList(baseAttWildCard);
    const ValueVectorOf<unsigned int>* const list = childAttWildCard->getNamespaceList();
    for (unsigned int i = 0; list && i < list->size(); ++i) {
        if (!admitsNamespace(baseAttWildCard, baseList, list->elementAt(i), static_cast<unsigned int>(fEmptyNSId)))
            return false;
    }
    return true;
}

// Builds the set for a single question. checkAttDerivationOK keeps one set for all attributes of a
// type instead.
bool TraverseSchema::wildcardAllowsNamespace(const SchemaAttDef* const wildCard, const unsigned int nameURI)
{
    KeySet list(fMemoryManager);
    list.addList(wildCard);
    return admitsNamespace(wildCard, list, nameURI, static_cast<unsigned int>(fEmptyNSId));
}

// Checks one attribute of a restriction against the base's use of the same name. baseUse is null
// when the base does not declare it; then only the base's wildcard can admit it. Each rule reports
// by itself, so one attribute can give more than one report.
void TraverseSchema::checkAttUseRestriction(const DOMElement* const elem, const SchemaAttDef* const baseUse,
    const SchemaAttDef* const derivedUse, const bool admittedByBaseWildCard)
{
    const XMLCh* const localPart = derivedUse->getAttName()->getLocalPart();
    // A prohibited use is none of the derived type's uses: it has no type or
    // value to compare, and may only not drop a required one.
    if (derivedUse->getDefType() == XMLAttDef::Prohibited) {
        if (baseUse && isRequiredUse(baseUse->getDefType()))
            reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeInconsistentREQUIREDSettingBase, localPart);
        return;
    }
    if (!baseUse) {
        if (!admittedByBaseWildCard)
            reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeInvalidTargetNamespaceRespectBase, localPart);
        return;
    }
    const XMLAttDef::DefAttTypes baseDefType = baseUse->getDefType();
    const XMLAttDef::DefAttTypes derivedDefType = derivedUse->getDefType();
    // What the base prohibits, the derived type cannot bring back.
    if (baseDefType == XMLAttDef::Prohibited && derivedDefType != XMLAttDef::Prohibited)
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeCannotModifyUseAttributeDerived, localPart);
    // A required attribute must stay required; an optional one may become so.
    if (isRequiredUse(baseDefType) && !isRequiredUse(derivedDefType))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeInconsistentREQUIREDSettingBase, localPart);
    DatatypeValidator* const baseValidator = baseUse->getDatatypeValidator();
    // The attribute's type must be the base's or derived from it. A base use without a type cannot
    // vouch for that and is reported too.
    if (!baseValidator || !baseValidator->isSubstitutableBy(derivedUse->getDatatypeValidator()))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeAttributeMustValidlyDerivedFrom, localPart);
    // A fixed value must stay fixed, with the same text.
    if (isFixedUse(baseDefType)
        && (!isFixedUse(derivedDefType) || !XMLString::equals(baseUse->getValue(), derivedUse->getValue())))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeEitherNotFixedDifferentValue, localPart);
}

// Compares a restriction with its base type: first the attributes one by one, then the wildcards.
// It must run before the base's attributes are inherited.
void TraverseSchema::checkAttDerivationOK(const DOMElement* const elem, const ComplexTypeInfo* const baseTypeInfo,
    const ComplexTypeInfo* const childTypeInfo)
{
    const SchemaAttDef* const baseWildCard = baseTypeInfo->getAttWildCard();
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);
    // Made once, so that each attribute is judged by a lookup instead of a scan of the base's
    // list.
    KeySet baseList(fMemoryManager);
    if (baseWildCard)
        baseList.addList(baseWildCard);
    if (childTypeInfo->hasAttDefs()) {
        RefHash2KeysTableOfEnumerator<SchemaAttDef> uses(childTypeInfo->getAttDefs());
        while (uses.hasMoreElements()) {
            const SchemaAttDef& use = uses.nextElement();
            const QName* const useName = use.getAttName();
            checkAttUseRestriction(elem,
                baseTypeInfo->getAttDef(useName->getLocalPart(), static_cast<int>(useName->getURI())), &use,
                baseWildCard && admitsNamespace(baseWildCard, baseList, useName->getURI(), emptyId));
        }
    }

    const SchemaAttDef* const childWildCard = childTypeInfo->getAttWildCard();
    if (!childWildCard)
        return;
    // A restriction cannot add a wildcard that the base does not have.
    if (!baseWildCard) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeWildcardPresentDerivedTypeBut);
        return;
    }
    if (!isWildCardSubset(baseWildCard, childWildCard))
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeWildcardDerivedTypeNotValid);
    // The comparison relies on the order in which XMLAttDef declares the kinds of processing.
    if (childWildCard->getDefType() < baseWildCard->getDefType())
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::WildcardAttributeDerivedTypeMustIdentical);
}

// The same rules for an attribute group that redefines another one without referring to it.
void TraverseSchema::checkAttDerivationOK(const DOMElement* const elem,
    const TolvarAttGroupInfo* const baseAttGrpInfo, const TolvarAttGroupInfo* const childAttGrpInfo)
{
    const unsigned int baseCount = baseAttGrpInfo->attributeCount();
    const unsigned int baseAnyCount = baseAttGrpInfo->anyAttributeCount();
    const unsigned int childCount = childAttGrpInfo->attributeCount();
    const unsigned int childAnyCount = childAttGrpInfo->anyAttributeCount();
    // The replaced group declares nothing, so there is nothing to restrict.
    if ((childCount || childAnyCount) && !baseCount && !baseAnyCount) {
        reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::BaseTypeDefinitionDoesNotAny);
        return;
    }
    const SchemaAttDef* const baseWildCard = baseAnyCount ? baseAttGrpInfo->anyAttributeAt(0) : 0;
    const SchemaAttDef* const childWildCard = childAnyCount ? childAttGrpInfo->anyAttributeAt(0) : 0;
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);
    KeySet baseList(fMemoryManager);
    if (baseWildCard)
        baseList.addList(baseWildCard);
    for (unsigned int i = 0; i < childCount; ++i) {
        const SchemaAttDef* const use = childAttGrpInfo->attributeAt(i);
        const QName* const useName = use->getAttName();
        checkAttUseRestriction(elem,
            baseAttGrpInfo->getAttDef(useName->getLocalPart(), static_cast<int>(useName->getURI())), use,
            baseWildCard && admitsNamespace(baseWildCard, baseList, useName->getURI(), emptyId));
    }
    if (!childWildCard)
        return;
    if (baseWildCard && isWildCardSubset(baseWildCard, childWildCard)) {
        if (childWildCard->getDefType() < baseWildCard->getDefType())
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::WildcardAttributeDerivedTypeMustIdentical);
        return;
    }
    reportSchemaError(elem, XMLUni::fgXMLErrDomain,
        baseWildCard ? XMLErrs::AttributeWildcardDerivedTypeNotValid : XMLErrs::AttributeWildcardPresentDerivedTypeBut);
}

// Gives the attributes of a finished group to the group being built and to a type, either of which
// may be null. An attribute whose name is taken, or a second ID attribute, is reported and left
// out while the others are still copied.
void TraverseSchema::copyAttGroupAttributes(const DOMElement* const elem, TolvarAttGroupInfo* const attGroup,
    TolvarAttGroupInfo* const enclosingAttGroup, ComplexTypeInfo* const typeInfo)
{
    const unsigned int count = attGroup->attributeCount();
    for (unsigned int i = 0; i < count; ++i) {
        const SchemaAttDef* const attDef = attGroup->attributeAt(i);
        const QName* const attName = attDef->getAttName();
        const XMLCh* const localPart = attName->getLocalPart();
        // The enclosing group is the one being built.
        const bool present = typeInfo ? typeInfo->getAttDef(localPart, static_cast<int>(attName->getURI())) != 0
                                      : currentAttGroupHas(localPart, attName->getURI());
        if (present) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorAttributeDeclaredMoreOnceSame, localPart);
            continue;
        }
        if (isIDValidator(attDef->getDatatypeValidator())
            && !admitIDAttribute(elem, localPart, typeInfo, typeInfo ? 0 : enclosingAttGroup))
            continue;
        // A copy for the new owner, as the group keeps its own definitions.
        addAttributeUse(new (fMemoryManager) SchemaAttDef(attDef), typeInfo, enclosingAttGroup);
    }
    // For a type alone the wildcards are not copied here: processAttributes takes them from the
    // groups themselves.
    if (!enclosingAttGroup)
        return;
    const unsigned int anyCount = attGroup->anyAttributeCount();
    for (unsigned int i = 0; i < anyCount; ++i)
        enclosingAttGroup->addAnyAttDef(new (fMemoryManager) SchemaAttDef(attGroup->anyAttributeAt(i)));
}

// ===========================================================================
// Identity constraints.
// ===========================================================================

void TraverseSchema::traverseUnique(const DOMElement* const icElem, SchemaElementDecl* const elemDecl)
{
    traverseUniqueOrKey(icElem, elemDecl, IdentityConstraint::ICType_UNIQUE);
}

void TraverseSchema::traverseKey(const DOMElement* const icElem, SchemaElementDecl* const elemDecl)
{
    traverseUniqueOrKey(icElem, elemDecl, IdentityConstraint::ICType_KEY);
}

// Builds a unique or key constraint and gives it to the element. The name must be new within the
// target namespace, across all three kinds of constraint. If the content is bad, the constraint is
// dropped but its name stays taken.
void TraverseSchema::traverseUniqueOrKey(
    const DOMElement* const icElem, SchemaElementDecl* const elemDecl, const short icType)
{
    const bool isKey = icType == IdentityConstraint::ICType_KEY;
    fAttributeChecker.checkAttributes(
        icElem, isKey ? GeneralAttributeCheck::E_Key : GeneralAttributeCheck::E_Unique, this);
    const XMLCh* const name = getElementAttValue(icElem, SchemaSymbols::fgATT_NAME);
    if (!name || !*name)
        return;
    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            isKey ? SchemaSymbols::fgELT_KEY : SchemaSymbols::fgELT_UNIQUE, name);
        return;
    }
    // Made for the first constraint, without adoption: the elements own the constraints.
    if (!fICNames)
        fICNames = new (fMemoryManager) RefHash2KeysTableOf<IdentityConstraint>(29, false, fMemoryManager);
    if (fICNames->containsKey(name, fTargetNSId)) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::MoreOneIdentityConstraintNamed, name);
        return;
    }

    const XMLCh* const elemName = elemDecl->getLocalPart();
    IdentityConstraint* ic = isKey ? static_cast<IdentityConstraint*>(new (fMemoryManager)
                                             IC_Key(name, elemName, fMemoryManager))
                                   : new (fMemoryManager) IC_Unique(name, elemName, fMemoryManager);
    // Owns the constraint until the element takes it at the end.
    Janitor<IdentityConstraint> janIC(ic);
    XMLCh* const key = const_cast<XMLCh*>(fStringPool->getValueForId(fStringPool->addOrFind(name)));
    fICNames->put(key, fTargetNSId, ic);
    if (!traverseIdentityConstraint(ic, icElem)) {
        // The janitor deletes the constraint on this way out, so the pointer must leave the table.
        // The key stays with a null value: a second use of the name is still reported, and a key
        // reference finds nothing to refer to.
        fICNames->put(key, fTargetNSId, 0);
        return;
    }
    elemDecl->addIdentityConstraint(janIC.release());
}

// Builds a key reference that was put aside, called by finishSchemaDocument when the keys of the
// namespace are known. namespaceDepth is the level of the document that declared it, which is
// needed to resolve its prefixes.
void TraverseSchema::traverseKeyRef(const DOMElement* const icElem, SchemaElementDecl* const elemDecl,
    const unsigned int namespaceDepth)
{
    fAttributeChecker.checkAttributes(icElem, GeneralAttributeCheck::E_KeyRef, this);
    const XMLCh* const name = getElementAttValue(icElem, SchemaSymbols::fgATT_NAME);
    const XMLCh* const refer = getElementAttValue(icElem, SchemaSymbols::fgATT_REFER);
    if (!name || !*name || !refer || !*refer)
        return;
    if (!XMLString::isValidNCName(name)) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_KEYREF, name);
        return;
    }

    // The referred name's prefix is bound in the document that holds the
    // key reference, or on its own elements.
    const XMLCh* const prefix = getPrefix(refer);
    const XMLCh* const localPart = getLocalPart(refer);
    // A declaration on the element or its ancestors comes first, then the root's at the recorded
    // level.
    const XMLCh* uriText = findInScopePrefix(icElem, prefix);
    if (!uriText)
        uriText = resolvePrefixToURI(icElem, prefix, namespaceDepth);
    const int uriId = static_cast<int>(fURIStringPool->addOrFind(uriText ? uriText : XMLUni::fgZeroLenString));
    // Null also for a key whose content was bad, as its entry has been emptied.
    IdentityConstraint* const referred = fICNames ? fICNames->get(localPart, uriId) : 0;
    if (!referred) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::KeyReferenceDeclarationRefersUnknownKey, name, localPart);
        return;
    }
    // Tested after the referred key, so an unknown key is the fault reported when both apply.
    if (fICNames->containsKey(name, fTargetNSId)) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::MoreOneIdentityConstraintNamed, name);
        return;
    }

    IC_KeyRef* const keyRef =
        new (fMemoryManager) IC_KeyRef(name, elemDecl->getLocalPart(), referred, fMemoryManager);
    Janitor<IdentityConstraint> janKeyRef(keyRef);
    XMLCh* const key = const_cast<XMLCh*>(fStringPool->getValueForId(fStringPool->addOrFind(name)));
    fICNames->put(key, fTargetNSId, keyRef);
    if (!traverseIdentityConstraint(keyRef, icElem, static_cast<int>(namespaceDepth))) {
        fICNames->put(key, fTargetNSId, 0);
        return;
    }
    // The fields of reference and key are compared by position, so their numbers must agree. The
    // entry is emptied as before, since the janitor deletes the reference.
    if (referred->getFieldCount() != keyRef->getFieldCount()) {
        fICNames->put(key, fTargetNSId, 0);
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::CardinalityFieldsKeyrefKeyMustMatch, name,
            referred->getIdentityConstraintName());
        return;
    }
    elemDecl->addIdentityConstraint(janKeyRef.release());
}

namespace {

// Puts "./" before each alternative of a selector that does not start at
// the root or at the context ("a|b" becomes "./a|./b"), or before a
// field's expression as a whole.
void qualifyXPath(const XMLCh* const xpath, const bool eachAlternative, XMLBuffer& toFill)
{
    static const XMLCh kSelf[] = { '.', '/', 0 };
    toFill.clear();
    bool atStart = true;
    for (const XMLCh* p = xpath; *p; ++p) {
        // An alternative that starts with a slash or a dot is left as it is: a|./b becomes
        // ./a|./b.
        if (atStart && *p != '/' && *p != '.')
            toFill.append(kSelf);
        toFill.append(*p);
        // For a selector the text behind a bar starts a new alternative. A field sets this back to
        // false after the first character.
        atStart = eachAlternative && *p == '|';
    }
}

} // namespace

// Reads the selector and the fields of a constraint and adds them to it. False means that it
// cannot be used, in which case the callers drop it. A negative namespaceDepth stands for the
// current document.
bool TraverseSchema::traverseIdentityConstraint(
    IdentityConstraint* const ic, const DOMElement* const icElem, const int namespaceDepth)
{
    // The prefixes of the expressions are bound in the document that holds
    // the constraint (for a deferred key reference the level it was
    // recorded with), or on the schema's own elements around them.
    class ConstraintPrefixes : public TolvarXPath::PrefixResolver {
    public:
        ConstraintPrefixes(TraverseSchema& schema, const int level)
            : fSchema(schema)
            , fLevel(level)
            , fElem(0)
        {
        }
        void setElement(const DOMElement* const elem) { fElem = elem; }
        unsigned int resolvePrefix(const XMLCh* const prefix) override
        {
            // An empty inner declaration means the absent namespace, whose id is fEmptyNSId and
            // need not be the pool's id of an empty text.
            if (const XMLCh* const inner = fSchema.findInScopePrefix(fElem, prefix))
                return *inner ? fSchema.fURIStringPool->addOrFind(inner) : static_cast<unsigned int>(fSchema.fEmptyNSId);
            return fSchema.fNamespaceScope->getNamespaceForPrefix(prefix, fLevel);
        }

    private:
        TraverseSchema& fSchema;
        const int fLevel;
        const DOMElement* fElem;
    };

    // Keys and uniques are built while their document is current; only key references bring a
    // level along.
    ConstraintPrefixes prefixes(*this,
        namespaceDepth < 0 ? static_cast<int>(fCurrentDoc->getNamespaceScopeLevel()) : namespaceDepth);
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);

    // The selector has to be the first child behind the annotation, and a constraint without any
    // child is reported by checkContent.
    const DOMElement* const selector = checkContent(icElem, XUtil::getFirstChildElement(icElem), false);
    if (!selector)
        return false;
    if (!hasLocalName(selector, SchemaSymbols::fgELT_SELECTOR)) {
        reportSchemaError(selector, XMLUni::fgXMLErrDomain, XMLErrs::ContentIdentityConstraintMustMatchAnnotation);
        return false;
    }
    fAttributeChecker.checkAttributes(selector, GeneralAttributeCheck::E_Selector, this);
    checkContent(selector, XUtil::getFirstChildElement(selector), true);

    const XMLCh* const selectorXPath = getElementAttValue(selector, SchemaSymbols::fgATT_XPATH, true);
    if (!selectorXPath || !*selectorXPath) {
        reportSchemaError(selector, XMLUni::fgXMLErrDomain, XMLErrs::XpathExpressionEitherMissingEmpty);
        return false;
    }
    // Follows the element being read, so that the clause below reports an expression at the
    // selector or field it belongs to.
    const DOMElement* current = selector;
    try {
        // The expression stays in fBuffer while TolvarXPath reads it. Resolving a prefix meanwhile
        // uses fPrefixBuffer and the pools, which leave this text alone.
        qualifyXPath(selectorXPath, true, fBuffer);
        prefixes.setElement(selector);
        Janitor<TolvarXPath> xpath(new (fMemoryManager) TolvarXPath(fBuffer.terminatedText(), fStringPool, 0,
            emptyId, true, fMemoryManager, &prefixes));
        // The janitor lets go of the path only after the selector has been made with it, so a
        // failure in between does not lose it.
        ic->setSelector(new (fMemoryManager) IC_Selector(xpath.get(), ic));
        xpath.release();

        const DOMElement* field = XUtil::getNextSiblingElement(selector);
        // At least one field is required.
        if (!field) {
            reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::ContentIdentityConstraintMustMatchAnnotation);
            return false;
        }
        for (; field; field = XUtil::getNextSiblingElement(field)) {
            current = field;
            if (!hasLocalName(field, SchemaSymbols::fgELT_FIELD)) {
                // A stray element is reported and passed over, so that the fields behind it are
                // still read.
                reportSchemaError(field, XMLUni::fgXMLErrDomain, XMLErrs::ContentIdentityConstraintMustMatchAnnotation);
                continue;
            }
            fAttributeChecker.checkAttributes(field, GeneralAttributeCheck::E_Field, this);
            checkContent(field, XUtil::getFirstChildElement(field), true);
            const XMLCh* const fieldXPath = getElementAttValue(field, SchemaSymbols::fgATT_XPATH, true);
            if (!fieldXPath || !*fieldXPath) {
                reportSchemaError(field, XMLUni::fgXMLErrDomain, XMLErrs::XpathExpressionEitherMissingEmpty);
                // In contrast to a stray element, a field without an expression fails the
                // constraint, as its fields would no longer match those of a key.
                return false;
            }
            qualifyXPath(fieldXPath, false, fBuffer);
            prefixes.setElement(field);
            Janitor<TolvarXPath> fieldPath(new (fMemoryManager) TolvarXPath(fBuffer.terminatedText(), fStringPool,
                0, emptyId, false, fMemoryManager, &prefixes));
            Janitor<IC_Field> icField(new (fMemoryManager) IC_Field(fieldPath.get(), ic));
            fieldPath.release();
            ic->addField(icField.release());
        }
    } catch (const XMLException& e) {
        // Any refusal of an expression rejects the constraint only.
        reportSchemaError(current, XMLUni::fgXMLErrDomain, XMLErrs::Message, e.getMessage());
        return false;
    }
    // False when the children behind the selector were all strays and no field was added.
    return ic->getFieldCount() > 0;
}

bool TraverseSchema::isIdentityConstraintName(const XMLCh* const constraintName)
{
    return XMLString::equals(constraintName, SchemaSymbols::fgELT_UNIQUE)
        || XMLString::equals(constraintName, SchemaSymbols::fgELT_KEY)
        || XMLString::equals(constraintName, SchemaSymbols::fgELT_KEYREF);
}

// Returns the first element from content on that is no identity constraint, or null. The caller
// reports that one, since only constraints may follow an element's type.
const DOMElement* TraverseSchema::checkIdentityConstraintContent(const DOMElement* const content)
{
    const DOMElement* elem = content;
    while (elem && isIdentityConstraintName(elem->getLocalName()))
        elem = XUtil::getNextSiblingElement(elem);
    return elem;
}

} // namespace tolvar
