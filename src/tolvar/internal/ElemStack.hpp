// The open elements of a scan, one level each: the element's declaration,
// the reader its start tag began in, the children seen so far (for content
// models), the prefixes its start tag bound, and the validating scanners'
// per-element state. It answers which namespace a prefix is bound to at the
// current point. Levels and their arrays are kept and reused, so a scan
// allocates only when it goes deeper or wider than before.
#ifndef TOLVAR_INTERNAL_ELEMSTACK_HPP
#define TOLVAR_INTERNAL_ELEMSTACK_HPP

#include <tolvar/internal/ElemStackSupport.hpp>
#include <tolvar/internal/PrefixBindings.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Grammar;
class MemoryManager;
class QName;
class XMLElementDecl;

class ElemStack : public XMemory {
public:
    // One prefix binding: the prefix's id in the stack's pool and the URI id.
    struct PrefMapElem {
        unsigned int fPrefId;
        unsigned int fURIId;
    };

    struct StackElem : public XMemory {
        // Not owned; null for a level pushed without one.
        XMLElementDecl* fElementDecl;
        // All ones when not given.
        unsigned int fReaderNumber;
        unsigned int fChildCapacity;
        unsigned int fChildCount;
        // The children's names, not owned.
        QName** fChildren;
        PrefMapElem* fBindings;
        unsigned int fBindingCapacity;
        unsigned int fBindingCount;
        bool fValidating;
        int fScope;
        Grammar* fLevelGrammar;
        unsigned int fElementURIId;
    };

    // In attribute mode an empty prefix means no namespace; in element mode
    // it means the default namespace.
    enum MapModes { Mode_Attribute = 0, Mode_Element = 1 };

    ElemStack(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ElemStack();

    ElemStack(const ElemStack&) = delete;
    ElemStack& operator=(const ElemStack&) = delete;

    // Push a level; the result is its index (the depth before the push).
    unsigned int addLevel() { return pushLevel(0, 0xFFFFFFFF); }
    unsigned int addLevel(XMLElementDecl* const toSet, const unsigned int readerNum)
    {
        return pushLevel(toSet, readerNum);
    }

    // Replaces the top level's declaration and reader number.
    const StackElem* setElement(XMLElementDecl* const toSet, const unsigned int readerNum);

    // Records a child on the top level, or with toParent on the level below
    // it; the result is the child's index there.
    unsigned int addChild(QName* const child, const bool toParent);

    const StackElem* topElement() const { return topLevel(); }

    // The level just removed, valid until the next push.
    const StackElem* popTop()
    {
        if (!fLevelCount)
            throwPopEmpty();
        const StackElem* const level = fLevels[--fLevelCount];
        if (level->fBindingCount) {
            ++fBindingsVersion;
            fInForce.popAbove(fLevelCount);
        }
        return level;
    }

    // Changes whenever the bindings in force change (a binding made, a level
    // with bindings popped, a reset), so that a scanner may keep what a
    // lookup answered until then.
    unsigned long long getBindingsVersion() const { return fBindingsVersion; }

    // Binds a prefix on the top level; the empty prefix binds the default
    // namespace. A prefix bound twice on one level keeps its first binding.
    void addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId);

    // The URI id the prefix is bound to here. An unbound prefix sets
    // unknown and gives the unknown-namespace id; "xml" and "xmlns" need no
    // binding.
    unsigned int mapPrefixToURI(const XMLCh* const prefixToMap, const MapModes mode, bool& unknown) const;

    // Empties the stack (keeping its levels) and takes the scanner's ids.
    void reset(const unsigned int emptyId, const unsigned int unknownId, const unsigned int xmlId,
        const unsigned int xmlNSId);

    bool isEmpty() const { return fLevelCount == 0; }
    unsigned int getLevel() const { return fLevelCount; }

    // The top level's validating scanners' state; an empty stack throws.
    bool getValidating() const { return topLevel()->fValidating; }
    void setValidating(const bool validating) { topLevel()->fValidating = validating; }
    int getScope() const { return topLevel()->fScope; }
    void setScope(const int scope) { topLevel()->fScope = scope; }
    Grammar* getLevelGrammar() const { return topLevel()->fLevelGrammar; }
    void setLevelGrammar(Grammar* const grammar) { topLevel()->fLevelGrammar = grammar; }
    unsigned int getElementURIId() const { return topLevel()->fElementURIId; }
    void setElementURIId(const unsigned int uriId) { topLevel()->fElementURIId = uriId; }

private:
    StackElem* topLevel() const
    {
        if (!fLevelCount)
            throwEmpty();
        return fLevels[fLevelCount - 1];
    }

    unsigned int pushLevel(XMLElementDecl* const toSet, const unsigned int readerNum)
    {
        if (fLevelCount == fLevelCapacity || !fLevels[fLevelCount])
            makeRoomForLevel();
        StackElem* const level = fLevels[fLevelCount];
        level->fElementDecl = toSet;
        level->fReaderNumber = readerNum;
        level->fChildCount = 0;
        level->fBindingCount = 0;
        level->fValidating = false;
        level->fScope = -1;
        level->fLevelGrammar = 0;
        level->fElementURIId = fIds.fUnknownNamespaceId;
        return fLevelCount++;
    }

    // Grows the level array when it is full and makes the level of the next
    // slot when it was never used.
    void makeRoomForLevel();
    [[noreturn]] static void throwEmpty();
    [[noreturn]] static void throwPopEmpty();

    // The prefix and URI ids the lookup answers with.
    detail::ElemStackIds fIds;
    XMLStringPool fPrefixPool;
    // What the levels' bindings make of each prefix, for the lookup.
    PrefixBindings fInForce;
    StackElem** fLevels;
    unsigned int fLevelCapacity;
    unsigned int fLevelCount;
    unsigned long long fBindingsVersion;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
