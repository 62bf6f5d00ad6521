/*
 * Registers the Unicode block names and stores one range token for each, both from the shared
 * block tables. Names and ranges run in parallel: block i has its bounds at entries 2i and 2i + 1.
 * buildRanges runs once and makes sure the keywords are registered first.
 */
#include <tolvar/util/regx/BlockRangeFactory.hpp>

#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegxTables.hpp>

namespace tolvar {

namespace {

const XMLCh kIsSpecials[] = { 'I', 's', 'S', 'p', 'e', 'c', 'i', 'a', 'l', 's', 0 };
const XMLCh kIsPrivateUse[] = { 'I', 's', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'U', 's', 'e', 0 };

} // namespace

const XMLCh BlockRangeFactory::fgCategoryName[] = { 'B', 'L', 'O', 'C', 'K', 0 };

BlockRangeFactory::BlockRangeFactory() { }

BlockRangeFactory::~BlockRangeFactory() { }

void BlockRangeFactory::initializeKeywordMap()
{
    const XMLCh* keywords[gBlockCount];
    for (unsigned int i = 0; i < gBlockCount; ++i)
        keywords[i] = gBlockNames[i];
    registerKeywords(keywords, gBlockCount, fgCategoryName);
}

void BlockRangeFactory::buildRanges()
{
    if (fRangesCreated)
        return;
    if (!fKeywordsInitialized)
        initializeKeywordMap();

    bool foundSpecials = false;
    bool foundPrivateUse = false;
    for (unsigned int i = 0; i < gBlockCount; ++i) {
        RangeToken* const tok = newRange();
        tok->addRange(gBlockRanges[2 * i], gBlockRanges[2 * i + 1]);
        // Two blocks have more ranges than the one pair the table can hold. The flags give the
        // extra ranges to the first row of that name only; a later row with the same name would
        // get just its own pair.
        if (!foundSpecials && XMLString::equals(gBlockNames[i], kIsSpecials)) {
            tok->addRange(0xFFF0, 0xFFFD);
            foundSpecials = true;
        } else if (!foundPrivateUse && XMLString::equals(gBlockNames[i], kIsPrivateUse)) {
            tok->addRange(0xF0000, 0xFFFFD);
            tok->addRange(0x100000, 0x10FFFD);
            foundPrivateUse = true;
        }
        storeRange(gBlockNames[i], tok);
    }

    fRangesCreated = true;
}

} // namespace tolvar
