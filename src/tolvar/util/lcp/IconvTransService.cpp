/*
 * Compares, classifies and case-maps wide strings through the C library's towupper, towlower and
 * iswspace, so results follow the current C locale. Both comparisons share upper() and read a null
 * string as empty, while the two in-place case mappings return at once on null. Of the two factory
 * methods, one allocates an IconvLCPTranscoder from the global memory manager and the other
 * reports its encoding as unsupported.
 */
#include <tolvar/util/lcp/IconvTransService.hpp>

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/lcp/IconvLCPTranscoder.hpp>

#include <cwctype>

namespace tolvar {

namespace {

const XMLCh gIconvId[] = { 'I', 'C', 'o', 'n', 'v', 0 };

const XMLCh gEmpty[] = { 0 };

// Returns int so that callers can subtract two results and keep the sign.
int upper(const XMLCh ch)
{
    return static_cast<int>(std::towupper(ch));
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
    const XMLCh* a = comp1 ? comp1 : gEmpty;
    const XMLCh* b = comp2 ? comp2 : gEmpty;
    // Stops at the first difference or at either terminator: "abc" against "ABD" stops at the
    // third unit and gives 'C' - 'D' = -1.
    while (*a && *b && upper(*a) == upper(*b)) {
        ++a;
        ++b;
    }
    return upper(*a) - upper(*b);
}

int IconvTransService::compareNIString(const XMLCh* const comp1, const XMLCh* const comp2,
    const unsigned int maxChars)
{
    const XMLCh* a = comp1 ? comp1 : gEmpty;
    const XMLCh* b = comp2 ? comp2 : gEmpty;
    for (unsigned int i = 0; i < maxChars; ++i) {
        const int diff = upper(a[i]) - upper(b[i]);
        if (diff)
            return diff;
        // Equal units that are zero mean both strings ended together; going on would read past
        // them.
        if (!a[i])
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
    return std::iswspace(toCheck) != 0;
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
    if (!toUpperCase)
        return;
    for (XMLCh* p = toUpperCase; *p; ++p)
        *p = static_cast<XMLCh>(std::towupper(*p));
}

void IconvTransService::lowerCase(XMLCh* const toLowerCase) const
{
    if (!toLowerCase)
        return;
    for (XMLCh* p = toLowerCase; *p; ++p)
        *p = static_cast<XMLCh>(std::towlower(*p));
}

XMLTranscoder* IconvTransService::makeNewXMLTranscoder(const XMLCh* const, Codes& resValue,
    const unsigned int, MemoryManager* const)
{
    // The caller learns the reason for the null result from this code.
    resValue = UnsupportedEncoding;
    return 0;
}

} // namespace tolvar
