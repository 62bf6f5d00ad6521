// Base of an attribute declaration: its type, default kind, default value
// and enumeration. The DTD and schema attribute definitions derive from it.
#ifndef TOLVAR_FRAMEWORK_XMLATTDEF_HPP
#define TOLVAR_FRAMEWORK_XMLATTDEF_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLAttDef : public XMemory {
public:
    // Stored in 8 bits; SimpleType is a schema attribute checked by a
    // datatype validator, the last three are attribute wildcards.
    enum AttTypes : signed char {
        CDATA = 0,
        ID = 1,
        IDREF = 2,
        IDREFS = 3,
        ENTITY = 4,
        ENTITIES = 5,
        NMTOKEN = 6,
        NMTOKENS = 7,
        NOTATION = 8,
        Enumeration = 9,
        SimpleType = 10,
        AnyNamespace = 11,
        OtherNamespace = 12,
        NamespaceList = 13
    };

    // A DTD gives only Default, Fixed, Required and Implied; the others
    // come from schemas and attribute wildcards.
    enum DefAttTypes : signed char {
        Default = 0,
        Fixed = 1,
        Required = 2,
        RequiredAndFixed = 3,
        Implied = 4,
        ProcessSkip = 5,
        ProcessLax = 6,
        ProcessStrict = 7,
        Prohibited = 8
    };

    // OriginFaultIn: made by a lookup that found no declaration.
    enum AttOrigins : signed char { OriginNone = 0, OriginFaultIn = 1 };

    static constexpr unsigned int fgInvalidAttrId = 0xFFFFFFFE;

    // The keyword of a type or default kind; values outside the tables
    // throw ArrayIndexOutOfBoundsException.
    static const XMLCh* getAttTypeString(const AttTypes attrType);
    static const XMLCh* getDefAttTypeString(const DefAttTypes attrType);

    virtual ~XMLAttDef();

    // The attribute's qualified name.
    virtual const XMLCh* getFullName() const = 0;
    // Forgets what validating one occurrence left behind.
    virtual void reset() = 0;
    virtual const XMLCh* getTypeInfoNamespace() const = 0;
    virtual const XMLCh* getTypeInfoName() const = 0;

    DefAttTypes getDefType() const { return fDefType; }
    void setDefType(const DefAttTypes defType) { fDefType = defType; }
    AttTypes getType() const { return fType; }
    void setType(const AttTypes type) { fType = type; }
    AttOrigins getOrigin() const { return fOrigin; }
    void setOrigin(const AttOrigins origin) { fOrigin = origin; }
    bool getProvided() const { return fProvided; }
    void setProvided(const bool provided) { fProvided = provided; }
    bool getExternalDecl() const { return fExternalDecl; }
    void setExternalDecl(const bool externalDecl) { fExternalDecl = externalDecl; }
    unsigned int getId() const { return fId; }
    void setId(const unsigned int id) { fId = id; }
    const XMLCh* getValue() const { return fValue; }
    void setValue(const XMLCh* const value);
    const XMLCh* getEnumValues() const { return fEnumValues; }
    void setEnumValues(const XMLCh* const enumValues);
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

protected:
    XMLAttDef(const XMLCh* const attValue, const AttTypes type, const DefAttTypes defType,
        const XMLCh* const enumValues = 0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLAttDef(const AttTypes type = CDATA, const DefAttTypes defType = Implied,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    XMLAttDef(const XMLAttDef&) = delete;
    XMLAttDef& operator=(const XMLAttDef&) = delete;

private:
    void cleanUp();

    DefAttTypes fDefType;
    AttTypes fType;
    AttOrigins fOrigin;
    bool fProvided;
    bool fExternalDecl;
    unsigned int fId;
    XMLCh* fValue;
    XMLCh* fEnumValues;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
