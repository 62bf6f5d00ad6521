// What the double and float validators share: they read, order and check
// values the same way, with the value class TValue (XMLDouble or XMLFloat)
// and the errors of the other numeric types.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ABSTRACTFLOATINGVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ABSTRACTFLOATINGVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractNumericValidator.hpp>

namespace tolvar {

template <class TValue>
class AbstractFloatingValidator : public AbstractNumericValidator {
public:
    ~AbstractFloatingValidator() override;

    // A type without facets only needs the form of a text.
    void validate(const XMLCh* const content) override;
    // -1, 0, 1, or 2 for values without an order; NumberFormatException
    // when either text is no value.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;

protected:
    AbstractFloatingValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    int compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue) override;
    void checkContent(const XMLCh* const content, const bool asBase) override;
    XMLNumber* makeValue(const XMLCh* const text) const override;
};

} // namespace tolvar

#include <tolvar/validators/datatype/AbstractFloatingValidator.tpp>

#endif
