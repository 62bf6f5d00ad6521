// Base of the factories that register the keywords of one category of
// named classes and build all of that category's classes at once, on the
// first request for any of them.
#ifndef TOLVAR_UTIL_REGX_RANGEFACTORY_HPP
#define TOLVAR_UTIL_REGX_RANGEFACTORY_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class RangeToken;

class RangeFactory : public XMemory {
public:
    virtual ~RangeFactory();

    // Registers the category's keywords with the registry, once.
    virtual void initializeKeywordMap() = 0;
    // Builds and stores every class of the category, once.
    virtual void buildRanges() = 0;

    RangeFactory(const RangeFactory&) = delete;
    RangeFactory& operator=(const RangeFactory&) = delete;

protected:
    RangeFactory();

    // Registers count keywords under the category (when not done yet).
    void registerKeywords(
        const XMLCh* const* const keywords, const unsigned int count, const XMLCh* const category);
    // A new empty class of the registry's factory.
    static RangeToken* newRange();
    static void storeRange(const XMLCh* const keyword, RangeToken* const tok);

    bool fRangesCreated;
    bool fKeywordsInitialized;
};

} // namespace tolvar

#endif
