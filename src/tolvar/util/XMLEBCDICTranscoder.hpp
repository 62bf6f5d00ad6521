// IBM code page 037 (EBCDIC, US and Canada).
#ifndef TOLVAR_UTIL_XMLEBCDICTRANSCODER_HPP
#define TOLVAR_UTIL_XMLEBCDICTRANSCODER_HPP

#include <tolvar/util/XML256TableTranscoder.hpp>

namespace tolvar {

class XMLEBCDICTranscoder : public XML256TableTranscoder {
public:
    XMLEBCDICTranscoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLEBCDICTranscoder() override;

    // The character of one byte, for reading a declaration before a
    // transcoder exists.
    static XMLCh xlatThisOne(const XMLByte toXlat);
};

} // namespace tolvar

#endif
