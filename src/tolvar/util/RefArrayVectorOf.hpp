// A vector of zero-terminated arrays (XMLCh strings) taken from the
// vector's memory manager; when adopting, it gives each one it releases
// back to that manager.
#ifndef TOLVAR_UTIL_REFARRAYVECTOROF_HPP
#define TOLVAR_UTIL_REFARRAYVECTOROF_HPP

#include <tolvar/util/BaseRefVectorOf.hpp>

#include <type_traits>

namespace tolvar {

template <class TElem>
class RefArrayVectorOf : public BaseRefVectorOf<TElem> {
    static_assert(std::is_arithmetic_v<TElem>, "objects belong in RefVectorOf");

public:
    RefArrayVectorOf(const unsigned int maxElems, const bool adoptElems = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefArrayVectorOf() override;
};

} // namespace tolvar

#include <tolvar/util/RefArrayVectorOf.tpp>

#endif
