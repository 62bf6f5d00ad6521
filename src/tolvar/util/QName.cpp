#include <tolvar/util/QName.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

const XMLCh kColon = 0x3A;

// Names up to this many units are copied unit by unit.
const std::size_t kShortCopy = 16;

// A buffer for a text of len units with 8 units of slack and a terminator;
// capacity becomes len + 8.
XMLCh* allocateWithSlack(MemoryManager* const manager, const std::size_t len, unsigned int& capacity)
{
    const unsigned int newCapacity = detail::narrowCount(len + 8);
    XMLCh* const buffer = detail::allocateArray<XMLCh>(manager, static_cast<std::size_t>(newCapacity) + 1);
    capacity = newCapacity;
    return buffer;
}

} // namespace

QName::QName(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fPrefix(0)
    , fPrefixCapacity(0)
    , fLocalPart(0)
    , fLocalPartCapacity(0)
    , fRawName(0)
    , fRawNameCapacity(0)
    , fURIId(0)
{
}

// The constructors below delegate to this one, so the destructor frees
// whatever a failing copy leaves behind.
QName::QName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
    MemoryManager* const manager)
    : QName(manager)
{
    setName(prefix, localPart, uriId);
}

QName::QName(const XMLCh* const rawName, const unsigned int uriId, MemoryManager* const manager)
    : QName(manager)
{
    setName(rawName, uriId);
}

QName::QName(const QName& qname)
    : QName(qname.fMemoryManager)
{
    fURIId = qname.fURIId;
    if (qname.fLocalPart)
        setLocalPart(qname.fLocalPart);
    if (qname.fPrefix)
        setPrefix(qname.fPrefix);
}

QName::~QName()
{
    cleanUp();
}

void QName::cleanUp()
{
    fMemoryManager->deallocate(fPrefix);
    fMemoryManager->deallocate(fLocalPart);
    fMemoryManager->deallocate(fRawName);
    fPrefix = 0;
    fLocalPart = 0;
    fRawName = 0;
}

inline void QName::setBuffer(XMLCh*& buffer, unsigned int& capacity, const XMLCh* const source, const std::size_t count)
{
    if (!buffer || capacity < count) {
        unsigned int newCapacity;
        XMLCh* const newBuffer = allocateWithSlack(fMemoryManager, count, newCapacity);
        fMemoryManager->deallocate(buffer);
        buffer = newBuffer;
        capacity = newCapacity;
    }
    // The source may be a tail of the buffer itself, which a forward copy
    // handles; most names are short enough not to pay for a block move.
    if (count <= kShortCopy) {
        for (std::size_t index = 0; index < count; ++index)
            buffer[index] = source[index];
    } else {
        std::memmove(buffer, source, count * sizeof(XMLCh));
    }
    buffer[count] = 0;
}

void QName::emptyRawName()
{
    if (fRawName)
        *fRawName = 0;
}

void QName::setName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId)
{
    setPrefix(prefix);
    setLocalPart(localPart);
    emptyRawName();
    fURIId = uriId;
}

void QName::setName(const XMLCh* const rawName, const unsigned int uriId)
{
    setNName(rawName, XMLString::stringLen(rawName), uriId);
}

void QName::setNName(const XMLCh* const rawName, const unsigned int rawLength, const unsigned int uriId)
{
    const std::size_t rawLen = rawLength;
    setBuffer(fRawName, fRawNameCapacity, rawName, rawLen);

    // Split the copy, which stays put while the parts are set.
    const XMLCh* colon = 0;
    for (const XMLCh* unit = fRawName; *unit; ++unit) {
        if (*unit == kColon) {
            colon = unit;
            break;
        }
    }
    if (colon) {
        const std::size_t prefixLen = static_cast<std::size_t>(colon - fRawName);
        setBuffer(fPrefix, fPrefixCapacity, fRawName, prefixLen);
        setBuffer(fLocalPart, fLocalPartCapacity, colon + 1, rawLen - prefixLen - 1);
    } else {
        setBuffer(fPrefix, fPrefixCapacity, 0, 0);
        setBuffer(fLocalPart, fLocalPartCapacity, fRawName, rawLen);
    }
    fURIId = uriId;
}

void QName::setPrefix(const XMLCh* prefix)
{
    setBuffer(fPrefix, fPrefixCapacity, prefix, XMLString::stringLen(prefix));
}

void QName::setLocalPart(const XMLCh* localPart)
{
    setBuffer(fLocalPart, fLocalPartCapacity, localPart, XMLString::stringLen(localPart));
}

void QName::setNPrefix(const XMLCh* prefix, const unsigned int newLen)
{
    setBuffer(fPrefix, fPrefixCapacity, prefix, newLen);
}

void QName::setNLocalPart(const XMLCh* localPart, const unsigned int newLen)
{
    setBuffer(fLocalPart, fLocalPartCapacity, localPart, newLen);
}

void QName::setValues(const QName& qname)
{
    setPrefix(qname.fPrefix);
    setLocalPart(qname.fLocalPart);
    fURIId = qname.fURIId;
    emptyRawName();
}

XMLCh* QName::buildRawName() const
{
    if (fRawName && *fRawName)
        return fRawName;

    if (!fPrefix || !*fPrefix) {
        if (fLocalPart)
            return fLocalPart;
        // Never set: an empty raw name of our own rather than no buffer.
        if (!fRawName) {
            fRawName = allocateWithSlack(fMemoryManager, 0, fRawNameCapacity);
            *fRawName = 0;
        }
        return fRawName;
    }

    // Room for both parts at their capacities, which bound their lengths.
    const std::size_t needed = static_cast<std::size_t>(fPrefixCapacity) + fLocalPartCapacity + 1;
    if (!fRawName || fRawNameCapacity < needed) {
        const unsigned int newCapacity = detail::narrowCount(needed);
        XMLCh* const newBuffer = detail::allocateArray<XMLCh>(fMemoryManager, needed + 1);
        fMemoryManager->deallocate(fRawName);
        fRawName = newBuffer;
        fRawNameCapacity = newCapacity;
    }
    const std::size_t prefixLen = XMLString::stringLen(fPrefix);
    const std::size_t localLen = XMLString::stringLen(fLocalPart);
    std::memcpy(fRawName, fPrefix, prefixLen * sizeof(XMLCh));
    fRawName[prefixLen] = kColon;
    if (localLen)
        std::memcpy(fRawName + prefixLen + 1, fLocalPart, localLen * sizeof(XMLCh));
    fRawName[prefixLen + 1 + localLen] = 0;
    return fRawName;
}

bool QName::operator==(const QName& qname) const
{
    if (fURIId == 0)
        return XMLString::equals(getRawName(), qname.getRawName());
    return fURIId == qname.fURIId && XMLString::equals(fLocalPart, qname.fLocalPart);
}

} // namespace tolvar
