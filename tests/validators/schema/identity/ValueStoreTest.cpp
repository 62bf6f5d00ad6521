/*
 * Plays element events through fDriver against key, unique and keyref constraints, and checks
 * which codes are reported and how many tuples the stores keep. Tests declare elements and attach
 * constraints first, then start r or an element around it, since the driver works from those
 * declarations. takeReports and takeCodes hand over what has been reported and empty the list, so
 * each check sees the events since the last one. Two tests build a ValueStore themselves and call
 * isDuplicateOf or contains directly.
 */
#include <tolvar/validators/schema/identity/ValueStore.hpp>

#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/identity/FieldValueMap.hpp>
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>

#include "support/IdentityFixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tolvar::test {
namespace {

// declareItems has to run before item or ref, which dereference the pointers it sets; they stay
// null in tests that declare their own elements.
class ValueStoreTest : public IdentityFixture {
protected:
    DatatypeValidator* type(const char16_t* name) { return fBuilder->simpleType(name); }

    // r holds items with an attribute id of the given type (and a second,
    // code), and refs with an attribute to.
    void declareItems(const char16_t* idType = u"string")
    {
        fR = &fBuilder->element(u"r");
        fItem = &fBuilder->element(u"item", typeWith({ { u"id", idType }, { u"code", u"string" } }));
        fRef = &fBuilder->element(u"ref", typeWith({ { u"to", idType } }));
    }
    void item(std::initializer_list<IdentityEventDriver::Attribute> attributes)
    {
        fDriver->startElement(*fItem, attributes);
        fDriver->endElement();
    }
    void ref(const char16_t* to)
    {
        fDriver->startElement(*fRef, { { u"to", to } });
        fDriver->endElement();
    }

    SchemaElementDecl* fR = nullptr;
    SchemaElementDecl* fItem = nullptr;
    SchemaElementDecl* fRef = nullptr;
};

TEST_F(ValueStoreTest, DuplicateAndMissingValuesAreReported)
{
    declareItems();
    // Duplicates are expected in declaration order, k, pair, u, but missing values in the reverse
    // order, so the exact lists below depend on the order of these three calls.
    key(*fR, "k", "./item", { "./@id" });
    IC_Key& pair = key(*fR, "pair", "./item", { "./@id", "./@code" });
    unique(*fR, "u", "./item", { "./@id", "./@code" });

    fDriver->startElement(*fR);
    item({ { u"id", u"1" }, { u"code", u"a" } });
    // The id 1 repeats for k, but (1,b) differs from (1,a) for pair and u, so a single 105 is
    // expected.
    item({ { u"id", u"1" }, { u"code", u"b" } });
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "105 Duplicate key value declared for identity constraint of element 'r'." }));
    // Without an id, k has no value at all and gives 99, while pair and u have one of their two
    // values and give 101 and 100.
    item({ { u"code", u"c" } });
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "100 Not enough values specified for <unique> identity constraint for element 'r'.",
            "101 Not enough values specified for <key name=pair> identity constraint for element 'r'.",
            "99 Identity-constraint 4.2.1: element 'r' has a key with no value." }));
    item({ { u"id", u"1" }, { u"code", u"a" } });
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "105 Duplicate key value declared for identity constraint of element 'r'.",
            "105 Duplicate key value declared for identity constraint of element 'r'.",
            "104 Duplicate unique value declared for identity constraint of element 'r'." }));
    fDriver->endElement();
    EXPECT_TRUE(takeCodes().empty());
    // Three tuples: (1,a), (1,b) and the repeated (1,a). A duplicate is reported but still stored,
    // while the item with only a code adds no tuple.
    EXPECT_EQ(fDriver->cache().getGlobalValueStoreFor(&pair)->getTupleCount(), 3u);
}

TEST_F(ValueStoreTest, ValuesCompareByTheirTypes)
{
    // Each row gives two spellings and whether they are one value of the type. 13:00 at +01:00 is
    // 12:00 UTC, so those two agree, but a time without a zone does not equal one with a zone. A
    // year is twelve months, yet not a fixed number of days.
    const struct {
        const char16_t* type;
        const char16_t* first;
        const char16_t* second;
        bool duplicates;
    } cases[] = {
        { u"decimal", u"1", u"1.0", true },
        { u"string", u"1", u"1.0", false },
        { u"int", u"+1", u"01", true },
        { u"double", u"-0", u"0", true },
        { u"double", u"NaN", u"NaN", true },
        { u"boolean", u"true", u"1", true },
        { u"hexBinary", u"0a", u"0A", true },
        { u"dateTime", u"2020-01-01T12:00:00Z", u"2020-01-01T13:00:00+01:00", true },
        { u"dateTime", u"2020-01-01T12:00:00Z", u"2020-01-01T12:00:00", false },
        { u"duration", u"P1Y", u"P12M", true },
        { u"duration", u"P1Y", u"P365D", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.type)) + " " + narrow(XStr(c.first)) + " " + narrow(XStr(c.second)));
        // Each row is a document of its own with r declared again. A key left on r from an earlier
        // row would add a second 105, and exactly one is expected.
        fDriver->startDocument();
        declareItems(c.type);
        key(*fR, "k", "./item", { "./@id" });
        fDriver->startElement(*fR);
        item({ { u"id", c.first } });
        item({ { u"id", c.second } });
        fDriver->endElement();
        EXPECT_EQ(takeCodes(), c.duplicates ? std::vector<unsigned int> { 105 } : std::vector<unsigned int> {});
    }
}

TEST_F(ValueStoreTest, DuplicatesAcrossValidatorsFollowTheirBaseChains)
{
    DatatypeValidatorFactory& registry = *fBuilder->grammar().getDatatypeRegistry();
    static const XStr names[] = { XStr("urn:t,a"), XStr("urn:t,b") };
    DatatypeValidator* const decimal = type(u"decimal");
    DatatypeValidator* const integer = type(u"int");
    // a and b both derive from decimal without further facets, and neither is on the other's base
    // chain, which makes them the unrelated pair of the table.
    DatatypeValidator* const a = registry.createDatatypeValidator(names[0], decimal, 0, 0, false);
    DatatypeValidator* const b = registry.createDatatypeValidator(names[1], decimal, 0, 0, false);
    // No constraint and no tuples are needed here, because isDuplicateOf gets both validators and
    // both values as arguments.
    ValueStore store(0, &fRig->scanner());
    // Texts 1 and 1.0 show the difference: a against a compares as decimals and finds a duplicate,
    // a against b compares texts and does not. With int against decimal the base must compare, as
    // 1.0 is not a valid int.
    const struct {
        DatatypeValidator* dv1;
        const char16_t* v1;
        DatatypeValidator* dv2;
        const char16_t* v2;
        bool duplicates;
    } cases[] = {
        // Without a validator, texts decide.
        { nullptr, u"1", decimal, u"1.0", false },
        { decimal, u"1", nullptr, u"1", true },
        // Empty values are duplicates under one validator only.
        { decimal, u"", decimal, u"", true },
        { decimal, u"", integer, u"", false },
        { decimal, u"", decimal, u"0", false },
        // One on the other's base chain compares by the base.
        { integer, u"1", decimal, u"1.0", true },
        { decimal, u"1.0", integer, u"1", true },
        // Unrelated validators of one primitive type compare texts.
        { a, u"1", b, u"1.0", false },
        { a, u"1", b, u"1", true },
        { a, u"1", a, u"1.0", true },
        { type(u"ID"), u"x", type(u"IDREF"), u"x", true },
        // Values of two primitive types are two values.
        { type(u"string"), u"3.0", decimal, u"3.0", false },
        { type(u"anyURI"), u"x", type(u"string"), u"x", false },
        { type(u"NMTOKENS"), u"1", type(u"IDREFS"), u"1", true },
        { type(u"NMTOKENS"), u"1", type(u"ENTITIES"), u"1", true },
        // Left open by anySimpleType.
        { type(u"anySimpleType"), u"3.0", decimal, u"3.0", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.v1)) + " / " + narrow(XStr(c.v2)));
        EXPECT_EQ(store.isDuplicateOf(c.dv1, XStr(c.v1), c.dv2, XStr(c.v2)), c.duplicates);
    }
}

TEST_F(ValueStoreTest, TheHashOfKeysAnswersAsTheScanWould)
{
    // Many tuples over validators of one family, some unrelated, so that
    // keys collide where the validators do not find duplicates: every
    // answer of an indexed store is the answer of comparing one by one.
    DatatypeValidatorFactory& registry = *fBuilder->grammar().getDatatypeRegistry();
    static const XStr names[] = { XStr("urn:t,x"), XStr("urn:t,y") };
    DatatypeValidator* const decimal = type(u"decimal");
    // An int and two sibling types under decimal: some pairs compare by value and others by text,
    // so 1 and 1.0 are duplicates for one pair and not for another.
    DatatypeValidator* const validators[] = { decimal, type(u"int"),
        registry.createDatatypeValidator(names[0], decimal, 0, 0, false),
        registry.createDatatypeValidator(names[1], decimal, 0, 0, false) };
    const char16_t* const texts[] = { u"1", u"1.0", u"+1", u"2", u"02.00", u"3", u"", u"-0", u"0" };
    SchemaElementDecl& r = fBuilder->element(u"r");
    IC_Unique& ic = unique(r, "u", "./a", { "./@x", "./@y" });

    // The fixed seed makes a build draw the same tuples on every run, so the index i printed on
    // failure leads back to the same tuple.
    std::mt19937 random(20261221);
    auto pick = [&](auto& array) { return array[random() % (sizeof(array) / sizeof(array[0]))]; };
    ValueStore store(&ic, &fRig->scanner());
    std::vector<std::unique_ptr<FieldValueMap>> kept;
    for (int i = 0; i < 400; ++i) {
        auto tuple = std::make_unique<FieldValueMap>();
        tuple->put(ic.getFieldAt(0), pick(validators), XStr(pick(texts)));
        tuple->put(ic.getFieldAt(1), pick(validators), XStr(pick(texts)));
        bool scanned = false;
        // This is the plain scan that contains is measured against: a tuple counts as present if
        // both fields are duplicates of the same kept tuple, with the stored value passed first.
        for (const auto& other : kept) {
            bool all = true;
            for (unsigned int f = 0; f < 2 && all; ++f)
                all = store.isDuplicateOf(other->getValidatorAt(f), other->getValueAt(f), tuple->getValidatorAt(f),
                    tuple->getValueAt(f));
            scanned = scanned || all;
        }
        // contains is asked before the tuple is added; afterwards the store would find the tuple
        // itself and the answer would always be true.
        ASSERT_EQ(store.contains(tuple.get()), scanned) << i;
        // The store keeps duplicates too, as kept does.
        store.startValueScope();
        store.addValue(ic.getFieldAt(0), tuple->getValidatorAt(0), tuple->getValueAt(0));
        store.addValue(ic.getFieldAt(1), tuple->getValidatorAt(1), tuple->getValueAt(1));
        kept.push_back(std::move(tuple));
    }
    // Had the store stayed without an index, the loop would only have compared one scan with
    // another.
    EXPECT_TRUE(store.isIndexed());
    takeCodes();
}

TEST_F(ValueStoreTest, StoresWithoutKeysCompareOneByOne)
{
    declareItems(u"duration");
    IC_Key& k = key(*fR, "k", "./item", { "./@id" });
    fDriver->startElement(*fR);
    for (int i = 0; i < 20; ++i) {
        // Twenty different durations: P1D to P9D, then P1DT1H to P9DT1H, then P1DT1H1M and
        // P2DT1H1M for i of 18 and 19.
        const std::u16string id = u"P" + std::u16string(1, char16_t(u'1' + i % 9)) + u"D" + (i >= 9 ? u"T1H" : u"")
            + (i >= 18 ? u"1M" : u"");
        item({ { u"id", id.c_str() } });
    }
    item({ { u"id", u"P1Y" } });
    EXPECT_TRUE(takeCodes().empty());
    // P12M equals the P1Y just stored though the texts differ, so the store must find it by value
    // even without an index.
    item({ { u"id", u"P12M" } });
    EXPECT_EQ(takeCodes(), (std::vector<unsigned int> { 105 }));
    fDriver->endElement();
    EXPECT_FALSE(fDriver->cache().getGlobalValueStoreFor(&k)->isIndexed());
}

TEST_F(ValueStoreTest, KeyReferencesLookInTheirScope)
{
    declareItems();
    SchemaElementDecl& group = fBuilder->element(u"group");
    SchemaElementDecl& top = fBuilder->element(u"top");
    IC_Key& k = key(*fR, "k", "./item", { "./@id" });
    keyref(*fR, "here", k, "./ref", { "./@to" });
    // here is checked when r ends, above and early when top ends. The path of early needs r as a
    // direct child of top, so it selects nothing in the first document, where r sits inside group.
    keyref(top, "above", k, ".//ref", { "./@to" });
    IC_Key& inGroup = key(group, "g", "./item", { "./@id" });
    keyref(top, "early", inGroup, "./r/ref", { "./@to" });

    fDriver->startElement(top);
    // The key of a group that has not ended is out of scope.
    fDriver->startElement(group);
    item({ { u"id", u"g1" } });
    fDriver->startElement(*fR);
    item({ { u"id", u"1" } });
    ref(u"1");
    ref(u"2");
    fDriver->endElement();
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "107 The key for identity constraint of element 'r' is not found." }));
    fDriver->endElement();
    // The key of r, which ended, is in scope for top; that of group too.
    ref(u"1");
    // above has selected the refs 1, 2 and 1 at two depths. The key of r holds only 1, so the 2 is
    // reported again, this time for top.
    fDriver->endElement();
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "107 The key for identity constraint of element 'top' is not found." }));

    fDriver->startDocument();
    fDriver->startElement(top);
    fDriver->startElement(*fR);
    ref(u"1");
    fDriver->endElement();
    fDriver->startElement(group);
    // An empty group still leaves a key store in scope, which is why the reference fails with 107,
    // value not found, and not with 106, key out of scope.
    fDriver->endElement();
    fDriver->endElement();
    // Both references of top select that ref; group's key is empty.
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "107 The key for identity constraint of element 'r' is not found.",
            "107 The key for identity constraint of element 'top' is not found.",
            "107 The key for identity constraint of element 'top' is not found." }));
}

TEST_F(ValueStoreTest, AKeyOnAnUnfinishedSiblingIsOutOfScope)
{
    declareItems();
    SchemaElementDecl& group = fBuilder->element(u"group");
    SchemaElementDecl& top = fBuilder->element(u"top");
    IC_Key& k = key(group, "k", "./item", { "./@id" });
    keyref(*fR, "kr", k, "./ref", { "./@to" });
    fDriver->startElement(top);
    fDriver->startElement(group);
    item({ { u"id", u"1" } });
    // group is the open parent of r here, so its key is not yet in scope when r ends, although the
    // item with id 1 has already been seen.
    fDriver->startElement(*fR);
    ref(u"1");
    fDriver->endElement();
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "106 The keyref 'kr' refers to a key/unique that is out of scope." }));
    fDriver->endElement();
    fDriver->endElement();
}

TEST_F(ValueStoreTest, NothingIsReportedWhenTheStoreWasMadeWithoutValidation)
{
    declareItems();
    IC_Key& k = key(*fR, "k", "./item", { "./@id" });
    // The scheme is set before r starts, so that it already holds when the store for k is made.
    fRig->scanner().setValidationScheme(XMLScanner::Val_Never);
    fDriver->startElement(*fR);
    item({ { u"id", u"1" } });
    item({ { u"id", u"1" } });
    item({});
    fDriver->endElement();
    EXPECT_TRUE(takeCodes().empty());
    // Storing goes on without reports: both items with id 1 are kept, and the item without an id
    // adds nothing.
    EXPECT_EQ(fDriver->cache().getGlobalValueStoreFor(&k)->getTupleCount(), 2u);
}

TEST_F(ValueStoreTest, AHundredThousandKeysAndReferencesTakeLinearTime)
{
    declareItems(u"int");
    IC_Key& k = key(*fR, "k", "./item", { "./@id" });
    keyref(*fR, "kr", k, "./ref", { "./@to" });
    // Comparing one by one would take about five billion comparisons for the keys alone. The test
    // checks isIndexed and sets no time limit.
    constexpr int kCount = 100000;
    RefVectorOf<XMLAttr> attributes(1);
    attributes.addElement(new XMLAttr());
    fDriver->startElement(*fR);
    XMLCh number[16];
    for (int i = 0; i < kCount; ++i) {
        // The limit of 15 leaves room for the terminator in 16 characters; below it is 14, as the
        // digits start after the plus sign.
        XMLString::binToText(i, number, 15, 10);
        attributes.elementAt(0)->setName(emptyId(), XStr("id"), XStr(""));
        attributes.elementAt(0)->setValue(number);
        fDriver->startElement(*fItem, attributes, 1);
        fDriver->endElement();
    }
    for (int i = 0; i < kCount; ++i) {
        // Written otherwise, equal as ints.
        number[0] = '+';
        // References run backwards from +99999 to +0, so the order of the keys does not help the
        // lookup.
        XMLString::binToText(kCount - 1 - i, number + 1, 14, 10);
        attributes.elementAt(0)->setName(emptyId(), XStr("to"), XStr(""));
        attributes.elementAt(0)->setValue(number);
        fDriver->startElement(*fRef, attributes, 1);
        fDriver->endElement();
    }
    // Fetched while r is open, at depth 0; after its end the tuples are read through the global
    // store instead.
    ValueStore* const store = fDriver->cache().getValueStoreFor(&k, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isIndexed());
    fDriver->endElement();
    EXPECT_TRUE(takeCodes().empty());
    EXPECT_EQ(fDriver->cache().getGlobalValueStoreFor(&k)->getTupleCount(), unsigned(kCount));
}

} // namespace
} // namespace tolvar::test
