// Static functions over zero-terminated XMLCh strings and local-code-page
// char strings: lengths, copies, comparisons, searches, hashing, conversion,
// number formatting and parsing, white-space rules and name tests.
#ifndef TOLVAR_UTIL_XMLSTRING_HPP
#define TOLVAR_UTIL_XMLSTRING_HPP

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

// Gives the library one set of helpers for zero-terminated strings, called without an object. The
// short, frequent operations are defined inline, while the rest are only declared here. Among the
// inline ones, stringLen supplies the count that startsWith hands to compareNString and that both
// XMLCh replicate functions use to size a buffer before copyUnits fills it. The state is two
// static pointers, a memory manager and a transcoder, and initString must run before anything that
// depends on them. The inline functions touch neither, so they do not depend on that order.
class XMLLCPTranscoder;
// The vector is named only as a pointer result, so this declaration is enough here. Code that uses
// what tokenizeString returns needs the full definition.
template <class TElem>
class RefArrayVectorOf;

// Everything is static and the constructor is deleted, so the class acts as a named scope with a
// private part. Many functions come in an XMLCh and a char form, and the argument type picks
// between them.
class XMLString {
public:
    // The manager of XMLString's own scratch buffers; set by initString.
    static MemoryManager* fgMemoryManager;

    // Called by XMLPlatformUtils::Initialize and Terminate; XMLString owns
    // the transcoder in between.
    static void initString(XMLLCPTranscoder* const defToUse, MemoryManager* const manager);
    static void termString();

    // Lengths, copies, concatenation
    static unsigned int stringLen(const XMLCh* const src)
    {
        // Null counts as length 0, so a null prefix in startsWith leads to a comparison of zero
        // units instead of a read through null.
        if (!src)
            return 0;
        const XMLCh* p = src;
        while (*p)
            ++p;
        // Pointer subtraction counts XMLCh units, not bytes, and leaves out the terminator: for
        // "abc" p stops at src + 3 and the result is 3. A buffer for a copy therefore needs one
        // unit more.
        return static_cast<unsigned int>(p - src);
    }
    static unsigned int stringLen(const char* const src);
    static void copyString(XMLCh* const target, const XMLCh* const src);
    static void copyString(char* const target, const char* const src);
    static bool copyNString(XMLCh* const target, const XMLCh* const src, const unsigned int maxChars);
    static void catString(XMLCh* const target, const XMLCh* const src);
    static void catString(char* const target, const char* const src);
    static void cut(XMLCh* const toCutFrom, const unsigned int count);

    // Comparisons
    static int compareString(const XMLCh* const str1, const XMLCh* const str2);
    static int compareNString(const XMLCh* const str1, const XMLCh* const str2, const unsigned int maxChars);
    static int compareIString(const XMLCh* const str1, const XMLCh* const str2);
    static int compareNIString(const XMLCh* const str1, const XMLCh* const str2, const unsigned int maxChars);
    static int compareString(const char* const str1, const char* const str2);
    static int compareNString(const char* const str1, const char* const str2, const unsigned int maxChars);
    static int compareIString(const char* const str1, const char* const str2);
    static int compareNIString(const char* const str1, const char* const str2, const unsigned int maxChars);

    // A null string equals an empty one.
    static bool equals(const XMLCh* str1, const XMLCh* str2)
    {
        // Besides saving the scan for identical pointers, this settles the case of two nulls.
        if (str1 == str2)
            return true;
        // Here at most one pointer is null, and the result is whether the other string is empty:
        // null against "" is true, null against "a" is false. Each pointer is tested before it is
        // read.
        if (!str1 || !str2)
            return (!str1 || !*str1) && (!str2 || !*str2);
        // Testing str1 alone is enough to keep str2 in bounds. If str2 ends first, its zero
        // differs from the non-zero unit of str1 and the loop returns: "ab" against "a" stops when
        // 'b' meets the terminator.
        while (*str1) {
            if (*str1++ != *str2++)
                return false;
        }
        // All of str1 has matched, but str2 may be longer: for "a" against "ab" str2 now points at
        // 'b', so the result is false.
        return *str2 == 0;
    }

    static bool startsWith(const XMLCh* const toTest, const XMLCh* const prefix)
    {
        // The limit is the length of the prefix, so whatever follows it in toTest has no effect:
        // "abc" with prefix "ab" compares two units.
        return compareNString(toTest, prefix, stringLen(prefix)) == 0;
    }
    static bool startsWith(const char* const toTest, const char* const prefix);
    static bool startsWithI(const char* const toTest, const char* const prefix);

    static bool regionMatches(const XMLCh* const str1, const int offset1, const XMLCh* const str2,
        const int offset2, const unsigned int charCount);
    static bool regionIMatches(const XMLCh* const str1, const int offset1, const XMLCh* const str2,
        const int offset2, const unsigned int charCount);

    // Searches
    static int indexOf(const XMLCh* const toSearch, const XMLCh ch);
    static int indexOf(const XMLCh* const toSearch, const XMLCh ch, const unsigned int fromIndex);
    static int lastIndexOf(const XMLCh* const toSearch, const XMLCh ch);
    static int lastIndexOf(const XMLCh* const toSearch, const XMLCh ch, const unsigned int fromIndex);
    static int indexOf(const char* const toSearch, const char ch);
    static int indexOf(const char* const toSearch, const char ch, const unsigned int fromIndex);
    static int lastIndexOf(const char* const toSearch, const char ch);
    static int lastIndexOf(const char* const toSearch, const char ch, const unsigned int fromIndex);
    static const XMLCh* findAny(const XMLCh* const toSearch, const XMLCh* const searchList);
    // The overload for a writable string returns a writable pointer, so the caller can change the
    // text at the match without a cast.
    static XMLCh* findAny(XMLCh* const toSearch, const XMLCh* const searchList);

    // Sub-strings: units from startIndex up to but not including endIndex.
    static void subString(XMLCh* const targetStr, const XMLCh* const srcStr, const int startIndex,
        const int endIndex);
    // Indexes 1 and 3 on "abcd" select "bc", which is endIndex - startIndex = 2 characters.
    static void subString(char* const targetStr, const char* const srcStr, const int startIndex,
        const int endIndex);

    // The library's one string hash: h = h*38 + (h >> 24) + unit, modulo the
    // modulus.
    static unsigned int hash(const XMLCh* const toHash, const unsigned int hashModulus);
    // The modulus must not be zero, because the result is a remainder by it and lies between 0 and
    // hashModulus - 1.
    static unsigned int hash(const char* const toHash, const unsigned int hashModulus);
    static unsigned int hashN(const XMLCh* const toHash, const unsigned int numChars,
        const unsigned int hashModulus);

    // New copies: from the global array new (free with release) or from a
    // manager (free through it).
    static char* replicate(const char* const toRep);
    static char* replicate(const char* const toRep, MemoryManager* const manager);
    static XMLCh* replicate(const XMLCh* const toRep)
    {
        // Null stays null and is not turned into an empty string; an empty string gives a new
        // array of one unit holding just the terminator.
        if (!toRep)
            return 0;
        const unsigned int len = stringLen(toRep);
        XMLCh* ret = new XMLCh[len + 1];
        // The extra unit carries the terminator across: "ab" has len 2, and three units are
        // copied.
        copyUnits(ret, toRep, len + 1);
        return ret;
    }
    static XMLCh* replicate(const XMLCh* const toRep, MemoryManager* const manager)
    {
        if (!toRep)
            return 0;
        const unsigned int len = stringLen(toRep);
        // The manager is asked for bytes, where array new takes a count of units, hence the
        // sizeof. Widening len first makes the addition and the multiplication run in size_t. The
        // manager must not be null here, though it is not touched when toRep is null.
        XMLCh* ret = static_cast<XMLCh*>(manager->allocate((static_cast<std::size_t>(len) + 1) * sizeof(XMLCh)));
        copyUnits(ret, toRep, len + 1);
        return ret;
    }
    static void release(char** buf);
    static void release(XMLCh** buf);
    static void release(unsigned char** buf);

    // Conversion through the local code page
    static bool transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars);
    static XMLCh* transcode(const char* const toTranscode, MemoryManager* const manager);
    static XMLCh* transcode(const char* const toTranscode);
    static bool transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxChars);
    static char* transcode(const XMLCh* const toTranscode, MemoryManager* const manager);
    static char* transcode(const XMLCh* const toTranscode);

    // Numbers to text in radix 2, 8, 10 or 16; maxChars bounds the digits.
    static void binToText(const unsigned int toFormat, char* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    // The overloads cover int and long, signed and unsigned. An unsigned long long argument
    // matches none exactly and makes the call ambiguous, so the caller has to cast it.
    static void binToText(const unsigned long toFormat, char* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const long toFormat, char* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const int toFormat, char* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const unsigned int toFormat, XMLCh* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const unsigned long toFormat, XMLCh* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const long toFormat, XMLCh* const toFill, const unsigned int maxChars,
        const unsigned int radix);
    static void binToText(const int toFormat, XMLCh* const toFill, const unsigned int maxChars,
        const unsigned int radix);

    // Text to numbers
    static int parseInt(const XMLCh* const toConvert);
    static bool textToBin(const XMLCh* const toConvert, unsigned int& toFill);

    // Replaces "{0}" to "{3}" in the message (null texts as "{null}"); the
    // result is cut at maxChars. Returns its length.
    static unsigned int replaceTokens(XMLCh* const errText, const unsigned int maxChars,
        const XMLCh* const text1, const XMLCh* const text2, const XMLCh* const text3,
        const XMLCh* const text4);

    // White space, trimming, splitting
    static bool isWSReplaced(const XMLCh* const toCheck);
    static bool isWSCollapsed(const XMLCh* const toCheck);
    static void replaceWS(XMLCh* const toConvert);
    static void collapseWS(XMLCh* const toConvert);
    static void removeWS(XMLCh* const toConvert);
    static void trim(XMLCh* const toTrim);
    static void trim(char* const toTrim);
    static bool isAllWhiteSpace(const XMLCh* const toCheck);
    static RefArrayVectorOf<XMLCh>* tokenizeString(const XMLCh* const tokenizeSrc);

    // Names, URIs and lists
    static bool isValidName(const XMLCh* const name);
    static bool isValidNCName(const XMLCh* const name);
    static bool isValidQName(const XMLCh* const name);
    static bool isValidEncName(const XMLCh* const name);
    static void fixURI(const XMLCh* const str, XMLCh* const target);
    static XMLCh* makeUName(const XMLCh* const pszURI, const XMLCh* const pszName);
    static bool isInList(const XMLCh* const toFind, const XMLCh* const enumList);
    static int patternMatch(const XMLCh* const toSearch, const XMLCh* const pattern);

    // Case and ASCII classes
    static void upperCase(XMLCh* const toUpperCase);
    static void lowerCase(XMLCh* const toLowerCase);
    // Accepts the ten ASCII digits only; digits of other scripts give false.
    static bool isDigit(const XMLCh toCheck) { return toCheck >= '0' && toCheck <= '9'; }
    static bool isAlpha(const XMLCh toCheck)
    {
        // Two separate ranges are needed because other characters, such as '[' and '_', lie
        // between 'Z' and 'a'. Accented letters give false.
        return (toCheck >= 'a' && toCheck <= 'z') || (toCheck >= 'A' && toCheck <= 'Z');
    }
    static bool isHex(const XMLCh toCheck)
    {
        return isDigit(toCheck) || (toCheck >= 'a' && toCheck <= 'f') || (toCheck >= 'A' && toCheck <= 'F');
    }
    static bool isAlphaNum(const XMLCh toCheck) { return isAlpha(toCheck) || isDigit(toCheck); }

private:
    XMLString() = delete;

    // Copies exactly count units and does not stop at a zero, so the caller includes the
    // terminator in count and provides the room. It runs forwards, so target must not start inside
    // the source range: with target = src + 1, the first step would overwrite src[1] before it is
    // read.
    static void copyUnits(XMLCh* target, const XMLCh* src, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            target[i] = src[i];
    }

    // One pointer serves the whole program, and being private it can be set only from within
    // XMLString or its static definition.
    static XMLLCPTranscoder* fgLCPTranscoder;
};

} // namespace tolvar

#endif
