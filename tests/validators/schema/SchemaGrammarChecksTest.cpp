// The schema validator's checks of a grammar before content: declarations,
// and with full checking unique particle attribution, the particle
// restriction rules and the consistency of same-named declarations, on
// grammars built by hand.
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLExcepts.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>
#include <tolvar/validators/schema/identity/IC_Key.hpp>
#include <tolvar/validators/schema/identity/IC_Unique.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The derivation methods are single bits, so they can be joined in a block set: 2 | 4 is 6, and
// the 7 used below contains both.
constexpr int kExtension = 2;
constexpr int kRestriction = 4;

// Fixture that joins a validator, a scanner with its resolver and error handler, and a hand-built
// grammar for urn:x. Tests either call one check directly or run the whole pass through
// grammarChecks. Direct particle checks answer with a thrown code; the other checks leave reports
// with the handler, which reports() collects.
class SchemaGrammarChecksTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The validator comes first because the scanner rig takes a pointer to it. It then gets
        // the rig's resolver and error handler, so it looks up grammars and reports problems
        // through the same objects the tests use.
        fValidator = std::make_unique<SchemaValidator>();
        fRig = std::make_unique<ScannerRig>("SGXMLScanner", fValidator.get());
        fRig->scanner().setValidationScheme(XMLScanner::Val_Always);
        fValidator->setResolver(&fRig->resolver());
        fValidator->setReporter(&fRig->handlers().errors);
        // The builder shares the scanner's URI pool. With a pool of its own, the ids in its
        // grammar could differ from the scanner's for the same URI, and namespace comparisons
        // would go wrong.
        fBuilder = std::make_unique<SchemaGrammarBuilder>(u"urn:x", fRig->scanner().getURIStringPool());
        fBuilder->registerWith(fRig->resolver());
    }
    void TearDown() override
    {
        // Released from the last made to the first, and before the base class tears down. Left to
        // the destructor, these objects would still be alive when LibraryFixture::TearDown runs.
        fBuilder.reset();
        fRig.reset();
        fValidator.reset();
        LibraryFixture::TearDown();
    }

public:
    // The code the particle rules throw for derived restricting base (no
    // particle for an empty text), or 0.
    int derivation(const std::string& derived, const std::string& base, const int derivedScope = -1,
        const int baseScope = -1, const ComplexTypeInfo* baseInfo = nullptr)
    {
        // The trees are owned here and live until the check has returned. An empty text gives a
        // null pointer, which is how a type without a particle reaches the check.
        std::unique_ptr<ContentSpecNode> derivedNode(derived.empty() ? nullptr : fBuilder->particle(derived));
        std::unique_ptr<ContentSpecNode> baseNode(base.empty() ? nullptr : fBuilder->particle(base));
        return derivationOf(derivedNode.get(), baseNode.get(), derivedScope, baseScope, baseInfo);
    }
    // Does the work for derivation() on trees the caller built and keeps. An accepted restriction
    // ends in 0; an exception of a type other than RuntimeException is not caught and fails the
    // test.
    int derivationOf(ContentSpecNode* derived, ContentSpecNode* base, const int derivedScope = -1,
        const int baseScope = -1, const ComplexTypeInfo* baseInfo = nullptr)
    {
        try {
            fValidator->checkParticleDerivationOk(
                &fBuilder->grammar(), derived, derivedScope, base, baseScope, baseInfo);
        } catch (const RuntimeException& e) {
            return e.getCode();
        }
        return 0;
    }

    // "code text" of every report since the last call.
    std::vector<std::string> reports()
    {
        // A report becomes one string, such as "11 Element 'e' has more than one ID attribute".
        // The handler is emptied afterwards, so a test reads the reports of one check before it
        // starts the next.
        std::vector<std::string> out;
        for (const ErrorReport& report : fRig->handlers().errors.reports())
            out.push_back(std::to_string(report.code) + " " + narrow(XStr(report.text.c_str())));
        fRig->handlers().errors.clear();
        return out;
    }

    void grammarChecks(const bool fullChecking, const bool validateDefAttr = true)
    {
        // The switch for full checking sits on the scanner, not the validator, and has to be set
        // before the pass begins.
        fRig->scanner().setSchemaFullChecking(fullChecking);
        fValidator->preContentValidation(false, validateDefAttr);
    }

    // A restriction of base with the particle, its elements local to it.
    ComplexTypeInfo& restriction(const char16_t* name, ComplexTypeInfo& base, const std::string& particle)
    {
        // With an empty text the type gets no particle, which one of the tests below relies on.
        // Setting both the base and the derivation method is what makes the type a restriction.
        ComplexTypeInfo& type = fBuilder->complexType(name, SchemaElementDecl::Children, particle);
        type.setBaseComplexTypeInfo(&base);
        type.setDerivedBy(kRestriction);
        return type;
    }

    // Declared in the order they are made. Members are destroyed in reverse, so the validator
    // outlives the rig that points to it even if TearDown did not run.
    std::unique_ptr<SchemaValidator> fValidator;
    std::unique_ptr<ScannerRig> fRig;
    std::unique_ptr<SchemaGrammarBuilder> fBuilder;
};

// Goes through the pairs of particle kinds. In the texts a comma makes a sequence, | a choice and
// & an all group; [m,n] is a range with u for unbounded, and braces hold a namespace. Names
// without braces are in urn:x, the target namespace of the grammar.
TEST_F(SchemaGrammarChecksTest, TheParticleRulesByTheKindsOfBothParticles)
{
    // Two rows traced. For (b,a) under (a?,b?), b maps past the optional a, and then no later base
    // particle is left for a. For (a,b)[1,3] under (a|b)[1,5], two particles up to three times
    // make 6, more than the 5 allowed.
    const struct {
        // The restricting particle. An element under a group is taken as a group of one that
        // occurs once: under (b,a) it has to skip the required b, which fails, while under (b?,a)
        // the skip is allowed.
        const char* derived;
        // The particle being restricted. Its kind selects the rule: (a,b) fits (b&a), where order
        // is free, but (a&b) does not, since all under all is mapped in order.
        const char* base;
        // The exact code is compared and not just success, so a row also shows which rule turned
        // the pair down. 0 means accepted.
        int code;
    } cases[] = {
        { "a", "", XMLExcepts::ParticleDerivationRestrictionDerivedComplexTypeContent },
        { "", "a", 0 },
        // Element under element: names, then ranges.
        { "a", "a", 0 },
        { "b", "a", XMLExcepts::NameAndTypeOKElementNameUriRestrictionDoes },
        { "{urn:y}a", "a", XMLExcepts::NameAndTypeOKElementNameUriRestrictionDoes },
        { "a[0,2]", "a", XMLExcepts::OccurrenceRangeNotValidRestrictionBase },
        { "a[2,3]", "a[1,u]", 0 },
        // A group of one particle occurring once is that particle.
        { "(a)", "a", 0 },
        { "(a[0,2])", "a", XMLExcepts::OccurrenceRangeNotValidRestrictionBase },
        { "(a)?", "a", XMLExcepts::ForbiddenRestrictionSequenceElt },
        // Element under wildcard.
        { "a", "##any", 0 },
        { "a*", "##any", XMLExcepts::OccurrenceRangeNotValidRestrictionBase },
        { "a*", "##any*", 0 },
        { "{urn:y}a", "##other", 0 },
        { "a", "##other", XMLExcepts::NSCompatNamespaceNotAllowedWildcardBase },
        { "{}a", "##other", XMLExcepts::NSCompatNamespaceNotAllowedWildcardBase },
        { "a", "##targetNamespace", 0 },
        { "{urn:y}a", "##targetNamespace", XMLExcepts::NSCompatNamespaceNotAllowedWildcardBase },
        // Wildcard under wildcard.
        { "##other", "##any", 0 },
        { "##any", "##other", XMLExcepts::WildcardNotSubsetCorrespondingWildcardBase },
        { "##{urn:y}", "##other", 0 },
        { "##targetNamespace", "##other", XMLExcepts::WildcardNotSubsetCorrespondingWildcardBase },
        { "##targetNamespace", "##targetNamespace", 0 },
        { "##any[0,2]", "##any", XMLExcepts::WildcardsOccurrenceRangeNotRestrictionBase },
        { "##any", "a", XMLExcepts::ForbiddenRestrictionAnyChoiceSeqAll },
        { "##any", "(a,b)", XMLExcepts::ForbiddenRestrictionAnyChoiceSeqAll },
        // Group under wildcard: the group's total range, then each particle
        // without ranges.
        { "(a,b)", "##any[0,u]", 0 },
        { "(a|b)", "##any", 0 },
        { "(a|b*)", "##any", XMLExcepts::GroupsOccurrenceRangeNotRestrictionBase },
        { "(a,b)[1,u]", "##any[0,3]", XMLExcepts::GroupsOccurrenceRangeNotRestrictionBase },
        { "(a,{urn:y}b)", "##targetNamespace[0,u]", XMLExcepts::NSCompatNamespaceNotAllowedWildcardBase },
        // Forbidden pairs.
        { "(a&b)", "(a|b)", XMLExcepts::ForbiddenRestrictionAllChoiceSeqElt },
        { "(a&b)", "a", XMLExcepts::ForbiddenRestrictionAllChoiceSeqElt },
        { "(a|b)", "(a,b)", XMLExcepts::ForbiddenRestrictionChoiceAllSeqLeaf },
        { "(a|b)", "a", XMLExcepts::ForbiddenRestrictionChoiceAllSeqLeaf },
        { "(a,b)", "a", XMLExcepts::ForbiddenRestrictionSequenceElt },
        // Sequence under sequence: an ordered mapping that skips only what
        // the base may leave out.
        { "(a,b)", "(a,c?,b)", 0 },
        { "(a,b)", "(a,c,b)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "(a,b)", "(a,b,c?)", 0 },
        { "(a,b)", "(a,b,c)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "(b,a)", "(a?,b?)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "(a,b)", "(a,b)[0,1]", 0 },
        { "(a,b)[0,1]", "(a,b)", XMLExcepts::OccurrenceRangeGroupNotValidRestriction },
        { "((a,b),c)", "(a,(b,c))", 0 },
        { "((a,b)?,c)", "(a,b,c)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        // Choice under choice: lax, but in the base's order.
        { "(a|)", "(b|a)", 0 },
        { "(a|b)", "(b|a)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "(a|c)", "(a|b|c)", 0 },
        // Sequence under all: any order, each base particle once.
        { "(a,b)", "(b&a)", 0 },
        { "(a,a)", "(a&b)", XMLExcepts::RecurseUnorderedNotCompleteFunctionalMappingBetween },
        { "(a,b)", "(a&b&c)", XMLExcepts::RecurseUnorderedNotCompleteFunctionalMappingBetween },
        { "(a,b)", "(a&b&c?)", 0 },
        { "(a&b)", "(b&a)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        // Sequence under choice: the range times the particle count.
        { "(a,b)", "(a|b)[1,2]", 0 },
        { "(a,b)[1,3]", "(a|b)[1,5]", XMLExcepts::OccurrenceRangeGroupNotValidRestriction },
        { "(a,c)", "(a|b)[0,u]", XMLExcepts::MapAndSumNotCompleteFunctionalMappingBetween },
        // The products do not wrap: 2 x 2,000,000,000 is past any bound.
        { "(a,b)[1,2000000000]", "(a|b)[1,2147483647]", XMLExcepts::OccurrenceRangeGroupNotValidRestriction },
        { "(a,b)[2000000000,u]", "(a|b)[1,u]", 0 },
        // Element under group: as a group of the base's kind.
        { "a", "(b|a)", 0 },
        { "a", "(b,a)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "a", "(b?,a)", 0 },
        { "a", "(a&b?)", 0 },
        { "a", "(b&a)", XMLExcepts::RecurseNotCompleteFunctionalMappingBetween },
        { "a", "(a,b)[2,2]", XMLExcepts::OccurrenceRangeGroupNotValidRestriction },
    };
    // Rows do not affect each other, because derivation() builds both trees anew from their texts.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.derived) + " under " + c.base);
        EXPECT_EQ(derivation(c.derived, c.base), c.code);
    }
}

TEST_F(SchemaGrammarChecksTest, AParticleOfAnotherKindIsRefusedAsABaseAndPassesAsARestriction)
{
    std::unique_ptr<ContentSpecNode> leaf(fBuilder->particle("a"));
    // The occurrence is expressed here by a node of its own around the leaf, not by a range on the
    // leaf. That makes the particle neither an element, a wildcard nor a group.
    std::unique_ptr<ContentSpecNode> unary(
        new ContentSpecNode(ContentSpecNode::ZeroOrOne, fBuilder->particle("a"), nullptr));
    // The two directions differ: a base of this kind throws, while the same node as the
    // restriction is let through with 0.
    EXPECT_EQ(derivationOf(leaf.get(), unary.get()), XMLExcepts::ParticleDerivationInvalidContentSpecNode);
    EXPECT_EQ(derivationOf(unary.get(), leaf.get()), 0);
}

TEST_F(SchemaGrammarChecksTest, ElementsOfOneNameCompareTheirDeclarations)
{
    SchemaGrammarBuilder& b = *fBuilder;
    DatatypeValidator* const decimal = b.simpleType(u"decimal");
    DatatypeValidator* const integer = b.simpleType(u"int");
    DatatypeValidator* const text = b.simpleType(u"string");
    // Three types with the same content. They differ just in how they derive, so a refusal in the
    // last rows comes from the derivation and not from the particles.
    ComplexTypeInfo& t1 = b.complexType(u"t1", SchemaElementDecl::Children, "(x?)");
    ComplexTypeInfo& byRestriction = restriction(u"t2", t1, "(x?)");
    ComplexTypeInfo& byExtension = b.complexType(u"t3", SchemaElementDecl::Children, "(x?)");
    byExtension.setBaseComplexTypeInfo(&t1);
    byExtension.setDerivedBy(kExtension);

    const struct {
        const char* name;
        // Changes a fresh pair of declarations, both named e, before the check. The restricting
        // one is always the first argument.
        std::function<void(SchemaElementDecl& derived, SchemaElementDecl& base)> setUp;
        std::string expected;
    } cases[] = {
        { "alike", [](SchemaElementDecl&, SchemaElementDecl&) {}, "" },
        { "nillable only in the restriction",
            [](SchemaElementDecl& d, SchemaElementDecl&) { d.setMiscFlags(SchemaElementDecl::NILLABLE); },
            "NameAndTypeOK: Element 'e' is nillable in the restriction, while it's not in the base" },
        { "nillable in both",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.setMiscFlags(SchemaElementDecl::NILLABLE);
                base.setMiscFlags(SchemaElementDecl::NILLABLE);
            },
            "" },
        { "fixed only in the base",
            [](SchemaElementDecl&, SchemaElementDecl& base) {
                base.setDefaultValue(XStr("1"));
                base.setMiscFlags(SchemaElementDecl::FIXED);
            },
            "NameAndTypeOK: Element 'e' is either not fixed, or is not fixed with the same value as in the base" },
        { "fixed to another value",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                base.setDefaultValue(XStr("1"));
                base.setMiscFlags(SchemaElementDecl::FIXED);
                // The elements have no type here under which 01 and 1 could be the same number, so
                // the two texts differ.
                d.setDefaultValue(XStr("01"));
                d.setMiscFlags(SchemaElementDecl::FIXED);
            },
            "NameAndTypeOK: Element 'e' is either not fixed, or is not fixed with the same value as in the base" },
        { "fixed alike",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                base.setDefaultValue(XStr("1"));
                base.setMiscFlags(SchemaElementDecl::FIXED);
                d.setDefaultValue(XStr("1"));
                d.setMiscFlags(SchemaElementDecl::FIXED);
            },
            "" },
        { "a base default only",
            [](SchemaElementDecl&, SchemaElementDecl& base) { base.setDefaultValue(XStr("1")); }, "" },
        { "fewer blocked substitutions",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                // The base blocks 2 | 4, which is 6, and the restriction just 4. Bit 2 is missing,
                // so its set is no superset.
                base.setBlockSet(kExtension | kRestriction);
                d.setBlockSet(kRestriction);
            },
            "NameAndTypeOK: The disallowed substitutions, for element 'e', are not a superset of those of the base "
            "element" },
        { "more blocked substitutions",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                base.setBlockSet(kRestriction);
                // 7 contains the base's 4. Blocking more than the base does is allowed.
                d.setBlockSet(7);
            },
            "" },
        // The message says "fewer" where the test is for more.
        { "more identity constraints",
            [](SchemaElementDecl& d, SchemaElementDecl&) { d.addIdentityConstraint(new IC_Key(XStr("k"), XStr("e"))); },
            "NameAndTypeOK: Derived element 'e' has fewer Identity Constraints than base element 'e'" },
        { "another identity constraint",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.addIdentityConstraint(new IC_Key(XStr("k"), XStr("e")));
                // Both constraints are called k, but a key and a unique constraint do not match
                // each other.
                base.addIdentityConstraint(new IC_Unique(XStr("k"), XStr("e")));
            },
            "NameAndTypeOK: Derived element 'e' has an Identity Constraint that does not appear on base element 'e'" },
        { "the same identity constraint, on another element",
            [](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.addIdentityConstraint(new IC_Key(XStr("k"), XStr("e")));
                base.addIdentityConstraint(new IC_Unique(XStr("u"), XStr("other")));
                // The match is the second constraint of the base. Name and kind decide; that it
                // was declared on another element does not matter, and the additional u in the
                // base does no harm.
                base.addIdentityConstraint(new IC_Key(XStr("k"), XStr("other")));
            },
            "" },
        { "int under decimal",
            [=](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.setDatatypeValidator(integer);
                d.setModelType(SchemaElementDecl::Simple);
                // In XML Schema int derives from decimal through integer and long, so a type
                // several steps down is accepted as well.
                base.setDatatypeValidator(decimal);
                base.setModelType(SchemaElementDecl::Simple);
            },
            "" },
        { "int under string",
            [=](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.setDatatypeValidator(integer);
                d.setModelType(SchemaElementDecl::Simple);
                base.setDatatypeValidator(text);
                base.setModelType(SchemaElementDecl::Simple);
            },
            "NameAndTypeOK: Element 'e' has a type that does not derive from that of the base" },
        { "a simple type under a complex one",
            [=, &t1](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.setDatatypeValidator(integer);
                d.setModelType(SchemaElementDecl::Simple);
                base.setComplexTypeInfo(&t1);
            },
            "NameAndTypeOK: Element 'e' has a type that does not derive from that of the base" },
        { "anything under an untyped element",
            [=](SchemaElementDecl& d, SchemaElementDecl&) {
                // The base element has no type set, so there is nothing the int would have to
                // derive from.
                d.setDatatypeValidator(integer);
                d.setModelType(SchemaElementDecl::Simple);
            },
            "" },
        { "a restriction of the base's type",
            [&](SchemaElementDecl& d, SchemaElementDecl& base) {
                d.setComplexTypeInfo(&byRestriction);
                base.setComplexTypeInfo(&t1);
            },
            "" },
        { "an extension of the base's type",
            [&](SchemaElementDecl& d, SchemaElementDecl& base) {
                // Deriving from the base's type is not enough: the step was an extension, and an
                // element in a restriction must get there by restricting.
                d.setComplexTypeInfo(&byExtension);
                base.setComplexTypeInfo(&t1);
            },
            "NameAndTypeOK: Element 'e' has a type that does not derive from that of the base" },
        { "the base of the base's type",
            [&](SchemaElementDecl& d, SchemaElementDecl& base) {
                // The first row of this group turned round. The more general type now stands in
                // the restriction, and the relation does not hold in that direction.
                d.setComplexTypeInfo(&t1);
                base.setComplexTypeInfo(&byRestriction);
            },
            "NameAndTypeOK: Element 'e' has a type that does not derive from that of the base" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One particle each, so the rule's own report is the one made (a
        // group mapping would report its own failure instead).
        ComplexTypeInfo& base = b.complexType(u"", SchemaElementDecl::Children, "(e)");
        SchemaElementDecl& baseElement = b.localElement(base, u"e");
        ComplexTypeInfo& derived = restriction(u"", base, "(e)");
        SchemaElementDecl& derivedElement = b.localElement(derived, u"e");
        c.setUp(derivedElement, baseElement);
        // Unlike checkParticleDerivationOk, this call does not throw for a broken rule: it reports
        // the failure under code 156, with the text of the rule behind it.
        fValidator->checkParticleDerivation(&b.grammar(), &derived);
        EXPECT_EQ(reports(), c.expected.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{ "156 " + c.expected });
    }
}

TEST_F(SchemaGrammarChecksTest, ABaseElementIsFoundAtTheTopLevelOrInTheScopesOfTheBaseTypes)
{
    SchemaGrammarBuilder& b = *fBuilder;
    ComplexTypeInfo& grandBase = b.complexType(u"g", SchemaElementDecl::Children, "(e)");
    b.localElement(grandBase, u"e").setMiscFlags(0);
    // The particle of b mentions e, but no local e is declared for b. The lookup has to go on to
    // g, whose e is not nillable.
    ComplexTypeInfo& base = restriction(u"b", grandBase, "(e)");
    ComplexTypeInfo& derived = restriction(u"d", base, "(e)");
    b.localElement(derived, u"e").setMiscFlags(SchemaElementDecl::NILLABLE);
    // The base type declares no e of its own: its base's counts.
    fValidator->checkParticleDerivation(&b.grammar(), &derived);
    EXPECT_EQ(reports(),
        std::vector<std::string>{ "156 NameAndTypeOK: Element 'e' is nillable in the restriction, while it's not in the base" });

    // A global element of the name comes before the scopes of base types.
    b.element(u"e").setMiscFlags(SchemaElementDecl::NILLABLE);
    fValidator->checkParticleDerivation(&b.grammar(), &derived);
    // The nillable e of derived is now compared with a nillable global e, so the very check that
    // failed above passes.
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

TEST_F(SchemaGrammarChecksTest, OnlyRestrictionsWithAParticleAndABaseAreChecked)
{
    SchemaGrammarBuilder& b = *fBuilder;
    // An Empty type has no particle. A restriction of it that has content is the first rule of the
    // particle check.
    ComplexTypeInfo& empty = b.complexType(u"empty", SchemaElementDecl::Empty);
    ComplexTypeInfo& withContent = restriction(u"content", empty, "(a)");
    fValidator->checkParticleDerivation(&b.grammar(), &withContent);
    EXPECT_EQ(reports(),
        std::vector<std::string>{
            "156 Particle Derivation Restriction: The derived complexType has content, while base is empty." });

    // The three types from here on each miss one condition: this one extends instead of
    // restricting, the next has no base and the last has no particle. Content over an empty base
    // would be refused, so silence shows that the extension was skipped.
    ComplexTypeInfo& extension = b.complexType(u"extension", SchemaElementDecl::Children, "(a)");
    extension.setBaseComplexTypeInfo(&empty);
    extension.setDerivedBy(kExtension);
    ComplexTypeInfo& noBase = b.complexType(u"noBase", SchemaElementDecl::Children, "(a)");
    noBase.setDerivedBy(kRestriction);
    ComplexTypeInfo& noParticle = restriction(u"noParticle", withContent, "");
    for (ComplexTypeInfo* type : { &extension, &noBase, &noParticle })
        fValidator->checkParticleDerivation(&b.grammar(), type);
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

TEST_F(SchemaGrammarChecksTest, EachGrammarIsCheckedOnce)
{
    SchemaGrammarBuilder& b = *fBuilder;
    ComplexTypeInfo& type = b.complexType(u"t", SchemaElementDecl::Empty);
    for (const char16_t* name : { u"id1", u"id2", u"id3" })
        b.attribute(type, name, u"ID").setType(XMLAttDef::ID);
    b.element(u"e", type);

    // A second schema grammar, made validated already.
    SchemaGrammarBuilder other(u"urn:other", fRig->scanner().getURIStringPool());
    ComplexTypeInfo& otherType = other.complexType(u"t", SchemaElementDecl::Empty);
    for (const char16_t* name : { u"id1", u"id2" })
        other.attribute(otherType, name, u"ID").setType(XMLAttDef::ID);
    other.element(u"o", otherType);
    other.grammar().setValidated(true);
    other.registerWith(fRig->resolver());

    EXPECT_FALSE(b.grammar().isValidated());
    grammarChecks(false);
    // Three IDs make one report; the walk leaves the element there.
    EXPECT_EQ(reports(), std::vector<std::string>{ "11 Element 'e' has more than one ID attribute" });
    // The pass sets the flag itself, and it does so even though the grammar had an error.
    EXPECT_TRUE(b.grammar().isValidated());
    // Nothing is repeated, and full checking does not reopen the grammar: the flag does not record
    // how thorough the first pass was.
    grammarChecks(true);
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

TEST_F(SchemaGrammarChecksTest, DeclarationsOnlyNamedAreReportedByHowTheyWereNamed)
{
    SchemaGrammarBuilder& b = *fBuilder;
    // One element for each way of being named without being declared. The one marked FaultedIn
    // brings no report.
    b.element(u"fromAttList").setOrigin(XMLElementDecl::FromAttList);
    b.element(u"fromContentModel").setOrigin(XMLElementDecl::FromContentModel);
    b.element(u"fromRootName").setOrigin(XMLElementDecl::FromRootName);
    b.element(u"faultedIn").setOrigin(XMLElementDecl::FaultedIn);
    grammarChecks(false);
    std::vector<std::string> got = reports();
    // Sorting makes the test independent of the order in which the elements are walked. It goes by
    // text, so 15 comes before 5.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got,
        (std::vector<std::string>{ "15 Element 'fromRootName' was used in the DOCTYPE but never declared",
            "5 Element 'fromContentModel' was referenced in a content model but never declared",
            "6 Element 'fromAttList' was referenced in an attlist but never declared" }));
}

TEST_F(SchemaGrammarChecksTest, DefaultValuesAreValidatedWhenAsked)
{
    // A new grammar per round is needed because the first pass marks its grammar as validated, and
    // a second pass over it would find nothing to do.
    for (const bool validateDefAttr : { false, true }) {
        SCOPED_TRACE(validateDefAttr);
        SchemaGrammarBuilder b(u"urn:defaults", fRig->scanner().getURIStringPool());
        ComplexTypeInfo& type = b.complexType(u"t", SchemaElementDecl::Empty);
        // The word many is no int, while the default 12 of size is. With the check on, one report
        // is therefore expected and not two.
        b.attribute(type, u"count", u"int", XMLAttDef::Default, u"many");
        b.attribute(type, u"size", u"int", XMLAttDef::Default, u"12");
        b.element(u"e", type);
        b.registerWith(fRig->resolver());
        grammarChecks(false, validateDefAttr);
        const std::vector<std::string> got = reports();
        if (!validateDefAttr) {
            EXPECT_EQ(got, std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        // rfind from position 0 can match at the start alone, so this compares the beginning of
        // the report and leaves the rest of the text open.
        EXPECT_EQ(got[0].rfind("46 Datatype error: Type:InvalidDatatypeValueException", 0), 0u) << got[0];
    }
}

TEST_F(SchemaGrammarChecksTest, FullCheckingAddsAttributionRestrictionAndConsistency)
{
    SchemaGrammarBuilder& b = *fBuilder;
    // Leaving out c breaks the restriction, since c is required in the base.
    ComplexTypeInfo& base = b.complexType(u"base", SchemaElementDecl::Children, "(a,c,b)");
    restriction(u"derived", base, "(a,b)");

    // On reading an a, the model cannot tell whether it belongs to the optional particle or to the
    // one after it.
    ComplexTypeInfo& ambiguous = b.complexType(u"ambiguous", SchemaElementDecl::Children, "(a?,a)");
    b.localElement(ambiguous, u"a");

    // A local x and a reference to the global x, of another type.
    ComplexTypeInfo& t1 = b.complexType(u"t1", SchemaElementDecl::Empty);
    ComplexTypeInfo& t2 = b.complexType(u"t2", SchemaElementDecl::Empty);
    ComplexTypeInfo& holder = b.complexType(u"holder", SchemaElementDecl::Children, "(x)");
    b.localElement(holder, u"x", t1);
    // The type now has two elements named x in its scope: its own of type t1 and the global one of
    // type t2.
    holder.addElement(&b.element(u"x", t2));

    // Without full checking the three mistakes pass in silence, but the grammar is marked as
    // validated all the same.
    grammarChecks(false);
    EXPECT_EQ(reports(), std::vector<std::string>{});

    // The mark has to be taken back, or the full pass would skip the grammar.
    b.grammar().setValidated(false);
    grammarChecks(true);
    std::vector<std::string> got = reports();
    std::sort(got.begin(), got.end());
    // One report for each mistake. Sorted as text, 156 stands before 79 and 88.
    EXPECT_EQ(got,
        (std::vector<std::string>{ "156 Recurse: There is not a complete functional mapping between the particles",
            "79 Duplicate element decl in the same scope: x",
            "88 'a' and 'a' violate the Unique Particle Attribution rule" }))
        << testing::PrintToString(got);
}

TEST_F(SchemaGrammarChecksTest, SameNamedDeclarationsOfOneScopeHaveOneType)
{
    SchemaGrammarBuilder& b = *fBuilder;
    ComplexTypeInfo& t1 = b.complexType(u"t1", SchemaElementDecl::Empty);
    ComplexTypeInfo& t2 = b.complexType(u"t2", SchemaElementDecl::Empty);
    DatatypeValidator* const integer = b.simpleType(u"int");
    DatatypeValidator* const text = b.simpleType(u"string");
    SchemaElementDecl& globalOfT1 = b.element(u"x", t1);
    SchemaElementDecl& globalInt = b.element(u"n", *integer);
    SchemaElementDecl& head = b.element(u"head", t1);
    SchemaElementDecl& member = b.element(u"member", t1);
    // The member can stand wherever the head is referenced. A reference to the head thus brings
    // the name member into the scope too, and a local member has to agree with it.
    b.substitutes(member, head);

    const struct {
        const char* name;
        std::function<void(ComplexTypeInfo&)> setUp;
        std::vector<std::string> expected;
    } cases[] = {
        { "a local x of the same type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"x", t1); }, {} },
        { "a local x of another type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"x", t2); },
            { "79 Duplicate element decl in the same scope: x" } },
        { "a local n of the same simple type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"n", *integer); },
            {} },
        { "a local n of another simple type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"n", *text); },
            { "79 Duplicate element decl in the same scope: n" } },
        // A member of the head's group declared locally otherwise: the
        // report names the head.
        { "a local member of another type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"member", t2); },
            { "79 Duplicate element decl in the same scope: head" } },
        { "a local member of the same type", [&](ComplexTypeInfo& scope) { b.localElement(scope, u"member", t1); },
            {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A type of its own for each row, since the elements added below stay with it.
        ComplexTypeInfo& scope = b.complexType(u"", SchemaElementDecl::Children, "(x)");
        c.setUp(scope);
        // Puts the global declarations into the scope as references would. They are the same for
        // all rows, so a difference in the reports comes from the local element of the row.
        for (SchemaElementDecl* global : { &globalOfT1, &globalInt, &head })
            scope.addElement(global);
        fValidator->checkRefElementConsistency(&b.grammar(), &scope);
        EXPECT_EQ(reports(), c.expected);
    }

    // Only references to global elements take part: two locals of x are
    // not compared.
    ComplexTypeInfo& locals = b.complexType(u"", SchemaElementDecl::Children, "(x)");
    // The global x of type t1 is in the grammar but was not added to this type, so the local x of
    // type t2 meets nothing to disagree with.
    b.localElement(locals, u"x", t2);
    b.localElement(locals, u"y", t2);
    fValidator->checkRefElementConsistency(&b.grammar(), &locals);
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

TEST_F(SchemaGrammarChecksTest, RedefinedGroupsRestrictTheirBaseGroup)
{
    SchemaGrammarBuilder& b = *fBuilder;
    // Both groups below take this one as their base. The first keeps a and leaves out just b,
    // which is optional, so it is a valid restriction.
    TolvarGroupInfo& base = b.group(u"g", "(a,b?)");
    TolvarGroupInfo& good = b.group(u"g_rdfn", "(a)");
    good.setBaseGroup(&base);
    good.setCheckElementConsistency(false);
    // To map b first, the required a would have to be skipped. This group accounts for the single
    // report.
    TolvarGroupInfo& bad = b.group(u"h_rdfn", "(b,a)");
    bad.setBaseGroup(&base);
    bad.setCheckElementConsistency(false);
    base.setCheckElementConsistency(false);
    grammarChecks(true);
    EXPECT_EQ(reports(),
        std::vector<std::string>{ "156 Recurse: There is not a complete functional mapping between the particles" });
}

TEST_F(SchemaGrammarChecksTest, CountedPositionsKeepAttributionCheapAndExact)
{
    SchemaGrammarBuilder& b = *fBuilder;
    // With [2,1000000] a third a may belong to either particle. With [100,100] the first hundred
    // must go to the first particle and the next to the second, so there is no doubt. In the last
    // row the names differ.
    const struct {
        const char* particle;
        bool ambiguous;
    } cases[] = {
        { "(a[2,1000000],a)", true },
        { "(a[100,100],a)", false },
        { "(a[0,1000000],b)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particle);
        SchemaGrammarBuilder one(u"urn:counted", fRig->scanner().getURIStringPool());
        ComplexTypeInfo& type = one.complexType(u"t", SchemaElementDecl::Children, c.particle);
        one.localElement(type, u"a");
        one.localElement(type, u"b");
        one.registerWith(fRig->resolver());
        // The clock covers the check alone. A model with one position per possible occurrence
        // would need a million of them here, which the limit below is meant to rule out.
        const auto start = std::chrono::steady_clock::now();
        grammarChecks(true);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // One second, stretched by the two factors so that a slow build or a busy machine does not
        // fail the test.
        EXPECT_LT(seconds, 1.0 * slowdownFactor() * machineLoadFactor());
        EXPECT_EQ(reports(),
            c.ambiguous ? std::vector<std::string>{ "88 'a' and 'a' violate the Unique Particle Attribution rule" }
                        : std::vector<std::string>{});
        (void)b;
    }
}

// A sequence of count leaves leaning left, as the traversal builds it.
ContentSpecNode* longSequence(SchemaGrammarBuilder& b, const int count, const bool distinct)
{
    // The first leaf is always a. With distinct set and a count of 3 the result is ((a,e1),e2); a
    // count of 1 or less gives the lone leaf. The caller owns the tree.
    ContentSpecNode* node = b.particle("a");
    for (int i = 1; i < count; ++i) {
        ContentSpecNode* const leaf = b.particle(distinct ? "e" + std::to_string(i) : "a");
        // The tree so far becomes the left child, so the depth grows with the length: count leaves
        // make count - 1 nested sequences.
        node = new ContentSpecNode(ContentSpecNode::Sequence, node, leaf);
    }
    return node;
}

TEST_F(SchemaGrammarChecksTest, LongGroupsAreFlattenedWithoutADeepStack)
{
    // The two trees are equal, so the mapping has to succeed particle by particle. Each is 99,999
    // sequences deep, more than a function calling itself per level could manage on a small stack.
    std::unique_ptr<ContentSpecNode> derived(longSequence(*fBuilder, 100000, false));
    std::unique_ptr<ContentSpecNode> base(longSequence(*fBuilder, 100000, false));
    // Starts at -1, which is neither success nor a rule's code, so a check that did not run cannot
    // pass for one that accepted.
    int code = -1;
    const double seconds = runOnSmallStack([&] { code = derivationOf(derived.get(), base.get()); });
    EXPECT_EQ(code, 0);
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
}

TEST_F(SchemaGrammarChecksTest, ManyParticlesMapOntoManyWithoutTryingEveryPair)
{
    // n distinct elements, the derived ones in reverse order: a mapping
    // that tried every pair would make n * n / 2 tries.
    const int n = 20000;
    std::string all = "(";
    std::string choice = "(";
    std::string sequence = "(";
    for (int i = 0; i < n; ++i) {
        const std::string name = "e" + std::to_string(i);
        // Counts down while name counts up: the sequence begins with e19999 and ends with e0. All
        // and choice bases do not ask for order here, so the reversal must not matter.
        const std::string reversed = "e" + std::to_string(n - 1 - i);
        // The separator goes before each name but the first, giving (e0&e1&e2 and so on.
        all += (i ? "&" : "") + name;
        choice += (i ? "|" : "") + name;
        sequence += (i ? "," : "") + reversed;
    }
    all += ")";
    // The choice needs the open upper bound: a sequence of 20,000 particles counts as 20,000
    // rounds of the choice.
    choice += ")[1,u]";
    sequence += ")";
    for (const std::string& base : { all, choice }) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(derivation(sequence, base), 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
    }
    // The same answers as trying every pair: a name twice, or one missing.
    EXPECT_EQ(derivation("(e1,e0,e1)", all), XMLExcepts::RecurseUnorderedNotCompleteFunctionalMappingBetween);
    // The choice may be used any number of times, but it has no x.
    EXPECT_EQ(derivation("(e1,x)", choice), XMLExcepts::MapAndSumNotCompleteFunctionalMappingBetween);
    // Cuts the six characters )[1,u] off the text and adds a wildcard as the last branch. No
    // branch is named x, so a search by name alone would miss that the wildcard accepts it.
    EXPECT_EQ(derivation("(e1,x)", choice.substr(0, choice.size() - 6) + "|##any)[1,u]"), 0);
}

} // namespace
} // namespace tolvar::test
