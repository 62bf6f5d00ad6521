// The type Name: an XML 1.0 name; its values are only equal or not.
#ifndef TOLVAR_VALIDATORS_DATATYPE_NAMEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_NAMEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

namespace tolvar {

// Takes the whiteSpace facet and the length from StringDatatypeValidator and replaces the value
// check, the comparison and newInstance.
class NameDatatypeValidator : public StringDatatypeValidator {
public:
    NameDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    NameDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~NameDatatypeValidator() override;

    // 0 for equal texts, else -1 in either order.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // For subclasses with a kind of their own. It takes no enumeration, because the subclass has
    // to pass that to init from its own constructor, once its overrides are in force.
    NameDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    // Returns normally for a valid name and throws InvalidDatatypeValueException for any other
    // text.
    void checkValueSpace(const XMLCh* const content) override;
};

} // namespace tolvar

#endif
