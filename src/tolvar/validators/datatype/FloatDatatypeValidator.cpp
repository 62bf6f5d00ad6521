/*
 * Binds the common floating-point validator to XMLFloat and the Float tag; the class adds only
 * construction and derivation, and its checks come from AbstractFloatingValidator.
 */
#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>

namespace tolvar {

FloatDatatypeValidator::FloatDatatypeValidator(MemoryManager* const manager)
    : AbstractFloatingValidator(0, 0, 0, Float, manager)
{
}

FloatDatatypeValidator::FloatDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractFloatingValidator(baseValidator, facets, finalSet, Float, manager)
{
    // Run once the base part is complete, so that virtual calls reach this class.
    init(enums);
}

// Leaves init to the subclass, whose overrides are not yet in place while this constructor runs.
FloatDatatypeValidator::FloatDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractFloatingValidator(baseValidator, facets, finalSet, type, manager)
{
}

FloatDatatypeValidator::~FloatDatatypeValidator()
{
}

DatatypeValidator* FloatDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) FloatDatatypeValidator(this, facets, enums, finalSet, manager);
}

} // namespace tolvar
