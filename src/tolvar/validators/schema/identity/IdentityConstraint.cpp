/*
 * Holds what the kinds of identity constraint have in common and owns all of it: two copied names,
 * a selector and a list of fields. The constructor sets only the names; setSelector and addField
 * supply the rest, and cleanUp frees everything.
 */
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>

namespace tolvar {

IdentityConstraint::IdentityConstraint(
    const XMLCh* const identityConstraintName, const XMLCh* const elemName, MemoryManager* const manager)
    : fIdentityConstraintName(0)
    , fElemName(0)
    , fSelector(0)
    , fFields(0)
    , fMemoryManager(manager)
{
    // Guards the first copy: if the second one throws, the destructor does not run for the
    // unfinished object.
    ArrayJanitor<XMLCh> janName(XMLString::replicate(identityConstraintName, manager), manager);
    fElemName = XMLString::replicate(elemName, manager);
    fIdentityConstraintName = janName.orphan();
}

IdentityConstraint::~IdentityConstraint()
{
    cleanUp();
}

void IdentityConstraint::cleanUp()
{
    fMemoryManager->deallocate(fIdentityConstraintName);
    fIdentityConstraintName = 0;
    fMemoryManager->deallocate(fElemName);
    fElemName = 0;
    delete fFields;
    fFields = 0;
    delete fSelector;
    fSelector = 0;
}

void IdentityConstraint::setSelector(IC_Selector* const selector)
{
    // Setting the held selector again must not delete it.
    if (selector == fSelector)
        return;
    delete fSelector;
    fSelector = selector;
}

void IdentityConstraint::addField(IC_Field* const field)
{
    // Frees the field if creating or growing the list throws; once the list has adopted it, the
    // guard lets go.
    Janitor<IC_Field> janField(field);
    if (!fFields)
        fFields = new (fMemoryManager) RefVectorOf<IC_Field>(4, true, fMemoryManager);
    fFields->addElement(field);
    janField.release();
}

bool IdentityConstraint::operator==(const IdentityConstraint& other) const
{
    if (getType() != other.getType())
        return false;
    if (!XMLString::equals(fIdentityConstraintName, other.fIdentityConstraintName))
        return false;
    // Unequal when just one side has a selector; the selectors are dereferenced only when both
    // exist.
    if (!fSelector != !other.fSelector || (fSelector && *fSelector != *other.fSelector))
        return false;
    const unsigned int count = getFieldCount();
    if (count != other.getFieldCount())
        return false;
    // Order counts: fields a, b differ from b, a.
    for (unsigned int i = 0; i < count; ++i) {
        if (*getFieldAt(i) != *other.getFieldAt(i))
            return false;
    }
    return true;
}

} // namespace tolvar
