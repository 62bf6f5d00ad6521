#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>

#include <tolvar/util/XMLDouble.hpp>

namespace tolvar {

DoubleDatatypeValidator::DoubleDatatypeValidator(MemoryManager* const manager)
    : AbstractNumericValidator(0, 0, 0, Double, manager)
{
}

DoubleDatatypeValidator::DoubleDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, Double, manager)
{
    init(enums);
}

DoubleDatatypeValidator::DoubleDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, type, manager)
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

int DoubleDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    const XMLDouble left(value1, fMemoryManager, XMLNumber::BorrowText);
    const XMLDouble right(value2, fMemoryManager, XMLNumber::BorrowText);
    return XMLAbstractDoubleFloat::compareValues(&left, &right);
}

int DoubleDatatypeValidator::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return XMLAbstractDoubleFloat::compareValues(
        static_cast<const XMLAbstractDoubleFloat*>(lValue), static_cast<const XMLAbstractDoubleFloat*>(rValue));
}

XMLNumber* DoubleDatatypeValidator::makeValue(const XMLCh* const text) const
{
    return new (fMemoryManager) XMLDouble(text, fMemoryManager);
}

void DoubleDatatypeValidator::checkContent(const XMLCh* const content, const bool asBase)
{
    checkPatterns(content);
    if (asBase)
        return;
    try {
        const XMLDouble value(content, fMemoryManager, XMLNumber::BorrowText);
        checkValue(value, content);
    } catch (const XMLException& e) {
        throwAsFacetMessage(e);
    }
}

} // namespace tolvar
