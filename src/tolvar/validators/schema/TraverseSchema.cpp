#include <tolvar/validators/schema/TraverseSchema.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLStringTokenizer.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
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
    return (XMLChar1_0::fgCharCharsTable1_0[ch] & XMLChar1_0::fgSpaceFlag) != 0;
}

bool hasLocalName(const DOMElement* const elem, const XMLCh* const localName)
{
    return XMLString::equals(elem->getLocalName(), localName);
}

// Pointer keys of the worklist's marks. Elements of one tree sit at
// regular strides, which a plain address modulo the bucket count folds onto
// few buckets; the address is mixed first.
class HashElementAddress : public HashBase {
public:
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override
    {
        std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<unsigned int>(x % hashModulus);
    }
    bool equals(const void* const key1, const void* const key2) override { return key1 == key2; }
};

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

const TraverseSchema::ReferenceKind* TraverseSchema::Seam::referenceKinds() const
{
    return 0;
}

bool TraverseSchema::Seam::traverseTopLevel(TraverseSchema&, const DOMElement* const)
{
    return false;
}

void TraverseSchema::Seam::topLevelTraversed(TraverseSchema&, const DOMElement* const, const bool)
{
}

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
    if (fEntered)
        --fSchema.fNestingDepth;
}

TraverseSchema::TraverseSchema(DOMElement* const schemaRoot, XMLStringPool* const uriStringPool,
    SchemaGrammar* const schemaGrammar, GrammarResolver* const grammarResolver, XMLScanner* const xmlScanner,
    const XMLCh* const schemaURL, XMLEntityHandler* const entityHandler, XMLErrorReporter* const errorReporter,
    MemoryManager* const manager)
    : TraverseSchema(schemaRoot, uriStringPool, schemaGrammar, grammarResolver, xmlScanner, schemaURL, entityHandler,
        errorReporter, manager, 0)
{
}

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
    , fMemoryManager(manager)
    , fAttributeChecker(manager)
    , fGlobalDeclBits()
    , fResolvedComponents(0)
    , fComponentsInProgress(0)
    , fNestingDepth(0)
    , fSeam(seam)
{
    if (!fGrammarResolver || !schemaRoot || !fURIStringPool)
        return;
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

void TraverseSchema::run(DOMElement* const schemaRoot, const XMLCh* const schemaURL)
{
    init();
    preprocessSchema(schemaRoot, schemaURL);
    doTraverseSchema(schemaRoot);
}

void TraverseSchema::init()
{
    fErrorReporter.setErrorReporter(fUserErrorReporter);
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
    for (unsigned int i = 0; i < ENUM_ELT_SIZE; ++i)
        fGlobalDecls[i] = 0;
    for (unsigned int i = 0; i < ENUM_ELT_SIZE; ++i) {
        fGlobalDecls[i] = new (fMemoryManager) ValueVectorOf<unsigned int>(8, fMemoryManager);
        fGlobalDeclBits[i] = new (fMemoryManager) ValueVectorOf<unsigned char>(64, fMemoryManager);
    }
    fNotationNames = new (fMemoryManager) RefHash2KeysTableOf<XMLCh>(13, false, fMemoryManager);
    fDocs = new (fMemoryManager) RefHash2KeysTableOf<SchemaInfo>(29, true, fMemoryManager);
    fDocByNode = new (fMemoryManager) RefHashTableOf<SchemaInfo>(29, false, new (fMemoryManager) HashPtr(),
        fMemoryManager);
    fLocator = new (fMemoryManager) XSDLocator();
    fAttGroupStack = new (fMemoryManager) ValueVectorOf<const DOMElement*>(16, fMemoryManager);
}

void TraverseSchema::cleanUp()
{
    delete fDocs;
    fDocs = 0;
    delete fTypeNameStack;
    fTypeNameStack = 0;
    delete fGroupNameStack;
    fGroupNameStack = 0;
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

void TraverseSchema::preprocessSchema(DOMElement* const schemaRoot, const XMLCh* const schemaURL)
{
    // Unprefixed names of a document without a default namespace are
    // schema names.
    const XMLCh* const rootPrefix = schemaRoot->getPrefix();
    const DOMAttr* const defaultNS = schemaRoot->getAttributeNode(kXMLNS);
    if ((!rootPrefix || !*rootPrefix) && !(defaultNS && *defaultNS->getValue()))
        schemaRoot->setAttribute(kXMLNS, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);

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

    fGrammar->setTargetNamespace(schemaRoot->getAttribute(SchemaSymbols::fgATT_TARGETNAMESPACE));
    fScopeCounter = 0;
    fCurrentScope = -1;
    fTargetNS = fGrammar->getTargetNamespace();
    fTargetNSId = static_cast<int>(fURIStringPool->addOrFind(fTargetNS));
    fGrammarResolver->putGrammar(fTargetNS, fGrammar);
    fAttributeChecker.setIDRefList(fGrammar->getIDRefList());

    SchemaInfo* const currInfo = new (fMemoryManager) SchemaInfo(0, 0, 0, fTargetNSId, fScopeCounter,
        fNamespaceScope->increaseDepth(), XMLString::replicate(schemaURL, fMemoryManager), fTargetNS, schemaRoot,
        fMemoryManager);
    // The record is owned by fDocs from here on.
    fDocs->put(const_cast<XMLCh*>(currInfo->getCurrentSchemaURL()), fTargetNSId, currInfo);
    if (fCurrentDoc)
        fCurrentDoc->addSchemaInfo(currInfo, SchemaInfo::Import);
    fCurrentDoc = currInfo;
    fCurrentDoc->addSchemaInfo(fCurrentDoc, SchemaInfo::Include);

    traverseSchemaHeader(schemaRoot);
    preprocessChildren(schemaRoot);
}

void TraverseSchema::traverseSchemaHeader(const DOMElement* const schemaRoot)
{
    if (!hasLocalName(schemaRoot, SchemaSymbols::fgELT_SCHEMA))
        reportSchemaError(schemaRoot, XMLUni::fgXMLErrDomain, XMLErrs::RootElementNameXMLSchemaShould);

    const XMLCh* const targetNS = getElementAttValue(schemaRoot, SchemaSymbols::fgATT_TARGETNAMESPACE, true);
    if (targetNS && !*targetNS)
        reportSchemaError(schemaRoot, XMLUni::fgXMLErrDomain, XMLErrs::NotLegalValueTargetNamespaceAttributeAttribute);

    fAttributeChecker.checkAttributes(schemaRoot, GeneralAttributeCheck::E_Schema, this, true);
    retrieveNamespaceMapping(schemaRoot);

    unsigned short qualified = 0;
    if (XMLString::equals(
            schemaRoot->getAttribute(SchemaSymbols::fgATT_ELEMENTFORMDEFAULT), SchemaSymbols::fgATTVAL_QUALIFIED))
        qualified |= 1;
    if (XMLString::equals(
            schemaRoot->getAttribute(SchemaSymbols::fgATT_ATTRIBUTEFORMDEFAULT), SchemaSymbols::fgATTVAL_QUALIFIED))
        qualified |= 2;
    fCurrentDoc->setElemAttrDefaultQualified(qualified);
    fCurrentDoc->setBlockDefault(parseBlockSet(schemaRoot, 0, true));
    fCurrentDoc->setFinalDefault(parseFinalSet(schemaRoot, 4, true));
}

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
    if (!seenXMLNS && (!fTargetNS || !*fTargetNS))
        fNamespaceScope->addPrefix(XMLUni::fgZeroLenString, static_cast<unsigned int>(fEmptyNSId));
    fNamespaceScope->addPrefix(kXML, fURIStringPool->addOrFind(XMLUni::fgXMLURIName));
}

void TraverseSchema::preprocessChildren(const DOMElement* const schemaRoot)
{
    for (const DOMElement* child = XUtil::getFirstChildElement(schemaRoot); child;
         child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION))
            continue;
        if (hasLocalName(child, SchemaSymbols::fgELT_INCLUDE))
            preprocessInclude(child);
        else if (hasLocalName(child, SchemaSymbols::fgELT_IMPORT))
            preprocessImport(child);
        else if (hasLocalName(child, SchemaSymbols::fgELT_REDEFINE))
            preprocessRedefine(child);
        else
            break;
    }
}

void TraverseSchema::doTraverseSchema(const DOMElement* const schemaRoot)
{
    processChildren(schemaRoot);

    if (fKeyrefElemsByNS && fKeyrefElemsByNS->containsKey(fTargetNS)) {
        fKeyrefElems = fKeyrefElemsByNS->get(fTargetNS);
        fKeyrefLevels = fKeyrefLevelsByNS->get(fTargetNS);
        const unsigned int count = fKeyrefElems->size();
        for (unsigned int i = 0; i < count; ++i) {
            SchemaElementDecl* const elemDecl = fKeyrefElems->elementAt(i);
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

unsigned int TraverseSchema::componentKeyId(const XMLCh* const name)
{
    fBuffer.set(fTargetNS);
    fBuffer.append(chComma);
    fBuffer.append(name);
    return fStringPool->addOrFind(fBuffer.terminatedText());
}

bool TraverseSchema::isGlobalDecl(const unsigned short category, const unsigned int keyId) const
{
    const ValueVectorOf<unsigned char>& bits = *fGlobalDeclBits[category];
    return keyId < bits.size() && bits.elementAt(keyId);
}

void TraverseSchema::addGlobalDecl(const unsigned short category, const unsigned int keyId)
{
    fGlobalDecls[category]->addElement(keyId);
    ValueVectorOf<unsigned char>& bits = *fGlobalDeclBits[category];
    while (bits.size() <= keyId)
        bits.addElement(0);
    bits.setElementAt(1, keyId);
}

void TraverseSchema::processChildren(const DOMElement* const root)
{
    const DOMElement* child = XUtil::getFirstChildElement(root);
    for (; child; child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION))
            traverseAnnotationDecl(child, true);
        else if (hasLocalName(child, SchemaSymbols::fgELT_INCLUDE))
            traverseInclude(child);
        else if (hasLocalName(child, SchemaSymbols::fgELT_IMPORT))
            traverseImport(child);
        else if (hasLocalName(child, SchemaSymbols::fgELT_REDEFINE))
            traverseRedefine(child);
        else
            break;
    }

    for (; child; child = XUtil::getNextSiblingElement(child)) {
        const DOMAttr* const nameAttr = child->getAttributeNode(SchemaSymbols::fgATT_NAME);
        const XMLCh* const name = nameAttr ? nameAttr->getValue() : 0;
        const bool named = name && *name;
        const unsigned int keyId = nameAttr ? componentKeyId(name) : 0;

        if (hasLocalName(child, SchemaSymbols::fgELT_ANNOTATION)) {
            traverseAnnotationDecl(child, true);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_SIMPLETYPE)) {
            if (named) {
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
            if (!(nameAttr && fGroups->containsKey(fStringPool->getValueForId(keyId))))
                traverseTopLevelComponent(child, SchemaInfo::C_Group);
        } else if (hasLocalName(child, SchemaSymbols::fgELT_NOTATION)) {
            traverseNotationDecl(child);
        } else if (!(fSeam && fSeam->traverseTopLevel(*this, child))) {
            reportSchemaError(child, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentSchemaElementInformationItem);
        }
    }

    // Anonymous complex types whose traversal an element left unfinished.
    ValueVectorOf<const DOMElement*>* const deferred = fCurrentDoc->getDeferredTypes();
    if (deferred) {
        ValueVectorOf<const XMLCh*>* const names = fCurrentDoc->getDeferredTypeNames();
        for (unsigned int i = 0; i < deferred->size(); ++i)
            traverseComplexTypeDecl(deferred->elementAt(i), false, names->elementAt(i));
        fCurrentDoc->clearDeferredTypes();
    }
}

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
    return SchemaInfo::C_Count;
}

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
    unsigned int fNext;
    ValueVectorOf<const DOMElement*> fTargets;
    ValueVectorOf<SchemaInfo*> fTargetDocs;
    ValueVectorOf<unsigned short> fTargetCategories;
};

} // namespace

void TraverseSchema::resolveReferenceChains(const DOMElement* const child)
{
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
    fComponentsInProgress->put(const_cast<DOMElement*>(child), 0);
    collectReferences(child, stack.elementAt(0)->fTargets, stack.elementAt(0)->fTargetDocs,
        stack.elementAt(0)->fTargetCategories);

    while (stack.size()) {
        WorkItem* const top = stack.elementAt(stack.size() - 1);
        if (top->fNext < top->fTargets.size()) {
            const unsigned int next = top->fNext++;
            const DOMElement* const target = top->fTargets.elementAt(next);
            // A component in progress closes a cycle: the constructs report
            // it themselves when they meet it.
            if (fResolvedComponents->containsKey(target) || fComponentsInProgress->containsKey(target))
                continue;
            WorkItem* const item = new (fMemoryManager) WorkItem(target, top->fTargetDocs.elementAt(next), fMemoryManager);
            stack.addElement(item);
            fComponentsInProgress->put(const_cast<DOMElement*>(target), 0);
            fCurrentDoc = item->fDoc;
            collectReferences(target, item->fTargets, item->fTargetDocs, item->fTargetCategories);
            fCurrentDoc = startDoc;
            continue;
        }
        // Everything it refers to is done: traverse it in its document.
        const DOMElement* const done = top->fElem;
        if (done != child) {
            SchemaInfo* const saved = fCurrentDoc;
            restoreSchemaInfo(top->fDoc, SchemaInfo::Include, fCurrentScope);
            traverseTopLevelComponent(done, categoryOf(done));
            restoreSchemaInfo(saved, SchemaInfo::Include, fCurrentScope);
        }
        fComponentsInProgress->removeKey(done);
        fResolvedComponents->put(const_cast<DOMElement*>(done), 0);
        stack.removeLastElement();
    }
}

void TraverseSchema::collectReferences(const DOMElement* const root, ValueVectorOf<const DOMElement*>& targets,
    ValueVectorOf<SchemaInfo*>& targetDocs, ValueVectorOf<unsigned short>& targetCategories)
{
    const ReferenceKind* const tables[] = { kTypeReferenceKinds, kParticleReferenceKinds, kElementReferenceKinds,
        kAttributeReferenceKinds, fSeam ? fSeam->referenceKinds() : 0 };

    // The component's element and everything inside it, in document order,
    // without recursion.
    const DOMElement* elem = root;
    while (elem) {
        for (const ReferenceKind* const table : tables) {
            for (const ReferenceKind* kind = table; kind && kind->fElementName; ++kind) {
                if (!hasLocalName(elem, kind->fElementName))
                    continue;
                const DOMAttr* const attr = elem->getAttributeNode(kind->fAttributeName);
                if (attr && *attr->getValue())
                    addReferenceTargets(elem, attr->getValue(), *kind, targets, targetDocs, targetCategories);
            }
        }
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

void TraverseSchema::addReferenceTargets(const DOMElement* const elem, const XMLCh* const value,
    const ReferenceKind& kind, ValueVectorOf<const DOMElement*>& targets, ValueVectorOf<SchemaInfo*>& targetDocs,
    ValueVectorOf<unsigned short>& targetCategories)
{
    // Each name of the value: one, or a white-space separated list.
    const unsigned int length = XMLString::stringLen(value);
    unsigned int start = 0;
    while (start < length) {
        unsigned int end = start;
        if (kind.fIsList) {
            while (start < length && isSchemaSpace(value[start]))
                ++start;
            end = start;
            while (end < length && !isSchemaSpace(value[end]))
                ++end;
        } else {
            end = length;
        }
        if (end == start)
            break;
        fBuffer.set(value + start, end - start);
        const XMLCh* const rawName = fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
        start = end;

        // Only names of the document's own namespace lead to components
        // of its include chain; the constructs resolve the others.
        const XMLCh* const uri = resolvePrefixToURIQuietly(elem, getPrefix(rawName));
        if (!uri || !XMLString::equals(uri, fTargetNS))
            continue;
        const XMLCh* const localPart = getLocalPart(rawName);
        for (unsigned short i = 0; i < kind.fCategoryCount; ++i) {
            const unsigned short category = kind.fCategories[i];
            SchemaInfo* foundIn = fCurrentDoc;
            const DOMElement* const target =
                fCurrentDoc->getTopLevelComponent(category, componentElementName(category), localPart, &foundIn);
            if (!target)
                continue;
            targets.addElement(target);
            targetDocs.addElement(foundIn);
            targetCategories.addElement(category);
            break;
        }
    }
}

void TraverseSchema::restoreSchemaInfo(SchemaInfo* const toRestore, SchemaInfo::ListType const aListType,
    const int saveScope)
{
    if (aListType == SchemaInfo::Import) {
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
    if (!*text)
        return XMLUni::fgZeroLenString;
    return fStringPool->getValueForId(fStringPool->addOrFind(text));
}

const XMLCh* TraverseSchema::getPrefix(const XMLCh* const rawName)
{
    const int colonIndex = XMLString::indexOf(rawName, chColon);
    if (colonIndex <= 0)
        return XMLUni::fgZeroLenString;
    fBuffer.set(rawName, static_cast<unsigned int>(colonIndex));
    return fStringPool->getValueForId(fStringPool->addOrFind(fBuffer.terminatedText()));
}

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

void TraverseSchema::reportSchemaError(const DOMElement* const elem, const XMLCh* const msgDomain,
    const int errorCode, const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3,
    const XMLCh* const text4)
{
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

const XMLCh* TraverseSchema::findInScopePrefix(const DOMElement* const elem, const XMLCh* const prefix)
{
    const bool isDefault = !prefix || !*prefix;
    if (!isDefault) {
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

const XMLCh* TraverseSchema::resolvePrefixToURIQuietly(const DOMElement* const elem, const XMLCh* const prefix)
{
    if (const XMLCh* const inner = findInScopePrefix(elem, prefix))
        return fURIStringPool->getValueForId(fURIStringPool->addOrFind(inner));
    const unsigned int uriId =
        fNamespaceScope->getNamespaceForPrefix(prefix, static_cast<int>(fCurrentDoc->getNamespaceScopeLevel()));
    const XMLCh* const uriText = fURIStringPool->getValueForId(uriId);
    if ((uriText && *uriText) || !prefix || !*prefix)
        return uriText;
    return 0;
}

const XMLCh* TraverseSchema::resolvePrefixToURI(const DOMElement* const elem, const XMLCh* const prefix)
{
    if (const XMLCh* const uriText = resolvePrefixToURIQuietly(elem, prefix))
        return uriText;
    reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::PrefixNotResolvedURI, prefix);
    return XMLUni::fgZeroLenString;
}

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
    const XMLCh* const pooledName = fStringPool->getValueForId(fStringPool->addOrFind(name));
    fNotationNames->put(const_cast<XMLCh*>(pooledName), fTargetNSId, 0);
    checkContent(elem, XUtil::getFirstChildElement(elem), true);
    return pooledName;
}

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
        if (!impInfo || impInfo->getTraversed()) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::TypeNotFound, uriStr, name);
            return 0;
        }
        fCurrentDoc = impInfo;
        fTargetNSId = uriId;
    }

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
// Include, import and redefine. Stand-ins: nothing is opened.
// ===========================================================================

InputSource* TraverseSchema::resolveSchemaLocation(const XMLCh* const loc)
{
    (void)loc;
    return 0;
}

void TraverseSchema::preprocessInclude(const DOMElement* const elemNode)
{
    (void)elemNode;
}

void TraverseSchema::preprocessImport(const DOMElement* const elemNode)
{
    (void)elemNode;
}

void TraverseSchema::preprocessRedefine(const DOMElement* const redefineElem)
{
    (void)redefineElem;
}

bool TraverseSchema::openRedefinedSchema(const DOMElement* const redefineElem)
{
    (void)redefineElem;
    return false;
}

void TraverseSchema::renameRedefinedComponents(const DOMElement* const redefineElem, SchemaInfo* const redefiningSchemaInfo, SchemaInfo* const redefinedSchemaInfo)
{
    (void)redefineElem;
    (void)redefiningSchemaInfo;
    (void)redefinedSchemaInfo;
}

bool TraverseSchema::validateRedefineNameChange(const DOMElement* const redefineChildElem, const XMLCh* const redefineChildElemName, const XMLCh* const redefineChildDeclName, const int redefineNameCounter, SchemaInfo* const redefiningSchemaInfo)
{
    (void)redefineChildElem;
    (void)redefineChildElemName;
    (void)redefineChildDeclName;
    (void)redefineNameCounter;
    (void)redefiningSchemaInfo;
    return false;
}

int TraverseSchema::changeRedefineGroup(const DOMElement* const redefineChildElem, const XMLCh* const redefineChildComponentName, const XMLCh* const redefineChildTypeName, const int redefineNameCounter)
{
    (void)redefineChildElem;
    (void)redefineChildComponentName;
    (void)redefineChildTypeName;
    (void)redefineNameCounter;
    return 0;
}

void TraverseSchema::fixRedefinedSchema(const DOMElement* const elem, SchemaInfo* const redefinedSchemaInfo, const XMLCh* const redefineChildComponentName, const XMLCh* const redefineChildTypeName, const int redefineNameCounter)
{
    (void)elem;
    (void)redefinedSchemaInfo;
    (void)redefineChildComponentName;
    (void)redefineChildTypeName;
    (void)redefineNameCounter;
}

void TraverseSchema::traverseInclude(const DOMElement* const childElem)
{
    (void)childElem;
}

void TraverseSchema::traverseImport(const DOMElement* const childElem)
{
    (void)childElem;
}

void TraverseSchema::traverseRedefine(const DOMElement* const childElem)
{
    (void)childElem;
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

bool isEmptyText(const XMLCh* const text)
{
    return !text || !*text;
}

// Keeps a type's key on the stack of types under traversal for one scope,
// also when an exception leaves it.
class TypeNameOnStack {
public:
    TypeNameOnStack(ValueVectorOf<unsigned int>& stack, const unsigned int keyId)
        : fStack(stack)
        , fSize(stack.size())
    {
        fStack.addElement(keyId);
    }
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
        throw;
    } catch (...) {
        schema.reportSchemaError(
            elem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorCreatingDatatypeValidator, typeName);
    }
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
    if (XMLString::equals(value, SchemaSymbols::fgATTVAL_POUNDALL))
        return allBits;

    int set = 0;
    XMLStringTokenizer tokenizer(value, manager);
    while (tokenizer.hasMoreTokens()) {
        const XMLCh* const token = tokenizer.nextToken();
        const SetToken* kind = tokens;
        while (kind->fName && !XMLString::equals(token, kind->fName))
            ++kind;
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
    ~FacetSet()
    {
        delete fFacets;
        delete fEnums;
    }
    FacetSet(const FacetSet&) = delete;
    FacetSet& operator=(const FacetSet&) = delete;

    RefHashTableOf<KVStringPair>* fFacets;
    RefArrayVectorOf<XMLCh>* fEnums;
    XMLBuffer fPattern;
    bool fHasPattern;
    unsigned int fFixedBits;
};

void TraverseSchema::Seam::creatingDatatypeValidator(const XMLCh* const, const DatatypeValidator* const,
    const RefHashTableOf<KVStringPair>* const, const RefArrayVectorOf<XMLCh>* const, const bool)
{
}

const XMLCh* TraverseSchema::qualifiedTypeKey(const XMLCh* const localName, unsigned int& keyId)
{
    keyId = componentKeyId(localName);
    return fStringPool->getValueForId(keyId);
}

const XMLCh* TraverseSchema::anonymousTypeName(const XMLCh letter)
{
    // A generated name that a type of the documents has already is skipped,
    // so that no type is replaced or hidden by an anonymous one.
    XMLBuffer name(15, fMemoryManager);
    for (;;) {
        XMLCh digits[16];
        XMLString::binToText(fAnonTypeCounter++, digits, 15, 10);
        name.set(&letter, 1);
        name.append(digits);
        const XMLCh* const pooled = fStringPool->getValueForId(fStringPool->addOrFind(name.terminatedText()));
        if (!isTypeNameTaken(pooled))
            return pooled;
    }
}

bool TraverseSchema::isTypeNameTaken(const XMLCh* const name)
{
    unsigned int keyId = 0;
    const XMLCh* const key = qualifiedTypeKey(name, keyId);
    if (fComplexTypes->containsKey(key) || fDatatypes->getDatatypeValidator(key))
        return true;
    SchemaInfo* foundIn = fCurrentDoc;
    return fCurrentDoc->getTopLevelComponent(
               SchemaInfo::C_ComplexType, SchemaSymbols::fgELT_COMPLEXTYPE, name, &foundIn)
        || fCurrentDoc->getTopLevelComponent(
            SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, name, &foundIn);
}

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
        name = anonymousTypeName(chLatin_S);
    } else if (!XMLString::isValidNCName(name)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidNameDeclarationIgnored,
            SchemaSymbols::fgELT_SIMPLETYPE, name);
        return 0;
    }

    // A type is compiled once; later visits get it without reports.
    unsigned int keyId = 0;
    const XMLCh* const qualifiedName = qualifiedTypeKey(name, keyId);
    if (DatatypeValidator* const done = fDatatypes->getDatatypeValidator(qualifiedName))
        return done;

    // A type that failed is traversed again at each reference, with its
    // reports, but not from inside such a repeat: a chain of failed types
    // then costs one type per reference, not the whole chain.
    const bool failedBefore = hasSimpleTypeFailed(keyId);
    if (failedBefore && fRetraversingFailedType)
        return 0;
    const FlagJanitor<bool> retraversal(&fRetraversingFailedType, fRetraversingFailedType || failedBefore);

    DatatypeValidator* const made
        = traverseSimpleTypeContent(childElem, topLevel, baseRefContext, name, qualifiedName, keyId);
    if (made) {
        if (isAnonymous)
            made->setAnonymous();
    } else if (!isAnonymous) {
        markSimpleTypeFailed(keyId);
    }
    return made;
}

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
    while (failed.size() <= keyId)
        failed.addElement(0);
    failed.setElementAt(1, keyId);
}

DatatypeValidator* TraverseSchema::traverseSimpleTypeContent(const DOMElement* const childElem,
    const bool topLevel, const int baseRefContext, const XMLCh* const name, const XMLCh* const qualifiedName,
    const unsigned int keyId)
{
    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_SimpleTypeGlobal : GeneralAttributeCheck::E_SimpleTypeLocal, this,
        topLevel);

    if (fTypeNameStack->containsElement(keyId)) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, name);
        return 0;
    }
    const TypeNameOnStack onStack(*fTypeNameStack, keyId);

    const int finalSet = parseFinalSet(childElem, S_Final);
    const DOMElement* const content = checkContent(childElem, XUtil::getFirstChildElement(childElem), false);
    if (!content) {
        reportSchemaError(childElem, XMLUni::fgXMLErrDomain, XMLErrs::SimpleTypeContentEmpty);
        return 0;
    }

    const XMLCh* const varietyName = content->getLocalName();
    if (XMLString::equals(varietyName, SchemaSymbols::fgELT_LIST)) {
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

void TraverseSchema::checkVarietyElement(
    const DOMElement* const contentElem, const unsigned short elemContext)
{
    fAttributeChecker.checkAttributes(contentElem, elemContext, this);
    if (XUtil::getNextSiblingElement(contentElem))
        reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentSimpleType);
}

DatatypeValidator* TraverseSchema::traverseVarietyBase(const DOMElement* const contentElem,
    const XMLCh* const typeName, const XMLCh* const baseTypeName, const int baseRefContext,
    const int inlineContext, const int missingCode, const DOMElement*& rest)
{
    rest = 0;
    if (!isEmptyText(baseTypeName)) {
        DatatypeValidator* const baseValidator
            = findDTValidator(contentElem, typeName, baseTypeName, baseRefContext);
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
    rest = XUtil::getNextSiblingElement(content);
    return checkForSimpleTypeValidator(content, inlineContext);
}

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
    if (!itemValidator->isAtomic()) {
        reportSchemaError(contentElem, XMLUni::fgXMLErrDomain, XMLErrs::ItemTypeDefinitionMustVarietyAtomic);
        return 0;
    }
    if (remaining)
        reportSchemaError(remaining, XMLUni::fgXMLErrDomain, XMLErrs::ErrorContentDerivationList, typeName);
    FacetSet noFacets(fMemoryManager);
    return createDerivedValidator(
        contentElem, typeName, qualifiedName, itemValidator, noFacets, true, finalSet);
}

DatatypeValidator* TraverseSchema::traverseByUnion(const DOMElement* const rootElem,
    const DOMElement* const contentElem, const XMLCh* const typeName, const XMLCh* const qualifiedName,
    const int finalSet, int baseRefContext)
{
    (void)rootElem;
    checkVarietyElement(contentElem, GeneralAttributeCheck::E_Union);
    const XMLCh* const memberTypes = getElementAttValue(contentElem, SchemaSymbols::fgATT_MEMBERTYPES);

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

DatatypeValidator* TraverseSchema::checkForSimpleTypeValidator(
    const DOMElement* const content, int baseRefContext)
{
    DatatypeValidator* const validator = traverseSimpleTypeDecl(content, false, baseRefContext);
    if (!validator)
        reportSchemaError(content, XMLUni::fgXMLErrDomain, XMLErrs::UnknownSimpleType,
            getElementAttValue(content, SchemaSymbols::fgATT_NAME));
    return validator;
}

bool TraverseSchema::addFacet(const DOMElement* const facetElem, DatatypeValidator* const baseValidator,
    FacetSet& facets, const bool forSimpleContent)
{
    const ValueHashTableOf<unsigned short>* const facetsMap = GeneralAttributeCheck::getFacetsMap();
    const XMLCh* const facetName = facetElem->getLocalName();
    if (!facetsMap || !facetsMap->containsKey(facetName))
        return false;

    const XMLCh* const value = facetElem->getAttribute(SchemaSymbols::fgATT_VALUE);
    fAttributeChecker.checkAttributes(facetElem, facetsMap->get(facetName), this);
    if (!facets.fFacets)
        facets.fFacets = new (fMemoryManager) RefHashTableOf<KVStringPair>(29, true, fMemoryManager);

    if (XMLString::equals(facetName, SchemaSymbols::fgELT_ENUMERATION)) {
        if (!facets.fEnums)
            facets.fEnums = new (fMemoryManager) RefArrayVectorOf<XMLCh>(8, true, fMemoryManager);
        if (!forSimpleContent && baseValidator->getType() == DatatypeValidator::NOTATION)
            facets.fEnums->addElement(notationEnumerationValue(facetElem, value));
        else
            facets.fEnums->addElement(XMLString::replicate(value, fMemoryManager));
    } else if (XMLString::equals(facetName, SchemaSymbols::fgELT_PATTERN)) {
        if (facets.fHasPattern)
            facets.fPattern.append(chPipe);
        facets.fPattern.append(value);
        facets.fHasPattern = true;
    } else if (facets.fFacets->containsKey(facetName)) {
        reportSchemaError(facetElem, XMLUni::fgXMLErrDomain, XMLErrs::FacetAlreadyDefinedIgnoring, facetName);
    } else if (!forSimpleContent && XMLString::equals(facetName, SchemaSymbols::fgELT_WHITESPACE)
        && !XMLString::equals(value, SchemaSymbols::fgWS_COLLAPSE)
        && baseValidator->getType() != DatatypeValidator::String) {
        reportSchemaError(
            facetElem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidValueFacetWhiteSpaceValueShould, value);
    } else {
        KVStringPair* const pair = new (fMemoryManager) KVStringPair(facetName, value, fMemoryManager);
        facets.fFacets->put(pair->getKey(), pair);
        checkFixedFacet(facetElem, facetName, baseValidator, facets.fFixedBits);
    }

    if (!forSimpleContent)
        checkContent(facetElem, XUtil::getFirstChildElement(facetElem), true);
    return true;
}

XMLCh* TraverseSchema::notationEnumerationValue(const DOMElement* const facetElem, const XMLCh* const value)
{
    // A QName: its namespace, a colon and its local part.
    const XMLCh* const prefix = getPrefix(value);
    const XMLCh* const localPart = getLocalPart(value);
    const XMLCh* const uriStr = *prefix ? resolvePrefixToURI(facetElem, prefix) : fTargetNS;
    const int uriId = static_cast<int>(fURIStringPool->addOrFind(uriStr ? uriStr : XMLUni::fgZeroLenString));
    if (!fNotationNames->containsKey(localPart, uriId))
        traverseNotationDecl(facetElem, localPart, uriStr);

    XMLBuffer stored(31, fMemoryManager);
    stored.append(uriStr);
    stored.append(chColon);
    stored.append(localPart);
    return XMLString::replicate(stored.terminatedText(), fMemoryManager);
}

DatatypeValidator* TraverseSchema::createDerivedValidator(const DOMElement* const elem,
    const XMLCh* const typeName, const XMLCh* const qualifiedName, DatatypeValidator* const baseValidator,
    FacetSet& facets, const bool isList, const int finalSet)
{
    if (facets.fFacets) {
        if (facets.fHasPattern && !facets.fPattern.empty()) {
            KVStringPair* const pair = new (fMemoryManager)
                KVStringPair(SchemaSymbols::fgELT_PATTERN, facets.fPattern.terminatedText(), fMemoryManager);
            facets.fFacets->put(pair->getKey(), pair);
        }
        if (facets.fFixedBits) {
            XMLCh digits[16];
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
    facets.fFacets = 0;
    facets.fEnums = 0;
    return reportingFactoryErrors(*this, elem, typeName, [&] {
        return fDatatypes->createDatatypeValidator(
            qualifiedName, baseValidator, facetTable, enums, isList, finalSet, true);
    });
}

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

SchemaInfo* TraverseSchema::importRecordOf(const XMLCh* const uriStr)
{
    return fCurrentDoc->getImportInfo(static_cast<int>(fURIStringPool->addOrFind(uriStr)));
}

DatatypeValidator* TraverseSchema::traverseTopLevelSimpleTypeNamed(const XMLCh* const localPart)
{
    const DOMElement* const typeElem = fCurrentDoc->getTopLevelComponent(
        SchemaInfo::C_SimpleType, SchemaSymbols::fgELT_SIMPLETYPE, localPart, &fCurrentDoc);
    return typeElem ? traverseSimpleTypeDecl(typeElem) : 0;
}

DatatypeValidator* TraverseSchema::getAttrDatatypeValidatorNS(
    const DOMElement* const elem, const XMLCh* localPart, const XMLCh* typeURI)
{
    DatatypeValidator* validator = getDatatypeValidator(typeURI, localPart);
    SchemaInfo* const saveInfo = fCurrentDoc;
    const int saveScope = fCurrentScope;
    SchemaInfo::ListType infoType = SchemaInfo::Include;

    if (!isEmptyText(typeURI) && !isTargetNamespace(typeURI)) {
        if (!importsNamespace(typeURI)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain,
                XMLErrs::SchemaRepresentationConstraintNamespaceReferencedWithout, typeURI);
            return 0;
        }
        if (validator)
            return validator;
        SchemaInfo* const impInfo = importRecordOf(typeURI);
        if (!impInfo || impInfo->getTraversed())
            return 0;
        restoreSchemaInfo(impInfo, SchemaInfo::Import);
        infoType = SchemaInfo::Import;
    }

    if (!validator && isTargetNamespace(typeURI))
        validator = traverseTopLevelSimpleTypeNamed(localPart);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    return validator;
}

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

const XMLCh* TraverseSchema::checkTypeFromAnotherSchema(
    const DOMElement* const elem, const XMLCh* const typeStr)
{
    const XMLCh* const typeURI = resolvePrefixToURI(elem, getPrefix(typeStr));
    if (!isEmptyText(typeURI) && !isTargetNamespace(typeURI)
        && !XMLString::equals(typeURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
        return typeURI;
    return 0;
}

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

    if (!typeInfo && isTargetNamespace(typeURI))
        typeInfo = traverseTopLevelComplexTypeNamed(localPart);
    if (fCurrentDoc != saveInfo)
        restoreSchemaInfo(saveInfo, infoType, saveScope);
    return typeInfo;
}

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
        if (typeInfo && !typeInfo->getPreprocessed())
            return static_cast<int>(keyId);
    }

    fAttributeChecker.checkAttributes(childElem,
        topLevel ? GeneralAttributeCheck::E_ComplexTypeGlobal : GeneralAttributeCheck::E_ComplexTypeLocal,
        this, topLevel);

    const ComplexTypeScope scope(fTypeStackStart, fCurrentScope, fCurrentComplexType);
    const bool resumed = typeInfo != 0;
    if (resumed) {
        fCurrentScope = typeInfo->getScopeDefined();
        typeInfo->setPreprocessed(false);
    } else {
        typeInfo = new (fMemoryManager) ComplexTypeInfo(fMemoryManager);
        if (isAnonymous)
            typeInfo->setAnonymous();
        fCurrentScope = fScopeCounter++;
        fComplexTypes->put(const_cast<XMLCh*>(qualifiedName), typeInfo);
        typeInfo->setTypeName(qualifiedName);
        typeInfo->setScopeDefined(fCurrentScope);
        if (fFullChecking) {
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
        if (code == BadDefinition)
            defaultComplexTypeInfo(typeInfo);
        else if (code == BaseNotReady)
            typeInfo->setPreprocessed(true);
    }

    if (!resumed) {
        typeInfo->setBlockSet(parseBlockSet(childElem, C_Block));
        typeInfo->setFinalSet(parseFinalSet(childElem, EC_Final));
        typeInfo->setAbstract(isTrueValue(getElementAttValue(childElem, SchemaSymbols::fgATT_ABSTRACT)));
    }
    return static_cast<int>(keyId);
}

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

void TraverseSchema::traverseComplexContentDecl(const XMLCh* const typeName,
    const DOMElement* const contentDecl, ComplexTypeInfo* const typeInfo, const bool isMixed)
{
    fAttributeChecker.checkAttributes(contentDecl, GeneralAttributeCheck::E_ComplexContent, this);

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
    if (fCurrentGroup)
        throw BaseNotReady;

    processComplexContent(derivation, typeName,
        checkContent(derivation, XUtil::getFirstChildElement(derivation), true), typeInfo, baseName,
        localPart, uri, mixedContent, isBaseAnyType);

    if (XUtil::getNextSiblingElement(derivation))
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildFollowingRESTRICTIONEXTENSIONElement2);
}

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

void TraverseSchema::processComplexContent(const DOMElement* const elem, const XMLCh* const typeName,
    const DOMElement* const childElem, ComplexTypeInfo* const typeInfo, const XMLCh* const baseRawName,
    const XMLCh* const baseLocalPart, const XMLCh* const baseURI, const bool isMixed,
    const bool isBaseAnyType)
{
    ComplexTypeInfo* const baseTypeInfo = typeInfo->getBaseComplexTypeInfo();
    const int derivedBy = typeInfo->getDerivedBy();

    if (baseTypeInfo) {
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
            processElements(elem, baseTypeInfo, typeInfo);
        }
    }

    ContentSpecNode* specNode = 0;
    const DOMElement* attrElem = 0;
    if (childElem) {
        fTypeStackStart = static_cast<int>(fTypeNameStack->size());
        const XMLCh* const childName = childElem->getLocalName();
        if (XMLString::equals(childName, SchemaSymbols::fgELT_GROUP)) {
            TolvarGroupInfo* const grpInfo = traverseGroupDecl(childElem, false);
            if (grpInfo && grpInfo->getContentSpec()) {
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
            if (!specNode && baseTypeInfo->getContentType() != SchemaElementDecl::Empty
                && !emptiableParticle(baseSpecNode))
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ContentComplexTypeEMPTYButBaseNot);
        } else if (!specNode) {
            if (baseSpecNode)
                typeInfo->setContentSpec(new (fMemoryManager) ContentSpecNode(*baseSpecNode));
        } else if (baseSpecNode) {
            if (isAllParticle(specNode) || isAllParticle(baseSpecNode)) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AllModelGroupThatsPartComplex);
                throw BadDefinition;
            }
            const bool baseIsChildren = baseTypeInfo->getContentType() == SchemaElementDecl::Children;
            if (isMixed == baseIsChildren) {
                reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::ContentTypeBaseTypeDerivedType,
                    baseLocalPart, typeName);
                throw BadDefinition;
            }
            ContentSpecNode* const sequence = new (fMemoryManager) ContentSpecNode(ContentSpecNode::Sequence,
                new (fMemoryManager) ContentSpecNode(*baseSpecNode), specNode, true, true, fMemoryManager);
            typeInfo->setAdoptContentSpec(false);
            typeInfo->setContentSpec(sequence);
            typeInfo->setAdoptContentSpec(true);
        }
    } else {
        typeInfo->setDerivedBy(0);
    }

    if (isBaseAnyType && derivedBy == D_Extension) {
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
        processAttributes(elem, 0, baseRawName, baseLocalPart, baseURI, typeInfo, isBaseAnyType);
    }
}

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
        if (isOnTypeStack(baseKeyId, true)) {
            reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NoCircularDefinitionsAllowed, baseKey);
            throw BadDefinition;
        }
        if (isOnTypeStack(baseKeyId, false)) {
            typeInfo->setBaseComplexTypeInfo(inProgress);
            throw BaseNotReady;
        }
    }

    if (isTargetNamespace(uriStr)) {
        baseComplexTypeInfo = fComplexTypes->get(baseKey);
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
        baseDTValidator = getDatatypeValidator(uriStr, localPart);
        if (!baseDTValidator) {
            // Only a name of the document's own namespace leads to a
            // definition in its documents.
            const bool searchable = isTargetNamespace(uriStr);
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
    typeInfo->setBaseComplexTypeInfo(baseComplexTypeInfo);
    typeInfo->setBaseDatatypeValidator(baseDTValidator);
}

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
        typeInfo->setBaseComplexTypeInfo(0);
        typeInfo->setBaseDatatypeValidator(simpleBase);
    } else if (XMLString::equals(uri, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)
        && XMLString::equals(localPart, SchemaSymbols::fgATTVAL_ANYTYPE)) {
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
        if (baseTypeInfo->getFinalSet() & typeInfo->getDerivedBy()) {
            reportSchemaError(derivation, XMLUni::fgXMLErrDomain,
                XMLErrs::DerivationExtensionRestrictionForbiddenEitherBase, baseName);
            throw BadDefinition;
        }
    }

    const DOMElement* content = checkContent(derivation, XUtil::getFirstChildElement(derivation), true);
    const DOMElement* attrElem = content;
    if (isRestriction) {
        if (typeInfo->getBaseDatatypeValidator()) {
            reportSchemaError(
                derivation, XMLUni::fgXMLErrDomain, XMLErrs::TypeSimpleTypeCannotUsedDerivation, baseName);
            throw BadDefinition;
        }
        typeInfo->setBaseDatatypeValidator(baseTypeInfo->getDatatypeValidator());
        attrElem = 0;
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
                if (baseValidator && !baseValidator->isSubstitutableBy(ownType)) {
                    reportSchemaError(
                        content, XMLUni::fgXMLErrDomain, XMLErrs::ContentTypeNotValidRestrictionContent);
                    throw BadDefinition;
                }
                typeInfo->setBaseDatatypeValidator(ownType);
                content = XUtil::getNextSiblingElement(content);
            } else if (mixedBase) {
                reportSchemaError(
                    content, XMLUni::fgXMLErrDomain, XMLErrs::ComplexTypeDefinitionRepresentationOK2);
                throw BadDefinition;
            }
            attrElem = restrictSimpleContent(derivation, typeName, qualifiedName, content, typeInfo);
        }
    } else {
        if (baseTypeInfo)
            typeInfo->setBaseDatatypeValidator(baseTypeInfo->getDatatypeValidator());
        typeInfo->setDatatypeValidator(typeInfo->getBaseDatatypeValidator());
    }

    processAttributes(derivation, attrElem, baseName, localPart, uri, typeInfo);

    if (XUtil::getNextSiblingElement(derivation))
        reportSchemaError(
            derivation, XMLUni::fgXMLErrDomain, XMLErrs::InvalidChildFollowingRESTRICTIONEXTENSIONElement);
}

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
// Particles and model groups. Stand-ins: the attributes are checked, no particle is made.
// ===========================================================================

namespace {

// References this family follows before a component is traversed.
const TraverseSchema::ReferenceKind kParticleReferenceKinds[] = { { 0, 0, { 0, 0 }, 0, false } };

} // namespace

ContentSpecNode* TraverseSchema::traverseChoiceSequence(const DOMElement* const elemDecl, const int modelGroupType)
{
    (void)elemDecl;
    (void)modelGroupType;
    return 0;
}

ContentSpecNode* TraverseSchema::traverseAll(const DOMElement* const elemDecl)
{
    (void)elemDecl;
    return 0;
}

ContentSpecNode* TraverseSchema::traverseAny(const DOMElement* const anyDecl)
{
    (void)anyDecl;
    return 0;
}

void TraverseSchema::checkMinMax(ContentSpecNode* const specNode, const DOMElement* const elem, const int allContext)
{
    (void)specNode;
    (void)elem;
    (void)allContext;
}

TolvarGroupInfo* TraverseSchema::traverseGroupDecl(const DOMElement* const childElem, const bool topLevel)
{
    NestingGuard guard(*this, childElem);
    if (guard.entered())
        fAttributeChecker.checkAttributes(childElem,
            topLevel ? GeneralAttributeCheck::E_GroupGlobal : GeneralAttributeCheck::E_GroupRef, this, topLevel);
    return 0;
}

TolvarGroupInfo* TraverseSchema::processGroupRef(const DOMElement* const elem, const XMLCh* const refName)
{
    (void)elem;
    (void)refName;
    return 0;
}

void TraverseSchema::copyGroupElements(const DOMElement* const elem, TolvarGroupInfo* const fromGroup, TolvarGroupInfo* const toGroup, ComplexTypeInfo* const typeInfo)
{
    (void)elem;
    (void)fromGroup;
    (void)toGroup;
    (void)typeInfo;
}

void TraverseSchema::processElements(const DOMElement* const elem, ComplexTypeInfo* const baseTypeInfo, ComplexTypeInfo* const newTypeInfo)
{
    (void)elem;
    (void)baseTypeInfo;
    (void)newTypeInfo;
}

bool TraverseSchema::emptiableParticle(const ContentSpecNode* const specNode)
{
    // Without full checking every particle counts as emptiable, and so does
    // the missing particle of a base with simple content or a failed base.
    if (!fFullChecking || !specNode)
        return true;
    return specNode->getMinTotalRange() == 0;
}

// ===========================================================================
// Element declarations and substitution groups. Stand-ins: the attributes
// are checked, nothing is declared.
// ===========================================================================

namespace {

// References this family follows before a component is traversed.
const TraverseSchema::ReferenceKind kElementReferenceKinds[] = { { 0, 0, { 0, 0 }, 0, false } };

} // namespace

QName* TraverseSchema::traverseElementDecl(const DOMElement* const childElem, const bool topLevel)
{
    NestingGuard guard(*this, childElem);
    if (guard.entered())
        fAttributeChecker.checkAttributes(childElem,
            topLevel ? GeneralAttributeCheck::E_ElementGlobal : GeneralAttributeCheck::E_ElementLocal, this, topLevel);
    return 0;
}

SchemaElementDecl* TraverseSchema::createSchemaElementDecl(const DOMElement* const elem, const bool topLevel, const unsigned short elemType, bool& isDuplicate, const bool isFixedVal)
{
    (void)elem;
    (void)topLevel;
    (void)elemType;
    (void)isDuplicate;
    (void)isFixedVal;
    return 0;
}

QName* TraverseSchema::processElementDeclRef(const DOMElement* const elem, const XMLCh* const refName)
{
    (void)elem;
    (void)refName;
    return 0;
}

SchemaElementDecl* TraverseSchema::getSubstituteGroupElemDecl(const DOMElement* const elem, const XMLCh* const name, bool& noErrorDetected)
{
    (void)elem;
    (void)name;
    (void)noErrorDetected;
    return 0;
}

bool TraverseSchema::isSubstitutionGroupValid(const DOMElement* const elem, const SchemaElementDecl* const elemDecl, const ComplexTypeInfo* const typeInfo, const DatatypeValidator* const validator, const XMLCh* const elemName, const bool toEmit)
{
    (void)elem;
    (void)elemDecl;
    (void)typeInfo;
    (void)validator;
    (void)elemName;
    (void)toEmit;
    return false;
}

bool TraverseSchema::isSubstitutionGroupCircular(SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    (void)elemDecl;
    (void)subsElemDecl;
    return false;
}

void TraverseSchema::buildValidSubstitutionListF(const DOMElement* const elem, SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    (void)elem;
    (void)elemDecl;
    (void)subsElemDecl;
}

void TraverseSchema::buildValidSubstitutionListB(const DOMElement* const elem, SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl)
{
    (void)elem;
    (void)elemDecl;
    (void)subsElemDecl;
}

// ===========================================================================
// Attributes, attribute groups and attribute wildcards. Stand-ins: the
// attributes are checked, nothing is declared.
// ===========================================================================

namespace {

// References this family follows before a component is traversed.
const TraverseSchema::ReferenceKind kAttributeReferenceKinds[] = { { 0, 0, { 0, 0 }, 0, false } };

} // namespace

void TraverseSchema::traverseAttributeDecl(const DOMElement* const childElem, ComplexTypeInfo* const typeInfo,
    const bool topLevel)
{
    (void)typeInfo;
    NestingGuard guard(*this, childElem);
    if (guard.entered())
        fAttributeChecker.checkAttributes(childElem,
            topLevel ? GeneralAttributeCheck::E_AttributeGlobal : GeneralAttributeCheck::E_AttributeLocal, this,
            topLevel);
}

void TraverseSchema::processAttributeDeclRef(const DOMElement* const elem, ComplexTypeInfo* const typeInfo, const XMLCh* const refName, const XMLCh* const useVal, const XMLCh* const defaultVal, const XMLCh* const fixedVal)
{
    (void)elem;
    (void)typeInfo;
    (void)refName;
    (void)useVal;
    (void)defaultVal;
    (void)fixedVal;
}

TolvarAttGroupInfo* TraverseSchema::traverseAttributeGroupDecl(const DOMElement* const elem, ComplexTypeInfo* const typeInfo, const bool topLevel)
{
    (void)typeInfo;
    NestingGuard guard(*this, elem);
    if (guard.entered())
        fAttributeChecker.checkAttributes(elem,
            topLevel ? GeneralAttributeCheck::E_AttributeGroupGlobal : GeneralAttributeCheck::E_AttributeGroupRef, this,
            topLevel);
    return 0;
}

TolvarAttGroupInfo* TraverseSchema::processAttributeGroupRef(const DOMElement* const elem, const XMLCh* const refName, ComplexTypeInfo* const typeInfo)
{
    (void)elem;
    (void)refName;
    (void)typeInfo;
    return 0;
}

SchemaAttDef* TraverseSchema::traverseAnyAttribute(const DOMElement* const elem)
{
    (void)elem;
    return 0;
}

void TraverseSchema::processAttributes(const DOMElement* const elem, const DOMElement* const attElem, const XMLCh* const baseRawName, const XMLCh* const baseLocalPart, const XMLCh* const baseURI, ComplexTypeInfo* const typeInfo, const bool isBaseAnyType)
{
    (void)elem;
    (void)attElem;
    (void)baseRawName;
    (void)baseLocalPart;
    (void)baseURI;
    (void)typeInfo;
    (void)isBaseAnyType;
}

void TraverseSchema::attWildCardUnion(SchemaAttDef* const resultWildCard, const SchemaAttDef* const compareWildCard)
{
    (void)resultWildCard;
    (void)compareWildCard;
}

void TraverseSchema::attWildCardIntersection(SchemaAttDef* const resultWildCard, const SchemaAttDef* const toCompareWildCard)
{
    (void)resultWildCard;
    (void)toCompareWildCard;
}

bool TraverseSchema::isWildCardSubset(const SchemaAttDef* const baseAttWildCard, const SchemaAttDef* const childAttWildCard)
{
    (void)baseAttWildCard;
    (void)childAttWildCard;
    return false;
}

bool TraverseSchema::wildcardAllowsNamespace(const SchemaAttDef* const wildCard, const unsigned int nameURI)
{
    (void)wildCard;
    (void)nameURI;
    return false;
}

void TraverseSchema::checkAttDerivationOK(const DOMElement* const elem, const ComplexTypeInfo* const baseTypeInfo, const ComplexTypeInfo* const childTypeInfo)
{
    (void)elem;
    (void)baseTypeInfo;
    (void)childTypeInfo;
}

void TraverseSchema::checkAttDerivationOK(const DOMElement* const elem, const TolvarAttGroupInfo* const baseAttGrpInfo, const TolvarAttGroupInfo* const childAttGrpInfo)
{
    (void)elem;
    (void)baseAttGrpInfo;
    (void)childAttGrpInfo;
}

void TraverseSchema::copyAttGroupAttributes(const DOMElement* const elem, TolvarAttGroupInfo* const attGroup, TolvarAttGroupInfo* const enclosingAttGroup, ComplexTypeInfo* const typeInfo)
{
    (void)elem;
    (void)attGroup;
    (void)enclosingAttGroup;
    (void)typeInfo;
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
    Janitor<IdentityConstraint> janIC(ic);
    XMLCh* const key = const_cast<XMLCh*>(fStringPool->getValueForId(fStringPool->addOrFind(name)));
    fICNames->put(key, fTargetNSId, ic);
    if (!traverseIdentityConstraint(ic, icElem)) {
        fICNames->put(key, fTargetNSId, 0);
        return;
    }
    elemDecl->addIdentityConstraint(janIC.release());
}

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
    const XMLCh* uriText = findInScopePrefix(icElem, prefix);
    if (!uriText)
        uriText = resolvePrefixToURI(icElem, prefix, namespaceDepth);
    const int uriId = static_cast<int>(fURIStringPool->addOrFind(uriText ? uriText : XMLUni::fgZeroLenString));
    IdentityConstraint* const referred = fICNames ? fICNames->get(localPart, uriId) : 0;
    if (!referred) {
        reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::KeyReferenceDeclarationRefersUnknownKey, name, localPart);
        return;
    }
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
        if (atStart && *p != '/' && *p != '.')
            toFill.append(kSelf);
        toFill.append(*p);
        atStart = eachAlternative && *p == '|';
    }
}

} // namespace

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
            if (const XMLCh* const inner = fSchema.findInScopePrefix(fElem, prefix))
                return *inner ? fSchema.fURIStringPool->addOrFind(inner) : static_cast<unsigned int>(fSchema.fEmptyNSId);
            return fSchema.fNamespaceScope->getNamespaceForPrefix(prefix, fLevel);
        }

    private:
        TraverseSchema& fSchema;
        const int fLevel;
        const DOMElement* fElem;
    };

    ConstraintPrefixes prefixes(*this,
        namespaceDepth < 0 ? static_cast<int>(fCurrentDoc->getNamespaceScopeLevel()) : namespaceDepth);
    const unsigned int emptyId = static_cast<unsigned int>(fEmptyNSId);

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
    const DOMElement* current = selector;
    try {
        qualifyXPath(selectorXPath, true, fBuffer);
        prefixes.setElement(selector);
        Janitor<TolvarXPath> xpath(new (fMemoryManager) TolvarXPath(fBuffer.terminatedText(), fStringPool, 0,
            emptyId, true, fMemoryManager, &prefixes));
        ic->setSelector(new (fMemoryManager) IC_Selector(xpath.get(), ic));
        xpath.release();

        const DOMElement* field = XUtil::getNextSiblingElement(selector);
        if (!field) {
            reportSchemaError(icElem, XMLUni::fgXMLErrDomain, XMLErrs::ContentIdentityConstraintMustMatchAnnotation);
            return false;
        }
        for (; field; field = XUtil::getNextSiblingElement(field)) {
            current = field;
            if (!hasLocalName(field, SchemaSymbols::fgELT_FIELD)) {
                reportSchemaError(field, XMLUni::fgXMLErrDomain, XMLErrs::ContentIdentityConstraintMustMatchAnnotation);
                continue;
            }
            fAttributeChecker.checkAttributes(field, GeneralAttributeCheck::E_Field, this);
            checkContent(field, XUtil::getFirstChildElement(field), true);
            const XMLCh* const fieldXPath = getElementAttValue(field, SchemaSymbols::fgATT_XPATH, true);
            if (!fieldXPath || !*fieldXPath) {
                reportSchemaError(field, XMLUni::fgXMLErrDomain, XMLErrs::XpathExpressionEitherMissingEmpty);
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
    return ic->getFieldCount() > 0;
}

bool TraverseSchema::isIdentityConstraintName(const XMLCh* const constraintName)
{
    return XMLString::equals(constraintName, SchemaSymbols::fgELT_UNIQUE)
        || XMLString::equals(constraintName, SchemaSymbols::fgELT_KEY)
        || XMLString::equals(constraintName, SchemaSymbols::fgELT_KEYREF);
}

const DOMElement* TraverseSchema::checkIdentityConstraintContent(const DOMElement* const content)
{
    const DOMElement* elem = content;
    while (elem && isIdentityConstraintName(elem->getLocalName()))
        elem = XUtil::getNextSiblingElement(elem);
    return elem;
}

} // namespace tolvar
