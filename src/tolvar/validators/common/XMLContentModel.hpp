// The interface of a compiled content model: it checks an element's
// children (their names, in document order) and answers -1 when they fit,
// else the index of the first child that does not, or the child count
// when the children end before the model is satisfied.
#ifndef TOLVAR_VALIDATORS_COMMON_XMLCONTENTMODEL_HPP
#define TOLVAR_VALIDATORS_COMMON_XMLCONTENTMODEL_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class ContentLeafNameTypeVector;
class GrammarResolver;
class QName;
class SchemaGrammar;
class XMLStringPool;
class XMLValidator;

class XMLContentModel : public XMemory {
public:
    // No transition; also the state value that stands for no state.
    static constexpr unsigned int gInvalidTrans = 0xFFFFFFFF;
    // The URI id of the DFA model's end-of-content leaf (-15).
    static constexpr unsigned int gEOCFakeId = 0xFFFFFFF1;
    // The URI id reserved for empty (epsilon) leaves (-14).
    static constexpr unsigned int gEpsilonFakeId = 0xFFFFFFF2;

    virtual ~XMLContentModel() {}

    // Character data, where a validator passes it, is a child whose URI id
    // is XMLElementDecl::fgPCDataElemId. emptyNamespaceId is not read.
    virtual int validateContent(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId) const = 0;

    // The same check, where an element also fits a particle that it may
    // substitute for.
    virtual int validateContentSpecial(QName** const children, const unsigned int childCount,
        const unsigned int emptyNamespaceId, GrammarResolver* const pGrammarResolver,
        XMLStringPool* const pStringPool) const = 0;

    // Puts back the URI ids (the names carry indexes into pContentSpecOrgURI)
    // and reports each pair of particles that violates unique particle
    // attribution through the validator. Only for models made for it.
    virtual void checkUniqueParticleAttribution(SchemaGrammar* const pGrammar,
        GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool, XMLValidator* const pValidator,
        unsigned int* const pContentSpecOrgURI) = 0;

    // The names and types of the model's alphabet; null for models without one.
    virtual ContentLeafNameTypeVector* getContentLeafNameTypeVector() const = 0;

    // The next state from a state on an element-map index, gInvalidTrans
    // for none; models without states always answer gInvalidTrans.
    virtual unsigned int getTransition(const unsigned int currentState, const unsigned int elementIndex) const = 0;

protected:
    XMLContentModel() {}

    XMLContentModel(const XMLContentModel&) = delete;
    XMLContentModel& operator=(const XMLContentModel&) = delete;
};

} // namespace tolvar

#endif
