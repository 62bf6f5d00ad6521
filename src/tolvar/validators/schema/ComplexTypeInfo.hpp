// A compiled complex type: its derivation, its attribute declarations and
// wildcard, the element declarations it contains, and its content as a
// content-spec tree from which the content model is made on first use.
//
// The traversal's tree carries occurrence bounds on every node; making the
// model rewrites it once into the content models' form, where operators
// express repetition: a particle of bounds (2, 4) becomes a, a, a?, a?.
// Bounds too large to write out that way (a leaf or wildcard whose max is
// above 64, or whose copies would take the model past 4,096 positions)
// stay on the node as one counted position, which the DFA model counts
// instead of unrolling.
#ifndef TOLVAR_VALIDATORS_SCHEMA_COMPLEXTYPEINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_COMPLEXTYPEINFO_HPP

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaAttDefList.hpp>

namespace tolvar {

class DatatypeValidator;
class GrammarResolver;
class SchemaElementDecl;
class SchemaGrammar;
class XMLContentModel;
class XMLStringPool;
class XMLValidator;
class XSDLocator;

class ComplexTypeInfo : public XMemory {
public:
    ComplexTypeInfo(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ComplexTypeInfo();

    ComplexTypeInfo(const ComplexTypeInfo&) = delete;
    ComplexTypeInfo& operator=(const ComplexTypeInfo&) = delete;

    bool getAnonymous() const { return fAnonymous; }
    bool getAbstract() const { return fAbstract; }
    bool getAdoptContentSpec() const { return fAdoptContentSpec; }
    bool containsAttWithTypeId() const { return fAttWithTypeId; }
    bool getPreprocessed() const { return fPreprocessed; }
    // A derivation bit: 2 extension, 4 restriction (0 for none).
    int getDerivedBy() const { return fDerivedBy; }
    int getBlockSet() const { return fBlockSet; }
    int getFinalSet() const { return fFinalSet; }
    int getScopeDefined() const { return fScopeDefined; }
    unsigned int getElementId() const { return fElemId; }
    // A SchemaElementDecl::ModelTypes value.
    int getContentType() const { return fContentType; }
    // "uri,local"; null until set.
    const XMLCh* getTypeName() const { return fTypeName; }
    // The text after the first comma of the name (the whole name when it
    // has none), and the text before it (empty then); null without a name.
    const XMLCh* getTypeLocalName() const;
    const XMLCh* getTypeUri() const;
    DatatypeValidator* getBaseDatatypeValidator() const { return fBaseDatatypeValidator; }
    DatatypeValidator* getDatatypeValidator() const { return fDatatypeValidator; }
    ComplexTypeInfo* getBaseComplexTypeInfo() const { return fBaseComplexTypeInfo; }
    ContentSpecNode* getContentSpec() const { return fContentSpec; }
    SchemaAttDef* getAttWildCard() const { return fAttWildCard; }
    XSDLocator* getLocator() const { return fLocator; }
    // Null until the first attribute is added or asked for.
    RefHash2KeysTableOf<SchemaAttDef>* getAttDefs() const { return fAttDefs; }
    // The declaration of the attribute, or null.
    SchemaAttDef* getAttDef(const XMLCh* const baseName, const int uriId) const;
    bool hasAttDefs() const { return fAttDefs && !fAttDefs->isEmpty(); }
    // The list over the attribute table (both made when missing), restarted.
    SchemaAttDefList& getAttDefList();
    unsigned int elementCount() const { return fElements ? fElements->size() : 0; }
    SchemaElementDecl* elementAt(const unsigned int index) const;
    RefVectorOf<SchemaElementDecl>* getElements() const { return fElements; }
    bool containsElement(const SchemaElementDecl* const element) const;
    RefVectorOf<ContentSpecNode>* getSpecNodesToDelete() const { return fSpecNodesToDelete; }
    // The URI ids that the leaves of the spec prepared for the unique
    // particle attribution check carried before they were numbered.
    unsigned int* getContentSpecOrgURI() const { return fContentSpecOrgURI; }
    unsigned int getContentSpecOrgURICount() const { return fContentSpecOrgURICount; }
    unsigned int getContentSpecOrgURISize() const { return fContentSpecOrgURISize; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    void setAnonymous() { fAnonymous = true; }
    void setAbstract(const bool isAbstract) { fAbstract = isAbstract; }
    void setAdoptContentSpec(const bool toAdopt) { fAdoptContentSpec = toAdopt; }
    void setAttWithTypeId(const bool value) { fAttWithTypeId = value; }
    void setPreprocessed(const bool aValue = true) { fPreprocessed = aValue; }
    void setDerivedBy(const int derivedBy) { fDerivedBy = derivedBy; }
    void setBlockSet(const int blockSet) { fBlockSet = blockSet; }
    void setFinalSet(const int finalSet) { fFinalSet = finalSet; }
    void setScopeDefined(const int scopeDefined) { fScopeDefined = scopeDefined; }
    void setElementId(const unsigned int elemId) { fElemId = elemId; }
    void setContentType(const int contentType) { fContentType = contentType; }
    // Keeps a copy; the local name and URI are split again when next asked for.
    void setTypeName(const XMLCh* const typeName);
    void setBaseDatatypeValidator(DatatypeValidator* const validator) { fBaseDatatypeValidator = validator; }
    void setDatatypeValidator(DatatypeValidator* const validator) { fDatatypeValidator = validator; }
    void setBaseComplexTypeInfo(ComplexTypeInfo* const typeInfo) { fBaseComplexTypeInfo = typeInfo; }
    // Deletes the previous tree when the type adopts it, with the content
    // model and text made from it.
    void setContentSpec(ContentSpecNode* const toAdopt);
    void setAttWildCard(SchemaAttDef* const toAdopt);
    void setLocator(XSDLocator* const aLocator);
    // Deletes the previous model.
    void setContentModel(XMLContentModel* const newModelToAdopt);

    // Adopts the declaration, stamps it with the type's element id and
    // keeps it under its local name and URI id, replacing (and deleting)
    // one already there.
    void addAttDef(SchemaAttDef* const toAdd);
    // Appends to the element list (made on first use, not owning).
    void addElement(SchemaElementDecl* const toAdd);
    // The declaration of (baseName, uriId); a missing one is made as CDATA
    // #IMPLIED unless options ask to fail.
    XMLAttDef* findAttr(const XMLCh* const qName, const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefix, const XMLElementDecl::LookupOpts options, bool& wasAdded);
    // Clears the provided flag of every attribute.
    void resetDefs();

    // The content model, made on first request and kept; null for simple
    // content. Other content that is not mixed or children throws
    // RuntimeException, and so does a model too complex to build (nothing
    // of it is kept; the next request tries again).
    XMLContentModel* getContentModel();
    // "ANY", "EMPTY" or the content specification as text; null for other
    // content without one. Made once.
    const XMLCh* getFormattedContentModel() const;

    // Makes a content model for the unique particle attribution check from
    // a copy of the spec and has it report each violation through the
    // validator. Throws as getContentModel does.
    void checkUniqueParticleAttribution(SchemaGrammar* const pGrammar, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool, XMLValidator* const pValidator);

    // A new content model by the content type, from specNode (which it
    // takes over, converted and kept until the spec-node list is emptied)
    // or, without one, from the type's spec, converted in place once.
    XMLContentModel* makeContentModel(const bool checkUPA = false, ContentSpecNode* const specNode = 0);
    // The model class for the converted spec: simple, all or DFA.
    XMLContentModel* createChildModel(ContentSpecNode* specNode, const bool isMixed);
    // Rewrites a tree with bounds on its nodes into operator form and
    // returns its new root; groups of one child disappear. With checkUPA
    // every element leaf's URI id is kept in the org-URI array and replaced
    // by its index there. A tree whose copies would take the model past
    // what a content model can hold throws RuntimeException before
    // anything is changed.
    ContentSpecNode* convertContentSpecTree(ContentSpecNode* const curNode, const bool checkUPA = false);
    // The node repeated minOccurs to maxOccurs (-1 unbounded) times by
    // operator nodes, sharing the node; a leaf or wildcard of large bounds
    // keeps them instead, as a counted position.
    ContentSpecNode* expandContentModel(ContentSpecNode* const specNode, const int minOccurs, const int maxOccurs);

private:
    class ExpansionPlan;

    void faultInAttDefList() const;
    XMLCh* formatContentModel() const;
    void splitTypeName() const;
    ContentSpecNode* convertLeaf(ContentSpecNode* const leaf, ExpansionPlan* const plan);
    ContentSpecNode* expand(ContentSpecNode* const specNode, const int minOccurs, const int maxOccurs,
        ExpansionPlan* const plan);
    ContentSpecNode* expandAsCopies(ContentSpecNode* const specNode, const int minOccurs, const int maxOccurs);
    void numberLeaves(ContentSpecNode* const root);
    void resizeContentSpecOrgURI();

    bool fAnonymous;
    bool fAbstract;
    bool fAdoptContentSpec;
    bool fAttWithTypeId;
    bool fPreprocessed;
    // fContentSpec is in operator form already.
    bool fContentSpecConverted;
    int fDerivedBy;
    int fBlockSet;
    int fFinalSet;
    int fScopeDefined;
    unsigned int fElemId;
    int fContentType;
    XMLCh* fTypeName;
    mutable XMLCh* fTypeLocalName;
    mutable XMLCh* fTypeUri;
    DatatypeValidator* fBaseDatatypeValidator;
    DatatypeValidator* fDatatypeValidator;
    ComplexTypeInfo* fBaseComplexTypeInfo;
    ContentSpecNode* fContentSpec;
    SchemaAttDef* fAttWildCard;
    mutable SchemaAttDefList* fAttList;
    RefVectorOf<SchemaElementDecl>* fElements;
    RefVectorOf<ContentSpecNode>* fSpecNodesToDelete;
    mutable RefHash2KeysTableOf<SchemaAttDef>* fAttDefs;
    XMLContentModel* fContentModel;
    mutable XMLCh* fFormattedModel;
    unsigned int* fContentSpecOrgURI;
    unsigned int fContentSpecOrgURICount;
    unsigned int fContentSpecOrgURISize;
    XSDLocator* fLocator;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
