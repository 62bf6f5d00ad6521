/*
 * Checks that keys made by FieldValueKey::makeKey can stand in for a type's own comparison: texts
 * share a key exactly when the validator finds them equal. The fixture takes types from a factory,
 * key() turns the outcome of makeKey into a string, and expectExactKeys sets those strings against
 * compare() for pairs of values. Other tests pin down the family a type belongs to and the cases
 * in which no key can be given. Built-in, list and union types alike come from the fixture's
 * factory, which is set up after the library and dropped before it.
 */
#include <tolvar/validators/schema/identity/FieldValueKey.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class FieldValueKeyTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fFactory = std::make_unique<DatatypeValidatorFactory>();
        // type() looks names up in this registry, so it is filled before a test body asks for a
        // type.
        fFactory->expandRegistryToFullSchemaSet();
    }
    void TearDown() override
    {
        fFactory.reset();
        LibraryFixture::TearDown();
    }

    DatatypeValidator* type(const char* name) { return fFactory->getDatatypeValidator(XStr(name)); }

    // The key of a value, or "-" when it has none.
    std::u16string key(DatatypeValidator* dv, const char16_t* value)
    {
        XMLBuffer buffer;
        // A refusal by makeKey is an ordinary result here, and whatever the buffer holds then is
        // ignored.
        if (!FieldValueKey::makeKey(dv, XStr(value), buffer))
            return u"-";
        // The "=" in front keeps a real key apart from the "-" for no key: an empty key becomes
        // "=", and a key that reads "-" becomes "=-".
        return u"=" + std::u16string(buffer.terminatedText(), buffer.terminatedText() + buffer.length());
    }

    // Over every pair of the values: equal keys exactly when the type's
    // comparison finds the values equal.
    void expectExactKeys(DatatypeValidator* dv, std::initializer_list<const char16_t*> values)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(dv, nullptr);
        for (const char16_t* a : values) {
            // The inner loop runs over the whole list again, so a value is also paired with itself
            // and each pair is tried in both orders.
            for (const char16_t* b : values) {
                SCOPED_TRACE(narrow(XStr(a)) + " / " + narrow(XStr(b)));
                const std::u16string keyA = key(dv, a);
                // Checking a alone is enough, as each value takes its turn as a. Without this
                // check two values that both lack a key would look like equal keys.
                ASSERT_NE(keyA, u"-");
                EXPECT_EQ(keyA == key(dv, b), dv->compare(XStr(a), XStr(b)) == 0);
            }
        }
    }

    std::unique_ptr<DatatypeValidatorFactory> fFactory;
};

TEST_F(FieldValueKeyTest, EachFamilyKeysItsValuesExactly)
{
    // No outcome is written down for a pair; it comes from compare(). By value, 1, 1.0, 01.00 and
    // +1 belong together, as do 0, -0 and 0.000. The two long numbers differ only by ".0" and fit
    // no built-in integer type, so a key made through one would lose digits.
    expectExactKeys(type("decimal"),
        { u"1", u"1.0", u"01.00", u"+1", u"-1", u"-1.0", u"0", u"-0", u"0.000", u"10", u"0.1", u".10", u"0.01",
            u"100", u"1000000000000000000000000000000000000000000000000000000000000000000000000001",
            u"1000000000000000000000000000000000000000000000000000000000000000000000000001.0" });
    expectExactKeys(type("int"), { u"1", u"+01", u"-1", u"0", u"-0", u"2147483647" });
    // 1e400 lies beyond the range of a double, so it is listed beside INF, and -1e400 beside -INF.
    expectExactKeys(type("double"),
        { u"0", u"-0", u"0.0", u"-0.0E3", u"1", u"1.0", u"1e0", u"10E-1", u"NaN", u"INF", u"-INF", u"1e400",
            u"-1e400", u"1.1" });
    // 1e39 is too large for a float, though not for a double, and 1.1 and 1.10000001 round to the
    // same float.
    expectExactKeys(type("float"), { u"0", u"-0", u"1", u"1.0", u"NaN", u"INF", u"1e39", u"1.1", u"1.10000001" });
    expectExactKeys(type("boolean"), { u"true", u"1", u"false", u"0" });
    expectExactKeys(type("string"), { u"a", u"a ", u" a", u"A" });
    expectExactKeys(type("hexBinary"), { u"0a", u"0A", u"0B", u"0a0a" });
    expectExactKeys(type("base64Binary"), { u"QUJD", u"QU JD", u"QUJE", u"QUI=" });
    // 12:00Z and 14:00+02:00 are one instant, .5 and .50 one fraction, and 24:00:00 on the first
    // is the midnight that opens the second. Texts without a zone stand beside zoned ones, so the
    // key has to keep them apart wherever the comparison does.
    expectExactKeys(type("dateTime"),
        { u"2020-01-01T12:00:00Z", u"2020-01-01T14:00:00+02:00", u"2020-01-01T12:00:00.000Z",
            u"2020-01-01T12:00:00.5Z", u"2020-01-01T12:00:00.50Z", u"2020-01-01T12:00:00", u"2020-01-01T12:00:00.0",
            u"2020-01-01T24:00:00", u"2020-01-02T00:00:00", u"2019-12-31T23:00:00-01:00" });
    expectExactKeys(type("time"), { u"12:00:00Z", u"13:00:00+01:00", u"12:00:00", u"12:00:00.1", u"24:00:00" });
    expectExactKeys(type("date"), { u"2020-01-01", u"2020-01-01Z", u"2020-01-02", u"2020-01-01+00:00" });
    expectExactKeys(type("gYearMonth"), { u"2020-01", u"2020-01Z", u"2020-02" });
}

TEST_F(FieldValueKeyTest, FamiliesFollowThePrimitiveType)
{
    const unsigned int text = FieldValueKey::Text;
    // A null validator counts as text.
    EXPECT_EQ(FieldValueKey::getFamily(0), text);
    for (const char* name : { "string", "token", "ID", "IDREF", "NCName", "Name", "ENTITY", "anyURI", "QName" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FieldValueKey::getFamily(type(name)), text);
    }
    // int derives from decimal and shares its family, while float and double are separate
    // primitive types, as are date and dateTime.
    EXPECT_EQ(FieldValueKey::getFamily(type("int")), FieldValueKey::getFamily(type("decimal")));
    EXPECT_NE(FieldValueKey::getFamily(type("float")), FieldValueKey::getFamily(type("double")));
    EXPECT_NE(FieldValueKey::getFamily(type("date")), FieldValueKey::getFamily(type("dateTime")));
    // A list's family carries that of its items, multiplied by 256 and added to List.
    EXPECT_EQ(FieldValueKey::getFamily(type("IDREFS")), FieldValueKey::List + 256u * text);
    // ID and NCName texts key alike.
    EXPECT_EQ(key(type("ID"), u"a1"), key(type("NCName"), u"a1"));
}

TEST_F(FieldValueKeyTest, DurationsHaveNoKey)
{
    // Their order is partial: P1Y equals P12M, and neither P365D.
    DatatypeValidator* const duration = type("duration");
    EXPECT_EQ(FieldValueKey::getFamily(duration), unsigned(FieldValueKey::NoKey));
    EXPECT_EQ(duration->compare(XStr("P1Y"), XStr("P12M")), 0);
    EXPECT_NE(duration->compare(XStr("P1Y"), XStr("P365D")), 0);
    // Equal durations get no key either, so they can only be matched through compare().
    EXPECT_EQ(key(duration, u"P1Y"), u"-");
}

TEST_F(FieldValueKeyTest, ValuesOutsideTheTypeKeyByTheirText)
{
    // A number that does not read makes the comparison throw: no key.
    EXPECT_EQ(key(type("decimal"), u"one"), u"-");
    EXPECT_EQ(key(type("double"), u"x"), u"-");
    // Where the comparison finds such a text equal to nothing, equal texts
    // still share a key, apart from every value.
    for (const char* name : { "boolean", "hexBinary", "base64Binary", "dateTime" }) {
        SCOPED_TRACE(name);
        // The two calls fill separate buffers. Two missing keys would also be equal, which is why
        // the next check rules out "-".
        EXPECT_EQ(key(type(name), u"??"), key(type(name), u"??"));
        EXPECT_NE(key(type(name), u"??"), u"-");
        // The key has to depend on the text itself; one common mark for unreadable texts would
        // fail here.
        EXPECT_NE(key(type(name), u"??"), key(type(name), u"?"));
    }
    EXPECT_NE(key(type("boolean"), u"yes"), key(type("boolean"), u"true"));
    // The empty text has the empty key, in every family.
    EXPECT_EQ(key(type("decimal"), u""), u"=");
    EXPECT_EQ(key(type("string"), u""), u"=");
}

TEST_F(FieldValueKeyTest, ListsAndUnionsKeyByTheirItemsAndMembers)
{
    const XStr intList("intList");
    const XStr numbers("numbers");
    const XStr mixed("mixed");
    DatatypeValidator* const list = fFactory->createDatatypeValidator(intList, type("decimal"), 0, 0, true);
    // "12" is there to be told from "1 2", which would be lost if items were joined without a
    // separator. "2 1" does the same for order and "1 2 3" for length.
    expectExactKeys(list, { u"1 2", u"1.0  2", u" 1 2 ", u"1 2 3", u"2 1", u"1", u"12" });
    EXPECT_EQ(FieldValueKey::getFamily(list), FieldValueKey::List + 256u * FieldValueKey::Decimal);
    // One item that cannot be read takes the key away from the whole list.
    EXPECT_EQ(key(list, u"1 x"), u"-");

    auto* members = new RefVectorOf<DatatypeValidator>(4, false);
    members->addElement(type("int"));
    members->addElement(type("decimal"));
    DatatypeValidator* const numeric = fFactory->createDatatypeValidator(numbers, members, 0);
    ASSERT_NE(numeric, nullptr);
    // int and decimal share a family, so the union can take it over.
    EXPECT_EQ(FieldValueKey::getFamily(numeric), unsigned(FieldValueKey::Decimal));
    // 1.5 is no int, so it gets its key through the second member.
    expectExactKeys(numeric, { u"1", u"1.0", u"1.5", u"-0" });
    // A union passes over a member that cannot read a text: such a text
    // is equal to nothing, and keys by its text.
    EXPECT_EQ(key(numeric, u"x"), key(numeric, u"x"));
    EXPECT_NE(key(numeric, u"x"), u"-");

    auto* unlike = new RefVectorOf<DatatypeValidator>(4, false);
    unlike->addElement(type("int"));
    unlike->addElement(type("string"));
    DatatypeValidator* const either = fFactory->createDatatypeValidator(mixed, unlike, 0);
    ASSERT_NE(either, nullptr);
    // "1" and "1.0" are equal as ints but not as strings: no key serves.
    EXPECT_EQ(FieldValueKey::getFamily(either), unsigned(FieldValueKey::NoKey));
}

} // namespace
} // namespace tolvar::test
