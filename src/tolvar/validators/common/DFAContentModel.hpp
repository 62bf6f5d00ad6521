// The general content model: a content specification of leaves,
// wildcards, ?, *, +, choices and sequences compiled into a deterministic
// automaton by the follow-position construction, whose alphabet is the
// distinct leaf names (the element map).
//
// A leaf or wildcard whose own bounds are not (1, 1) is one counted
// position: the check keeps the number of consecutive children it has
// matched, repeats it while the count is below its maximum and leaves it
// only once the count has reached its minimum. Bounds (0, 1), (0, -1) and
// (1, -1) read as ?, * and +; a maximum of 0 matches nothing; a negative
// minimum counts as 0 and any negative maximum as unbounded. A counted
// position under * or + (which could enter it again from itself) or in an
// all group is not supported.
//
// Building is bounded: a model of more than 16,384 positions, whose tables
// would pass 64 MiB, whose automaton would pass max(65,536, positions + 1)
// states or 2^24 transition-table entries, or that takes too many steps to
// build, is refused with RuntimeException ("too complex"), as is a
// counted position where it is not supported.
#ifndef TOLVAR_VALIDATORS_COMMON_DFACONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_DFACONTENTMODEL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

class ContentModelNameIndex;
class MemoryManager;

class DFAContentModel : public XMLContentModel {
public:
    // The tree is only read; the model keeps copies of its names. dtd:
    // compare raw names; isMixed: skip character-data children.
    DFAContentModel(const bool dtd, ContentSpecNode* const elemContentSpec,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DFAContentModel(const bool dtd, ContentSpecNode* const elemContentSpec, const bool isMixed,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DFAContentModel() override;

    int validateContent(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId) const override;
    int validateContentSpecial(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool) const override;
    void checkUniqueParticleAttribution(SchemaGrammar* const pGrammar, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool, XMLValidator* const pValidator,
        unsigned int* const pContentSpecOrgURI) override;
    // Null unless a leaf is a wildcard.
    ContentLeafNameTypeVector* getContentLeafNameTypeVector() const override { return fLeafNameTypeVector; }
    // A state or index outside the table throws ArrayIndexOutOfBoundsException.
    // The repeat of a counted position shows as a transition to the state
    // that repeats it, whatever the count.
    unsigned int getTransition(const unsigned int currentState, const unsigned int elementIndex) const override;

private:
    struct BuildWork;

    // Per state, in models with counted positions: the element-map entry
    // on which the state's counted position repeats (none when the state
    // has no counted position), its bounds, and where that entry leads
    // once the count has reached the maximum.
    struct CountedState {
        unsigned int fEntry;
        unsigned int fMin;
        unsigned int fMax;
        unsigned int fExit;
    };

    void buildDFA(ContentSpecNode* const curNode);
    void buildElementMap(BuildWork& work);
    void buildStates(BuildWork& work);
    unsigned int* makeDefStateList() const;
    // Steps through the children; nextState gives the state after a child
    // from the current state's row, or gInvalidTrans.
    template <class TNextState>
    int runChildren(QName** const children, const unsigned int childCount, TNextState nextState) const;
    // The same with the counts of counted positions; admits tells whether
    // a child fits an element-map entry.
    template <class TAdmits>
    int runCounted(QName** const children, const unsigned int childCount, TAdmits admits) const;
    void cleanUp();

    QName** fElemMap;
    ContentSpecNode::NodeTypes* fElemMapType;
    unsigned int fElemMapSize;
    bool fEmptyOk;
    unsigned int fEOCPos;
    bool* fFinalStateFlags;
    unsigned int fLeafCount;
    ContentSpecNode::NodeTypes* fLeafListType;
    unsigned int** fTransTable;
    unsigned int fTransTableSize;
    bool fDTD;
    bool fIsMixed;
    ContentLeafNameTypeVector* fLeafNameTypeVector;
    // Finds a child's entry by raw name in one probe (DTD models only).
    ContentModelNameIndex* fElemMapIndex;
    // Null unless the model has a counted position.
    CountedState* fCountedStates;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
