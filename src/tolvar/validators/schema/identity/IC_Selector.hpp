// The selector of an identity constraint: the path that picks the elements
// whose fields make up the constraint's tuples.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_SELECTOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_SELECTOR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class FieldActivator;
class IdentityConstraint;
class TolvarXPath;
class XPathMatcher;

class IC_Selector : public XMemory {
public:
    // Takes the path over; the constraint is not owned.
    IC_Selector(TolvarXPath* const xpath, IdentityConstraint* const identityConstraint);
    ~IC_Selector();

    IC_Selector(const IC_Selector&) = delete;
    IC_Selector& operator=(const IC_Selector&) = delete;

    // Equal paths.
    bool operator==(const IC_Selector& other) const;
    bool operator!=(const IC_Selector& other) const { return !operator==(other); }

    TolvarXPath* getXPath() const { return fXPath; }
    IdentityConstraint* getIdentityConstraint() const { return fIdentityConstraint; }

    // A new selector matcher for the constraint's element started at
    // initialDepth; the caller owns it.
    XPathMatcher* createMatcher(FieldActivator* const fieldActivator, const int initialDepth,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

private:
    TolvarXPath* fXPath;
    IdentityConstraint* fIdentityConstraint;
};

} // namespace tolvar

#endif
