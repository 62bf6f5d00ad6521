/*
 * Sends a matched value to the constraint's value store and then closes the field, which stays
 * closed until FieldActivator opens it for the next selected element.
 */
#include <tolvar/validators/schema/identity/FieldMatcher.hpp>

#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/ValueStore.hpp>

namespace tolvar {

FieldMatcher::FieldMatcher(TolvarXPath* const xpath, IC_Field* const field, ValueStore* const valueStore,
    MemoryManager* const manager)
    : XPathMatcher(xpath, manager)
    , fValueStore(valueStore)
    , fField(field)
{
}

FieldMatcher::~FieldMatcher()
{
}

void FieldMatcher::matched(const XMLCh* const content, DatatypeValidator* const dv, const bool isNil)
{
    // The report does not replace the value: addValue runs for a nil element as well.
    if (isNil)
        fValueStore->reportNilError(fField->getIdentityConstraint());
    fValueStore->addValue(fField, dv, content);
    fField->setMayMatch(false);
}

} // namespace tolvar
