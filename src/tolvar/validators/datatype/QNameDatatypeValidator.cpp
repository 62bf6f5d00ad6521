/*
 * Checks that a text has the form of a qualified name and measures it for the length facets. A
 * restriction is made by newInstance, which passes the current validator as the base and lets the
 * constructor give the enumeration to init. Only the text itself is looked at, so an undeclared
 * prefix is not noticed here.
 */
#include <tolvar/validators/datatype/QNameDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

QNameDatatypeValidator::QNameDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, QName, manager)
{
}

QNameDatatypeValidator::QNameDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, QName, manager)
{
    init(enums);
}

QNameDatatypeValidator::~QNameDatatypeValidator()
{
}

DatatypeValidator* QNameDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) QNameDatatypeValidator(this, facets, enums, finalSet, manager);
}

void QNameDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!XMLString::isValidQName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidQName, content);
}

// Counts XMLCh units over the whole text, prefix and colon included: a:bc has length 4.
unsigned int QNameDatatypeValidator::getLength(const XMLCh* const content) const
{
    return XMLString::stringLen(content);
}

} // namespace tolvar
