/*
 * Checks when one element may stand in for another under XML Schema substitution groups, and when
 * a wildcard admits an element. The first group of tests runs comparators without a resolver, so
 * names and namespace ids alone must settle the answer or an exception follows. The second group
 * builds declarations in two schema grammars, links members to heads, registers both grammars,
 * then asks about pairs of names. Those tests often change block sets and links between questions,
 * so the order of statements within a test matters.
 */
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::test {
namespace {

class SubstitutionGroupComparatorTest : public LibraryFixture {};

TEST_F(SubstitutionGroupComparatorTest, TheNameRules)
{
    // With neither resolver nor pool, a question gets an answer here if the names alone decide it.
    SubstitutionGroupComparator comparator(0, 0);
    QName a1(XStr("p:a"), 1);
    // The prefix differs from a1 but the local part and URI id agree, and those two are what make
    // names equal.
    QName a1Again(XStr("q:a"), 1);
    QName a2(XStr("a"), 2);
    QName b1(XStr("b"), 1);

    // Null is equivalent to null and to nothing else, and these cases are settled before the
    // resolver is needed.
    EXPECT_TRUE(comparator.isEquivalentTo(0, 0));
    EXPECT_FALSE(comparator.isEquivalentTo(&a1, 0));
    EXPECT_FALSE(comparator.isEquivalentTo(0, &a1));
    EXPECT_TRUE(comparator.isEquivalentTo(&a1, &a1));
    EXPECT_TRUE(comparator.isEquivalentTo(&a1, &a1Again));

    ThrownInfo info;
    // Once the names differ, the declarations have to be looked up, so the missing resolver is
    // reported instead of a plain false. Below, a differing URI id alone has the same effect as a
    // differing local name here.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { comparator.isEquivalentTo(&a1, &b1); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver, &info));
    EXPECT_EQ(info.message, u"SubstitutionGroupComparator has no grammar resolver");
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { comparator.isEquivalentTo(&a1, &a2); }, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(SubstitutionGroupComparatorTest, ReservedIdsAndUnknownElementsNeverSubstitute)
{
    XMLStringPool pool(17);
    // The resolver is only passed on by this comparator; a pool alone
    // still counts as missing it.
    SubstitutionGroupComparator poolOnly(0, &pool);
    QName b1(XStr("b"), 1);
    // A reserved id does not short-circuit to false: the throw shows that the resolver is checked
    // first.
    QName pcdata(XStr(""), XMLElementDecl::fgPCDataElemId);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { poolOnly.isEquivalentTo(&pcdata, &b1); }, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(SubstitutionGroupComparatorTest, WildcardsAdmitByNamespace)
{
    // The null grammar passed below means there is no table of members to consult, so only the
    // element's own URI id can admit it.
    SubstitutionGroupComparator comparator(0, 0);
    QName x1(XStr("x"), 1);
    QName x2(XStr("x"), 2);
    QName eoc(XStr(""), XMLContentModel::gEOCFakeId);
    QName invalid(XStr(""), XMLElementDecl::fgInvalidElemId);
    // An any-namespace wildcard of 1, then an any-other wildcard of 1.
    EXPECT_TRUE(comparator.isAllowedByWildcard(0, &x1, 1, false));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &x2, 1, false));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &x1, 1, true));
    EXPECT_TRUE(comparator.isAllowedByWildcard(0, &x2, 1, true));
    // Reserved ids belong to no namespace. Treating them as just another URI that differs from 1
    // would wrongly let them through an any-other wildcard.
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &eoc, 1, true));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &invalid, 1, true));
}


// Two schema grammars in a resolver: urn:a and urn:b, sharing a URI pool.
class SubstitutionGroupTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The library has to be up before the resolver and the builders are created.
        LibraryFixture::SetUp();
        fResolver = std::make_unique<GrammarResolver>();
        fResolver->cacheGrammarFromParse(false);
        fA = std::make_unique<SchemaGrammarBuilder>(u"urn:a");
        // Sharing the pool makes URI ids comparable across both grammars; with separate pools the
        // same number could mean different namespaces.
        fB = std::make_unique<SchemaGrammarBuilder>(u"urn:b", &fA->uris());
    }

    void TearDown() override
    {
        // Released by hand because the fixture's members would otherwise be destroyed after
        // LibraryFixture::TearDown has run.
        fA.reset();
        fB.reset();
        fResolver.reset();
        LibraryFixture::TearDown();
    }

    // Hands both grammars to the resolver.
    void registerBoth()
    {
        fA->registerWith(*fResolver);
        fB->registerWith(*fResolver);
    }

    // Only the two names reach the comparator, which must find the declarations again through the
    // resolver. That is why registerBoth has to come first, and why a declaration that belongs to
    // no grammar can still be passed in. The casts are there because the comparator takes
    // non-const names.
    bool equivalent(const SchemaElementDecl& element, const SchemaElementDecl& exemplar)
    {
        SubstitutionGroupComparator comparator(fResolver.get(), &fA->uris());
        return comparator.isEquivalentTo(
            const_cast<QName*>(element.getElementName()), const_cast<QName*>(exemplar.getElementName()));
    }

    std::unique_ptr<GrammarResolver> fResolver;
    std::unique_ptr<SchemaGrammarBuilder> fA;
    std::unique_ptr<SchemaGrammarBuilder> fB;
};

TEST_F(SubstitutionGroupTest, OnlyTheMatchingHeadsBlockSetCounts)
{
    SchemaElementDecl& top = fA->element(u"top");
    SchemaElementDecl& head = fA->element(u"head");
    SchemaElementDecl& member = fA->element(u"member");
    SchemaElementDecl& stranger = fA->element(u"stranger");
    SchemaElementDecl& otherMember = fB->element(u"member");
    fA->substitutes(head, top);
    fA->substitutes(member, head);
    // The chain is member to head to top. Blocking on head refuses member as a substitute for
    // head, yet the walk still passes through head to reach top, whose own block set is empty.
    head.setBlockSet(1);
    registerBoth();

    EXPECT_FALSE(equivalent(member, head));
    EXPECT_TRUE(equivalent(member, top));
    EXPECT_TRUE(equivalent(head, top));
    EXPECT_FALSE(equivalent(top, member)) << "heads do not substitute for members";
    EXPECT_FALSE(equivalent(stranger, top));
    // The same local name in another namespace is another element.
    EXPECT_FALSE(equivalent(otherMember, member));
    // Sharing a local name with a real member gives this element no head, so there is no chain to
    // follow.
    EXPECT_FALSE(equivalent(otherMember, top));
}

TEST_F(SubstitutionGroupTest, MembersOfOtherNamespacesAndMissingGrammars)
{
    SchemaElementDecl& head = fA->element(u"head");
    SchemaElementDecl& foreign = fB->element(u"foreign");
    fB->substitutes(foreign, head);
    // The URI has an id in the pool, but no grammar is registered under it.
    SchemaElementDecl unknown(XStr(u""), XStr(u"x"), static_cast<int>(fA->uriId(u"urn:none")));
    // Here the lookup does find a grammar, but not a schema grammar, so it cannot supply a schema
    // element.
    fResolver->putGrammar(XStr(u"urn:dtd"), new DTDGrammar());
    SchemaElementDecl inDTD(XStr(u""), XStr(u"x"), static_cast<int>(fA->uriId(u"urn:dtd")));
    // The local name matches head on purpose, leaving the reserved id as the reason for refusal.
    SchemaElementDecl reserved(XStr(u""), XStr(u"head"), static_cast<int>(XMLElementDecl::fgPCDataElemId));
    // The id lies beyond the pool, so turning it back into a URI must end in false and not in a
    // failure.
    SchemaElementDecl beyondPool(XStr(u""), XStr(u"x"), 9999);
    registerBoth();

    EXPECT_TRUE(equivalent(foreign, head));
    EXPECT_FALSE(equivalent(unknown, head));
    EXPECT_FALSE(equivalent(inDTD, head));
    EXPECT_FALSE(equivalent(reserved, head));
    EXPECT_FALSE(equivalent(beyondPool, head));
}

TEST_F(SubstitutionGroupTest, TypesThatBlockTheDerivation)
{
    // Bits of a mask, used both for how a type was derived and for which derivations are blocked.
    // A step is refused when the two share a bit.
    const int kExtension = 2;
    const int kRestriction = 4;
    ComplexTypeInfo& base = fA->complexType(u"base", SchemaElementDecl::Children, "a");
    ComplexTypeInfo& middle = fA->complexType(u"middle", SchemaElementDecl::Children, "a");
    ComplexTypeInfo& derived = fA->complexType(u"derived", SchemaElementDecl::Children, "a");
    middle.setBaseComplexTypeInfo(&base);
    middle.setDerivedBy(kExtension);
    derived.setBaseComplexTypeInfo(&middle);
    // The chain is now derived to middle to base, with both steps by extension.
    derived.setDerivedBy(kExtension);

    SchemaElementDecl& head = fA->element(u"head", base);
    SchemaElementDecl& member = fA->element(u"member", derived);
    fA->substitutes(member, head);
    registerBoth();

    EXPECT_TRUE(equivalent(member, head));
    // The head's block set against the member type's derivation.
    head.setBlockSet(kExtension);
    EXPECT_FALSE(equivalent(member, head));
    // Both steps carry 2 and the head blocks 4, so no bit is shared and the member is admitted.
    head.setBlockSet(kRestriction);
    EXPECT_TRUE(equivalent(member, head));
    // A type on the way up that blocks extension.
    head.setBlockSet(0);
    // The head's set was cleared first, so a refusal can come only from middle, which blocks the
    // extension that produced derived.
    middle.setBlockSet(kExtension);
    EXPECT_FALSE(equivalent(member, head));
    middle.setBlockSet(kRestriction);
    EXPECT_TRUE(equivalent(member, head));
    // What the head's own type blocks counts at every step: extension here.
    base.setBlockSet(kExtension);
    EXPECT_FALSE(equivalent(member, head));
    base.setBlockSet(kRestriction);
    EXPECT_TRUE(equivalent(member, head));
    // A step further up that the head blocks: middle <- derived by
    // restriction now.
    derived.setDerivedBy(kRestriction);
    head.setBlockSet(kExtension);
    EXPECT_FALSE(equivalent(member, head));
    derived.setDerivedBy(kExtension);
    head.setBlockSet(0);
    // A base chain that comes round again ends the walk.
    base.setBlockSet(0);
    base.setBaseComplexTypeInfo(&derived);
    ComplexTypeInfo& unrelated = fA->complexType(u"unrelated", SchemaElementDecl::Children, "a");
    // The head's type is now outside the cycle derived, middle, base, so the walk cannot stop by
    // meeting it and must notice the repeated type. Running out of types without meeting a block
    // admits the member.
    head.setComplexTypeInfo(&unrelated);
    EXPECT_TRUE(equivalent(member, head));
    // The step from middle to base is by extension, 2, and base now blocks 2, so the cycle does
    // not hide the block.
    base.setBlockSet(kExtension);
    EXPECT_FALSE(equivalent(member, head));
}

TEST_F(SubstitutionGroupTest, SimpleTypedMembersAndRestriction)
{
    SchemaElementDecl& head = fA->element(u"head", *fA->simpleType(u"decimal"));
    SchemaElementDecl& same = fA->element(u"same", *fA->simpleType(u"decimal"));
    // Being int where the head is decimal counts as a derivation by restriction.
    SchemaElementDecl& narrower = fA->element(u"narrower", *fA->simpleType(u"int"));
    SchemaElementDecl& untyped = fA->element(u"untyped");
    for (SchemaElementDecl* member : { &same, &narrower, &untyped })
        fA->substitutes(*member, head);
    registerBoth();

    EXPECT_TRUE(equivalent(narrower, head));
    // Blocking 4 stops narrower alone: same has the head's own type, so there is no derivation to
    // block, and untyped has no type to compare.
    head.setBlockSet(4);
    EXPECT_TRUE(equivalent(same, head));
    EXPECT_FALSE(equivalent(narrower, head));
    EXPECT_TRUE(equivalent(untyped, head));
}

// A head chain left circular by placeholder declarations ends the walk.
TEST_F(SubstitutionGroupTest, ACircularHeadChainAnswersFalse)
{
    SchemaElementDecl& tail = fA->element(u"tail");
    SchemaElementDecl& first = fA->element(u"first");
    SchemaElementDecl& second = fA->element(u"second");
    SchemaElementDecl& third = fA->element(u"third");
    SchemaElementDecl& exemplar = fA->element(u"exemplar");
    // The tail hangs outside the cycle first, second, third. A walk that only watched for its
    // starting element would never end.
    tail.setSubstitutionGroupHead(&first);
    first.setSubstitutionGroupHead(&second);
    second.setSubstitutionGroupHead(&third);
    third.setSubstitutionGroupHead(&first);
    // The shortest possible cycle, an element that is its own head.
    exemplar.setSubstitutionGroupHead(&exemplar);
    registerBoth();

    EXPECT_FALSE(equivalent(tail, exemplar));
    EXPECT_FALSE(equivalent(exemplar, tail));
    // Every head of the cycle is still visited.
    EXPECT_TRUE(equivalent(tail, third));
    EXPECT_TRUE(equivalent(first, third));
    // The path runs from third to first and then to second, so it uses the link that closes the
    // cycle.
    EXPECT_TRUE(equivalent(third, second));
}

TEST_F(SubstitutionGroupTest, WildcardsAdmitSubstitutionGroupMembers)
{
    SchemaElementDecl& head = fA->element(u"head");
    SchemaElementDecl& foreign = fB->element(u"foreign");
    fB->substitutes(foreign, head);
    // registerBoth is not called in this test; the members come from the grammar passed with each
    // question.
    SubstitutionGroupComparator comparator(fResolver.get(), &fA->uris());
    const unsigned int a = fA->targetId();
    const unsigned int b = fB->targetId();
    const unsigned int none = fA->emptyId();
    QName* const headName = head.getElementName();
    QName unqualified(XStr(u""), XStr(u"u"), none);

    // The table of members is the one of the grammar that declared them.
    SchemaGrammar* const grammar = &fB->grammar();
    // ##namespace b admits the a element whose member is in b, and ##other a
    // admits it through that member.
    EXPECT_TRUE(comparator.isAllowedByWildcard(grammar, headName, b, false));
    // The head is in a, so ##other a refuses it by its own namespace; the member foreign in b
    // turns the answer to true.
    EXPECT_TRUE(comparator.isAllowedByWildcard(grammar, headName, a, true));
    EXPECT_FALSE(comparator.isAllowedByWildcard(&fA->grammar(), headName, b, false)) << "no members there";
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, headName, b, false)) << "no grammar, no members";
    EXPECT_TRUE(comparator.isAllowedByWildcard(grammar, headName, a, false));
    // The element is in a and has no members, so nothing offsets the refusal by namespace.
    EXPECT_FALSE(comparator.isAllowedByWildcard(grammar, fA->element(u"alone").getElementName(), a, true));
    // ##other never admits an unqualified element.
    EXPECT_TRUE(comparator.isAllowedByWildcard(grammar, foreign.getElementName(), a, true));
    // The empty namespace id differs from a, so a bare inequality test would admit this name.
    EXPECT_FALSE(comparator.isAllowedByWildcard(grammar, &unqualified, a, true));
    EXPECT_TRUE(comparator.isEmptyNamespace(none));
    EXPECT_FALSE(comparator.isEmptyNamespace(a));
    // An id outside the pool is answered with false, not treated as empty.
    EXPECT_FALSE(comparator.isEmptyNamespace(9999));
}

} // namespace
} // namespace tolvar::test
