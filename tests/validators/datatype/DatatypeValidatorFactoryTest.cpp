/*
 * Follows a datatype factory from its first expansion of the registry to a restart of the library.
 * The fixture makes a new factory for each test once the library runs; the tests expand it, look
 * types up by name, and compare identity, kind, base and the outcome of validating sample values.
 * The built-in validators sit in one static registry that factories share, while ID, IDREF,
 * ENTITY, their list types and the types a test derives belong to a single factory. Lookups find
 * nothing until an expansion has run, and a factory is deleted before the library stops.
 */
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

// Holds the factory by pointer so that a test can delete it and make another around a restart of
// the library.
class DatatypeValidatorFactoryTest : public DatatypeTest {
protected:
    void SetUp() override
    {
        // The library has to be running before a factory is built, so the base set-up goes first.
        DatatypeTest::SetUp();
        factory = new DatatypeValidatorFactory();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the factory goes while the library still runs. Deleting null
        // does nothing, which covers a test that stops after clearing the pointer.
        delete factory;
        DatatypeTest::TearDown();
    }

    // Gives null for an unknown name. A validator found here stays with its registry, so tests
    // never delete it.
    DatatypeValidator* find(const char16_t* name) { return factory->getDatatypeValidator(XStr(name)); }

    DatatypeValidatorFactory* factory = 0;
};

// One expected registry entry. A null base means that the validator must have no base validator at
// all.
struct BuiltIn {
    const char16_t* name;
    DatatypeValidator::ValidatorType type;
    const char16_t* base;
};

// The first twenty rows have no base and the other twenty name their direct base only, so longer
// chains follow from several rows: byte leads to short, int, long, integer and decimal. A list
// type names its item type as base, as NMTOKENS does with NMTOKEN. ID, IDREF, ENTITY and their
// lists are absent because they are not in the shared registry.
const BuiltIn kBuiltIns[] = {
    { u"string", DatatypeValidator::String, 0 },
    { u"NOTATION", DatatypeValidator::NOTATION, 0 },
    { u"anySimpleType", DatatypeValidator::AnySimpleType, 0 },
    { u"boolean", DatatypeValidator::Boolean, 0 },
    { u"decimal", DatatypeValidator::Decimal, 0 },
    { u"hexBinary", DatatypeValidator::HexBinary, 0 },
    { u"base64Binary", DatatypeValidator::Base64Binary, 0 },
    { u"double", DatatypeValidator::Double, 0 },
    { u"float", DatatypeValidator::Float, 0 },
    { u"anyURI", DatatypeValidator::AnyURI, 0 },
    { u"QName", DatatypeValidator::QName, 0 },
    { u"dateTime", DatatypeValidator::DateTime, 0 },
    { u"date", DatatypeValidator::Date, 0 },
    { u"time", DatatypeValidator::Time, 0 },
    { u"gDay", DatatypeValidator::Day, 0 },
    { u"gMonth", DatatypeValidator::Month, 0 },
    { u"gMonthDay", DatatypeValidator::MonthDay, 0 },
    { u"gYear", DatatypeValidator::Year, 0 },
    { u"gYearMonth", DatatypeValidator::YearMonth, 0 },
    { u"duration", DatatypeValidator::Duration, 0 },
    { u"normalizedString", DatatypeValidator::String, u"string" },
    { u"token", DatatypeValidator::String, u"normalizedString" },
    { u"Name", DatatypeValidator::Name, u"token" },
    { u"NCName", DatatypeValidator::NCName, u"Name" },
    { u"NMTOKEN", DatatypeValidator::String, u"token" },
    { u"NMTOKENS", DatatypeValidator::List, u"NMTOKEN" },
    { u"language", DatatypeValidator::String, u"token" },
    { u"integer", DatatypeValidator::Decimal, u"decimal" },
    { u"nonPositiveInteger", DatatypeValidator::Decimal, u"integer" },
    { u"negativeInteger", DatatypeValidator::Decimal, u"nonPositiveInteger" },
    { u"long", DatatypeValidator::Decimal, u"integer" },
    { u"int", DatatypeValidator::Decimal, u"long" },
    { u"short", DatatypeValidator::Decimal, u"int" },
    { u"byte", DatatypeValidator::Decimal, u"short" },
    { u"nonNegativeInteger", DatatypeValidator::Decimal, u"integer" },
    { u"unsignedLong", DatatypeValidator::Decimal, u"nonNegativeInteger" },
    { u"unsignedInt", DatatypeValidator::Decimal, u"unsignedLong" },
    { u"unsignedShort", DatatypeValidator::Decimal, u"unsignedInt" },
    { u"unsignedByte", DatatypeValidator::Decimal, u"unsignedShort" },
    { u"positiveInteger", DatatypeValidator::Decimal, u"nonNegativeInteger" },
};

TEST_F(DatatypeValidatorFactoryTest, ExpansionFindsEveryBuiltInWithItsKindAndBase)
{
    // The registry is static, so it is null here only if the library was stopped after the last
    // expansion in this process. Starting the library does not build it.
    EXPECT_EQ(DatatypeValidatorFactory::fBuiltInRegistry, nullptr);
    EXPECT_EQ(find(u"int"), nullptr);
    factory->expandRegistryToFullSchemaSet();
    ASSERT_NE(DatatypeValidatorFactory::fBuiltInRegistry, nullptr);
    // Pins the number of rows, so that one lost from the table by accident is noticed.
    EXPECT_EQ(sizeof(kBuiltIns) / sizeof(kBuiltIns[0]), 40u);
    for (const BuiltIn& b : kBuiltIns) {
        SCOPED_TRACE(narrow(XStr(b.name)));
        DatatypeValidator* const validator = find(b.name);
        ASSERT_NE(validator, nullptr);
        // The factory must hand out the very object in the shared registry, not a copy of its own.
        EXPECT_EQ(DatatypeValidatorFactory::fBuiltInRegistry->get(XStr(b.name).get()), validator);
        EXPECT_EQ(validator->getType(), b.type);
        EXPECT_EQ(u16(validator->getTypeLocalName()), std::u16string(b.name));
        EXPECT_EQ(u16(validator->getTypeUri()), u16(SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
        // Bases are compared by identity: the base of NCName has to be the same object that a
        // lookup of Name returns.
        EXPECT_EQ(validator->getBaseValidator(), b.base ? find(b.base) : nullptr);
        EXPECT_EQ(validator->getFinalSet(), b.type == DatatypeValidator::AnySimpleType ? 4 : 0);
    }
}

// The five types are made once per factory but stand on the shared built-ins: IDREFS has IDREF as
// its base, and IDREF has the shared NCName.
TEST_F(DatatypeValidatorFactoryTest, EachFactoryHasItsOwnPerDocumentTypes)
{
    factory->expandRegistryToFullSchemaSet();
    DatatypeValidator* const ncname = find(u"NCName");
    DatatypeValidator* const id = find(u"ID");
    ASSERT_NE(id, nullptr);
    const struct {
        const char16_t* name;
        DatatypeValidator::ValidatorType type;
        const char16_t* base;
    } own[] = {
        { u"ID", DatatypeValidator::ID, u"NCName" },
        { u"IDREF", DatatypeValidator::IDREF, u"NCName" },
        { u"ENTITY", DatatypeValidator::ENTITY, u"NCName" },
        { u"IDREFS", DatatypeValidator::List, u"IDREF" },
        { u"ENTITIES", DatatypeValidator::List, u"ENTITY" },
    };
    for (const auto& o : own) {
        SCOPED_TRACE(narrow(XStr(o.name)));
        DatatypeValidator* const validator = find(o.name);
        ASSERT_NE(validator, nullptr);
        // Null in the shared registry and the same pointer in the factory's own one together show
        // where the type lives; the lookup by name alone would not tell.
        EXPECT_EQ(DatatypeValidatorFactory::fBuiltInRegistry->get(XStr(o.name).get()), nullptr);
        EXPECT_EQ(factory->getUserDefinedRegistry()->get(XStr(o.name).get()), validator);
        EXPECT_EQ(validator->getType(), o.type);
        EXPECT_EQ(validator->getBaseValidator(), find(o.base));
        EXPECT_EQ(u16(validator->getTypeLocalName()), std::u16string(o.name));
        EXPECT_EQ(u16(validator->getTypeUri()), u16(SchemaSymbols::fgURI_SCHEMAFORSCHEMA));
    }
    EXPECT_EQ(id->getBaseValidator(), ncname);

    // Expanding the same factory twice must not rebuild its types, or pointers taken after the
    // first expansion would no longer match.
    factory->expandRegistryToFullSchemaSet();
    EXPECT_EQ(find(u"ID"), id);

    // A second factory gets an ID of its own, yet that ID's base and the int type are the objects
    // the first factory uses.
    DatatypeValidatorFactory other;
    other.expandRegistryToFullSchemaSet();
    EXPECT_NE(other.getDatatypeValidator(XStr(u"ID")), id);
    EXPECT_EQ(other.getDatatypeValidator(XStr(u"ID"))->getBaseValidator(), ncname);
    EXPECT_EQ(other.getDatatypeValidator(XStr(u"int")), find(u"int"));
}

// The code tells which check refused the value: 292 a numeric bound, 231 a pattern, 235 an empty
// list. Bounds are reported as a facet exception, the others as a value exception.
TEST_F(DatatypeValidatorFactoryTest, BuiltInsCheckTheirValues)
{
    factory->expandRegistryToFullSchemaSet();
    // Rows sit at the edges: int takes 2147483647 and refuses 2147483648. That row also fixes the
    // whole message, while rows without a text compare type and code only. The tag toolongtag1 has
    // eleven characters, more than the eight a language subtag may have.
    const struct {
        const char16_t* type;
        const char16_t* value;
        Outcome outcome;
    } cases[] = {
        { u"int", u"2147483647", accepted() },
        { u"int", u"2147483648",
            facetError(292, u"Value '2147483648' must be less than or equal to MaxInclusive '2147483647' ") },
        { u"int", u"-2147483649", facetError(292) },
        { u"unsignedByte", u"255", accepted() },
        { u"unsignedByte", u"-1", facetError(292) },
        { u"positiveInteger", u"0", facetError(292) },
        { u"positiveInteger", u"1", accepted() },
        { u"negativeInteger", u"0", facetError(292) },
        { u"integer", u"1.5", valueError(231) },
        { u"language", u"en-US", accepted() },
        { u"language", u"toolongtag1", valueError(231) },
        { u"NMTOKEN", u"a b", valueError(231) },
        { u"NMTOKEN", u"a.b-c", accepted() },
        { u"NMTOKENS", u"a b", accepted() },
        { u"NMTOKENS", u"", valueError(235) },
        { u"IDREFS", u"", valueError(235) },
        { u"ENTITIES", u"", valueError(235) },
        { u"token", u"a b", accepted() },
        { u"dateTime", u"2000-01-01T12:00:00Z", accepted() },
        { u"duration", u"P1Y", accepted() },
        { u"anyURI", u"../a", accepted() },
        { u"anyURI", u"a b", valueError(253) },
        { u"boolean", u"yes", valueError(237) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.type)) + " " + narrow(XStr(c.value)));
        DatatypeValidator* const validator = find(c.type);
        ASSERT_NE(validator, nullptr);
        EXPECT_EQ(validated(*validator, c.value), c.outcome);
    }
}

// Three derivations that succeed (a string, a decimal and a list) come before three that yield no
// type: a base that forbids it, a null base and a facet the base does not know.
TEST_F(DatatypeValidatorFactoryTest, DerivesAndRegistersTypesByName)
{
    factory->expandRegistryToFullSchemaSet();
    const XStr name(u"urn:x,T");
    DatatypeValidator* const t = factory->createDatatypeValidator(
        name, find(u"token"), makeFacets({ { u"whiteSpace", u"collapse" } }), 0, false, 0, true);
    ASSERT_NE(t, nullptr);
    // The whole text "urn:x,T" is the registry key, while the validator itself reports the two
    // halves around the comma.
    EXPECT_EQ(factory->getDatatypeValidator(name), t);
    EXPECT_EQ(u16(t->getTypeUri()), u"urn:x");
    EXPECT_EQ(u16(t->getTypeLocalName()), u"T");
    EXPECT_EQ(t->getWSFacet(), DatatypeValidator::COLLAPSE);
    EXPECT_EQ(t->getBaseValidator(), find(u"token"));

    // Only string types take whiteSpace; the others drop it silently.
    const XStr decimalName(u"urn:x,D");
    DatatypeValidator* const d = factory->createDatatypeValidator(decimalName, find(u"decimal"),
        makeFacets({ { u"whiteSpace", u"preserve" }, { u"maxInclusive", u"10" } }), 0, false, 0, true);
    ASSERT_NE(d, nullptr);
    // Dropping whiteSpace must leave the facets beside it in force: 11 is still refused by
    // maxInclusive 10.
    EXPECT_FALSE(d->getFacets()->containsKey(SchemaSymbols::fgELT_WHITESPACE));
    EXPECT_EQ(validated(*d, u"11"), facetError(292));

    const XStr listName(u"urn:x,L");
    // The true after the enumeration makes a list whose items are of the given type. maxLength
    // then counts items, not characters: "1 2" has two and passes, "1 2 3" has three and fails
    // with 234.
    DatatypeValidator* const list = factory->createDatatypeValidator(
        listName, find(u"int"), makeFacets({ { u"maxLength", u"2" } }), 0, true, 0, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getType(), DatatypeValidator::List);
    EXPECT_EQ(validated(*list, u"1 2"), accepted());
    EXPECT_EQ(validated(*list, u"1 2 3"), valueError(234));

    // Deriving from anySimpleType throws, whereas the null base in the next call only gives null.
    EXPECT_EQ(outcomeOf([&] {
        factory->createDatatypeValidator(XStr(u"urn:x,A"), find(u"anySimpleType"),
            makeFacets({ { u"pattern", u"a" } }), 0, false, 0, true);
    }),
        runtimeError(294, u"Operation is not allowed"));
    EXPECT_EQ(factory->createDatatypeValidator(
                  XStr(u"urn:x,N"), 0, makeFacets({ { u"length", u"1" } }), makeEnums({ u"a" }), false, 0, true),
        nullptr);

    // A facet error leaves the registry as it was.
    const XStr badName(u"urn:x,B");
    // The date type has no totalDigits facet, so building the validator throws before anything is
    // registered under the name.
    EXPECT_EQ(outcomeOf([&] {
        factory->createDatatypeValidator(
            badName, find(u"date"), makeFacets({ { u"totalDigits", u"1" } }), 0, false, 0, true);
    }),
        facetError(164));
    EXPECT_EQ(factory->getDatatypeValidator(badName), nullptr);
}

TEST_F(DatatypeValidatorFactoryTest, MakesUnionsOfItsMembers)
{
    factory->expandRegistryToFullSchemaSet();
    // The typed null stands for a missing member vector, which gives null and no exception.
    EXPECT_EQ(factory->createDatatypeValidator(XStr(u"urn:x,U"), static_cast<RefVectorOf<DatatypeValidator>*>(0),
                  0, true),
        nullptr);
    // The vector is made not to adopt its elements: int and date belong to the shared registry and
    // must outlive this union.
    RefVectorOf<DatatypeValidator>* const members = new RefVectorOf<DatatypeValidator>(2, false);
    members->addElement(find(u"int"));
    members->addElement(find(u"date"));
    const XStr name(u"urn:x,U");
    DatatypeValidator* const u = factory->createDatatypeValidator(name, members, 0, true);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getType(), DatatypeValidator::Union);
    EXPECT_EQ(factory->getDatatypeValidator(name), u);
    // One member that accepts is enough: "12" passes as an int and "2000-01-01" as a date. For "x"
    // the test asks only for a refusal, whatever its code.
    EXPECT_EQ(validated(*u, u"12"), accepted());
    EXPECT_EQ(validated(*u, u"2000-01-01"), accepted());
    EXPECT_NE(validated(*u, u"x"), accepted());
}

// The derived type keeps a pointer to the first validator as its base, so registering the same
// name again must neither delete the first nor put the second in its place.
TEST_F(DatatypeValidatorFactoryTest, ASecondRegistrationKeepsTheFirstAliveForItsDerivedTypes)
{
    factory->expandRegistryToFullSchemaSet();
    const XStr name(u"urn:x,T");
    DatatypeValidator* const first = factory->createDatatypeValidator(
        name, find(u"int"), makeFacets({ { u"maxInclusive", u"10" } }), 0, false, 0, true);
    const XStr derivedName(u"urn:x,D");
    DatatypeValidator* const derived = factory->createDatatypeValidator(
        derivedName, first, makeFacets({ { u"minInclusive", u"5" } }), 0, false, 0, true);
    DatatypeValidator* const second = factory->createDatatypeValidator(
        name, find(u"int"), makeFacets({ { u"maxInclusive", u"20" } }), 0, false, 0, true);
    EXPECT_EQ(factory->getDatatypeValidator(name), second);
    // 7 lies between the derived minimum 5 and the inherited maximum 10. 11 would pass if the base
    // had become the second type, whose maximum is 20; 15 passes there for that reason.
    EXPECT_EQ(validated(*derived, u"7"), accepted());
    EXPECT_EQ(validated(*derived, u"11"), facetError(292));
    EXPECT_EQ(validated(*second, u"15"), accepted());

    // A built-in name is never hidden by a user type.
    DatatypeValidator* const builtIn = find(u"int");
    factory->createDatatypeValidator(XMLUni::fgZeroLenString, find(u"int"), 0, 0, false, 0, true);
    // The call still returns a validator for the name int, but the lookup goes on answering with
    // the built-in one.
    DatatypeValidator* const userInt = factory->createDatatypeValidator(
        SchemaSymbols::fgDT_INT, find(u"short"), 0, 0, false, 0, true);
    ASSERT_NE(userInt, nullptr);
    EXPECT_EQ(find(u"int"), builtIn);

    // A reset forgets the user types, so the pointers taken above are not used after it. The
    // factory itself stays usable, and another expansion has to provide ID again.
    factory->resetRegistry();
    EXPECT_EQ(factory->getDatatypeValidator(name), nullptr);
    factory->expandRegistryToFullSchemaSet();
    EXPECT_NE(find(u"ID"), nullptr);
}

TEST_F(DatatypeValidatorFactoryTest, TerminateDropsTheRegistryAndTheNextExpansionBuildsItAgain)
{
    factory->expandRegistryToFullSchemaSet();
    // The factory's own types have built-in validators as bases, so it goes before Terminate drops
    // those. The pointer is cleared for TearDown.
    delete factory;
    factory = 0;
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(DatatypeValidatorFactory::fBuiltInRegistry, nullptr);
    // Started again for the second half of the test and so that TearDown has a running library to
    // stop.
    XMLPlatformUtils::Initialize();
    factory = new DatatypeValidatorFactory();
    EXPECT_EQ(find(u"int"), nullptr);
    factory->expandRegistryToFullSchemaSet();
    ASSERT_NE(find(u"int"), nullptr);
    EXPECT_EQ(validated(*find(u"int"), u"12"), accepted());
}

} // namespace
} // namespace tolvar::test
