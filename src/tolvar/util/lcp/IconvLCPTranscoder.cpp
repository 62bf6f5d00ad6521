// ASCII-only conversions until the locale-based ones land: units and bytes
// above 0x7F become '?'.
#include <tolvar/util/lcp/IconvLCPTranscoder.hpp>

#include <tolvar/util/MemoryManager.hpp>

#include <cstring>

namespace tolvar {

namespace {

std::size_t unitLen(const XMLCh* s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void narrowInto(const XMLCh* src, std::size_t len, char* out)
{
    for (std::size_t i = 0; i < len; ++i)
        out[i] = src[i] < 0x80 ? static_cast<char>(src[i]) : '?';
    out[len] = 0;
}

void widenInto(const char* src, std::size_t len, XMLCh* out)
{
    for (std::size_t i = 0; i < len; ++i) {
        const unsigned char b = static_cast<unsigned char>(src[i]);
        out[i] = b < 0x80 ? b : '?';
    }
    out[len] = 0;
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
    return srcText ? static_cast<unsigned int>(std::strlen(srcText)) : 0;
}

unsigned int IconvLCPTranscoder::calcRequiredSize(const XMLCh* const srcText)
{
    return srcText ? static_cast<unsigned int>(unitLen(srcText)) : 0;
}

char* IconvLCPTranscoder::transcode(const XMLCh* const toTranscode)
{
    if (!toTranscode)
        return 0;
    const std::size_t len = unitLen(toTranscode);
    char* out = new char[len + 1];
    narrowInto(toTranscode, len, out);
    return out;
}

char* IconvLCPTranscoder::transcode(const XMLCh* const toTranscode, MemoryManager* const manager)
{
    if (!toTranscode)
        return 0;
    const std::size_t len = unitLen(toTranscode);
    char* out = static_cast<char*>(manager->allocate(len + 1));
    narrowInto(toTranscode, len, out);
    return out;
}

XMLCh* IconvLCPTranscoder::transcode(const char* const toTranscode)
{
    if (!toTranscode)
        return 0;
    const std::size_t len = std::strlen(toTranscode);
    XMLCh* out = new XMLCh[len + 1];
    widenInto(toTranscode, len, out);
    return out;
}

XMLCh* IconvLCPTranscoder::transcode(const char* const toTranscode, MemoryManager* const manager)
{
    if (!toTranscode)
        return 0;
    const std::size_t len = std::strlen(toTranscode);
    XMLCh* out = static_cast<XMLCh*>(manager->allocate((len + 1) * sizeof(XMLCh)));
    widenInto(toTranscode, len, out);
    return out;
}

bool IconvLCPTranscoder::transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars)
{
    if (!toTranscode) {
        toFill[0] = 0;
        return true;
    }
    std::size_t len = std::strlen(toTranscode);
    if (len > maxChars)
        len = maxChars;
    widenInto(toTranscode, len, toFill);
    return true;
}

bool IconvLCPTranscoder::transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes)
{
    if (!toTranscode) {
        toFill[0] = 0;
        return true;
    }
    std::size_t len = unitLen(toTranscode);
    if (len > maxBytes)
        len = maxBytes;
    narrowInto(toTranscode, len, toFill);
    return true;
}

} // namespace tolvar
