// The 93 Unicode block classes of the block escapes ("IsBasicLatin", ...).
#ifndef TOLVAR_UTIL_REGX_BLOCKRANGEFACTORY_HPP
#define TOLVAR_UTIL_REGX_BLOCKRANGEFACTORY_HPP

#include <tolvar/util/regx/RangeFactory.hpp>

namespace tolvar {

class BlockRangeFactory : public RangeFactory {
public:
    BlockRangeFactory();
    ~BlockRangeFactory() override;

    void initializeKeywordMap() override;
    void buildRanges() override;

    // The name of the category in the registry.
    static const XMLCh fgCategoryName[];
};

} // namespace tolvar

#endif
