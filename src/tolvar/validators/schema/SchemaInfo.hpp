// The schema compiler's record of one schema document: its root, URL,
// target namespace and header defaults, the documents it includes and
// imports, and per-category caches through which a top-level component can
// be found by name before it has been compiled.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAINFO_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMElement;
class XMLStringPool;

class SchemaInfo : public XMemory {
public:
    enum ListType { Import = 1, Include = 2 };

    // Categories of top-level components.
    enum {
        C_ComplexType = 0,
        C_SimpleType = 1,
        C_Group = 2,
        C_Attribute = 3,
        C_AttributeGroup = 4,
        C_Element = 5,
        C_Notation = 6,
        C_Count = 7
    };

    // The URL is adopted (it may be null).
    SchemaInfo(const unsigned short elemAttrDefaultQualified, const int blockDefault, const int finalDefault,
        const int targetNSURI, const int scopeCount, const unsigned int namespaceScopeLevel, XMLCh* const schemaURL,
        const XMLCh* const targetNSURIString, const DOMElement* const root,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaInfo();

    // Include: the two records share one include list, made by this one
    // when it has none. Import: also the namespace and the importers.
    void addSchemaInfo(SchemaInfo* const toAdd, const ListType aListType);
    // The importer and everything that imports it, this record excepted.
    void updateImportingInfo(SchemaInfo* const importingInfo);

    void addImportedNS(const int namespaceURI);
    bool isImportingNS(const int namespaceURI) const;
    void addFailedRedefine(const DOMElement* const anElem);
    bool isFailedRedefine(const DOMElement* const anElem) const;
    void addDeferredType(const DOMElement* const typeElem, const XMLCh* const typeName);
    void clearDeferredTypes();
    bool containsInfo(const SchemaInfo* const toCheck, const ListType aListType) const;

    // The top-level element of that category and name in this document,
    // redefining children of a redefine included; null when none or when
    // the category is unknown.
    DOMElement* getTopLevelComponent(const unsigned short compCategory, const XMLCh* const compName,
        const XMLCh* const name);
    // Also searches the other documents of the include chain; a component
    // found in another document stores that record through enclosingSchema.
    DOMElement* getTopLevelComponent(const unsigned short compCategory, const XMLCh* const compName,
        const XMLCh* const name, SchemaInfo** enclosingSchema);

    bool getTraversed() const { return fTraversed; }
    void setTraversed(const bool aValue) { fTraversed = aValue; }
    unsigned short getElemAttrDefaultQualified() const { return fQualifiedDefaults; }
    void setElemAttrDefaultQualified(const unsigned short aValue) { fQualifiedDefaults = aValue; }
    int getBlockDefault() const { return fBlockDefault; }
    void setBlockDefault(const int aValue) { fBlockDefault = aValue; }
    int getFinalDefault() const { return fFinalDefault; }
    void setFinalDefault(const int aValue) { fFinalDefault = aValue; }
    int getTargetNSURI() const { return fTargetNSId; }
    int getScopeCount() const { return fScopeCounter; }
    void setScopeCount(const int aValue) { fScopeCounter = aValue; }
    unsigned int getNamespaceScopeLevel() const { return fNSScopeLevel; }
    const XMLCh* getCurrentSchemaURL() const { return fDocURL; }
    const XMLCh* getTargetNSURIString() const { return fTargetNS; }
    const DOMElement* getRoot() const { return fRoot; }
    RefVectorOf<SchemaInfo>* getIncludeList() const { return fIncludes; }
    RefVectorOf<SchemaInfo>* getImportList() const { return fImports; }
    RefVectorOf<SchemaInfo>* getImportingList() const { return fImporters; }
    ValueVectorOf<int>* getImportedNSList() const { return fImportedNSIds; }
    ValueVectorOf<const DOMElement*>* getFailedRedefineList() const { return fFailedRedefines; }
    ValueVectorOf<const DOMElement*>* getDeferredTypes() const { return fDeferredTypes; }
    ValueVectorOf<const XMLCh*>* getDeferredTypeNames() const { return fDeferredTypeNames; }
    // The first import whose target namespace is namespaceURI, or null.
    SchemaInfo* getImportInfo(const int namespaceURI) const;

private:
    SchemaInfo(const SchemaInfo&) = delete;
    SchemaInfo& operator=(const SchemaInfo&) = delete;

    // Adds children of redefine with that local name to the cache, from
    // first on; the first one named name is the answer.
    DOMElement* scanRedefine(DOMElement* first, const unsigned short compCategory, const XMLCh* const compName,
        const XMLCh* const name);
    // Appends to the category's cache and indexes the element by name
    // (the first one of a name stays in the index).
    void cacheComponent(const unsigned short compCategory, DOMElement* const elem);
    DOMElement* findCached(const unsigned short compCategory, const XMLCh* const name) const;

    bool fOwnsIncludes;
    bool fTraversed;
    unsigned short fQualifiedDefaults;
    int fBlockDefault;
    int fFinalDefault;
    int fTargetNSId;
    int fScopeCounter;
    unsigned int fNSScopeLevel;
    XMLCh* fDocURL;
    const XMLCh* fTargetNS;
    const DOMElement* fRoot;
    RefVectorOf<SchemaInfo>* fIncludes;
    RefVectorOf<SchemaInfo>* fImports;
    RefVectorOf<SchemaInfo>* fImporters;
    ValueVectorOf<const DOMElement*>* fFailedRedefines;
    // The same elements as a set, so that a test costs no scan of them.
    RefHashTableOf<DOMElement>* fFailedRedefineSet;
    ValueVectorOf<int>* fImportedNSIds;
    ValueVectorOf<const DOMElement*>* fDeferredTypes;
    ValueVectorOf<const XMLCh*>* fDeferredTypeNames;
    ValueVectorOf<DOMElement*>* fTopLevelComponents[C_Count];
    // Beside each cache, its elements by name, so that a lookup costs no
    // scan of what was cached before; keys live in fCachedNames.
    RefHashTableOf<DOMElement>* fComponentIndex[C_Count];
    XMLStringPool* fCachedNames;
    // The scan of a category has reached the end of the document: every
    // element of it is cached, and a name the index lacks is nowhere.
    bool fScannedAll[C_Count];
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
