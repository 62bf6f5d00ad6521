// One platform mutex. The thread that holds it may lock it again.
#ifndef TOLVAR_UTIL_XMLMUTEX_HPP
#define TOLVAR_UTIL_XMLMUTEX_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLMutex : public XMemory {
public:
    XMLMutex();
    ~XMLMutex();

    void lock();
    void unlock();

private:
    XMLMutex(const XMLMutex&) = delete;
    XMLMutex& operator=(const XMLMutex&) = delete;

    void* fHandle;
};

} // namespace tolvar

#endif
