// A parser's grammars: those of the current parse by key (a schema's
// target namespace, or the DTD's key), an optional pool of cached grammars
// that outlives a parse, and the lookup of simple types through the
// datatype registries. Keys are kept in the resolver's own string pool.
#ifndef TOLVAR_VALIDATORS_COMMON_GRAMMARRESOLVER_HPP
#define TOLVAR_VALIDATORS_COMMON_GRAMMARRESOLVER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/common/Grammar.hpp>

namespace tolvar {

class DatatypeValidator;
class DatatypeValidatorFactory;

class GrammarResolver : public XMemory {
public:
    GrammarResolver(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~GrammarResolver();

    // The grammar of this parse, else, when cached grammars are used, the
    // cached one; null for a null key.
    Grammar* getGrammar(const XMLCh* const nameSpaceKey);
    // While caching from the parse, the grammar goes to the cached pool as
    // well, which then owns it. A grammar under the same key is replaced.
    void putGrammar(const XMLCh* const nameSpaceKey, Grammar* const grammarToAdopt);
    // The grammar leaves the table that owns it; NoSuchElementException
    // when that table lacks the key.
    Grammar* orphanGrammar(const XMLCh* const nameSpaceKey);
    // Whether this parse has the key; the cached pool is not asked.
    bool containsNameSpace(const XMLCh* const nameSpaceKey);
    RefHashTableOfEnumerator<Grammar> getGrammarEnumerator() const;
    // Whether a lookup can find a schema grammar: one of this parse, or of
    // the cached pool when cached grammars are used.
    bool holdsSchemaGrammar() const;

    // Called at the start of every parse and grammar load: drops the
    // grammars of the last one that only it owned.
    void cacheGrammarFromParse(const bool newState);
    void useCachedGrammarInParse(const bool newState) { fUseCachedGrammar = newState; }
    // Moves every grammar of this parse to the cached pool; RuntimeException
    // with nothing moved when the pool has one of their keys already.
    void cacheGrammars();
    void resetCachedGrammar();
    void reset();

    XMLStringPool* getStringPool() { return &fStringPool; }
    // A built-in type of the XML Schema namespace, or a user-defined type
    // of the schema grammar registered for the namespace; else null.
    DatatypeValidator* getDatatypeValidator(const XMLCh* const uriStr, const XMLCh* const typeName);

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    GrammarResolver(const GrammarResolver&) = delete;
    GrammarResolver& operator=(const GrammarResolver&) = delete;

    // The pool's copy of a key, which lives as long as the resolver.
    void* internKey(const XMLCh* const key);
    void makeCachedPool();

    bool fCacheGrammar;
    bool fUseCachedGrammar;
    XMLStringPool fStringPool;
    RefHashTableOf<Grammar>* fGrammarRegistry;
    RefHashTableOf<Grammar>* fCachedGrammarRegistry;
    DatatypeValidatorFactory* fDatatypeFactory;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
