/*
 * Validates identifiers and records each accepted one as declared in a table shared with the IDREF
 * side. The table is set from outside through setIDRefList; until then, validation works but
 * uniqueness is not checked.
 */
#include <tolvar/validators/datatype/IDDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/IDRefTable.hpp>

namespace tolvar {

IDDatatypeValidator::IDDatatypeValidator(MemoryManager* const manager)
    : StringDatatypeValidator(0, 0, 0, ID, manager)
    , fIDRefList(0)
{
}

IDDatatypeValidator::IDDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, ID, manager)
    , fIDRefList(0)
{
    // The table pointer is still null here, so init cannot record anything through this object.
    init(enums);
}

IDDatatypeValidator::IDDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : StringDatatypeValidator(baseValidator, facets, finalSet, type, manager)
    , fIDRefList(0)
{
}

IDDatatypeValidator::~IDDatatypeValidator()
{
}

// The new type starts with no table of its own; setIDRefList has to be called on it separately.
DatatypeValidator* IDDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) IDDatatypeValidator(this, facets, enums, finalSet, manager);
}

void IDDatatypeValidator::validate(const XMLCh* const content)
{
    // This must come first: when it throws, the refused text never reaches the table.
    StringDatatypeValidator::validate(content);
    addId(content);
}

void IDDatatypeValidator::addId(const XMLCh* const content)
{
    if (!fIDRefList || !content)
        return;
    XMLRefInfo* const info = detail::findOrAddRefInfo(fIDRefList, content, fMemoryManager);
    // A record may already exist because an IDREF named it earlier, so only its declared flag
    // shows a duplicate. For "a" referenced and then declared twice, the first declaration sets
    // the flag and the second throws.
    if (info->getDeclared())
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::IDNotUnique, content);
    info->setDeclared(true);
}

void IDDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!XMLString::isValidNCName(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotValidNCName, content);
}

} // namespace tolvar
