// The Unicode general categories ("Lu", "Nd", ...), their majors ("L",
// "N", ...), and "ALL", "IsAlpha", "IsAlnum", "IsWord" and "ASSIGNED".
#ifndef TOLVAR_UTIL_REGX_UNICODERANGEFACTORY_HPP
#define TOLVAR_UTIL_REGX_UNICODERANGEFACTORY_HPP

#include <tolvar/util/regx/RangeFactory.hpp>

namespace tolvar {

class UnicodeRangeFactory : public RangeFactory {
public:
    UnicodeRangeFactory();
    ~UnicodeRangeFactory() override;

    void initializeKeywordMap() override;
    void buildRanges() override;

    // The name of the category in the registry.
    static const XMLCh fgCategoryName[];
};

} // namespace tolvar

#endif
