/*
 * Checks the children of an element with mixed content against a flat list of the leaves and
 * wildcards in its content specification. The constructor flattens the tree into the parallel
 * arrays fChildren and fChildTypes, then indexes the leaf names. Ordered models match element
 * children to entries one by one; unordered models accept a child that some entry admits.
 * Character data is skipped, and a check returns -1 or the index of the first child that does not
 * fit. The entries point at the tree's own names, so the tree has to outlive the model.
 */
#include <tolvar/validators/common/MixedContentModel.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/validators/common/ContentModelMatch.hpp>
#include <tolvar/validators/common/ContentModelNameIndex.hpp>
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
    // The entry's name carries the namespace to compare with: if its URI id is 5, a child with id
    // 7 is admitted and one with id 5 is not.
    case ContentSpecNode::AnyOther:
        return child.getURI() != entry.getURI();
    // Leaves end up here too, because validateContent passes every entry after its name lookup has
    // failed.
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
    , fLeafIndex(0)
    , fHasWildcards(false)
    , fHasDups(false)
    , fMemoryManager(manager)
{
    if (!parentContentSpec)
        ThrowXML(RuntimeException, XMLExcepts::ParentElementNoContentSpecNode);
    // The destructor does not run for an object whose constructor throws, so whatever was built so
    // far is released here.
    try {
        buildChildList(parentContentSpec);
        buildIndex();
    } catch (...) {
        cleanUp();
        throw;
    }
}

MixedContentModel::~MixedContentModel()
{
    cleanUp();
}

void MixedContentModel::cleanUp()
{
    delete fLeafIndex;
    fLeafIndex = 0;
    // Only the array of pointers is freed; the names themselves belong to the content
    // specification tree.
    fMemoryManager->deallocate(fChildren);
    fChildren = 0;
    fMemoryManager->deallocate(fChildTypes);
    fChildTypes = 0;
}

void MixedContentModel::buildChildList(ContentSpecNode* const curNode)
{
    // The number of entries is unknown until the walk ends, so they gather in growing vectors and
    // are then copied into arrays of the exact size.
    ValueVectorOf<QName*> names(64, fMemoryManager);
    ValueVectorOf<ContentSpecNode::NodeTypes> types(64, fMemoryManager);

    // Left before right, with an explicit stack: a DTD chains its names.
    detail::TreeWalkStack<ContentSpecNode*> pending(fMemoryManager);
    pending.push(curNode);
    while (!pending.empty()) {
        ContentSpecNode* const node = pending.pop();
        // Branches are pushed without a check, so missing ones are dropped here.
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
            // The stack returns the last push first, so the second branch goes in first. The
            // sequence (a, (b, c)) comes out as a, b, c, the order that ordered models match
            // against.
            pending.push(node->getSecond());
            pending.push(node->getFirst());
            break;
        case ContentSpecNode::ZeroOrOne:
        case ContentSpecNode::ZeroOrMore:
        case ContentSpecNode::OneOrMore:
            // Only the names below the operator are kept: (a|b)* adds the entries a and b, and the
            // repetition is not recorded.
            pending.push(node->getFirst());
            break;
        default:
            break;
        }
    }

    const unsigned int count = names.size();
    // The first array stays in a local until the second exists. Were it already in fChildren, the
    // handler below and the constructor's cleanUp would both free it.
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

void MixedContentModel::buildIndex()
{
    const ContentModelNameIndex::KeyKinds kind = fDTD ? ContentModelNameIndex::RawName : ContentModelNameIndex::Name;

    // Two entries of any type that match each other are duplicates.
    ContentModelNameIndex all(kind, fMemoryManager);
    all.reset(fCount);
    bool dups = false;
    // An answer other than the entry's own index means that an earlier entry has the same name.
    // For a, b, a the third call passes 2 and gets 0, which ends the loop with dups set.
    for (unsigned int index = 0; index < fCount && !dups; ++index)
        dups = all.add(*fChildren[index], ContentSpecNode::Leaf, index) != index;

    // The new index is filled on the side and replaces the old one only after the last step that
    // can throw, so a failed rebuild leaves the model with its previous index and flags.
    ContentModelNameIndex* const leaves = new (fMemoryManager) ContentModelNameIndex(kind, fMemoryManager);
    Janitor<ContentModelNameIndex> janLeaves(leaves);
    leaves->reset(fCount);
    bool wildcards = false;
    for (unsigned int index = 0; index < fCount; ++index) {
        if (fChildTypes[index] == ContentSpecNode::Leaf)
            leaves->add(*fChildren[index], ContentSpecNode::Leaf, index);
        else
            wildcards = true;
    }
    delete fLeafIndex;
    fLeafIndex = janLeaves.orphan();
    fHasWildcards = wildcards;
    fHasDups = dups;
}

bool MixedContentModel::hasDups() const
{
    return fHasDups;
}

// The leaf test is a parameter so that plain name comparison and substitution groups share one
// walk. In ordered models index counts all children but entry only element children: for text, a,
// b against the entries a, c, the text uses no entry, a fits entry 0, and b fails against c,
// giving 2.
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
            // Of the types that buildChildList stores, only Any reaches the final true.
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

        // Only validateContentSpecial gets here, since validateContent handles unordered models
        // itself. A match does not use up the entry, so one entry a admits any number of a
        // children.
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
    // Ordered models cannot use the name index, because a child has to fit the entry at its own
    // place and not just some entry.
    if (fOrdered) {
        if (fDTD)
            return validateWith(children, childCount, detail::dtdMatch);
        return validateWith(children, childCount, detail::namespaceMatch);
    }

    // Any entry that admits the child will do, so the leaf entries are
    // looked up by name before the wildcards are tried in list order.
    for (unsigned int index = 0; index < childCount; ++index) {
        const QName& child = *children[index];
        if (child.getURI() == XMLElementDecl::fgPCDataElemId)
            continue;
        if (fLeafIndex->find(child) != ContentModelNameIndex::kNotFound)
            continue;
        bool found = false;
        // Without wildcards the condition fails at once, so a child whose name was not found is
        // rejected without a scan of the list.
        for (unsigned int entry = 0; fHasWildcards && entry < fCount && !found; ++entry)
            found = wildcardAdmits(fChildTypes[entry], child, *fChildren[entry]);
        if (!found)
            return static_cast<int>(index);
    }
    return -1;
}

int MixedContentModel::validateContentSpecial(QName** const children, const unsigned int childCount,
    const unsigned int, GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool) const
{
    // A child may stand in for a leaf with a different name, which a lookup by the child's own
    // name would miss, so each leaf is put to the comparator. The comparator lives for this one
    // call, and the lambda holds it by reference.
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
        // The current id is the position in pContentSpecOrgURI that holds the original one: an
        // entry with id 3 takes the value in slot 3. The three reserved ids are no such positions
        // and must not be used as an index. This may run only once for a model, as a second pass
        // would treat restored ids as positions again.
        const unsigned int uriId = fChildren[index]->getURI();
        if (uriId != XMLContentModel::gEOCFakeId && uriId != XMLElementDecl::fgInvalidElemId
            && uriId != XMLElementDecl::fgPCDataElemId)
            fChildren[index]->setURI(pContentSpecOrgURI[uriId]);
    }
    // The leaf index was built while the names had their earlier ids, so lookups need a new one.
    // The duplicate flag is worked out again as well, since it too depends on how the names
    // compare.
    buildIndex();
}

} // namespace tolvar
