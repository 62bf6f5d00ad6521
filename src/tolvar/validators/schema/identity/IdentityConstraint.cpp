#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

IdentityConstraint::IdentityConstraint(
    const XMLCh* const identityConstraintName, const XMLCh* const elemName, MemoryManager* const manager)
    : fIdentityConstraintName(0)
    , fElemName(0)
    , fMemoryManager(manager)
{
    ArrayJanitor<XMLCh> janName(XMLString::replicate(identityConstraintName, manager), manager);
    fElemName = XMLString::replicate(elemName, manager);
    fIdentityConstraintName = janName.orphan();
}

IdentityConstraint::~IdentityConstraint()
{
    fMemoryManager->deallocate(fIdentityConstraintName);
    fMemoryManager->deallocate(fElemName);
}

} // namespace tolvar
