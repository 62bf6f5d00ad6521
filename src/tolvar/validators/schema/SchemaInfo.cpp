/*
 * Keeps what the schema compiler knows about one document and finds its top-level components by
 * name without reading the whole document up front. A search walks the children of the root only
 * until it meets the name, caching each candidate of the category on the way; the next search
 * tries the cache first and resumes behind the last cached element. The four-argument
 * getTopLevelComponent extends the search to the documents in the shared include list. Records
 * refer to one another through include, import and importer lists that do not own the records in
 * them, so a record must outlive its use through another.
 */
#include <tolvar/validators/schema/SchemaInfo.hpp>

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/schema/HashElementAddress.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

namespace tolvar {

namespace {

bool hasLocalName(const DOMElement* const elem, const XMLCh* const localName)
{
    return XMLString::equals(elem->getLocalName(), localName);
}

bool isNamed(const DOMElement* const elem, const XMLCh* const name)
{
    return XMLString::equals(elem->getAttribute(SchemaSymbols::fgATT_NAME), name);
}

} // namespace

// The cache arrays are value-initialised: their pointers start null and the scan flags false,
// which lets the destructor delete each slot whether or not its category was ever searched. The
// root and the namespace string are borrowed and must outlive the record.
SchemaInfo::SchemaInfo(const unsigned short elemAttrDefaultQualified, const int blockDefault,
    const int finalDefault, const int targetNSURI, const int scopeCount, const unsigned int namespaceScopeLevel,
    XMLCh* const schemaURL, const XMLCh* const targetNSURIString, const DOMElement* const root,
    MemoryManager* const manager)
    : fOwnsIncludes(false)
    , fTraversed(false)
    , fQualifiedDefaults(elemAttrDefaultQualified)
    , fBlockDefault(blockDefault)
    , fFinalDefault(finalDefault)
    , fTargetNSId(targetNSURI)
    , fScopeCounter(scopeCount)
    , fNSScopeLevel(namespaceScopeLevel)
    , fDocURL(schemaURL)
    , fTargetNS(targetNSURIString)
    , fRoot(root)
    , fIncludes(0)
    , fImports(0)
    , fImporters(0)
    , fFailedRedefines(0)
    , fFailedRedefineSet(0)
    , fImportedNSIds(0)
    , fDeferredTypes(0)
    , fDeferredTypeNames(0)
    , fTopLevelComponents()
    , fComponentIndex()
    , fCachedNames(0)
    , fScannedAll()
    , fMemoryManager(manager)
{
    // Made at once, unlike the other lists, because updateImportingInfo reads the importer list of
    // another record without testing it for null.
    fImporters = new (fMemoryManager) RefVectorOf<SchemaInfo>(4, false, fMemoryManager);
}

SchemaInfo::~SchemaInfo()
{
    fMemoryManager->deallocate(fDocURL);
    delete fImports;
    if (fOwnsIncludes)
        delete fIncludes;
    delete fImporters;
    delete fImportedNSIds;
    delete fFailedRedefines;
    delete fFailedRedefineSet;
    delete fDeferredTypes;
    delete fDeferredTypeNames;
    for (ValueVectorOf<DOMElement*>* cache : fTopLevelComponents)
        delete cache;
    // The index keys are strings held by fCachedNames, so the indexes go before the pool.
    for (RefHashTableOf<DOMElement>* index : fComponentIndex)
        delete index;
    delete fCachedNames;
}

void SchemaInfo::addSchemaInfo(SchemaInfo* const toAdd, const ListType aListType)
{
    if (aListType == Include) {
        if (!fIncludes) {
            fIncludes = new (fMemoryManager) RefVectorOf<SchemaInfo>(8, false, fMemoryManager);
            fOwnsIncludes = true;
        }
        if (!fIncludes->containsElement(toAdd)) {
            fIncludes->addElement(toAdd);
            toAdd->fIncludes = fIncludes;
        }
        return;
    }
    if (!fImports)
        fImports = new (fMemoryManager) RefVectorOf<SchemaInfo>(4, false, fMemoryManager);
    // A repeated import changes nothing. A first one updates three things: this record's imports,
    // its namespace ids and the importer list of toAdd.
    if (!fImports->containsElement(toAdd)) {
        fImports->addElement(toAdd);
        addImportedNS(toAdd->getTargetNSURI());
        toAdd->updateImportingInfo(this);
    }
}

bool SchemaInfo::containsInfo(const SchemaInfo* const toCheck, const ListType aListType) const
{
    // Any value other than Include selects the imports. A list not yet made counts as empty.
    const RefVectorOf<SchemaInfo>* const list = aListType == Include ? fIncludes : fImports;
    return list && list->containsElement(toCheck);
}

void SchemaInfo::updateImportingInfo(SchemaInfo* const importingInfo)
{
    if (!fImporters->containsElement(importingInfo))
        fImporters->addElement(importingInfo);
    // Copies the importer's own importers as they stand now. If A imports B and then B imports C,
    // C ends up with B and A as importers. In a cycle this record may turn up in that list, and it
    // is not entered as its own importer.
    const RefVectorOf<SchemaInfo>* const further = importingInfo->getImportingList();
    const unsigned int count = further->size();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaInfo* const info = const_cast<SchemaInfo*>(further->elementAt(i));
        if (info != this && !fImporters->containsElement(info))
            fImporters->addElement(info);
    }
}

void SchemaInfo::addImportedNS(const int namespaceURI)
{
    if (!fImportedNSIds)
        fImportedNSIds = new (fMemoryManager) ValueVectorOf<int>(4, fMemoryManager);
    if (!fImportedNSIds->containsElement(namespaceURI))
        fImportedNSIds->addElement(namespaceURI);
}

bool SchemaInfo::isImportingNS(const int namespaceURI) const
{
    // Answers from the recorded ids, not from the import records: a namespace entered through
    // addImportedNS alone gives true here while getImportInfo returns null.
    return fImportedNSIds && fImportedNSIds->containsElement(namespaceURI);
}

void SchemaInfo::addFailedRedefine(const DOMElement* const anElem)
{
    if (!fFailedRedefines) {
        fFailedRedefines = new (fMemoryManager) ValueVectorOf<const DOMElement*>(4, fMemoryManager);
        // The keys are elements, not strings as in the component indexes, so the table is given
        // its own hasher.
        fFailedRedefineSet = new (fMemoryManager)
            RefHashTableOf<DOMElement>(29, false, new (fMemoryManager) HashElementAddress(), fMemoryManager);
    }
    // The list keeps the order of the calls and would hold a repeated element twice; the set
    // answers isFailedRedefine. The mark affects later scans only, since an element already cached
    // stays in its cache.
    fFailedRedefines->addElement(anElem);
    fFailedRedefineSet->put(const_cast<DOMElement*>(anElem), const_cast<DOMElement*>(anElem));
}

bool SchemaInfo::isFailedRedefine(const DOMElement* const anElem) const
{
    return fFailedRedefineSet && fFailedRedefineSet->containsKey(anElem);
}

void SchemaInfo::addDeferredType(const DOMElement* const typeElem, const XMLCh* const typeName)
{
    if (!fDeferredTypes) {
        fDeferredTypes = new (fMemoryManager) ValueVectorOf<const DOMElement*>(8, fMemoryManager);
        fDeferredTypeNames = new (fMemoryManager) ValueVectorOf<const XMLCh*>(8, fMemoryManager);
    }
    // The two lists run in parallel: the name at index i belongs to the element at index i, so
    // they must grow and be cleared together. Only the pointer to the name is stored, and the
    // string has to live as long as its entry.
    fDeferredTypes->addElement(typeElem);
    fDeferredTypeNames->addElement(typeName);
}

void SchemaInfo::clearDeferredTypes()
{
    if (fDeferredTypes) {
        fDeferredTypes->removeAllElements();
        fDeferredTypeNames->removeAllElements();
    }
}

SchemaInfo* SchemaInfo::getImportInfo(const int namespaceURI) const
{
    if (!fImports)
        return 0;
    const unsigned int count = fImports->size();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaInfo* const info = const_cast<SchemaInfo*>(fImports->elementAt(i));
        if (info->getTargetNSURI() == namespaceURI)
            return info;
    }
    return 0;
}

void SchemaInfo::cacheComponent(const unsigned short compCategory, DOMElement* const elem)
{
    // The category's cache must exist already; getTopLevelComponent makes it before it starts a
    // scan.
    fTopLevelComponents[compCategory]->addElement(elem);
    if (!fCachedNames)
        fCachedNames = new (fMemoryManager) XMLStringPool(109, fMemoryManager);
    RefHashTableOf<DOMElement>*& index = fComponentIndex[compCategory];
    if (!index)
        index = new (fMemoryManager) RefHashTableOf<DOMElement>(29, false, fMemoryManager);
    // The index needs a key that stays put even if the attribute is changed later, so it uses the
    // pooled copy of the name.
    const XMLCh* const key =
        fCachedNames->getValueForId(fCachedNames->addOrFind(elem->getAttribute(SchemaSymbols::fgATT_NAME)));
    // A put under an existing key would replace the element. With two components of one name, the
    // one met first in the scan has to stay the answer.
    if (!index->containsKey(key))
        index->put(const_cast<XMLCh*>(key), elem);
}

DOMElement* SchemaInfo::findCached(const unsigned short compCategory, const XMLCh* const name) const
{
    const RefHashTableOf<DOMElement>* const index = fComponentIndex[compCategory];
    if (!index)
        return 0;
    DOMElement* const hit = const_cast<DOMElement*>(index->get(name ? name : XMLUni::fgZeroLenString));
    // The index remembers the name at caching time, so a hit is checked against the attribute as
    // it reads now. An element cached as "a" and since renamed "b" fails this test when "a" is
    // asked for.
    if (!hit || isNamed(hit, name))
        return hit;
    // A cached element renamed since: compare them all, as they read now.
    const ValueVectorOf<DOMElement*>& cache = *fTopLevelComponents[compCategory];
    const unsigned int count = cache.size();
    for (unsigned int i = 0; i < count; ++i) {
        if (isNamed(cache.elementAt(i), name))
            return cache.elementAt(i);
    }
    return 0;
}

DOMElement* SchemaInfo::scanRedefine(DOMElement* first, const unsigned short compCategory,
    const XMLCh* const compName, const XMLCh* const name)
{
    for (DOMElement* child = first; child; child = XUtil::getNextSiblingElement(child)) {
        // A child marked as failed is passed over without being cached, so searches that reach it
        // later do not return it.
        if (isFailedRedefine(child) || !hasLocalName(child, compName))
            continue;
        // Cached before the name is compared, because the last cached element marks where the next
        // search resumes. The scan stops at a match and leaves the later siblings for that search.
        cacheComponent(compCategory, child);
        if (isNamed(child, name))
            return child;
    }
    return 0;
}

DOMElement* SchemaInfo::getTopLevelComponent(const unsigned short compCategory, const XMLCh* const compName,
    const XMLCh* const name)
{
    // The category indexes the arrays below, so it is checked before they are touched.
    if (compCategory >= C_Count || !fRoot)
        return 0;
    DOMElement* child = XUtil::getFirstChildElement(fRoot);
    if (!child)
        return 0;

    // A reference, so that a cache made below is stored in the array. Cache and flag belong to the
    // category alone, so a category must be asked for with the same compName each time.
    ValueVectorOf<DOMElement*>*& cache = fTopLevelComponents[compCategory];
    // The flag is set only after the cache was made, so the pointer is not null here. Elements
    // added to the document after a full scan are not noticed.
    if (fScannedAll[compCategory])
        return cache->size() ? findCached(compCategory, name) : 0;
    if (!cache) {
        cache = new (fMemoryManager) ValueVectorOf<DOMElement*>(16, fMemoryManager);
    } else if (cache->size()) {
        // Take a root with type A, a redefine holding types B and C, then type D. Asking for B
        // caches A and B. Asking for D misses, resumes behind B inside the redefine, caches C,
        // then moves on to the redefine's next sibling and finds D.
        if (DOMElement* const cached = findCached(compCategory, name))
            return cached;
        // Resume after the last element seen; it may stand inside a
        // redefine, whose remaining children come first.
        DOMElement* const last = cache->elementAt(cache->size() - 1);
        DOMNode* const parent = last->getParentNode();
        if (parent != fRoot) {
            DOMElement* const found =
                scanRedefine(XUtil::getNextSiblingElement(last), compCategory, compName, name);
            if (found)
                return found;
            child = XUtil::getNextSiblingElement(parent);
        } else {
            child = XUtil::getNextSiblingElement(last);
        }
    }

    for (; child; child = XUtil::getNextSiblingElement(child)) {
        if (hasLocalName(child, compName)) {
            cacheComponent(compCategory, child);
            // A redefine marked as failed is skipped with all its children.
            if (isNamed(child, name))
                return child;
        } else if (hasLocalName(child, SchemaSymbols::fgELT_REDEFINE) && !isFailedRedefine(child)) {
            DOMElement* const found = scanRedefine(XUtil::getFirstChildElement(child), compCategory, compName, name);
            if (found)
                return found;
        }
    }
    // Reached only when the children have run out. A return on a match leaves the flag unset,
    // since what follows the match has not been looked at.
    fScannedAll[compCategory] = true;
    return 0;
}

DOMElement* SchemaInfo::getTopLevelComponent(const unsigned short compCategory, const XMLCh* const compName,
    const XMLCh* const name, SchemaInfo** enclosingSchema)
{
    // When the component is in this document, or nowhere, enclosingSchema is left untouched, so
    // the caller has to give it a starting value.
    if (DOMElement* const found = getTopLevelComponent(compCategory, compName, name))
        return found;
    if (!fIncludes)
        return 0;
    const unsigned int count = fIncludes->size();
    for (unsigned int i = 0; i < count; ++i) {
        SchemaInfo* const info = fIncludes->elementAt(i);
        // The list is shared and may hold this record, which was searched above.
        if (info == this)
            continue;
        // Uses the three-argument overload, which looks at one document and does not follow its
        // include list, so records sharing a list cannot send the search round in circles. The
        // first document in list order that has the name wins.
        if (DOMElement* const found = info->getTopLevelComponent(compCategory, compName, name)) {
            if (enclosingSchema)
                *enclosingSchema = info;
            return found;
        }
    }
    return 0;
}

} // namespace tolvar
