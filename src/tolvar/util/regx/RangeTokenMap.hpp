// The process-wide registry of named character classes: keyword to class
// (and complement), grouped in categories whose range factories build a
// whole category on the first request for one of its keywords. Every class
// it hands out is ready to be shared by all threads. Made on first use and
// torn down by the last Terminate.
#ifndef TOLVAR_UTIL_REGX_RANGETOKENMAP_HPP
#define TOLVAR_UTIL_REGX_RANGETOKENMAP_HPP

#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/util/regx/RangeFactory.hpp>
#include <tolvar/util/regx/RangeTokenElemMap.hpp>

namespace tolvar {

class RangeToken;
class TokenFactory;
class XMLStringPool;

class RangeTokenMap : public XMemory {
public:
    ~RangeTokenMap();

    // The registry, made on first call.
    static RangeTokenMap* instance();
    // Deletes the registry and everything it made; the cleanup function run
    // by Terminate.
    static void reinitInstance();

    // Makes the tables and the registry's token factory, once.
    void initializeRegistry();
    void addCategory(const XMLCh* const categoryName);
    // The registry owns rangeFactory from here on.
    void addRangeMap(const XMLCh* const categoryName, RangeFactory* const rangeFactory);
    // An unknown category throws RuntimeException InvalidCategoryName.
    void addKeywordMap(const XMLCh* const keyword, const XMLCh* const categoryName);
    // An unregistered keyword throws RuntimeException KeywordNotFound.
    void setRangeToken(const XMLCh* const keyword, RangeToken* const tok, const bool complement = false);

    // The keyword's class, or its complement (made once, then the same
    // class); the category is built first. Null for an unknown keyword.
    RangeToken* getRange(const XMLCh* const keyword, const bool complement = false);

    // The word class of the XML Schema "\w": every code point outside the
    // classes "P", "Z" and "C"; or its complement, for "\W". Built once.
    RangeToken* getSchemaWordRange(const bool complement);

    // Makes every class of the registry.
    TokenFactory* getTokenFactory() const { return fTokenFactory; }
    // The one lock of the registry's set-up, building and complements.
    XMLMutex* getMutex() { return &fMutex; }

    static RangeTokenMap* fInstance;

    RangeTokenMap(const RangeTokenMap&) = delete;
    RangeTokenMap& operator=(const RangeTokenMap&) = delete;

private:
    RangeTokenMap();

    // The entry's class, building its category when needed; call under the
    // lock. Null when no factory builds it.
    RangeToken* buildRange(RangeTokenElemMap* const elemMap);
    RangeToken* getComplement(RangeTokenElemMap* const elemMap, RangeToken* const range);

    bool fRegistryInitialized;
    RefHashTableOf<RangeTokenElemMap>* fTokenRegistry;
    RefHashTableOf<RangeFactory>* fRangeMap;
    XMLStringPool* fCategories;
    TokenFactory* fTokenFactory;
    XMLMutex fMutex;
    RangeToken* fSchemaWord;
    RangeToken* fSchemaNonWord;
};

} // namespace tolvar

#endif
