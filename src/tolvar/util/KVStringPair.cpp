#include <tolvar/util/KVStringPair.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

KVStringPair::KVStringPair(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fKey(0)
    , fKeyCapacity(0)
    , fValue(0)
    , fValueCapacity(0)
{
}

KVStringPair::KVStringPair(const XMLCh* const key, const XMLCh* const value, MemoryManager* const manager)
    : KVStringPair(manager)
{
    setOrRelease(key, value);
}

KVStringPair::KVStringPair(const KVStringPair& toCopy)
    : XMemory(toCopy)
    , fMemoryManager(toCopy.fMemoryManager)
    , fKey(0)
    , fKeyCapacity(0)
    , fValue(0)
    , fValueCapacity(0)
{
    setOrRelease(toCopy.fKey, toCopy.fValue);
}

KVStringPair::~KVStringPair()
{
    release();
}

void KVStringPair::release()
{
    fMemoryManager->deallocate(fKey);
    fMemoryManager->deallocate(fValue);
    fKey = 0;
    fValue = 0;
}

// For constructors, whose destructor does not run when they throw.
void KVStringPair::setOrRelease(const XMLCh* const newKey, const XMLCh* const newValue)
{
    try {
        set(newKey, newValue);
    } catch (...) {
        release();
        throw;
    }
}

void KVStringPair::setBuffer(XMLCh*& buffer, unsigned int& capacity, const XMLCh* const text)
{
    const std::size_t len = XMLString::stringLen(text);
    if (len >= capacity) {
        const unsigned int newCapacity = detail::narrowCount(len + 1);
        XMLCh* const newBuffer = detail::allocateArray<XMLCh>(fMemoryManager, newCapacity);
        fMemoryManager->deallocate(buffer);
        buffer = newBuffer;
        capacity = newCapacity;
    }
    // The text may be a tail of the buffer itself.
    if (len)
        std::memmove(buffer, text, len * sizeof(XMLCh));
    buffer[len] = 0;
}

void KVStringPair::setKey(const XMLCh* const newKey)
{
    setBuffer(fKey, fKeyCapacity, newKey);
}

void KVStringPair::setValue(const XMLCh* const newValue)
{
    setBuffer(fValue, fValueCapacity, newValue);
}

void KVStringPair::set(const XMLCh* const newKey, const XMLCh* const newValue)
{
    setKey(newKey);
    setValue(newValue);
}

} // namespace tolvar
