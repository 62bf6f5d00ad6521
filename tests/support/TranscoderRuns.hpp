// One call of a transcoder's decode or encode over byte vectors and UTF-16
// strings, with everything the call reported.
#ifndef TOLVAR_TESTS_SUPPORT_TRANSCODERRUNS_HPP
#define TOLVAR_TESTS_SUPPORT_TRANSCODERRUNS_HPP

#include <tolvar/util/XMLTranscoder.hpp>

#include <string>
#include <vector>

namespace tolvar::test {

typedef std::vector<unsigned char> Bytes;

// The value a run's eaten count holds when the call did not write it.
constexpr unsigned int kNotWritten = 0xDEADBEEF;

// The bytes of both, in order.
Bytes operator+(Bytes first, const Bytes& second);

struct DecodeRun {
    std::u16string units;
    std::vector<unsigned int> sizes;
    unsigned int eaten;
};

struct EncodeRun {
    Bytes bytes;
    unsigned int eaten;
};

DecodeRun decode(XMLTranscoder& transcoder, const Bytes& src, unsigned int maxChars = 256);

EncodeRun encode(XMLTranscoder& transcoder, const std::u16string& src, unsigned int maxBytes = 256,
    XMLTranscoder::UnRepOpts options = XMLTranscoder::ThrowUnrepresentable);

// Decodes all of src, handing the transcoder at most chunk bytes and
// maxChars units per call and carrying what a call left over into the next.
// Stops when a call makes no progress; the units, and in `consumed` the sum
// of the sizes reported.
std::u16string decodeInChunks(XMLTranscoder& transcoder, const Bytes& src, unsigned int chunk,
    unsigned int maxChars, std::size_t& consumed);

} // namespace tolvar::test

#endif
