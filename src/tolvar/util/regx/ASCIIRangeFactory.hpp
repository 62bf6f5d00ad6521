// The ASCII classes: "ascii:isSpace", "ascii:isDigit", "ascii:isWord",
// "ascii:isXDigit" and "ascii:isAscii".
#ifndef TOLVAR_UTIL_REGX_ASCIIRANGEFACTORY_HPP
#define TOLVAR_UTIL_REGX_ASCIIRANGEFACTORY_HPP

#include <tolvar/util/regx/RangeFactory.hpp>

namespace tolvar {

class ASCIIRangeFactory : public RangeFactory {
public:
    ASCIIRangeFactory();
    ~ASCIIRangeFactory() override;

    void initializeKeywordMap() override;
    void buildRanges() override;

    // The name of the category in the registry.
    static const XMLCh fgCategoryName[];
};

} // namespace tolvar

#endif
