// Converts between XMLCh text and the narrow text of the local code page.
// The caller owns every string returned.
#ifndef TOLVAR_UTIL_XMLLCPTRANSCODER_HPP
#define TOLVAR_UTIL_XMLLCPTRANSCODER_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLLCPTranscoder : public XMemory {
public:
    virtual ~XMLLCPTranscoder();

    // XMLCh units the narrow text needs.
    virtual unsigned int calcRequiredSize(const char* const srcText) = 0;
    // Narrow bytes the text needs, without the terminator.
    virtual unsigned int calcRequiredSize(const XMLCh* const srcText) = 0;

    virtual char* transcode(const XMLCh* const toTranscode) = 0;
    virtual char* transcode(const XMLCh* const toTranscode, MemoryManager* const manager) = 0;
    virtual XMLCh* transcode(const char* const toTranscode) = 0;
    virtual XMLCh* transcode(const char* const toTranscode, MemoryManager* const manager) = 0;
    virtual bool transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars) = 0;
    virtual bool transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes) = 0;

protected:
    XMLLCPTranscoder();

private:
    XMLLCPTranscoder(const XMLLCPTranscoder&) = delete;
    XMLLCPTranscoder& operator=(const XMLLCPTranscoder&) = delete;
};

} // namespace tolvar

#endif
