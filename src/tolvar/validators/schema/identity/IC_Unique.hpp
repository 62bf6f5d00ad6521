// A unique constraint: no two selected elements that have all their fields
// share their field values.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_UNIQUE_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_UNIQUE_HPP

#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

class IC_Unique : public IdentityConstraint {
public:
    IC_Unique(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IC_Unique() override;

    short getType() const override { return ICType_UNIQUE; }
};

} // namespace tolvar

#endif
