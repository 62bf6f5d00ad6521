// A stream of raw bytes, read from the front: the reader layer pulls a
// document's bytes from one and decodes them. The caller that asks for a
// stream owns it.
#ifndef TOLVAR_UTIL_BININPUTSTREAM_HPP
#define TOLVAR_UTIL_BININPUTSTREAM_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class BinInputStream : public XMemory {
public:
    virtual ~BinInputStream();

    // Bytes read so far: the offset of the next byte.
    virtual unsigned int curPos() const = 0;

    // Copies at most maxToRead of the next bytes into toFill and returns
    // how many it copied; 0 at the end of the data.
    virtual unsigned int readBytes(XMLByte* const toFill, const unsigned int maxToRead) = 0;

protected:
    BinInputStream();

private:
    BinInputStream(const BinInputStream&) = delete;
    BinInputStream& operator=(const BinInputStream&) = delete;
};

} // namespace tolvar

#endif
