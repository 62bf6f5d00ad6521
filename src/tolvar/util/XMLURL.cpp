#include <tolvar/util/XMLURL.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/BinFileInputStream.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/URITextSupport.hpp>
#include <tolvar/util/XMLNetAccessor.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLUri.hpp>

#include <cstddef>

namespace tolvar {

using detail::appendPathQueryFragment;
using detail::appendString;
using detail::copyRange;

namespace {

struct ProtoEntry {
    XMLURL::Protocol protocol;
    const XMLCh* name;
    unsigned int defaultPort;
};

const XMLCh kFileName[] = { 'f', 'i', 'l', 'e', 0 };
const XMLCh kHTTPName[] = { 'h', 't', 't', 'p', 0 };
const XMLCh kFTPName[] = { 'f', 't', 'p', 0 };

const ProtoEntry gProtoList[XMLURL::Protocols] = {
    { XMLURL::File, kFileName, 0 },
    { XMLURL::HTTP, kHTTPName, 80 },
    { XMLURL::FTP, kFTPName, 21 },
};

// Longest protocol name in the table.
const std::size_t kMaxProtoLen = 4;

// Digits of the largest port, and of any unsigned int.
const unsigned int kMaxPortDigits = 10;

void releaseString(XMLCh*& string, MemoryManager* const manager)
{
    manager->deallocate(string);
    string = 0;
}

inline unsigned int hexValue(const XMLCh digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return digit - 'A' + 10;
}

inline bool isContinuation(const XMLByte byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at bytes[0], or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceLength(const XMLByte* const bytes, const std::size_t available)
{
    const XMLByte lead = bytes[0];
    if (lead < 0x80)
        return 1;
    std::size_t length;
    XMLByte low = 0x80;
    XMLByte high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(bytes[i]))
            return 0;
    }
    return length;
}

// Writes the run of decoded escape bytes as UTF-16 and returns the units
// written: as UTF-8 when the whole run is well-formed UTF-8, else one unit
// per byte (Latin-1). Never more units than bytes.
std::size_t widenEscapedBytes(const XMLByte* const bytes, const std::size_t count, XMLCh* const out)
{
    bool utf8 = true;
    for (std::size_t i = 0; i < count;) {
        const std::size_t length = utf8SequenceLength(bytes + i, count - i);
        if (!length) {
            utf8 = false;
            break;
        }
        i += length;
    }
    if (!utf8) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = bytes[i];
        return count;
    }

    std::size_t written = 0;
    for (std::size_t i = 0; i < count;) {
        const std::size_t length = utf8SequenceLength(bytes + i, count - i);
        unsigned long value = length == 1 ? bytes[i] : bytes[i] & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (bytes[i + k] & 0x3F);
        i += length;
        if (value >= 0x10000) {
            value -= 0x10000;
            out[written++] = static_cast<XMLCh>(0xD800 + (value >> 10));
            out[written++] = static_cast<XMLCh>(0xDC00 + (value & 0x3FF));
        } else {
            out[written++] = static_cast<XMLCh>(value);
        }
    }
    return written;
}

// Code 261 for the escape at badEscape: the texts are the path with the
// escapes before it decoded, and the '%' with at most two characters after.
[[noreturn]] void throwBadPathEscape(const XMLCh* const decoded, const std::size_t decodedCount,
    const XMLCh* const badEscape, MemoryManager* const manager)
{
    const std::size_t restCount = XMLString::stringLen(badEscape);
    const std::size_t pathCount = decodedCount + restCount;
    XMLCh* const path = static_cast<XMLCh*>(manager->allocate((pathCount + 1) * sizeof(XMLCh)));
    ArrayJanitor<XMLCh> janPath(path, manager);
    for (std::size_t i = 0; i < decodedCount; ++i)
        path[i] = decoded[i];
    for (std::size_t i = 0; i <= restCount; ++i)
        path[decodedCount + i] = badEscape[i];
    detail::throwBadEscape(TOLVAR_SOURCE_PATH, __LINE__, path, badEscape);
}

} // namespace

// ---------------------------------------------------------------------------
//  Construction, copy, comparison
// ---------------------------------------------------------------------------
XMLURL::XMLURL(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fFragment(0)
    , fHost(0)
    , fPassword(0)
    , fPath(0)
    , fPortNum(0)
    , fProtocol(Unknown)
    , fQuery(0)
    , fUser(0)
    , fFullText(0)
    , fInvalidChars(0)
{
}

// The constructors below delegate to this one, so the destructor frees
// whatever a failing parse leaves behind.
XMLURL::XMLURL(const XMLCh* const urlText, MemoryManager* const manager)
    : XMLURL(manager)
{
    setURL(urlText);
}

XMLURL::XMLURL(const char* const urlText, MemoryManager* const manager)
    : XMLURL(manager)
{
    XMLCh* const text = XMLString::transcode(urlText, manager);
    ArrayJanitor<XMLCh> janText(text, manager);
    setURL(text);
}

XMLURL::XMLURL(const XMLCh* const baseURL, const XMLCh* const relativeURL, MemoryManager* const manager)
    : XMLURL(manager)
{
    setURL(baseURL, relativeURL);
}

XMLURL::XMLURL(const XMLCh* const baseURL, const char* const relativeURL, MemoryManager* const manager)
    : XMLURL(manager)
{
    XMLCh* const text = XMLString::transcode(relativeURL, manager);
    ArrayJanitor<XMLCh> janText(text, manager);
    setURL(baseURL, text);
}

XMLURL::XMLURL(const XMLURL& baseURL, const XMLCh* const relativeURL)
    : XMLURL(baseURL.fMemoryManager)
{
    setURL(baseURL, relativeURL);
}

XMLURL::XMLURL(const XMLURL& baseURL, const char* const relativeURL)
    : XMLURL(baseURL.fMemoryManager)
{
    XMLCh* const text = XMLString::transcode(relativeURL, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    setURL(baseURL, text);
}

XMLURL::XMLURL(const XMLURL& toCopy)
    : XMLURL(toCopy.fMemoryManager)
{
    copyComponentsOf(toCopy);
}

XMLURL::~XMLURL()
{
    cleanup();
}

XMLURL& XMLURL::operator=(const XMLURL& toAssign)
{
    if (this == &toAssign)
        return *this;
    cleanup();
    try {
        copyComponentsOf(toAssign);
    } catch (...) {
        cleanup();
        throw;
    }
    return *this;
}

bool XMLURL::operator==(const XMLURL& toCompare) const
{
    return XMLString::equals(getFullText(), toCompare.getFullText());
}

void XMLURL::copyComponentsOf(const XMLURL& other)
{
    fFragment = XMLString::replicate(other.fFragment, fMemoryManager);
    fHost = XMLString::replicate(other.fHost, fMemoryManager);
    fPassword = XMLString::replicate(other.fPassword, fMemoryManager);
    fPath = XMLString::replicate(other.fPath, fMemoryManager);
    fPortNum = other.fPortNum;
    fProtocol = other.fProtocol;
    fQuery = XMLString::replicate(other.fQuery, fMemoryManager);
    fUser = XMLString::replicate(other.fUser, fMemoryManager);
    fInvalidChars = other.fInvalidChars;
}

// The flag keeps its value.
void XMLURL::cleanup()
{
    releaseString(fFragment, fMemoryManager);
    releaseString(fHost, fMemoryManager);
    releaseString(fPassword, fMemoryManager);
    releaseString(fPath, fMemoryManager);
    releaseString(fQuery, fMemoryManager);
    releaseString(fUser, fMemoryManager);
    releaseString(fFullText, fMemoryManager);
    fPortNum = 0;
    fProtocol = Unknown;
}

// ---------------------------------------------------------------------------
//  Queries
// ---------------------------------------------------------------------------
const XMLCh* XMLURL::getFullText() const
{
    if (!fFullText)
        buildFullText();
    return fFullText;
}

unsigned int XMLURL::getPortNum() const
{
    if (fPortNum || fProtocol == Unknown)
        return fPortNum;
    return gProtoList[fProtocol].defaultPort;
}

const XMLCh* XMLURL::getProtocolName() const
{
    if (fProtocol == Unknown)
        ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);
    return gProtoList[fProtocol].name;
}

bool XMLURL::isRelative() const
{
    return fProtocol == Unknown || !fPath || fPath[0] != '/';
}

XMLURL::Protocol XMLURL::lookupByName(const XMLCh* const protoName)
{
    for (unsigned int i = 0; i < Protocols; ++i) {
        if (!XMLString::compareIString(protoName, gProtoList[i].name))
            return gProtoList[i].protocol;
    }
    return Unknown;
}

// ---------------------------------------------------------------------------
//  Setting and resolving
// ---------------------------------------------------------------------------
void XMLURL::setURL(const XMLCh* const urlText)
{
    cleanup();
    parse(urlText);
}

void XMLURL::setURL(const XMLURL& baseURL, const XMLCh* const relativeURL)
{
    if (&baseURL == this) {
        const XMLURL base(baseURL);
        setURL(base, relativeURL);
        return;
    }
    cleanup();
    parse(relativeURL);
    if (isRelative())
        conglomerateWithBase(baseURL, true);
}

void XMLURL::setURL(const XMLCh* const baseURL, const XMLCh* const relativeURL)
{
    cleanup();
    parse(relativeURL);
    if (!isRelative() || !baseURL || !*baseURL)
        return;
    const XMLURL base(baseURL, fMemoryManager);
    if (!conglomerateWithBase(base, false)) {
        cleanup();
        ThrowXML(MalformedURLException, XMLExcepts::BasePartURLCannotRelative);
    }
}

void XMLURL::makeRelativeTo(const XMLURL& baseURL)
{
    if (isRelative())
        conglomerateWithBase(baseURL, true);
}

void XMLURL::makeRelativeTo(const XMLCh* const baseURLText)
{
    if (!isRelative())
        return;
    const XMLURL base(baseURLText, fMemoryManager);
    conglomerateWithBase(base, true);
}

bool XMLURL::conglomerateWithBase(const XMLURL& baseURL, int useExceptions)
{
    if (baseURL.isRelative()) {
        if (useExceptions)
            ThrowXML(MalformedURLException, XMLExcepts::BasePartURLCannotRelative);
        return false;
    }
    MemoryManager* const manager = fMemoryManager;
    releaseString(fFullText, manager);

    // Only a fragment: everything but the query and fragment is the base's.
    if (fProtocol == Unknown && !fHost && !fPath && fFragment) {
        releaseString(fUser, manager);
        releaseString(fPassword, manager);
        fProtocol = baseURL.fProtocol;
        fPortNum = baseURL.fPortNum;
        fHost = XMLString::replicate(baseURL.fHost, manager);
        fUser = XMLString::replicate(baseURL.fUser, manager);
        fPassword = XMLString::replicate(baseURL.fPassword, manager);
        fPath = XMLString::replicate(baseURL.fPath, manager);
        return true;
    }

    // A relative path under a protocol of its own, such as "file:a.xml".
    if (fProtocol != Unknown)
        return true;

    // A reference with a host of its own keeps its path. Under a base
    // without a host the path is woven as for a file URL, whatever the
    // protocol: left relative, "./x" under "http:///a/b" would rebuild as
    // "http://./x", a text that names the host ".".
    fProtocol = baseURL.fProtocol;
    if (fProtocol != File && fHost)
        return true;

    if (baseURL.fHost) {
        releaseString(fUser, manager);
        releaseString(fPassword, manager);
        releaseString(fHost, manager);
        fHost = XMLString::replicate(baseURL.fHost, manager);
        fUser = XMLString::replicate(baseURL.fUser, manager);
        fPassword = XMLString::replicate(baseURL.fPassword, manager);
        fPortNum = baseURL.fPortNum;
    }

    if (fPath && fPath[0] == '/')
        return true;

    const bool hadPath = fPath != 0;
    if (baseURL.fPath) {
        const XMLCh empty[] = { 0 };
        XMLCh* const woven = XMLPlatformUtils::weavePaths(baseURL.fPath, fPath ? fPath : empty);
        ArrayJanitor<XMLCh> janWoven(woven, XMLPlatformUtils::fgMemoryManager);
        XMLCh* const path = XMLString::replicate(woven, manager);
        releaseString(fPath, manager);
        fPath = path;
        // Weaving treats both slashes as separators and can leave the one
        // after a removed dot segment first ("/.\\x" becomes "\\x"). The
        // path stays rooted as the base's was, or its text would run into
        // the host.
        if (baseURL.fPath[0] == '/' && fPath[0] == '\\')
            fPath[0] = '/';
    }
    if (hadPath)
        return true;

    if (fQuery || !baseURL.fQuery)
        return true;
    fQuery = XMLString::replicate(baseURL.fQuery, manager);

    if (fFragment || !baseURL.fFragment)
        return true;
    fFragment = XMLString::replicate(baseURL.fFragment, manager);
    return true;
}

// ---------------------------------------------------------------------------
//  Parsing
// ---------------------------------------------------------------------------
void XMLURL::parse(const XMLCh* const urlText)
{
    if (!urlText || !*urlText)
        ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);

    fInvalidChars = XMLUri::isURIString(urlText) ? 0 : 1;

    // "c:/dir" and "c:\dir" are drive paths, not URLs.
    if (XMLString::isAlpha(urlText[0]) && urlText[1] == ':' && (urlText[2] == '/' || urlText[2] == '\\'))
        ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);

    MemoryManager* const manager = fMemoryManager;
    XMLCh* const work = XMLString::replicate(urlText, manager);
    ArrayJanitor<XMLCh> janWork(work, manager);

    XMLCh* p = work;
    while (*p && XMLPlatformUtils::fgTransService->isSpace(*p))
        ++p;
    if (!*p)
        ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);

    // A protocol is the text before a ':' that comes before any '/'.
    XMLCh* delimiter = p;
    while (*delimiter && *delimiter != ':' && *delimiter != '/')
        ++delimiter;
    if (*delimiter == ':') {
        *delimiter = 0;
        fProtocol = lookupByName(p);
        if (fProtocol == Unknown)
            ThrowXML1(MalformedURLException, XMLExcepts::UnsupportedURLProtocol, p);
        p = delimiter + 1;
    }

    // The host runs to the next '/'; "///" leaves none.
    if (p[0] == '/' && p[1] == '/') {
        p += 2;
        if (*p && *p != '/') {
            XMLCh* end = p;
            while (*end && *end != '/')
                ++end;
            fHost = copyRange(p, static_cast<std::size_t>(end - p), manager);
            p = end;
        }
    } else if (fProtocol == HTTP) {
        ThrowXML(MalformedURLException, XMLExcepts::ExpectedAfterProtocol);
    }

    if (fHost) {
        const int at = XMLString::indexOf(fHost, '@');
        if (at != -1) {
            fUser = copyRange(fHost, static_cast<std::size_t>(at), manager);
            XMLCh* const host = XMLString::replicate(fHost + at + 1, manager);
            releaseString(fHost, manager);
            fHost = host;

            const int colon = XMLString::indexOf(fUser, ':');
            if (colon != -1) {
                fPassword = XMLString::replicate(fUser + colon + 1, manager);
                fUser[colon] = 0;
            }
        }

        const int colon = XMLString::indexOf(fHost, ':');
        if (colon != -1) {
            unsigned int port = 0;
            if (!XMLString::textToBin(fHost + colon + 1, port) || port > 65535)
                ThrowXML(MalformedURLException, XMLExcepts::PortFieldMust16BitDecimal);
            fPortNum = port;
            fHost[colon] = 0;
        }

        if (!*fHost)
            releaseString(fHost, manager);
    }

    if (!*p)
        return;

    XMLCh* mark = p;
    while (*mark && *mark != '#' && *mark != '?')
        ++mark;
    if (!*mark) {
        fPath = XMLString::replicate(p, manager);
        return;
    }
    if (mark > p)
        fPath = copyRange(p, static_cast<std::size_t>(mark - p), manager);

    if (*mark == '#') {
        fFragment = XMLString::replicate(mark + 1, manager);
        return;
    }

    XMLCh* const queryStart = mark + 1;
    XMLCh* queryEnd = queryStart;
    while (*queryEnd && *queryEnd != '#')
        ++queryEnd;
    fQuery = copyRange(queryStart, static_cast<std::size_t>(queryEnd - queryStart), manager);
    if (*queryEnd == '#')
        fFragment = XMLString::replicate(queryEnd + 1, manager);
}

// The text reads back as the same components (RFC 3986, 3.3 and 5.3).
// "//" is written when the URL has an authority: a host or user, any http
// URL, or a file URL whose path starts at the root. So "file:a.xml"
// rebuilds as itself and does not turn into a URL with host "a.xml". It is
// written for an empty authority as well when the path itself begins with
// "//", which would otherwise read back as a host ("ftp:////x/y"), and for
// a URL with no part at all, whose empty text would be refused.
void XMLURL::buildFullText() const
{
    const std::size_t size = XMLString::stringLen(fHost) + XMLString::stringLen(fUser)
        + XMLString::stringLen(fPassword) + XMLString::stringLen(fPath) + XMLString::stringLen(fQuery)
        + XMLString::stringLen(fFragment) + kMaxProtoLen + 39;
    releaseString(fFullText, fMemoryManager);
    XMLCh* const text = static_cast<XMLCh*>(fMemoryManager->allocate(size * sizeof(XMLCh)));
    XMLCh* out = text;

    if (fProtocol != Unknown) {
        appendString(out, gProtoList[fProtocol].name);
        *out++ = ':';
    }
    const bool fileFromRoot = fProtocol == File && fPath && fPath[0] == '/';
    const bool pathLikeAuthority = fPath && fPath[0] == '/' && fPath[1] == '/';
    const bool nothingElse = fProtocol == Unknown && !fHost && !fUser && !fPath && !fQuery && !fFragment;
    if (fHost || fUser || fProtocol == HTTP || fileFromRoot || pathLikeAuthority || nothingElse) {
        *out++ = '/';
        *out++ = '/';
    }
    if (fUser) {
        appendString(out, fUser);
        if (fPassword) {
            *out++ = ':';
            appendString(out, fPassword);
        }
        *out++ = '@';
    }
    if (fHost) {
        appendString(out, fHost);
        if (fPortNum) {
            *out++ = ':';
            XMLCh digits[kMaxPortDigits + 1];
            XMLString::binToText(fPortNum, digits, kMaxPortDigits, 10);
            appendString(out, digits);
        }
    }
    appendPathQueryFragment(out, fPath, fQuery, fFragment);
    *out = 0;
    fFullText = text;
}

// ---------------------------------------------------------------------------
//  Opening
// ---------------------------------------------------------------------------
BinInputStream* XMLURL::makeNewStream() const
{
    const bool local = fProtocol == File
        && (!fHost || !XMLString::compareIString(fHost, XMLUni::fgLocalHostString));
    if (!local) {
        if (XMLPlatformUtils::fgNetAccessor)
            return XMLPlatformUtils::fgNetAccessor->makeNew(*this);
        ThrowXML(MalformedURLException, XMLExcepts::URLUsedUnsupportedProtocol);
    }

    XMLCh* const path = decodedPath();
    ArrayJanitor<XMLCh> janPath(path, fMemoryManager);
    BinFileInputStream* const stream = new (fMemoryManager) BinFileInputStream(path);
    if (!stream->isOpen()) {
        delete stream;
        return 0;
    }
    return stream;
}

// The path with its escapes decoded. Each run of escapes is a byte string,
// read as UTF-8 when it is well-formed UTF-8 and as Latin-1 otherwise, so
// "caf%C3%A9.xml" names "café.xml". An escape of the zero byte is refused:
// it would cut the name short at the platform.
XMLCh* XMLURL::decodedPath() const
{
    // The search for the first escape throws for a missing or empty path,
    // as a start index past the end of an empty string; a path without
    // escapes opens as it is.
    MemoryManager* const manager = fMemoryManager;
    if (XMLString::indexOf(fPath, '%', 0) == -1)
        return XMLString::replicate(fPath, manager);

    const std::size_t length = XMLString::stringLen(fPath);
    XMLCh* const decoded = static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh)));
    ArrayJanitor<XMLCh> janDecoded(decoded, manager);
    XMLByte* const run = static_cast<XMLByte*>(manager->allocate(length / 3 + 1));
    ArrayJanitor<XMLByte> janRun(run, manager);

    std::size_t out = 0;
    std::size_t in = 0;
    while (in < length) {
        if (fPath[in] != '%') {
            decoded[out++] = fPath[in++];
            continue;
        }
        std::size_t runCount = 0;
        while (in < length && fPath[in] == '%') {
            const XMLCh* const escape = fPath + in;
            const bool wellFormed = XMLString::isHex(escape[1]) && XMLString::isHex(escape[2]);
            const XMLByte byte
                = wellFormed ? static_cast<XMLByte>((hexValue(escape[1]) << 4) | hexValue(escape[2])) : 0;
            if (!wellFormed || byte == 0) {
                out += widenEscapedBytes(run, runCount, decoded + out);
                throwBadPathEscape(decoded, out, escape, manager);
            }
            run[runCount++] = byte;
            in += 3;
        }
        out += widenEscapedBytes(run, runCount, decoded + out);
    }
    decoded[out] = 0;
    return janDecoded.release();
}

} // namespace tolvar
