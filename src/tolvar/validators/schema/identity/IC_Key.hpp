// A key constraint: every selected element has all its field values, and no
// two share them.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_KEY_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_KEY_HPP

#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

class IC_Key : public IdentityConstraint {
public:
    IC_Key(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IC_Key() override;

    short getType() const override { return ICType_KEY; }
};

} // namespace tolvar

#endif
