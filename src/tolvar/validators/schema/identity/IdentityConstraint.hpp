// Base of an identity constraint (unique, key or keyref) that an element
// declaration holds: its kind and its names. For now it carries no
// selector and no fields.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class IdentityConstraint : public XMemory {
public:
    enum ICType { ICType_UNIQUE = 0, ICType_KEY = 1, ICType_KEYREF = 2, ICType_UNKNOWN };

    virtual ~IdentityConstraint();

    virtual short getType() const = 0;

    // The constraint's name attribute.
    const XMLCh* getIdentityConstraintName() const { return fIdentityConstraintName; }
    // The local name of the element declaration that holds it.
    const XMLCh* getElementName() const { return fElemName; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    IdentityConstraint(const IdentityConstraint&) = delete;
    IdentityConstraint& operator=(const IdentityConstraint&) = delete;

protected:
    // Both names are copied.
    IdentityConstraint(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

private:
    XMLCh* fIdentityConstraintName;
    XMLCh* fElemName;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
