/*
 * Carries one attribute's schema declaration together with the outcome of validating its latest
 * value. The constructors allocate the qualified name, which the destructor frees along with the
 * namespace list; the datatype validators are only pointed to and are never deleted here. Results
 * arrive through the setters, and both type information methods read them through
 * typeInfoValidator, so they must be asked before reset clears that state.
 */
#include <tolvar/validators/schema/SchemaAttDef.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

// Gives null for a null validator or one of another type, so callers can test and use the result
// in one condition. The type tag is checked first because static_cast makes no check of its own.
UnionDatatypeValidator* asUnion(DatatypeValidator* const validator)
{
    return validator && validator->getType() == DatatypeValidator::Union
        ? static_cast<UnionDatatypeValidator*>(validator)
        : 0;
}

} // namespace

SchemaAttDef::SchemaAttDef(MemoryManager* const manager)
    : XMLAttDef(CDATA, Implied, manager)
{
    fAttName = new (manager) QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, 0, manager);
}

SchemaAttDef::SchemaAttDef(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
    const XMLAttDef::AttTypes type, const XMLAttDef::DefAttTypes defType, MemoryManager* const manager)
    : XMLAttDef(type, defType, manager)
{
    fAttName = new (manager) QName(prefix, localPart, uriId, manager);
}

SchemaAttDef::SchemaAttDef(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
    const XMLCh* const attValue, const XMLAttDef::AttTypes type, const XMLAttDef::DefAttTypes defType,
    const XMLCh* const enumValues, MemoryManager* const manager)
    : XMLAttDef(attValue, type, defType, enumValues, manager)
{
    fAttName = new (manager) QName(prefix, localPart, uriId, manager);
}

SchemaAttDef::SchemaAttDef(const SchemaAttDef* const other)
    : XMLAttDef(other->getValue(), other->getType(), other->getDefType(), other->getEnumValues(),
          other->getMemoryManager())
    , fDatatypeValidator(other->fDatatypeValidator)
    , fAnyDatatypeValidator(other->fAnyDatatypeValidator)
    , fMemberTypeValidator(other->fMemberTypeValidator)
    , fValidity(other->fValidity)
    , fValidationAttempted(other->fValidationAttempted)
{
    MemoryManager* const manager = getMemoryManager();
    // The janitor owns the new name while setNamespaceList allocates. If that throws, the
    // destructor does not run for the unfinished object, and the janitor frees the name instead.
    Janitor<QName> janName(new (manager) QName(other->fAttName->getPrefix(), other->fAttName->getLocalPart(),
        other->fAttName->getURI(), manager));
    setNamespaceList(other->fNamespaceList);
    fAttName = janName.orphan();
}

SchemaAttDef::~SchemaAttDef()
{
    delete fAttName;
    delete fNamespaceList;
}

void SchemaAttDef::reset()
{
    // The matched member is kept in the union validator itself, so it has to be cleared while
    // fAnyDatatypeValidator still points there, before the fields below are nulled.
    if (UnionDatatypeValidator* const anyUnion = asUnion(fAnyDatatypeValidator))
        anyUnion->clearMatchedMemberType();
    else if (UnionDatatypeValidator* const declaredUnion = asUnion(fDatatypeValidator))
        declaredUnion->clearMatchedMemberType();
    fAnyDatatypeValidator = 0;
    fMemberTypeValidator = 0;
    fValidity = PSVIDefs::VALIDITY_NOTKNOWN;
    fValidationAttempted = PSVIDefs::VALIDATION_NONE;
}

void SchemaAttDef::setAttName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId)
{
    fAttName->setName(prefix, localPart, uriId);
}

void SchemaAttDef::setNamespaceList(const ValueVectorOf<unsigned int>* const toSet)
{
    // Copying before deleting lets a caller pass this declaration's own list, and keeps the old
    // list in place if the allocation throws.
    ValueVectorOf<unsigned int>* const copy
        = toSet && toSet->size() ? new (getMemoryManager()) ValueVectorOf<unsigned int>(*toSet) : 0;
    delete fNamespaceList;
    fNamespaceList = copy;
}

const DatatypeValidator* SchemaAttDef::typeInfoValidator(bool& anySimple) const
{
    anySimple = false;
    if (fValidity != PSVIDefs::VALIDITY_VALID) {
        anySimple = true;
        return 0;
    }
    const DatatypeValidator* const declared = fAnyDatatypeValidator ? fAnyDatatypeValidator : fDatatypeValidator;
    // An anonymous type ends the search with anySimple still false, so the callers answer null
    // rather than anySimpleType. This holds even if a named union member took the value.
    if (declared && declared->getAnonymous())
        return 0;
    if (fMemberTypeValidator && fMemberTypeValidator->getAnonymous())
        return 0;
    // The union member is more exact than the union, so it wins: a named union with a matched
    // named member answers the member, and without a match the union itself.
    if (const DatatypeValidator* const named = fMemberTypeValidator ? fMemberTypeValidator : declared)
        return named;
    // No validator is left to name. A valid verdict with VALIDATION_NONE answers anySimpleType,
    // while one with VALIDATION_FULL answers no name.
    anySimple = fValidationAttempted == PSVIDefs::VALIDATION_NONE;
    return 0;
}

const XMLCh* SchemaAttDef::getTypeInfoName() const
{
    bool anySimple;
    const DatatypeValidator* const validator = typeInfoValidator(anySimple);
    if (anySimple)
        return SchemaSymbols::fgDT_ANYSIMPLETYPE;
    return validator ? validator->getTypeLocalName() : 0;
}

const XMLCh* SchemaAttDef::getTypeInfoNamespace() const
{
    bool anySimple;
    const DatatypeValidator* const validator = typeInfoValidator(anySimple);
    if (anySimple)
        return SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    return validator ? validator->getTypeUri() : 0;
}

} // namespace tolvar
