/*
 * Stores grammars by namespace key in two hash tables: one for the current parse, and a pool, made
 * when first needed, that outlives it. The flag fCacheGrammar decides which table owns a grammar;
 * cacheGrammarFromParse changes the flag and the parse table's adopt setting together, and
 * putGrammar and orphanGrammar depend on the two agreeing. Lookups ask the parse table first and
 * then, if enabled, the pool. Simple types come from a built-in factory or from the registry of
 * the schema grammar such a lookup finds.
 */
#include <tolvar/validators/common/GrammarResolver.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

// The parse table starts out adopting its grammars, which matches fCacheGrammar being false.
GrammarResolver::GrammarResolver(MemoryManager* const manager)
    : fCacheGrammar(false)
    , fUseCachedGrammar(false)
    , fStringPool(109, manager)
    , fGrammarRegistry(new (manager) RefHashTableOf<Grammar>(29, true, manager))
    , fCachedGrammarRegistry(0)
    , fDatatypeFactory(0)
    , fMemoryManager(manager)
{
}

GrammarResolver::~GrammarResolver()
{
    // While caching from the parse, a grammar sits in both tables but the parse table does not
    // adopt, so only the pool deletes it. Both tables go before the member fStringPool is
    // destroyed, which keeps their keys valid to the end.
    delete fGrammarRegistry;
    delete fCachedGrammarRegistry;
    delete fDatatypeFactory;
}

// Equal texts share one pool id and therefore one pointer. The const is cast away because the
// tables take void* keys; the text must not be changed through it.
void* GrammarResolver::internKey(const XMLCh* const key)
{
    return const_cast<XMLCh*>(fStringPool.getValueForId(fStringPool.addOrFind(key)));
}

void GrammarResolver::makeCachedPool()
{
    if (!fCachedGrammarRegistry)
        fCachedGrammarRegistry = new (fMemoryManager) RefHashTableOf<Grammar>(29, true, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Grammars
// ---------------------------------------------------------------------------

Grammar* GrammarResolver::getGrammar(const XMLCh* const nameSpaceKey)
{
    if (!nameSpaceKey)
        return 0;
    // A grammar of this parse hides a cached one with the same key.
    if (Grammar* const grammar = fGrammarRegistry->get(nameSpaceKey))
        return grammar;
    if (fUseCachedGrammar && fCachedGrammarRegistry)
        return fCachedGrammarRegistry->get(nameSpaceKey);
    return 0;
}

void GrammarResolver::putGrammar(const XMLCh* const nameSpaceKey, Grammar* const grammarToAdopt)
{
    void* const key = internKey(nameSpaceKey);
    // The owning pool takes the grammar first. If the second put throws, the grammar already has
    // an owner.
    if (fCacheGrammar) {
        makeCachedPool();
        fCachedGrammarRegistry->put(key, grammarToAdopt);
    }
    fGrammarRegistry->put(key, grammarToAdopt);
}

Grammar* GrammarResolver::orphanGrammar(const XMLCh* const nameSpaceKey)
{
    // Caching from the parse always comes with the cached pool.
    if (fCacheGrammar)
        return fCachedGrammarRegistry->orphanKey(nameSpaceKey);
    return fGrammarRegistry->orphanKey(nameSpaceKey);
}

bool GrammarResolver::containsNameSpace(const XMLCh* const nameSpaceKey)
{
    return nameSpaceKey && fGrammarRegistry->containsKey(nameSpaceKey);
}

RefHashTableOfEnumerator<Grammar> GrammarResolver::getGrammarEnumerator() const
{
    return RefHashTableOfEnumerator<Grammar>(fGrammarRegistry, false);
}

bool GrammarResolver::holdsSchemaGrammar() const
{
    // A null second slot means that cached grammars are off or that no pool exists yet; the loop
    // skips it.
    const RefHashTableOf<Grammar>* const tables[] = { fGrammarRegistry, fUseCachedGrammar ? fCachedGrammarRegistry : 0 };
    for (const RefHashTableOf<Grammar>* const table : tables) {
        if (!table)
            continue;
        RefHashTableOfEnumerator<Grammar> grammars(const_cast<RefHashTableOf<Grammar>*>(table), false);
        while (grammars.hasMoreElements()) {
            if (grammars.nextElement().getGrammarType() == Grammar::SchemaGrammarType)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
//  Caching
// ---------------------------------------------------------------------------

// The registry is emptied with the adopt setting it had so far: grammars
// that the cached pool owns survive it.
void GrammarResolver::cacheGrammarFromParse(const bool newState)
{
    // The pool is made before the flag changes. If the allocation throws, flag and adopt setting
    // still agree, and orphanGrammar can rely on a pool whenever the flag is set.
    if (newState)
        makeCachedPool();
    fCacheGrammar = newState;
    fGrammarRegistry->removeAll();
    fGrammarRegistry->setAdoptElements(!fCacheGrammar);
}

void GrammarResolver::cacheGrammars()
{
    // Keys are collected and checked in a first pass, so a clash throws before anything has moved
    // and no entry is removed while the enumerator is walking the table.
    ValueVectorOf<void*> keys(8, fMemoryManager);
    RefHashTableOfEnumerator<Grammar> grammars(fGrammarRegistry, false);
    while (grammars.hasMoreElements()) {
        void* const key = grammars.nextElementKey();
        if (fCachedGrammarRegistry && fCachedGrammarRegistry->containsKey(key))
            ThrowXML(RuntimeException, XMLExcepts::WarningNoCachingGrammarSetGrammar);
        keys.addElement(key);
    }
    if (!keys.size())
        return;

    makeCachedPool();
    for (unsigned int index = 0; index < keys.size(); ++index) {
        void* const key = keys.elementAt(index);
        // The cached pool owns what it holds, whatever the registry's
        // setting: nothing is allocated between leaving one table and
        // entering the other but the pool's entry.
        Grammar* const grammar = fGrammarRegistry->orphanKey(key);
        // At this point neither table holds the grammar, so a failed put has to delete it here.
        // Grammars moved in earlier rounds stay in the pool.
        try {
            fCachedGrammarRegistry->put(key, grammar);
        } catch (...) {
            delete grammar;
            throw;
        }
    }
}

void GrammarResolver::resetCachedGrammar()
{
    if (fCachedGrammarRegistry)
        fCachedGrammarRegistry->removeAll();
}

void GrammarResolver::reset()
{
    // With caching on, this drops only references and the grammars live on in the pool. Unlike
    // cacheGrammarFromParse, it leaves the flag and the adopt setting as they are.
    fGrammarRegistry->removeAll();
}

// ---------------------------------------------------------------------------
//  Simple types
// ---------------------------------------------------------------------------

DatatypeValidator* GrammarResolver::getDatatypeValidator(const XMLCh* const uriStr, const XMLCh* const typeName)
{
    if (XMLString::equals(uriStr, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
        if (!fDatatypeFactory) {
            fDatatypeFactory = new (fMemoryManager) DatatypeValidatorFactory(fMemoryManager);
            fDatatypeFactory->expandRegistryToFullSchemaSet();
        }
        // Built-in types first, then this resolver's own ID, IDREF and the like.
        return typeName ? fDatatypeFactory->getDatatypeValidator(typeName) : 0;
    }

    // The kind check protects the static_cast below, since a DTD grammar can be registered in the
    // same tables.
    Grammar* const grammar = getGrammar(uriStr);
    if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
        return 0;

    // User-defined types are looked up by namespace, comma and local name: urn:a and size give the
    // key "urn:a,size". Types have to be registered under the same form to be found.
    XMLBuffer key(128, fMemoryManager);
    key.set(uriStr);
    key.append(0x2C);
    key.append(typeName);
    DatatypeValidatorFactory* const registry = static_cast<SchemaGrammar*>(grammar)->getDatatypeRegistry();
    return registry ? registry->getDatatypeValidator(key.terminatedText()) : 0;
}

} // namespace tolvar
