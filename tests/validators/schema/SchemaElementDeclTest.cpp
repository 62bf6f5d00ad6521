/*
 * Checks where an element declaration gets its answers from. An xsi:type goes before the declared
 * complex type, which goes before what the element itself holds; attributes, character data rules,
 * content model and type name are each tried against that order. Type names also depend on
 * validity, and for a union on the value validated last. The remaining tests cover what the
 * declaration owns and releases, and the state its constructors leave.
 */
#include <tolvar/validators/schema/SchemaElementDecl.hpp>

#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

#include "support/ContentSpecText.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

typedef SchemaElementDecl E;

class SchemaElementDeclTest : public LibraryFixture {};

// Without a complex type, attributes met on the element go into a table of its own. The test
// follows that table from its absence through its first entry to its emptying by resetDefs.
TEST_F(SchemaElementDeclTest, AnElementWithoutAComplexTypeKeepsItsOwnAttributes)
{
    SchemaGrammarBuilder builder;
    SchemaElementDecl& decl = builder.element(u"e");
    EXPECT_FALSE(decl.hasAttDefs());
    EXPECT_EQ(decl.getContentSpec(), nullptr);
    EXPECT_EQ(decl.getContentModel(), nullptr);
    EXPECT_EQ(decl.getFormattedContentModel(), nullptr);
    EXPECT_EQ(decl.getAttDef(XStr(u"a"), 1), nullptr);

    bool wasAdded = false;
    // FailIfMissing makes nothing: the answer is null and the flag stays false.
    EXPECT_EQ(decl.findAttr(XStr(u"p:a"), 7, XStr(u"a"), XStr(u"p"), XMLElementDecl::FailIfMissing, wasAdded), nullptr);
    EXPECT_FALSE(wasAdded);
    // AddIfMissing makes an implied CDATA attribute that carries the element's id. The same call
    // repeated below must find this object and set the flag back to false, or an attribute would
    // be entered twice.
    XMLAttDef* const made = decl.findAttr(XStr(u"p:a"), 7, XStr(u"a"), XStr(u"p"), XMLElementDecl::AddIfMissing, wasAdded);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(wasAdded);
    EXPECT_EQ(made->getType(), XMLAttDef::CDATA);
    EXPECT_EQ(made->getDefType(), XMLAttDef::Implied);
    EXPECT_EQ(u16(made->getFullName()), u"p:a");
    EXPECT_EQ(static_cast<SchemaAttDef*>(made)->getElemId(), decl.getId());
    EXPECT_EQ(decl.findAttr(XStr(u"p:a"), 7, XStr(u"a"), XStr(u"p"), XMLElementDecl::AddIfMissing, wasAdded), made);
    EXPECT_FALSE(wasAdded);
    // The own table does not make the element one that declares attributes.
    EXPECT_FALSE(decl.hasAttDefs());
    ASSERT_NE(decl.getAttDefs(), nullptr);

    ThrownInfo info;
    // The attribute list is that of a complex type. There is none here, so the request throws,
    // while getAttDefs above still hands out the element's own table.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { decl.getAttDefList(); }, XMLExcepts::OperationNotAllowed, &info));
    EXPECT_EQ(info.message, u"Operation is not allowed");

    // Resetting empties the own table.
    EXPECT_TRUE(decl.resetDefs());
    EXPECT_TRUE(decl.getAttDefs()->isEmpty());
}

TEST_F(SchemaElementDeclTest, TheXsiTypeAnswersEveryQuestion)
{
    SchemaGrammarBuilder builder;
    ComplexTypeInfo& declared = builder.complexType(u"declared", E::Empty);
    ComplexTypeInfo& xsi = builder.complexType(u"xsi", E::Children, "(a,b)");
    builder.attribute(xsi, u"x");
    SchemaElementDecl& decl = builder.element(u"e", declared);

    // For now the declared type answers: no attributes, no character data and the text EMPTY. The
    // same questions give other answers once the xsi type is set.
    EXPECT_FALSE(decl.hasAttDefs());
    EXPECT_EQ(decl.getCharDataOpts(), XMLElementDecl::CharDataNone);
    EXPECT_EQ(u16(decl.getFormattedContentModel()), u"EMPTY");

    decl.setXsiComplexTypeInfo(&xsi);
    EXPECT_TRUE(decl.hasAttDefs());
    EXPECT_EQ(decl.getCharDataOpts(), XMLElementDecl::CharDataSpacesOnly);
    EXPECT_EQ(decl.getContentSpec(), xsi.getContentSpec());
    EXPECT_NE(decl.getAttDef(XStr(u"x"), static_cast<int>(builder.emptyId())), nullptr);
    XMLAttDefList& list = decl.getAttDefList();
    ASSERT_TRUE(list.hasMoreElements());
    EXPECT_EQ(u16(list.nextElement().getFullName()), u"x");
    EXPECT_FALSE(list.hasMoreElements());
    // Starting from true shows that findAttr clears the flag itself when it finds a declared
    // attribute.
    bool wasAdded = true;
    EXPECT_NE(decl.findAttr(XStr(u"x"), builder.emptyId(), XStr(u"x"), XStr(u""), XMLElementDecl::FailIfMissing, wasAdded),
        nullptr);
    EXPECT_FALSE(wasAdded);

    // The model is made once, in the type, and kept there.
    XMLContentModel* const model = decl.getContentModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(decl.getContentModel(), model);
    EXPECT_EQ(xsi.getContentModel(), model);
    EXPECT_EQ(u16(decl.getFormattedContentModel()), u"(a,b)");

    // Content belongs to the type: the element cannot change it.
    decl.setContentSpec(nullptr);
    decl.setContentModel(nullptr);
    EXPECT_EQ(decl.getContentModel(), model);
    // Without the xsi type the declared EMPTY type counts again. It has no content to build a
    // model for, so asking for one throws instead of answering the model of the other type.
    decl.setXsiComplexTypeInfo(nullptr);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { decl.getContentModel(); }, XMLExcepts::ContentTypeMustMixedChildren));
}

TEST_F(SchemaElementDeclTest, CharacterDataByContent)
{
    // Pairs a content type with the rule for character data. Children alone allows white space and
    // nothing else, and Empty allows no characters at all.
    const struct Row {
        E::ModelTypes model;
        XMLElementDecl::CharDataRules opts;
    } rows[] = {
        { E::Empty, XMLElementDecl::CharDataNone },
        { E::Any, XMLElementDecl::CharDataAll },
        { E::Mixed_Simple, XMLElementDecl::CharDataAll },
        { E::Mixed_Complex, XMLElementDecl::CharDataAll },
        { E::Children, XMLElementDecl::CharDataSpacesOnly },
        { E::Simple, XMLElementDecl::CharDataAll },
    };
    SchemaGrammarBuilder builder;
    for (const Row& row : rows) {
        SchemaElementDecl decl(XStr(u""), XStr(u"e"), 1, row.model);
        EXPECT_EQ(decl.getCharDataOpts(), row.opts) << int(row.model);
        // A complex type's content type wins over the element's own.
        ComplexTypeInfo& type = builder.complexType(u"", row.model);
        // The element's own model is Empty, whose rule is CharDataNone. In the rows after the
        // first, the expected rule can therefore come from the complex type alone.
        SchemaElementDecl typed(XStr(u""), XStr(u"e"), 1, E::Empty);
        typed.setComplexTypeInfo(&type);
        EXPECT_EQ(typed.getCharDataOpts(), row.opts) << int(row.model);
    }
}

TEST_F(SchemaElementDeclTest, TypeInformationOfElements)
{
    SchemaGrammarBuilder builder;
    ComplexTypeInfo& named = builder.complexType(u"named", E::Children, "a");
    ComplexTypeInfo& anonymous = builder.complexType(u"", E::Children, "a");
    DatatypeValidator* const integer = builder.simpleType(u"int");
    ASSERT_NE(integer, nullptr);

    // One declaration for each source of a name: a named complex type, a nameless one, a simple
    // type and no type at all.
    SchemaElementDecl& ofNamed = builder.element(u"n", named);
    SchemaElementDecl& ofAnonymous = builder.element(u"x", anonymous);
    SchemaElementDecl& ofInt = builder.element(u"i", *integer);
    SchemaElementDecl& untyped = builder.element(u"u");

    const std::u16string xsd = u16(SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    // Not yet valid: the most general types.
    EXPECT_EQ(u16(ofNamed.getTypeInfoName()), u"anyType");
    EXPECT_EQ(u16(ofNamed.getTypeInfoNamespace()), xsd);
    EXPECT_EQ(u16(ofInt.getTypeInfoName()), u"anySimpleType");
    EXPECT_EQ(u16(ofInt.getTypeInfoNamespace()), xsd);

    // Validity is the switch between the general names above and the real types below; nothing
    // else about the declarations changes.
    for (SchemaElementDecl* decl : { &ofNamed, &ofAnonymous, &ofInt, &untyped })
        decl->setValidity(PSVIDefs::VALIDITY_VALID);
    EXPECT_EQ(u16(ofNamed.getTypeInfoName()), u"named");
    EXPECT_EQ(u16(ofNamed.getTypeInfoNamespace()), u"urn:test");
    // A nameless type gives null for both name and namespace. A caller has to expect that even for
    // a valid element.
    EXPECT_EQ(ofAnonymous.getTypeInfoName(), nullptr);
    EXPECT_EQ(ofAnonymous.getTypeInfoNamespace(), nullptr);
    EXPECT_EQ(u16(ofInt.getTypeInfoName()), u"int");
    EXPECT_EQ(u16(ofInt.getTypeInfoNamespace()), xsd);
    // With no type at all the element counts as anonymous.
    EXPECT_EQ(untyped.getTypeInfoName(), nullptr);

    // An xsi:type wins.
    ofAnonymous.setXsiComplexTypeInfo(&named);
    EXPECT_EQ(u16(ofAnonymous.getTypeInfoName()), u"named");
    // The simple type from xsi:type hides the declared int in the same way.
    ofInt.setXsiSimpleTypeInfo(builder.simpleType(u"short"));
    EXPECT_EQ(u16(ofInt.getTypeInfoName()), u"short");
}

TEST_F(SchemaElementDeclTest, AUnionAnswersForItsMember)
{
    SchemaGrammarBuilder builder;
    DatatypeValidatorFactory* const registry = builder.grammar().getDatatypeRegistry();
    RefVectorOf<DatatypeValidator>* const members = new RefVectorOf<DatatypeValidator>(2, false);
    members->addElement(builder.simpleType(u"int"));
    members->addElement(builder.simpleType(u"boolean"));
    // The registry keeps the name, which must outlive it.
    static const XStr key(u"urn:test,either");
    DatatypeValidator* const either = registry->createDatatypeValidator(key, members, 0);
    ASSERT_NE(either, nullptr);
    SchemaElementDecl& decl = builder.element(u"e", *either);
    decl.setValidity(PSVIDefs::VALIDITY_VALID);

    // Before a value, the union has no member to name.
    EXPECT_EQ(decl.getTypeInfoName(), nullptr);
    // The match is kept in the union, not in the element. The text true is no int, so boolean is
    // named; 12 then replaces it with int. The name therefore holds only until the shared
    // validator sees another value.
    either->validate(XStr(u"true"));
    EXPECT_EQ(u16(decl.getTypeInfoName()), u"boolean");
    either->validate(XStr(u"12"));
    EXPECT_EQ(u16(decl.getTypeInfoName()), u"int");
}

// A small constraint that adds one to the test's counter when it is destroyed, which makes its
// release by the owner visible. The counter is held by pointer and must outlive the constraint.
class StandInConstraint : public IdentityConstraint {
public:
    StandInConstraint(const char16_t* name, const char16_t* element, int* deleted)
        : IdentityConstraint(XStr(name), XStr(element))
        , fDeleted(deleted)
    {
    }
    ~StandInConstraint() override { ++*fDeleted; }
    short getType() const override { return ICType_KEY; }

private:
    int* fDeleted;
};

TEST_F(SchemaElementDeclTest, IdentityConstraintsAndWildcardAreOwned)
{
    // The counter stands outside the block because the destructors write to it when decl goes out
    // of scope.
    int deleted = 0;
    {
        SchemaElementDecl decl(XStr(u""), XStr(u"e"), 1);
        EXPECT_EQ(decl.getIdentityConstraintCount(), 0u);
        // Ownership passes to the declaration with this call. The test never deletes the
        // constraints, so the count of 2 at the end can come from decl's destructor alone.
        decl.addIdentityConstraint(new StandInConstraint(u"k1", u"e", &deleted));
        decl.addIdentityConstraint(new StandInConstraint(u"k2", u"e", &deleted));
        ASSERT_EQ(decl.getIdentityConstraintCount(), 2u);
        EXPECT_EQ(u16(decl.getIdentityConstraintAt(1)->getIdentityConstraintName()), u"k2");
        EXPECT_EQ(u16(decl.getIdentityConstraintAt(1)->getElementName()), u"e");
        decl.setAttWildCard(new SchemaAttDef(XStr(u""), XStr(u""), 1, XMLAttDef::AnyNamespace, XMLAttDef::ProcessLax));
        decl.setDefaultValue(XStr(u"dflt"));
        EXPECT_EQ(u16(decl.getDefaultValue()), u"dflt");
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(SchemaElementDeclTest, ConstructorsAndScope)
{
    QName name(XStr(u"p"), XStr(u"e"), 5);
    // The scope of 3 is what makes this declaration local. The one without arguments below counts
    // as global and has the model type Any, but no name object at all.
    SchemaElementDecl local(&name, E::Children, 3);
    EXPECT_EQ(u16(local.getFullName()), u"p:e");
    EXPECT_EQ(local.getURI(), 5u);
    EXPECT_FALSE(local.isGlobalDecl());
    EXPECT_EQ(local.getEnclosingScope(), 3);
    SchemaElementDecl bare;
    EXPECT_EQ(bare.getElementName(), nullptr);
    EXPECT_EQ(bare.getModelType(), E::Any);
    EXPECT_TRUE(bare.isGlobalDecl());
    EXPECT_EQ(bare.getValidity(), PSVIDefs::VALIDITY_NOTKNOWN);
    EXPECT_EQ(bare.getValidationAttempted(), PSVIDefs::VALIDATION_NONE);
}

} // namespace
} // namespace tolvar::test
