#include <tolvar/util/XMLMutexLock.hpp>

#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLMutex.hpp>

namespace tolvar {

XMLMutexLock::XMLMutexLock(XMLMutex* const toLock)
    : fToLock(toLock)
{
    if (fToLock)
        fToLock->lock();
}

// The lock was taken by this thread in the constructor, so releasing it
// cannot fail; a destructor must not throw in any case.
XMLMutexLock::~XMLMutexLock()
{
    if (fToLock) {
        try {
            fToLock->unlock();
        } catch (const XMLException&) {
        }
    }
}

} // namespace tolvar
