/*
 * Maps the type and default kind of an attribute declaration to keywords and manages its two owned
 * strings. Each lookup uses the enum value as a table index, so the order of a table must follow
 * its enum in the header. The strings are copied, replaced and released through the one
 * fMemoryManager.
 */
#include <tolvar/framework/XMLAttDef.hpp>

#include <tolvar/framework/RecordStrings.hpp>
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

// The schema kinds print as the nearest DTD keyword.
const XMLCh* const gAttTypeStrings[] = {
    XMLUni::fgCDATAString,
    XMLUni::fgIDString,
    XMLUni::fgIDRefString,
    XMLUni::fgIDRefsString,
    XMLUni::fgEntityString,
    XMLUni::fgEntitiesString,
    XMLUni::fgNmTokenString,
    XMLUni::fgNmTokensString,
    XMLUni::fgNotationString,
    XMLUni::fgEnumerationString,
    XMLUni::fgCDATAString,
    XMLUni::fgCDATAString,
    XMLUni::fgCDATAString,
    XMLUni::fgCDATAString,
};

// Ordered by DefAttTypes: Fixed is 1 and picks the second entry, Required is 2 and picks the
// third.
const XMLCh* const gDefAttTypeStrings[] = {
    XMLUni::fgDefaultString,
    XMLUni::fgFixedString,
    XMLUni::fgRequiredString,
    XMLUni::fgImpliedString,
    XMLUni::fgImpliedString,
    XMLUni::fgImpliedString,
    XMLUni::fgImpliedString,
    XMLUni::fgImpliedString,
    XMLUni::fgImpliedString,
};

// Taken from the tables, so the range checks follow their length: 14 types and 9 default kinds.
const int gAttTypeCount = sizeof(gAttTypeStrings) / sizeof(gAttTypeStrings[0]);
const int gDefAttTypeCount = sizeof(gDefAttTypeStrings) / sizeof(gDefAttTypeStrings[0]);

} // namespace

const XMLCh* XMLAttDef::getAttTypeString(const AttTypes attrType)
{
    const int index = attrType;
    // The enum is a signed char, so a cast value can be negative and both ends need testing.
    // NamespaceList, 13, still passes and gives the CDATA keyword; 14 throws.
    if (index < 0 || index >= gAttTypeCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedAttTypesValueNotKnown);
    return gAttTypeStrings[index];
}

const XMLCh* XMLAttDef::getDefAttTypeString(const DefAttTypes attrType)
{
    const int index = attrType;
    if (index < 0 || index >= gDefAttTypeCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedDefAttTypesValueNotKnown);
    return gDefAttTypeStrings[index];
}

// Both strings start null, so the first setter call or the destructor hands null to deallocate,
// which the manager has to accept.
XMLAttDef::XMLAttDef(const AttTypes type, const DefAttTypes defType, MemoryManager* const manager)
    : fDefType(defType)
    , fType(type)
    , fOrigin(OriginNone)
    , fProvided(false)
    , fExternalDecl(false)
    , fId(fgInvalidAttrId)
    , fValue(0)
    , fEnumValues(0)
    , fMemoryManager(manager)
{
}

XMLAttDef::XMLAttDef(const XMLCh* const attValue, const AttTypes type, const DefAttTypes defType,
    const XMLCh* const enumValues, MemoryManager* const manager)
    : XMLAttDef(type, defType, manager)
{
    // Delegated: a failed copy runs the destructor, which frees the other.
    setValue(attValue);
    setEnumValues(enumValues);
}

XMLAttDef::~XMLAttDef()
{
    cleanUp();
}

void XMLAttDef::setValue(const XMLCh* const value)
{
    // Gives the old string back, so a pointer obtained earlier from getValue is no longer valid.
    detail::replaceString(fValue, value, fMemoryManager);
}

void XMLAttDef::setEnumValues(const XMLCh* const enumValues)
{
    detail::replaceString(fEnumValues, enumValues, fMemoryManager);
}

void XMLAttDef::cleanUp()
{
    detail::releaseString(fEnumValues, fMemoryManager);
    detail::releaseString(fValue, fMemoryManager);
}

} // namespace tolvar
