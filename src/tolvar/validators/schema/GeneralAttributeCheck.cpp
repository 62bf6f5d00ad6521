/*
 * Checks a schema element's attributes by table lookup: the element context picks a row of
 * fgElemAttTable, the attribute name picks a column through a hash map, and the cell says whether
 * the attribute may or must appear and which value check applies. The first checker constructed
 * builds the maps and looks up three built-in validators, which later checkers share through one
 * static pointer. checkAttributes walks the attributes, hands the value of each permitted one
 * without a namespace to validate, then looks for required columns it did not meet. Errors go to
 * the schema's reportSchemaError and the walk continues, so one element can yield several.
 */
#include <tolvar/validators/schema/GeneralAttributeCheck.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/util/InstallOnce.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include <initializer_list>
#include <new>

namespace tolvar {

// The order must match the A_ enum, because an index here is also a column of fgElemAttTable.
// Tables maps each name back to its index, and checkAttributes uses the index to name a missing
// attribute. A name out of place would be checked by another attribute's rules.
const XMLCh* const GeneralAttributeCheck::fAttNames[GeneralAttributeCheck::A_Count] = {
    SchemaSymbols::fgATT_ABSTRACT,
    SchemaSymbols::fgATT_ATTRIBUTEFORMDEFAULT,
    SchemaSymbols::fgATT_BASE,
    SchemaSymbols::fgATT_BLOCK,
    SchemaSymbols::fgATT_BLOCKDEFAULT,
    SchemaSymbols::fgATT_DEFAULT,
    SchemaSymbols::fgATT_ELEMENTFORMDEFAULT,
    SchemaSymbols::fgATT_FINAL,
    SchemaSymbols::fgATT_FINALDEFAULT,
    SchemaSymbols::fgATT_FIXED,
    SchemaSymbols::fgATT_FORM,
    SchemaSymbols::fgATT_ID,
    SchemaSymbols::fgATT_ITEMTYPE,
    SchemaSymbols::fgATT_MAXOCCURS,
    SchemaSymbols::fgATT_MEMBERTYPES,
    SchemaSymbols::fgATT_MINOCCURS,
    SchemaSymbols::fgATT_MIXED,
    SchemaSymbols::fgATT_NAME,
    SchemaSymbols::fgATT_NAMESPACE,
    SchemaSymbols::fgATT_NILLABLE,
    SchemaSymbols::fgATT_PROCESSCONTENTS,
    SchemaSymbols::fgATT_PUBLIC,
    SchemaSymbols::fgATT_REF,
    SchemaSymbols::fgATT_REFER,
    SchemaSymbols::fgATT_SCHEMALOCATION,
    SchemaSymbols::fgATT_SOURCE,
    SchemaSymbols::fgATT_SUBSTITUTIONGROUP,
    SchemaSymbols::fgATT_SYSTEM,
    SchemaSymbols::fgATT_TARGETNAMESPACE,
    SchemaSymbols::fgATT_TYPE,
    SchemaSymbols::fgATT_USE,
    SchemaSymbols::fgATT_VALUE,
    SchemaSymbols::fgATT_VERSION,
    SchemaSymbols::fgATT_XPATH,
};

// Everything the checks share. It is built completely before it is
// published, so a checker never sees a map that is still being filled.
struct GeneralAttributeCheck::Tables : public XMemory {
    Tables();
    ~Tables();
    ValueHashTableOf<unsigned short>* fAttMap;
    ValueHashTableOf<unsigned short>* fFacetsMap;
    DatatypeValidator* fNonNegIntDV;
    DatatypeValidator* fBooleanDV;
    DatatypeValidator* fAnyURIDV;
};

// Null until mapElements installs the tables, and null again after reinitGeneralAttCheck.
GeneralAttributeCheck::Tables* GeneralAttributeCheck::fgTables = 0;

namespace {

CleanupEntry gAttCheckCleanup;

const XMLCh kGlobalContext[] = { 'g', 'l', 'o', 'b', 'a', 'l', 0 };
const XMLCh kLocalContext[] = { 'l', 'o', 'c', 'a', 'l', 0 };
const XMLCh kUnbounded[] = { 'u', 'n', 'b', 'o', 'u', 'n', 'd', 'e', 'd', 0 };

// One built-in validator: the process-wide registry first, then the
// factory's own registry.
DatatypeValidator* builtIn(const DatatypeValidatorFactory& factory, const XMLCh* const name)
{
    RefHashTableOf<DatatypeValidator>* const registry = DatatypeValidatorFactory::fBuiltInRegistry;
    // The registry pointer can be null, and the key is tested before get, so a missing registry or
    // name falls through to the factory.
    if (registry && registry->containsKey(name))
        return registry->get(name);
    return factory.getDatatypeValidator(name);
}

} // namespace

GeneralAttributeCheck::Tables::Tables()
    : fAttMap(0)
    , fFacetsMap(0)
    , fNonNegIntDV(0)
    , fBooleanDV(0)
    , fAnyURIDV(0)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    {
        // The factory is gone after this block while the three pointers stay in use, so the
        // validators must be owned elsewhere. The registry is expanded before the lookups so that
        // the full set of schema types is there to be found.
        DatatypeValidatorFactory factory(manager);
        factory.expandRegistryToFullSchemaSet();
        fNonNegIntDV = builtIn(factory, SchemaSymbols::fgDT_NONNEGATIVEINTEGER);
        fBooleanDV = builtIn(factory, SchemaSymbols::fgDT_BOOLEAN);
        fAnyURIDV = builtIn(factory, SchemaSymbols::fgDT_ANYURI);
    }

    fAttMap = new (manager) ValueHashTableOf<unsigned short>(A_Count, manager);
    // Each name maps to its own column, so a lookup result can index a table row directly:
    // fgATT_ATTRIBUTEFORMDEFAULT gives 1, which is A_AttributeFormDefault.
    for (unsigned short i = 0; i < A_Count; ++i)
        fAttMap->put(const_cast<XMLCh*>(fAttNames[i]), i);

    fFacetsMap = new (manager) ValueHashTableOf<unsigned short>(13, manager);
    // A facet left out here would have no context in getFacetsMap, even with a row of its own in
    // fgElemAttTable.
    const struct {
        const XMLCh* name;
        unsigned short context;
    } facets[] = {
        { SchemaSymbols::fgELT_MINEXCLUSIVE, E_MinExclusive },
        { SchemaSymbols::fgELT_MININCLUSIVE, E_MinInclusive },
        { SchemaSymbols::fgELT_MAXEXCLUSIVE, E_MaxExclusive },
        { SchemaSymbols::fgELT_MAXINCLUSIVE, E_MaxInclusive },
        { SchemaSymbols::fgELT_TOTALDIGITS, E_TotalDigits },
        { SchemaSymbols::fgELT_FRACTIONDIGITS, E_FractionDigits },
        { SchemaSymbols::fgELT_LENGTH, E_Length },
        { SchemaSymbols::fgELT_MINLENGTH, E_MinLength },
        { SchemaSymbols::fgELT_MAXLENGTH, E_MaxLength },
        { SchemaSymbols::fgELT_ENUMERATION, E_Enumeration },
        { SchemaSymbols::fgELT_WHITESPACE, E_WhiteSpace },
        { SchemaSymbols::fgELT_PATTERN, E_Pattern },
    };
    for (const auto& facet : facets)
        fFacetsMap->put(const_cast<XMLCh*>(facet.name), facet.context);
}

GeneralAttributeCheck::Tables::~Tables()
{
    // The validators belong to the built-in registry.
    delete fAttMap;
    delete fFacetsMap;
}

GeneralAttributeCheck::Tables* GeneralAttributeCheck::mapElements()
{
    // This runs for each new checker. installOnce gets the pointer to fill, the function that
    // builds the tables, and the cleanup entry with the function that undoes the installation.
    return installOnce(fgTables, gAttCheckCleanup, &reinitGeneralAttCheck,
        [] { return new (XMLPlatformUtils::fgMemoryManager) Tables(); });
}

// Checkers copy the tables pointer when they are constructed, so none may be used once this has
// run. Clearing the static pointer makes getAttMap and getFacetsMap return null instead of reading
// freed memory.
void GeneralAttributeCheck::reinitGeneralAttCheck()
{
    delete fgTables;
    fgTables = 0;
}

const ValueHashTableOf<unsigned short>* GeneralAttributeCheck::getAttMap()
{
    const Tables* const tables = loadInstalled(fgTables);
    return tables ? tables->fAttMap : 0;
}

const ValueHashTableOf<unsigned short>* GeneralAttributeCheck::getFacetsMap()
{
    const Tables* const tables = loadInstalled(fgTables);
    return tables ? tables->fFacetsMap : 0;
}

GeneralAttributeCheck::GeneralAttributeCheck(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fIDRefList(0)
    , fIDValidator(manager)
    , fTables(mapElements())
{
}

GeneralAttributeCheck::~GeneralAttributeCheck()
{
}

namespace {

// Namespace declarations and the xml: attributes: "xml" in any letter case.
bool startsWithXML(const XMLCh* const name)
{
    // The tests run left to right and stop at the first mismatch, so a name shorter than three
    // characters is not read past its terminating zero. Only the first three letters count: xmlns,
    // xml:lang and XMLfoo all match.
    return name && (name[0] == 'x' || name[0] == 'X') && (name[1] == 'm' || name[1] == 'M')
        && (name[2] == 'l' || name[2] == 'L');
}

} // namespace

void GeneralAttributeCheck::checkAttributes(const DOMElement* const elem, const unsigned short elemContext,
    TraverseSchema* const schema, const bool isTopLevel)
{
    // A null element or a context out of range is skipped without an error, and the bound keeps
    // the row lookup below inside fgElemAttTable. The schema pointer is not tested, so the caller
    // must supply one.
    if (!elem || !fTables || elemContext >= E_Count)
        return;

    const XMLCh* const elemName = elem->getLocalName();
    // An element outside the schema namespace is reported, yet its attributes are still checked
    // against the row the caller chose.
    if (!XMLString::equals(elem->getNamespaceURI(), SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
        schema->reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::NamespaceElementMustFromSchemaNamespace, elemName);

    const XMLCh* const contextStr = isTopLevel ? kGlobalContext : kLocalContext;
    // One flag per column, set when a permitted attribute is met and read after the loop to find
    // required ones that are absent.
    bool seen[A_Count] = {};
    const unsigned short* const row = fgElemAttTable[elemContext];

    const DOMNamedNodeMap* const attributes = elem->getAttributes();
    const unsigned int count = attributes ? attributes->getLength() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        const DOMNode* const attribute = attributes->item(i);
        if (!attribute)
            break;
        const XMLCh* const attName = attribute->getNodeName();
        if (startsWithXML(attName))
            continue;

        const XMLCh* const attrURI = attribute->getNamespaceURI();
        if (attrURI && *attrURI) {
            // The table covers only attributes without a namespace, so one in the schema namespace
            // is refused even if its local name is allowed. Its seen flag stays unset, so a
            // required attribute written with a schema prefix is also reported as missing.
            if (XMLString::equals(attrURI, SchemaSymbols::fgURI_SCHEMAFORSCHEMA)) {
                schema->reportSchemaError(
                    elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeCannotAppearDeclarations, attName, contextStr, elemName);
                continue;
            }
            const XMLCh* const localName = attribute->getLocalName();
            DatatypeValidator* const dv = schema->getDatatypeValidator(attrURI, localName);
            // An attribute from another namespace is checked only if the schema has a validator
            // for it; otherwise it passes without a message.
            if (!dv)
                continue;
            const XMLCh* const attValue = attribute->getNodeValue();
            try {
                dv->validate(attValue);
            } catch (const XMLException& excep) {
                schema->reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::Message,
                    excep.getMessage());
            } catch (const std::bad_alloc&) {
                // Rethrown so that the catch-all below does not report running out of memory as an
                // invalid value.
                throw;
            } catch (...) {
                schema->reportSchemaError(
                    elem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidValueAttribute, attValue, localName);
            }
            continue;
        }

        // DOM nodes created without namespace support have a null local name, so the node name
        // stands in for it.
        const XMLCh* const localName = attribute->getLocalName() ? attribute->getLocalName() : attName;
        const ValueHashTableOf<unsigned short>& attMap = *fTables->fAttMap;
        // An unknown name gets cell 0, which has neither permission bit, so it is refused below
        // just like a known name that this context does not allow.
        const unsigned short cell = attMap.containsKey(localName) ? row[attMap.get(localName)] : 0;
        if (!(cell & (Att_Required | Att_Optional))) {
            schema->reportSchemaError(
                elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeCannotAppearDeclarations, localName, contextStr, elemName);
            continue;
        }
        // Set before the value is checked, so an attribute with a bad value is not reported as
        // missing as well.
        seen[attMap.get(localName)] = true;
        // The mask drops the permission bits: a required ID cell is 0x21, and 0x21 & 0x1ffc leaves
        // 0x20, which is DV_ID. A cell with no value check leaves 0.
        validate(elem, localName, attribute->getNodeValue(), static_cast<short>(cell & DV_Mask), schema);
    }

    for (unsigned int column = 0; column < A_Count; ++column) {
        if ((row[column] & Att_Required) && !seen[column]) {
            schema->reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::AttributeMustAppearDeclarations, fAttNames[column],
                contextStr, elemName);
        }
    }
}

namespace {

bool isOneOf(const XMLCh* const value, std::initializer_list<const XMLCh*> allowed)
{
    for (const XMLCh* const text : allowed) {
        if (XMLString::equals(value, text))
            return true;
    }
    return false;
}

} // namespace

// Each value check either picks a validator, which runs after the switch, or compares the text at
// once and sets isInvalid. dvIndex must be a single DV_ bit; 0 or a combination of bits matches no
// case, and the value passes unchecked.
void GeneralAttributeCheck::validate(const DOMElement* const elem, const XMLCh* const attName,
    const XMLCh* const attValue, const short dvIndex, TraverseSchema* const schema)
{
    static const XMLCh kZero[] = { '0', 0 };
    static const XMLCh kOne[] = { '1', 0 };

    bool isInvalid = false;
    DatatypeValidator* dv = 0;
    switch (dvIndex) {
    case DV_AnyURI:
        dv = fTables->fAnyURIDV;
        break;
    case DV_NonNegInt:
        dv = fTables->fNonNegIntDV;
        break;
    case DV_Boolean:
        dv = fTables->fBooleanDV;
        break;
    case DV_ID:
        // The list is handed over on each call because setIDRefList may have replaced it since the
        // last one. With no list, dv stays null and the value is accepted.
        if (fIDRefList) {
            dv = &fIDValidator;
            fIDValidator.setIDRefList(fIDRefList);
        }
        break;
    case DV_Form:
        isInvalid = !isOneOf(attValue, { SchemaSymbols::fgATTVAL_QUALIFIED, SchemaSymbols::fgATTVAL_UNQUALIFIED });
        break;
    case DV_MaxOccurs:
        // The word unbounded is accepted here because it is not a number; other values, such as 5,
        // go to the non-negative integer validator.
        if (!XMLString::equals(attValue, kUnbounded))
            dv = fTables->fNonNegIntDV;
        break;
    case DV_MaxOccurs1:
        // This compares text, not numbers, so 01 is refused although it equals 1. The same holds
        // for DV_MinOccurs1.
        isInvalid = !XMLString::equals(attValue, kOne);
        break;
    case DV_MinOccurs1:
        isInvalid = !isOneOf(attValue, { kZero, kOne });
        break;
    case DV_ProcessContents:
        isInvalid = !isOneOf(
            attValue, { SchemaSymbols::fgATTVAL_SKIP, SchemaSymbols::fgATTVAL_LAX, SchemaSymbols::fgATTVAL_STRICT });
        break;
    case DV_Use:
        isInvalid = !isOneOf(attValue,
            { SchemaSymbols::fgATTVAL_OPTIONAL, SchemaSymbols::fgATTVAL_PROHIBITED, SchemaSymbols::fgATTVAL_REQUIRED });
        break;
    case DV_WhiteSpace:
        isInvalid = !isOneOf(attValue, { SchemaSymbols::fgWS_PRESERVE, SchemaSymbols::fgWS_REPLACE,
                                           SchemaSymbols::fgWS_COLLAPSE });
        break;
    default:
        break;
    }

    if (dv) {
        try {
            dv->validate(attValue);
        } catch (const XMLException& excep) {
            // The exception's own message is the report, and isInvalid stays false so that the
            // same value does not get a second, general error below.
            schema->reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::Message, excep.getMessage());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            isInvalid = true;
        }
    }

    if (isInvalid)
        schema->reportSchemaError(elem, XMLUni::fgXMLErrDomain, XMLErrs::InvalidValueAttribute, attValue, attName);
}

} // namespace tolvar
