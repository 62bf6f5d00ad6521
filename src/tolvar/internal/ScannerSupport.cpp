/*
 * Tries a system id as a URL first and lets the exception of a failed attempt, thrown by the URL
 * class or here, select the local-file fallback.
 */
#include <tolvar/internal/ScannerSupport.hpp>

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/XMLURL.hpp>

namespace tolvar {
namespace detail {

InputSource* urlOrLocalFileSource(const XMLCh* const base, const XMLCh* const id, const bool standardUriConformant,
    MemoryManager* const manager)
{
    try {
        XMLURL url(base, id, manager);
        // Throws into this function's own handler, so a relative id takes the same way out as a
        // malformed one.
        if (url.isRelative())
            ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);
        if (standardUriConformant && url.hasInvalidChar())
            ThrowXML(MalformedURLException, XMLExcepts::URLNotCorrectlyFormed);
        return new (manager) URLInputSource(url, manager);
    } catch (const MalformedURLException&) {
        if (standardUriConformant)
            throw;
        // Without this test "http:" and junk would be opened as a path.
        if (namesForeignScheme(id))
            ThrowXML1(MalformedURLException, XMLExcepts::UnsupportedURLProtocol, id);
        return new (manager) LocalFileInputSource(base, id, manager);
    }
}

} // namespace detail
} // namespace tolvar
