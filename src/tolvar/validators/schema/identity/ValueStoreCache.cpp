/*
 * Carries identity-constraint values from the elements that collect them up to their ancestors.
 * startElement sets the current scope table aside and notes where the new element's stores will
 * begin; initValueStoresFor then makes the stores, transplant moves finished ones into the scope
 * table, and endElement joins that table with the enclosing one and drops what is left. The calls
 * have to come in this order, as positions in fValueStores decide which element a store belongs
 * to. fValueStores owns a store until it passes to a scope table; fIC2ValueStoreMap just points at
 * it.
 */
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>

#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

namespace {

// The table owns its stores. Keys are hashed by address, so a constraint is found again through
// the same object.
RefHashTableOf<ValueStore>* newScopeTable(MemoryManager* const manager)
{
    return new (manager) RefHashTableOf<ValueStore>(13, true, new (manager) HashPtr(), manager);
}

} // namespace

ValueStoreCache::ValueStoreCache(MemoryManager* const manager)
    : fValueStores(0)
    , fStoreDepths(0)
    , fStoreLevels(0)
    , fGlobalICMap(0)
    , fIC2ValueStoreMap(0)
    , fGlobalMapStack(0)
    , fScanner(0)
    , fMemoryManager(manager)
{
    try {
        init();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the parts made so far are
        // freed here.
        cleanUp();
        throw;
    }
}

ValueStoreCache::~ValueStoreCache()
{
    cleanUp();
}

void ValueStoreCache::init()
{
    fValueStores = new (fMemoryManager) RefVectorOf<ValueStore>(8, true, fMemoryManager);
    fStoreDepths = new (fMemoryManager) ValueVectorOf<int>(8, fMemoryManager);
    fStoreLevels = new (fMemoryManager) ValueStackOf<unsigned int>(8, fMemoryManager);
    fIC2ValueStoreMap =
        new (fMemoryManager) RefHash2KeysTableOf<ValueStore>(13, false, new (fMemoryManager) HashPtr(), fMemoryManager);
    fGlobalMapStack = new (fMemoryManager) RefStackOf<RefHashTableOf<ValueStore>>(8, true, fMemoryManager);
}

void ValueStoreCache::cleanUp()
{
    delete fIC2ValueStoreMap;
    fIC2ValueStoreMap = 0;
    delete fGlobalICMap;
    fGlobalICMap = 0;
    delete fGlobalMapStack;
    fGlobalMapStack = 0;
    delete fValueStores;
    fValueStores = 0;
    delete fStoreDepths;
    fStoreDepths = 0;
    delete fStoreLevels;
    fStoreLevels = 0;
}

void ValueStoreCache::startDocument()
{
    // The entries go before the stores they point at.
    fIC2ValueStoreMap->removeAll();
    delete fGlobalICMap;
    fGlobalICMap = 0;
    fValueStores->removeAllElements();
    fStoreDepths->removeAllElements();
    fStoreLevels->removeAllElements();
    fGlobalMapStack->removeAllElements();
}

void ValueStoreCache::startElement()
{
    // Most elements pass nothing up: a scope table is made when a store
    // first enters it.
    fStoreLevels->push(fValueStores->size());
    // Pushing moves ownership, also when there is no table and null is pushed; clearing the
    // current pointer leaves a table with one owner.
    fGlobalMapStack->push(fGlobalICMap);
    fGlobalICMap = 0;
}

void ValueStoreCache::endElement()
{
    if (fGlobalMapStack->empty())
        return;

    // The enclosing element's table goes; what it held joins this one's.
    RefHashTableOf<ValueStore>* const enclosing = fGlobalMapStack->pop();
    if (enclosing && !fGlobalICMap) {
        fGlobalICMap = enclosing;
    } else if (enclosing) {
        // mergeInto takes the stores over one by one, so the table must not delete them when the
        // janitor deletes it.
        enclosing->setAdoptElements(false);
        Janitor<RefHashTableOf<ValueStore>> janEnclosing(enclosing);
        RefHashTableOfEnumerator<ValueStore> stores(enclosing);
        while (stores.hasMoreElements())
            mergeInto(fGlobalICMap, &stores.nextElement());
    }

    if (!fStoreLevels->empty())
        dropStoresFrom(fStoreLevels->pop());
}

void ValueStoreCache::mergeInto(RefHashTableOf<ValueStore>* const table, ValueStore* const store)
{
    // Deletes store on each path that does not release it: after its tuples were copied, or when a
    // call throws.
    Janitor<ValueStore> janStore(store);
    IdentityConstraint* const ic = store->getIdentityConstraint();
    ValueStore* const current = table->get(ic);
    if (!current) {
        table->put(ic, store);
        janStore.release();
        return;
    }
    if (current->getTupleCount() >= store->getTupleCount())
        return current->append(store);
    // With 2 tuples in the table and 5 in store, the 2 are copied and not the 5. This has to
    // precede put, which deletes current.
    store->append(current);
    // Replaces (and deletes) the smaller store.
    table->put(ic, store);
    janStore.release();
}

void ValueStoreCache::dropStoresFrom(const unsigned int start)
{
    while (fValueStores->size() > start) {
        const unsigned int last = fValueStores->size() - 1;
        // forget reads the store, so it comes before removeLastElement deletes it.
        forget(fValueStores->elementAt(last), fStoreDepths->elementAt(last));
        fStoreDepths->removeElementAt(last);
        fValueStores->removeLastElement();
    }
}

void ValueStoreCache::forget(ValueStore* const store, const int depth)
{
    IdentityConstraint* const ic = store->getIdentityConstraint();
    // A newer store may have taken over the entry; that one stays.
    if (fIC2ValueStoreMap->get(ic, depth) == store)
        fIC2ValueStoreMap->removeKey(ic, depth);
}

void ValueStoreCache::initValueStoresFor(SchemaElementDecl* const elemDecl, const int initialDepth)
{
    const unsigned int count = elemDecl->getIdentityConstraintCount();
    for (unsigned int i = 0; i < count; ++i) {
        IdentityConstraint* const ic = elemDecl->getIdentityConstraintAt(i);
        Janitor<ValueStore> store(new (fMemoryManager) ValueStore(ic, fScanner, fMemoryManager));
        fStoreDepths->addElement(initialDepth);
        fValueStores->addElement(store.get());
        // fValueStores owns the store by now; release() is evaluated before put runs, so a throw
        // there leaves it a single owner.
        fIC2ValueStoreMap->put(ic, initialDepth, store.release());
    }
}

void ValueStoreCache::transplant(IdentityConstraint* const ic, const int initialDepth)
{
    if (ic->getType() == IdentityConstraint::ICType_KEYREF)
        return;
    ValueStore* const store = fIC2ValueStoreMap->get(ic, initialDepth);
    if (!store)
        return;
    // A store of the element that ends leaves its stores for the scope
    // table.
    const unsigned int start = fStoreLevels->empty() ? 0 : fStoreLevels->peek();
    // Searches the ending element's stores from the last: with a start of 3 and 5 stores,
    // positions 4 and 3.
    for (unsigned int i = fValueStores->size(); i-- > start;) {
        if (fValueStores->elementAt(i) == store) {
            // Entry, store and depth go together: the merge may delete the store, and the two
            // vectors must stay aligned.
            forget(store, initialDepth);
            fValueStores->orphanElementAt(i);
            fStoreDepths->removeElementAt(i);
            return mergeInto(scopeTable(), store);
        }
    }
    // One of an element further out stays; its values are copied.
    Janitor<ValueStore> copy(new (fMemoryManager) ValueStore(ic, fScanner, fMemoryManager));
    copy->append(store);
    mergeInto(scopeTable(), copy.release());
}

ValueStore* ValueStoreCache::getValueStoreFor(const IC_Field* const field, const int initialDepth)
{
    return getValueStoreFor(field->getIdentityConstraint(), initialDepth);
}

ValueStore* ValueStoreCache::getValueStoreFor(const IdentityConstraint* const ic, const int initialDepth)
{
    return fIC2ValueStoreMap->get(ic, initialDepth);
}

ValueStore* ValueStoreCache::getGlobalValueStoreFor(const IdentityConstraint* const ic)
{
    return fGlobalICMap ? fGlobalICMap->get(ic) : 0;
}

RefHashTableOf<ValueStore>* ValueStoreCache::scopeTable()
{
    if (!fGlobalICMap)
        fGlobalICMap = newScopeTable(fMemoryManager);
    return fGlobalICMap;
}

} // namespace tolvar
