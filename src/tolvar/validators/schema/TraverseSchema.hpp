// Compiles one schema document, parsed into a DOM tree, into a schema
// grammar, together with the documents it includes, imports or redefines.
// The constructor does the whole job; the caller deletes the object right
// afterwards. The traversal of each construct family lives in its own
// section of TraverseSchema.cpp.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TRAVERSESCHEMA_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TRAVERSESCHEMA_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/ArenaMemoryManager.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/PointerPairSet.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/schema/GeneralAttributeCheck.hpp>
#include <tolvar/validators/schema/SchemaInfo.hpp>
#include <tolvar/validators/schema/XSDErrorReporter.hpp>

#include <cstdint>

namespace tolvar {

class ComplexTypeInfo;
class ContentSpecNode;
class DOMElement;
class DatatypeValidator;
class DatatypeValidatorFactory;
class GrammarResolver;
class IdentityConstraint;
class InputSource;
class KVStringPair;
class NamespaceScope;
class QName;
class SchemaAttDef;
class SchemaElementDecl;
class SchemaGrammar;
class TolvarAttGroupInfo;
class TolvarGroupInfo;
class XMLAttDef;
class XMLEntityHandler;
class XMLErrorReporter;
class XMLScanner;
class XMLStringPool;
class XSDDOMParser;
class XSDLocator;

class TraverseSchema : public XMemory {
public:
    // What unwinds the traversal of one complex type.
    enum ExceptionCodes { NoException = 0, BadDefinition = 1, BaseNotReady = 2 };

    // Contexts of occurrence bounds inside and around all groups.
    enum { Not_All_Context = 0, All_Element = 1, Group_Ref_With_All = 2, All_Group = 4 };

    // Categories of global declarations, the indexes of fGlobalDecls.
    enum {
        ENUM_ELT_SIMPLETYPE = 0,
        ENUM_ELT_COMPLEXTYPE = 1,
        ENUM_ELT_ELEMENT = 2,
        ENUM_ELT_ATTRIBUTE = 3,
        ENUM_ELT_ATTRIBUTEGROUP = 4,
        ENUM_ELT_GROUP = 5,
        ENUM_ELT_SIZE = 6
    };

    // Inline definitions nested deeper than this are not traversed.
    static constexpr unsigned int fgMaxNestingDepth = 256;
    // A substitution group joins no head above this many heads.
    static constexpr unsigned int fgMaxSubstitutionChain = 256;

    // One kind of reference to a top-level component: the attribute of a
    // schema element that names it, and the categories (SchemaInfo's)
    // searched in order for it; a list names several. Each construct
    // family lists its kinds in its section of the source; the driver
    // resolves them before a component is traversed, far end first.
    struct ReferenceKind {
        const XMLCh* fElementName;
        const XMLCh* fAttributeName;
        unsigned short fCategories[2];
        unsigned short fCategoryCount;
        bool fIsList;
    };

    // Counts the nesting of constructs under traversal. A construct that
    // would pass the limit is reported once at its element and must not
    // be traversed.
    class NestingGuard {
    public:
        NestingGuard(TraverseSchema& schema, const DOMElement* const elem);
        ~NestingGuard();
        bool entered() const { return fEntered; }

    private:
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        TraverseSchema& fSchema;
        bool fEntered;
    };

    // Test seam: more reference kinds, a say over top-level children the
    // driver does not know, and a look at every top-level traversal.
    class Seam {
    public:
        virtual ~Seam();
        // Terminated by an entry with a null element name; null for none.
        virtual const ReferenceKind* referenceKinds() const;
        // True when the seam traversed the child itself.
        virtual bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child);
        virtual void topLevelTraversed(TraverseSchema& schema, const DOMElement* const child, const bool onDemand);
        // What a simple type hands to the datatype factory (no facets for a
        // union).
        virtual void creatingDatatypeValidator(const XMLCh* const typeName,
            const DatatypeValidator* const baseValidator, const RefHashTableOf<KVStringPair>* const facets,
            const RefArrayVectorOf<XMLCh>* const enums, const bool isList);
    };

    TraverseSchema(DOMElement* const schemaRoot, XMLStringPool* const uriStringPool,
        SchemaGrammar* const schemaGrammar, GrammarResolver* const grammarResolver, XMLScanner* const xmlScanner,
        const XMLCh* const schemaURL, XMLEntityHandler* const entityHandler, XMLErrorReporter* const errorReporter,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The same with a test seam (not owned).
    TraverseSchema(DOMElement* const schemaRoot, XMLStringPool* const uriStringPool,
        SchemaGrammar* const schemaGrammar, GrammarResolver* const grammarResolver, XMLScanner* const xmlScanner,
        const XMLCh* const schemaURL, XMLEntityHandler* const entityHandler, XMLErrorReporter* const errorReporter,
        MemoryManager* const manager, Seam* const seam);
    ~TraverseSchema();

    // Errors at a schema element's position, or at one kept earlier.
    void reportSchemaError(const DOMElement* const elem, const XMLCh* const msgDomain, const int errorCode);
    void reportSchemaError(const DOMElement* const elem, const XMLCh* const msgDomain, const int errorCode,
        const XMLCh* const text1, const XMLCh* const text2 = 0, const XMLCh* const text3 = 0,
        const XMLCh* const text4 = 0);
    void reportSchemaError(const XSDLocator* const aLocator, const XMLCh* const msgDomain, const int errorCode);
    void reportSchemaError(const XSDLocator* const aLocator, const XMLCh* const msgDomain, const int errorCode,
        const XMLCh* const text1, const XMLCh* const text2 = 0, const XMLCh* const text3 = 0,
        const XMLCh* const text4 = 0);

    // A compiled simple type: built-in for the schema namespace, else a
    // user type of that namespace's grammar; never reports.
    DatatypeValidator* getDatatypeValidator(const XMLCh* const uriStr, const XMLCh* const localPartStr);

    // Makes a record current again; Import also switches grammars.
    void restoreSchemaInfo(SchemaInfo* const toRestore, SchemaInfo::ListType const aListType = SchemaInfo::Include,
        const int saveScope = -1);

    unsigned int getNestingDepth() const { return fNestingDepth; }
    // The record of the document being traversed (for seams).
    const SchemaInfo* getCurrentSchemaInfo() const { return fCurrentDoc; }

private:
    TraverseSchema(const TraverseSchema&) = delete;
    TraverseSchema& operator=(const TraverseSchema&) = delete;

    // ---- driver
    void run(DOMElement* const schemaRoot, const XMLCh* const schemaURL);
    void init();
    void cleanUp();
    void preprocessSchema(DOMElement* const schemaRoot, const XMLCh* const schemaURL);
    void traverseSchemaHeader(const DOMElement* const schemaRoot);
    void retrieveNamespaceMapping(const DOMElement* const elem);
    void preprocessChildren(const DOMElement* const schemaRoot);
    void doTraverseSchema(const DOMElement* const schemaRoot);
    // The keyrefs of the current namespace, then the document is traversed.
    void finishSchemaDocument();
    void processChildren(const DOMElement* const root);
    // The top-level children from child on, after the leading include,
    // import and redefine children, then the deferred anonymous types.
    void processTopLevelChildren(const DOMElement* child);
    // Interns the component key of name (target namespace, comma, name).
    unsigned int componentKeyId(const XMLCh* const name);
    bool isGlobalDecl(const unsigned short category, const unsigned int keyId) const;
    void addGlobalDecl(const unsigned short category, const unsigned int keyId);
    // A top-level child by category, as the driver or a reference needs it.
    void traverseTopLevelComponent(const DOMElement* const child, const unsigned short category);
    // Traverses the top-level components that child refers to, directly or
    // by chains of references, far end first, with a heap stack.
    void resolveReferenceChains(const DOMElement* const child);
    void collectReferences(const DOMElement* const root, ValueVectorOf<const DOMElement*>& targets,
        ValueVectorOf<SchemaInfo*>& targetDocs, ValueVectorOf<unsigned short>& targetCategories);
    void addReferenceTargets(const DOMElement* const elem, const XMLCh* const value, const ReferenceKind& kind,
        ValueVectorOf<const DOMElement*>& targets, ValueVectorOf<SchemaInfo*>& targetDocs,
        ValueVectorOf<unsigned short>& targetCategories);
    // The value of the attribute, trimmed and interned; "" when empty,
    // null when absent.
    const XMLCh* getElementAttValue(const DOMElement* const elem, const XMLCh* const attName,
        const bool toTrim = false);
    // The prefix of a qualified name and its local part, both interned.
    const XMLCh* getPrefix(const XMLCh* const rawName);
    const XMLCh* getLocalPart(const XMLCh* const rawName);
    // The element's own xmlns declarations, innermost first, up to the
    // root; null when none binds the prefix.
    const XMLCh* findInScopePrefix(const DOMElement* const elem, const XMLCh* const prefix);
    // resolvePrefixToURI without the report; null when nothing binds it.
    const XMLCh* resolvePrefixToURIQuietly(const DOMElement* const elem, const XMLCh* const prefix);

    // ---- schema errors, annotations, notations and prefixes
    const XMLCh* resolvePrefixToURI(const DOMElement* const elem, const XMLCh* const prefix);
    const XMLCh* resolvePrefixToURI(const DOMElement* const elem, const XMLCh* const prefix,
        const unsigned int namespaceDepth);
    void traverseAnnotationDecl(const DOMElement* const childElem, const bool topLevel = false);
    const XMLCh* traverseNotationDecl(const DOMElement* const childElem);
    const XMLCh* traverseNotationDecl(const DOMElement* const childElem, const XMLCh* const name,
        const XMLCh* const uriStr);

    // ---- include, import and redefine
    InputSource* resolveSchemaLocation(const XMLCh* const loc);
    void preprocessInclude(const DOMElement* const elemNode);
    void preprocessImport(const DOMElement* const elemNode);
    void preprocessRedefine(const DOMElement* const redefineElem);
    bool openRedefinedSchema(const DOMElement* const redefineElem);
    void renameRedefinedComponents(const DOMElement* const redefineElem, SchemaInfo* const redefiningSchemaInfo,
        SchemaInfo* const redefinedSchemaInfo);
    bool validateRedefineNameChange(const DOMElement* const redefineChildElem, const XMLCh* const redefineChildElemName,
        const XMLCh* const redefineChildDeclName, const int redefineNameCounter,
        SchemaInfo* const redefiningSchemaInfo);
    int changeRedefineGroup(const DOMElement* const redefineChildElem, const XMLCh* const redefineChildComponentName,
        const XMLCh* const redefineChildTypeName, const int redefineNameCounter);
    // False when the component named is not in the redefined document.
    bool fixRedefinedSchema(const DOMElement* const elem, SchemaInfo* const redefinedSchemaInfo,
        const XMLCh* const redefineChildComponentName, const XMLCh* const redefineChildTypeName,
        const int redefineNameCounter);
    void traverseInclude(const DOMElement* const childElem);
    void traverseImport(const DOMElement* const childElem);
    void traverseRedefine(const DOMElement* const childElem);
    struct DocumentFrame;
    // The leading children of root and of every document they reach, in
    // either pass, from a stack of documents: a document reached is done
    // whole before the next child of the one that reached it. Called while
    // a walk of the same pass runs, it only puts root on that walk.
    void walkDocuments(const DOMElement* const root, const bool preprocessing);
    // What becomes current again when the document last put on the
    // running walk is done; after a redefined document, the redefine
    // element's own children follow.
    void returnAfterDocument(SchemaInfo* const returnTo, const SchemaInfo::ListType kind,
        const DOMElement* const redefineElem = 0);
    void leaveDocument(const DocumentFrame& frame, const bool preprocessing);
    // The URL of the document a location names, and its source when it had
    // to be resolved; null when nothing can be read. A location resolved
    // before from the same document, whose record exists, is not asked
    // for again.
    const XMLCh* locateSchemaDocument(const DOMElement* const referringElem, const XMLCh* const location,
        const int namespaceId, Janitor<InputSource>& source);
    // The root of the document read from source, or null.
    DOMElement* openSchemaDocument(const DOMElement* const referringElem, InputSource& source);
    // Unprefixed names of a document without target namespace resolve to
    // the including namespace.
    void adjustChameleon(DOMElement* const root);
    // A new current record for an included or redefined document.
    SchemaInfo* addIncludedSchemaInfo(const XMLCh* const url, const DOMElement* const root,
        const DOMElement* const referringElem);
    // Whether a qualified name names the component name of the target
    // namespace.
    bool namesRedefinedComponent(const DOMElement* const elem, const XMLCh* const rawName, const XMLCh* const name);
    // The text followed by counter times the redefinition suffix, interned.
    const XMLCh* redefinedName(const XMLCh* const name, const int counter);
    ValueVectorOf<DocumentFrame>* fPreprocessFrames = 0;
    ValueVectorOf<DocumentFrame>* fTraversalFrames = 0;
    // (location, id of the referring document's URL) -> the URL it resolved
    // to; pool strings, not owned.
    Janitor<RefHash2KeysTableOf<XMLCh>> fLocatedDocuments { 0 };

    // ---- simple types and type lookup
    DatatypeValidator* traverseSimpleTypeDecl(const DOMElement* const childElem, const bool topLevel = true,
        int baseRefContext = 0);
    DatatypeValidator* traverseByList(const DOMElement* const rootElem, const DOMElement* const contentElem,
        const XMLCh* const typeName, const XMLCh* const qualifiedName, const int finalSet);
    DatatypeValidator* traverseByRestriction(const DOMElement* const rootElem, const DOMElement* const contentElem,
        const XMLCh* const typeName, const XMLCh* const qualifiedName, const int finalSet);
    DatatypeValidator* traverseByUnion(const DOMElement* const rootElem, const DOMElement* const contentElem,
        const XMLCh* const typeName, const XMLCh* const qualifiedName, const int finalSet, int baseRefContext);
    DatatypeValidator* checkForSimpleTypeValidator(const DOMElement* const content, int baseRefContext = 0);
    void checkFixedFacet(const DOMElement* const elem, const XMLCh* const facetName,
        const DatatypeValidator* const baseDV, unsigned int& flags);
    void checkEnumerationRequiredNotation(const DOMElement* const elem, const XMLCh* const name,
        const XMLCh* const typeStr);
    int parseFinalSet(const DOMElement* const elem, const int finalType, const bool isRoot = false);
    DatatypeValidator* findDTValidator(const DOMElement* const elem, const XMLCh* const derivedTypeName,
        const XMLCh* const baseTypeName, const int baseRefContext);
    DatatypeValidator* getAttrDatatypeValidatorNS(const DOMElement* const elem, const XMLCh* localPart,
        const XMLCh* typeURI);
    DatatypeValidator* getElementTypeValidator(const DOMElement* const elem, const XMLCh* const typeStr,
        bool& noErrorDetected, const XMLCh* const otherSchemaURI);
    const XMLCh* checkTypeFromAnotherSchema(const DOMElement* const elem, const XMLCh* const typeStr);
    ComplexTypeInfo* getElementComplexTypeInfo(const DOMElement* const elem, const XMLCh* const typeStr,
        bool& noErrorDetected, const XMLCh* const otherSchemaURI);
    ComplexTypeInfo* getTypeInfoFromNS(const DOMElement* const elem, const XMLCh* const uriStr,
        const XMLCh* const localPart);
    struct FacetSet;
    // Steps of a simple type's traversal after its key is known.
    DatatypeValidator* traverseSimpleTypeContent(const DOMElement* const childElem, const bool topLevel,
        const int baseRefContext, const XMLCh* const name, const XMLCh* const qualifiedName,
        const unsigned int keyId);
    // The attribute check and sibling check of a restriction, list or union.
    void checkVarietyElement(const DOMElement* const contentElem, const unsigned short elemContext);
    // The base of a restriction or the item type of a list: named, or the
    // simpleType that comes first; rest is the content after it.
    DatatypeValidator* traverseVarietyBase(const DOMElement* const contentElem, const XMLCh* const typeName,
        const XMLCh* const baseTypeName, const int baseRefContext, const int inlineContext, const int missingCode,
        const DOMElement*& rest);
    bool hasSimpleTypeFailed(const unsigned int keyId) const;
    void markSimpleTypeFailed(const unsigned int keyId);
    // The interned key (target namespace, comma, name) of a type and its id.
    const XMLCh* qualifiedTypeKey(const XMLCh* const localName, unsigned int& keyId);
    unsigned int typeKeyId(const XMLCh* const uriStr, const XMLCh* const localPart);
    // "S" or "C" and the next number that no type of the documents has.
    const XMLCh* anonymousTypeName(const XMLCh letter);
    bool isTypeNameTaken(const XMLCh* const name);
    // One facet element into the set; false when it is not a facet.
    bool addFacet(const DOMElement* const facetElem, DatatypeValidator* const baseValidator, FacetSet& facets,
        const bool forSimpleContent);
    XMLCh* notationEnumerationValue(const DOMElement* const facetElem, const XMLCh* const value);
    // The factory call with its reports; the facets pass to the factory.
    DatatypeValidator* createDerivedValidator(const DOMElement* const elem, const XMLCh* const typeName,
        const XMLCh* const qualifiedName, DatatypeValidator* const baseValidator, FacetSet& facets,
        const bool isList, const int finalSet);
    bool isTargetNamespace(const XMLCh* const uriStr) const;
    bool importsNamespace(const XMLCh* const uriStr);
    SchemaInfo* importRecordOf(const XMLCh* const uriStr);
    // The top-level type of that name in the current document or its
    // include chain, traversed on demand (the record that has it becomes
    // current).
    DatatypeValidator* traverseTopLevelSimpleTypeNamed(const XMLCh* const localPart);
    ComplexTypeInfo* traverseTopLevelComplexTypeNamed(const XMLCh* const localPart);

    // ---- complex types and simple content
    int traverseComplexTypeDecl(const DOMElement* const childElem, const bool topLevel = true,
        const XMLCh* const recursingTypeName = 0);
    ComplexTypeInfo* checkForComplexTypeInfo(const DOMElement* const content);
    void traverseComplexContentDecl(const XMLCh* const typeName, const DOMElement* const contentDecl,
        ComplexTypeInfo* const typeInfo, const bool isMixed);
    void traverseSimpleContentDecl(const XMLCh* const typeName, const XMLCh* const qualifiedName,
        const DOMElement* const contentDecl, ComplexTypeInfo* const typeInfo);
    void processComplexContent(const DOMElement* const elem, const XMLCh* const typeName,
        const DOMElement* const childElem, ComplexTypeInfo* const typeInfo, const XMLCh* const baseRawName,
        const XMLCh* const baseLocalPart, const XMLCh* const baseURI, const bool isMixed,
        const bool isBaseAnyType = false);
    void processBaseTypeInfo(const DOMElement* const elem, const XMLCh* const baseName, const XMLCh* const localPart,
        const XMLCh* const uriStr, ComplexTypeInfo* const typeInfo);
    void defaultComplexTypeInfo(ComplexTypeInfo* const typeInfo);
    int parseBlockSet(const DOMElement* const elem, const int blockType, const bool isRoot = false);
    // The derivation method of a restriction or extension element, and its
    // base: the raw name returned, its local part and namespace set.
    const XMLCh* traverseDerivation(const DOMElement* const derivation, ComplexTypeInfo* const typeInfo,
        const bool inSimpleContent, const XMLCh*& localPart, const XMLCh*& uri);
    // Whether the key id is on the type stack from fTypeStackStart on, or
    // below it.
    bool isOnTypeStack(const unsigned int keyId, const bool aboveStart) const;
    ComplexTypeInfo* registeredComplexType(const XMLCh* const uriStr, const XMLCh* const typeKey);
    // The facets of a simple-content restriction; returns where they end.
    const DOMElement* restrictSimpleContent(const DOMElement* const derivation, const XMLCh* const typeName,
        const XMLCh* const qualifiedName, const DOMElement* const firstFacet, ComplexTypeInfo* const typeInfo);

    // ---- particles and model groups
    const DOMElement* checkContent(const DOMElement* const rootElem, const DOMElement* const contentElem,
        const bool isEmpty);
    ContentSpecNode* traverseChoiceSequence(const DOMElement* const elemDecl, const int modelGroupType);
    ContentSpecNode* traverseAll(const DOMElement* const elemDecl);
    ContentSpecNode* traverseAny(const DOMElement* const anyDecl);
    void checkMinMax(ContentSpecNode* const specNode, const DOMElement* const elem,
        const int allContext = Not_All_Context);
    TolvarGroupInfo* traverseGroupDecl(const DOMElement* const childElem, const bool topLevel = true);
    TolvarGroupInfo* processGroupRef(const DOMElement* const elem, const XMLCh* const refName);
    void copyGroupElements(const DOMElement* const elem, TolvarGroupInfo* const fromGroup,
        TolvarGroupInfo* const toGroup, ComplexTypeInfo* const typeInfo);
    void processElements(const DOMElement* const elem, ComplexTypeInfo* const baseTypeInfo,
        ComplexTypeInfo* const newTypeInfo);
    bool emptiableParticle(const ContentSpecNode* const specNode);
    // Whether both bounds of a particle's element are 0, so that it stands
    // for nothing; its attributes are checked, nothing else is traversed.
    bool skipAbsentParticle(const DOMElement* const elem);
    // Appends to a type's or group's elements unless already there.
    void addElementOnce(ComplexTypeInfo* const typeInfo, SchemaElementDecl* const elemDecl);
    void addElementOnce(TolvarGroupInfo* const groupInfo, SchemaElementDecl* const elemDecl);
    // Enters a local declaration of a group or base type under newScope,
    // unless lookupScope has one of its name (XMLErrs 79 when its type
    // differs); true when it was entered.
    bool registerInScope(const DOMElement* const elem, SchemaElementDecl* const elemDecl,
        const unsigned int lookupScope, const int newScope);

    // ---- element declarations and substitution groups
    QName* traverseElementDecl(const DOMElement* const childElem, const bool topLevel = false);
    SchemaElementDecl* createSchemaElementDecl(const DOMElement* const elem, const bool topLevel,
        const unsigned short elemType, bool& isDuplicate, const bool isFixedVal);
    QName* processElementDeclRef(const DOMElement* const elem, const XMLCh* const refName);
    SchemaElementDecl* getSubstituteGroupElemDecl(const DOMElement* const elem, const XMLCh* const name,
        bool& noErrorDetected);
    bool isSubstitutionGroupValid(const DOMElement* const elem, const SchemaElementDecl* const elemDecl,
        const ComplexTypeInfo* const typeInfo, const DatatypeValidator* const validator,
        const XMLCh* const elemName, const bool toEmit = true);
    bool isSubstitutionGroupCircular(SchemaElementDecl* const elemDecl, SchemaElementDecl* const subsElemDecl);
    void buildValidSubstitutionListF(const DOMElement* const elem, SchemaElementDecl* const elemDecl,
        SchemaElementDecl* const subsElemDecl);
    void buildValidSubstitutionListB(const DOMElement* const elem, SchemaElementDecl* const elemDecl,
        SchemaElementDecl* const subsElemDecl);
    // The checks of an element's value constraint against its type.
    void checkValueConstraint(const DOMElement* const elem, const XMLCh* const name, const XMLCh* const value,
        const ComplexTypeInfo* const typeInfo, DatatypeValidator* const validator, const int modelType,
        const ContentSpecNode* const contentSpec);
    // Keys and uniques of a new declaration; key references are recorded.
    void traverseElementConstraints(const DOMElement* const elem, SchemaElementDecl* const elemDecl);
    // The heads from head up, head included, counted to one past the limit.
    unsigned int headChainLength(const SchemaElementDecl* const head);
    // The members of head in this grammar's table; a list that only the
    // grammar of the head's namespace has is copied in. Null when none.
    ValueVectorOf<SchemaElementDecl*>* substitutionListOf(const SchemaElementDecl* const head);
    ValueVectorOf<SchemaElementDecl*>* putSubstitutionList(
        RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const table, const SchemaElementDecl* const head,
        ValueVectorOf<SchemaElementDecl*>* const list);
    SchemaGrammar* schemaGrammarOf(const unsigned int uriId);
    // Appends unless already there; false when it was.
    bool addSubstitute(ValueVectorOf<SchemaElementDecl*>* const list, SchemaElementDecl* const elemDecl);
    bool holdsSubstitute(ValueVectorOf<SchemaElementDecl*>* const list, const SchemaElementDecl* const elemDecl);
    // The member also joins head's lists in the grammars that import this one.
    void addToImportersLists(const SchemaElementDecl* const head, SchemaElementDecl* const elemDecl);
    // Records a new member of head's group and propagates it along heads.
    void addSubstitutionGroupMember(const DOMElement* const elem, SchemaElementDecl* const elemDecl,
        SchemaElementDecl* const subsElemDecl);

    // ---- attributes, attribute groups and attribute wildcards
    void traverseAttributeDecl(const DOMElement* const childElem, ComplexTypeInfo* const typeInfo,
        const bool topLevel = false);
    void processAttributeDeclRef(const DOMElement* const elem, ComplexTypeInfo* const typeInfo,
        const XMLCh* const refName, const XMLCh* const useVal, const XMLCh* const defaultVal,
        const XMLCh* const fixedVal);
    TolvarAttGroupInfo* traverseAttributeGroupDecl(const DOMElement* const elem, ComplexTypeInfo* const typeInfo,
        const bool topLevel = false);
    TolvarAttGroupInfo* processAttributeGroupRef(const DOMElement* const elem, const XMLCh* const refName,
        ComplexTypeInfo* const typeInfo);
    SchemaAttDef* traverseAnyAttribute(const DOMElement* const elem);
    void processAttributes(const DOMElement* const elem, const DOMElement* const attElem,
        const XMLCh* const baseRawName, const XMLCh* const baseLocalPart, const XMLCh* const baseURI,
        ComplexTypeInfo* const typeInfo, const bool isBaseAnyType = false);
    void attWildCardUnion(SchemaAttDef* const resultWildCard, const SchemaAttDef* const compareWildCard);
    void attWildCardIntersection(SchemaAttDef* const resultWildCard, const SchemaAttDef* const toCompareWildCard);
    bool isWildCardSubset(const SchemaAttDef* const baseAttWildCard, const SchemaAttDef* const childAttWildCard);
    bool wildcardAllowsNamespace(const SchemaAttDef* const wildCard, const unsigned int nameURI);
    void checkAttDerivationOK(const DOMElement* const elem, const ComplexTypeInfo* const baseTypeInfo,
        const ComplexTypeInfo* const childTypeInfo);
    void checkAttDerivationOK(const DOMElement* const elem, const TolvarAttGroupInfo* const baseAttGrpInfo,
        const TolvarAttGroupInfo* const childAttGrpInfo);
    void copyAttGroupAttributes(const DOMElement* const elem, TolvarAttGroupInfo* const attGroup,
        TolvarAttGroupInfo* const enclosingAttGroup, ComplexTypeInfo* const typeInfo);
    // A default or fixed value checked by the attribute's simple type.
    void checkAttValueConstraint(const DOMElement* const elem, DatatypeValidator* const validator,
        const int attType, const XMLCh* const value);
    // One ID attribute per group being built, else per complex type; false
    // (reported) for a second one.
    bool admitIDAttribute(const DOMElement* const elem, const XMLCh* const name, ComplexTypeInfo* const typeInfo,
        TolvarAttGroupInfo* const attGroup);
    // Adopts use into the type and, a copy when both, into the group.
    void addAttributeUse(SchemaAttDef* const use, ComplexTypeInfo* const typeInfo, TolvarAttGroupInfo* const attGroup);
    // A derived attribute use against the base's use of its name (null:
    // none, then the base wildcard must admit it).
    void checkAttUseRestriction(const DOMElement* const elem, const SchemaAttDef* const baseUse,
        const SchemaAttDef* const derivedUse, const bool admittedByBaseWildCard);
    // An attribute group whose traversal is under way.
    bool isAttGroupInTraversal(const DOMElement* const groupElem) const;
    struct AttGroupNames;
    std::uint64_t attributeNameKey(const XMLCh* const localPart, const unsigned int uriId);
    // Whether the attribute group being built has an attribute of the name.
    bool currentAttGroupHas(const XMLCh* const localPart, const unsigned int uriId);
    AttGroupNames* fCurrentAttGroupNames = 0;
    friend class TraverseSchemaAttributesTestAccess;

    // ---- identity constraints
    void traverseUnique(const DOMElement* const icElem, SchemaElementDecl* const elemDecl);
    void traverseKey(const DOMElement* const icElem, SchemaElementDecl* const elemDecl);
    void traverseKeyRef(const DOMElement* const icElem, SchemaElementDecl* const elemDecl,
        const unsigned int namespaceDepth);
    // namespaceDepth: the namespace-scope level whose prefixes the
    // expressions use; -1 for the current document's.
    bool traverseIdentityConstraint(
        IdentityConstraint* const ic, const DOMElement* const icElem, const int namespaceDepth = -1);
    // Whether the current document has an import of the namespace, with or
    // without a document to read.
    bool declaresImportOf(const XMLCh* const uriStr);
    void traverseUniqueOrKey(const DOMElement* const icElem, SchemaElementDecl* const elemDecl, const short icType);
    bool isIdentityConstraintName(const XMLCh* const constraintName);
    const DOMElement* checkIdentityConstraintContent(const DOMElement* const content);

    // ---- state
    bool fFullChecking;
    int fTargetNSId;
    int fEmptyNSId;
    int fCurrentScope;
    int fScopeCounter;
    unsigned int fAnonTypeCounter;
    int fTypeStackStart;
    const XMLCh* fTargetNS;
    DatatypeValidatorFactory* fDatatypes;
    GrammarResolver* fGrammarResolver;
    SchemaGrammar* fGrammar;
    XMLEntityHandler* fEntityHandler;
    XMLErrorReporter* fUserErrorReporter;
    XMLStringPool* fURIStringPool;
    XMLStringPool* fStringPool;
    XMLBuffer fBuffer;
    XMLBuffer fPrefixBuffer;
    XMLScanner* fScanner;
    NamespaceScope* fNamespaceScope;
    RefHashTableOf<XMLAttDef>* fGlobalAttributes;
    RefHashTableOf<ComplexTypeInfo>* fComplexTypes;
    RefHashTableOf<TolvarGroupInfo>* fGroups;
    RefHashTableOf<TolvarAttGroupInfo>* fAttGroups;
    RefHashTableOf<ValueVectorOf<SchemaElementDecl*>>* fKeyrefElemsByNS;
    RefHashTableOf<SchemaInfo>* fDocByNode;
    SchemaInfo* fCurrentDoc;
    TolvarGroupInfo* fCurrentGroup;
    TolvarAttGroupInfo* fCurrentAttGroup;
    ComplexTypeInfo* fCurrentComplexType;
    ValueVectorOf<unsigned int>* fTypeNameStack;
    ValueVectorOf<unsigned int>* fGroupNameStack;
    ValueVectorOf<unsigned int>* fKeyrefLevels;
    ValueVectorOf<SchemaElementDecl*>* fKeyrefElems;
    ValueVectorOf<const DOMElement*>* fAttGroupStack;
    ValueVectorOf<unsigned int>** fGlobalDecls;
    RefHashTableOf<ValueVectorOf<DOMElement*>>* fKeyrefNodes;
    RefHashTableOf<ValueVectorOf<unsigned int>>* fKeyrefLevelsByNS;
    RefHash2KeysTableOf<XMLCh>* fNotationNames;
    RefHash2KeysTableOf<XMLCh>* fRedefinedNames;
    RefHash2KeysTableOf<IdentityConstraint>* fICNames;
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* fSubstitutionGroups;
    RefHash2KeysTableOf<SchemaInfo>* fDocs;
    XSDDOMParser* fDocParser;
    XSDErrorReporter fErrorReporter;
    XSDLocator* fLocator;
    // Everything the traversal makes comes from this arena, which the
    // grammars it fills keep alive until their last record is freed.
    ArenaMemoryManager::Owner fArena;
    MemoryManager* fMemoryManager;
    GeneralAttributeCheck fAttributeChecker;

    // Beside each of fGlobalDecls, a bitmap by key id, so that a duplicate
    // check costs no scan of the vector.
    ValueVectorOf<unsigned char>* fGlobalDeclBits[ENUM_ELT_SIZE];
    // Top-level elements the reference worklist traversed (pointer keys;
    // the values are unused) and those on its stack.
    RefHashTableOf<XMLCh>* fResolvedComponents;
    RefHashTableOf<XMLCh>* fComponentsInProgress;
    unsigned int fNestingDepth;
    Seam* fSeam;
    // Named simple types whose traversal failed, by key id, and whether one
    // of them is being traversed again.
    Janitor<ValueVectorOf<unsigned char>> fFailedSimpleTypes { 0 };
    bool fRetraversingFailedType = false;
    // The members of element lists and substitution lists, so that adding
    // one unless already there costs no scan.
    PointerPairSet fListMembers { fMemoryManager };

    friend class GeneralAttributeCheck;
    friend class TraverseSchemaTestAccess;
    friend class TraverseSchemaIdentityTestAccess;
    friend class NestingGuard;
};

} // namespace tolvar

#endif
