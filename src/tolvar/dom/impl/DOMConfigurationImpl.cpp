/*
 * Looks up configuration parameters by name, ignoring case, and reads or changes their values. A
 * name is first turned into a LowerName, then sought in the table of booleans and after that among
 * the three pointer parameters. Booleans live as bits of fFeatureValues, while the pointer
 * parameters have a member each. setParameter asks canSetParameter first, so the table also
 * decides which boolean values can be stored.
 */
#include <tolvar/dom/impl/DOMConfigurationImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

// These names must stay in lower case, because a LowerName is compared with them unit by unit.
// They must also fit in LowerName::kMaxName units.
const XMLCh DOMConfigurationImpl::fgCANONICAL_FORM[] = { 'c', 'a', 'n', 'o', 'n', 'i', 'c', 'a', 'l', '-', 'f', 'o',
    'r', 'm', 0 };
const XMLCh DOMConfigurationImpl::fgCDATA_SECTIONS[] = { 'c', 'd', 'a', 't', 'a', '-', 's', 'e', 'c', 't', 'i', 'o',
    'n', 's', 0 };
const XMLCh DOMConfigurationImpl::fgCOMMENTS[] = { 'c', 'o', 'm', 'm', 'e', 'n', 't', 's', 0 };
const XMLCh DOMConfigurationImpl::fgDATATYPE_NORMALIZATION[] = { 'd', 'a', 't', 'a', 't', 'y', 'p', 'e', '-', 'n',
    'o', 'r', 'm', 'a', 'l', 'i', 'z', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh DOMConfigurationImpl::fgDISCARD_DEFAULT_CONTENT[] = { 'd', 'i', 's', 'c', 'a', 'r', 'd', '-', 'd', 'e',
    'f', 'a', 'u', 'l', 't', '-', 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh DOMConfigurationImpl::fgENTITIES[] = { 'e', 'n', 't', 'i', 't', 'i', 'e', 's', 0 };
const XMLCh DOMConfigurationImpl::fgINFOSET[] = { 'i', 'n', 'f', 'o', 's', 'e', 't', 0 };
const XMLCh DOMConfigurationImpl::fgNAMESPACES[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 's', 0 };
const XMLCh DOMConfigurationImpl::fgNAMESPACE_DECLARATIONS[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', '-',
    'd', 'e', 'c', 'l', 'a', 'r', 'a', 't', 'i', 'o', 'n', 's', 0 };
const XMLCh DOMConfigurationImpl::fgNORMALIZE_CHARACTERS[] = { 'n', 'o', 'r', 'm', 'a', 'l', 'i', 'z', 'e', '-', 'c',
    'h', 'a', 'r', 'a', 'c', 't', 'e', 'r', 's', 0 };
const XMLCh DOMConfigurationImpl::fgSPLIT_CDATA_SECTIONS[] = { 's', 'p', 'l', 'i', 't', '-', 'c', 'd', 'a', 't', 'a',
    '-', 's', 'e', 'c', 't', 'i', 'o', 'n', 's', 0 };
const XMLCh DOMConfigurationImpl::fgVALIDATE[] = { 'v', 'a', 'l', 'i', 'd', 'a', 't', 'e', 0 };
const XMLCh DOMConfigurationImpl::fgVALIDATE_IF_SCHEMA[] = { 'v', 'a', 'l', 'i', 'd', 'a', 't', 'e', '-', 'i', 'f',
    '-', 's', 'c', 'h', 'e', 'm', 'a', 0 };
const XMLCh DOMConfigurationImpl::fgWHITESPACE_IN_ELEMENT_CONTENT[] = { 'w', 'h', 'i', 't', 'e', 's', 'p', 'a', 'c',
    'e', '-', 'i', 'n', '-', 'e', 'l', 'e', 'm', 'e', 'n', 't', '-', 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh DOMConfigurationImpl::fgERROR_HANDLER[] = { 'e', 'r', 'r', 'o', 'r', '-', 'h', 'a', 'n', 'd', 'l', 'e',
    'r', 0 };
const XMLCh DOMConfigurationImpl::fgSCHEMA_TYPE[] = { 's', 'c', 'h', 'e', 'm', 'a', '-', 't', 'y', 'p', 'e', 0 };
const XMLCh DOMConfigurationImpl::fgSCHEMA_LOCATION[] = { 's', 'c', 'h', 'e', 'm', 'a', '-', 'l', 'o', 'c', 'a', 't',
    'i', 'o', 'n', 0 };

namespace {

// One row ties a boolean's name to its bit and to the values it accepts.
struct BooleanParameter {
    const XMLCh* name;
    unsigned short flag;
    // Which values canSetParameter accepts.
    bool canBeTrue;
    bool canBeFalse;
};

// A row may accept one value only: namespace-declarations takes true but not false, so its bit,
// set by default, stays set. A new row needs a bit of its own that fits the unsigned short mask.
const BooleanParameter gBooleans[] = {
    { DOMConfigurationImpl::fgCANONICAL_FORM, DOMConfigurationImpl::FEATURE_CANONICAL_FORM, false, true },
    { DOMConfigurationImpl::fgCDATA_SECTIONS, DOMConfigurationImpl::FEATURE_CDATA_SECTIONS, true, true },
    { DOMConfigurationImpl::fgCOMMENTS, DOMConfigurationImpl::FEATURE_COMMENTS, true, true },
    { DOMConfigurationImpl::fgDATATYPE_NORMALIZATION, DOMConfigurationImpl::FEATURE_DATATYPE_NORMALIZATION, false,
        true },
    { DOMConfigurationImpl::fgDISCARD_DEFAULT_CONTENT, DOMConfigurationImpl::FEATURE_DISCARD_DEFAULT_CONTENT, false,
        true },
    { DOMConfigurationImpl::fgENTITIES, DOMConfigurationImpl::FEATURE_ENTITIES, true, true },
    { DOMConfigurationImpl::fgINFOSET, DOMConfigurationImpl::FEATURE_INFOSET, false, true },
    { DOMConfigurationImpl::fgNAMESPACES, DOMConfigurationImpl::FEATURE_NAMESPACES, true, true },
    { DOMConfigurationImpl::fgNAMESPACE_DECLARATIONS, DOMConfigurationImpl::FEATURE_NAMESPACE_DECLARATIONS, true,
        false },
    { DOMConfigurationImpl::fgNORMALIZE_CHARACTERS, DOMConfigurationImpl::FEATURE_NORMALIZE_CHARACTERS, false, true },
    { DOMConfigurationImpl::fgSPLIT_CDATA_SECTIONS, DOMConfigurationImpl::FEATURE_SPLIT_CDATA_SECTIONS, false,
        false },
    { DOMConfigurationImpl::fgVALIDATE, DOMConfigurationImpl::FEATURE_VALIDATE, false, true },
    { DOMConfigurationImpl::fgVALIDATE_IF_SCHEMA, DOMConfigurationImpl::FEATURE_VALIDATE_IF_SCHEMA, false, true },
    { DOMConfigurationImpl::fgWHITESPACE_IN_ELEMENT_CONTENT,
        DOMConfigurationImpl::FEATURE_WHITESPACE_IN_ELEMENT_CONTENT, true, false },
};

// The result of findPointer, which lets setParameter and getParameter switch over the pointer
// parameters.
enum PointerParameter {
    NOT_A_POINTER,
    ERROR_HANDLER,
    SCHEMA_TYPE,
    SCHEMA_LOCATION
};

// A lower-cased copy of a parameter name. Lower-casing keeps the length,
// and no parameter name is longer than kMaxName units, so a longer name
// matches none and is not copied.
class LowerName {
public:
    // A null or overlong name leaves fValid false, so it matches nothing and ends up treated like
    // an unknown name.
    explicit LowerName(const XMLCh* name)
        : fValid(false)
    {
        fText[0] = 0;
        if (!name)
            return;
        unsigned int length = 0;
        // Counting stops at 32, one past the limit, so a very long name is not scanned to its end.
        // A name of 31 units still ends at its terminator and is accepted.
        while (name[length] && length <= kMaxName)
            ++length;
        if (length > kMaxName)
            return;
        // The bound includes the terminator; a name of 31 units fills all 32 places of fText.
        for (unsigned int i = 0; i <= length; ++i)
            fText[i] = name[i];
        XMLString::lowerCase(fText);
        fValid = true;
    }

    bool is(const XMLCh* name) const { return fValid && XMLString::equals(fText, name); }

private:
    // The longest name in use, whitespace-in-element-content, has 29 units. A longer new name may
    // need a larger limit, or it could never be found.
    static constexpr unsigned int kMaxName = 31;

    XMLCh fText[kMaxName + 1];
    bool fValid;
};

// The result points into the static table and stays valid; null means that the name is not a
// boolean.
const BooleanParameter* findBoolean(const LowerName& name)
{
    for (const BooleanParameter& parameter : gBooleans) {
        if (name.is(parameter.name))
            return &parameter;
    }
    return 0;
}

PointerParameter findPointer(const LowerName& name)
{
    if (name.is(DOMConfigurationImpl::fgERROR_HANDLER))
        return ERROR_HANDLER;
    if (name.is(DOMConfigurationImpl::fgSCHEMA_TYPE))
        return SCHEMA_TYPE;
    if (name.is(DOMConfigurationImpl::fgSCHEMA_LOCATION))
        return SCHEMA_LOCATION;
    return NOT_A_POINTER;
}

// Marked noreturn, so callers such as getParameter can end with it and need no return value.
[[noreturn]] void notFound()
{
    throw DOMException(DOMException::NOT_FOUND_ERR, 0);
}

} // namespace

DOMConfigurationImpl::DOMConfigurationImpl()
    : fFeatureValues(fDEFAULT_VALUES)
    , fErrorHandler(0)
    , fSchemaType(0)
    , fSchemaLocation(0)
    , fFalse(false)
    , fTrue(true)
{
}

DOMConfigurationImpl::~DOMConfigurationImpl()
{
}

// The name of a pointer parameter, such as error-handler, also ends in NOT_FOUND_ERR, since only
// the boolean table is searched.
unsigned short DOMConfigurationImpl::getFeatureFlag(const XMLCh* name) const
{
    const BooleanParameter* const parameter = findBoolean(LowerName(name));
    if (!parameter)
        notFound();
    return parameter->flag;
}

// Null is accepted for any name, even an unknown one, which setParameter then reports as
// NOT_FOUND_ERR. With a value, an unknown name gives false, and so do schema-type and
// schema-location; of the pointer parameters only error-handler accepts one.
bool DOMConfigurationImpl::canSetParameter(const XMLCh* name, const void* value) const
{
    if (!value)
        return true;
    const LowerName lower(name);
    // The name alone decides that value is read as a bool, so the caller must point to one.
    if (const BooleanParameter* const parameter = findBoolean(lower))
        return *static_cast<const bool*>(value) ? parameter->canBeTrue : parameter->canBeFalse;
    return findPointer(lower) == ERROR_HANDLER;
}

void DOMConfigurationImpl::setParameter(const XMLCh* name, const void* value)
{
    // Runs before any member is touched, so a refused value leaves the configuration as it was.
    if (!canSetParameter(name, value))
        throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);

    const LowerName lower(name);
    if (const BooleanParameter* const parameter = findBoolean(lower)) {
        // A null value says nothing about the parameter.
        if (!value)
            return;
        // From the default 0x2596, setting entities (0x0020) gives 0x25B6 and clearing comments
        // (0x0004) gives 0x2592. The casts are needed because the bit operators yield int.
        if (*static_cast<const bool*>(value))
            fFeatureValues = static_cast<unsigned short>(fFeatureValues | parameter->flag);
        else
            fFeatureValues = static_cast<unsigned short>(fFeatureValues & ~parameter->flag);
        return;
    }
    switch (findPointer(lower)) {
    case ERROR_HANDLER:
        // The void pointer must have been made from a DOMErrorHandler pointer, as the cast back
        // adjusts nothing. The handler is not copied, so it must outlive its use here; null
        // removes it.
        fErrorHandler = static_cast<DOMErrorHandler*>(const_cast<void*>(value));
        return;
    case SCHEMA_TYPE:
        // Only null gets this far, because canSetParameter refuses other values; setSchemaType
        // stores a string.
        fSchemaType = static_cast<const XMLCh*>(value);
        return;
    case SCHEMA_LOCATION:
        // As with the schema type, this can only clear the member; setSchemaLocation stores a
        // string.
        fSchemaLocation = static_cast<const XMLCh*>(value);
        return;
    case NOT_A_POINTER:
        break;
    }
    notFound();
}

// A boolean's answer points to fTrue or fFalse, not to the bit. A pointer fetched earlier
// therefore keeps its value when the parameter changes later. A pointer parameter that is not set
// yields null, while an unknown name throws.
const void* DOMConfigurationImpl::getParameter(const XMLCh* name) const
{
    const LowerName lower(name);
    if (const BooleanParameter* const parameter = findBoolean(lower))
        return (fFeatureValues & parameter->flag) ? &fTrue : &fFalse;
    switch (findPointer(lower)) {
    case ERROR_HANDLER:
        return fErrorHandler;
    case SCHEMA_TYPE:
        return fSchemaType;
    case SCHEMA_LOCATION:
        return fSchemaLocation;
    case NOT_A_POINTER:
        break;
    }
    notFound();
}

} // namespace tolvar
