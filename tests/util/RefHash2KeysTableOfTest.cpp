/*
 * Checks RefHash2KeysTableOf, a hash table whose entries are found by a pointer key together with
 * an int, and its enumerator. Tests put elements made by elem() into a table and read the effects
 * back through lookups, through valuesInOrder() and through destroyedIds(), the log of deleted
 * elements. The recurring question is ownership: an adopting table deletes a value when it is
 * replaced, removed or still held at the end, and a borrowing one leaves it alone. The remaining
 * tests cover refused arguments and the growth of the bucket array.
 */
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StandInElements.hpp"
#include "support/TestHashers.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The source name that throwsXML expects in the exceptions raised by the table and its enumerator.
const char* const kTableSource = "util/RefHash2KeysTableOf";

class TwoKeyTableTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        destroyedIds().clear();
    }

    // The element belongs to whoever receives it: an adopting table frees it, otherwise the test
    // must.
    PlainElem* elem(int id) { return new (&mm) PlainElem(id); }

    // The manager and the key texts are fixture members, so they outlive the tables declared in
    // the test bodies.
    CountingMemoryManager mm;
    XStr name {"name"}, other {"other"};
};

std::vector<int> valuesInOrder(RefHash2KeysTableOf<PlainElem>& table)
{
    std::vector<int> ids;
    // Without an adopt argument the enumerator borrows the table, so the table can still be used
    // after the walk.
    RefHash2KeysTableOfEnumerator<PlainElem> walker(&table);
    while (walker.hasMoreElements())
        ids.push_back(walker.nextElement().id());
    return ids;
}

TEST_F(TwoKeyTableTest, TheSecondKeyTellsEntriesWithOneFirstKeyApart)
{
    RefHash2KeysTableOf<PlainElem> table(29, true, &mm);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.get(name, 0), nullptr);
    EXPECT_FALSE(table.containsKey(name, 0));

    table.put(name.data(), 1, elem(1));
    table.put(name.data(), 2, elem(2));
    EXPECT_EQ(table.get(name, 1)->id(), 1);
    // A temporary with the same text finds the entry, so the first key is compared by its
    // characters and not by its address.
    EXPECT_EQ(table.get(XStr("name"), 2)->id(), 2);
    EXPECT_FALSE(table.containsKey(name, 3));
    EXPECT_FALSE(table.containsKey(other, 1));
    EXPECT_EQ(valuesInOrder(table), (std::vector<int> {2, 1})); // one chain, newest first
}

TEST_F(TwoKeyTableTest, ReplacingPutKeepsOneEntryAndDeletesTheOldValueWhenAdopting)
{
    // No adopt flag is given here, and the table owns its values all the same.
    RefHash2KeysTableOf<PlainElem> table(13, &mm);
    table.put(name.data(), 5, elem(1));
    // Another buffer with the same text, so this put has to be recognised as a replacement: value
    // 1 is deleted and one entry remains.
    XStr sameName("name");
    table.put(sameName.data(), 5, elem(2));
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_EQ(valuesInOrder(table), std::vector<int> {2});

    // The value already stored under the pair: kept, not deleted.
    table.put(name.data(), 5, table.get(name, 5));
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});

    // These two live on the stack, so a delete by the table would be an error. The calls below go
    // through replacement, removeKey and removeAll in turn.
    PlainElem borrowed(3), later(4);
    RefHash2KeysTableOf<PlainElem> borrowing(13, false, &mm);
    borrowing.put(name.data(), 5, &borrowed);
    borrowing.put(name.data(), 5, &later);
    borrowing.removeKey(name, 5);
    borrowing.put(name.data(), 5, &borrowed);
    borrowing.removeAll();
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
}

TEST_F(TwoKeyTableTest, RemovesByBothKeys)
{
    RefHash2KeysTableOf<PlainElem> table(29, true, &mm);
    table.put(name.data(), 1, elem(1));
    table.put(other.data(), 1, elem(2));
    // The first key is present, but with 1 as its partner. A pair that matches by half counts as
    // missing, and the failed call leaves both entries in place.
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { table.removeKey(name, 2); }, XMLExcepts::KeyCouldNotFoundHashTable, kTableSource));
    EXPECT_EQ(valuesInOrder(table).size(), 2u);
    EXPECT_TRUE(destroyedIds().empty());

    table.removeKey(name, 1);
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_FALSE(table.containsKey(name, 1));
    table.removeKey(other, 1);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(TwoKeyTableTest, RemoveAllDeletesEachValueOnce)
{
    RefHash2KeysTableOf<VirtualElem> table(3, true, &mm);
    for (int id = 1; id <= 6; ++id)
        table.put(name.data(), id, new (&mm) DerivedElem(id));
    table.removeAll();
    std::vector<int> deleted = destroyedIds();
    std::sort(deleted.begin(), deleted.end());
    // A destroyed DerivedElem logs two numbers, its id and the negative of it. Six elements must
    // therefore give twelve entries, and a delete that skipped the derived destructor would give
    // fewer. The log is sorted because the order of deletion is not part of the check.
    EXPECT_EQ(deleted, (std::vector<int> {-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(table.isEmpty());
    // The emptied table must still accept entries.
    table.put(other.data(), 0, new (&mm) DerivedElem(7));
    EXPECT_EQ(table.get(other, 0)->id(), 7);
}

TEST_F(TwoKeyTableTest, EnumeratesOneBucketNewestFirstAndAgainAfterReset)
{
    // The table starts with a single bucket, and the four entries share their first key, so the
    // walk has to return them in reverse order of insertion.
    RefHash2KeysTableOf<PlainElem> table(1, true, &mm);
    for (int id = 1; id <= 4; ++id)
        table.put(other.data(), id, elem(id));

    RefHash2KeysTableOfEnumerator<PlainElem> walker(&table);
    std::vector<int> first, second;
    while (walker.hasMoreElements())
        first.push_back(walker.nextElement().id());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { walker.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kTableSource));
    // An exhausted enumerator throws on a further step but stays usable: Reset takes it back to
    // the first entry.
    walker.Reset();
    while (walker.hasMoreElements())
        second.push_back(walker.nextElement().id());
    EXPECT_EQ(first, (std::vector<int> {4, 3, 2, 1}));
    EXPECT_EQ(second, first);

    RefHash2KeysTableOf<PlainElem> empty(7, true, &mm);
    RefHash2KeysTableOfEnumerator<PlainElem> none(&empty);
    EXPECT_FALSE(none.hasMoreElements());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { none.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kTableSource));
}

TEST_F(TwoKeyTableTest, AdoptingEnumeratorDeletesItsTable)
{
    // The table is allocated from mm because the adopting enumerator below deletes it; after that
    // block the pointer must not be used.
    auto* table = new (&mm) RefHash2KeysTableOf<PlainElem>(29, true, &mm);
    table->put(name.data(), 0, elem(1));
    {
        RefHash2KeysTableOfEnumerator<PlainElem> borrowing(table);
    }
    EXPECT_TRUE(table->containsKey(name, 0));
    {
        RefHash2KeysTableOfEnumerator<PlainElem> owning(table, true);
    }
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    // Nothing is left in mm, so the table, its inner storage and the element have all been given
    // back.
    EXPECT_EQ(mm.liveBlocks(), 0u);
    EXPECT_TRUE(throwsXML<NullPointerException>(
        [] { RefHash2KeysTableOfEnumerator<PlainElem> bad(nullptr); }, XMLExcepts::PointerNotSet, kTableSource));
}

TEST_F(TwoKeyTableTest, RefusesAZeroModulusAndAHashOutsideTheBuckets)
{
    // The two constructors that take no hasher, with and without the adopt flag.
    for (const auto& make : std::vector<std::function<void()>> {
             [&] { RefHash2KeysTableOf<PlainElem> table(0, &mm); },
             [&] { RefHash2KeysTableOf<PlainElem> table(0, false, &mm); },
         }) {
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(make, XMLExcepts::HashModulusCannotZero, kTableSource));
    }

    // For the key "bad" this hasher returns a value outside the five buckets. Each operation has
    // to notice that before it uses the value as an index.
    RefHash2KeysTableOf<PlainElem> table(5, true, new (&mm) FaultyHasher(), &mm);
    XStr bad("bad");
    const std::function<void()> calls[] = {
        [&] { table.get(bad, 0); },
        [&] { table.containsKey(bad, 0); },
        [&] { table.put(bad.data(), 0, nullptr); },
        [&] { table.removeKey(bad, 0); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(throwsXML<RuntimeException>(call, XMLExcepts::HashingKeyReturnedInvalidBadHash, kTableSource));
    EXPECT_TRUE(table.isEmpty());
}

// Counts the key comparisons a table makes.
class ComparisonCounter : public HashXMLCh {
public:
    bool equals(const void* const key1, const void* const key2) override
    {
        // The count goes up before the base class decides, so the result is the same as with a
        // plain HashXMLCh.
        ++comparisons;
        return HashXMLCh::equals(key1, key2);
    }
    unsigned long comparisons = 0;
};

TEST_F(TwoKeyTableTest, BucketsDoubleAsTheTableFillsSoLookupsStayShort)
{
    // A schema may hold any number of substitution groups, notations or
    // attributes of one type: the chains must not grow with it.
    const int count = 20000;
    // The keys are complete before the first put and are declared ahead of the table, so the
    // pointers handed to it stay valid for as long as it lives.
    std::vector<XStr> keys;
    keys.reserve(count);
    for (int id = 0; id < count; ++id)
        keys.emplace_back(("key" + std::to_string(id)).c_str());
    // The table takes over the hasher; this pointer just serves to read the count while the table
    // exists.
    ComparisonCounter* const counter = new (&mm) ComparisonCounter();
    RefHash2KeysTableOf<PlainElem> table(29, true, counter, &mm);
    for (int id = 0; id < count; ++id)
        table.put(keys[id].data(), id % 3, elem(id));

    // Drops the comparisons made while filling, so that the limit below applies to lookups alone.
    counter->comparisons = 0;
    for (int id = 0; id < count; ++id) {
        ASSERT_NE(table.get(keys[id], id % 3), nullptr) << id;
        EXPECT_EQ(table.get(keys[id], id % 3)->id(), id);
        // Each text is stored with one second key, so the next number must miss: key4 is held
        // under 1 and asked for under 2.
        EXPECT_EQ(table.get(keys[id], id % 3 + 1), nullptr);
    }
    // Three lookups each: a chain of a few entries, not thousands.
    EXPECT_LT(counter->comparisons, 12ul * count);

    std::vector<int> seen = valuesInOrder(table);
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(count));
    for (int id = 0; id < count; ++id)
        EXPECT_EQ(seen[id], id);

    // Removing keeps the others; emptying starts the count again.
    for (int id = 0; id < count; id += 2)
        table.removeKey(keys[id], id % 3);
    EXPECT_EQ(table.get(keys[0], 0), nullptr);
    EXPECT_EQ(table.get(keys[1], 1)->id(), 1);
    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(destroyedIds().size(), static_cast<std::size_t>(count));
    table.put(keys[5].data(), 2, elem(5));
    EXPECT_EQ(table.get(keys[5], 2)->id(), 5);
}

TEST_F(TwoKeyTableTest, KeysByAddressAndStringValuesFreedAsArrays)
{
    PlainElem constraint(1), another(2);
    // With HashPtr the address is the key, so another element is not found even under the same
    // second key.
    RefHash2KeysTableOf<PlainElem> stores(13, false, new (&mm) HashPtr(), &mm);
    stores.put(&constraint, 3, &another);
    EXPECT_EQ(stores.get(&constraint, 3), &another);
    EXPECT_EQ(stores.get(&another, 3), nullptr);

    RefHash2KeysTableOf<XMLCh> strings(13, true, &mm);
    // The strings reach their deletion by three routes: "first" when it is replaced, "third"
    // through removeKey and "second" when the table is destroyed.
    strings.put(name.data(), 1, XMLString::replicate(XStr("first")));
    strings.put(name.data(), 1, XMLString::replicate(XStr("second")));
    strings.put(name.data(), 2, XMLString::replicate(XStr("third")));
    strings.removeKey(name, 2);
    EXPECT_EQ(u16(strings.get(name, 1)), u"second");
}

} // namespace
} // namespace tolvar::test
