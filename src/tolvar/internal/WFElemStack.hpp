// A lighter element stack with the same prefix handling as ElemStack but no
// declarations or child lists: each level keeps its element's raw name, and
// the bindings of all levels share one array, a level seeing those up to
// its last one. Levels and buffers are kept for reuse.
#ifndef TOLVAR_INTERNAL_WFELEMSTACK_HPP
#define TOLVAR_INTERNAL_WFELEMSTACK_HPP

#include <tolvar/internal/ElemStackSupport.hpp>
#include <tolvar/internal/PrefixBindings.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class WFElemStack : public XMemory {
public:
    struct PrefMapElem {
        unsigned int fPrefId;
        unsigned int fURIId;
    };

    struct StackElem : public XMemory {
        // Index in the shared bindings of the last one this level sees; -1
        // for none.
        int fLastBinding;
        unsigned int fElementURIId;
        // All ones when not given.
        unsigned int fReaderNumber;
        unsigned int fNameCapacity;
        // The element's raw name, terminated; owned.
        XMLCh* fRawName;
    };

    enum MapModes { Mode_Attribute = 0, Mode_Element = 1 };

    WFElemStack(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~WFElemStack();

    WFElemStack(const WFElemStack&) = delete;
    WFElemStack& operator=(const WFElemStack&) = delete;

    // Push a level that sees its parent's bindings; the result is its
    // index. The first form keeps whatever name the reused level held.
    unsigned int addLevel();
    // Copies length units of toSet as the level's name.
    unsigned int addLevel(const XMLCh* const toSet, const unsigned int toSetLen, const unsigned int readerNum);

    const StackElem* setElement(const XMLCh* const toSet, const unsigned int toSetLen, const unsigned int readerNum);

    const StackElem* topElement() const { return topLevel(); }

    // The level just removed, valid until the next push.
    const StackElem* popTop()
    {
        if (!fLevelCount)
            throwPopEmpty();
        fInForce.popAbove(--fLevelCount);
        return fLevels[fLevelCount];
    }

    void addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId);

    // The URI id the prefix is bound to here, innermost binding first; an
    // unbound prefix sets unknown and gives the unknown-namespace id.
    unsigned int mapPrefixToURI(const XMLCh* const prefixToMap, const MapModes mode, bool& unknown) const;

    void reset(const unsigned int emptyId, const unsigned int unknownId, const unsigned int xmlId,
        const unsigned int xmlNSId);

    bool isEmpty() const { return fLevelCount == 0; }
    unsigned int getLevel() const { return fLevelCount; }

    // The top level's URI id; an empty stack throws.
    unsigned int getElementURIId() const { return topLevel()->fElementURIId; }
    void setElementURIId(const unsigned int uriId) { topLevel()->fElementURIId = uriId; }

private:
    StackElem* topLevel() const
    {
        if (!fLevelCount)
            throwEmpty();
        return fLevels[fLevelCount - 1];
    }

    StackElem* pushLevel(const unsigned int readerNum);
    void setName(StackElem* const level, const XMLCh* const toSet, const unsigned int toSetLen);
    [[noreturn]] static void throwEmpty();
    [[noreturn]] static void throwPopEmpty();

    // The prefix and URI ids the lookup answers with.
    detail::ElemStackIds fIds;
    unsigned int fLevelCapacity;
    unsigned int fLevelCount;
    unsigned int fBindingCapacity;
    PrefMapElem* fBindings;
    StackElem** fLevels;
    XMLStringPool fPrefixPool;
    // What the shared bindings make of each prefix, for the lookup.
    PrefixBindings fInForce;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
