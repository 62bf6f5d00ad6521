/*
 * Builds the URL at construction and keeps it in two forms: the XMLURL that opens streams, and its
 * full text as the system id. The id is set in the constructor bodies because the text exists only
 * once url is built. Streams come from url alone, so a later change of system id does not change
 * what is opened.
 */
#include <tolvar/framework/URLInputSource.hpp>

namespace tolvar {

URLInputSource::URLInputSource(const XMLURL& urlId, MemoryManager* const manager)
    : InputSource(manager)
    , url(urlId)
{
    setSystemId(url.getFullText());
}

URLInputSource::URLInputSource(const XMLCh* const baseId, const XMLCh* const systemId,
    MemoryManager* const manager)
    : InputSource(manager)
    , url(baseId, systemId, manager)
{
    setSystemId(url.getFullText());
}

URLInputSource::URLInputSource(const XMLCh* const baseId, const XMLCh* const systemId,
    const XMLCh* const publicId, MemoryManager* const manager)
    : InputSource(0, publicId, manager)
    , url(baseId, systemId, manager)
{
    setSystemId(url.getFullText());
}

URLInputSource::URLInputSource(const XMLCh* const baseId, const char* const systemId,
    MemoryManager* const manager)
    : InputSource(manager)
    , url(baseId, systemId, manager)
{
    setSystemId(url.getFullText());
}

// The base gets a null system id until the URL is resolved; the cast gives that null the same
// character type as publicId.
URLInputSource::URLInputSource(const XMLCh* const baseId, const char* const systemId,
    const char* const publicId, MemoryManager* const manager)
    : InputSource(static_cast<const char*>(0), publicId, manager)
    , url(baseId, systemId, manager)
{
    setSystemId(url.getFullText());
}

URLInputSource::~URLInputSource()
{
}

BinInputStream* URLInputSource::makeStream() const
{
    return url.makeNewStream();
}

} // namespace tolvar
