// The general content model: a content specification of leaves,
// wildcards, ?, *, +, choices and sequences compiled into a deterministic
// automaton by the follow-position construction, whose alphabet is the
// distinct leaf names (the element map). Building is bounded: a model
// whose automaton would pass max(65,536, leaf count + 1) states or 2^24
// transition-table entries is refused with RuntimeException.
#ifndef TOLVAR_VALIDATORS_COMMON_DFACONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_DFACONTENTMODEL_HPP

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

class CMElementLeaf;
class CMNode;
class ContentModelNameIndex;
class CMStateSet;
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
    unsigned int getTransition(const unsigned int currentState, const unsigned int elementIndex) const override;

private:
    void buildDFA(ContentSpecNode* const curNode);
    CMNode* buildSyntaxTree(ContentSpecNode* const curNode);
    void postTreeBuildInit(CMNode* const nodeCur);
    void calcFollowList(CMNode* const curNode);
    void buildElementMap(unsigned int* const leafToEntry);
    // Takes the start set over.
    void buildStates(const unsigned int* const leafToEntry, Janitor<CMStateSet>& start);
    unsigned int* makeDefStateList() const;
    // Steps through the children; nextState gives the state after a child
    // from the current state's row, or gInvalidTrans.
    template <class TNextState>
    int runChildren(QName** const children, const unsigned int childCount, TNextState nextState) const;
    void deleteConstructionData();
    void cleanUp();

    QName** fElemMap;
    ContentSpecNode::NodeTypes* fElemMapType;
    unsigned int fElemMapSize;
    bool fEmptyOk;
    unsigned int fEOCPos;
    bool* fFinalStateFlags;
    CMStateSet** fFollowList;
    CMNode* fHeadNode;
    unsigned int fLeafCount;
    CMElementLeaf** fLeafList;
    ContentSpecNode::NodeTypes* fLeafListType;
    unsigned int** fTransTable;
    unsigned int fTransTableSize;
    bool fDTD;
    bool fIsMixed;
    ContentLeafNameTypeVector* fLeafNameTypeVector;
    // Finds a child's entry by raw name in one probe (DTD models only).
    ContentModelNameIndex* fElemMapIndex;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
