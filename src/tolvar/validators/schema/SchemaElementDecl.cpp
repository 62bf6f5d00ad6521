/*
 * Answers questions about an element declaration by first choosing the complex type in force,
 * xsi:type's before the declared one, and passing the request on to it. Without a complex type,
 * attributes go into a table made on demand, content queries give null, and the character data
 * rule comes from the element's own model type. The xsi:type fields, verdicts and matched union
 * members are state of the current instance element, and typeInfo combines them into one name and
 * URI. Changing the xsi:type therefore changes what nearly every query here answers.
 */
#include <tolvar/validators/schema/SchemaElementDecl.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/OwnedField.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

namespace {

const unsigned int kAttDefBuckets = 29;
const unsigned int kIdentityConstraintCapacity = 16;

const UnionDatatypeValidator* asUnion(const DatatypeValidator* const validator)
{
    return validator && validator->getType() == DatatypeValidator::Union
        ? static_cast<const UnionDatatypeValidator*>(validator)
        : 0;
}

} // namespace

SchemaElementDecl::SchemaElementDecl(MemoryManager* const manager)
    : XMLElementDecl(manager)
    , fModelType(Any)
    , fDatatypeValidator(0)
    , fEnclosingScope(-1)
    , fFinalSet(0)
    , fBlockSet(0)
    , fMiscFlags(0)
    , fDefaultValue(0)
    , fComplexTypeInfo(0)
    , fAttDefs(0)
    , fXsiComplexTypeInfo(0)
    , fXsiSimpleTypeInfo(0)
    , fIdentityConstraints(0)
    , fAttWildCard(0)
    , fSubstitutionGroupHead(0)
    , fValidity(PSVIDefs::VALIDITY_NOTKNOWN)
    , fValidationAttempted(PSVIDefs::VALIDATION_NONE)
    , fSeenValidation(false)
    , fSeenNoValidation(false)
    , fHadContent(false)
{
}

// Delegating to the first constructor sets every pointer to null before the body runs. The object
// then counts as constructed, so if setting the name throws, the destructor still runs and finds
// only null fields of this class.
SchemaElementDecl::SchemaElementDecl(const XMLCh* const prefix, const XMLCh* const localPart, const int uriId,
    const ModelTypes modelType, const int enclosingScope, MemoryManager* const manager)
    : SchemaElementDecl(manager)
{
    fModelType = modelType;
    fEnclosingScope = enclosingScope;
    setElementName(prefix, localPart, uriId);
}

SchemaElementDecl::SchemaElementDecl(const QName* const elementName, const ModelTypes modelType,
    const int enclosingScope, MemoryManager* const manager)
    : SchemaElementDecl(manager)
{
    fModelType = modelType;
    fEnclosingScope = enclosingScope;
    setElementName(elementName);
}

SchemaElementDecl::~SchemaElementDecl()
{
    fMemoryManager->deallocate(fDefaultValue);
    delete fAttDefs;
    delete fIdentityConstraints;
    delete fAttWildCard;
}

// Callable from the const findAttr because fAttDefs is mutable. The true argument makes the table
// own its declarations, so deleting or emptying it deletes them too.
void SchemaElementDecl::faultInAttDefs() const
{
    if (!fAttDefs)
        fAttDefs = new (fMemoryManager) RefHash2KeysTableOf<SchemaAttDef>(kAttDefBuckets, true, fMemoryManager);
}

// A complex type's content type overrides fModelType, whatever the latter says. Both use the
// ModelTypes numbering, so callers can compare the result with those enumerators.
int SchemaElementDecl::effectiveModel() const
{
    const ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getContentType() : fModelType;
}

XMLAttDef* SchemaElementDecl::findAttr(const XMLCh* const qName, const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const prefix, const LookupOpts options, bool& wasAdded) const
{
    // The complex type does the whole job, including setting wasAdded; the element's own table is
    // neither read nor filled while such a type is in force.
    if (ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo())
        return typeInfo->findAttr(qName, uriId, baseName, prefix, options, wasAdded);

    if (options == FailIfMissing) {
        wasAdded = false;
        return 0;
    }
    faultInAttDefs();
    SchemaAttDef* found = baseName ? fAttDefs->get(baseName, static_cast<int>(uriId)) : 0;
    if (found) {
        wasAdded = false;
        return found;
    }
    // The janitor owns the new declaration until the table has taken it, so a throw from put does
    // not leak it.
    Janitor<SchemaAttDef> janDef(new (fMemoryManager)
            SchemaAttDef(prefix, baseName, uriId, XMLAttDef::CDATA, XMLAttDef::Implied, fMemoryManager));
    found = janDef.get();
    found->setElemId(getId());
    // The key is taken from the declaration's own name, not the caller's baseName, so it lasts as
    // long as the entry does. The lookup above uses the same pair of local name and URI id, so the
    // next call finds this entry and reports wasAdded as false.
    fAttDefs->put(found->getAttName()->getLocalPart(), static_cast<int>(uriId), found);
    janDef.orphan();
    wasAdded = true;
    return found;
}

XMLAttDefList& SchemaElementDecl::getAttDefList() const
{
    // The element's own table has no XMLAttDefList to hand out, and a reference cannot be null, so
    // the lack of a complex type has to be an exception. Calling hasAttDefs first avoids it, as
    // that gives false without a complex type.
    ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    if (!typeInfo)
        ThrowXML(RuntimeException, XMLExcepts::OperationNotAllowed);
    return typeInfo->getAttDefList();
}

XMLElementDecl::CharDataRules SchemaElementDecl::getCharDataOpts() const
{
    // Any, both mixed models and Simple fall to the default. An element declared Any whose
    // xsi:type has Children content thus gets CharDataSpacesOnly while that type is in force.
    switch (effectiveModel()) {
    case Children:
        return CharDataSpacesOnly;
    case Empty:
        return CharDataNone;
    default:
        return CharDataAll;
    }
}

bool SchemaElementDecl::hasAttDefs() const
{
    const ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo && typeInfo->hasAttDefs();
}

bool SchemaElementDecl::resetDefs()
{
    if (ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo()) {
        typeInfo->resetDefs();
        return typeInfo->getAttDefs() != 0;
    }
    if (!fAttDefs)
        return false;
    // The table owns its entries, so this deletes the declarations, and pointers obtained earlier
    // from findAttr become invalid. The table itself stays for reuse, which is why a second call
    // still returns true.
    fAttDefs->removeAll();
    return true;
}

const ContentSpecNode* SchemaElementDecl::getContentSpec() const
{
    const ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getContentSpec() : 0;
}

ContentSpecNode* SchemaElementDecl::getContentSpec()
{
    ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getContentSpec() : 0;
}

void SchemaElementDecl::setContentSpec(ContentSpecNode*) {}

void SchemaElementDecl::setContentModel(XMLContentModel* const) {}

XMLContentModel* SchemaElementDecl::getContentModel()
{
    ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getContentModel() : 0;
}

const XMLCh* SchemaElementDecl::getFormattedContentModel() const
{
    const ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getFormattedContentModel() : 0;
}

const SchemaAttDef* SchemaElementDecl::getAttDef(const XMLCh* const baseName, const int uriId) const
{
    const ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getAttDef(baseName, uriId) : 0;
}

SchemaAttDef* SchemaElementDecl::getAttDef(const XMLCh* const baseName, const int uriId)
{
    ComplexTypeInfo* const typeInfo = getEffectiveTypeInfo();
    return typeInfo ? typeInfo->getAttDef(baseName, uriId) : 0;
}

void SchemaElementDecl::setDefaultValue(const XMLCh* const value)
{
    // The copy is made before the old value is freed, so passing back the pointer from
    // getDefaultValue works.
    XMLCh* const copy = XMLString::replicate(value, fMemoryManager);
    fMemoryManager->deallocate(fDefaultValue);
    fDefaultValue = copy;
}

void SchemaElementDecl::setAttWildCard(SchemaAttDef* const attWildCard)
{
    adoptInto(fAttWildCard, attWildCard);
}

void SchemaElementDecl::addIdentityConstraint(IdentityConstraint* const ic)
{
    // Ownership passes to this method on entry: if making the vector or appending throws, the
    // janitor deletes the constraint, and the caller must not. Once the vector holds it, the
    // janitor lets go to avoid a double delete.
    Janitor<IdentityConstraint> janConstraint(ic);
    if (!fIdentityConstraints)
        fIdentityConstraints
            = new (fMemoryManager) RefVectorOf<IdentityConstraint>(kIdentityConstraintCapacity, true, fMemoryManager);
    fIdentityConstraints->addElement(ic);
    janConstraint.orphan();
}

IdentityConstraint* SchemaElementDecl::getIdentityConstraintAt(const unsigned int index) const
{
    // The vector exists only after the first constraint is added, so until then any index gives
    // null. Later the index goes to the vector as it is; keep it below getIdentityConstraintCount.
    if (!fIdentityConstraints)
        return 0;
    return fIdentityConstraints->elementAt(index);
}

void SchemaElementDecl::typeInfo(const XMLCh*& name, const XMLCh*& uri) const
{
    // Both results are cleared first because several paths below return without setting them, and
    // the callers pass uninitialized pointers.
    name = 0;
    uri = 0;
    // VALIDITY_NOTKNOWN is treated like VALIDITY_INVALID here, so an element not yet validated
    // also answers a built-in type: anySimpleType for model Simple, anyType for the others.
    if (fValidity != PSVIDefs::VALIDITY_VALID) {
        name = effectiveModel() == Simple ? SchemaSymbols::fgDT_ANYSIMPLETYPE : SchemaSymbols::fgATTVAL_ANYTYPE;
        uri = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
        return;
    }

    // The first of the four types the element may have decides whether it
    // is anonymous; with none of them it counts as anonymous.
    bool anonymous = true;
    // Only the first type present is asked. With a named xsi:type complex type and an anonymous
    // declared one, the element counts as named.
    if (fXsiComplexTypeInfo)
        anonymous = fXsiComplexTypeInfo->getAnonymous();
    else if (fComplexTypeInfo)
        anonymous = fComplexTypeInfo->getAnonymous();
    else if (fXsiSimpleTypeInfo)
        anonymous = fXsiSimpleTypeInfo->getAnonymous();
    else if (fDatatypeValidator)
        anonymous = fDatatypeValidator->getAnonymous();
    if (anonymous)
        return;

    // A union answers for the member that took the value.
    const UnionDatatypeValidator* const xsiUnion = asUnion(fXsiSimpleTypeInfo);
    const UnionDatatypeValidator* const declaredUnion = asUnion(fDatatypeValidator);
    const UnionDatatypeValidator* const anonymityUnion = xsiUnion ? xsiUnion : declaredUnion;
    if (anonymityUnion) {
        const DatatypeValidator* const member = anonymityUnion->getMatchedMemberType();
        // A named union may still have matched an anonymous member; there is no name to report
        // then, so both results stay null.
        if (member && member->getAnonymous())
            return;
    }
    if (const UnionDatatypeValidator* const nameUnion = declaredUnion ? declaredUnion : xsiUnion) {
        if (const DatatypeValidator* const member = nameUnion->getMatchedMemberType()) {
            name = member->getTypeLocalName();
            uri = member->getTypeUri();
        }
        return;
    }

    // Reached only when neither simple type is a union. A complex type goes before a simple one,
    // and within each kind xsi:type's goes before the declared one.
    if (const ComplexTypeInfo* const complexType = getEffectiveTypeInfo()) {
        name = complexType->getTypeLocalName();
        uri = complexType->getTypeUri();
    } else if (const DatatypeValidator* const simpleType = fXsiSimpleTypeInfo ? fXsiSimpleTypeInfo : fDatatypeValidator) {
        name = simpleType->getTypeLocalName();
        uri = simpleType->getTypeUri();
    }
}

const XMLCh* SchemaElementDecl::getTypeInfoName() const
{
    // These may start uninitialized because typeInfo sets both on every path. Name and URI come
    // from the same pass, so this method and getTypeInfoNamespace agree as long as the validation
    // state does not change between the calls.
    const XMLCh* name;
    const XMLCh* uri;
    typeInfo(name, uri);
    return name;
}

const XMLCh* SchemaElementDecl::getTypeInfoNamespace() const
{
    const XMLCh* name;
    const XMLCh* uri;
    typeInfo(name, uri);
    return uri;
}

} // namespace tolvar
