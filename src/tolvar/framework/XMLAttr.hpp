// One attribute of a start tag as the document handler sees it: its name
// with the namespace URI id, its value and type, and whether the tag wrote
// it or a declaration's default supplied it. The scanners reuse these from
// tag to tag; the value buffer only ever grows.
#ifndef TOLVAR_FRAMEWORK_XMLATTR_HPP
#define TOLVAR_FRAMEWORK_XMLATTR_HPP

#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLAttr : public XMemory {
public:
    XMLAttr(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // rawName is split at its first colon.
    XMLAttr(const unsigned int uriId, const XMLCh* const rawName, const XMLCh* const attrValue,
        const XMLAttDef::AttTypes type = XMLAttDef::CDATA, const bool specified = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLAttr(const unsigned int uriId, const XMLCh* const attrName, const XMLCh* const attrPrefix,
        const XMLCh* const attrValue, const XMLAttDef::AttTypes type = XMLAttDef::CDATA,
        const bool specified = true, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLAttr();

    XMLAttr(const XMLAttr&) = delete;
    XMLAttr& operator=(const XMLAttr&) = delete;

    QName* getAttName() const { return fAttName; }
    const XMLCh* getName() const { return fAttName->getLocalPart(); }
    const XMLCh* getPrefix() const { return fAttName->getPrefix(); }
    // The qualified name.
    const XMLCh* getQName() const { return fAttName->getRawName(); }
    unsigned int getURIId() const { return fAttName->getURI(); }
    const XMLCh* getValue() const { return fValue; }
    XMLAttDef::AttTypes getType() const { return fType; }
    bool getSpecified() const { return fSpecified; }

    void setName(const unsigned int uriId, const XMLCh* const attrName, const XMLCh* const attrPrefix);
    void setURIId(const unsigned int uriId) { fAttName->setURI(uriId); }
    // A null value is stored as the empty string.
    void setValue(const XMLCh* const newValue);
    // The first length units of newValue, which need not be terminated.
    void setValue(const XMLCh* const newValue, const unsigned int length);
    void setType(const XMLAttDef::AttTypes newType) { fType = newType; }
    void setSpecified(const bool newValue) { fSpecified = newValue; }

private:
    XMLAttr(MemoryManager* const manager, const XMLAttDef::AttTypes type, const bool specified);
    void cleanUp();

    bool fSpecified;
    XMLAttDef::AttTypes fType;
    unsigned int fValueCapacity;
    XMLCh* fValue;
    QName* fAttName;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
