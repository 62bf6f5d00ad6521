// The XML Schema double type: numbers and the special values "-INF",
// "INF" and "NaN", with the bound, enumeration and pattern facets.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DOUBLEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DOUBLEDATATYPEVALIDATOR_HPP

#include <tolvar/util/XMLDouble.hpp>
#include <tolvar/validators/datatype/AbstractFloatingValidator.hpp>

namespace tolvar {

class DoubleDatatypeValidator : public AbstractFloatingValidator<XMLDouble> {
public:
    // The built-in double: no base and no facets.
    explicit DoubleDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DoubleDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DoubleDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // For subclasses, which call init themselves.
    DoubleDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);
};

} // namespace tolvar

#endif
