/*
 * Checks an element's children against one leaf, or one operator over one or two leaves, by
 * branching on the operator and the child count. The constructor stores its own copies of both
 * names, so neither pointer is null afterwards, and the destructor frees them. validateContent and
 * validateContentSpecial differ only in the match function they hand to validateWith, which does
 * the counting and picks the answer. checkUniqueParticleAttribution changes the model: it rewrites
 * the URI ids of the stored names.
 */
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/ContentModelMatch.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <initializer_list>

namespace tolvar {

namespace {

// A copy of name, or the placeholder for a missing leaf. Its raw name is
// made now, so that checking never writes to the model.
QName* copyOrPlaceholder(const QName* const name, MemoryManager* const manager)
{
    QName* const copy = new (manager) QName(manager);
    // Frees the copy if filling it in or building its raw name throws; orphan then hands it to the
    // caller.
    Janitor<QName> janCopy(copy);
    if (name)
        copy->setValues(*name);
    else
        copy->setName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, XMLElementDecl::fgInvalidElemId);
    copy->getRawName();
    return janCopy.orphan();
}

} // namespace

SimpleContentModel::SimpleContentModel(const bool dtd, QName* const firstChild, QName* const secondChild,
    const ContentSpecNode::NodeTypes cmOp, MemoryManager* const manager)
    : fFirstChild(0)
    , fSecondChild(0)
    , fOp(cmOp)
    , fDTD(dtd)
{
    // No destructor runs for an object whose constructor throws, so the janitor holds the first
    // copy until the second one exists.
    Janitor<QName> janFirst(copyOrPlaceholder(firstChild, manager));
    fSecondChild = copyOrPlaceholder(secondChild, manager);
    fFirstChild = janFirst.orphan();
}

SimpleContentModel::~SimpleContentModel()
{
    delete fFirstChild;
    delete fSecondChild;
}

// matches takes the child first and the model's name second. The order matters for substitution,
// which holds in one direction only.
template <class TMatch>
int SimpleContentModel::validateWith(QName** const children, const unsigned int childCount, TMatch matches) const
{
    switch (fOp) {
    case ContentSpecNode::Leaf:
        if (childCount == 0 || !matches(*children[0], *fFirstChild))
            return 0;
        return childCount > 1 ? 1 : -1;
    case ContentSpecNode::ZeroOrOne:
        if (childCount == 1 && !matches(*children[0], *fFirstChild))
            return 0;
        // No child at all fits; with two or more, index 1 is the first one too many.
        return childCount > 1 ? 1 : -1;
    case ContentSpecNode::OneOrMore:
        if (childCount == 0)
            return 0;
        // Once one child is known to be present, + asks the same of the children as * does.
        [[fallthrough]];
    case ContentSpecNode::ZeroOrMore:
        for (unsigned int index = 0; index < childCount; ++index) {
            if (!matches(*children[index], *fFirstChild))
                return static_cast<int>(index);
        }
        return -1;
    case ContentSpecNode::Choice:
        if (childCount == 0)
            return 0;
        if (!matches(*children[0], *fFirstChild) && !matches(*children[0], *fSecondChild))
            return 0;
        return childCount > 1 ? 1 : -1;
    case ContentSpecNode::Sequence:
        // The count is settled before any name is compared: no child gives 0, a single child gives
        // 1, the place of the absent second, and three or more give 2, the first surplus index.
        if (childCount < 2)
            return static_cast<int>(childCount);
        if (childCount > 2)
            return 2;
        if (!matches(*children[0], *fFirstChild))
            return 0;
        if (!matches(*children[1], *fSecondChild))
            return 1;
        return -1;
    default:
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
    }
}

int SimpleContentModel::validateContent(
    QName** const children, const unsigned int childCount, const unsigned int) const
{
    if (fDTD)
        return validateWith(children, childCount, detail::dtdMatch);
    return validateWith(children, childCount, detail::namespaceMatch);
}

int SimpleContentModel::validateContentSpecial(QName** const children, const unsigned int childCount,
    const unsigned int, GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool) const
{
    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    // The plain name match comes first, so the comparator is asked only about a child that differs
    // from the particle.
    return validateWith(children, childCount, [&comparator](QName& child, QName& name) {
        return detail::namespaceMatch(child, name) || comparator.isEquivalentTo(&child, &name);
    });
}

void SimpleContentModel::checkUniqueParticleAttribution(SchemaGrammar* const pGrammar,
    GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool, XMLValidator* const pValidator,
    unsigned int* const pContentSpecOrgURI)
{
    for (QName* const name : { fFirstChild, fSecondChild }) {
        const unsigned int uriId = name->getURI();
        // These reserved ids are not indexes and would read far outside the table. The ids put
        // back are not indexes either, so this step must run only once per model.
        if (uriId != gEOCFakeId && uriId != XMLElementDecl::fgInvalidElemId
            && uriId != XMLElementDecl::fgPCDataElemId)
            name->setURI(pContentSpecOrgURI[uriId]);
    }
    // Only a choice can offer the same child to two particles; the other shapes have one particle
    // or fix it by position.
    if (fOp != ContentSpecNode::Choice)
        return;
    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    if (TolvarElementWildcard::conflict(
            pGrammar, ContentSpecNode::Leaf, fFirstChild, ContentSpecNode::Leaf, fSecondChild, &comparator))
        pValidator->emitError(
            XMLValid::ViolateUniqueParticleAttributionRule, fFirstChild->getRawName(), fSecondChild->getRawName());
}

} // namespace tolvar
