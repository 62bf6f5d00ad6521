// The content model of mixed content: the element names and wildcards that
// may appear among the character data, in any order and number. Its list
// points into the specification tree, which must outlive the model.
#ifndef TOLVAR_VALIDATORS_COMMON_MIXEDCONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_MIXEDCONTENTMODEL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

class ContentModelNameIndex;
class MemoryManager;

class MixedContentModel : public XMLContentModel {
public:
    // A null tree throws RuntimeException. ordered: each child must match
    // the entry at its place in the list (no creator asks for it).
    MixedContentModel(const bool dtd, ContentSpecNode* const parentContentSpec, const bool ordered = false,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~MixedContentModel() override;

    // Whether two entries name the same element.
    bool hasDups() const;

    int validateContent(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId) const override;
    int validateContentSpecial(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool) const override;
    void checkUniqueParticleAttribution(SchemaGrammar* const pGrammar, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool, XMLValidator* const pValidator,
        unsigned int* const pContentSpecOrgURI) override;
    ContentLeafNameTypeVector* getContentLeafNameTypeVector() const override { return 0; }
    unsigned int getTransition(const unsigned int, const unsigned int) const override { return gInvalidTrans; }

private:
    void buildChildList(ContentSpecNode* const curNode);
    // The index of the leaf entries and the duplicate flag, made again
    // when the entries' URI ids change.
    void buildIndex();
    void cleanUp();
    template <class TLeafMatch>
    int validateWith(QName** const children, const unsigned int childCount, TLeafMatch leafMatches) const;

    unsigned int fCount;
    QName** fChildren;
    ContentSpecNode::NodeTypes* fChildTypes;
    bool fOrdered;
    bool fDTD;
    // Finds a child's leaf entry in one probe; the wildcard entries, if
    // any, are tried after it.
    ContentModelNameIndex* fLeafIndex;
    bool fHasWildcards;
    bool fHasDups;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
