// An entity named by a URL, resolved against a base when it is relative.
// Only local file URLs open on this platform.
#ifndef TOLVAR_FRAMEWORK_URLINPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_URLINPUTSOURCE_HPP

#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/XMLURL.hpp>

namespace tolvar {

class URLInputSource : public InputSource {
public:
    // In every form the URL's full text becomes the system id; a text that
    // does not parse throws MalformedURLException.
    URLInputSource(const XMLURL& urlId, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    URLInputSource(const XMLCh* const baseId, const XMLCh* const systemId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    URLInputSource(const XMLCh* const baseId, const XMLCh* const systemId, const XMLCh* const publicId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    URLInputSource(const XMLCh* const baseId, const char* const systemId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    URLInputSource(const XMLCh* const baseId, const char* const systemId, const char* const publicId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~URLInputSource() override;

    BinInputStream* makeStream() const override;

private:
    XMLURL url;
};

} // namespace tolvar

#endif
