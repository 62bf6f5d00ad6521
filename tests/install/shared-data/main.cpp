// Built without -pie, so that it holds copies of the library's writable data
// (copy relocations): the library must then use those same copies. Reads
// what Initialize and recognizeNEL set, and catches by type an exception
// the library throws.
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstdio>
#include <new>

namespace {

class Manager : public tolvar::MemoryManager {
public:
    void* allocate(std::size_t size) override { return ::operator new(size); }
    void deallocate(void* p) override { ::operator delete(p); }
};

} // namespace

int main()
{
    using namespace tolvar;
    Manager manager;
    XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager);
    bool ok = XMLPlatformUtils::fgMemoryManager == &manager && XMLString::fgMemoryManager == &manager;
    XMLPlatformUtils::recognizeNEL(true);
    ok = ok && XMLChar1_0::enableNEL;
    try {
        XMLPlatformUtils::closeFile(0);
        ok = false;
    } catch (const XMLPlatformUtilsException&) {
    }
    XMLPlatformUtils::Terminate();
    ok = ok && XMLPlatformUtils::fgMemoryManager == 0;
    std::puts(ok ? "shared data ok" : "the library and the program see different data");
    return ok ? 0 : 1;
}
