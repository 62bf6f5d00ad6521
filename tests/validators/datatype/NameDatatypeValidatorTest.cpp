/*
 * Exercises the name validators and the types built on them. Name and NCName depend on the text
 * alone, while ID, IDREF and ENTITY also consult a table or pool that the caller installs with a
 * setter and may remove again by passing null. ID and IDREF meet in one shared table, whose
 * entries carry separate declared and used marks. The tests therefore depend on call order: what
 * was validated earlier, and whether a table was set then, decides later outcomes.
 */
#include <tolvar/validators/datatype/ENTITYDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDREFDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NCNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NameDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// Name over token, NCName over Name, and ID, IDREF and ENTITY over NCName,
// as the registry and every factory make them.
class NameDatatypeValidatorTest : public DatatypeTest {
protected:
    // The validators are built from the base upwards, since each constructor takes the one before
    // it. No table or pool is installed here, so id and idref check just the text, and entity
    // accepts no name yet.
    void SetUp() override
    {
        DatatypeTest::SetUp();
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
        const StringChain chain(held);
        name = held.add(new NameDatatypeValidator(chain.token, 0, 0, 0, manager));
        ncname = held.add(new NCNameDatatypeValidator(name, 0, 0, 0, manager));
        id = held.add(new IDDatatypeValidator(ncname, 0, 0, 0, manager));
        idref = held.add(new IDREFDatatypeValidator(ncname, 0, 0, 0, manager));
        entity = held.add(new ENTITYDatatypeValidator(ncname, 0, 0, 0, manager));
    }

    NameDatatypeValidator* name = 0;
    NCNameDatatypeValidator* ncname = 0;
    IDDatatypeValidator* id = 0;
    IDREFDatatypeValidator* idref = 0;
    ENTITYDatatypeValidator* entity = 0;
};

TEST_F(NameDatatypeValidatorTest, NamesFollowTheXml10Rules)
{
    struct Case {
        const char16_t* value;
        bool isName;
        bool isNCName;
    };
    // The colon separates the two types: 'a:b' and ':a' are Names but not NCNames. A digit or
    // hyphen may follow but not begin a name, as '_x-1.y' and '1a' show, and the combining mark
    // U+0300 is accepted after a letter.
    const Case cases[] = {
        { u"a", true, true },
        { u"_x-1.y", true, true },
        { u"a:b", true, false },
        { u":a", true, false },
        { u"\u00C0\u0300", true, true },
        { u"1a", false, false },
        { u"-a", false, false },
        { u"", false, false },
        { u"a b", false, false },
    };
    for (const Case& c : cases) {
        const std::string label = narrow(XStr(c.value));
        const std::u16string text(c.value);
        EXPECT_EQ(validated(*name, c.value),
            c.isName ? accepted() : valueError(247, (u"Value '" + text + u"' is not valid Name ").c_str()))
            << label;
        // ID and IDREF add no message of their own for a malformed name: they give the NCName
        // error, code 246.
        const Outcome ncnameOutcome =
            c.isNCName ? accepted() : valueError(246, (u"Value '" + text + u"' is not valid NCName ").c_str());
        EXPECT_EQ(validated(*ncname, c.value), ncnameOutcome) << label;
        EXPECT_EQ(validated(*id, c.value), ncnameOutcome) << label;
        EXPECT_EQ(validated(*idref, c.value), ncnameOutcome) << label;
        // Entity is compared for bad names alone. With no pool installed it refuses well-formed
        // names as well, with code 249, so the expected outcome would not fit them.
        if (!c.isNCName) {
            EXPECT_EQ(validated(*entity, c.value), ncnameOutcome) << label;
        }
    }
    EXPECT_EQ(name->getWSFacet(), DatatypeValidator::COLLAPSE);
    EXPECT_EQ(id->getWSFacet(), DatatypeValidator::COLLAPSE);
    EXPECT_EQ(name->getType(), DatatypeValidator::Name);
    EXPECT_EQ(entity->getType(), DatatypeValidator::ENTITY);
}

TEST_F(NameDatatypeValidatorTest, NamesAndEntitiesAreOnlyEqualOrNot)
{
    for (DatatypeValidator* const validator : { static_cast<DatatypeValidator*>(name), static_cast<DatatypeValidator*>(ncname),
             static_cast<DatatypeValidator*>(entity) }) {
        // Unequal values give -1 in both directions, so the result tells equal from unequal and
        // cannot be used for sorting. ID and IDREF, checked below, do give an order.
        EXPECT_EQ(validator->compare(XStr(u"a"), XStr(u"a")), 0);
        EXPECT_EQ(validator->compare(XStr(u"a"), XStr(u"b")), -1);
        EXPECT_EQ(validator->compare(XStr(u"b"), XStr(u"a")), -1);
        EXPECT_EQ(validator->compare(0, XStr(u"")), 0);
    }
    EXPECT_GT(id->compare(XStr(u"b"), XStr(u"a")), 0);
    EXPECT_LT(idref->compare(XStr(u"a"), XStr(u"b")), 0);
}

TEST_F(NameDatatypeValidatorTest, RestrictionsKeepTheirClassAndFacets)
{
    // 'abcd' is too long and also not listed, and code 234 shows that the length is checked before
    // the enumeration. 'cd' fits the length and fails on the enumeration alone.
    DatatypeValidator* const shortNames = derive(held, name, { { u"maxLength", u"3" } }, { u"ab", u"c:d" });
    // newInstance keeps the class of its base. Other tests rely on this when they cast a derived
    // type to install a table.
    EXPECT_NE(dynamic_cast<NameDatatypeValidator*>(shortNames), nullptr);
    EXPECT_EQ(validated(*shortNames, u"c:d"), accepted());
    EXPECT_EQ(validated(*shortNames, u"abcd"), valueError(234));
    EXPECT_EQ(validated(*shortNames, u"cd"), valueError(237));
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // Enumeration texts are validated against the base while the restriction is made, so the colon
    // brings out the NCName error at once.
    EXPECT_EQ(outcomeOf([&] { delete ncname->newInstance(0, makeEnums({ u"a:b" }), 0, manager); }), valueError(246));

    DatatypeValidator* const ids = derive(held, id, { { u"pattern", u"x.*" } });
    EXPECT_NE(dynamic_cast<IDDatatypeValidator*>(ids), nullptr);
    EXPECT_EQ(validated(*ids, u"y"), valueError(231));
}

// Adds an empty table for each test without installing it, so that a test can choose which
// validators record into it and when.
class IDTableTest : public NameDatatypeValidatorTest {
protected:
    void SetUp() override
    {
        NameDatatypeValidatorTest::SetUp();
        table = new RefHashTableOf<XMLRefInfo>(29, true);
    }
    void TearDown() override
    {
        delete table;
        NameDatatypeValidatorTest::TearDown();
    }
    RefHashTableOf<XMLRefInfo>* table = 0;
};

TEST_F(IDTableTest, IdsAreDeclaredOnceAndReferencesUsed)
{
    id->setIDRefList(table);
    idref->setIDRefList(table);
    // The first check enters x as declared, and the second finds that mark and refuses the same
    // text. Validating an ID is thus not repeatable while a table is set.
    EXPECT_EQ(validated(*id, u"x"), accepted());
    EXPECT_EQ(validated(*id, u"x"), valueError(248, u"ID 'x' is not unique "));
    const XMLRefInfo* const x = table->get(XStr(u"x"));
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->getDeclared());
    EXPECT_FALSE(x->getUsed());

    // References may repeat and may come before the declaration. The entry for y is made by idref,
    // and id later marks that same entry as declared, which is no duplicate.
    EXPECT_EQ(validated(*idref, u"y"), accepted());
    EXPECT_EQ(validated(*idref, u"y"), accepted());
    EXPECT_EQ(validated(*id, u"y"), accepted());
    const XMLRefInfo* const y = table->get(XStr(u"y"));
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(y->getDeclared());
    EXPECT_TRUE(y->getUsed());
    EXPECT_EQ(u16(y->getRefName()), u"y");

    // An IDREF that is never declared is not this validator's error.
    EXPECT_EQ(validated(*idref, u"z"), accepted());
    // The entry stays in the table with its declared mark unset, which is what tells an unresolved
    // reference from a resolved one.
    EXPECT_FALSE(table->get(XStr(u"z"))->getDeclared());
}

TEST_F(IDTableTest, RefusedValuesRecordNothing)
{
    id->setIDRefList(table);
    idref->setIDRefList(table);
    DatatypeValidator* const shortRefs = derive(held, idref, { { u"maxLength", u"2" } });
    // The restriction is given the table itself. Without this the final check for an empty table
    // would prove nothing about it.
    static_cast<IDREFDatatypeValidator*>(shortRefs)->setIDRefList(table);
    EXPECT_EQ(validated(*idref, u"a:b"), valueError(246));
    EXPECT_EQ(validated(*id, u"1x"), valueError(246));
    // 'abc' is a valid NCName but longer than 2, so an entry may be made only after the facets
    // have passed, not straight after the name check.
    EXPECT_EQ(validated(*shortRefs, u"abc"), valueError(234));
    EXPECT_TRUE(table->isEmpty());
}

TEST_F(IDTableTest, WithoutATableNothingIsRecorded)
{
    EXPECT_EQ(validated(*id, u"x"), accepted());
    EXPECT_EQ(validated(*id, u"x"), accepted());
    // The two earlier checks left no trace, so x counts as new here. Once the table is removed x
    // is accepted again, although its entry is still marked as declared.
    id->setIDRefList(table);
    EXPECT_EQ(validated(*id, u"x"), accepted());
    id->setIDRefList(0);
    EXPECT_EQ(validated(*id, u"x"), accepted());
    EXPECT_TRUE(table->get(XStr(u"x"))->getDeclared());

    // The table is still uninstalled at this point, so addId has nowhere to record and must return
    // quietly.
    id->addId(XStr(u"q"));
    EXPECT_FALSE(table->containsKey(XStr(u"q")));
}

TEST_F(NameDatatypeValidatorTest, EntitiesMustBeUnparsedAndDeclared)
{
    EXPECT_EQ(validated(*entity, u"pic"), valueError(249, u"Value 'pic' is not valid ENTITY "));

    NameIdPool<DTDEntityDecl> pool(109, 128);
    DTDEntityDecl* const pic = new DTDEntityDecl(XStr(u"pic"));
    // The notation name makes pic an unparsed entity. The entity text has just a value, so it is
    // declared and still refused.
    pic->setSystemId(XStr(u"pic.gif"));
    pic->setNotationName(XStr(u"gif"));
    pool.put(pic);
    DTDEntityDecl* const text = new DTDEntityDecl(XStr(u"text"));
    text->setValue(XStr(u"some text"));
    pool.put(text);

    entity->setEntityDeclPool(&pool);
    EXPECT_EQ(validated(*entity, u"pic"), accepted());
    EXPECT_EQ(validated(*entity, u"text"), valueError(249, u"Value 'text' is not valid ENTITY "));
    EXPECT_EQ(validated(*entity, u"none"), valueError(249));
    // The name rule comes before the pool lookup: 'a:b' gives 246, while the well-formed but
    // undeclared 'none' gives 249.
    EXPECT_EQ(validated(*entity, u"a:b"), valueError(246));
    // The pool is local to the test, so the pointer is cleared before the pool goes away. The name
    // that was accepted a moment ago is then refused again.
    entity->setEntityDeclPool(0);
    EXPECT_EQ(validated(*entity, u"pic"), valueError(249));
}

} // namespace
} // namespace tolvar::test
