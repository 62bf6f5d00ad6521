// A notation declaration: its name, public and system ids, and the base URI
// its system id resolves against.
#ifndef TOLVAR_FRAMEWORK_XMLNOTATIONDECL_HPP
#define TOLVAR_FRAMEWORK_XMLNOTATIONDECL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLNotationDecl : public XMemory {
public:
    XMLNotationDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLNotationDecl(const XMLCh* const notName, const XMLCh* const pubId, const XMLCh* const sysId,
        const XMLCh* const baseURI = 0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLNotationDecl();

    XMLNotationDecl(const XMLNotationDecl&) = delete;
    XMLNotationDecl& operator=(const XMLNotationDecl&) = delete;

    unsigned int getId() const { return fId; }
    void setId(const unsigned int newId) { fId = newId; }
    const XMLCh* getName() const { return fName; }
    // The key under which an id pool keeps the declaration.
    const XMLCh* getKey() const { return fName; }
    const XMLCh* getPublicId() const { return fPublicId; }
    const XMLCh* getSystemId() const { return fSystemId; }
    const XMLCh* getBaseURI() const { return fBaseURI; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Each setter stores a copy; null stays null.
    void setName(const XMLCh* const notName);
    void setPublicId(const XMLCh* const newId);
    void setSystemId(const XMLCh* const newId);
    void setBaseURI(const XMLCh* const newId);

private:
    void cleanUp();

    unsigned int fId;
    XMLCh* fName;
    XMLCh* fPublicId;
    XMLCh* fSystemId;
    XMLCh* fBaseURI;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
