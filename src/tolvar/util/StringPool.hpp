// XMLStringPool maps strings to small ids and back: each string is stored
// once, the first one added gets id 1, and an id turns back into its
// string with one array read. A null string and an empty one share an id.
#ifndef TOLVAR_UTIL_STRINGPOOL_HPP
#define TOLVAR_UTIL_STRINGPOOL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLStringPool : public XMemory {
public:
    // modulus: the first bucket count of the string-to-id table.
    XMLStringPool(const unsigned int modulus, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLStringPool();

    XMLStringPool(const XMLStringPool&) = delete;
    XMLStringPool& operator=(const XMLStringPool&) = delete;

    unsigned int addOrFind(const XMLCh* const newString);

    // 0 when the string is not in the pool.
    unsigned int getId(const XMLCh* const toFind) const;

    // The pool's copy of the string of an id given out; any other id throws.
    const XMLCh* getValueForId(const unsigned int id) const;

    bool exists(const XMLCh* const newString) const;
    bool exists(const unsigned int id) const { return id > 0 && id < fCurId; }

    // Forgets every string; ids start again at 1.
    void flushAll();

    // One string of the pool with its id; it owns its copy of the string.
    struct PoolElem : public XMemory {
        PoolElem(const XMLCh* const string, const unsigned int id, MemoryManager* const manager);
        ~PoolElem();

        void reset(const XMLCh* const string, const unsigned int id);

        PoolElem(const PoolElem&) = delete;
        PoolElem& operator=(const PoolElem&) = delete;

        unsigned int fId;
        XMLCh* fString;
        MemoryManager* fMemoryManager;
    };

protected:
    unsigned int addNewEntry(const XMLCh* const newString);

private:
    MemoryManager* fMemoryManager;
    // Slot i holds the entry of id i; slot 0 is never used.
    PoolElem** fIdMap;
    RefHashTableOf<PoolElem>* fHashTable;
    unsigned int fMapCapacity;
    unsigned int fCurId;
};

} // namespace tolvar

#endif
