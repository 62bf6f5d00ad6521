// Links the selector matchers to the value stores and the matcher stack:
// it opens and closes value scopes for a selected element and starts the
// field matchers under it.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDACTIVATOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDACTIVATOR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class IC_Field;
class IdentityConstraint;
class ValueStoreCache;
class XPathMatcher;
class XPathMatcherStack;

class FieldActivator : public XMemory {
public:
    // Neither the cache nor the stack is owned.
    FieldActivator(ValueStoreCache* const valueStoreCache, XPathMatcherStack* const matcherStack,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    FieldActivator(const FieldActivator& other);
    FieldActivator& operator=(const FieldActivator& other);
    ~FieldActivator();

    // The store of the constraint at initialDepth starts a tuple.
    void startValueScopeFor(const IdentityConstraint* const ic, const int initialDepth);
    // A new matcher for the field, on the matcher stack and started; null
    // when the constraint has no store at initialDepth.
    XPathMatcher* activateField(IC_Field* const field, const int initialDepth);
    // The store of the constraint at initialDepth ends its tuple.
    void endValueScopeFor(const IdentityConstraint* const ic, const int initialDepth);

    ValueStoreCache* getValueStoreCache() const { return fValueStoreCache; }
    XPathMatcherStack* getMatcherStack() const { return fMatcherStack; }
    void setValueStoreCache(ValueStoreCache* const other) { fValueStoreCache = other; }
    void setMatcherStack(XPathMatcherStack* const matcherStack) { fMatcherStack = matcherStack; }

private:
    ValueStoreCache* fValueStoreCache;
    XPathMatcherStack* fMatcherStack;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
