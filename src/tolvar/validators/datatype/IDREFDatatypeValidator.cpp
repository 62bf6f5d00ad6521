/*
 * Validates references to identifiers and marks each accepted one as used in the table that ID
 * values also write to. A reference may come before its declaration, since either side creates the
 * record when it is absent.
 */
#include <tolvar/validators/datatype/IDREFDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/IDRefTable.hpp>

namespace tolvar {

IDREFDatatypeValidator::IDREFDatatypeValidator(MemoryManager* const manager)
    : StringDatatypeValidator(0, 0, 0, IDREF, manager)
    , fIDRefList(0)
{
}

IDREFDatatypeValidator::IDREFDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, IDREF, manager)
    , fIDRefList(0)
{
    init(enums);
}

// Leaves init uncalled, so a deriving class can run it from its own constructor body, where its
// own overrides are in effect.
IDREFDatatypeValidator::IDREFDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, type, manager)
    , fIDRefList(0)
{
}

IDREFDatatypeValidator::~IDREFDatatypeValidator()
{
}

DatatypeValidator* IDREFDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) IDREFDatatypeValidator(this, facets, enums, finalSet, manager);
}

void IDREFDatatypeValidator::validate(const XMLCh* const content)
{
    // Recording waits for this check, so a text it refuses leaves no used record behind.
    StringDatatypeValidator::validate(content);
    addIdRef(content);
}

void IDREFDatatypeValidator::addIdRef(const XMLCh* const content)
{
    if (!fIDRefList || !content)
        return;
    // Repeated references just set the flag again. A newly made record stays undeclared until an
    // ID with the same text sets the other flag on it.
    detail::findOrAddRefInfo(fIDRefList, content, fMemoryManager)->setUsed(true);
}

void IDREFDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!XMLString::isValidNCName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidNCName, content);
}

} // namespace tolvar
