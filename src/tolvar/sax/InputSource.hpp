// Where an entity comes from: its system and public ids, an encoding that
// overrides sensing, and whether failing to open it is a fatal error. Each
// makeStream call makes a fresh byte stream over the entity.
#ifndef TOLVAR_SAX_INPUTSOURCE_HPP
#define TOLVAR_SAX_INPUTSOURCE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class BinInputStream;
class MemoryManager;

class InputSource : public XMemory {
public:
    virtual ~InputSource();

    // A new stream that the caller owns, or null when the entity cannot
    // be opened.
    virtual BinInputStream* makeStream() const = 0;

    virtual const XMLCh* getEncoding() const;
    virtual const XMLCh* getPublicId() const;
    virtual const XMLCh* getSystemId() const;
    virtual bool getIssueFatalErrorIfNotFound() const;
    // The setters store copies; null stays null.
    virtual void setEncoding(const XMLCh* const encodingStr);
    virtual void setPublicId(const XMLCh* const publicId);
    virtual void setSystemId(const XMLCh* const systemId);
    virtual void setIssueFatalErrorIfNotFound(const bool flag);

    MemoryManager* getMemoryManager() const { return memoryManager; }

protected:
    InputSource(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    InputSource(const XMLCh* const systemId, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    InputSource(const XMLCh* const systemId, const XMLCh* const publicId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Ids in the local code page.
    InputSource(const char* const systemId, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    InputSource(const char* const systemId, const char* const publicId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

private:
    MemoryManager* const memoryManager;
    XMLCh* encoding;
    XMLCh* publicId;
    XMLCh* systemId;
    bool fatalErrorIfNotFound;
};

} // namespace tolvar

#endif
