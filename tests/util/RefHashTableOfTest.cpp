/*
 * Checks RefHashTableOf, a hash table from one pointer key to one pointer value, together with its
 * enumerator. Keys come from key(), which keeps their text alive in the fixture, and values from
 * elem(), which allocates them from a counting memory manager. What happens inside is observed
 * from outside: special hashers reveal the bucket count or force keys into one chain,
 * destroyedIds() logs deleted values, and the manager counts blocks or fails on demand. The tests
 * cover growth, ownership of values and hasher, moving entries between keys, order of enumeration,
 * and the state left behind by a refused or failed call.
 */
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StandInElements.hpp"
#include "support/TestHashers.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The source name that throwsXML expects in the exceptions raised by the table and its enumerator.
const char* const kTableSource = "util/RefHashTableOf";

class HashTableTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        destroyedIds().clear();
    }

    // Keys that outlive the tables; a deque keeps their addresses.
    XMLCh* key(const std::string& text)
    {
        // Every call makes a new buffer, even for a text used before. A lookup through key()
        // therefore succeeds by comparing characters and not addresses.
        keys.emplace_back(text.c_str());
        return keys.back().data();
    }

    PlainElem* elem(int id) { return new (&mm) PlainElem(id); }

    CountingMemoryManager mm;
    std::deque<XStr> keys;
};

std::size_t entryCount(RefHashTableOf<PlainElem>& table)
{
    // Steps by key and does not touch the values, so entries holding null are counted as well.
    std::size_t count = 0;
    RefHashTableOfEnumerator<PlainElem> walker(&table);
    for (; walker.hasMoreElements(); walker.nextElementKey())
        ++count;
    return count;
}

std::vector<int> valuesInOrder(RefHashTableOf<PlainElem>& table)
{
    // Calls id() on every value, so this must not be used on a table that holds a null.
    std::vector<int> ids;
    RefHashTableOfEnumerator<PlainElem> walker(&table);
    while (walker.hasMoreElements())
        ids.push_back(walker.nextElement().id());
    return ids;
}

TEST_F(HashTableTest, NewTableIsEmpty)
{
    RefHashTableOf<PlainElem> table(29, true, &mm);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.get(key("a")), nullptr);
    EXPECT_FALSE(table.containsKey(key("a")));
    EXPECT_EQ(table.getMemoryManager(), &mm);

    RefHashTableOfEnumerator<PlainElem> walker(&table);
    EXPECT_FALSE(walker.hasMoreElements());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { walker.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kTableSource));
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { walker.nextElementKey(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kTableSource));
}

TEST_F(HashTableTest, DoublesItsBucketsWhenAPutFindsThreeQuartersTaken)
{
    // The bucket count before and after the put numbered nthPut, in a table built with modulus
    // buckets.
    struct Case {
        unsigned int modulus;
        unsigned int nthPut;
        unsigned int before;
        unsigned int after;
    };
    // The limit is three quarters of the buckets, rounded down, and a put that finds that many
    // entries doubles first. For 29 it is 21, so the 22nd put grows the table; for 58 it is 43, so
    // the 44th does. For 1 it is 0, so the very first put already grows.
    const Case cases[] = {
        {29, 22, 29, 58}, {13, 10, 13, 26}, {109, 82, 109, 218}, {1, 1, 1, 2}, {1, 2, 2, 4}, {29, 44, 58, 116},
    };
    for (const Case& c : cases) {
        auto* probe = new (&mm) ModulusProbe();
        RefHashTableOf<PlainElem> table(c.modulus, true, probe, &mm);
        for (unsigned int i = 1; i < c.nthPut; ++i)
            table.put(key("k" + std::to_string(i)), elem(static_cast<int>(i)));
        // The probe notes the modulus it is called with, so a lookup of any key, present or not,
        // reveals the current bucket count.
        table.get(key("probe"));
        EXPECT_EQ(probe->lastModulus, c.before) << c.modulus << " buckets before put " << c.nthPut;
        table.put(key("k" + std::to_string(c.nthPut)), elem(0));
        table.get(key("probe"));
        EXPECT_EQ(probe->lastModulus, c.after) << c.modulus << " buckets after put " << c.nthPut;
        // Growth changes the bucket a key belongs to, so every entry must still be found
        // afterwards.
        for (unsigned int i = 1; i <= c.nthPut; ++i)
            ASSERT_NE(table.get(key("k" + std::to_string(i))), nullptr);
    }
}

TEST_F(HashTableTest, ReplacingPutKeepsOneEntryWithTheLatestKeyAndStillGrowsAtTheThreshold)
{
    auto* probe = new (&mm) ModulusProbe();
    RefHashTableOf<PlainElem> table(29, true, probe, &mm);
    // Exactly the limit for 29 buckets, so the next put of any kind must grow the table.
    for (int i = 1; i <= 21; ++i)
        table.put(key("k" + std::to_string(i)), elem(i));

    XMLCh* sameText = key("k1");
    // The put doubles the buckets although it adds no entry: fullness is judged without regard to
    // the key being present.
    table.put(sameText, elem(100));
    table.get(sameText);
    EXPECT_EQ(probe->lastModulus, 58u);
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_EQ(table.get(key("k1"))->id(), 100);
    EXPECT_EQ(entryCount(table), 21u);

    // The entry must point at the key passed last. With the old pointer kept, a caller could not
    // release the first key's text after replacing the entry.
    RefHashTableOfEnumerator<PlainElem> walker(&table);
    bool sawLatestKey = false;
    while (walker.hasMoreElements())
        sawLatestKey |= walker.nextElementKey() == sameText;
    EXPECT_TRUE(sawLatestKey);

    // The value already stored under the key: kept, not deleted.
    PlainElem* current = table.get(sameText);
    table.put(sameText, current);
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_EQ(table.get(sameText)->id(), 100);
}

TEST_F(HashTableTest, BorrowingTableNeverDeletes)
{
    // Stack objects that outlive the table, so any delete by it would be an error. The calls cover
    // replacement, removal, a transfer onto an occupied key, removeAll and destruction.
    PlainElem a(1), b(2), c(3);
    {
        RefHashTableOf<PlainElem> table(3, false, &mm);
        table.put(key("x"), &a);
        table.put(key("x"), &b);
        table.put(key("y"), &c);
        table.removeKey(key("y"));
        table.put(key("y"), &c);
        table.transferElement(key("y"), key("x"));
        table.put(key("z"), &a);
        table.removeAll();
        table.put(key("x"), &a);
        table.setAdoptElements(false);
    }
    EXPECT_TRUE(destroyedIds().empty());
}

TEST_F(HashTableTest, RemovingAndOrphaning)
{
    // The hash depends on the first character, so a1 and a2 share a chain however many buckets
    // there are, and removing one must keep the other reachable.
    RefHashTableOf<PlainElem> table(1, true, new (&mm) FirstUnitHasher(), &mm);
    table.put(key("a1"), elem(1));
    table.put(key("a2"), elem(2));
    table.put(key("b"), elem(3));
    table.put(key("n"), nullptr);

    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { table.removeKey(key("zz")); }, XMLExcepts::KeyCouldNotFoundHashTable, kTableSource));
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { table.orphanKey(key("zz")); }, XMLExcepts::KeyCouldNotFoundHashTable, kTableSource));
    // The missing source must be noticed before anything happens to a1, the target, which still
    // holds its value.
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { table.transferElement(key("zz"), key("a1")); }, XMLExcepts::KeyCouldNotFoundHashTable, kTableSource));
    EXPECT_EQ(entryCount(table), 4u);
    EXPECT_TRUE(destroyedIds().empty());

    // A null value is an entry like any other.
    EXPECT_EQ(table.get(key("n")), nullptr);
    EXPECT_TRUE(table.containsKey(key("n")));
    EXPECT_EQ(table.orphanKey(key("n")), nullptr);
    EXPECT_FALSE(table.containsKey(key("n")));

    // orphanKey takes the entry out without deleting the value, even in an adopting table. The
    // caller owns it from then on.
    PlainElem* orphan = table.orphanKey(key("a1"));
    EXPECT_EQ(orphan->id(), 1);
    EXPECT_EQ(table.get(key("a1")), nullptr);
    delete orphan;
    destroyedIds().clear();

    table.removeKey(key("a2"));
    EXPECT_EQ(destroyedIds(), std::vector<int> {2});
    table.removeKey(key("b"));
    EXPECT_EQ(destroyedIds(), (std::vector<int> {2, 3}));
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(HashTableTest, TransferElementMovesTheValueAndReplacesOneAlreadyThere)
{
    RefHashTableOf<PlainElem> table(29, true, &mm);
    table.put(key("from"), elem(1));
    table.put(key("to"), elem(2));
    table.put(key("other"), elem(3));

    // The target key is occupied, so its value 2 is deleted before or as value 1 takes over, and
    // the source key disappears.
    table.transferElement(key("from"), key("to"));
    EXPECT_EQ(destroyedIds(), std::vector<int> {2});
    EXPECT_EQ(table.get(key("to"))->id(), 1);
    EXPECT_FALSE(table.containsKey(key("from")));

    table.transferElement(key("other"), key("fresh"));
    EXPECT_EQ(table.get(key("fresh"))->id(), 3);
    EXPECT_FALSE(table.containsKey(key("other")));
    // Four keys have been used, but just "to" and "fresh" remain.
    EXPECT_EQ(entryCount(table), 2u);
    EXPECT_EQ(destroyedIds(), std::vector<int> {2});
}

TEST_F(HashTableTest, TransferElementMovesTheEntryWithoutAllocating)
{
    // With four buckets the limit is three entries, so a put would now have to grow the table. The
    // transfer must not, as it reuses the entry it moves.
    RefHashTableOf<PlainElem> table(4, true, &mm);
    for (int i = 1; i <= 3; ++i)
        table.put(key("k" + std::to_string(i)), elem(i));
    // Any request to mm would throw until this is lifted. The key texts do not come from mm, so
    // key() still works.
    mm.failAfter(0);
    table.transferElement(key("k1"), key("new"));
    mm.failAfter(-1);
    EXPECT_EQ(table.get(key("new"))->id(), 1);
    EXPECT_FALSE(table.containsKey(key("k1")));
    EXPECT_EQ(entryCount(table), 3u);
}

TEST_F(HashTableTest, RemoveAllDeletesEachValueOnceAndKeepsTheGrownModulusUntilReinitialize)
{
    auto* probe = new (&mm) ModulusProbe();
    RefHashTableOf<PlainElem> table(2, true, probe, &mm);
    for (int i = 1; i <= 5; ++i)
        table.put(key("k" + std::to_string(i)), elem(i));
    table.get(key("probe"));
    // Starting from 2, the second put doubles to 4 and the fourth to 8, which leaves room for the
    // fifth.
    ASSERT_EQ(probe->lastModulus, 8u);

    table.removeAll();
    std::vector<int> deleted = destroyedIds();
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<int> {1, 2, 3, 4, 5}));
    EXPECT_TRUE(table.isEmpty());
    // removeAll keeps the grown bucket array, while reinitialize below goes back to the 2 buckets
    // the table was built with.
    table.get(key("probe"));
    EXPECT_EQ(probe->lastModulus, 8u);

    table.put(key("again"), elem(6));
    EXPECT_EQ(table.get(key("again"))->id(), 6);

    auto* second = new (&mm) ModulusProbe();
    // The table deletes its former hasher here, so probe must not be read after this call.
    table.reinitialize(second);
    EXPECT_TRUE(table.isEmpty());
    table.get(key("probe"));
    EXPECT_EQ(second->lastModulus, 2u);

    // Passing null must not leave the table without a hasher, since the put that follows needs
    // one.
    table.reinitialize(nullptr);
    table.put(key("k"), elem(7));
    EXPECT_EQ(table.get(key("k"))->id(), 7);
}

TEST_F(HashTableTest, EnumeratesBucketByBucketAndEachChainNewestFirst)
{
    RefHashTableOf<PlainElem> table(29, true, new (&mm) FirstUnitHasher(), &mm);
    // 'b' (98) is bucket 11, 'a' (97) bucket 10.
    table.put(key("b1"), elem(1));
    table.put(key("a1"), elem(2));
    table.put(key("a2"), elem(3));
    table.put(key("b2"), elem(4));

    RefHashTableOfEnumerator<PlainElem> walker(&table);
    std::vector<int> first;
    while (walker.hasMoreElements())
        first.push_back(walker.nextElement().id());
    // Bucket 10 comes first with a2 and a1, then bucket 11 with b2 and b1. Four entries stay far
    // below the limit of 21, so the buckets do not change during the test.
    EXPECT_EQ(first, (std::vector<int> {3, 2, 4, 1}));
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { walker.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kTableSource));

    walker.Reset();
    std::vector<std::u16string> keysSeen;
    while (walker.hasMoreElements())
        keysSeen.push_back(u16(static_cast<XMLCh*>(walker.nextElementKey())));
    EXPECT_EQ(keysSeen, (std::vector<std::u16string> {u"a2", u"a1", u"b2", u"b1"}));
}

TEST_F(HashTableTest, AdoptingEnumeratorDeletesItsTable)
{
    // Allocated from mm because the owning enumerator deletes it; the pointer must not be used
    // after that block.
    auto* table = new (&mm) RefHashTableOf<PlainElem>(13, true, &mm);
    table->put(key("a"), elem(1));
    {
        RefHashTableOfEnumerator<PlainElem> borrowing(table);
    }
    EXPECT_TRUE(table->containsKey(key("a")));
    {
        RefHashTableOfEnumerator<PlainElem> owning(table, true);
    }
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    // The table, its entries, its hasher and the element are all gone from mm.
    EXPECT_EQ(mm.liveBlocks(), 0u);

    EXPECT_TRUE(throwsXML<NullPointerException>(
        [] { RefHashTableOfEnumerator<PlainElem> none(nullptr); }, XMLExcepts::PointerNotSet, kTableSource));
}

TEST_F(HashTableTest, RefusesAZeroModulusBeforeTakingTheHasher)
{
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { RefHashTableOf<PlainElem> table(0, &mm); }, XMLExcepts::HashModulusCannotZero, kTableSource));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { RefHashTableOf<PlainElem> table(0, false, &mm); }, XMLExcepts::HashModulusCannotZero, kTableSource));

    // The probe adds to this counter when it is destroyed, which shows who deleted it.
    int destroyed = 0;
    auto* probe = new (&mm) ModulusProbe(&destroyed);
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { RefHashTableOf<PlainElem> table(0, true, probe, &mm); }, XMLExcepts::HashModulusCannotZero,
        kTableSource));
    EXPECT_EQ(destroyed, 0);
    // The constructor threw before it took over the hasher, so the probe still belongs to the
    // test. Had the table deleted it, this would be a second delete.
    delete probe;
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(HashTableTest, DeletesItsHasherThroughTheBaseClass)
{
    int destroyed = 0;
    {
        RefHashTableOf<PlainElem> table(7, true, new (&mm) ModulusProbe(&destroyed), &mm);
        table.reinitialize(new (&mm) ModulusProbe(&destroyed));
        // The first probe goes when reinitialize replaces it, the second with the table at the end
        // of the block.
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(HashTableTest, AHashValueOutsideTheBucketsIsRefused)
{
    // The hasher gives a usable value for "good" and one outside the five buckets for "bad", so
    // each call fails on the bad key alone.
    RefHashTableOf<PlainElem> table(5, true, new (&mm) FaultyHasher(), &mm);
    table.put(key("good"), elem(1));
    const std::function<void()> calls[] = {
        [&] { table.get(key("bad")); },
        [&] { table.containsKey(key("bad")); },
        [&] { table.put(key("bad"), nullptr); },
        [&] { table.removeKey(key("bad")); },
        [&] { table.orphanKey(key("bad")); },
        [&] { table.transferElement(key("good"), key("bad")); },
    };
    for (const auto& call : calls) {
        EXPECT_TRUE(throwsXML<RuntimeException>(call, XMLExcepts::HashingKeyReturnedInvalidBadHash, kTableSource));
    }
    EXPECT_EQ(table.get(key("good"))->id(), 1);
    EXPECT_EQ(valuesInOrder(table), std::vector<int> {1});
}

TEST_F(HashTableTest, KeysByAddressWithHashPtr)
{
    // Equal ids at different addresses: with HashPtr the second element is a different key.
    PlainElem a(1), twin(1);
    RefHashTableOf<PlainElem> table(13, false, new (&mm) HashPtr(), &mm);
    table.put(&a, &a);
    EXPECT_EQ(table.get(&a), &a);
    EXPECT_EQ(table.get(&twin), nullptr);
}

TEST_F(HashTableTest, OwnedStringValuesAreFreedAsArrays)
{
    {
        // "first" is freed by the replacement, "third" by removeKey and "second" when the block
        // ends, so each way of deleting a value is taken.
        RefHashTableOf<XMLCh> table(10, true, &mm);
        table.put(key("a"), XMLString::replicate(XStr("first")));
        table.put(key("a"), XMLString::replicate(XStr("second")));
        table.put(key("b"), XMLString::replicate(XStr("third")));
        table.removeKey(key("b"));
        EXPECT_EQ(u16(table.get(key("a"))), u"second");
    }
    // The sanitizer build reports a scalar delete of these arrays.
    SUCCEED();
}

TEST_F(HashTableTest, LookupsAllocateNothing)
{
    RefHashTableOf<PlainElem> table(29, true, &mm);
    for (int i = 0; i < 100; ++i)
        table.put(key("name" + std::to_string(i)), elem(i));
    // Made after the hundred names, so keys[i] is still the text "name" followed by i in the loop
    // below.
    XMLCh* absent = key("absent");
    // allocations() is compared before and after, so even a block that was requested and freed
    // again during a lookup would be noticed.
    const std::size_t before = mm.allocations();
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(table.get(keys[static_cast<std::size_t>(i)].get())->id(), i);
        EXPECT_FALSE(table.containsKey(absent));
    }
    EXPECT_EQ(mm.allocations(), before);
}

TEST_F(HashTableTest, AFailedGrowthLeavesTheTableAsItWas)
{
    RefHashTableOf<PlainElem> table(4, true, &mm);
    for (int i = 1; i <= 3; ++i)
        table.put(key("k" + std::to_string(i)), elem(i));
    // Created before failures are switched on, since elem() itself allocates from mm.
    PlainElem* extra = elem(9);
    mm.failAfter(0);
    // Three entries are the limit for four buckets, so this put has to grow first and fails there.
    // The value has not been taken over, which is why the test deletes it at the end.
    EXPECT_THROW(table.put(key("k4"), extra), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_FALSE(table.containsKey(key("k4")));
    EXPECT_EQ(entryCount(table), 3u);
    delete extra;
}

} // namespace
} // namespace tolvar::test
