// Windows code page 1252.
#ifndef TOLVAR_UTIL_XMLWIN1252TRANSCODER_HPP
#define TOLVAR_UTIL_XMLWIN1252TRANSCODER_HPP

#include <tolvar/util/XML256TableTranscoder.hpp>

namespace tolvar {

// Overrides only the destructor, so conversion behaviour comes from the base class and the tables
// the constructor passes to it.
class XMLWin1252Transcoder : public XML256TableTranscoder {
public:
    XMLWin1252Transcoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLWin1252Transcoder() override;
};

} // namespace tolvar

#endif
