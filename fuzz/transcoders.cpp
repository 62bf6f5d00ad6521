// Every registered encoding over arbitrary bytes. Decoding in blocks of
// random size and room gives what one call over everything gives (units,
// source sizes, the error); the decoded text encodes again and decodes to
// itself; and the input read as UTF-16 units, whenever the encoder takes
// it, decodes back to those units. Input: the bytes, then (from the end)
// the encoding, the block size and the seed of the random blocks.
#include <tolvar/framework/XMLRecognizer.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XML256TableTranscoder.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/FuzzSupport.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

typedef std::vector<std::uint8_t> Bytes;

// Every name the registry holds; the first use checks that each one makes
// a transcoder.
const XMLCh* const kNames[] = {
    XMLUni::fgXMLChEncodingString,
    XMLUni::fgUSASCIIEncodingString,
    XMLUni::fgUSASCIIEncodingString2,
    XMLUni::fgUSASCIIEncodingString3,
    XMLUni::fgUSASCIIEncodingString4,
    XMLUni::fgUTF8EncodingString,
    XMLUni::fgUTF8EncodingString2,
    XMLUni::fgISO88591EncodingString,
    XMLUni::fgISO88591EncodingString2,
    XMLUni::fgISO88591EncodingString3,
    XMLUni::fgISO88591EncodingString4,
    XMLUni::fgISO88591EncodingString5,
    XMLUni::fgISO88591EncodingString6,
    XMLUni::fgISO88591EncodingString7,
    XMLUni::fgISO88591EncodingString8,
    XMLUni::fgISO88591EncodingString9,
    XMLUni::fgISO88591EncodingString10,
    XMLUni::fgISO88591EncodingString11,
    XMLUni::fgISO88591EncodingString12,
    XMLUni::fgUTF16LEncodingString,
    XMLUni::fgUTF16LEncodingString2,
    XMLUni::fgUTF16BEncodingString,
    XMLUni::fgUTF16BEncodingString2,
    XMLUni::fgUTF16EncodingString,
    XMLUni::fgUTF16EncodingString2,
    XMLUni::fgUTF16EncodingString3,
    XMLUni::fgUTF16EncodingString4,
    XMLUni::fgUCS4LEncodingString,
    XMLUni::fgUCS4LEncodingString2,
    XMLUni::fgUCS4BEncodingString,
    XMLUni::fgUCS4BEncodingString2,
    XMLUni::fgUCS4EncodingString,
    XMLUni::fgUCS4EncodingString2,
    XMLUni::fgUCS4EncodingString3,
    XMLUni::fgIBM037EncodingString,
    XMLUni::fgIBM037EncodingString2,
    XMLUni::fgIBM1140EncodingString,
    XMLUni::fgIBM1140EncodingString2,
    XMLUni::fgIBM1140EncodingString3,
    XMLUni::fgIBM1140EncodingString4,
    XMLUni::fgWin1252EncodingString,
};
const unsigned int kNameCount = sizeof(kNames) / sizeof(kNames[0]);
// Then the eight sensed families, EBCDIC among them.
const unsigned int kFamilyCount = 8;

XMLTranscoder* makeTranscoder(const unsigned int which, const unsigned int blockSize)
{
    XMLTransService::Codes result = XMLTransService::Ok;
    XMLTranscoder* transcoder = which < kNameCount
        ? XMLPlatformUtils::fgTransService->makeNewTranscoderFor(kNames[which], result, blockSize,
            XMLPlatformUtils::fgMemoryManager)
        : XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            static_cast<XMLRecognizer::Encodings>(which - kNameCount), result, blockSize,
            XMLPlatformUtils::fgMemoryManager);
    check(transcoder != 0 && result == XMLTransService::Ok, "every registered encoding makes a transcoder",
        which < kNameCount ? show(kNames[which]) : std::to_string(which - kNameCount));
    return transcoder;
}

struct Decoded {
    std::u16string units;
    std::size_t consumed = 0;
    int error = 0;
};

// Decodes from the start in calls of at most `window` bytes and `room`
// units (both 0: everything each time), carrying what a call leaves into
// the next; a call that makes no progress gets a wider window, and the
// decoding ends when even all the rest gives nothing.
Decoded decodeAll(XMLTranscoder& transcoder, const Bytes& src, std::mt19937* random)
{
    Decoded out;
    std::vector<XMLCh> units(src.size() + 2);
    std::vector<unsigned char> sizes(src.size() + 2);
    try {
        while (out.consumed < src.size()) {
            const std::size_t left = src.size() - out.consumed;
            std::size_t window = random ? 1 + (*random)() % 64 : left;
            const std::size_t room = random ? 2 + (*random)() % 63 : units.size();
            unsigned int count = 0;
            unsigned int eaten = 0;
            for (;;) {
                window = std::min(window, left);
                count = transcoder.transcodeFrom(src.data() + out.consumed, static_cast<unsigned int>(window),
                    units.data(), static_cast<unsigned int>(std::min(room, units.size())), eaten, sizes.data());
                if (count || window == left)
                    break;
                window *= 2;
            }
            if (!count)
                break;
            std::size_t sized = 0;
            for (unsigned int i = 0; i < count; ++i)
                sized += sizes[i];
            check(sized == eaten, "the source sizes add up to the bytes eaten");
            check(eaten <= window, "a call eats only the bytes it was given");
            out.units.append(units.begin(), units.begin() + count);
            out.consumed += eaten;
        }
    } catch (const XMLException& e) {
        out.error = e.getCode();
    }
    return out;
}

// Encodes all of text in calls of random room; a call that takes nothing
// (a character that needs more room, or a high surrogate at the end) gets
// more room, and the encoding ends when even all of it takes nothing.
// False when the encoder refused the text.
bool encodeAll(XMLTranscoder& transcoder, const std::u16string& text, std::mt19937& random, Bytes& out,
    std::size_t& taken)
{
    const std::vector<XMLCh> units(text.begin(), text.end());
    taken = 0;
    try {
        while (taken < units.size()) {
            std::size_t room = 1 + random() % 24;
            unsigned int eaten = 0;
            unsigned int written = 0;
            Bytes block;
            for (;;) {
                block.assign(room, 0);
                written = transcoder.transcodeTo(units.data() + taken, static_cast<unsigned int>(units.size() - taken),
                    block.data(), static_cast<unsigned int>(room), eaten, XMLTranscoder::ThrowUnrepresentable);
                if (eaten || room >= 8)
                    break;
                room *= 2;
            }
            if (!eaten)
                break;
            out.insert(out.end(), block.begin(), block.begin() + written);
            taken += eaten;
        }
    } catch (const XMLException& e) {
        return false;
    }
    return true;
}

// Only a high surrogate at the very end waits for more text.
bool takesAllItCan(const std::u16string& text, const std::size_t taken)
{
    return taken == text.size() || (taken + 1 == text.size() && text.back() >= 0xD800 && text.back() <= 0xDBFF);
}

void checkEveryName()
{
    static const bool checked = [] {
        for (unsigned int which = 0; which < kNameCount + kFamilyCount; ++which)
            delete makeTranscoder(which, 16384);
        return true;
    }();
    (void)checked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    checkEveryName();
    FuzzedDataProvider provider(data, size);
    const unsigned int which = provider.ConsumeIntegralInRange<unsigned int>(0, kNameCount + kFamilyCount - 1);
    const unsigned int blockSize = provider.ConsumeIntegralInRange<unsigned int>(1, 65536);
    std::mt19937 random(provider.ConsumeIntegral<std::uint32_t>());
    const Bytes src = provider.ConsumeRemainingBytes<std::uint8_t>();

    std::unique_ptr<XMLTranscoder> transcoder(makeTranscoder(which, blockSize));
    const std::string name = show(transcoder->getEncodingName());

    // One block at a time or everything at once: the same text and error.
    const Decoded whole = decodeAll(*transcoder, src, 0);
    const Decoded blocks = decodeAll(*transcoder, src, &random);
    check(whole.error == blocks.error, "blocks and one call fail alike", name);
    if (!whole.error) {
        check(whole.units == blocks.units, "blocks decode as one call does", name);
        check(whole.consumed == blocks.consumed, "blocks consume as one call does", name);
    } else {
        const std::u16string& shorter = whole.units.size() < blocks.units.size() ? whole.units : blocks.units;
        const std::u16string& longer = whole.units.size() < blocks.units.size() ? blocks.units : whole.units;
        check(longer.compare(0, shorter.size(), shorter) == 0, "blocks and one call agree up to the error", name);
    }

    // The decoded text encodes again, unless it holds a lone surrogate that
    // only UTF-16 output carries, and decodes to itself.
    Bytes encoded;
    std::size_t taken = 0;
    if (encodeAll(*transcoder, whole.units, random, encoded, taken)) {
        check(takesAllItCan(whole.units, taken), "decoded text encodes whole", name);
        const Decoded again = decodeAll(*transcoder, encoded, &random);
        check(!again.error && again.units == whole.units.substr(0, taken), "decoded text encodes and decodes to itself",
            name);
    } else {
        // The table encodings never write U+0000, which they decode.
        bool unwritable = hasLoneSurrogate(whole.units);
        for (const char16_t unit : whole.units)
            unwritable = unwritable || !transcoder->canTranscodeTo(unit);
        check(unwritable, "only a lone surrogate or a unit it cannot write keeps decoded text from encoding", name);
    }

    // The bytes as UTF-16 units: what the encoder takes decodes back. The
    // code page tables also write some characters one way only (U+FF21 as
    // the byte of 'A'); there the decoded text encodes to the same bytes.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < src.size(); i += 2)
        text.push_back(static_cast<char16_t>(src[i] | src[i + 1] << 8));
    Bytes bytes;
    if (encodeAll(*transcoder, text, random, bytes, taken)) {
        const Decoded back = decodeAll(*transcoder, bytes, &random);
        check(!back.error, "encoded text decodes", name);
        if (dynamic_cast<XML256TableTranscoder*>(transcoder.get())) {
            Bytes again;
            std::size_t againTaken = 0;
            check(encodeAll(*transcoder, back.units, random, again, againTaken) && again == bytes,
                "encode(decode(encode(x))) = encode(x)", name);
        } else {
            check(back.units == text.substr(0, taken), "decode(encode(x)) = x", name);
        }
        check(takesAllItCan(text, taken), "the encoder takes all it accepts", name);
    }
    return 0;
}
