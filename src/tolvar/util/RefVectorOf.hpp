// A vector of object pointers; when adopting, it deletes its elements as
// objects of their own type (through a virtual destructor where TElem has
// one).
#ifndef TOLVAR_UTIL_REFVECTOROF_HPP
#define TOLVAR_UTIL_REFVECTOROF_HPP

#include <tolvar/util/BaseRefVectorOf.hpp>

#include <type_traits>

namespace tolvar {

template <class TElem>
class RefVectorOf : public BaseRefVectorOf<TElem> {
    static_assert(!std::is_arithmetic_v<TElem>, "arrays of plain units belong in RefArrayVectorOf");

public:
    RefVectorOf(const unsigned int maxElems, const bool adoptElems = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefVectorOf() override;
};

} // namespace tolvar

#include <tolvar/util/RefVectorOf.tpp>

#endif
