/*
 * Adds the referenced constraint to IdentityConstraint as a bare pointer, which must stay valid
 * while getKey's result is used.
 */
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>

namespace tolvar {

IC_KeyRef::IC_KeyRef(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
    IdentityConstraint* const icKey, MemoryManager* const manager)
    : IdentityConstraint(identityConstraintName, elemName, manager)
    , fKey(icKey)
{
}

IC_KeyRef::~IC_KeyRef()
{
}

} // namespace tolvar
