#include <tolvar/util/XMLUri.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/URITextSupport.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include <cstddef>

namespace tolvar {

using detail::appendPathQueryFragment;
using detail::appendString;
using detail::copyRange;
using detail::throwBadEscape;

const XMLCh XMLUri::RESERVED_CHARACTERS[] = { ';', '/', '?', ':', '@', '&', '=', '+', '$', ',', 0 };
const XMLCh XMLUri::MARK_CHARACTERS[] = { '-', '_', '.', '!', '~', '*', '\'', '(', ')', 0 };
const XMLCh XMLUri::SCHEME_CHARACTERS[] = { '+', '-', '.', 0 };
const XMLCh XMLUri::USERINFO_CHARACTERS[] = { ';', ':', '&', '=', '+', '$', ',', 0 };

namespace {

// Component names in the exception texts.
const XMLCh kParameters[] = { 'P', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r', 's', 0 };
const XMLCh kScheme[] = { 'S', 'c', 'h', 'e', 'm', 'e', 0 };
const XMLCh kUserinfo[] = { 'U', 's', 'e', 'r', 'i', 'n', 'f', 'o', 0 };
const XMLCh kHost[] = { 'H', 'o', 's', 't', 0 };
const XMLCh kPort[] = { 'P', 'o', 'r', 't', 0 };
const XMLCh kPath[] = { 'P', 'a', 't', 'h', 0 };
const XMLCh kQuery[] = { 'Q', 'u', 'e', 'r', 'y', 0 };
const XMLCh kFragment[] = { 'F', 'r', 'a', 'g', 'm', 'e', 'n', 't', 0 };

const XMLCh kFileScheme[] = { 'f', 'i', 'l', 'e', 0 };

// Digits of the largest int; a buffer for one also holds a sign and the
// terminator.
const unsigned int kMaxIntDigits = 10;

// Classes of the ASCII units, one bit each; units from 0x80 up have none.
enum CharClass : unsigned char {
    kUnreserved = 0x01, // letter, digit or mark character
    kReserved = 0x02,
    kSchemeChar = 0x04, // letter, digit, '+', '-' or '.'
    kUserInfoChar = 0x08, // USERINFO_CHARACTERS
    kEndsScheme = 0x10, // ':', '/', '?', '#'
    kEndsAuthority = 0x20, // '/', '?', '#'
    kEndsPath = 0x40, // '?', '#'
    kEndsQuery = 0x80 // '#'
};

// The 128 entries come from the same sets as the exported constants; a
// test holds each class against them.
struct CharClassTable {
    unsigned char flags[128];

    constexpr void mark(const char* set, const unsigned char flag)
    {
        for (; *set; ++set)
            flags[static_cast<unsigned char>(*set)] |= flag;
    }

    constexpr CharClassTable()
        : flags {}
    {
        for (unsigned int ch = 0; ch < 128; ++ch) {
            const bool alphaNum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
            if (alphaNum)
                flags[ch] |= kUnreserved | kSchemeChar;
        }
        mark("-_.!~*'()", kUnreserved);
        mark(";/?:@&=+$,", kReserved);
        mark("+-.", kSchemeChar);
        mark(";:&=+$,", kUserInfoChar);
        mark(":/?#", kEndsScheme);
        mark("/?#", kEndsAuthority);
        mark("?#", kEndsPath);
        mark("#", kEndsQuery);
    }
};

constexpr CharClassTable kCharClasses;

inline bool isOfClass(const XMLCh ch, const unsigned char charClass)
{
    return ch < 128 && (kCharClasses.flags[ch] & charClass) != 0;
}

inline bool isReservedOrUnreserved(const XMLCh ch)
{
    return isOfClass(ch, kUnreserved | kReserved);
}

// text[at] is '%': true when two hexadecimal digits follow.
inline bool isEscape(const XMLCh* const text, const std::size_t at)
{
    return XMLString::isHex(text[at + 1]) && XMLString::isHex(text[at + 2]);
}

void replaceString(XMLCh*& target, XMLCh* const newValue, MemoryManager* const manager)
{
    manager->deallocate(target);
    target = newValue;
}

[[noreturn]] void throwBadChar(const XMLCh* const component, const XMLCh ch)
{
    const XMLCh text[2] = { ch, 0 };
    ThrowXML2(MalformedURLException, XMLExcepts::ContainsInvalidChar, component, text);
}

// Checks the URI characters of text[start, end) for the component.
void checkURICharacters(const XMLCh* const text, std::size_t start, const std::size_t end,
    const XMLCh* const component)
{
    while (start < end) {
        const XMLCh ch = text[start];
        if (ch == '%') {
            if (!isEscape(text, start))
                throwBadEscape(TOLVAR_SOURCE_PATH, __LINE__, component, text + start);
            start += 3;
        } else {
            if (!isReservedOrUnreserved(ch))
                throwBadChar(component, ch);
            ++start;
        }
    }
}

// End of the run that starts at start and stops before the first unit of
// the stop class or at the terminator.
std::size_t scanTo(const XMLCh* const text, std::size_t start, const unsigned char stopClass)
{
    while (text[start] && !isOfClass(text[start], stopClass))
        ++start;
    return start;
}

// Index of the last '/' in text[0, limit), or -1.
long lastSlashBefore(const XMLCh* const text, const long limit)
{
    for (long k = limit - 1; k >= 0; --k) {
        if (text[k] == '/')
            return k;
    }
    return -1;
}

inline bool isDotDot(const XMLCh* const text, const long from, const long to)
{
    return to - from == 2 && text[from] == '.' && text[from + 1] == '.';
}

// Removes the "." and ".." segments of a merged path in place and returns
// the new length. Each pass is linear: a segment and its "/.." go as soon
// as the "/../" after them is complete, and the search goes on from where
// the segment began.
std::size_t removeDotSegments(XMLCh* const path, std::size_t length)
{
    // Every "/./" becomes "/".
    std::size_t out = 0;
    for (std::size_t in = 0; in < length; ++in) {
        if (path[in] == '/' && in + 2 < length && path[in + 1] == '.' && path[in + 2] == '/') {
            ++in;
            continue;
        }
        path[out++] = path[in];
    }
    length = out;

    // A final "/." loses its dot.
    if (length >= 2 && path[length - 2] == '/' && path[length - 1] == '.')
        --length;

    // "segment/../" goes when a '/' comes before the segment and the
    // segment is not "..". An occurrence at position 0 always stays.
    out = 0;
    for (std::size_t in = 0; in < length; ++in) {
        path[out++] = path[in];
        if (out < 5 || path[out - 1] != '/' || path[out - 2] != '.' || path[out - 3] != '.'
            || path[out - 4] != '/')
            continue;
        const long at = static_cast<long>(out) - 4;
        const long slash = lastSlashBefore(path, at - 1);
        if (slash == -1 || isDotDot(path, slash + 1, at))
            continue;
        out = static_cast<std::size_t>(slash);
        path[out++] = '/';
    }
    length = out;

    // A final "segment/.." leaves "/" when the segment can go.
    if (length >= 3 && path[length - 3] == '/' && path[length - 2] == '.' && path[length - 1] == '.') {
        const long at = static_cast<long>(length) - 3;
        const long slash = lastSlashBefore(path, at - 1);
        if (slash != -1 && !isDotDot(path, slash + 1, at))
            length = static_cast<std::size_t>(slash) + 1;
    }
    path[length] = 0;
    return length;
}

// A zero-terminated copy of a range, on the stack when it is short.
class LocalText {
public:
    LocalText(const XMLCh* const text, const std::size_t count)
        : fText(count < kLocal ? fLocal : static_cast<XMLCh*>(XMLPlatformUtils::fgMemoryManager->allocate(
                                              (count + 1) * sizeof(XMLCh))))
    {
        for (std::size_t i = 0; i < count; ++i)
            fText[i] = text[i];
        fText[count] = 0;
    }
    ~LocalText()
    {
        if (fText != fLocal)
            XMLPlatformUtils::fgMemoryManager->deallocate(fText);
    }
    XMLCh* get() const { return fText; }

    LocalText(const LocalText&) = delete;
    LocalText& operator=(const LocalText&) = delete;

private:
    static constexpr std::size_t kLocal = 256;
    XMLCh* fText;
    XMLCh fLocal[kLocal];
};

// White space as XMLString::trim sees it: the ASCII controls and space,
// and above them what the transcoding service calls a space.
inline bool isTrimmedSpace(const XMLCh ch)
{
    if (ch < 0x80)
        return ch == ' ' || (ch >= 0x09 && ch <= 0x0D);
    return XMLPlatformUtils::fgTransService->isSpace(ch);
}

// The first unit of text[start, end) of the class, or end.
inline std::size_t findClass(const XMLCh* const text, std::size_t start, const std::size_t end,
    const unsigned char charClass)
{
    while (start < end && !isOfClass(text[start], charClass))
        ++start;
    return start;
}

inline std::size_t findUnit(const XMLCh* const text, std::size_t start, const std::size_t end, const XMLCh unit)
{
    while (start < end && text[start] != unit)
        ++start;
    return start;
}

// Whether text[start, end) holds only characters of the class and whole
// escapes. The units after a '%' are read as parsing reads them on its
// trimmed copy: the unit at end is a delimiter, white space or the
// terminator, never a hexadecimal digit, so no escape runs past end.
bool hasEscapedCharacters(const XMLCh* const text, std::size_t start, const std::size_t end,
    const unsigned char charClass)
{
    while (start < end) {
        if (text[start] == '%') {
            if (!isEscape(text, start))
                return false;
            start += 3;
        } else {
            if (!isOfClass(text[start], charClass))
                return false;
            ++start;
        }
    }
    return true;
}

// The checks of initializeAuthority and the setters it calls, on
// text[start, end).
bool isValidAuthority(const XMLCh* const text, const std::size_t start, const std::size_t end)
{
    const std::size_t at = findUnit(text, start, end, '@');
    const std::size_t hostStart = at == end ? start : at + 1;
    const std::size_t colon = findUnit(text, hostStart, end, ':');

    int port = -1;
    if (colon > hostStart && colon + 1 < end) {
        const LocalText portText(text + colon + 1, end - colon - 1);
        try {
            port = XMLString::parseInt(portText.get());
        } catch (const XMLException&) {
            return false;
        }
    }

    // An empty or blank host is none, and without one neither a port nor
    // the user information (empty without an '@') may be set.
    const LocalText host(text + hostStart, colon - hostStart);
    if (XMLString::isAllWhiteSpace(host.get()) || !XMLUri::isWellFormedAddress(host.get()))
        return false;
    if (port < -1 || port > 65535)
        return false;
    return at == end || hasEscapedCharacters(text, start, at, kUnreserved | kUserInfoChar);
}

} // namespace

// ---------------------------------------------------------------------------
//  Construction and assignment
// ---------------------------------------------------------------------------
XMLUri::XMLUri(const XMLCh* const uriSpec, MemoryManager* const manager)
    : XMLUri(0, uriSpec, manager)
{
}

XMLUri::XMLUri(EmptyTag, MemoryManager* const manager)
    : fScheme(0)
    , fUserInfo(0)
    , fHost(0)
    , fPort(-1)
    , fPath(0)
    , fQuery(0)
    , fFragment(0)
    , fFullText(0)
    , fMemoryManager(manager)
{
}

XMLUri::XMLUri(const XMLUri* const baseURI, const XMLCh* const uriSpec, MemoryManager* const manager)
    : XMLUri(EmptyTag(), manager)
{
    initialize(baseURI, uriSpec);
}

XMLUri::XMLUri(const XMLUri& toCopy)
    : XMLUri(EmptyTag(), toCopy.fMemoryManager)
{
    initialize(toCopy);
}

XMLUri& XMLUri::operator=(const XMLUri& toAssign)
{
    if (this == &toAssign)
        return *this;
    cleanUp();
    try {
        initialize(toAssign);
    } catch (...) {
        cleanUp();
        throw;
    }
    return *this;
}

XMLUri::~XMLUri()
{
    cleanUp();
}

void XMLUri::cleanUp()
{
    XMLCh** const strings[] = { &fScheme, &fUserInfo, &fHost, &fPath, &fQuery, &fFragment, &fFullText };
    for (XMLCh** string : strings) {
        fMemoryManager->deallocate(*string);
        *string = 0;
    }
}

void XMLUri::initialize(const XMLUri& toCopy)
{
    fMemoryManager = toCopy.fMemoryManager;
    fScheme = XMLString::replicate(toCopy.fScheme, fMemoryManager);
    fUserInfo = XMLString::replicate(toCopy.fUserInfo, fMemoryManager);
    fHost = XMLString::replicate(toCopy.fHost, fMemoryManager);
    fPort = toCopy.fPort;
    fPath = XMLString::replicate(toCopy.fPath, fMemoryManager);
    fQuery = XMLString::replicate(toCopy.fQuery, fMemoryManager);
    fFragment = XMLString::replicate(toCopy.fFragment, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Parsing and resolution
// ---------------------------------------------------------------------------
void XMLUri::initialize(const XMLUri* const baseURI, const XMLCh* const uriSpec)
{
    MemoryManager* const manager = fMemoryManager;
    XMLCh* const trimmed = XMLString::replicate(uriSpec, manager);
    ArrayJanitor<XMLCh> janTrimmed(trimmed, manager);
    XMLString::trim(trimmed);
    const std::size_t length = XMLString::stringLen(trimmed);

    if (length == 0) {
        if (!baseURI)
            ThrowXML1(MalformedURLException, XMLExcepts::CannotConstructURINullEmpty, kParameters);
        initialize(*baseURI);
        return;
    }

    // A scheme needs at least two characters before the first ':', so
    // that "c:/dir" reads as a drive path; it also must come before any
    // '/', '?' or '#', so that "a.xml?t=1:2" is a relative reference.
    std::size_t index = 0;
    const long colon = XMLString::indexOf(trimmed, ':');
    const std::size_t delimiter = scanTo(trimmed, 0, kEndsAuthority);
    if (colon < 2 || delimiter < static_cast<std::size_t>(colon)) {
        if (!baseURI && trimmed[0] != '#')
            ThrowXML(MalformedURLException, XMLExcepts::NoSchemeFoundURI);
    } else {
        initializeScheme(trimmed);
        index = XMLString::stringLen(fScheme) + 1;
        if (index >= length)
            ThrowXML1(MalformedURLException, XMLExcepts::CannotConstructURINullEmpty, kPath);
    }

    if (length - index >= 2 && trimmed[index] == '/' && trimmed[index + 1] == '/') {
        index += 2;
        const std::size_t start = index;
        index = scanTo(trimmed, index, kEndsAuthority);
        if (index > start) {
            XMLCh* const authority = copyRange(trimmed + start, index - start, manager);
            ArrayJanitor<XMLCh> janAuthority(authority, manager);
            initializeAuthority(authority);
        } else {
            setHost(0);
        }
    }

    if (index < length)
        initializePath(trimmed + index);

    if (baseURI)
        resolveAgainst(*baseURI);
}

// The steps of initialize, each check as it makes it, on the trimmed range
// of the text. Resolving against a base refuses nothing, so only whether
// there is one matters.
bool XMLUri::isValidURI(const XMLUri* const baseURI, const XMLCh* const uriSpec)
{
    std::size_t start = 0;
    std::size_t end = XMLString::stringLen(uriSpec);
    while (start < end && isTrimmedSpace(uriSpec[start]))
        ++start;
    while (end > start && isTrimmedSpace(uriSpec[end - 1]))
        --end;
    if (start == end)
        return baseURI != 0;
    const XMLCh* const text = uriSpec;

    // A scheme ends at the first ':' when that comes after two characters
    // and before any '/', '?' or '#'.
    std::size_t index = start;
    const std::size_t stop = findClass(text, start, end, kEndsScheme);
    if (stop == end || text[stop] != ':' || stop - start < 2) {
        if (!baseURI && text[start] != '#')
            return false;
    } else {
        if (!XMLString::isAlpha(text[start]))
            return false;
        for (std::size_t i = start + 1; i < stop; ++i) {
            if (!isOfClass(text[i], kSchemeChar))
                return false;
        }
        index = stop + 1;
        if (index >= end)
            return false;
    }

    if (end - index >= 2 && text[index] == '/' && text[index + 1] == '/') {
        index += 2;
        const std::size_t authorityEnd = findClass(text, index, end, kEndsAuthority);
        if (authorityEnd > index && !isValidAuthority(text, index, authorityEnd))
            return false;
        index = authorityEnd;
    }

    // Path, query and fragment hold URI characters; the first '#' begins
    // the fragment, in which a second is none.
    const std::size_t hash = findUnit(text, index, end, '#');
    return hasEscapedCharacters(text, index, hash, kUnreserved | kReserved)
        && (hash == end || hasEscapedCharacters(text, hash + 1, end, kUnreserved | kReserved));
}

void XMLUri::initializeScheme(const XMLCh* const uriSpec)
{
    const std::size_t end = scanTo(uriSpec, 0, kEndsScheme);
    XMLCh* const scheme = copyRange(uriSpec, end, fMemoryManager);
    ArrayJanitor<XMLCh> janScheme(scheme, fMemoryManager);
    setScheme(scheme);
}

void XMLUri::initializeAuthority(const XMLCh* const uriSpec)
{
    MemoryManager* const manager = fMemoryManager;

    const long at = XMLString::indexOf(uriSpec, '@');
    const std::size_t hostStart = at == -1 ? 0 : static_cast<std::size_t>(at) + 1;
    XMLCh* const userInfo = copyRange(uriSpec, hostStart == 0 ? 0 : hostStart - 1, manager);
    ArrayJanitor<XMLCh> janUserInfo(userInfo, manager);

    const XMLCh* const hostAndPort = uriSpec + hostStart;
    const long colon = XMLString::indexOf(hostAndPort, ':');
    const std::size_t hostLength
        = colon == -1 ? XMLString::stringLen(hostAndPort) : static_cast<std::size_t>(colon);
    XMLCh* const host = copyRange(hostAndPort, hostLength, manager);
    ArrayJanitor<XMLCh> janHost(host, manager);

    int port = -1;
    if (hostLength > 0 && colon != -1 && hostAndPort[colon + 1])
        port = XMLString::parseInt(hostAndPort + colon + 1);

    setHost(host);
    setPort(port);
    setUserInfo(userInfo);
}

// Path up to '?' or '#', then the query up to '#', then the fragment. Each
// part is checked before it replaces the old one.
void XMLUri::initializePath(const XMLCh* const uriSpec)
{
    if (!uriSpec)
        ThrowXML1(MalformedURLException, XMLExcepts::CannotConstructURINullEmpty, kPath);

    const std::size_t pathEnd = scanTo(uriSpec, 0, kEndsPath);
    checkURICharacters(uriSpec, 0, pathEnd, kPath);
    replaceString(fPath, copyRange(uriSpec, pathEnd, fMemoryManager), fMemoryManager);

    std::size_t index = pathEnd;
    if (uriSpec[index] == '?') {
        const std::size_t start = ++index;
        index = scanTo(uriSpec, start, kEndsQuery);
        checkURICharacters(uriSpec, start, index, kQuery);
        replaceString(fQuery, copyRange(uriSpec + start, index - start, fMemoryManager), fMemoryManager);
    }

    if (uriSpec[index] == '#') {
        const std::size_t start = ++index;
        // A second '#' is no URI character, so it is refused here. An
        // empty fragment is kept as an empty string, as an empty query is,
        // so that the rebuilt text still ends in '#' ("lll:#").
        const std::size_t end = start + XMLString::stringLen(uriSpec + start);
        checkURICharacters(uriSpec, start, end, kFragment);
        replaceString(fFragment, copyRange(uriSpec + start, end - start, fMemoryManager), fMemoryManager);
    }
}

void XMLUri::resolveAgainst(const XMLUri& baseURI)
{
    MemoryManager* const manager = fMemoryManager;

    // A reference to the current document: "", "#f" or "?q" alone.
    if (XMLString::stringLen(fPath) == 0 && !fScheme && !fHost) {
        replaceString(fScheme, XMLString::replicate(baseURI.fScheme, manager), manager);
        replaceString(fUserInfo, XMLString::replicate(baseURI.fUserInfo, manager), manager);
        replaceString(fHost, XMLString::replicate(baseURI.fHost, manager), manager);
        fPort = baseURI.fPort;
        replaceString(fPath, XMLString::replicate(baseURI.fPath, manager), manager);
        if (!fQuery)
            fQuery = XMLString::replicate(baseURI.fQuery, manager);
        return;
    }

    if (fScheme)
        return;
    fScheme = XMLString::replicate(baseURI.fScheme, manager);

    if (fHost)
        return;
    replaceString(fUserInfo, XMLString::replicate(baseURI.fUserInfo, manager), manager);
    fHost = XMLString::replicate(baseURI.fHost, manager);
    fPort = baseURI.fPort;

    if (fPath && fPath[0] == '/')
        return;
    mergePathWith(baseURI);
}

// The base path's directory followed by this path. Under a base with a
// host but no path the directory is the root, so "g" against "http://a"
// gives "http://a/g" and not "http://ag".
void XMLUri::mergePathWith(const XMLUri& baseURI)
{
    const XMLCh root[] = { '/', 0 };
    const XMLCh* basePath = baseURI.fPath;
    if (baseURI.fHost && XMLString::stringLen(basePath) == 0)
        basePath = root;
    const long lastSlash = basePath ? XMLString::lastIndexOf(basePath, '/') : -1;
    const std::size_t baseLength = static_cast<std::size_t>(lastSlash + 1);
    const std::size_t ownLength = XMLString::stringLen(fPath);

    const std::size_t mergedLength = baseLength + ownLength;
    XMLCh* const merged = static_cast<XMLCh*>(fMemoryManager->allocate((mergedLength + 1) * sizeof(XMLCh)));
    for (std::size_t i = 0; i < baseLength; ++i)
        merged[i] = basePath[i];
    for (std::size_t i = 0; i < ownLength; ++i)
        merged[baseLength + i] = fPath[i];
    merged[mergedLength] = 0;

    removeDotSegments(merged, mergedLength);
    replaceString(fPath, merged, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Component setters
// ---------------------------------------------------------------------------
// The text built before a change no longer matches the components.
void XMLUri::dropFullText()
{
    fMemoryManager->deallocate(fFullText);
    fFullText = 0;
}

void XMLUri::setScheme(const XMLCh* const newScheme)
{
    dropFullText();
    if (!newScheme)
        ThrowXML1(MalformedURLException, XMLExcepts::NotSetNull, kScheme);
    if (!isConformantSchemeName(newScheme))
        ThrowXML2(MalformedURLException, XMLExcepts::NOTConformance, kScheme, newScheme);

    XMLCh* const scheme = XMLString::replicate(newScheme, fMemoryManager);
    XMLString::lowerCase(scheme);
    replaceString(fScheme, scheme, fMemoryManager);
}

void XMLUri::setUserInfo(const XMLCh* const newUserInfo)
{
    dropFullText();
    if (newUserInfo && !fHost)
        ThrowXML2(MalformedURLException, XMLExcepts::MayNotSpecifiedIfHostNot, kUserinfo, newUserInfo);
    isConformantUserInfo(newUserInfo);

    const bool keep = newUserInfo && *newUserInfo;
    replaceString(fUserInfo, keep ? XMLString::replicate(newUserInfo, fMemoryManager) : 0, fMemoryManager);
}

void XMLUri::setHost(const XMLCh* const newHost)
{
    dropFullText();
    if (!newHost || XMLString::isAllWhiteSpace(newHost)) {
        replaceString(fHost, 0, fMemoryManager);
        setUserInfo(0);
        setPort(-1);
        return;
    }
    if (!isWellFormedAddress(newHost))
        ThrowXML2(MalformedURLException, XMLExcepts::NOTConformance, kHost, newHost);
    replaceString(fHost, XMLString::replicate(newHost, fMemoryManager), fMemoryManager);
}

void XMLUri::setPort(int newPort)
{
    dropFullText();
    if (newPort >= 0 && newPort <= 65535) {
        if (!fHost) {
            XMLCh digits[kMaxIntDigits + 2];
            XMLString::binToText(newPort, digits, kMaxIntDigits, 10);
            ThrowXML2(MalformedURLException, XMLExcepts::MayNotSpecifiedIfHostNot, kPort, digits);
        }
    } else if (newPort != -1) {
        XMLCh digits[kMaxIntDigits + 2];
        XMLString::binToText(newPort, digits, kMaxIntDigits, 10);
        ThrowXML1(MalformedURLException, XMLExcepts::PortNoShall065535, digits);
    }
    fPort = newPort;
}

void XMLUri::setPath(const XMLCh* const newPath)
{
    dropFullText();
    if (!newPath) {
        replaceString(fPath, 0, fMemoryManager);
        setQueryString(0);
        setFragment(0);
        return;
    }
    initializePath(newPath);
}

void XMLUri::setQueryString(const XMLCh* const newQueryString)
{
    setQueryOrFragment(fQuery, newQueryString, kQuery);
}

void XMLUri::setFragment(const XMLCh* const newFragment)
{
    setQueryOrFragment(fFragment, newFragment, kFragment);
}

void XMLUri::setQueryOrFragment(XMLCh*& part, const XMLCh* const newValue, const XMLCh* const label)
{
    dropFullText();
    if (!newValue) {
        replaceString(part, 0, fMemoryManager);
        return;
    }
    if (!fHost)
        ThrowXML2(MalformedURLException, XMLExcepts::OnlySetGenericURI, label, newValue);
    if (!fPath)
        ThrowXML2(MalformedURLException, XMLExcepts::MayNotSpecifiedIfPathNot, label, newValue);
    if (!isURIString(newValue))
        ThrowXML2(MalformedURLException, XMLExcepts::ContainsInvalidChar, label, newValue);
    replaceString(part, XMLString::replicate(newValue, fMemoryManager), fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Static tests
// ---------------------------------------------------------------------------
bool XMLUri::isURIString(const XMLCh* const uric)
{
    if (!uric || !*uric)
        return false;
    for (std::size_t i = 0; uric[i];) {
        if (uric[i] == '%') {
            if (!isEscape(uric, i))
                return false;
            i += 3;
        } else {
            if (!isReservedOrUnreserved(uric[i]))
                return false;
            ++i;
        }
    }
    return true;
}

bool XMLUri::isConformantSchemeName(const XMLCh* const scheme)
{
    if (!scheme || !*scheme || !XMLString::isAlpha(scheme[0]))
        return false;
    for (const XMLCh* p = scheme + 1; *p; ++p) {
        if (!isOfClass(*p, kSchemeChar))
            return false;
    }
    return true;
}

bool XMLUri::isConformantUserInfo(const XMLCh* const userInfo)
{
    if (!userInfo)
        return false;
    for (std::size_t i = 0; userInfo[i];) {
        const XMLCh ch = userInfo[i];
        if (ch == '%') {
            if (!isEscape(userInfo, i))
                throwBadEscape(TOLVAR_SOURCE_PATH, __LINE__, kUserinfo, userInfo + i);
            i += 3;
        } else {
            if (!isOfClass(ch, kUnreserved | kUserInfoChar))
                ThrowXML2(MalformedURLException, XMLExcepts::ContainsInvalidChar, kUserinfo, userInfo);
            ++i;
        }
    }
    return true;
}

// A host name of letters, digits, '-' and '.', or an IPv4 address when the
// last label begins with a digit; at most 255 characters.
bool XMLUri::isWellFormedAddress(const XMLCh* const address)
{
    if (!address)
        return false;

    // The length limit is on the trimmed text; the rest looks at the text
    // as given, so surrounding white space makes it ill-formed.
    {
        const LocalText trimmed(address, XMLString::stringLen(address));
        XMLString::trim(trimmed.get());
        const std::size_t trimmedLength = XMLString::stringLen(trimmed.get());
        if (trimmedLength == 0 || trimmedLength > 255)
            return false;
    }

    const long length = static_cast<long>(XMLString::stringLen(address));
    if (address[0] == '.' || address[0] == '-')
        return false;

    long lastDot = XMLString::lastIndexOf(address, '.');
    if (lastDot == length - 1) {
        if (lastDot > 0)
            lastDot = XMLString::lastIndexOf(address, '.', static_cast<unsigned int>(lastDot - 1));
        else
            lastDot = -1;
        if (XMLString::isDigit(address[lastDot + 1]))
            return false;
    }

    if (XMLString::isDigit(address[lastDot + 1])) {
        unsigned int dots = 0;
        for (long i = 0; i < length; ++i) {
            const XMLCh ch = address[i];
            if (ch == '.') {
                if ((i > 0 && !XMLString::isDigit(address[i - 1]))
                    || (i + 1 < length && !XMLString::isDigit(address[i + 1])))
                    return false;
                ++dots;
            } else if (!XMLString::isDigit(ch)) {
                return false;
            }
        }
        return dots == 3;
    }

    for (long i = 0; i < length; ++i) {
        const XMLCh ch = address[i];
        if (ch == '.') {
            if ((i > 0 && !XMLString::isAlphaNum(address[i - 1]))
                || (i + 1 < length && !XMLString::isAlphaNum(address[i + 1])))
                return false;
        } else if (!XMLString::isAlphaNum(ch) && ch != '-') {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
//  Full text
// ---------------------------------------------------------------------------
const XMLCh* XMLUri::getFullText() const
{
    if (!fFullText)
        buildFullText();
    return fFullText;
}

// The text reads back as the same components (RFC 3986, 3.3 and 5.3).
// "//" is written when the URI has an authority: a host, or for file URIs
// a path from the root ("file:///a.xml", whose empty authority leaves no
// host), so "urn:a:b" and "file:a.xml" rebuild as they were written. It
// is written for an empty authority as well when the path itself begins
// with "//", which would otherwise read back as a host ("http:////x/y"),
// and after a scheme with nothing else to follow, since "foo:" alone is
// refused while "foo://" reads back as the same empty URI.
void XMLUri::buildFullText() const
{
    const std::size_t size = XMLString::stringLen(fScheme) + XMLString::stringLen(fUserInfo)
        + XMLString::stringLen(fHost) + XMLString::stringLen(fPath) + XMLString::stringLen(fQuery)
        + XMLString::stringLen(fFragment) + 38;
    fMemoryManager->deallocate(fFullText);
    fFullText = 0;
    XMLCh* const text = static_cast<XMLCh*>(fMemoryManager->allocate(size * sizeof(XMLCh)));
    XMLCh* out = text;

    if (fScheme) {
        appendString(out, fScheme);
        *out++ = ':';
    }
    const bool fileFromRoot = fScheme && XMLString::equals(fScheme, kFileScheme) && fPath && fPath[0] == '/';
    const bool pathLikeAuthority = fPath && fPath[0] == '/' && fPath[1] == '/';
    const bool nothingAfterScheme = fScheme && XMLString::stringLen(fPath) == 0 && !fQuery && !fFragment;
    if (fHost || fileFromRoot || pathLikeAuthority || nothingAfterScheme) {
        *out++ = '/';
        *out++ = '/';
    }
    if (fHost) {
        if (fUserInfo) {
            appendString(out, fUserInfo);
            *out++ = '@';
        }
        appendString(out, fHost);
        if (fPort != -1) {
            *out++ = ':';
            XMLCh digits[kMaxIntDigits + 2];
            XMLString::binToText(fPort, digits, kMaxIntDigits, 10);
            appendString(out, digits);
        }
    }
    appendPathQueryFragment(out, fPath, fQuery, fFragment);
    *out = 0;
    fFullText = text;
}

} // namespace tolvar
