/*
 * Matches the children of an element against an unordered group. The constructor flattens the
 * specification tree into two parallel arrays, member names and optional flags, plus a count of
 * the required members; validateContent and validateContentSpecial then share one matching loop
 * and differ only in how two names are compared. checkUniqueParticleAttribution rewrites the
 * members' URI ids in place, so those ids change for later matching as well.
 */
#include <tolvar/validators/common/AllContentModel.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/common/ContentModelMatch.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <cstring>

namespace tolvar {

namespace {

// Groups up to this size keep their seen flags on the stack, so checking
// them allocates nothing.
const unsigned int kLocalSeenFlags = 256;

} // namespace

AllContentModel::AllContentModel(ContentSpecNode* const parentContentSpec, const bool isMixed,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fCount(0)
    , fChildren(0)
    , fChildOptional(0)
    , fNumRequired(0)
    , fIsMixed(isMixed)
{
    if (!parentContentSpec)
        ThrowXML(RuntimeException, XMLExcepts::ParentElementNoContentSpecNode);
    buildChildList(parentContentSpec);
}

AllContentModel::~AllContentModel()
{
    // Only the arrays are freed; the names they point to belong to the specification tree.
    fMemoryManager->deallocate(fChildren);
    fMemoryManager->deallocate(fChildOptional);
}

// Walks the tree with an explicit stack, so a long chain of All nodes does not deepen the call
// stack. Names and flags are collected in vectors first and copied to exact-size arrays at the
// end.
void AllContentModel::buildChildList(ContentSpecNode* const curNode)
{
    ValueVectorOf<QName*> names(64, fMemoryManager);
    ValueVectorOf<int> optional(64, fMemoryManager);
    unsigned int required = 0;

    detail::TreeWalkStack<ContentSpecNode*> pending(fMemoryManager);
    pending.push(curNode);
    while (!pending.empty()) {
        ContentSpecNode* const node = pending.pop();
        if (!node)
            continue;
        const ContentSpecNode::NodeTypes type = node->getType();
        if (type == ContentSpecNode::All) {
            // The second child is pushed first so that the first is popped first, which keeps the
            // members in tree order.
            pending.push(node->getSecond());
            pending.push(node->getFirst());
        } else if (type == ContentSpecNode::Leaf) {
            names.addElement(node->getElement());
            optional.addElement(0);
            ++required;
        } else if (type == ContentSpecNode::ZeroOrOne && node->getFirst()
            && node->getFirst()->getType() == ContentSpecNode::Leaf) {
            names.addElement(node->getFirst()->getElement());
            optional.addElement(1);
        } else {
            ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
        }
    }

    const unsigned int count = names.size();
    // Held in a local until the second allocation succeeds. The constructor calls this method, and
    // a destructor does not run for an object whose constructor throws, so the first array must be
    // freed by hand.
    QName** const children = detail::allocateArray<QName*>(fMemoryManager, count);
    try {
        fChildOptional = detail::allocateArray<int>(fMemoryManager, count);
    } catch (...) {
        fMemoryManager->deallocate(children);
        throw;
    }
    fChildren = children;
    fCount = count;
    fNumRequired = required;
    if (count) {
        std::memcpy(static_cast<void*>(fChildren), names.rawData(), count * sizeof(QName*));
        std::memcpy(fChildOptional, optional.rawData(), count * sizeof(int));
    }
}

// Returns -1 on a match, the index of the first child that fits no member or repeats one, or
// childCount when a required member is missing. With members a, b? and c, two are required: "c a"
// gives -1, "a a" gives 1, and "a b" gives 2 because c never came.
template <class TIsMember>
int AllContentModel::validateWith(QName** const children, const unsigned int childCount, TIsMember isMember) const
{
    if (fNumRequired == 0 && childCount == 0)
        return -1;

    bool localSeen[kLocalSeenFlags];
    bool* seen = localSeen;
    ArrayJanitor<bool> janSeen(0, fMemoryManager);
    // A group of exactly 256 members still fits the stack array.
    if (fCount > kLocalSeenFlags) {
        seen = detail::allocateArray<bool>(fMemoryManager, fCount);
        janSeen.reset(seen, fMemoryManager);
    }
    std::memset(seen, 0, fCount * sizeof(bool));

    unsigned int requiredSeen = 0;
    for (unsigned int index = 0; index < childCount; ++index) {
        QName& child = *children[index];
        // Text in a mixed model is no member and may appear anywhere, so it neither matches nor
        // fails.
        if (fIsMixed && child.getURI() == XMLElementDecl::fgPCDataElemId)
            continue;
        unsigned int member = 0;
        // Takes the first member that fits, and member equals fCount when none does.
        while (member < fCount && !(fChildren[member] && isMember(child, *fChildren[member])))
            ++member;
        if (member == fCount || seen[member])
            return static_cast<int>(index);
        seen[member] = true;
        // Each member is counted at most once, since a repeat has already returned above. The
        // final comparison with fNumRequired therefore proves that none is missing.
        if (!fChildOptional[member])
            ++requiredSeen;
    }
    return requiredSeen == fNumRequired ? -1 : static_cast<int>(childCount);
}

int AllContentModel::validateContent(QName** const children, const unsigned int childCount, const unsigned int) const
{
    return validateWith(children, childCount, detail::namespaceMatch);
}

// Like validateContent, but a child may also match through its substitution group. The child is
// the first argument and the declared member the second, as substitution works in one direction
// only.
int AllContentModel::validateContentSpecial(QName** const children, const unsigned int childCount,
    const unsigned int, GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool) const
{
    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    return validateWith(children, childCount, [&comparator](QName& child, QName& name) {
        return comparator.isEquivalentTo(&child, &name);
    });
}

// Translates the members' URI ids, then tests them for ambiguity. The translation overwrites the
// ids, so running it again would use translated ids as indexes.
void AllContentModel::checkUniqueParticleAttribution(SchemaGrammar* const pGrammar,
    GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool, XMLValidator* const pValidator,
    unsigned int* const pContentSpecOrgURI)
{
    // Members carry indexes into the caller's table; a reserved id is no
    // index and would be read far past its end, so it stays as it is.
    for (unsigned int index = 0; index < fCount; ++index) {
        QName* const name = fChildren[index];
        const unsigned int uriId = name->getURI();
        if (uriId != gEOCFakeId && uriId != gEpsilonFakeId && uriId != XMLElementDecl::fgInvalidElemId
            && uriId != XMLElementDecl::fgPCDataElemId)
            name->setURI(pContentSpecOrgURI[uriId]);
    }

    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    for (unsigned int first = 0; first < fCount; ++first) {
        // Starting after first visits each unordered pair once: three members give 0-1, 0-2 and
        // 1-2. A conflict does not stop the loop, so each ambiguous pair is reported.
        for (unsigned int second = first + 1; second < fCount; ++second) {
            QName* const name1 = fChildren[first];
            QName* const name2 = fChildren[second];
            if (fIsMixed
                && (name1->getURI() == XMLElementDecl::fgPCDataElemId
                    || name2->getURI() == XMLElementDecl::fgPCDataElemId))
                continue;
            if (TolvarElementWildcard::conflict(
                    pGrammar, ContentSpecNode::Leaf, name1, ContentSpecNode::Leaf, name2, &comparator))
                pValidator->emitError(
                    XMLValid::ViolateUniqueParticleAttributionRule, name1->getRawName(), name2->getRawName());
        }
    }
}

} // namespace tolvar
