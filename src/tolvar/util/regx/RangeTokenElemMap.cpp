/*
 * Records one keyword's category number and two optional class pointers; the setter's flag picks
 * which of the two slots is replaced.
 */
#include <tolvar/util/regx/RangeTokenElemMap.hpp>

namespace tolvar {

RangeTokenElemMap::RangeTokenElemMap(const unsigned int categoryId)
    : fCategoryId(categoryId)
    , fRange(0)
    , fNRange(0)
{
}

RangeTokenElemMap::~RangeTokenElemMap() { }

void RangeTokenElemMap::setRangeToken(RangeToken* const tok, const bool complement)
{
    if (complement)
        fNRange = tok;
    else
        fRange = tok;
}

} // namespace tolvar
