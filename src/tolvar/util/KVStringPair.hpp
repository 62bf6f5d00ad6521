// A key and a value string, each in a buffer of its own that is reused
// while a new text fits (raw attributes, datatype facets).
#ifndef TOLVAR_UTIL_KVSTRINGPAIR_HPP
#define TOLVAR_UTIL_KVSTRINGPAIR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class KVStringPair : public XMemory {
public:
    KVStringPair(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    KVStringPair(const XMLCh* const key, const XMLCh* const value,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    KVStringPair(const KVStringPair& toCopy);
    ~KVStringPair();

    KVStringPair& operator=(const KVStringPair&) = delete;

    const XMLCh* getKey() const { return fKey; }
    XMLCh* getKey() { return fKey; }
    const XMLCh* getValue() const { return fValue; }
    XMLCh* getValue() { return fValue; }

    // A null text is stored as an empty one.
    void setKey(const XMLCh* const newKey);
    void setValue(const XMLCh* const newValue);
    void set(const XMLCh* const newKey, const XMLCh* const newValue);

private:
    // Copies text into buffer, replacing it by one of exactly the text's
    // length + 1 units when it does not fit (capacity counts the terminator).
    void setBuffer(XMLCh*& buffer, unsigned int& capacity, const XMLCh* const text);
    void setOrRelease(const XMLCh* const newKey, const XMLCh* const newValue);
    void release();

    MemoryManager* fMemoryManager;
    XMLCh* fKey;
    unsigned int fKeyCapacity;
    XMLCh* fValue;
    unsigned int fValueCapacity;
};

} // namespace tolvar

#endif
