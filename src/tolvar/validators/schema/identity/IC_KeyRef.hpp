// A key reference: every selected element's field values must be those of
// some element of the key or unique constraint it refers to, in scope at the
// end of the element that declares the reference.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_KEYREF_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IC_KEYREF_HPP

#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

class IC_KeyRef : public IdentityConstraint {
public:
    // The key is not owned.
    IC_KeyRef(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
        IdentityConstraint* const icKey, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IC_KeyRef() override;

    short getType() const override { return ICType_KEYREF; }

    IdentityConstraint* getKey() const { return fKey; }

private:
    IdentityConstraint* fKey;
};

} // namespace tolvar

#endif
