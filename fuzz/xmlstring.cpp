// XMLString's number, white-space, token and name functions against
// models written from their rules here. Input: the first byte picks the
// function family, the rest is the text; bytes below 0x80 are their own
// units and the others stand for units that the rules treat apart (white
// space of other kinds, name characters beyond ASCII, surrogates).
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLStringTokenizer.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include "support/FuzzSupport.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// The size of 32 matches the mask of 31 in textOf: byte 0x80 picks the first entry, 0x9F the last,
// and 0xA0 starts over. Moving an entry changes the text that an existing input stands for.
const char16_t kOthers[32] = { 0x0085, 0x2028, 0x00A0, 0x3000, 0x000B, 0x000C, 0x00B7, 0x0300, 0x00C0, 0x00D7,
    0x4E00, 0x0660, 0x3007, 0x02BB, 0xD800, 0xDC00, 0xDB7F, 0xDBFF, 0xFFFE, 0xFFFF, 0x00E9, 0x2070, 0x037E,
    0x0001, 0xFF10, 0x1680, 0x2000, 0x200B, 0xFEFF, 0x0131, 0x212A, 0x00FF };

// Maps one byte to one unit, so the text is as long as the input: 0x41 stays 'A', and 0x81 & 31 is
// 1, which gives 0x2028. A zero byte stays a zero unit, and terminated later cuts the text there.
std::u16string textOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(data[i] < 0x80 ? char16_t(data[i]) : kOthers[data[i] & 31]);
    return text;
}

// The text as a zero-terminated string: everything before its first zero.
Text terminated(const std::u16string& text)
{
    Text out;
    for (const char16_t unit : text) {
        // The tested functions stop at the first zero, so the models must not see anything behind
        // it.
        if (!unit)
            break;
        out.push_back(unit);
    }
    // The zero is an element of its own, so size() is one more than the length and even an empty
    // text has a readable first unit.
    out.push_back(0);
    return out;
}

// Passes only the pointer, so the length comes from the terminating zero and not from the vector's
// size.
std::u16string asString(const Text& text)
{
    return units(text.data());
}

// Gives the service's answer the plain function signature that split takes. It reads
// fgTransService, so the library must be started before any check that gets here.
bool serviceSpace(char16_t unit)
{
    return XMLPlatformUtils::fgTransService->isSpace(unit);
}

// Text of white space alone moves begin up to end in the first loop; the second loop then has
// nothing to do and the result is empty.
std::u16string modelTrim(const std::u16string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && serviceSpace(text[begin]))
        ++begin;
    while (end > begin && serviceSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The trimmed text as the C library's number readers see it: other units
// stop them.
std::string narrowed(const std::u16string& text)
{
    std::string out;
    // '\x01' is no digit, sign or white space, so strtol and strtoull stop in front of it and
    // their end pointer falls short of the text's end. One char per unit keeps the lengths equal.
    for (const char16_t unit : text)
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '\x01');
    return out;
}

// The expected results come from the trimmed text, but the functions get the untrimmed one, so
// their own trimming is tested too. " 42 " must give 42 from both; "-7" gives -7 from parseInt and
// a refusal from textToBin.
void checkNumbers(const std::u16string& text)
{
    const Text str = terminated(text);
    const std::u16string whole = asString(str);
    const std::u16string trimmed = modelTrim(whole);

    // parseInt: 258 for nothing, then 257 unless strtol reads to the end,
    // then 83 outside 32 bits.
    int expectedCode = 0;
    // Stays 0 whenever a code is expected, as value below does when parseInt throws, so one
    // comparison serves both outcomes.
    long expectedValue = 0;
    if (trimmed.empty()) {
        expectedCode = XMLExcepts::NullPointerEncountered;
    } else {
        const std::string digits = narrowed(trimmed);
        char* end = 0;
        // strtol sets errno on overflow but does not clear it on success, so an ERANGE left from
        // an earlier call would be taken for this one's.
        errno = 0;
        // The syntax is judged before the range: digits too large for 32 bits with an 'x' after
        // them count as invalid characters, not as an overflow. The explicit limits matter where
        // long is wider than 32 bits and strtol reports no ERANGE.
        const long value = std::strtol(digits.c_str(), &end, 10);
        // strtol skips white space of its own first; the trimmed text has
        // none of the service's, which is a superset.
        if (end != digits.c_str() + digits.size() || std::isspace(static_cast<unsigned char>(digits[0])))
            expectedCode = XMLExcepts::InvalidCharsEncountered;
        else if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1)
            expectedCode = XMLExcepts::RepresentedValueOverflowedOutputBinaryResult;
        else
            expectedValue = value;
    }
    int code = 0;
    long value = 0;
    try {
        value = XMLString::parseInt(str.data());
    } catch (const NumberFormatException& e) {
        code = e.getCode();
    }
    check(code == expectedCode && value == expectedValue, "parseInt follows strtol",
        show(whole) + ": " + std::to_string(code) + " " + std::to_string(value));

    // textToBin: false for nothing or a '-', else strtoul's value, the
    // largest one past 32 bits.
    bool expectedOk = false;
    unsigned long long expectedBin = 0;
    // strtoull accepts a minus sign and negates the value, so a '-' anywhere has to be ruled out
    // before the call. The expected result is then false with a value of 0.
    if (!trimmed.empty() && trimmed.find(u'-') == std::u16string::npos) {
        const std::string digits = narrowed(trimmed);
        char* end = 0;
        errno = 0;
        const unsigned long long got = std::strtoull(digits.c_str(), &end, 10);
        // The 64-bit reading shows values just past 32 bits: 4294967296 is read whole, does not
        // fit, and is expected as false with 0xFFFFFFFF.
        const bool fits = errno != ERANGE && got <= 0xFFFFFFFFull;
        expectedBin = fits ? got : 0xFFFFFFFFull;
        // The value and the answer are separate: "12x" is expected to return false and still store
        // 12, the digits read before the 'x'.
        expectedOk = fits && end == digits.c_str() + digits.size() && !std::isspace(static_cast<unsigned char>(digits[0]));
        if (std::isspace(static_cast<unsigned char>(digits[0])))
            expectedBin = 0;
    }
    // A start value that differs from the 0 expected for empty text shows whether textToBin writes
    // its result on failure too.
    unsigned int bin = 12345;
    const bool ok = XMLString::textToBin(str.data(), bin);
    check(ok == expectedOk && bin == expectedBin, "textToBin follows strtoul",
        show(whole) + ": " + std::to_string(ok) + " " + std::to_string(bin));
}

// Works on the raw bytes: eight for the number, one for the radix and the overload, one for the
// maximum. Shorter input is skipped and further bytes are ignored.
void checkBinToText(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return;
    long long raw = 0;
    // The first byte ends up the most significant. The shift is done on the unsigned type because
    // raw can turn negative at the last step.
    for (int i = 0; i < 8; ++i)
        raw = static_cast<long long>(static_cast<unsigned long long>(raw) << 8 | data[i]);
    const unsigned int radixes[] = { 2, 8, 10, 16, 7, 0 };
    // One byte sets three things: 0x80 is 128, and 128 % 6 is 2, so it means radix 10, signed and
    // narrow. The radixes 7 and 0 are there to be refused.
    const unsigned int radix = radixes[data[8] % 6];
    // Ranges from 0 to 71, so it can be zero, too small, or more than the 64 binary digits of the
    // largest value.
    const unsigned int maxChars = data[9] % 72;
    const bool isSigned = data[8] & 0x80;
    const bool isWide = data[8] & 0x40;

    // The model: digits of the magnitude, '-' before them for a negative
    // signed value.
    const bool negative = isSigned && raw < 0;
    // Subtracting from zero in the unsigned type also works for the lowest value, whose magnitude
    // a signed long long cannot hold.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    std::string digits;
    int expectedCode = 0;
    // The order of these tests is the expected precedence: a zero maximum wins over everything,
    // the value 0 is written as "0" even in radix 7 or 0, and a bad radix is reported before a
    // small buffer. It also keeps radix 0 away from the division below.
    if (!maxChars) {
        expectedCode = XMLExcepts::TargetBufferCannotMaxSizeZero;
    } else if (!magnitude) {
        digits = "0";
    } else if (radix != 2 && radix != 8 && radix != 10 && radix != 16) {
        expectedCode = XMLExcepts::GivenRadixNotSupportedUse2;
    } else {
        // Each remainder goes in front of the digits found before it: 10 in radix 2 yields 0, 1,
        // 0, 1 and so "1010".
        for (; magnitude; magnitude /= radix)
            digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % radix]);
        // The sign does not count against the maximum: -5 with a maximum of 1 is expected to
        // succeed and give "-5".
        if (digits.size() > maxChars)
            expectedCode = XMLExcepts::TargetBufferTooSmallAcceptResults;
    }
    const std::string expected = expectedCode ? std::string() : (negative && digits != "0" ? "-" : "") + digits;

    std::string got;
    int code = 0;
    try {
        if (isWide) {
            // Two units beyond the maximum leave room for the sign and the terminating zero. The
            // nonzero filling keeps a missing terminator from being hidden by zeroed memory.
            std::vector<XMLCh> target(maxChars + 2, 0xFFFF);
            if (isSigned)
                XMLString::binToText(static_cast<long>(raw), target.data(), maxChars, radix);
            else
                XMLString::binToText(static_cast<unsigned long>(raw), target.data(), maxChars, radix);
            for (const XMLCh* p = target.data(); *p; ++p)
                got.push_back(static_cast<char>(*p));
        } else {
            std::vector<char> target(maxChars + 2, '\x7F');
            if (isSigned)
                XMLString::binToText(static_cast<long>(raw), target.data(), maxChars, radix);
            else
                XMLString::binToText(static_cast<unsigned long>(raw), target.data(), maxChars, radix);
            got = target.data();
        }
    } catch (const XMLException& e) {
        code = e.getCode();
    }
    // When a code is expected and arrives, the text is not compared.
    check(code == expectedCode && (code || got == expected), "binToText writes the digits",
        std::to_string(raw) + " radix " + std::to_string(radix) + " max " + std::to_string(maxChars) + ": " + got);
}

// A fixed set, whereas serviceSpace asks the transcoding service. Both share one signature, so
// split can take either as its separator test.
bool isXMLSpace(char16_t unit)
{
    return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r';
}

// The runs of units between those that `isSpace` picks.
std::vector<std::u16string> split(const std::u16string& text, bool (*isSpace)(char16_t))
{
    std::vector<std::u16string> runs;
    std::u16string run;
    for (const char16_t unit : text) {
        if (!isSpace(unit)) {
            run.push_back(unit);
            continue;
        }
        // Separators in a row, or at the start, leave an empty run that is not a token: "  a  b"
        // gives "a" and "b".
        if (!run.empty())
            runs.push_back(run);
        run.clear();
    }
    // The last run has no separator after it when the text ends in a token, so it is added here.
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

// The functions write into the buffer they get, so each call has a copy of its own. The result is
// read up to the new terminator, which shows a shortened text at its new length.
std::u16string inPlace(void (*function)(XMLCh* const), const std::u16string& text)
{
    Text str = terminated(text);
    function(str.data());
    return asString(str);
}

void checkWhiteSpace(const std::u16string& text)
{
    const std::u16string whole = asString(terminated(text));
    const Text str = terminated(text);

    bool replaced = true;
    std::u16string replacedText;
    std::u16string removed;
    // One pass builds the expectations for three functions. Empty text leaves replaced true, so it
    // counts as already replaced.
    for (const char16_t unit : whole) {
        const bool tabOrLine = unit == '\t' || unit == '\n' || unit == '\r';
        replaced = replaced && !tabOrLine;
        replacedText.push_back(tabOrLine ? u' ' : unit);
        if (!isXMLSpace(unit))
            removed.push_back(unit);
    }
    check(XMLString::isWSReplaced(str.data()) == replaced, "isWSReplaced");
    check(inPlace(XMLString::replaceWS, text) == replacedText, "replaceWS");
    check(inPlace(XMLString::removeWS, text) == removed, "removeWS");

    // Collapsed: runs of white space become one space, none at the ends.
    std::u16string collapsed;
    bool pending = false;
    for (const char16_t unit : replacedText) {
        if (unit == ' ') {
            // A space is only remembered, and only once output exists, which drops leading ones.
            // It is written when another unit follows, which drops trailing ones: " a \t b "
            // becomes "a b".
            pending = !collapsed.empty();
            continue;
        }
        if (pending)
            collapsed.push_back(u' ');
        pending = false;
        collapsed.push_back(unit);
    }
    check(inPlace(XMLString::collapseWS, text) == collapsed, "collapseWS", show(whole));
    // The collapsed form is built from the replaced text, so "a\tb" is not collapsed although it
    // has a single separator: its form is "a b".
    check(XMLString::isWSCollapsed(str.data()) == (whole == collapsed), "isWSCollapsed", show(whole));

    // Empty text is expected to count as all white space.
    bool allSpaces = true;
    for (const char16_t unit : whole)
        allSpaces = allSpaces && isXMLSpace(unit);
    check(XMLString::isAllWhiteSpace(str.data()) == allSpaces, "isAllWhiteSpace");
    check(inPlace(XMLString::trim, text) == modelTrim(whole), "trim", show(whole));

    // Tokens: the runs between the service's white space.
    const std::vector<std::u16string> tokens = split(whole, serviceSpace);
    // The caller owns the returned list, and the unique_ptr frees it.
    std::unique_ptr<RefArrayVectorOf<XMLCh>> list(XMLString::tokenizeString(str.data()));
    // The counts are compared before the loop, which uses the list's size to index tokens.
    check(list->size() == tokens.size(), "tokenizeString finds every token", show(whole));
    for (unsigned int i = 0; i < list->size(); ++i)
        check(units(list->elementAt(i)) == tokens[i], "tokenizeString copies each token");

    // The tokenizer's default delimiters are the four of XML.
    const std::vector<std::u16string> parts = split(whole, isXMLSpace);
    XMLStringTokenizer tokenizer(str.data());
    for (const std::u16string& part : parts) {
        check(tokenizer.hasMoreTokens(), "the tokenizer has every token");
        check(units(tokenizer.nextToken()) == part, "the tokenizer hands out each token");
    }
    // Past the last token nextToken is expected to return null.
    check(!tokenizer.hasMoreTokens() && !tokenizer.nextToken(), "the tokenizer ends after the last token");
}

bool flagged10(const char16_t unit, const XMLByte flag)
{
    return (XMLChar1_0::fgCharCharsTable1_0[unit] & flag) != 0;
}

// Judges single units by the table, surrogates included, where modelName11 joins pairs first. The
// first unit must carry both flags, since the loop starts at it again.
bool modelName10(const std::u16string& name, const bool noColon)
{
    if (name.empty() || !flagged10(name[0], XMLChar1_0::fgNameStartFlag))
        return false;
    for (const char16_t unit : name)
        if (!flagged10(unit, XMLChar1_0::fgNameFlag) || (noColon && unit == ':'))
            return false;
    return true;
}

// 1.1 names: pairs from U+10000 to U+EFFFF count as name characters.
bool modelName11(const std::u16string& name, const bool noColon)
{
    std::vector<std::uint32_t> chars;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate at the end or without a low one after it makes the whole text no
            // name, wherever it stands.
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF)
                return false;
            // 0xD800 0xDC00 gives 0x10000. 0xDB7F 0xDFFF gives 0xEFFFF, the last one accepted
            // below, and 0xDB80 0xDC00 gives 0xF0000, which is refused.
            chars.push_back(0x10000 + ((unit - 0xD800u) << 10) + (name[i + 1] - 0xDC00u));
            // Steps over the low surrogate, which the next round would otherwise refuse as a lone
            // one.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        } else {
            chars.push_back(unit);
        }
    }
    if (chars.empty())
        return false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::uint32_t c = chars[i];
        // The table is consulted only for values below 0x10000. Characters above that are accepted
        // in first position too.
        if (c >= 0x10000) {
            if (c > 0xEFFFF)
                return false;
            continue;
        }
        const XMLByte flag = i ? XMLChar1_1::fgNameFlag : XMLChar1_1::fgNameStartFlag;
        if (!(XMLChar1_1::fgCharCharsTable1_1[c] & flag) || (noColon && c == ':'))
            return false;
    }
    return true;
}

// Takes the rule for one part as a callable, so that 1.0 and 1.1 share the split. That rule must
// refuse colons: "a:b:c" is cut at the first one and fails only because "b:c" is no NCName.
template <class TName>
bool modelQName(const std::u16string& name, TName ncName)
{
    const std::size_t colon = name.find(u':');
    if (colon == std::u16string::npos)
        return ncName(name);
    if (colon == 0 || colon + 1 == name.size())
        return false;
    return ncName(name.substr(0, colon)) && ncName(name.substr(colon + 1));
}

void checkNames(const std::u16string& text)
{
    const Text str = terminated(text);
    const std::u16string name = asString(str);
    // The 1.1 functions take a length, which leaves out the terminating zero.
    const unsigned int n = static_cast<unsigned int>(name.size());
    check(XMLString::isValidName(str.data()) == modelName10(name, false), "isValidName", show(name));
    check(XMLString::isValidNCName(str.data()) == modelName10(name, true), "isValidNCName", show(name));
    check(XMLString::isValidQName(str.data())
            == modelQName(name, [](const std::u16string& part) { return modelName10(part, true); }),
        "isValidQName", show(name));
    check(XMLChar1_1::isValidName(str.data(), n) == modelName11(name, false), "1.1 isValidName", show(name));
    check(XMLChar1_1::isValidNCName(str.data(), n) == modelName11(name, true), "1.1 isValidNCName", show(name));
    check(XMLChar1_1::isValidQName(str.data(), n)
            == modelQName(name, [](const std::u16string& part) { return modelName11(part, true); }),
        "1.1 isValidQName", show(name));

    // Starts false for empty text, which is no encoding name. Digits and marks need i > 0, so
    // "UTF-8" passes and "8-UTF" does not.
    bool encName = !name.empty();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        encName = encName && (letter || (i && other));
    }
    check(XMLString::isValidEncName(str.data()) == encName, "isValidEncName", show(name));
}

// Lists, patterns, placeholders, hashes and searches, on two texts split
// at the first '|'.
void checkLists(const std::u16string& text)
{
    const std::size_t bar = text.find(u'|');
    const std::u16string first = asString(terminated(text.substr(0, bar)));
    // Without a bar the first text is the whole input and the second is empty. Further bars stay
    // in the second text.
    const std::u16string second = bar == std::u16string::npos ? std::u16string() : asString(terminated(text.substr(bar + 1)));
    const Text a = terminated(first);
    const Text b = terminated(second);

    // isInList: the text against the start of each item, which must end
    // there; the next item begins one past the next space.
    bool inList = false;
    // "b" in "a b" fails at 0, moves to 2 and matches up to the end. An empty list never enters
    // the loop, so not even an empty text is in it.
    for (std::size_t pos = 0; pos < second.size() && !inList;) {
        const std::size_t after = pos + first.size();
        inList = second.compare(pos, first.size(), first) == 0 && after <= second.size()
            && (after == second.size() || second[after] == ' ');
        const std::size_t space = second.find(u' ', pos);
        if (space == std::u16string::npos)
            break;
        pos = space + 1;
    }
    check(XMLString::isInList(a.data(), b.data()) == inList, "isInList", show(first) + " in " + show(second));

    // An empty text or pattern is expected to give -1, though find alone would report an empty
    // pattern at 0.
    const std::size_t found = first.empty() || second.empty() ? std::u16string::npos : first.find(second);
    check(XMLString::patternMatch(a.data(), b.data()) == (found == std::u16string::npos ? -1 : static_cast<int>(found)),
        "patternMatch");

    // hash: h * 38 + (h >> 24) + unit over the units, then the modulus.
    const unsigned int modulus = 1 + static_cast<unsigned int>(second.size()) * 7919;
    // The sum wraps in 32 bits as part of the rule. "ab" gives 97, then 97 * 38 + 0 + 98 = 3784.
    unsigned int h = 0;
    for (const char16_t unit : first)
        h = h * 38 + (h >> 24) + unit;
    check(XMLString::hash(a.data(), modulus) == h % modulus, "hash");

    const int compared = XMLString::compareString(a.data(), b.data());
    // Only the sign of the result is compared, so its size is free to differ.
    check((compared < 0) == (first < second) && (compared == 0) == (first == second), "compareString");
    check(XMLString::equals(a.data(), b.data()) == (first == second), "equals");

    if (!second.empty()) {
        const char16_t unit = second[0];
        const std::size_t index = first.find(unit);
        const std::size_t last = first.rfind(unit);
        check(XMLString::indexOf(a.data(), unit) == (index == std::u16string::npos ? -1 : static_cast<int>(index)), "indexOf");
        check(XMLString::lastIndexOf(a.data(), unit) == (last == std::u16string::npos ? -1 : static_cast<int>(last)),
            "lastIndexOf");
    }

    // replaceTokens: {0} to {3} become the texts, cut at the maximum.
    const unsigned int maxChars = static_cast<unsigned int>(second.size()) % 40;
    std::u16string expected;
    // The order follows the arguments of replaceTokens below, and "{null}" is what its null third
    // text must turn into. Change both together.
    const std::u16string fills[4] = { u"X", u"", u"{null}", u"long-text" };
    // Inserted texts are not searched for further tokens, and forms such as "{4}" or an unclosed
    // "{0" are copied as they are. The last insertion may overshoot and is cut afterwards: "ab{3}"
    // with a maximum of 3 gives "abl".
    for (std::size_t i = 0; i < first.size() && expected.size() < maxChars;) {
        if (first[i] == '{' && i + 2 < first.size() && first[i + 1] >= '0' && first[i + 1] <= '3' && first[i + 2] == '}') {
            expected += fills[first[i + 1] - '0'];
            i += 3;
        } else {
            expected.push_back(first[i]);
            ++i;
        }
    }
    if (expected.size() > maxChars)
        expected.resize(maxChars);
    // The replacement happens in place, so the buffer has to hold the source, which may exceed the
    // maximum, as well as a result of maxChars units, plus the zero.
    std::vector<XMLCh> buffer(std::max<std::size_t>(first.size(), maxChars) + 1, 0);
    std::copy(first.begin(), first.end(), buffer.begin());
    const XMLCh x[] = { 'X', 0 };
    const XMLCh empty[] = { 0 };
    const XMLCh longText[] = { 'l', 'o', 'n', 'g', '-', 't', 'e', 'x', 't', 0 };
    const unsigned int length = XMLString::replaceTokens(buffer.data(), maxChars, x, empty, 0, longText);
    check(length == expected.size() && units(buffer.data()) == expected, "replaceTokens",
        show(first) + " -> " + show(buffer.data()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Must come first, since the white-space models and the tested functions use the platform's
    // services.
    startLibrary();
    if (!size)
        return 0;
    const std::u16string text = textOf(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        checkNumbers(text);
        break;
    case 1:
        // Gets the bytes themselves, because textOf would replace those from 0x80 up and change
        // the number and settings read from them.
        checkBinToText(data + 1, size - 1);
        break;
    case 2:
        checkWhiteSpace(text);
        break;
    case 3:
        checkNames(text);
        break;
    default:
        checkLists(text);
        break;
    }
    return 0;
}
