// A strict URI reference: parsed into its components, each checked against
// the generic URI grammar, resolved against a base URI, and rebuilt as text.
// Every failure is a MalformedURLException.
#ifndef TOLVAR_UTIL_XMLURI_HPP
#define TOLVAR_UTIL_XMLURI_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLUri : public XMemory {
public:
    // A URI with a scheme (or a bare "#fragment").
    XMLUri(const XMLCh* const uriSpec, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A URI reference resolved against the base, which may be null.
    XMLUri(const XMLUri* const baseURI, const XMLCh* const uriSpec,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLUri(const XMLUri& toCopy);
    XMLUri& operator=(const XMLUri& toAssign);
    virtual ~XMLUri();

    // The text rebuilt from the components, made on first request.
    const XMLCh* getFullText() const;

    const XMLCh* getScheme() const { return fScheme; }
    const XMLCh* getUserInfo() const { return fUserInfo; }
    const XMLCh* getHost() const { return fHost; }
    int getPort() const { return fPort; }
    const XMLCh* getPath() const { return fPath; }
    const XMLCh* getQueryString() const { return fQuery; }
    const XMLCh* getFragment() const { return fFragment; }

    // Each checks the new value first and leaves the component as it was
    // when the check throws.
    void setScheme(const XMLCh* const newScheme);
    void setUserInfo(const XMLCh* const newUserInfo);
    void setHost(const XMLCh* const newHost);
    void setPort(int newPort);
    void setPath(const XMLCh* const newPath);
    void setQueryString(const XMLCh* const newQueryString);
    void setFragment(const XMLCh* const newFragment);

    bool isGenericURI() const { return fHost != 0; }

    // Whether XMLUri(baseURI, uriSpec) would parse, found without building
    // it: nothing is allocated for texts of up to a few hundred units.
    static bool isValidURI(const XMLUri* const baseURI, const XMLCh* const uriSpec);

    static bool isURIString(const XMLCh* const uric);
    static bool isConformantSchemeName(const XMLCh* const scheme);
    // True for acceptable user information; throws for a bad character or
    // escape.
    static bool isConformantUserInfo(const XMLCh* const userInfo);
    static bool isWellFormedAddress(const XMLCh* const address);

    static const XMLCh RESERVED_CHARACTERS[];
    static const XMLCh MARK_CHARACTERS[];
    static const XMLCh SCHEME_CHARACTERS[];
    static const XMLCh USERINFO_CHARACTERS[];

private:
    // An empty reference; the public constructors delegate to it, so the
    // destructor frees whatever a failing parse or copy leaves behind.
    // The tag keeps XMLUri(0) resolving to the parsing constructor.
    struct EmptyTag {
    };
    XMLUri(EmptyTag, MemoryManager* const manager);

    void initialize(const XMLUri& toCopy);
    void initialize(const XMLUri* const baseURI, const XMLCh* const uriSpec);
    void initializeScheme(const XMLCh* const uriSpec);
    void initializeAuthority(const XMLCh* const uriSpec);
    void initializePath(const XMLCh* const uriSpec);
    void resolveAgainst(const XMLUri& baseURI);
    void mergePathWith(const XMLUri& baseURI);
    void buildFullText() const;
    void dropFullText();
    // Query and fragment share their rules; label names the part in errors.
    void setQueryOrFragment(XMLCh*& part, const XMLCh* const newValue, const XMLCh* const label);
    void cleanUp();

    XMLCh* fScheme;
    XMLCh* fUserInfo;
    XMLCh* fHost;
    int fPort;
    XMLCh* fPath;
    XMLCh* fQuery;
    XMLCh* fFragment;
    mutable XMLCh* fFullText;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
