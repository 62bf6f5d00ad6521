// ASCII-only service until the locale-based conversions land.
#include <tolvar/util/lcp/IconvTransService.hpp>

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/lcp/IconvLCPTranscoder.hpp>

namespace tolvar {

namespace {

const XMLCh gIconvId[] = { 'I', 'C', 'o', 'n', 'v', 0 };

XMLCh asciiUpper(XMLCh c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<XMLCh>(c - 'a' + 'A') : c;
}

XMLCh asciiLower(XMLCh c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<XMLCh>(c - 'A' + 'a') : c;
}

} // namespace

IconvTransService::IconvTransService()
{
}

IconvTransService::~IconvTransService()
{
}

int IconvTransService::compareIString(const XMLCh* const comp1, const XMLCh* const comp2)
{
    const XMLCh* a = comp1;
    const XMLCh* b = comp2;
    while (*a && *b && asciiUpper(*a) == asciiUpper(*b)) {
        ++a;
        ++b;
    }
    return static_cast<int>(asciiUpper(*a)) - static_cast<int>(asciiUpper(*b));
}

int IconvTransService::compareNIString(const XMLCh* const comp1, const XMLCh* const comp2,
    const unsigned int maxChars)
{
    for (unsigned int i = 0; i < maxChars; ++i) {
        const int diff = static_cast<int>(asciiUpper(comp1[i])) - static_cast<int>(asciiUpper(comp2[i]));
        if (diff)
            return diff;
        if (!comp1[i])
            return 0;
    }
    return 0;
}

const XMLCh* IconvTransService::getId() const
{
    return gIconvId;
}

bool IconvTransService::isSpace(const XMLCh toCheck) const
{
    return toCheck == ' ' || (toCheck >= 0x09 && toCheck <= 0x0D);
}

XMLLCPTranscoder* IconvTransService::makeNewLCPTranscoder()
{
    return new (XMLPlatformUtils::fgMemoryManager) IconvLCPTranscoder();
}

bool IconvTransService::supportsSrcOfs() const
{
    return true;
}

void IconvTransService::upperCase(XMLCh* const toUpperCase) const
{
    for (XMLCh* p = toUpperCase; *p; ++p)
        *p = asciiUpper(*p);
}

void IconvTransService::lowerCase(XMLCh* const toLowerCase) const
{
    for (XMLCh* p = toLowerCase; *p; ++p)
        *p = asciiLower(*p);
}

XMLTranscoder* IconvTransService::makeNewXMLTranscoder(const XMLCh* const, Codes& resValue,
    const unsigned int, MemoryManager* const)
{
    resValue = UnsupportedEncoding;
    return 0;
}

} // namespace tolvar
