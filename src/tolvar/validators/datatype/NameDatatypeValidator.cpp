/*
 * Checks that a text is an XML name and builds restricted types on top of an existing one.
 * newInstance passes the current validator as the base of the new one, whose constructor then
 * hands the enumeration to init. checkValueSpace refuses a text by throwing, while compare only
 * tells equal texts from unequal ones.
 */
#include <tolvar/validators/datatype/NameDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

NameDatatypeValidator::NameDatatypeValidator(MemoryManager* const manager)
    : StringDatatypeValidator(0, 0, 0, Name, manager)
{
}

NameDatatypeValidator::NameDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, Name, manager)
{
    init(enums);
}

// Leaves init to the subclass's constructor: while this one runs, a virtual call reaches the
// overrides of NameDatatypeValidator at most, not those of the class still being built.
NameDatatypeValidator::NameDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, type, manager)
{
}

NameDatatypeValidator::~NameDatatypeValidator()
{
}

DatatypeValidator* NameDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) NameDatatypeValidator(this, facets, enums, finalSet, manager);
}

int NameDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    return compareForEquality(value1, value2);
}

void NameDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!XMLString::isValidName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidName, content);
}

} // namespace tolvar
