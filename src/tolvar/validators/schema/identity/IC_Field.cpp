/*
 * Ties a field's path to its constraint and creates the matchers that look for the field's value.
 * Each matcher is given the path, which this object keeps owning and deletes at its end.
 */
#include <tolvar/validators/schema/identity/IC_Field.hpp>

#include <tolvar/validators/schema/identity/FieldMatcher.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

namespace tolvar {

IC_Field::IC_Field(TolvarXPath* const xpath, IdentityConstraint* const identityConstraint)
    : fMayMatch(true)
    , fXPath(xpath)
    , fIdentityConstraint(identityConstraint)
{
}

IC_Field::~IC_Field()
{
    delete fXPath;
}

bool IC_Field::operator==(const IC_Field& other) const
{
    // The constraint and the may-match flag play no part.
    return *fXPath == *other.fXPath;
}

XPathMatcher* IC_Field::createMatcher(ValueStore* const valueStore, MemoryManager* const manager)
{
    return new (manager) FieldMatcher(fXPath, this, valueStore, manager);
}

} // namespace tolvar
