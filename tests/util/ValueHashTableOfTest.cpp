/*
 * Tests a hash table that stores values by copy but keeps only the pointer to each key. Keys are
 * matched by their text, so two buffers with equal contents name the same entry. The table sizes
 * are chosen to steer the hashing: a modulus of 1 forces collisions, and a deliberately bad hasher
 * drives the range check. Failures are recognised by exception type, code and reported source.
 */
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestHashers.hpp"
#include "support/TestStrings.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar::test {
namespace {

const char* const kTableSource = "util/ValueHashTableOf";

class ValueHashTableTest : public LibraryFixture {
protected:
    CountingMemoryManager mm;
    // Tables keep pointers into these buffers, so the keys must live at least as long as the
    // table; as fixture members they outlast the tables local to a test.
    XStr amp {"amp"}, lt {"lt"}, gt {"gt"};
};

TEST_F(ValueHashTableTest, StoresCopiesAndReplacesUnderAnEqualKey)
{
    ValueHashTableOf<unsigned short> table(11, &mm);
    EXPECT_TRUE(table.isEmpty());
    table.put(amp.data(), 0x26);
    table.put(lt.data(), 0x3C);
    EXPECT_FALSE(table.isEmpty());
    EXPECT_EQ(table.get(XStr("amp")), 0x26);

    XStr otherAmp("amp");
    table.put(otherAmp.data(), 0x27);
    EXPECT_EQ(table.get(amp), 0x27);
    // The non-const get() returns a reference into the table, so this assignment changes the
    // stored value without another put().
    table.get(amp) = 0x26;
    EXPECT_EQ(static_cast<const ValueHashTableOf<unsigned short>&>(table).get(lt), 0x3C);

    // One entry for "amp", stored now under the latest key pointer.
    table.removeKey(amp);
    EXPECT_FALSE(table.containsKey(otherAmp));
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { table.removeKey(amp); }, XMLExcepts::KeyCouldNotFoundHashTable, kTableSource));
    table.removeKey(lt);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(ValueHashTableTest, AMissingKeyThrowsOnGetButNotOnContainsKey)
{
    ValueHashTableOf<int> table(109, &mm);
    table.put(gt.data(), 1);
    EXPECT_FALSE(table.containsKey(amp));
    try {
        table.get(amp);
        FAIL() << "nothing thrown";
    } catch (const NoSuchElementException& e) {
        EXPECT_EQ(e.getCode(), XMLExcepts::KeyCouldNotFoundHashTable);
        EXPECT_STREQ(e.getSourceFile(), kTableSource);
        EXPECT_EQ(u16(e.getMessage()), u"The key '{0}' could not be found in the hash table");
    }
    EXPECT_EQ(table.get(gt), 1);
}

TEST_F(ValueHashTableTest, KeysSharingABucketStayApart)
{
    XStr a1("a1"), a2("a2"), a3("a3");
    // With one bucket the three entries form a single chain. Whether new entries join at its head
    // or its tail, a2 ends up in the middle and a1 at an end, so the two passes cover both kinds
    // of unlinking.
    for (const XMLCh* toRemove : {a1.get(), a2.get()}) {
        ValueHashTableOf<int> table(1, &mm);
        table.put(a1.data(), 1);
        table.put(a2.data(), 2);
        table.put(a3.data(), 3);
        table.removeKey(toRemove);
        EXPECT_FALSE(table.containsKey(toRemove));
        EXPECT_EQ(table.get(a3), 3);
        if (toRemove == a1.get())
            EXPECT_EQ(table.get(a2), 2);
        else
            EXPECT_EQ(table.get(a1), 1);
    }
    ValueHashTableOf<int> table(1, &mm);
    table.put(a1.data(), 1);
    table.put(a2.data(), 2);
    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    // The tables from the loop used the same manager, so a count of 2 also shows that they
    // returned their blocks.
    EXPECT_EQ(mm.liveBlocks(), 2u); // buckets and hasher of this table, nothing else
}

TEST_F(ValueHashTableTest, RefusesAZeroModulusAndAHashOutsideTheBuckets)
{
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { ValueHashTableOf<int> table(0, &mm); }, XMLExcepts::HashModulusCannotZero, kTableSource));
    // The constructor call that throws must not delete the hasher it was given, because the same
    // pointer is handed to the next table.
    auto* faulty = new (&mm) FaultyHasher();
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { ValueHashTableOf<int> table(0, faulty, &mm); }, XMLExcepts::HashModulusCannotZero, kTableSource));

    ValueHashTableOf<int> table(3, faulty, &mm);
    XStr bad("bad");
    const std::function<void()> calls[] = {
        [&] { table.get(bad); },
        [&] { table.containsKey(bad); },
        [&] { table.put(bad.data(), 1); },
        [&] { table.removeKey(bad); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(throwsXML<RuntimeException>(call, XMLExcepts::HashingKeyReturnedInvalidBadHash, kTableSource));
    // The rejected put() must fail before it stores anything.
    EXPECT_TRUE(table.isEmpty());
}

} // namespace
} // namespace tolvar::test
