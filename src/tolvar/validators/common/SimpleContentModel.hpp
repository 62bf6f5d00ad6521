// The content model of the simplest shapes: one leaf, or one operator
// (?, *, +, choice, sequence) over one or two leaves. It answers from a
// table of the operator and the child count, without an automaton.
#ifndef TOLVAR_VALIDATORS_COMMON_SIMPLECONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_SIMPLECONTENTMODEL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

class MemoryManager;

class SimpleContentModel : public XMLContentModel {
public:
    // Copies both names; a missing one becomes an empty name with the
    // invalid element id. dtd: compare raw names instead of namespaces.
    SimpleContentModel(const bool dtd, QName* const firstChild, QName* const secondChild,
        const ContentSpecNode::NodeTypes cmOp, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SimpleContentModel() override;

    // An operator outside Leaf .. Sequence throws RuntimeException.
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
    template <class TMatch>
    int validateWith(QName** const children, const unsigned int childCount, TMatch matches) const;

    QName* fFirstChild;
    QName* fSecondChild;
    ContentSpecNode::NodeTypes fOp;
    bool fDTD;
};

} // namespace tolvar

#endif
