/*
 * Holds an input's ids and encoding as private copies, made and freed through the one memory
 * manager given at construction. The getters hand out the stored pointers themselves, so a caller
 * must not free them, nor keep them beyond the matching setter call or the object's life. Opening
 * a stream is left to derived classes.
 */
#include <tolvar/sax/InputSource.hpp>

#include <tolvar/framework/RecordStrings.hpp>

namespace tolvar {

// The pointers start null so that the destructor, which also runs when the body of a delegating
// constructor throws, finds no indeterminate value.
InputSource::InputSource(MemoryManager* const manager)
    : memoryManager(manager)
    , encoding(0)
    , publicId(0)
    , systemId(0)
    , fatalErrorIfNotFound(true)
{
}

// The forms with ids delegate, so the destructor frees a copy already made
// when a later one fails.
InputSource::InputSource(const XMLCh* const systemIdStr, MemoryManager* const manager)
    : InputSource(manager)
{
    systemId = XMLString::replicate(systemIdStr, manager);
}

// The system id comes first here, while EntityResolver::resolveEntity takes the public id first;
// both have the same type, so the compiler accepts a swap.
InputSource::InputSource(const XMLCh* const systemIdStr, const XMLCh* const publicIdStr,
    MemoryManager* const manager)
    : InputSource(manager)
{
    systemId = XMLString::replicate(systemIdStr, manager);
    publicId = XMLString::replicate(publicIdStr, manager);
}

InputSource::InputSource(const char* const systemIdStr, MemoryManager* const manager)
    : InputSource(manager)
{
    systemId = XMLString::transcode(systemIdStr, manager);
}

InputSource::InputSource(const char* const systemIdStr, const char* const publicIdStr,
    MemoryManager* const manager)
    : InputSource(manager)
{
    systemId = XMLString::transcode(systemIdStr, manager);
    publicId = XMLString::transcode(publicIdStr, manager);
}

// The manager is used once more here, so it must outlive the object.
InputSource::~InputSource()
{
    memoryManager->deallocate(encoding);
    memoryManager->deallocate(publicId);
    memoryManager->deallocate(systemId);
}

const XMLCh* InputSource::getEncoding() const
{
    return encoding;
}

const XMLCh* InputSource::getPublicId() const
{
    return publicId;
}

const XMLCh* InputSource::getSystemId() const
{
    return systemId;
}

bool InputSource::getIssueFatalErrorIfNotFound() const
{
    return fatalErrorIfNotFound;
}

void InputSource::setEncoding(const XMLCh* const encodingStr)
{
    detail::replaceString(encoding, encodingStr, memoryManager);
}

void InputSource::setPublicId(const XMLCh* const publicIdStr)
{
    detail::replaceString(publicId, publicIdStr, memoryManager);
}

void InputSource::setSystemId(const XMLCh* const systemIdStr)
{
    detail::replaceString(systemId, systemIdStr, memoryManager);
}

void InputSource::setIssueFatalErrorIfNotFound(const bool flag)
{
    fatalErrorIfNotFound = flag;
}

} // namespace tolvar
