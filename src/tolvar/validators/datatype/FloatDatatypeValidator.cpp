#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>

#include <tolvar/util/XMLFloat.hpp>

namespace tolvar {

FloatDatatypeValidator::FloatDatatypeValidator(MemoryManager* const manager)
    : AbstractNumericValidator(0, 0, 0, Float, manager)
{
}

FloatDatatypeValidator::FloatDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, Float, manager)
{
    init(enums);
}

FloatDatatypeValidator::FloatDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, type, manager)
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

int FloatDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    const XMLFloat left(value1, fMemoryManager, XMLNumber::BorrowText);
    const XMLFloat right(value2, fMemoryManager, XMLNumber::BorrowText);
    return XMLAbstractDoubleFloat::compareValues(&left, &right);
}

int FloatDatatypeValidator::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return XMLAbstractDoubleFloat::compareValues(
        static_cast<const XMLAbstractDoubleFloat*>(lValue), static_cast<const XMLAbstractDoubleFloat*>(rValue));
}

XMLNumber* FloatDatatypeValidator::makeValue(const XMLCh* const text) const
{
    return new (fMemoryManager) XMLFloat(text, fMemoryManager);
}

void FloatDatatypeValidator::checkContent(const XMLCh* const content, const bool asBase)
{
    checkPatterns(content);
    if (asBase)
        return;
    try {
        const XMLFloat value(content, fMemoryManager, XMLNumber::BorrowText);
        checkValue(value, content);
    } catch (const XMLException& e) {
        throwAsFacetMessage(e);
    }
}

} // namespace tolvar
