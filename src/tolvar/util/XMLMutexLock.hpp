// Holds a mutex for the life of a local object.
#ifndef TOLVAR_UTIL_XMLMUTEXLOCK_HPP
#define TOLVAR_UTIL_XMLMUTEXLOCK_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLMutex;

class XMLMutexLock : public XMemory {
public:
    explicit XMLMutexLock(XMLMutex* const toLock);
    ~XMLMutexLock();

private:
    XMLMutexLock(const XMLMutexLock&) = delete;
    XMLMutexLock& operator=(const XMLMutexLock&) = delete;

    XMLMutex* fToLock;
};

} // namespace tolvar

#endif
