/*
 * Leaves names, selector and fields to IdentityConstraint and adds only the kind getType reports.
 */
#include <tolvar/validators/schema/identity/IC_Key.hpp>

namespace tolvar {

IC_Key::IC_Key(const XMLCh* const identityConstraintName, const XMLCh* const elemName, MemoryManager* const manager)
    : IdentityConstraint(identityConstraintName, elemName, manager)
{
}

IC_Key::~IC_Key()
{
}

} // namespace tolvar
