// One field of an identity constraint: the path from a selected element to
// the attribute or element whose value goes into the tuple. Its may-match
// flag says whether it may still take a value in the current selected
// element.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_FIELD_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_FIELD_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class IdentityConstraint;
class TolvarXPath;
class ValueStore;
class XPathMatcher;

class IC_Field : public XMemory {
public:
    // Takes the path over; the constraint is not owned.
    IC_Field(TolvarXPath* const xpath, IdentityConstraint* const identityConstraint);
    ~IC_Field();

    IC_Field(const IC_Field&) = delete;
    IC_Field& operator=(const IC_Field&) = delete;

    // Equal paths.
    bool operator==(const IC_Field& other) const;
    bool operator!=(const IC_Field& other) const { return !operator==(other); }

    bool getMayMatch() const { return fMayMatch; }
    void setMayMatch(const bool other) { fMayMatch = other; }
    TolvarXPath* getXPath() const { return fXPath; }
    IdentityConstraint* getIdentityConstraint() const { return fIdentityConstraint; }

    // A new field matcher that hands its values to the store; the caller
    // owns it.
    XPathMatcher* createMatcher(ValueStore* const valueStore,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

private:
    bool fMayMatch;
    TolvarXPath* fXPath;
    IdentityConstraint* fIdentityConstraint;
};

} // namespace tolvar

#endif
