/*
 * Opens a new standard input handle and wraps it in a file stream on each makeStream call.
 */
#include <tolvar/framework/StdInInputSource.hpp>

#include <tolvar/util/BinFileInputStream.hpp>

namespace tolvar {

StdInInputSource::StdInInputSource(MemoryManager* const manager)
    : InputSource(manager)
{
}

StdInInputSource::~StdInInputSource()
{
}

BinInputStream* StdInInputSource::makeStream() const
{
    BinFileInputStream* const stream =
        new (getMemoryManager()) BinFileInputStream(XMLPlatformUtils::openStdInHandle());
    // The failed stream is deleted here because the caller receives only null.
    if (!stream->isOpen()) {
        delete stream;
        return 0;
    }
    return stream;
}

} // namespace tolvar
