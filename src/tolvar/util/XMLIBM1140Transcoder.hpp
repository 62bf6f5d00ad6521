// IBM code page 1140: code page 037 with the euro sign at 0x9F.
#ifndef TOLVAR_UTIL_XMLIBM1140TRANSCODER_HPP
#define TOLVAR_UTIL_XMLIBM1140TRANSCODER_HPP

#include <tolvar/util/XML256TableTranscoder.hpp>

namespace tolvar {

class XMLIBM1140Transcoder : public XML256TableTranscoder {
public:
    XMLIBM1140Transcoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLIBM1140Transcoder() override;

    // The character of one byte, for reading a declaration before a
    // transcoder exists.
    static XMLCh xlatThisOne(const XMLByte toXlat);
};

} // namespace tolvar

#endif
