// The XML Schema float type: numbers and the special values "-INF",
// "INF" and "NaN", with the bound, enumeration and pattern facets.
#ifndef TOLVAR_VALIDATORS_DATATYPE_FLOATDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_FLOATDATATYPEVALIDATOR_HPP

#include <tolvar/util/XMLFloat.hpp>
#include <tolvar/validators/datatype/AbstractFloatingValidator.hpp>

namespace tolvar {

class FloatDatatypeValidator : public AbstractFloatingValidator<XMLFloat> {
public:
    // The built-in float: no base and no facets.
    explicit FloatDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    FloatDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~FloatDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // For subclasses, which call init themselves.
    FloatDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);
};

} // namespace tolvar

#endif
