// The content model of an XML Schema all group: each member at most once,
// in any order, every required member present. Its member list points
// into the specification tree, which must outlive the model.
#ifndef TOLVAR_VALIDATORS_COMMON_ALLCONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_ALLCONTENTMODEL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

class ContentSpecNode;
class MemoryManager;

class AllContentModel : public XMLContentModel {
public:
    // The tree holds All nodes over leaves and optional (ZeroOrOne)
    // leaves; anything else throws RuntimeException, as does a null tree.
    AllContentModel(ContentSpecNode* const parentContentSpec, const bool isMixed,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~AllContentModel() override;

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
    template <class TIsMember>
    int validateWith(QName** const children, const unsigned int childCount, TIsMember isMember) const;

    MemoryManager* fMemoryManager;
    unsigned int fCount;
    QName** fChildren;
    int* fChildOptional;
    unsigned int fNumRequired;
    bool fIsMixed;
};

} // namespace tolvar

#endif
