/*
 * Checks attribute declarations alone and in the list of a complex type. Validity, validation
 * state and the attached validators together decide which type name a declaration reports, so the
 * tests set them step by step and read the name after each change. Copying and resetting are told
 * apart by what survives: a copy shares the validators but has its own name and namespace list,
 * while a reset keeps just the declared validator. The grammar builder supplies the types and must
 * live as long as the declarations that point to its validators.
 */
#include <tolvar/validators/schema/SchemaAttDef.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaAttDefList.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tolvar::test {
namespace {

// Adds a way to make a union type, which the reset test needs because a union remembers which
// member matched the last value.
class SchemaAttDefTest : public LibraryFixture {
protected:
    // A union of int and boolean from the builder's grammar.
    DatatypeValidator* unionOf(SchemaGrammarBuilder& builder)
    {
        RefVectorOf<DatatypeValidator>* const members = new RefVectorOf<DatatypeValidator>(2, false);
        members->addElement(builder.simpleType(u"int"));
        members->addElement(builder.simpleType(u"boolean"));
        // The registry keeps this name, so it is static: a local one would be gone on return while
        // the grammar still refers to it.
        static const XStr key(u"urn:test,intOrBoolean");
        return builder.grammar().getDatatypeRegistry()->createDatatypeValidator(key, members, 0);
    }
};

TEST_F(SchemaAttDefTest, NamesAndDefaults)
{
    SchemaAttDef plain;
    EXPECT_EQ(plain.getType(), XMLAttDef::CDATA);
    EXPECT_EQ(plain.getDefType(), XMLAttDef::Implied);
    EXPECT_EQ(u16(plain.getFullName()), u"");
    EXPECT_EQ(plain.getElemId(), XMLElementDecl::fgInvalidElemId);

    SchemaAttDef named(XStr(u"p"), XStr(u"a"), 3, XStr(u"v"), XMLAttDef::SimpleType, XMLAttDef::Fixed);
    EXPECT_EQ(u16(named.getFullName()), u"p:a");
    EXPECT_EQ(u16(named.getValue()), u"v");
    EXPECT_EQ(named.getAttName()->getURI(), 3u);
    // The full name is built anew from both parts. With an empty prefix it is b, without a colon,
    // and nothing of p:a remains.
    named.setAttName(XStr(u""), XStr(u"b"), 4);
    EXPECT_EQ(u16(named.getFullName()), u"b");
    EXPECT_EQ(named.getAttName()->getURI(), 4u);
}

TEST_F(SchemaAttDefTest, ACopyKeepsTheTypesButNotTheOwner)
{
    SchemaGrammarBuilder builder;
    // The fields are given values that differ from the defaults, so a field the copy leaves out
    // shows up as a difference below.
    SchemaAttDef original(XStr(u"p"), XStr(u"a"), 3, XStr(u"1"), XMLAttDef::SimpleType, XMLAttDef::Default, XStr(u"e1 e2"));
    original.setElemId(9);
    original.setDatatypeValidator(builder.simpleType(u"int"));
    original.setAnyDatatypeValidator(builder.simpleType(u"short"));
    original.setMemberTypeValidator(builder.simpleType(u"byte"));
    original.setValidity(PSVIDefs::VALIDITY_VALID);
    original.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
    original.setProvided(true);
    ValueVectorOf<unsigned int> namespaces(2);
    namespaces.addElement(5);
    namespaces.addElement(6);
    original.setNamespaceList(&namespaces);

    SchemaAttDef copy(&original);
    EXPECT_EQ(u16(copy.getFullName()), u"p:a");
    EXPECT_EQ(copy.getAttName()->getURI(), 3u);
    // The name is a separate object in the copy, unlike the validators, which are compared by
    // address further down and must be the same objects.
    EXPECT_NE(copy.getAttName(), original.getAttName());
    EXPECT_EQ(u16(copy.getValue()), u"1");
    EXPECT_EQ(u16(copy.getEnumValues()), u"e1 e2");
    EXPECT_EQ(copy.getType(), XMLAttDef::SimpleType);
    EXPECT_EQ(copy.getDatatypeValidator(), original.getDatatypeValidator());
    EXPECT_EQ(copy.getAnyDatatypeValidator(), original.getAnyDatatypeValidator());
    EXPECT_EQ(copy.getMemberTypeValidator(), original.getMemberTypeValidator());
    EXPECT_EQ(copy.getValidity(), PSVIDefs::VALIDITY_VALID);
    EXPECT_EQ(copy.getValidationAttempted(), PSVIDefs::VALIDATION_FULL);
    ASSERT_NE(copy.getNamespaceList(), nullptr);
    EXPECT_NE(copy.getNamespaceList(), original.getNamespaceList());
    EXPECT_EQ(copy.getNamespaceList()->size(), 2u);
    EXPECT_EQ(copy.getNamespaceList()->elementAt(1), 6u);
    // The copy belongs to no element yet: the id 9 is not taken over, and neither is the provided
    // flag.
    EXPECT_EQ(copy.getElemId(), XMLElementDecl::fgInvalidElemId);
    EXPECT_FALSE(copy.getProvided());

    // An empty list is not copied.
    ValueVectorOf<unsigned int> none(2);
    original.setNamespaceList(&none);
    EXPECT_EQ(original.getNamespaceList(), nullptr);
    EXPECT_EQ(SchemaAttDef(&original).getNamespaceList(), nullptr);
}

TEST_F(SchemaAttDefTest, TypeInformation)
{
    SchemaGrammarBuilder builder;
    DatatypeValidator* const integer = builder.simpleType(u"int");
    DatatypeValidator* const shortType = builder.simpleType(u"short");
    const std::u16string xsd = u16(SchemaSymbols::fgURI_SCHEMAFORSCHEMA);

    SchemaAttDef att(XStr(u""), XStr(u"a"), 1, XMLAttDef::SimpleType, XMLAttDef::Implied);
    att.setDatatypeValidator(integer);
    // Not valid: anySimpleType.
    EXPECT_EQ(u16(att.getTypeInfoName()), u"anySimpleType");
    EXPECT_EQ(u16(att.getTypeInfoNamespace()), xsd);

    att.setValidity(PSVIDefs::VALIDITY_VALID);
    EXPECT_EQ(u16(att.getTypeInfoName()), u"int");
    EXPECT_EQ(u16(att.getTypeInfoNamespace()), xsd);
    // The validator set here goes before the declared one: the reported name changes from int to
    // short while the datatype validator is still int.
    att.setAnyDatatypeValidator(shortType);
    EXPECT_EQ(u16(att.getTypeInfoName()), u"short");

    // Valid without any validator: anySimpleType before any validation,
    // no name after one.
    SchemaAttDef bare(XStr(u""), XStr(u"b"), 1);
    bare.setValidity(PSVIDefs::VALIDITY_VALID);
    EXPECT_EQ(u16(bare.getTypeInfoName()), u"anySimpleType");
    bare.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
    EXPECT_EQ(bare.getTypeInfoName(), nullptr);
    EXPECT_EQ(bare.getTypeInfoNamespace(), nullptr);
}

TEST_F(SchemaAttDefTest, ResetForgetsTheValueAndTheUnionMember)
{
    SchemaGrammarBuilder builder;
    DatatypeValidator* const either = unionOf(builder);
    ASSERT_NE(either, nullptr);
    SchemaAttDef att(XStr(u""), XStr(u"a"), 1, XMLAttDef::SimpleType, XMLAttDef::Implied);
    att.setDatatypeValidator(either);
    // Validating is what makes the union record a member. The text false is no int, so boolean is
    // the match.
    either->validate(XStr(u"false"));
    // The cast holds because the factory built this validator from a list of member types, which
    // makes it a union.
    UnionDatatypeValidator* const asUnion = static_cast<UnionDatatypeValidator*>(either);
    ASSERT_EQ(asUnion->getMatchedMemberType(), builder.simpleType(u"boolean"));
    att.setMemberTypeValidator(asUnion->getMatchedMemberType());
    att.setValidity(PSVIDefs::VALIDITY_VALID);
    att.setValidationAttempted(PSVIDefs::VALIDATION_FULL);
    // The recorded member goes before the union itself, which would otherwise be the declared type
    // to name.
    EXPECT_EQ(u16(att.getTypeInfoName()), u"boolean");

    // The reset reaches into the validator too: the union forgets its match, so a later value does
    // not inherit boolean. The declared validator stays, as it belongs to the declaration and not
    // to one value.
    att.reset();
    EXPECT_EQ(asUnion->getMatchedMemberType(), nullptr);
    EXPECT_EQ(att.getMemberTypeValidator(), nullptr);
    EXPECT_EQ(att.getAnyDatatypeValidator(), nullptr);
    EXPECT_EQ(att.getDatatypeValidator(), either);
    EXPECT_EQ(att.getValidity(), PSVIDefs::VALIDITY_NOTKNOWN);
    EXPECT_EQ(att.getValidationAttempted(), PSVIDefs::VALIDATION_NONE);
}

TEST_F(SchemaAttDefTest, TheListFindsByIdAndRefusesUriTexts)
{
    SchemaGrammarBuilder builder;
    ComplexTypeInfo& type = builder.complexType(u"t", SchemaElementDecl::Empty);
    // Two attributes share the local name a and differ in their namespace, so a lookup by name
    // alone could not tell them apart.
    builder.attribute(type, u"a");
    builder.attribute(type, u"{urn:x}a");
    builder.attribute(type, u"b");
    SchemaAttDefList& list = type.getAttDefList();
    EXPECT_FALSE(list.isEmpty());

    const unsigned int x = builder.uriId(u"urn:x");
    // The prefix q was declared nowhere. The lookup goes by URI id and local part, which is why
    // q:a here and plain a below find the same object.
    const XMLAttDef* const qualified = list.findAttDef(x, XStr(u"q:a"));
    ASSERT_NE(qualified, nullptr);
    EXPECT_EQ(static_cast<const SchemaAttDef*>(qualified)->getAttName()->getURI(), x);
    EXPECT_NE(list.findAttDef(builder.emptyId(), XStr(u"a")), nullptr);
    EXPECT_EQ(list.findAttDef(builder.emptyId(), XStr(u"c")), nullptr);
    // The const reference selects the const overloads, which must give the same answers and the
    // same exception.
    const SchemaAttDefList& constList = list;
    EXPECT_EQ(constList.findAttDef(x, XStr(u"a")), qualified);

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { list.findAttDef(XStr(u"urn:x"), XStr(u"a")); }, XMLExcepts::PassedIdNotValidPool, &info));
    EXPECT_EQ(info.message, u"The passed id is not valid for this pool");
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { constList.findAttDef(XStr(u"urn:x"), XStr(u"a")); }, XMLExcepts::PassedIdNotValidPool));

    std::set<std::u16string> names;
    while (list.hasMoreElements())
        names.insert(u16(list.nextElement().getFullName()));
    // Three attributes make two names, because both attributes called a have that same full name.
    // A set also keeps the order of the walk out of the test.
    EXPECT_EQ(names, (std::set<std::u16string> { u"a", u"b" }));
    // The loop above used the enumeration up; Reset puts it back to the start.
    list.Reset();
    EXPECT_TRUE(list.hasMoreElements());
}

} // namespace
} // namespace tolvar::test
