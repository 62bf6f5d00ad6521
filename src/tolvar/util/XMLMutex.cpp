#include <tolvar/util/XMLMutex.hpp>

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLException.hpp>

namespace tolvar {

XMLMutex::XMLMutex()
    : fHandle(XMLPlatformUtils::makeMutex())
{
}

// A destructor may not throw; a mutex that cannot be destroyed (still held)
// is left to the system.
XMLMutex::~XMLMutex()
{
    if (fHandle) {
        try {
            XMLPlatformUtils::closeMutex(fHandle);
        } catch (const XMLException&) {
        }
        fHandle = 0;
    }
}

void XMLMutex::lock()
{
    XMLPlatformUtils::lockMutex(fHandle);
}

void XMLMutex::unlock()
{
    XMLPlatformUtils::unlockMutex(fHandle);
}

} // namespace tolvar
