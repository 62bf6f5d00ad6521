// Where a DOM operation builds a temporary text: on the stack when the
// deciding length is under kStackUnits - 1 units, else from the process
// memory manager for the length of the call. There is always room for the
// length and a terminator.
#ifndef TOLVAR_DOM_IMPL_DOMWORKBUFFER_HPP
#define TOLVAR_DOM_IMPL_DOMWORKBUFFER_HPP

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>

namespace tolvar {

class DOMWorkBuffer {
public:
    static constexpr std::size_t kStackUnits = 4000;

    explicit DOMWorkBuffer(const std::size_t length)
        : fHeap(0)
        , fData(fStack)
    {
        if (length < kStackUnits - 1)
            return;
        if (length > SIZE_MAX / sizeof(XMLCh) - 1)
            DOMDocumentImpl::outOfArenaMemory();
        fHeap = static_cast<XMLCh*>(XMLPlatformUtils::fgMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
        fData = fHeap;
    }
    ~DOMWorkBuffer()
    {
        if (fHeap)
            XMLPlatformUtils::fgMemoryManager->deallocate(fHeap);
    }

    XMLCh* get() { return fData; }

private:
    DOMWorkBuffer(const DOMWorkBuffer&) = delete;
    DOMWorkBuffer& operator=(const DOMWorkBuffer&) = delete;

    XMLCh fStack[kStackUnits];
    XMLCh* fHeap;
    XMLCh* fData;
};

} // namespace tolvar

#endif
