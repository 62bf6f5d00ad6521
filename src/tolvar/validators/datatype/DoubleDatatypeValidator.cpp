/*
 * Binds the common floating-point validator to XMLDouble and the Double tag; the class adds only
 * construction and derivation, and its checks come from AbstractFloatingValidator.
 */
#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>

namespace tolvar {

DoubleDatatypeValidator::DoubleDatatypeValidator(MemoryManager* const manager)
    : AbstractFloatingValidator(0, 0, 0, Double, manager)
{
}

DoubleDatatypeValidator::DoubleDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractFloatingValidator(baseValidator, facets, finalSet, Double, manager)
{
    // Run once the base part is complete, so that virtual calls reach this class.
    init(enums);
}

// Leaves init to the subclass, whose overrides are not yet in place while this constructor runs.
DoubleDatatypeValidator::DoubleDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractFloatingValidator(baseValidator, facets, finalSet, type, manager)
{
}

DoubleDatatypeValidator::~DoubleDatatypeValidator()
{
}

DatatypeValidator* DoubleDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DoubleDatatypeValidator(this, facets, enums, finalSet, manager);
}

} // namespace tolvar
