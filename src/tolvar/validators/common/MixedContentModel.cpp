#include <tolvar/validators/common/MixedContentModel.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/common/ContentModelMatch.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <cstring>

namespace tolvar {

namespace {

// Whether an entry other than a leaf admits the child.
bool wildcardAdmits(const ContentSpecNode::NodeTypes type, const QName& child, const QName& entry)
{
    switch (type) {
    case ContentSpecNode::Any:
        return true;
    case ContentSpecNode::AnyNamespace:
        return child.getURI() == entry.getURI();
    case ContentSpecNode::AnyOther:
        return child.getURI() != entry.getURI();
    default:
        return false;
    }
}

} // namespace

MixedContentModel::MixedContentModel(
    const bool dtd, ContentSpecNode* const parentContentSpec, const bool ordered, MemoryManager* const manager)
    : fCount(0)
    , fChildren(0)
    , fChildTypes(0)
    , fOrdered(ordered)
    , fDTD(dtd)
    , fMemoryManager(manager)
{
    if (!parentContentSpec)
        ThrowXML(RuntimeException, XMLExcepts::ParentElementNoContentSpecNode);
    buildChildList(parentContentSpec);
}

MixedContentModel::~MixedContentModel()
{
    fMemoryManager->deallocate(fChildren);
    fMemoryManager->deallocate(fChildTypes);
}

void MixedContentModel::buildChildList(ContentSpecNode* const curNode)
{
    ValueVectorOf<QName*> names(64, fMemoryManager);
    ValueVectorOf<ContentSpecNode::NodeTypes> types(64, fMemoryManager);

    // Left before right, with an explicit stack: a DTD chains its names.
    detail::TreeWalkStack<ContentSpecNode*> pending(fMemoryManager);
    pending.push(curNode);
    while (!pending.empty()) {
        ContentSpecNode* const node = pending.pop();
        if (!node)
            continue;
        switch (node->getType()) {
        case ContentSpecNode::Leaf:
        case ContentSpecNode::Any:
        case ContentSpecNode::AnyOther:
        case ContentSpecNode::AnyNamespace:
            // A leaf without a name could match nothing.
            if (node->getElement()) {
                names.addElement(node->getElement());
                types.addElement(node->getType());
            }
            break;
        case ContentSpecNode::Choice:
        case ContentSpecNode::Sequence:
            pending.push(node->getSecond());
            pending.push(node->getFirst());
            break;
        case ContentSpecNode::ZeroOrOne:
        case ContentSpecNode::ZeroOrMore:
        case ContentSpecNode::OneOrMore:
            pending.push(node->getFirst());
            break;
        default:
            break;
        }
    }

    const unsigned int count = names.size();
    QName** const children = detail::allocateArray<QName*>(fMemoryManager, count);
    try {
        fChildTypes = detail::allocateArray<ContentSpecNode::NodeTypes>(fMemoryManager, count);
    } catch (...) {
        fMemoryManager->deallocate(children);
        throw;
    }
    fChildren = children;
    fCount = count;
    if (count) {
        std::memcpy(static_cast<void*>(fChildren), names.rawData(), count * sizeof(QName*));
        std::memcpy(static_cast<void*>(fChildTypes), types.rawData(), count * sizeof(ContentSpecNode::NodeTypes));
    }
    // Raw names are made now, so that checking never writes to the tree.
    if (fDTD) {
        for (unsigned int index = 0; index < fCount; ++index)
            fChildren[index]->getRawName();
    }
}

bool MixedContentModel::hasDups() const
{
    // Both matches are symmetric, so each unordered pair is tried once.
    for (unsigned int first = 0; first < fCount; ++first) {
        const QName& name = *fChildren[first];
        for (unsigned int second = first + 1; second < fCount; ++second) {
            const QName& other = *fChildren[second];
            if (fDTD ? detail::dtdMatch(name, other) : detail::namespaceMatch(name, other))
                return true;
        }
    }
    return false;
}

template <class TLeafMatch>
int MixedContentModel::validateWith(QName** const children, const unsigned int childCount, TLeafMatch leafMatches) const
{
    unsigned int entry = 0;
    for (unsigned int index = 0; index < childCount; ++index) {
        QName& child = *children[index];
        if (child.getURI() == XMLElementDecl::fgPCDataElemId)
            continue;

        if (fOrdered) {
            // More element children than entries cannot fit.
            if (entry >= fCount)
                return static_cast<int>(index);
            const ContentSpecNode::NodeTypes type = fChildTypes[entry];
            const QName& name = *fChildren[entry];
            const bool fits = type == ContentSpecNode::Leaf ? leafMatches(child, name)
                : type == ContentSpecNode::AnyOther         ? child.getURI() != name.getURI()
                : type == ContentSpecNode::AnyNamespace     ? child.getURI() == name.getURI()
                                                            : true;
            if (!fits)
                return static_cast<int>(index);
            ++entry;
            continue;
        }

        bool found = false;
        for (unsigned int candidate = 0; candidate < fCount && !found; ++candidate) {
            const ContentSpecNode::NodeTypes type = fChildTypes[candidate];
            const QName& name = *fChildren[candidate];
            found = type == ContentSpecNode::Leaf ? leafMatches(child, name) : wildcardAdmits(type, child, name);
        }
        if (!found)
            return static_cast<int>(index);
    }
    return -1;
}

int MixedContentModel::validateContent(QName** const children, const unsigned int childCount, const unsigned int) const
{
    if (fDTD)
        return validateWith(children, childCount, detail::dtdMatch);
    return validateWith(children, childCount, detail::namespaceMatch);
}

int MixedContentModel::validateContentSpecial(QName** const children, const unsigned int childCount,
    const unsigned int, GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool) const
{
    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    return validateWith(children, childCount, [&comparator](QName& child, const QName& name) {
        return comparator.isEquivalentTo(&child, const_cast<QName*>(&name));
    });
}

} // namespace tolvar

namespace tolvar {

void MixedContentModel::checkUniqueParticleAttribution(SchemaGrammar* const, GrammarResolver* const,
    XMLStringPool* const, XMLValidator* const, unsigned int* const pContentSpecOrgURI)
{
    // The entries only get their URI ids back: mixed content has no
    // particles that could compete for a child.
    for (unsigned int index = 0; index < fCount; ++index) {
        const unsigned int uriId = fChildren[index]->getURI();
        if (uriId != XMLContentModel::gEOCFakeId && uriId != XMLElementDecl::fgInvalidElemId
            && uriId != XMLElementDecl::fgPCDataElemId)
            fChildren[index]->setURI(pContentSpecOrgURI[uriId]);
    }
}

} // namespace tolvar
