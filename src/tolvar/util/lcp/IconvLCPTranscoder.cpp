#include <tolvar/util/lcp/IconvLCPTranscoder.hpp>

#include <tolvar/util/MemoryManager.hpp>

#include <climits>
#include <cstring>
#include <cwchar>

#include <langinfo.h>

namespace tolvar {

namespace {

const std::size_t kFailed = static_cast<std::size_t>(-1);

bool isHighSurrogate(const unsigned int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(const unsigned int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The next character of an XMLCh text as one wide character: a surrogate
// pair is joined, a lone surrogate stays as it is.
wchar_t nextWide(const XMLCh*& src)
{
    unsigned int value = *src++;
    if (isHighSurrogate(value) && isLowSurrogate(*src))
        value = ((value - 0xD800) << 10) + (*src++ - 0xDC00) + 0x10000;
    return static_cast<wchar_t>(value);
}

// Whether the current locale's code set writes each ASCII character as its
// own byte and keeps no shift state: then runs of ASCII are copied without
// asking the C library character by character (file names and folders are
// mostly ASCII). Other code sets take the general path all the way.
bool asciiIsItself()
{
    const char* const codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0
        || std::strncmp(codeset, "ISO-8859-", 9) == 0;
}

// Copies the ASCII run at the front of src into out (a null out only
// counts), at most max units; src and written move past it.
template <class TIn, class TOut>
void copyAsciiRun(const TIn*& src, std::size_t& remaining, TOut* const out, std::size_t& written,
    const std::size_t max)
{
    while (remaining && written < max && static_cast<unsigned int>(*src) < 0x80 && *src) {
        if (out)
            out[written] = static_cast<TOut>(*src);
        ++written;
        ++src;
        --remaining;
    }
}

// Narrows characters of src into out while they fit in maxBytes; returns
// the bytes written. A character the locale cannot write becomes one '?'
// per XMLCh unit, so the rest of the text is kept. complete tells whether
// all of src fitted; once out is full the rest of src is not looked at. A
// null out only counts.
std::size_t narrowFitting(const XMLCh* src, char* const out, const std::size_t maxBytes, bool& complete)
{
    std::mbstate_t state;
    std::memset(&state, 0, sizeof(state));
    std::size_t written = 0;
    if (asciiIsItself()) {
        std::size_t unbounded = kFailed;
        copyAsciiRun(src, unbounded, out, written, maxBytes);
    }
    char bytes[MB_LEN_MAX];
    while (*src && written < maxBytes) {
        const XMLCh* const start = src;
        std::size_t n = std::wcrtomb(bytes, nextWide(src), &state);
        if (n == kFailed) {
            // The state is undefined after a failure: start afresh.
            std::memset(&state, 0, sizeof(state));
            n = static_cast<std::size_t>(src - start);
            std::memset(bytes, '?', n);
        }
        if (maxBytes - written < n) {
            src = start;
            break;
        }
        if (out)
            std::memcpy(out + written, bytes, n);
        written += n;
    }
    complete = !*src;
    return written;
}

std::size_t narrowText(const XMLCh* src, char* const out, const std::size_t maxBytes)
{
    bool complete;
    return narrowFitting(src, out, maxBytes, complete);
}

// Widens characters of src into out while they fit in maxUnits; returns
// the units written, or kFailed when the locale cannot read a character.
// Once out is full the rest of src is not looked at. A null out only counts.
std::size_t widenText(const char* src, XMLCh* const out, const std::size_t maxUnits)
{
    std::mbstate_t state;
    std::memset(&state, 0, sizeof(state));
    std::size_t remaining = std::strlen(src);
    std::size_t written = 0;
    if (asciiIsItself())
        copyAsciiRun(src, remaining, out, written, maxUnits);
    while (remaining && written < maxUnits) {
        wchar_t wide;
        const std::size_t n = std::mbrtowc(&wide, src, remaining, &state);
        // Invalid (-1) or cut off at the end of the text (-2).
        if (n == kFailed || n == static_cast<std::size_t>(-2))
            return kFailed;
        const unsigned long value = static_cast<unsigned long>(wide);
        if (value > 0x10FFFF)
            return kFailed;
        const std::size_t units = value > 0xFFFF ? 2 : 1;
        if (maxUnits - written < units)
            break;
        if (out) {
            if (units == 2) {
                out[written] = static_cast<XMLCh>(0xD800 + ((value - 0x10000) >> 10));
                out[written + 1] = static_cast<XMLCh>(0xDC00 + ((value - 0x10000) & 0x3FF));
            } else {
                out[written] = static_cast<XMLCh>(value);
            }
        }
        written += units;
        src += n;
        remaining -= n;
    }
    return written;
}

std::size_t toUnsigned(const std::size_t size)
{
    return (size == kFailed || size > UINT_MAX) ? 0 : size;
}

// Storage from the manager, or from the global array new without one.
template <class T>
T* allocateText(const std::size_t count, MemoryManager* const manager)
{
    if (manager)
        return static_cast<T*>(manager->allocate(count * sizeof(T)));
    return new T[count];
}

// A new string holding all of src converted by convert (narrowText or
// widenText), or an empty one when the text does not convert.
template <class TOut, class TIn>
TOut* convertCopy(const TIn* const src, MemoryManager* const manager,
    std::size_t (*convert)(const TIn*, TOut* const, const std::size_t))
{
    if (!src)
        return 0;
    std::size_t size = *src ? convert(src, 0, kFailed) : 0;
    if (size == kFailed)
        size = 0;
    TOut* result = allocateText<TOut>(size + 1, manager);
    if (size)
        convert(src, result, size);
    result[size] = 0;
    return result;
}

} // namespace

IconvLCPTranscoder::IconvLCPTranscoder()
{
}

IconvLCPTranscoder::~IconvLCPTranscoder()
{
}

unsigned int IconvLCPTranscoder::calcRequiredSize(const char* const srcText)
{
    if (!srcText || !*srcText)
        return 0;
    return static_cast<unsigned int>(toUnsigned(widenText(srcText, 0, kFailed)));
}

unsigned int IconvLCPTranscoder::calcRequiredSize(const XMLCh* const srcText)
{
    if (!srcText || !*srcText)
        return 0;
    return static_cast<unsigned int>(toUnsigned(narrowText(srcText, 0, kFailed)));
}

char* IconvLCPTranscoder::transcode(const XMLCh* const toTranscode)
{
    return convertCopy(toTranscode, 0, narrowText);
}

char* IconvLCPTranscoder::transcode(const XMLCh* const toTranscode, MemoryManager* const manager)
{
    return convertCopy(toTranscode, manager, narrowText);
}

XMLCh* IconvLCPTranscoder::transcode(const char* const toTranscode)
{
    return convertCopy(toTranscode, 0, widenText);
}

XMLCh* IconvLCPTranscoder::transcode(const char* const toTranscode, MemoryManager* const manager)
{
    return convertCopy(toTranscode, manager, widenText);
}

bool IconvLCPTranscoder::transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars)
{
    toFill[0] = 0;
    if (!toTranscode || !*toTranscode || !maxChars)
        return true;
    const std::size_t written = widenText(toTranscode, toFill, maxChars);
    if (written == kFailed) {
        toFill[0] = 0;
        return false;
    }
    toFill[written] = 0;
    return true;
}

bool IconvLCPTranscoder::transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes)
{
    toFill[0] = 0;
    if (!toTranscode || !*toTranscode)
        return true;
    // Every character has a narrow form now; a text that does not fit is
    // the one failure, with as many whole characters as fit written.
    bool complete = false;
    const std::size_t written = narrowFitting(toTranscode, toFill, maxBytes, complete);
    toFill[written] = 0;
    return complete;
}

} // namespace tolvar
