/*
 * Leaves names, selector and fields to IdentityConstraint and adds only the kind that getType
 * reports.
 */
#include <tolvar/validators/schema/identity/IC_Unique.hpp>

namespace tolvar {

IC_Unique::IC_Unique(const XMLCh* const identityConstraintName, const XMLCh* const elemName, MemoryManager* const manager)
    : IdentityConstraint(identityConstraintName, elemName, manager)
{
}

IC_Unique::~IC_Unique()
{
}

} // namespace tolvar
