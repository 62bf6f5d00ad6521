/*
 * Checks ENTITY values in two steps: the string checks with the NCName rule of checkValueSpace,
 * then a lookup in an entity pool that is set from outside after construction.
 */
#include <tolvar/validators/datatype/ENTITYDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

ENTITYDatatypeValidator::ENTITYDatatypeValidator(MemoryManager* const manager)
    : StringDatatypeValidator(0, 0, 0, ENTITY, manager)
    , fEntityDeclPool(0)
{
}

ENTITYDatatypeValidator::ENTITYDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, ENTITY, manager)
    , fEntityDeclPool(0)
{
    init(enums);
}

ENTITYDatatypeValidator::~ENTITYDatatypeValidator()
{
}

DatatypeValidator* ENTITYDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    // The pool is not handed on: the derived type starts with none and needs its own
    // setEntityDeclPool call before validate can succeed.
    return new (manager) ENTITYDatatypeValidator(this, facets, enums, finalSet, manager);
}

void ENTITYDatatypeValidator::validate(const XMLCh* const content)
{
    // The string checks come first, so their errors take precedence over a failed lookup.
    StringDatatypeValidator::validate(content);
    // An entity without a notation name is a parsed one, so being declared is not enough.
    const DTDEntityDecl* const decl = fEntityDeclPool ? fEntityDeclPool->getByKey(content) : 0;
    if (!decl || !decl->getNotationName())
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidENTITY, content);
}

int ENTITYDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    return compareForEquality(value1, value2);
}

void ENTITYDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!XMLString::isValidNCName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidNCName, content);
}

} // namespace tolvar
