// A URL as system identifiers use it: split at its delimiters into
// protocol, user, password, host, port, path, query and fragment, resolved
// against the URL of the document that names it, and opened as a byte
// stream. Only local file URLs open on this platform.
#ifndef TOLVAR_UTIL_XMLURL_HPP
#define TOLVAR_UTIL_XMLURL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class BinInputStream;
class MemoryManager;

class XMLURL : public XMemory {
public:
    // File, HTTP and FTP are the rows of the protocol table; Protocols
    // counts them.
    enum Protocol {
        File = 0,
        HTTP = 1,
        FTP = 2,
        Protocols = 3,
        Unknown = 4
    };

    // The empty URL.
    XMLURL(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLURL(const XMLCh* const urlText, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLURL(const char* const urlText, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A relative text under a base text; a null or empty base leaves the
    // URL relative.
    XMLURL(const XMLCh* const baseURL, const XMLCh* const relativeURL,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLURL(const XMLCh* const baseURL, const char* const relativeURL,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // These two take the base's memory manager.
    XMLURL(const XMLURL& baseURL, const XMLCh* const relativeURL);
    XMLURL(const XMLURL& baseURL, const char* const relativeURL);
    XMLURL(const XMLURL& toCopy);
    virtual ~XMLURL();

    // Copies the other URL's components; the memory manager stays.
    XMLURL& operator=(const XMLURL& toAssign);
    // Compares the full texts.
    bool operator==(const XMLURL& toCompare) const;

    const XMLCh* getFragment() const { return fFragment; }
    const XMLCh* getFullText() const;
    const XMLCh* getHost() const { return fHost; }
    const XMLCh* getPassword() const { return fPassword; }
    const XMLCh* getPath() const { return fPath; }
    // The port given, else the protocol's default (0 when unknown).
    unsigned int getPortNum() const;
    Protocol getProtocol() const { return fProtocol; }
    const XMLCh* getProtocolName() const;
    const XMLCh* getQuery() const { return fQuery; }
    const XMLCh* getUser() const { return fUser; }

    void setURL(const XMLCh* const urlText);
    void setURL(const XMLCh* const baseURL, const XMLCh* const relativeURL);
    void setURL(const XMLURL& baseURL, const XMLCh* const relativeURL);

    // Fills in what a relative URL lacks from the base.
    void makeRelativeTo(const XMLCh* const baseURLText);
    void makeRelativeTo(const XMLURL& baseURL);

    // True without a known protocol or without a path from the root.
    bool isRelative() const;
    // True when the text last parsed was not a valid URI string.
    bool hasInvalidChar() const { return fInvalidChars != 0; }

    // A stream on the file that a local file URL names, owned by the
    // caller, or null when the file cannot be opened. Other URLs throw.
    BinInputStream* makeNewStream() const;

    static Protocol lookupByName(const XMLCh* const protoName);

private:
    void buildFullText() const;
    void cleanup();
    bool conglomerateWithBase(const XMLURL& baseURL, int useExceptions);
    void copyComponentsOf(const XMLURL& other);
    void parse(const XMLCh* const urlText);
    XMLCh* decodedPath() const;

    MemoryManager* fMemoryManager;
    XMLCh* fFragment;
    XMLCh* fHost;
    XMLCh* fPassword;
    XMLCh* fPath;
    unsigned int fPortNum;
    Protocol fProtocol;
    XMLCh* fQuery;
    XMLCh* fUser;
    mutable XMLCh* fFullText;
    int fInvalidChars;
};

} // namespace tolvar

#endif
