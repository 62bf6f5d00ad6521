// An element or attribute name as the scanners see it: a prefix, a local
// part, the id of its namespace URI in the scanner's URI pool, and the raw
// (qualified) name, built only when asked for and cached. Buffers are
// reused while a new value fits and carry 8 units of slack when they grow.
#ifndef TOLVAR_UTIL_QNAME_HPP
#define TOLVAR_UTIL_QNAME_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class QName : public XMemory {
public:
    QName(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    QName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    QName(const XMLCh* const rawName, const unsigned int uriId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Copies the prefix, local part and URI id; the raw name is built anew.
    QName(const QName& qname);
    ~QName();

    QName& operator=(const QName&) = delete;

    const XMLCh* getPrefix() const { return fPrefix; }
    XMLCh* getPrefix() { return fPrefix; }
    const XMLCh* getLocalPart() const { return fLocalPart; }
    XMLCh* getLocalPart() { return fLocalPart; }
    unsigned int getURI() const { return fURIId; }
    void setURI(const unsigned int uriId) { fURIId = uriId; }

    // The raw name: the one set whole, else prefix ':' local part, else (no
    // prefix) the local part itself; empty for a name never set.
    const XMLCh* getRawName() const { return fRawName && *fRawName ? fRawName : buildRawName(); }
    XMLCh* getRawName() { return fRawName && *fRawName ? fRawName : buildRawName(); }

    void setName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId);

    // Splits rawName at its first ':' into prefix and local part.
    void setName(const XMLCh* const rawName, const unsigned int uriId);
    // The same for the first rawLength units of rawName, which need not be
    // terminated.
    void setNName(const XMLCh* const rawName, const unsigned int rawLength, const unsigned int uriId);

    void setPrefix(const XMLCh* prefix);
    void setLocalPart(const XMLCh* localPart);
    void setNPrefix(const XMLCh* prefix, const unsigned int newLen);
    void setNLocalPart(const XMLCh* localPart, const unsigned int newLen);
    void setValues(const QName& qname);

    // With no URI id, the raw names decide; otherwise the URI ids and the
    // local parts.
    bool operator==(const QName& qname) const;

    // Gives the buffers back; only for the destructor and failed constructors.
    void cleanUp();

private:
    // Copies count units of source (null when count is 0) into buffer,
    // growing it to count + 8 units of capacity when it does not fit.
    void setBuffer(XMLCh*& buffer, unsigned int& capacity, const XMLCh* const source, const std::size_t count);
    void emptyRawName();
    XMLCh* buildRawName() const;

    MemoryManager* fMemoryManager;
    XMLCh* fPrefix;
    unsigned int fPrefixCapacity;
    XMLCh* fLocalPart;
    unsigned int fLocalPartCapacity;
    // The cache that getRawName fills, also from const names.
    mutable XMLCh* fRawName;
    mutable unsigned int fRawNameCapacity;
    unsigned int fURIId;
};

} // namespace tolvar

#endif
