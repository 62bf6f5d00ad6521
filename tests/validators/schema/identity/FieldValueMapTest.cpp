/*
 * Exercises a map that holds a validator and a value text for each field of an identity
 * constraint: adding, replacing, reading by index, copying, and running out of memory. The tests
 * put entries in and compare the readable list from entries() with the expected one, in the order
 * in which the fields were first put. Fields are told apart by address, so the fixture makes them
 * on demand and keeps them alive. Validators are mere addresses inside an array, which entries()
 * turns back into slot numbers.
 */
#include <tolvar/validators/schema/identity/FieldValueMap.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class FieldValueMapTest : public LibraryFixture {
protected:
    // The fields go while the library is still up.
    void TearDown() override
    {
        fFields.clear();
        LibraryFixture::TearDown();
    }

    // Fields and validators are only compared by address here.
    IC_Field* field(const unsigned int index)
    {
        // Missing fields up to index are made in order. The vector holds pointers, so its growth
        // does not move fields already handed out.
        while (fFields.size() <= index)
            fFields.push_back(std::make_unique<IC_Field>(nullptr, nullptr));
        return fFields[index].get();
    }
    // The address must not be followed, as no validator lives there. An index has to stay below 8,
    // the size of fSlots.
    DatatypeValidator* validator(const unsigned int index) { return reinterpret_cast<DatatypeValidator*>(&fSlots[index]); }

    // The map's entries as "field:validator=value" ("-" for no value).
    std::vector<std::string> entries(const FieldValueMap& map)
    {
        std::vector<std::string> result;
        for (unsigned int i = 0; i < map.size(); ++i) {
            unsigned int f = 0;
            // The search ends only at a match, so the map may hold only fields that came from
            // field().
            while (fFields[f].get() != map.getFieldAt(i))
                ++f;
            // Subtracting the array's start gives back the slot number, such as 7 for
            // validator(7); a null validator becomes -1.
            const int v = map.getValidatorAt(i) ? static_cast<int>(reinterpret_cast<long*>(map.getValidatorAt(i)) - fSlots) : -1;
            const XMLCh* const value = map.getValueAt(i);
            // A null value prints as "-" and an empty text as nothing, so "1:-1=-" and "2:2=" are
            // different outcomes.
            result.push_back(std::to_string(f) + ":" + std::to_string(v) + "=" + (value ? narrow(value) : "-"));
        }
        return result;
    }

    std::vector<std::unique_ptr<IC_Field>> fFields;
    long fSlots[8] = {};
};

TEST_F(FieldValueMapTest, PutAppendsNewFieldsAndReplacesKnownOnes)
{
    FieldValueMap map;
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.indexOf(field(0)), -1);
    // Past the first block's room, so the arrays grow with values in them.
    for (unsigned int i = 0; i < 6; ++i)
        map.put(field(i), validator(i), XStr(std::to_string(i * 10).c_str()));
    // A known field keeps its place, so entry 2 changes and the size stays at 6.
    map.put(field(2), validator(7), XStr("two"));
    // Nulls replace the old validator and value but do not remove the entry.
    map.put(field(4), nullptr, nullptr);
    EXPECT_EQ(entries(map), (std::vector<std::string> { "0:0=0", "1:1=10", "2:7=two", "3:3=30", "4:-1=-", "5:5=50" }));
    EXPECT_EQ(map.indexOf(field(5)), 5);
    // Six entries have indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(map.getValueAt(6), ArrayIndexOutOfBoundsException);
}

// A copy owns its texts: the original may change or go, and the copy can
// itself be changed and grown afterwards.
TEST_F(FieldValueMapTest, ACopyKeepsItsValuesAndCanBeChangedOnItsOwn)
{
    auto original = std::make_unique<FieldValueMap>();
    original->put(field(0), validator(0), XStr("a"));
    original->put(field(1), nullptr, nullptr);
    original->put(field(2), validator(2), XStr(""));
    FieldValueMap copy(*original);
    // The change comes after the copy and the original is then destroyed, so a text shared between
    // the two would show up below.
    original->put(field(0), validator(1), XStr("changed"));
    original.reset();
    EXPECT_EQ(entries(copy), (std::vector<std::string> { "0:0=a", "1:-1=-", "2:2=" }));

    // This gives a text to an entry copied without one, and the next put adds a fourth entry.
    copy.put(field(1), validator(1), XStr("b"));
    copy.put(field(3), validator(3), XStr("d"));
    EXPECT_EQ(entries(copy), (std::vector<std::string> { "0:0=a", "1:1=b", "2:2=", "3:3=d" }));

    const FieldValueMap empty;
    const FieldValueMap emptyCopy(empty);
    EXPECT_EQ(emptyCopy.size(), 0u);
    EXPECT_THROW(emptyCopy.getFieldAt(0), ArrayIndexOutOfBoundsException);
}

TEST_F(FieldValueMapTest, AFailedAllocationLosesNothing)
{
    // Declared before the map that allocates from it, so it is destroyed after it.
    CountingMemoryManager mm;
    FieldValueMap source(&mm);
    source.put(field(0), validator(0), XStr("x"));
    source.put(field(1), validator(1), XStr("y"));
    // The copy is built inside the body, which can therefore start afresh whenever it is run. The
    // source is only read there and has to be unchanged afterwards.
    failEachAllocation(mm, [&] {
        FieldValueMap copy(source);
        // Takes the copy's packed texts apart, then grows it.
        copy.put(field(1), validator(2), XStr("z"));
        for (unsigned int i = 2; i < 6; ++i)
            copy.put(field(i), validator(i), XStr("w"));
        EXPECT_EQ(copy.size(), 6u);
    });
    EXPECT_EQ(entries(source), (std::vector<std::string> { "0:0=x", "1:1=y" }));
}

} // namespace
} // namespace tolvar::test
