/*
 * Turns a file path into an absolute system id at construction, and opens that id as a binary
 * stream on request. Absolute paths only lose their "./" segments; relative ones are joined to a
 * base path or to the current directory first. The file is not touched until makeStream, so a
 * missing file shows up there and not in the constructors.
 */
#include <tolvar/framework/LocalFileInputSource.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/BinFileInputStream.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

// A copy of an absolute path with its "./" segments gone.
XMLCh* absoluteCopy(const XMLCh* const path, MemoryManager* const manager)
{
    XMLCh* const copy = XMLString::replicate(path, manager);
    XMLPlatformUtils::removeDotSlash(copy);
    return copy;
}

} // namespace

LocalFileInputSource::LocalFileInputSource(const XMLCh* const basePath, const XMLCh* const relativePath,
    MemoryManager* const manager)
    : InputSource(manager)
{
    if (XMLPlatformUtils::isRelative(relativePath)) {
        XMLCh* const woven = XMLPlatformUtils::weavePaths(basePath, relativePath);
        // weavePaths is given no manager, so its result goes back to the global one and not to the
        // manager argument.
        ArrayJanitor<XMLCh> janWoven(woven, XMLPlatformUtils::fgMemoryManager);
        setSystemId(woven);
        return;
    }
    XMLCh* const copy = absoluteCopy(relativePath, manager);
    ArrayJanitor<XMLCh> janCopy(copy, manager);
    setSystemId(copy);
}

LocalFileInputSource::LocalFileInputSource(const XMLCh* const filePath, MemoryManager* const manager)
    : InputSource(manager)
{
    if (!XMLPlatformUtils::isRelative(filePath)) {
        XMLCh* const copy = absoluteCopy(filePath, manager);
        ArrayJanitor<XMLCh> janCopy(copy, manager);
        setSystemId(copy);
        return;
    }

    XMLCh* const curDir = XMLPlatformUtils::getCurrentDirectory(manager);
    ArrayJanitor<XMLCh> janDir(curDir, manager);
    const std::size_t dirLen = XMLString::stringLen(curDir);
    const std::size_t pathLen = XMLString::stringLen(filePath);

    // The root directory already ends in '/': a second one would make the
    // id read as "//host/..." once it becomes a URL.
    const bool needSlash = dirLen == 0 || curDir[dirLen - 1] != '/';
    const std::size_t sepLen = needSlash ? 1 : 0;
    // Room for both parts, the separator if needed and the terminator: "/home/u" and "a.xml" take
    // 7 + 1 + 5 + 1 = 14 units.
    XMLCh* const fullPath = detail::allocateArray<XMLCh>(manager, dirLen + sepLen + pathLen + 1);
    ArrayJanitor<XMLCh> janFull(fullPath, manager);
    std::memcpy(fullPath, curDir, dirLen * sizeof(XMLCh));
    if (needSlash)
        fullPath[dirLen] = '/';
    // The extra unit copied is the terminator of filePath, which ends the joined path.
    std::memcpy(fullPath + dirLen + sepLen, filePath, (pathLen + 1) * sizeof(XMLCh));

    XMLPlatformUtils::removeDotSlash(fullPath);
    XMLPlatformUtils::removeDotDotSlash(fullPath);
    setSystemId(fullPath);
}

LocalFileInputSource::~LocalFileInputSource()
{
}

BinInputStream* LocalFileInputSource::makeStream() const
{
    BinFileInputStream* const stream = new (getMemoryManager()) BinFileInputStream(getSystemId());
    // Failure to open is seen only after construction, so the unusable stream is deleted here; an
    // open one passes to the caller.
    if (!stream->isOpen()) {
        delete stream;
        return 0;
    }
    return stream;
}

} // namespace tolvar
