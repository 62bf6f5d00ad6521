/*
 * Gives the concrete factories one route to the registry: keywords go in under their category, new
 * classes come from the registry's own token factory, and finished ones are stored by keyword.
 */
#include <tolvar/util/regx/RangeFactory.hpp>

#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

namespace tolvar {

RangeFactory::RangeFactory()
    : fRangesCreated(false)
    , fKeywordsInitialized(false)
{
}

RangeFactory::~RangeFactory() { }

void RangeFactory::registerKeywords(
    const XMLCh* const* const keywords, const unsigned int count, const XMLCh* const category)
{
    if (fKeywordsInitialized)
        return;
    RangeTokenMap* const rangeTokMap = RangeTokenMap::instance();
    for (unsigned int i = 0; i < count; ++i)
        rangeTokMap->addKeywordMap(keywords[i], category);
    // Set last, so that a registration that throws part-way is repeated by the next call.
    fKeywordsInitialized = true;
}

RangeToken* RangeFactory::newRange()
{
    return RangeTokenMap::instance()->getTokenFactory()->createRange();
}

void RangeFactory::storeRange(const XMLCh* const keyword, RangeToken* const tok)
{
    RangeTokenMap::instance()->setRangeToken(keyword, tok);
}

} // namespace tolvar
