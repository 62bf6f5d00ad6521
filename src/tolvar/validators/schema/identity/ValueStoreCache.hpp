// The value stores of one validating scanner: the store of each identity
// constraint at each open element that declares it, found by (constraint,
// element depth), and per element a scope table (made when a store first
// enters it) through which the values of keys and uniques travel up to
// the ancestors, where key references look them up.
//
// A store lives as long as its element is open; at the element's end its
// values have been merged into the scope table (or its references
// checked), and it goes. Scope tables are merged the smaller into the
// larger, so that a value moves a few times however deep it travels.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_VALUESTORECACHE_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_VALUESTORECACHE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefStackOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueStackOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/schema/identity/ValueStore.hpp>

namespace tolvar {

class IC_Field;
class IdentityConstraint;
class SchemaElementDecl;
class XMLScanner;

class ValueStoreCache : public XMemory {
public:
    ValueStoreCache(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ValueStoreCache();

    ValueStoreCache(const ValueStoreCache&) = delete;
    ValueStoreCache& operator=(const ValueStoreCache&) = delete;

    // The scanner given to every new store.
    void setScanner(XMLScanner* const scanner) { fScanner = scanner; }

    // Drops every store and scope table.
    void startDocument();
    // An element starts: its scope table begins empty.
    void startElement();
    // An element ends: the enclosing element's table merges into this
    // one's, which then stands for the enclosing element, and the stores
    // of the element go.
    void endElement();

    // A new store for each identity constraint of the declaration, at the
    // element depth.
    void initValueStoresFor(SchemaElementDecl* const elemDecl, const int initialDepth);
    // Merges the store of a key or unique at the end of its element into
    // the current scope table.
    void transplant(IdentityConstraint* const ic, const int initialDepth);

    ValueStore* getValueStoreFor(const IC_Field* const field, const int initialDepth);
    ValueStore* getValueStoreFor(const IdentityConstraint* const ic, const int initialDepth);
    // The store of the constraint in the current scope table, or null.
    ValueStore* getGlobalValueStoreFor(const IdentityConstraint* const ic);

private:
    void init();
    void cleanUp();
    // Puts store into the table under its constraint; a store the table has
    // for it already is merged with it, the smaller into the larger. The
    // table owns store afterwards (or it was deleted).
    static void mergeInto(RefHashTableOf<ValueStore>* const table, ValueStore* const store);
    // The current scope table, made when there is none.
    RefHashTableOf<ValueStore>* scopeTable();
    // Removes the stores from position start on, with their entries.
    void dropStoresFrom(const unsigned int start);
    // Removes the (constraint, depth) entry when it is this store's.
    void forget(ValueStore* const store, const int depth);

    // The stores of the open elements, in the order they were made, with
    // the depth of each; fStoreLevels holds where each open element's
    // stores begin.
    RefVectorOf<ValueStore>* fValueStores;
    ValueVectorOf<int>* fStoreDepths;
    ValueStackOf<unsigned int>* fStoreLevels;
    // The current scope table: constraint to store (owning); null while
    // no store has entered it.
    RefHashTableOf<ValueStore>* fGlobalICMap;
    // (constraint, depth) to store (not owning).
    RefHash2KeysTableOf<ValueStore>* fIC2ValueStoreMap;
    // The scope tables of the enclosing elements.
    RefStackOf<RefHashTableOf<ValueStore>>* fGlobalMapStack;
    XMLScanner* fScanner;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
