// The matcher of one field under a selected element: the value it selects
// goes to the constraint's value store.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDMATCHER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDMATCHER_HPP

#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

namespace tolvar {

class IC_Field;
class ValueStore;

class FieldMatcher : public XPathMatcher {
public:
    // Neither the field nor the store is owned.
    FieldMatcher(TolvarXPath* const xpath, IC_Field* const field, ValueStore* const valueStore,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~FieldMatcher() override;

    IC_Field* getField() const { return fField; }
    // A finished matcher of the field serves the next selected element.
    void setValueStore(ValueStore* const valueStore) { fValueStore = valueStore; }

protected:
    // A nillable element's value counts against a key (reportNilError);
    // the value goes to the store and the field takes no other.
    void matched(const XMLCh* const content, DatatypeValidator* const dv, const bool isNil) override;

private:
    ValueStore* fValueStore;
    IC_Field* fField;
};

} // namespace tolvar

#endif
