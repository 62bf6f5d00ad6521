#include <tolvar/util/NumberSpace.hpp>
#include <tolvar/util/XMLAbstractDoubleFloat.hpp>
#include <tolvar/util/XMLException.hpp>

namespace tolvar {

template <class TValue>
AbstractFloatingValidator<TValue>::AbstractFloatingValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, type, manager)
{
}

template <class TValue>
AbstractFloatingValidator<TValue>::~AbstractFloatingValidator()
{
}

template <class TValue>
void AbstractFloatingValidator<TValue>::validate(const XMLCh* const content)
{
    detail::FloatingForm form;
    if (!fFacetsDefined && !fBaseValidator && detail::readFloatingForm(content, form) == XMLExcepts::NoError)
        return;
    checkContent(content, false);
}

template <class TValue>
int AbstractFloatingValidator<TValue>::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    const TValue left(value1, fMemoryManager, XMLNumber::BorrowText);
    const TValue right(value2, fMemoryManager, XMLNumber::BorrowText);
    return XMLAbstractDoubleFloat::compareValues(&left, &right);
}

template <class TValue>
int AbstractFloatingValidator<TValue>::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return XMLAbstractDoubleFloat::compareValues(
        static_cast<const XMLAbstractDoubleFloat*>(lValue), static_cast<const XMLAbstractDoubleFloat*>(rValue));
}

template <class TValue>
XMLNumber* AbstractFloatingValidator<TValue>::makeValue(const XMLCh* const text) const
{
    return new (fMemoryManager) TValue(text, fMemoryManager);
}

template <class TValue>
void AbstractFloatingValidator<TValue>::checkContent(const XMLCh* const content, const bool asBase)
{
    checkPatterns(content);
    if (asBase)
        return;
    try {
        if (!needsValue()) {
            XMLAbstractDoubleFloat::checkLexicalForm(content);
            return;
        }
        const TValue value(content, fMemoryManager, XMLNumber::BorrowText);
        checkValue(value, content);
    } catch (const XMLException& e) {
        throwAsFacetMessage(e);
    }
}

} // namespace tolvar
