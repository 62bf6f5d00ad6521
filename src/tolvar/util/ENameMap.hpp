// An entry of the encoding registry: makes one built-in transcoder for the
// name it was registered under.
#ifndef TOLVAR_UTIL_ENAMEMAP_HPP
#define TOLVAR_UTIL_ENAMEMAP_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
class XMLTranscoder;

class ENameMap : public XMemory {
public:
    virtual ~ENameMap();

    // A new transcoder from the manager, or null.
    virtual XMLTranscoder* makeNew(const unsigned int blockSize, MemoryManager* const manager) const = 0;

    const XMLCh* getKey() const { return fEncodingName; }

protected:
    explicit ENameMap(const XMLCh* const encodingName);

private:
    ENameMap(const ENameMap&) = delete;
    ENameMap& operator=(const ENameMap&) = delete;

    // Our own copy, from the global array new.
    XMLCh* fEncodingName;
};

} // namespace tolvar

#endif
