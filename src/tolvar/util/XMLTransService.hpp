// The process-wide transcoding service: case mapping and white space of the
// platform, the local-code-page transcoder, and transcoders by encoding name
// or sensed encoding family, made from a registry of built-in encodings.
#ifndef TOLVAR_UTIL_XMLTRANSSERVICE_HPP
#define TOLVAR_UTIL_XMLTRANSSERVICE_HPP

#include <tolvar/framework/XMLRecognizer.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class ENameMap;
class MemoryManager;
class XMLLCPTranscoder;
class XMLTranscoder;

class XMLTransService : public XMemory {
public:
    enum Codes {
        Ok = 0,
        UnsupportedEncoding = 1,
        InternalFailure = 2
    };

    // One record of a single-byte encoding's table from Unicode to bytes.
    struct TransRec {
        XMLCh unicodeChar;
        XMLByte byteValue;
    };

    virtual ~XMLTransService();

    virtual int compareIString(const XMLCh* const comp1, const XMLCh* const comp2) = 0;
    virtual int compareNIString(const XMLCh* const comp1, const XMLCh* const comp2,
        const unsigned int maxChars) = 0;
    virtual const XMLCh* getId() const = 0;
    virtual bool isSpace(const XMLCh toCheck) const = 0;
    virtual XMLLCPTranscoder* makeNewLCPTranscoder() = 0;
    virtual bool supportsSrcOfs() const = 0;
    virtual void upperCase(XMLCh* const toUpperCase) const = 0;
    virtual void lowerCase(XMLCh* const toLowerCase) const = 0;

    // Registers the built-in encodings; called once by Initialize.
    void initTransService();

    // A new transcoder, owned by the caller, or null with resValue saying
    // why.
    XMLTranscoder* makeNewTranscoderFor(const XMLCh* const encodingName, Codes& resValue,
        const unsigned int blockSize, MemoryManager* const manager);
    XMLTranscoder* makeNewTranscoderFor(const char* const encodingName, Codes& resValue,
        const unsigned int blockSize, MemoryManager* const manager);
    XMLTranscoder* makeNewTranscoderFor(XMLRecognizer::Encodings encodingEnum, Codes& resValue,
        const unsigned int blockSize, MemoryManager* const manager);

    // Puts the entry in the registry under the key pointer, which it keeps;
    // an entry under an equal key is replaced and deleted. Only upper-case
    // keys can be found.
    static void addEncoding(const XMLCh* const encoding, ENameMap* const ownMapping);

    static void strictIANAEncoding(const bool onOff);
    static bool isStrictIANAEncoding();

protected:
    XMLTransService();

    // Hook for names that the registry does not know.
    virtual XMLTranscoder* makeNewXMLTranscoder(const XMLCh* const encodingName, Codes& resValue,
        const unsigned int blockSize, MemoryManager* const manager) = 0;

private:
    XMLTranscoder* makeFromHook(const XMLCh* const encodingName, Codes& resValue, const unsigned int blockSize,
        MemoryManager* const manager);

    XMLTransService(const XMLTransService&) = delete;
    XMLTransService& operator=(const XMLTransService&) = delete;
};

} // namespace tolvar

#endif
