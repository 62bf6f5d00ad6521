// The registry's entry for one keyword: its category, and its class and the
// class's complement once they are built. Neither class is owned here.
#ifndef TOLVAR_UTIL_REGX_RANGETOKENELEMMAP_HPP
#define TOLVAR_UTIL_REGX_RANGETOKENELEMMAP_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class RangeToken;

class RangeTokenElemMap : public XMemory {
public:
    explicit RangeTokenElemMap(const unsigned int categoryId);
    ~RangeTokenElemMap();

    unsigned int getCategoryId() const { return fCategoryId; }
    void setCategoryId(const unsigned int categoryId) { fCategoryId = categoryId; }

    RangeToken* getRangeToken(const bool complement = false) const { return complement ? fNRange : fRange; }
    void setRangeToken(RangeToken* const tok, const bool complement = false);

    RangeTokenElemMap(const RangeTokenElemMap&) = delete;
    RangeTokenElemMap& operator=(const RangeTokenElemMap&) = delete;

private:
    unsigned int fCategoryId;
    RangeToken* fRange;
    RangeToken* fNRange;
};

} // namespace tolvar

#endif
