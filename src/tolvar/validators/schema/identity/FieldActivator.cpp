/*
 * Opens and closes value scopes for identity constraints and sets field matchers going under a
 * selected element. Each operation first asks the cache for the store at the given depth and does
 * nothing when there is none. activateField then restarts the stack's finished matcher or adds a
 * new one, and either way the field is opened for a value before the matcher starts.
 */
#include <tolvar/validators/schema/identity/FieldActivator.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/validators/schema/identity/FieldMatcher.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>
#include <tolvar/validators/schema/identity/XPathMatcherStack.hpp>

namespace tolvar {

FieldActivator::FieldActivator(
    ValueStoreCache* const valueStoreCache, XPathMatcherStack* const matcherStack, MemoryManager* const manager)
    : fValueStoreCache(valueStoreCache)
    , fMatcherStack(matcherStack)
    , fMemoryManager(manager)
{
}

FieldActivator::FieldActivator(const FieldActivator& other)
    : XMemory()
    , fValueStoreCache(other.fValueStoreCache)
    , fMatcherStack(other.fMatcherStack)
    , fMemoryManager(other.fMemoryManager)
{
}

// The memory manager stays this object's own, whereas the copy constructor takes the other's.
FieldActivator& FieldActivator::operator=(const FieldActivator& other)
{
    fValueStoreCache = other.fValueStoreCache;
    fMatcherStack = other.fMatcherStack;
    return *this;
}

FieldActivator::~FieldActivator()
{
}

void FieldActivator::startValueScopeFor(const IdentityConstraint* const ic, const int initialDepth)
{
    if (ValueStore* const store = fValueStoreCache->getValueStoreFor(ic, initialDepth))
        store->startValueScope();
}

XPathMatcher* FieldActivator::activateField(IC_Field* const field, const int initialDepth)
{
    ValueStore* const store = fValueStoreCache->getValueStoreFor(field, initialDepth);
    if (!store)
        return 0;
    // The matcher the field had under the previous selected element, when
    // nothing took its slot since, starts again instead of a new one.
    FieldMatcher* const finished = dynamic_cast<FieldMatcher*>(fMatcherStack->getFinishedMatcher());
    // The cast gives null for no matcher or one of another kind. The field must be the same one,
    // since a matcher keeps its field for life.
    if (finished && finished->getField() == field) {
        // The matcher writes to whichever store it holds, so the store just looked up has to be in
        // place before the restart.
        finished->setValueStore(store);
        // FieldMatcher::matched cleared this after the previous value. Without the reset the field
        // would stay closed.
        field->setMayMatch(true);
        fMatcherStack->reuseFinishedMatcher();
        finished->startDocumentFragment();
        return finished;
    }
    Janitor<XPathMatcher> matcher(field->createMatcher(store, fMemoryManager));
    field->setMayMatch(true);
    // The janitor gives up the matcher on release, so the plain pointer is taken first, for the
    // start and the return value.
    XPathMatcher* const started = matcher.get();
    fMatcherStack->addMatcher(matcher.release());
    started->startDocumentFragment();
    return started;
}

void FieldActivator::endValueScopeFor(const IdentityConstraint* const ic, const int initialDepth)
{
    if (ValueStore* const store = fValueStoreCache->getValueStoreFor(ic, initialDepth))
        store->endValueScope();
}

} // namespace tolvar
