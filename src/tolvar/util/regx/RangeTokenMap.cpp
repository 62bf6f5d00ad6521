/*
 * Keeps one process-wide table from keyword to character class and fills it lazily.
 * initializeRegistry has to run first, because the add methods do nothing without the tables, and
 * a category must be added before its keywords. getRange finds the entry without a lock, then
 * builds the category or the complement under fMutex. getSchemaWordRange derives its two classes
 * from three built ones under the same lock. Classes are prepared for sharing before they are
 * stored, so callers can match against them without locking.
 */
#include <tolvar/util/regx/RangeTokenMap.hpp>

#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

namespace tolvar {

namespace {

CleanupEntry gRangeTokenMapCleanup;

const unsigned int kKeywordBuckets = 109;
const unsigned int kFactoryBuckets = 29;
const unsigned int kCategoryBuckets = 109;

// The major categories whose union the XML Schema "\W" is.
const XMLCh kPunctuation[] = { 'P', 0 };
const XMLCh kSeparators[] = { 'Z', 0 };
const XMLCh kOthers[] = { 'C', 0 };

bool loadFlag(const bool& flag)
{
    return __atomic_load_n(&flag, __ATOMIC_ACQUIRE);
}

void publishFlag(bool& flag)
{
    __atomic_store_n(&flag, true, __ATOMIC_RELEASE);
}

} // namespace

RangeTokenMap* RangeTokenMap::fInstance = 0;

RangeTokenMap::RangeTokenMap()
    : fRegistryInitialized(false)
    , fTokenRegistry(0)
    , fRangeMap(0)
    , fCategories(0)
    , fTokenFactory(0)
    , fSchemaWord(0)
    , fSchemaNonWord(0)
{
}

// The word classes are not deleted here: like the complements they were made through
// fTokenFactory.
RangeTokenMap::~RangeTokenMap()
{
    delete fTokenRegistry;
    delete fRangeMap;
    delete fCategories;
    delete fTokenFactory;
}

RangeTokenMap* RangeTokenMap::instance()
{
    RangeTokenMap* const installed = loadInstalled(fInstance);
    if (installed)
        return installed;

    RangeTokenMap* const candidate = new (XMLPlatformUtils::fgMemoryManager) RangeTokenMap();
    // compareAndSwap returns what the slot held before. Null means candidate was installed;
    // anything else is the registry another thread installed first, so candidate is deleted and
    // that one is returned. Only the installing thread enlists the cleanup.
    void* const winner = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fInstance), candidate, 0);
    if (winner) {
        delete candidate;
        return static_cast<RangeTokenMap*>(winner);
    }
    gRangeTokenMapCleanup.enlist(reinitInstance);
    return candidate;
}

void RangeTokenMap::reinitInstance()
{
    delete fInstance;
    fInstance = 0;
    TokenFactory::fRangeInitialized = false;
    // The matcher's word class was one of the registry's.
    __atomic_store_n(&RegularExpression::fWordRange, static_cast<RangeToken*>(0), __ATOMIC_RELEASE);
}

void RangeTokenMap::initializeRegistry()
{
    if (loadFlag(fRegistryInitialized))
        return;

    XMLMutexLock lock(&fMutex);
    // Read again under the lock, since another thread may have finished the set-up while this one
    // waited.
    if (fRegistryInitialized)
        return;

    // Each part is made only once, so a set-up that ran out of memory can be
    // tried again.
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    if (!fTokenFactory)
        fTokenFactory = new (manager) TokenFactory(manager);
    if (!fTokenRegistry)
        fTokenRegistry = new (manager) RefHashTableOf<RangeTokenElemMap>(kKeywordBuckets, true, manager);
    if (!fRangeMap)
        fRangeMap = new (manager) RefHashTableOf<RangeFactory>(kFactoryBuckets, true, manager);
    if (!fCategories)
        fCategories = new (manager) XMLStringPool(kCategoryBuckets, manager);
    // Stored last, with release order: a thread that reads true through loadFlag also sees the
    // four pointers set above.
    publishFlag(fRegistryInitialized);
}

void RangeTokenMap::addCategory(const XMLCh* const categoryName)
{
    if (fCategories)
        fCategories->addOrFind(categoryName);
}

void RangeTokenMap::addRangeMap(const XMLCh* const categoryName, RangeFactory* const rangeFactory)
{
    // The janitor deletes rangeFactory when there is no table or when put throws; orphan runs only
    // once the table holds it.
    Janitor<RangeFactory> owned(rangeFactory);
    if (!fRangeMap)
        return;
    fRangeMap->put(const_cast<XMLCh*>(categoryName), rangeFactory);
    owned.orphan();
}

void RangeTokenMap::addKeywordMap(const XMLCh* const keyword, const XMLCh* const categoryName)
{
    if (!fCategories || !fTokenRegistry)
        return;

    const unsigned int categoryId = fCategories->getId(categoryName);
    if (categoryId == 0)
        ThrowXML1(RuntimeException, XMLExcepts::InvalidCategoryName, categoryName);

    RangeTokenElemMap* const existing = fTokenRegistry->get(keyword);
    // Registering a keyword again only changes its category. Classes already stored in the entry
    // stay, and buildRange keeps returning them.
    if (existing) {
        existing->setCategoryId(categoryId);
        return;
    }
    Janitor<RangeTokenElemMap> elemMap(new (XMLPlatformUtils::fgMemoryManager) RangeTokenElemMap(categoryId));
    fTokenRegistry->put(const_cast<XMLCh*>(keyword), elemMap.get());
    elemMap.orphan();
}

void RangeTokenMap::setRangeToken(const XMLCh* const keyword, RangeToken* const tok, const bool complement)
{
    if (!fTokenRegistry)
        return;

    RangeTokenElemMap* const elemMap = fTokenRegistry->get(keyword);
    if (!elemMap)
        ThrowXML1(RuntimeException, XMLExcepts::KeywordNotFound, keyword);
    // Prepared before it is stored, so that no reader meets a class that would still write to
    // itself. A null tok just empties the slot.
    if (tok)
        tok->prepareForSharing(fTokenFactory);
    elemMap->setRangeToken(tok, complement);
}

RangeToken* RangeTokenMap::getRange(const XMLCh* const keyword, const bool complement)
{
    if (!keyword || !loadFlag(fRegistryInitialized))
        return 0;

    // The keyword table no longer changes once the set-up has published it.
    RangeTokenElemMap* const elemMap = fTokenRegistry->get(keyword);
    if (!elemMap)
        return 0;

    XMLMutexLock lock(&fMutex);
    RangeToken* const range = buildRange(elemMap);
    if (!complement || !range)
        return complement ? 0 : range;
    return getComplement(elemMap, range);
}

RangeToken* RangeTokenMap::buildRange(RangeTokenElemMap* const elemMap)
{
    RangeToken* const range = elemMap->getRangeToken();
    if (range)
        return range;

    const XMLCh* const categoryName = fCategories->getValueForId(elemMap->getCategoryId());
    RangeFactory* const rangeFactory = fRangeMap->get(categoryName);
    if (!rangeFactory)
        return 0;
    // The factory delivers its classes through the entries and not as a result, so the entry is
    // read again; it is still null if the factory set nothing for this keyword.
    rangeFactory->buildRanges();
    return elemMap->getRangeToken();
}

RangeToken* RangeTokenMap::getComplement(RangeTokenElemMap* const elemMap, RangeToken* const range)
{
    RangeToken* complementTok = elemMap->getRangeToken(true);
    if (!complementTok) {
        complementTok = RangeToken::complementRanges(range, fTokenFactory);
        complementTok->prepareForSharing(fTokenFactory);
        elemMap->setRangeToken(complementTok, true);
    }
    return complementTok;
}

RangeToken* RangeTokenMap::getSchemaWordRange(const bool complement)
{
    if (!loadFlag(fRegistryInitialized))
        return 0;

    XMLMutexLock lock(&fMutex);
    if (!fSchemaWord) {
        RangeToken* const nonWord = fTokenFactory->createRange();
        const XMLCh* const majors[] = { kPunctuation, kSeparators, kOthers };
        for (const XMLCh* const major : majors) {
            RangeTokenElemMap* const elemMap = fTokenRegistry->get(major);
            RangeToken* const range = elemMap ? buildRange(elemMap) : 0;
            if (!range)
                return 0;
            // mergeRanges leaves overlapping pairs apart, so the union is compacted after each
            // merge.
            nonWord->mergeRanges(range);
            nonWord->compactRanges();
        }
        nonWord->prepareForSharing(fTokenFactory);
        RangeToken* const word = RangeToken::complementRanges(nonWord, fTokenFactory);
        word->prepareForSharing(fTokenFactory);
        // Both fields are set only when both classes are ready. An exception, or a major category
        // that cannot be built, leaves fSchemaWord null, and the next call starts over.
        fSchemaNonWord = nonWord;
        fSchemaWord = word;
    }
    return complement ? fSchemaNonWord : fSchemaWord;
}

} // namespace tolvar
