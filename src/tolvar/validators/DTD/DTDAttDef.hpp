// The definition of one attribute in a DTD: an <!ATTLIST> entry, or one
// made up when a start tag carries an attribute the DTD never declared.
// It adds the attribute's name, as written, and its element's id.
#ifndef TOLVAR_VALIDATORS_DTD_DTDATTDEF_HPP
#define TOLVAR_VALIDATORS_DTD_DTDATTDEF_HPP

#include <tolvar/framework/XMLAttDef.hpp>

namespace tolvar {

class DTDAttDef : public XMLAttDef {
public:
    // CDATA and #IMPLIED, with no name, value or enumeration.
    DTDAttDef(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DTDAttDef(const XMLCh* const attName, const XMLAttDef::AttTypes type, const XMLAttDef::DefAttTypes defType,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DTDAttDef(const XMLCh* const attName, const XMLCh* const attValue, const XMLAttDef::AttTypes type,
        const XMLAttDef::DefAttTypes defType, const XMLCh* const enumValues = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DTDAttDef() override;

    // The name as written in the DTD, with its prefix.
    const XMLCh* getFullName() const override { return fName; }
    void reset() override {}
    const XMLCh* getTypeInfoNamespace() const override { return 0; }
    // The attribute type's keyword ("CDATA", "ID", ..., "ENUMERATION").
    const XMLCh* getTypeInfoName() const override;

    unsigned int getElemId() const { return fElemId; }
    void setElemId(const unsigned int newId) { fElemId = newId; }
    // A copy of the name; null gives none.
    void setName(const XMLCh* const newName);

private:
    unsigned int fElemId;
    XMLCh* fName;
};

} // namespace tolvar

#endif
