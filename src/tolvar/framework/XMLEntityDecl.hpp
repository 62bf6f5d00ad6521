// Base of an entity declaration: the name, the replacement text of an
// internal entity, or the public and system ids (and the base they resolve
// against) of an external one, with a notation name when it is unparsed.
#ifndef TOLVAR_FRAMEWORK_XMLENTITYDECL_HPP
#define TOLVAR_FRAMEWORK_XMLENTITYDECL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLEntityDecl : public XMemory {
public:
    virtual ~XMLEntityDecl();

    virtual bool isDeclaredInIntSubset() const = 0;
    virtual bool isParameterEntity() const = 0;
    virtual bool isSpecialChar() const = 0;

    bool isExternal() const { return fPublicId != 0 || fSystemId != 0; }
    bool isUnparsed() const { return fNotationName != 0; }

    unsigned int getId() const { return fId; }
    void setId(const unsigned int newId) { fId = newId; }
    const XMLCh* getValue() const { return fValue; }
    unsigned int getValueLen() const { return fValueLen; }
    const XMLCh* getName() const { return fName; }
    // The key under which an id pool keeps the declaration.
    const XMLCh* getKey() const { return fName; }
    const XMLCh* getNotationName() const { return fNotationName; }
    const XMLCh* getPublicId() const { return fPublicId; }
    const XMLCh* getSystemId() const { return fSystemId; }
    const XMLCh* getBaseURI() const { return fBaseURI; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Each setter stores a copy (null stays null); the value's length
    // follows the value.
    void setName(const XMLCh* const entName);
    void setValue(const XMLCh* const newValue);
    void setNotationName(const XMLCh* const newName);
    void setPublicId(const XMLCh* const newId);
    void setSystemId(const XMLCh* const newId);
    void setBaseURI(const XMLCh* const newId);

protected:
    XMLEntityDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLEntityDecl(const XMLCh* const entName, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLEntityDecl(const XMLCh* const entName, const XMLCh* const value,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A one-character entity.
    XMLEntityDecl(const XMLCh* const entName, const XMLCh value,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    XMLEntityDecl(const XMLEntityDecl&) = delete;
    XMLEntityDecl& operator=(const XMLEntityDecl&) = delete;

private:
    void cleanUp();

    unsigned int fId;
    unsigned int fValueLen;
    XMLCh* fValue;
    XMLCh* fName;
    XMLCh* fNotationName;
    XMLCh* fPublicId;
    XMLCh* fSystemId;
    XMLCh* fBaseURI;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
