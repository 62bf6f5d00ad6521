/*
 * Restricts strings to names without a colon, and lets further types build on that rule. Texts are
 * checked in checkValueSpace, while compare hands its work to compareForEquality.
 */
#include <tolvar/validators/datatype/NCNameDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

NCNameDatatypeValidator::NCNameDatatypeValidator(MemoryManager* const manager)
    : StringDatatypeValidator(0, 0, 0, NCName, manager)
{
}

NCNameDatatypeValidator::NCNameDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, NCName, manager)
{
    init(enums);
}

// Takes the type from the deriving class and does not call init; that class can do so once its own
// overrides are in effect.
NCNameDatatypeValidator::NCNameDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, type, manager)
{
}

NCNameDatatypeValidator::~NCNameDatatypeValidator()
{
}

DatatypeValidator* NCNameDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) NCNameDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Replaces the comparison of StringDatatypeValidator, which the ID and IDREF validators keep.
int NCNameDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    return compareForEquality(value1, value2);
}

void NCNameDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    // A prefixed name such as "a:b" is refused, because an NCName holds no colon.
    if (!XMLString::isValidNCName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidNCName, content);
}

} // namespace tolvar
