/*
 * Owns the four strings of a notation declaration as separate copies held through one memory
 * manager. The plain constructor nulls all four pointers, the full one delegates to it and then
 * fills them through the setters, so construction and later changes share one replace path. The
 * destructor gives back whatever the pointers hold.
 */
#include <tolvar/framework/XMLNotationDecl.hpp>

#include <tolvar/framework/RecordStrings.hpp>

namespace tolvar {

XMLNotationDecl::XMLNotationDecl(MemoryManager* const manager)
    : fId(0)
    , fName(0)
    , fPublicId(0)
    , fSystemId(0)
    , fBaseURI(0)
    , fMemoryManager(manager)
{
}

// Delegated: a copy that fails runs the destructor, which frees the others.
XMLNotationDecl::XMLNotationDecl(const XMLCh* const notName, const XMLCh* const pubId, const XMLCh* const sysId,
    const XMLCh* const baseURI, MemoryManager* const manager)
    : XMLNotationDecl(manager)
{
    setName(notName);
    setPublicId(pubId);
    setSystemId(sysId);
    setBaseURI(baseURI);
}

XMLNotationDecl::~XMLNotationDecl()
{
    cleanUp();
}

void XMLNotationDecl::setName(const XMLCh* const notName)
{
    detail::replaceString(fName, notName, fMemoryManager);
}

void XMLNotationDecl::setPublicId(const XMLCh* const newId)
{
    detail::replaceString(fPublicId, newId, fMemoryManager);
}

void XMLNotationDecl::setSystemId(const XMLCh* const newId)
{
    detail::replaceString(fSystemId, newId, fMemoryManager);
}

void XMLNotationDecl::setBaseURI(const XMLCh* const newId)
{
    detail::replaceString(fBaseURI, newId, fMemoryManager);
}

// Every string goes back to the manager it was copied with, so that manager must outlive the
// declaration.
void XMLNotationDecl::cleanUp()
{
    detail::releaseString(fName, fMemoryManager);
    detail::releaseString(fPublicId, fMemoryManager);
    detail::releaseString(fSystemId, fMemoryManager);
    detail::releaseString(fBaseURI, fMemoryManager);
}

} // namespace tolvar
