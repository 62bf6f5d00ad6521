/*
 * Implements the string routines for XMLCh and char text, from copying and searching to hashing,
 * number conversion and URI building. Many overloads share templates, so that both character types
 * get the same range checks and error codes. initString has to run before the routines that use
 * the code page transcoder or the static memory manager, and termString ends that use. White space
 * tests and XMLCh case handling go through XMLPlatformUtils::fgTransService instead. In number
 * parsing, trimmedRange feeds readDecimal, whose result parseInt and textToBin judge by different
 * rules.
 */
#include <tolvar/util/XMLString.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLLCPTranscoder.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>
#include <type_traits>

namespace tolvar {

// Null outside the span from initString to termString. tokenizeString takes the memory of its
// tokens from here.
MemoryManager* XMLString::fgMemoryManager = 0;
XMLLCPTranscoder* XMLString::fgLCPTranscoder = 0;

namespace {

// Indexed by digit value, 0 to 15, so radix 16 writes upper-case letters.
const char gDigitChars[] = "0123456789ABCDEF";

// Written for a missing token text.
const XMLCh gNullText[] = { '{', 'n', 'u', 'l', 'l', '}', 0 };

// Needs a non-null string; callers that accept null test for it first.
template <class C>
std::size_t unitCount(const C* str)
{
    std::size_t n = 0;
    while (str[n])
        ++n;
    return n;
}

// h = h*38 + (h >> 24) + unit over 32 bits: the bucket function of every
// string-keyed table of the library.
inline unsigned int hashStep(const unsigned int h, const unsigned int unit)
{
    // For "ab" the first step gives 97 and the second 97 * 38 + 98 = 3784. The shift brings the
    // top eight bits back in before the product loses them. hash and hashN both step through here,
    // so equal text gets equal values.
    return h * 38 + (h >> 24) + unit;
}

template <class C>
unsigned int hashUnits(const C* str)
{
    // Bytes from 0x80 up have to count as positive: 0xE9 adds 233, where a signed char would add
    // -23 and tie the result to the platform's char type.
    typedef typename std::make_unsigned<C>::type Unit;
    unsigned int h = 0;
    for (; *str; ++str)
        h = hashStep(h, static_cast<Unit>(*str));
    return h;
}

// Called before the null test of each hash function, so a zero modulus throws even for a null
// string.
void checkModulus(const unsigned int hashModulus)
{
    if (!hashModulus)
        ThrowXML(IllegalArgumentException, XMLExcepts::ModulusValueCannotZero);
}

void throwStartIndexPastEnd()
{
    ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::StartIndexPastEndString);
}

// The start-index test of the searches: past the last unit, and any start
// index of an empty string, is refused. Done in 64 bits so that no start
// index wraps into range.
void checkStartIndex(const std::size_t length, const unsigned int fromIndex)
{
    // With length 5, index 4 passes and 5 throws. With length 0 the right side is -1, so even
    // index 0 throws.
    if (static_cast<long long>(fromIndex) > static_cast<long long>(length) - 1)
        throwStartIndexPastEnd();
}

// The caller measures the length and checks the start index; the result is an index from the start
// of the string, or -1.
template <class C>
int firstIndex(const C* str, const std::size_t length, const C ch, const std::size_t from)
{
    for (std::size_t i = from; i < length; ++i) {
        if (str[i] == ch)
            return static_cast<int>(i);
    }
    return -1;
}

// Searches from 'from' down to 0; from must lie inside the string.
template <class C>
int lastIndex(const C* str, const C ch, const std::size_t from)
{
    // Testing before the decrement lets an unsigned index reach 0 without wrapping: from 2 the
    // loop visits 2, 1 and 0.
    for (std::size_t i = from + 1; i-- > 0;) {
        if (str[i] == ch)
            return static_cast<int>(i);
    }
    return -1;
}

// endIndex is the first unit not copied: 1 and 3 take "el" from "hello", and equal indexes give an
// empty string. The target needs endIndex - startIndex + 1 units.
template <class C>
void copySubString(C* const target, const C* const src, const std::size_t srcLength, const int startIndex,
    const int endIndex)
{
    if (!target)
        ThrowXML(IllegalArgumentException, XMLExcepts::TargetBufferCannotMaxSizeZero);
    // The order matters: once the first two tests pass, endIndex cannot be negative, so the cast
    // keeps its value.
    if (startIndex < 0 || endIndex < startIndex || static_cast<std::size_t>(endIndex) > srcLength)
        throwStartIndexPastEnd();
    const std::size_t count = static_cast<std::size_t>(endIndex - startIndex);
    for (std::size_t i = 0; i < count; ++i)
        target[i] = src[startIndex + i];
    target[count] = 0;
}

// Digits of the value in the radix, most significant first, then a
// terminator; the target is untouched when the value does not fit.
template <class C>
void formatUnsigned(unsigned long toFormat, C* const toFill, const unsigned int maxChars, const unsigned int radix)
{
    if (!maxChars)
        ThrowXML(IllegalArgumentException, XMLExcepts::TargetBufferCannotMaxSizeZero);

    // The digit loops would write nothing for zero. This return comes before the switch, so the
    // radix is not looked at for zero.
    if (!toFormat) {
        toFill[0] = '0';
        toFill[1] = 0;
        return;
    }

    // Least significant first; radix 2 needs one digit per bit.
    char digits[sizeof(unsigned long) * CHAR_BIT];
    unsigned int count = 0;
    // For 26 in radix 16 the loop stores 'A', then '1', and the copy at the end turns them round
    // to "1A".
    switch (radix) {
    case 2:
        for (; toFormat; toFormat >>= 1)
            digits[count++] = gDigitChars[toFormat & 1];
        break;
    case 16:
        for (; toFormat; toFormat >>= 4)
            digits[count++] = gDigitChars[toFormat & 0xF];
        break;
    case 8:
    case 10:
        for (; toFormat; toFormat /= radix)
            digits[count++] = gDigitChars[toFormat % radix];
        break;
    default:
        ThrowXML(RuntimeException, XMLExcepts::GivenRadixNotSupportedUse2);
    }

    // maxChars leaves out the terminator, so the target needs maxChars + 1 units. 255 in radix 2
    // has 8 digits and throws when maxChars is 7.
    if (count > maxChars)
        ThrowXML(IllegalArgumentException, XMLExcepts::TargetBufferTooSmallAcceptResults);

    for (unsigned int i = 0; i < count; ++i)
        toFill[i] = static_cast<C>(digits[count - 1 - i]);
    toFill[count] = 0;
}

// A negative value is '-' and its magnitude; maxChars bounds the digits only.
// The sign is written last so that a failure leaves the target untouched.
template <class C>
void formatSigned(const long toFormat, C* const toFill, const unsigned int maxChars, const unsigned int radix)
{
    if (toFormat >= 0) {
        formatUnsigned(static_cast<unsigned long>(toFormat), toFill, maxChars, radix);
        return;
    }
    // Unsigned subtraction also gives the right magnitude for the most negative long, which has no
    // positive counterpart. With the sign and terminator the target needs maxChars + 2 units; -255
    // in radix 16 gives "-FF".
    formatUnsigned(0UL - static_cast<unsigned long>(toFormat), toFill + 1, maxChars, radix);
    toFill[0] = '-';
}

} // namespace

// ---------------------------------------------------------------------------
//  Start and end of the library
// ---------------------------------------------------------------------------
void XMLString::initString(XMLLCPTranscoder* const defToUse, MemoryManager* const manager)
{
    // Takes over the transcoder, while the manager is only borrowed. Call termString before
    // setting another transcoder, or the earlier one is never deleted.
    fgLCPTranscoder = defToUse;
    fgMemoryManager = manager;
}

void XMLString::termString()
{
    // Deleting null does nothing, so calling this again after the pointers are cleared is
    // harmless.
    delete fgLCPTranscoder;
    fgLCPTranscoder = 0;
    fgMemoryManager = 0;
}

// ---------------------------------------------------------------------------
//  Lengths, copies, concatenation
// ---------------------------------------------------------------------------
unsigned int XMLString::stringLen(const char* const src)
{
    return static_cast<unsigned int>(std::strlen(src));
}

void XMLString::copyString(XMLCh* const target, const XMLCh* const src)
{
    // A null source counts as empty, so catString with null leaves its target's text unchanged.
    if (!src) {
        *target = 0;
        return;
    }
    XMLCh* out = target;
    const XMLCh* in = src;
    while ((*out++ = *in++) != 0) {
    }
}

void XMLString::copyString(char* const target, const char* const src)
{
    // Unlike the XMLCh form, this one needs a non-null source.
    std::strcpy(target, src);
}

bool XMLString::copyNString(XMLCh* const target, const XMLCh* const src, const unsigned int maxChars)
{
    unsigned int i = 0;
    // Cuts at maxChars and still terminates, so the target needs maxChars + 1 units. With maxChars
    // 3, "abcd" is stored as "abc" and gives false because src[3] is left over, while "abc" gives
    // true.
    for (; i < maxChars && src[i]; ++i)
        target[i] = src[i];
    target[i] = 0;
    return src[i] == 0;
}

void XMLString::catString(XMLCh* const target, const XMLCh* const src)
{
    copyString(target + unitCount(target), src);
}

void XMLString::catString(char* const target, const char* const src)
{
    std::strcat(target, src);
}

void XMLString::cut(XMLCh* const toCutFrom, const unsigned int count)
{
    if (!count)
        return;
    XMLCh* out = toCutFrom;
    const XMLCh* in = toCutFrom + count;
    // A forward copy suits this overlap, as the source lies ahead of the target. count must not
    // exceed the length; cutting 2 from "abcdef" leaves "cdef".
    while ((*out++ = *in++) != 0) {
    }
}

// ---------------------------------------------------------------------------
//  Comparisons
// ---------------------------------------------------------------------------
int XMLString::compareString(const XMLCh* const str1, const XMLCh* const str2)
{
    // A null string is an empty one: the other string's length decides.
    if (!str1)
        return -static_cast<int>(stringLen(str2));
    if (!str2)
        return static_cast<int>(stringLen(str1));

    const XMLCh* a = str1;
    const XMLCh* b = str2;
    for (;; ++a, ++b) {
        // Orders by unit value, not by locale. A shorter string meets its terminator first: "ab"
        // against "abc" gives 0 - 99 = -99.
        if (*a != *b)
            return static_cast<int>(*a) - static_cast<int>(*b);
        if (!*a)
            return 0;
    }
}

int XMLString::compareNString(const XMLCh* const str1, const XMLCh* const str2, const unsigned int maxChars)
{
    // With maxChars 0 neither pointer is read, which regionMatches relies on for null strings.
    for (unsigned int i = 0; i < maxChars; ++i) {
        if (str1[i] != str2[i])
            return static_cast<int>(str1[i]) - static_cast<int>(str2[i]);
        if (!str1[i])
            break;
    }
    return 0;
}

int XMLString::compareIString(const XMLCh* const str1, const XMLCh* const str2)
{
    // The case rules are the service's, so fgTransService must be set; the char forms follow the C
    // library instead.
    return XMLPlatformUtils::fgTransService->compareIString(str1, str2);
}

int XMLString::compareNIString(const XMLCh* const str1, const XMLCh* const str2, const unsigned int maxChars)
{
    return XMLPlatformUtils::fgTransService->compareNIString(str1, str2, maxChars);
}

int XMLString::compareString(const char* const str1, const char* const str2)
{
    return std::strcmp(str1, str2);
}

int XMLString::compareNString(const char* const str1, const char* const str2, const unsigned int maxChars)
{
    // A count of 0 gives 0 without handing the pointers to the C library.
    return maxChars ? std::strncmp(str1, str2, maxChars) : 0;
}

int XMLString::compareIString(const char* const str1, const char* const str2)
{
    return ::strcasecmp(str1, str2);
}

int XMLString::compareNIString(const char* const str1, const char* const str2, const unsigned int maxChars)
{
    return maxChars ? ::strncasecmp(str1, str2, maxChars) : 0;
}

bool XMLString::startsWith(const char* const toTest, const char* const prefix)
{
    // An empty prefix matches any text, and a text shorter than the prefix fails at its
    // terminator.
    return std::strncmp(toTest, prefix, std::strlen(prefix)) == 0;
}

bool XMLString::startsWithI(const char* const toTest, const char* const prefix)
{
    return ::strncasecmp(toTest, prefix, std::strlen(prefix)) == 0;
}

namespace {

// Both regions lie inside their strings (null has length 0); the sums are
// taken in 64 bits so that a large count cannot wrap into range.
bool regionsFit(const XMLCh* const str1, const int offset1, const XMLCh* const str2, const int offset2,
    const unsigned int charCount)
{
    if (offset1 < 0 || offset2 < 0)
        return false;
    // Offset 4 with count 0xFFFFFFFF makes 4294967299 here; in 32 bits it would wrap to 3 and seem
    // to fit.
    const unsigned long long need1 = static_cast<unsigned long long>(offset1) + charCount;
    const unsigned long long need2 = static_cast<unsigned long long>(offset2) + charCount;
    return XMLString::stringLen(str1) >= need1 && XMLString::stringLen(str2) >= need2;
}

} // namespace

bool XMLString::regionMatches(const XMLCh* const str1, const int offset1, const XMLCh* const str2,
    const int offset2, const unsigned int charCount)
{
    // Has to come first, so that the comparison starts inside both strings. Two null strings with
    // offsets and count 0 do match.
    if (!regionsFit(str1, offset1, str2, offset2, charCount))
        return false;
    return compareNString(str1 + offset1, str2 + offset2, charCount) == 0;
}

bool XMLString::regionIMatches(const XMLCh* const str1, const int offset1, const XMLCh* const str2,
    const int offset2, const unsigned int charCount)
{
    if (!regionsFit(str1, offset1, str2, offset2, charCount))
        return false;
    return compareNIString(str1 + offset1, str2 + offset2, charCount) == 0;
}

// ---------------------------------------------------------------------------
//  Searches
// ---------------------------------------------------------------------------
int XMLString::indexOf(const XMLCh* const toSearch, const XMLCh ch)
{
    // Null gives -1 here, but the form with a start index throws, since null has length 0 and no
    // index lies in it.
    return toSearch ? firstIndex(toSearch, unitCount(toSearch), ch, 0) : -1;
}

int XMLString::indexOf(const XMLCh* const toSearch, const XMLCh ch, const unsigned int fromIndex)
{
    const std::size_t length = stringLen(toSearch);
    checkStartIndex(length, fromIndex);
    return firstIndex(toSearch, length, ch, fromIndex);
}

int XMLString::lastIndexOf(const XMLCh* const toSearch, const XMLCh ch)
{
    const std::size_t length = stringLen(toSearch);
    // length - 1 would wrap for an empty string, so that case is answered first.
    return length ? lastIndex(toSearch, ch, length - 1) : -1;
}

int XMLString::lastIndexOf(const XMLCh* const toSearch, const XMLCh ch, const unsigned int fromIndex)
{
    checkStartIndex(stringLen(toSearch), fromIndex);
    // Looks at fromIndex and the units before it, down to index 0.
    return lastIndex(toSearch, ch, fromIndex);
}

int XMLString::indexOf(const char* const toSearch, const char ch)
{
    return firstIndex(toSearch, std::strlen(toSearch), ch, 0);
}

int XMLString::indexOf(const char* const toSearch, const char ch, const unsigned int fromIndex)
{
    // Unlike the XMLCh form, an empty string is not an error here.
    const std::size_t length = std::strlen(toSearch);
    if (!length)
        return -1;
    checkStartIndex(length, fromIndex);
    return firstIndex(toSearch, length, ch, fromIndex);
}

int XMLString::lastIndexOf(const char* const toSearch, const char ch)
{
    const std::size_t length = std::strlen(toSearch);
    return length ? lastIndex(toSearch, ch, length - 1) : -1;
}

int XMLString::lastIndexOf(const char* const toSearch, const char ch, const unsigned int fromIndex)
{
    // An empty string throws here, although the forward char search returns -1 for it.
    checkStartIndex(std::strlen(toSearch), fromIndex);
    return lastIndex(toSearch, ch, fromIndex);
}

const XMLCh* XMLString::findAny(const XMLCh* const toSearch, const XMLCh* const searchList)
{
    // The text is the outer loop, so the earliest position wins whatever the order of searchList:
    // "a/b:c" searched for ":/" gives the '/'.
    for (const XMLCh* p = toSearch; *p; ++p) {
        for (const XMLCh* s = searchList; *s; ++s) {
            if (*p == *s)
                return p;
        }
    }
    return 0;
}

XMLCh* XMLString::findAny(XMLCh* const toSearch, const XMLCh* const searchList)
{
    // The cast to const picks the other overload; without it this function would call itself
    // without end.
    return const_cast<XMLCh*>(findAny(static_cast<const XMLCh*>(toSearch), searchList));
}

// ---------------------------------------------------------------------------
//  Sub-strings
// ---------------------------------------------------------------------------
void XMLString::subString(XMLCh* const targetStr, const XMLCh* const srcStr, const int startIndex,
    const int endIndex)
{
    // A null target passes length 0 and makes copySubString throw before the source is measured or
    // read.
    copySubString(targetStr, srcStr, targetStr ? stringLen(srcStr) : 0, startIndex, endIndex);
}

void XMLString::subString(char* const targetStr, const char* const srcStr, const int startIndex,
    const int endIndex)
{
    copySubString(targetStr, srcStr, targetStr ? std::strlen(srcStr) : 0, startIndex, endIndex);
}

// ---------------------------------------------------------------------------
//  Hashing
// ---------------------------------------------------------------------------
unsigned int XMLString::hash(const XMLCh* const toHash, const unsigned int hashModulus)
{
    checkModulus(hashModulus);
    // Null falls into bucket 0, which it shares with the empty string.
    return toHash ? hashUnits(toHash) % hashModulus : 0;
}

unsigned int XMLString::hash(const char* const toHash, const unsigned int hashModulus)
{
    checkModulus(hashModulus);
    return toHash ? hashUnits(toHash) % hashModulus : 0;
}

unsigned int XMLString::hashN(const XMLCh* const toHash, const unsigned int numChars,
    const unsigned int hashModulus)
{
    checkModulus(hashModulus);
    if (!toHash)
        return 0;
    unsigned int h = 0;
    // Reads exactly numChars units and does not stop at a terminator, so the text need not be
    // terminated but must be that long. Over the full length of a string the result equals that of
    // hash.
    for (unsigned int i = 0; i < numChars; ++i)
        h = hashStep(h, toHash[i]);
    return h % hashModulus;
}

// ---------------------------------------------------------------------------
//  New copies and release
// ---------------------------------------------------------------------------
char* XMLString::replicate(const char* const toRep)
{
    if (!toRep)
        return 0;
    const std::size_t size = std::strlen(toRep) + 1;
    // Made with the array new, so it goes back through release, not through a memory manager.
    char* ret = new char[size];
    std::memcpy(ret, toRep, size);
    return ret;
}

char* XMLString::replicate(const char* const toRep, MemoryManager* const manager)
{
    if (!toRep)
        return 0;
    const std::size_t size = std::strlen(toRep) + 1;
    // This copy belongs to the manager and goes back through its deallocate; release would apply
    // the wrong delete.
    char* ret = static_cast<char*>(manager->allocate(size));
    std::memcpy(ret, toRep, size);
    return ret;
}

void XMLString::release(char** buf)
{
    // buf must point to a pointer, but *buf may be null. Nulling it afterwards makes a second
    // release harmless.
    delete[] *buf;
    *buf = 0;
}

void XMLString::release(XMLCh** buf)
{
    delete[] *buf;
    *buf = 0;
}

void XMLString::release(unsigned char** buf)
{
    delete[] *buf;
    *buf = 0;
}

// ---------------------------------------------------------------------------
//  Numbers to text
// ---------------------------------------------------------------------------
void XMLString::binToText(const unsigned long toFormat, char* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatUnsigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const unsigned int toFormat, char* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    // Widening to unsigned long keeps the value, so one routine serves both widths.
    formatUnsigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const long toFormat, char* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatSigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const int toFormat, char* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    // Widening to long keeps the sign and value.
    formatSigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const unsigned long toFormat, XMLCh* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatUnsigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const unsigned int toFormat, XMLCh* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatUnsigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const long toFormat, XMLCh* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatSigned(toFormat, toFill, maxChars, radix);
}

void XMLString::binToText(const int toFormat, XMLCh* const toFill, const unsigned int maxChars,
    const unsigned int radix)
{
    formatSigned(toFormat, toFill, maxChars, radix);
}

// ---------------------------------------------------------------------------
//  Message tokens
// ---------------------------------------------------------------------------
unsigned int XMLString::replaceTokens(XMLCh* const errText, const unsigned int maxChars,
    const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4)
{
    // The result can be longer than the message, so the message is read
    // from a copy while the buffer is rewritten.
    const std::unique_ptr<XMLCh[]> orgText(replicate(errText));
    const XMLCh* const texts[4] = { text1, text2, text3, text4 };

    const XMLCh* in = orgText.get();
    unsigned int outIndex = 0;
    while (*in && outIndex < maxChars) {
        // The tests stop at the first failure, so a '{' near the end does not lead past the
        // terminator. Other text in braces, such as "{4}", is copied as it stands.
        if (in[0] == '{' && in[1] >= '0' && in[1] <= '3' && in[2] == '}') {
            const XMLCh* text = texts[in[1] - '0'];
            if (!text)
                text = gNullText;
            // Inserted text is not searched for tokens again, and it must not lie in errText,
            // which is being overwritten. With "x" and null, "{0} at {1}" becomes "x at {null}"
            // and 11 is returned.
            while (*text && outIndex < maxChars)
                errText[outIndex++] = *text++;
            in += 3;
        } else {
            errText[outIndex++] = *in++;
        }
    }
    // Can land at errText[maxChars], so the buffer needs maxChars + 1 units.
    errText[outIndex] = 0;
    return outIndex;
}

// ---------------------------------------------------------------------------
//  Conversion through the local code page
// ---------------------------------------------------------------------------
bool XMLString::transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars)
{
    // The transcode methods all hand over to the transcoder set by initString, so they may run
    // only between initString and termString. A string returned by pointer belongs to the caller.
    return fgLCPTranscoder->transcode(toTranscode, toFill, maxChars);
}

XMLCh* XMLString::transcode(const char* const toTranscode, MemoryManager* const manager)
{
    return fgLCPTranscoder->transcode(toTranscode, manager);
}

XMLCh* XMLString::transcode(const char* const toTranscode)
{
    return fgLCPTranscoder->transcode(toTranscode);
}

bool XMLString::transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxChars)
{
    return fgLCPTranscoder->transcode(toTranscode, toFill, maxChars);
}

char* XMLString::transcode(const XMLCh* const toTranscode, MemoryManager* const manager)
{
    return fgLCPTranscoder->transcode(toTranscode, manager);
}

char* XMLString::transcode(const XMLCh* const toTranscode)
{
    return fgLCPTranscoder->transcode(toTranscode);
}

// ---------------------------------------------------------------------------
//  Text to numbers
// ---------------------------------------------------------------------------
namespace {

bool isSchemaSpace(const XMLCh ch)
{
    // A fixed set whatever the locale, whereas trimming and tokenizing ask isServiceSpace.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isReplacedSpace(const XMLCh ch)
{
    // Leaves out the space, which is what the other three are turned into.
    return ch == '\t' || ch == '\n' || ch == '\r';
}

// White space as the transcoding service tells it: iswspace of the current
// locale. Every locale of the C library agrees on the ASCII units (TAB to
// CR, and space; a test holds this for each installed locale), so only the
// units from 0x80 up cost a call.
inline bool isServiceSpace(const XMLTransService* const service, const XMLCh ch)
{
    if (ch < 0x80)
        return ch == ' ' || (ch >= 0x09 && ch <= 0x0D);
    return service->isSpace(ch);
}

// The part of a string between the leading and trailing units that the
// transcoding service calls white space.
struct TrimmedRange {
    // Both pointers lead into the caller's string, so the range is good only while that string
    // stays unchanged; end is one past the last unit kept.
    const XMLCh* begin;
    const XMLCh* end;
};

TrimmedRange trimmedRange(const XMLCh* const str)
{
    const XMLTransService* const service = XMLPlatformUtils::fgTransService;
    TrimmedRange range = { str, str + unitCount(str) };
    // White space alone moves begin up to end, and the second loop then does nothing, so the range
    // is empty and never crossed.
    while (range.begin < range.end && isServiceSpace(service, *range.begin))
        ++range.begin;
    while (range.end > range.begin && isServiceSpace(service, range.end[-1]))
        --range.end;
    return range;
}

// A decimal number as the C library's strtol and strtoul read it in base
// 10: an optional sign, then digits. `complete` says whether the digits ran
// to the end of the range; the magnitude saturates instead of wrapping.
struct DecimalText {
    bool negative;
    bool complete;
    unsigned long long magnitude;
};

// Where a magnitude stops growing: past every 32-bit value, which is all
// that parseInt and textToBin ask of it, and far enough below 2^64 that one
// more digit cannot wrap.
const unsigned long long kSaturatedMagnitude = 0xFFFFFFFFFFull;

DecimalText readDecimal(const TrimmedRange range)
{
    DecimalText number = { false, false, 0 };
    const XMLCh* p = range.begin;
    // Accepts one sign at most: in "+-5" the '-' is no digit, so no digits are read and complete
    // is false.
    if (p < range.end && (*p == '+' || *p == '-')) {
        number.negative = *p == '-';
        ++p;
    }
    const XMLCh* const digits = p;
    for (; p < range.end && XMLString::isDigit(*p); ++p) {
        // Digits beyond saturation are still stepped over, so that complete keeps its meaning for
        // very long numbers.
        if (number.magnitude < kSaturatedMagnitude)
            number.magnitude = number.magnitude * 10 + (*p - '0');
    }
    // Asks for at least one digit and nothing after the digits: "12a" gives magnitude 12 with
    // complete false, and a lone "-" is not complete either.
    number.complete = p != digits && p == range.end;
    return number;
}

} // namespace

int XMLString::parseInt(const XMLCh* const toConvert)
{
    if (!toConvert || !*toConvert)
        ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);
    const TrimmedRange range = trimmedRange(toConvert);
    // Blank text is only known after trimming; it gets the same code as null and empty text.
    if (range.begin == range.end)
        ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);

    const DecimalText number = readDecimal(range);
    // Comes before the range test, so "99999999999x" reports invalid characters, not an overflow.
    if (!number.complete)
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
    // int is 32 bits whatever the width of long.
    const unsigned long long limit = number.negative ? 0x80000000ull : 0x7FFFFFFFull;
    // -2147483648 equals its limit and passes; 2147483648 is one over and throws.
    if (number.magnitude > limit)
        ThrowXML(NumberFormatException, XMLExcepts::RepresentedValueOverflowedOutputBinaryResult);
    // Negated in 64 bits, where 2147483648 still fits before the sign is applied.
    const long long value = number.negative ? -static_cast<long long>(number.magnitude)
                                            : static_cast<long long>(number.magnitude);
    return static_cast<int>(value);
}

bool XMLString::textToBin(const XMLCh* const toConvert, unsigned int& toFill)
{
    // Set before any test, so null, blank and negative text leave 0.
    toFill = 0;
    if (!toConvert || !*toConvert)
        return false;
    const TrimmedRange range = trimmedRange(toConvert);
    if (range.begin == range.end)
        return false;
    // Covers the whole range, not just the sign position: "12-3" fails with 0 in toFill, while
    // "12x" fails with 12.
    for (const XMLCh* p = range.begin; p < range.end; ++p) {
        if (*p == '-')
            return false;
    }

    // As strtoul: the digits that were read count even when the text goes
    // on, and a value past 32 bits reads as the largest one.
    const DecimalText number = readDecimal(range);
    const bool inRange = number.magnitude <= 0xFFFFFFFFull;
    toFill = inRange ? static_cast<unsigned int>(number.magnitude) : 0xFFFFFFFFu;
    // "4294967295" succeeds; "4294967296" gives false with 0xFFFFFFFF in toFill.
    return number.complete && inRange;
}

// ---------------------------------------------------------------------------
//  White space, trimming, splitting
// ---------------------------------------------------------------------------
bool XMLString::isWSReplaced(const XMLCh* const toCheck)
{
    if (!toCheck)
        return true;
    for (const XMLCh* p = toCheck; *p; ++p) {
        if (isReplacedSpace(*p))
            return false;
    }
    return true;
}

bool XMLString::isWSCollapsed(const XMLCh* const toCheck)
{
    if (!toCheck || !*toCheck)
        return true;
    // Once no TAB, LF or CR is left, the loop below has only ' ' to look for.
    if (!isWSReplaced(toCheck) || toCheck[0] == ' ')
        return false;
    const XMLCh* p = toCheck;
    // Relies on the text not being empty, as tested above. p ends on the last unit, ready for the
    // trailing-space test.
    for (; p[1]; ++p) {
        if (p[0] == ' ' && p[1] == ' ')
            return false;
    }
    return *p != ' ';
}

void XMLString::replaceWS(XMLCh* const toConvert)
{
    if (!toConvert)
        return;
    for (XMLCh* p = toConvert; *p; ++p) {
        if (isReplacedSpace(*p))
            *p = ' ';
    }
}

void XMLString::collapseWS(XMLCh* const toConvert)
{
    if (!toConvert || !*toConvert)
        return;
    replaceWS(toConvert);

    // In place: the output never runs ahead of the input. A string of
    // spaces only becomes empty, so that it is collapsed too.
    const XMLCh* in = toConvert;
    XMLCh* out = toConvert;
    while (*in == ' ')
        ++in;
    while (*in) {
        // The run is skipped before its one space is written, so a run at the end writes nothing:
        // " a  b " becomes "a b".
        if (*in == ' ') {
            while (*in == ' ')
                ++in;
            if (!*in)
                break;
            *out++ = ' ';
        }
        *out++ = *in++;
    }
    *out = 0;
}

void XMLString::removeWS(XMLCh* const toConvert)
{
    if (!toConvert)
        return;
    XMLCh* out = toConvert;
    for (const XMLCh* in = toConvert; *in; ++in) {
        if (!isSchemaSpace(*in))
            *out++ = *in;
    }
    *out = 0;
}

void XMLString::trim(XMLCh* const toTrim)
{
    if (!toTrim)
        return;
    const TrimmedRange range = trimmedRange(toTrim);
    const std::size_t length = static_cast<std::size_t>(range.end - range.begin);
    // The regions overlap when leading white space is dropped, hence memmove, whose size is in
    // bytes.
    std::memmove(toTrim, range.begin, length * sizeof(XMLCh));
    toTrim[length] = 0;
}

void XMLString::trim(char* const toTrim)
{
    std::size_t end = std::strlen(toTrim);
    std::size_t begin = 0;
    // isspace accepts only unsigned char values and EOF, and a plain char from 0x80 up may be
    // negative. The answer follows the C locale, not the transcoding service.
    while (begin < end && std::isspace(static_cast<unsigned char>(toTrim[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(toTrim[end - 1])))
        --end;
    std::memmove(toTrim, toTrim + begin, end - begin);
    toTrim[end - begin] = 0;
}

bool XMLString::isAllWhiteSpace(const XMLCh* const toCheck)
{
    const unsigned int length = stringLen(toCheck);
    // Null and empty text count as all white space.
    return !length || XMLChar1_0::isAllSpaces(toCheck, length);
}

RefArrayVectorOf<XMLCh>* XMLString::tokenizeString(const XMLCh* const tokenizeSrc)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    RefArrayVectorOf<XMLCh>* const tokens = new (manager) RefArrayVectorOf<XMLCh>(16, true, manager);
    // Deletes the vector if a step below throws; orphan passes it to the caller at the end.
    Janitor<RefArrayVectorOf<XMLCh>> guard(tokens);
    // Null text gives an empty vector, not a null pointer.
    if (tokenizeSrc) {
        const XMLTransService* const service = XMLPlatformUtils::fgTransService;
        const XMLCh* p = tokenizeSrc;
        for (;;) {
            while (*p && isServiceSpace(service, *p))
                ++p;
            if (!*p)
                break;
            const XMLCh* const start = p;
            while (*p && !isServiceSpace(service, *p))
                ++p;
            const std::size_t length = static_cast<std::size_t>(p - start);
            XMLCh* const token = static_cast<XMLCh*>(fgMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
            copyUnits(token, start, static_cast<unsigned int>(length));
            token[length] = 0;
            // Frees the token if addElement throws. Once the vector holds it, release ends the
            // guard so that it is not freed twice.
            ArrayJanitor<XMLCh> tokenGuard(token, fgMemoryManager);
            tokens->addElement(token);
            tokenGuard.release();
        }
    }
    return guard.orphan();
}

// ---------------------------------------------------------------------------
//  Names, URIs and lists
// ---------------------------------------------------------------------------
bool XMLString::isValidName(const XMLCh* const name)
{
    // The validity test gets an explicit length, as do the NCName and QName forms below.
    return XMLChar1_0::isValidName(name, stringLen(name));
}

bool XMLString::isValidNCName(const XMLCh* const name)
{
    return XMLChar1_0::isValidNCName(name, stringLen(name));
}

bool XMLString::isValidQName(const XMLCh* const name)
{
    return XMLChar1_0::isValidQName(name, stringLen(name));
}

bool XMLString::isValidEncName(const XMLCh* const name)
{
    // The first unit must be a letter, so "UTF-8" passes and "8859-1" does not.
    if (!name || !isAlpha(*name))
        return false;
    for (const XMLCh* p = name + 1; *p; ++p) {
        if (!isAlphaNum(*p) && *p != '.' && *p != '_' && *p != '-')
            return false;
    }
    return true;
}

void XMLString::fixURI(const XMLCh* const str, XMLCh* const target)
{
    // Leaves the target as it was, so a caller that reads it afterwards has to set it beforehand.
    if (!str || !*str)
        return;

    static const XMLCh fileScheme[] = { 'f', 'i', 'l', 'e', ':', '/', '/', 0 };
    const int colon = indexOf(str, ':');
    XMLCh* out = target;
    if (colon == -1 && str[0] == '/') {
        for (const XMLCh* p = fileScheme; *p; ++p)
            *out++ = *p;
        copyString(out, str);
        return;
    }
    if (colon == 1 && isAlpha(str[0])) {
        // A drive letter: every kind of backslash becomes a slash.
        for (const XMLCh* p = fileScheme; *p; ++p)
            *out++ = *p;
        *out++ = '/';
        // U+00A5 and U+20A9, the yen and won signs, take the backslash's place in Japanese and
        // Korean code pages.
        for (const XMLCh* p = str; *p; ++p)
            *out++ = (*p == '\\' || *p == 0x00A5 || *p == 0x20A9) ? static_cast<XMLCh>('/') : *p;
        *out = 0;
        return;
    }
    copyString(target, str);
}

XMLCh* XMLString::makeUName(const XMLCh* const pszURI, const XMLCh* const pszName)
{
    const unsigned int uriLength = stringLen(pszURI);
    // Without a URI there are no braces, just a copy of the name.
    if (!uriLength)
        return replicate(pszName);

    const unsigned int nameLength = stringLen(pszName);
    // The 3 covers both braces and the terminator: "u" and "n" need 5 units for "{u}n". The caller
    // gives the result back through release.
    XMLCh* const result = new XMLCh[static_cast<std::size_t>(uriLength) + nameLength + 3];
    XMLCh* out = result;
    *out++ = '{';
    copyUnits(out, pszURI, uriLength);
    out += uriLength;
    *out++ = '}';
    copyUnits(out, pszName, nameLength);
    out[nameLength] = 0;
    return result;
}

bool XMLString::isInList(const XMLCh* const toFind, const XMLCh* const enumList)
{
    if (!enumList)
        return false;
    const std::size_t findLength = toFind ? unitCount(toFind) : 0;
    const XMLCh* item = enumList;
    while (*item) {
        // A mismatch stops at the list's terminator at the latest.
        std::size_t i = 0;
        while (i < findLength && item[i] == toFind[i])
            ++i;
        // The item must end where toFind does: "ab" is not found in "abc". Only ' ' separates
        // items.
        if (i == findLength && (item[i] == ' ' || !item[i]))
            return true;
        // Skips the rest of the item, so that no comparison starts inside one: "bc" is not found
        // in "abc d".
        while (*item && *item != ' ')
            ++item;
        // Without this stop the next step would pass the terminator.
        if (!*item)
            break;
        ++item;
    }
    return false;
}

int XMLString::patternMatch(const XMLCh* const toSearch, const XMLCh* const pattern)
{
    if (!toSearch || !*toSearch || !pattern || !*pattern)
        return -1;
    const std::size_t length = unitCount(toSearch);
    const std::size_t patternLength = unitCount(pattern);
    // Adding to start, not subtracting the lengths, keeps the unsigned bound right when the
    // pattern is longer than the text. "abd" in "abcabd" fails at 0, 1 and 2 and is found at 3.
    for (std::size_t start = 0; start + patternLength <= length; ++start) {
        std::size_t i = 0;
        while (i < patternLength && toSearch[start + i] == pattern[i])
            ++i;
        if (i == patternLength)
            return static_cast<int>(start);
    }
    return -1;
}

// ---------------------------------------------------------------------------
//  Case
// ---------------------------------------------------------------------------
void XMLString::upperCase(XMLCh* const toUpperCase)
{
    // Works on the caller's buffer itself, so it must be writable.
    XMLPlatformUtils::fgTransService->upperCase(toUpperCase);
}

void XMLString::lowerCase(XMLCh* const toLowerCase)
{
    XMLPlatformUtils::fgTransService->lowerCase(toLowerCase);
}

} // namespace tolvar
