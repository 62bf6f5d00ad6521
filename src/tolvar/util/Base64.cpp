/*
 * Converts bytes to Base64 lines and back, using the alphabet one way and an inverse table, filled
 * once on first use, the other. Both decode overloads end in decodeBytes, which drops single
 * white-space characters, checks the groups of four and builds the result; the XMLCh overload
 * narrows its text first and widens the bytes afterwards. decodeBytes reads the inverse table
 * without filling it, so its callers run init first. Scratch buffers come from the platform's
 * manager, results from the caller's.
 */
#include <tolvar/util/Base64.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

const XMLByte Base64::base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const XMLByte Base64::base64Padding = '=';
const unsigned int Base64::quadsPerLine = 15;
XMLByte Base64::base64Inverse[256];
bool Base64::isInitialized = false;

namespace {

// Table values run from 0 to 63, so this marker cannot collide with one.
const XMLByte kNotData = 0xFF;
const XMLByte kLineFeed = 0x0A;

// Arrays made here must go back through releaseArray with the same manager, since a null manager
// selects new[] here and delete[] there.
template <class T>
T* allocateArray(const std::size_t count, MemoryManager* const manager)
{
    if (manager)
        return static_cast<T*>(manager->allocate(count * sizeof(T)));
    return new T[count];
}

template <class T>
void releaseArray(T* const array, MemoryManager* const manager)
{
    if (manager)
        manager->deallocate(array);
    else
        delete[] array;
}

// White space as the XML 1.0 table has it, which includes NEL once NEL
// recognition is on.
inline bool isWhiteSpace(const XMLByte octet)
{
    return (XMLChar1_0::fgCharCharsTable1_0[octet] & XMLChar1_0::fgSpaceFlag) != 0;
}

} // namespace

void Base64::init()
{
    // The acquire load pairs with the release store that ends fillInverse: a thread that sees true
    // also sees the whole table, and skips the static's guard below.
    if (__atomic_load_n(&isInitialized, __ATOMIC_ACQUIRE))
        return;
    // One thread fills the table; any other arriving meanwhile waits here.
    static const bool filled = (fillInverse(), true);
    (void)filled;
}

void Base64::fillInverse()
{
    for (unsigned int i = 0; i < 256; ++i)
        base64Inverse[i] = kNotData;
    // Stops at 64 because the alphabet array also holds the literal's terminating zero, which must
    // stay marked as no data.
    for (unsigned int i = 0; i < 64; ++i)
        base64Inverse[base64Alphabet[i]] = static_cast<XMLByte>(i);
    __atomic_store_n(&isInitialized, true, __ATOMIC_RELEASE);
}

bool Base64::isData(const XMLByte& octet)
{
    init();
    return base64Inverse[octet] != kNotData;
}

XMLByte* Base64::encode(const XMLByte* const inputData, const unsigned int inputLength,
    unsigned int* outputLength, MemoryManager* const manager)
{
    init();
    if (!inputData || !outputLength)
        return 0;

    // Rounds up to whole groups of three, so 4 bytes give (4 + 2) / 3 = 2 groups. The cast comes
    // before the addition so that, where size_t is wider, a length near the unsigned maximum does
    // not wrap.
    const std::size_t groups = (static_cast<std::size_t>(inputLength) + 2) / 3;
    if (groups == 0)
        return 0;
    // One line feed per started line: 16 groups give (16 + 14) / 15 = 2 lines, hence 16 * 4 + 2 =
    // 66 characters.
    const std::size_t lines = (groups + quadsPerLine - 1) / quadsPerLine;
    const std::size_t outCount = groups * 4 + lines;
    // The length is reported through an unsigned int, so a longer text is refused before anything
    // is allocated.
    if (outCount > UINT_MAX)
        return 0;

    XMLByte* const encoded = allocateArray<XMLByte>(outCount + 1, manager);
    XMLByte* out = encoded;
    const XMLByte* in = inputData;

    // Handles all groups but the last, which may need padding. Counting from 1 puts a feed after
    // each 15th group; the last group gets its own feed below, so exactly 15 groups still end in a
    // single one.
    for (std::size_t group = 1; group < groups; ++group) {
        const XMLByte b1 = in[0];
        const XMLByte b2 = in[1];
        const XMLByte b3 = in[2];
        in += 3;
        *out++ = base64Alphabet[b1 >> 2];
        *out++ = base64Alphabet[((b1 & 0x3) << 4) | (b2 >> 4)];
        *out++ = base64Alphabet[((b2 & 0xF) << 2) | (b3 >> 6)];
        *out++ = base64Alphabet[b3 & 0x3F];
        if (group % quadsPerLine == 0)
            *out++ = kLineFeed;
    }

    // Between 1 and 3 bytes remain: for 4 bytes in 2 groups, 4 - 3 = 1. A lone byte 0x4D gives 77
    // >> 2 = 19 and (77 & 3) << 4 = 16, which is "TQ==".
    const std::size_t left = inputLength - (groups - 1) * 3;
    const XMLByte b1 = in[0];
    *out++ = base64Alphabet[b1 >> 2];
    if (left == 1) {
        *out++ = base64Alphabet[(b1 & 0x3) << 4];
        *out++ = base64Padding;
        *out++ = base64Padding;
    } else {
        const XMLByte b2 = in[1];
        *out++ = base64Alphabet[((b1 & 0x3) << 4) | (b2 >> 4)];
        if (left == 2) {
            *out++ = base64Alphabet[(b2 & 0xF) << 2];
            *out++ = base64Padding;
        } else {
            const XMLByte b3 = in[2];
            *out++ = base64Alphabet[((b2 & 0xF) << 2) | (b3 >> 6)];
            *out++ = base64Alphabet[b3 & 0x3F];
        }
    }
    *out++ = kLineFeed;
    *out = 0;

    *outputLength = static_cast<unsigned int>(out - encoded);
    return encoded;
}

XMLByte* Base64::decode(const XMLByte* const inputData, unsigned int* decodedLength,
    MemoryManager* const manager)
{
    init();
    if (!inputData || !*inputData)
        return 0;

    std::size_t length = 0;
    XMLByte* const decoded = decodeBytes(
        inputData, std::strlen(reinterpret_cast<const char*>(inputData)), length, manager);
    if (!decoded)
        return 0;
    if (length > UINT_MAX) {
        releaseArray(decoded, manager);
        return 0;
    }
    // Written only on success; a failed decode leaves the caller's value untouched, unlike the
    // XMLCh overload, which zeroes it up front for non-null input.
    if (decodedLength)
        *decodedLength = static_cast<unsigned int>(length);
    return decoded;
}

XMLCh* Base64::decode(const XMLCh* const inputData, unsigned int* decodedLength, MemoryManager* const manager)
{
    if (!inputData)
        return 0;
    if (decodedLength)
        *decodedLength = 0;
    init();

    const std::size_t inputLength = XMLString::stringLen(inputData);
    MemoryManager* const scratch = XMLPlatformUtils::fgMemoryManager;
    XMLByte* const narrow = static_cast<XMLByte*>(scratch->allocate(inputLength + 1));
    ArrayJanitor<XMLByte> janNarrow(narrow, scratch);
    for (std::size_t i = 0; i < inputLength; ++i) {
        // Must come before the cast, which would keep only the low byte and turn 0x0141 into 0x41,
        // a valid "A".
        if (inputData[i] > 0xFF)
            return 0;
        narrow[i] = static_cast<XMLByte>(inputData[i]);
    }
    narrow[inputLength] = 0;

    std::size_t length = 0;
    XMLByte* const decoded = decodeBytes(narrow, inputLength, length, manager);
    if (!decoded)
        return 0;
    if (length > UINT_MAX) {
        releaseArray(decoded, manager);
        return 0;
    }

    // No janitor holds the decoded bytes, so they are released by hand if this second allocation
    // throws.
    XMLCh* widened;
    try {
        widened = allocateArray<XMLCh>(length + 1, manager);
    } catch (...) {
        releaseArray(decoded, manager);
        throw;
    }
    for (std::size_t i = 0; i < length; ++i)
        widened[i] = decoded[i];
    widened[length] = 0;
    releaseArray(decoded, manager);

    if (decodedLength)
        *decodedLength = static_cast<unsigned int>(length);
    return widened;
}

int Base64::getDataLength(const XMLCh* const inputData)
{
    unsigned int length = 0;
    // The null manager makes decode use the global new[], which the delete[] below matches.
    XMLCh* decoded = decode(inputData, &length, 0);
    if (!decoded)
        return -1;
    delete[] decoded;
    // A length beyond int cannot be returned, so it shares the -1 that also answers null, empty or
    // malformed text.
    if (length > INT_MAX)
        return -1;
    return static_cast<int>(length);
}

XMLByte* Base64::decodeBytes(const XMLByte* const inputData, const std::size_t inputLength,
    std::size_t& decodedLength, MemoryManager* const manager)
{
    if (inputLength == 0)
        return 0;

    // The significant characters, with the single white-space characters
    // between them dropped; a run of two or more is not Base64 text.
    XMLByte* const work = static_cast<XMLByte*>(XMLPlatformUtils::fgMemoryManager->allocate(inputLength + 1));
    // Frees the work buffer on every return below; the decoded array has no such guard, so each
    // failure path releases it explicitly.
    ArrayJanitor<XMLByte> janWork(work, XMLPlatformUtils::fgMemoryManager);
    std::size_t count = 0;
    // Starting at false admits one white-space character before the text, and one may also follow
    // it, as encode's final line feed does. A carriage return and line feed together count as a
    // run and fail.
    bool afterSpace = false;
    for (std::size_t i = 0; i < inputLength; ++i) {
        const XMLByte octet = inputData[i];
        if (isWhiteSpace(octet)) {
            if (afterSpace)
                return 0;
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        work[count++] = octet;
    }
    // Padding is counted too, so a valid text is a multiple of four; text of white space alone
    // ends here with zero.
    if (count == 0 || count % 4 != 0)
        return 0;

    const std::size_t groups = count / 4;
    // An upper bound plus the closing zero: padding leaves one or two of these bytes unused.
    XMLByte* const decoded = allocateArray<XMLByte>(groups * 3 + 1, manager);
    XMLByte* out = decoded;
    const XMLByte* in = work;

    // The padding character is not in the alphabet, so its inverse is kNotData and padding before
    // the last group is rejected here.
    for (std::size_t group = 1; group < groups; ++group, in += 4) {
        const XMLByte v1 = base64Inverse[in[0]];
        const XMLByte v2 = base64Inverse[in[1]];
        const XMLByte v3 = base64Inverse[in[2]];
        const XMLByte v4 = base64Inverse[in[3]];
        if (v1 == kNotData || v2 == kNotData || v3 == kNotData || v4 == kNotData) {
            releaseArray(decoded, manager);
            return 0;
        }
        *out++ = static_cast<XMLByte>((v1 << 2) | (v2 >> 4));
        *out++ = static_cast<XMLByte>(((v2 & 0xF) << 4) | (v3 >> 2));
        *out++ = static_cast<XMLByte>(((v3 & 0x3) << 6) | v4);
    }

    // The last group may end in padding; the bits that padding drops must
    // be zero, so every byte string has exactly one encoding.
    const XMLByte v1 = base64Inverse[in[0]];
    const XMLByte v2 = base64Inverse[in[1]];
    const XMLByte v3 = base64Inverse[in[2]];
    const XMLByte v4 = base64Inverse[in[3]];
    bool valid = v1 != kNotData && v2 != kNotData;
    if (valid) {
        if (v3 != kNotData && v4 != kNotData) {
            *out++ = static_cast<XMLByte>((v1 << 2) | (v2 >> 4));
            *out++ = static_cast<XMLByte>(((v2 & 0xF) << 4) | (v3 >> 2));
            *out++ = static_cast<XMLByte>(((v3 & 0x3) << 6) | v4);
        } else if (in[2] == base64Padding && in[3] == base64Padding) {
            // Two characters carry 12 bits for one byte, leaving 4 over. "TQ==" has v2 = 16, whose
            // low four bits are zero, and yields 77; "TR==" has v2 = 17 and fails.
            valid = (v2 & 0xF) == 0;
            *out++ = static_cast<XMLByte>((v1 << 2) | (v2 >> 4));
        } else if (in[2] != base64Padding && in[3] == base64Padding) {
            // Three characters carry 18 bits for two bytes, leaving 2 over: "TWE=" has v3 = 4 and
            // passes, "TWF=" has v3 = 5 and fails.
            valid = v3 != kNotData && (v3 & 0x3) == 0;
            *out++ = static_cast<XMLByte>((v1 << 2) | (v2 >> 4));
            *out++ = static_cast<XMLByte>(((v2 & 0xF) << 4) | (v3 >> 2));
        } else {
            // Reached by a character outside the alphabet, or by padding in third place with
            // something else after it.
            valid = false;
        }
    }
    if (!valid) {
        releaseArray(decoded, manager);
        return 0;
    }

    *out = 0;
    decodedLength = static_cast<std::size_t>(out - decoded);
    return decoded;
}

} // namespace tolvar
