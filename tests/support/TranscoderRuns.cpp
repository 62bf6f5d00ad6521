/*
 * Runs a transcoder over buffers and collects what it reports. decode and encode make a single
 * call, with the eaten count preset to a marker; decodeInChunks repeats transcodeFrom over a
 * moving window and joins the units.
 */
#include "support/TranscoderRuns.hpp"

#include <algorithm>

namespace tolvar::test {

Bytes operator+(Bytes first, const Bytes& second)
{
    for (const unsigned char b : second)
        first.push_back(b);
    return first;
}

DecodeRun decode(XMLTranscoder& transcoder, const Bytes& src, unsigned int maxChars)
{
    // The extra element keeps the buffers non-empty even when maxChars is 0.
    std::vector<XMLCh> out(maxChars + 1, 0xFFFF);
    std::vector<unsigned char> sizes(maxChars + 1, 0xFF);
    DecodeRun run;
    run.eaten = kNotWritten;
    const unsigned int count = transcoder.transcodeFrom(src.data(), static_cast<unsigned int>(src.size()),
        out.data(), maxChars, run.eaten, sizes.data());
    run.units.assign(out.begin(), out.begin() + count);
    run.sizes.assign(sizes.begin(), sizes.begin() + count);
    return run;
}

EncodeRun encode(XMLTranscoder& transcoder, const std::u16string& src, unsigned int maxBytes,
    XMLTranscoder::UnRepOpts options)
{
    std::vector<XMLCh> units(src.begin(), src.end());
    // This zero is not part of the size passed below, so the transcoder is told of src.size()
    // units only.
    units.push_back(0);
    Bytes out(maxBytes + 1, 0xEE);
    EncodeRun run;
    run.eaten = kNotWritten;
    const unsigned int count = transcoder.transcodeTo(units.data(), static_cast<unsigned int>(src.size()),
        out.data(), maxBytes, run.eaten, options);
    run.bytes.assign(out.begin(), out.begin() + count);
    return run;
}

std::u16string decodeInChunks(XMLTranscoder& transcoder, const Bytes& src, unsigned int chunk,
    unsigned int maxChars, std::size_t& consumed)
{
    std::u16string result;
    std::vector<XMLCh> out(maxChars);
    std::vector<unsigned char> sizes(maxChars);
    consumed = 0;
    std::size_t pos = 0;
    // chunk must be above zero, since doubling an empty window leaves it empty.
    std::size_t window = chunk;
    while (pos < src.size()) {
        const std::size_t avail = std::min(window, src.size() - pos);
        unsigned int eaten = 0;
        const unsigned int count = transcoder.transcodeFrom(src.data() + pos, static_cast<unsigned int>(avail),
            out.data(), maxChars, eaten, sizes.data());
        if (!count) {
            // A character cut by the window's end: offer more bytes.
            if (avail == src.size() - pos)
                break;
            // pos stays put, so the same bytes are offered again with more after them: a window of
            // 1 becomes 2, then 4.
            window *= 2;
            continue;
        }
        result.append(out.begin(), out.begin() + count);
        // consumed adds up the per-unit sizes while pos follows eaten, so a test can check one
        // count against the other.
        for (unsigned int i = 0; i < count; ++i)
            consumed += sizes[i];
        pos += eaten;
        // Back to the small window, so that later characters are cut at its end as well.
        window = chunk;
    }
    return result;
}

} // namespace tolvar::test
