/*
 * Checks RefHash3KeysIdPool, which stores elements under a pointer key and two ints and also
 * numbers them, so that a value can be found by its triple or by its id. Each put hands out the
 * next id, even for a triple that is already present, so several ids may lead to one value. Much
 * of the testing follows from that: replacing a value must redirect its old ids, and emptying the
 * pool must still delete each value once. The enumerator walks by id, and the recording memory
 * manager shows when the id array and the buckets grow.
 */
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RefHash3KeysIdPool.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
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

// The source name that throwsXML expects in the exceptions raised by the pool and its enumerator.
const char* const kPoolSource = "util/RefHash3KeysIdPool";

class IdPoolTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        destroyedIds().clear();
    }

    // An element carries two numbers: id() is the one given here, and getId() is the one the pool
    // assigns on put.
    IdElem* elem(int id) { return new (&mm) IdElem(id); }

    RecordingMemoryManager mm;
    XStr name {"name"}, other {"other"};
};

TEST_F(IdPoolTest, HandsOutIdsFromOneWhateverTheKeys)
{
    RefHash3KeysIdPool<IdElem> pool(109, true, 128, &mm);
    EXPECT_TRUE(pool.isEmpty());
    IdElem* first = elem(1);
    EXPECT_EQ(pool.put(name.data(), 0, 0, first), 1u);
    // The put writes the id into the element as well as returning it.
    EXPECT_EQ(first->getId(), 1u);
    EXPECT_EQ(pool.put(name.data(), 1, 0, elem(2)), 2u);
    EXPECT_EQ(pool.put(name.data(), 0, 1, elem(3)), 3u);
    EXPECT_EQ(pool.put(other.data(), 0, 0, elem(4)), 4u);
    EXPECT_FALSE(pool.isEmpty());

    // Triples that differ in the second or third key only are apart.
    EXPECT_EQ(pool.getByKey(name, 0, 0)->id(), 1);
    EXPECT_EQ(pool.getByKey(name, 1, 0)->id(), 2);
    EXPECT_EQ(pool.getByKey(XStr("name"), 0, 1)->id(), 3);
    EXPECT_EQ(pool.getByKey(name, 1, 1), nullptr);
    EXPECT_TRUE(pool.containsKey(other, 0, 0));
    EXPECT_FALSE(pool.containsKey(other, 0, 1));
    for (unsigned int id = 1; id <= 4; ++id)
        EXPECT_EQ(pool.getById(id)->getId(), id);

    // Ids run from 1 to the number of puts, so after four puts both 0 and 5 are out of range.
    for (unsigned int id : {0u, 5u}) {
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { pool.getById(id); }, XMLExcepts::PassedIdNotValidPool, kPoolSource));
    }
}

TEST_F(IdPoolTest, TheIdArrayGrowsByHalfWhenTheNextIdWouldNotFit)
{
    // An array of n slots holds n - 1 ids, because ids start at 1 and slot 0 is not handed out.
    // The array then grows by half: with 128 slots, id 127 still fits and id 128 forces 192. A
    // size of 0 behaves like 256, hence 255 and 384. For size 1 a half rounds down to nothing, so
    // the next size has to be 2.
    struct Case {
        unsigned int initSize;
        unsigned int lastFitting;
        unsigned int grownSize;
    };
    for (const Case c : {Case {0, 255, 384}, Case {128, 127, 192}, Case {2, 1, 3}, Case {1, 0, 2}}) {
        RefHash3KeysIdPool<IdElem> pool(29, true, c.initSize, &mm);
        const std::size_t grownBytes = c.grownSize * sizeof(IdElem*);
        for (unsigned int i = 1; i <= c.lastFitting; ++i)
            pool.put(name.data(), static_cast<int>(i), 0, elem(static_cast<int>(i)));
        // Forgets the requests made while filling, so the growth must happen during the put below
        // and not earlier.
        mm.clearSizes();
        // The second key 0 was not used in the loop, which starts at 1, so this adds a new triple.
        const unsigned int id = pool.put(name.data(), 0, 0, elem(0));
        EXPECT_EQ(id, c.lastFitting + 1);
        EXPECT_TRUE(mm.asked(grownBytes)) << "initial size " << c.initSize;
        // The growth must carry every earlier id over to the larger array.
        for (unsigned int i = 1; i <= c.lastFitting; ++i)
            ASSERT_EQ(pool.getById(i)->id(), static_cast<int>(i));
        EXPECT_EQ(pool.getById(id)->id(), 0);
    }
}

TEST_F(IdPoolTest, PuttingAPresentTripleMovesEveryIdToTheNewValue)
{
    RefHash3KeysIdPool<IdElem> pool(29, 16, &mm);
    EXPECT_EQ(pool.put(name.data(), 1, 2, elem(1)), 1u);
    EXPECT_EQ(pool.put(other.data(), 1, 2, elem(2)), 2u);
    // The triple is already present, so value 1 is deleted and value 3 takes its place. Id 1 has
    // to follow to the new value, or it would lead to a deleted element. The element itself
    // carries the latest id, 3.
    EXPECT_EQ(pool.put(name.data(), 1, 2, elem(3)), 3u);
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_EQ(pool.getById(1)->id(), 3);
    EXPECT_EQ(pool.getById(3)->id(), 3);
    EXPECT_EQ(pool.getById(3)->getId(), 3u);

    // Now ids 1, 3 and 4 share a value, while id 2 belongs to the other triple and must stay as it
    // is.
    EXPECT_EQ(pool.put(name.data(), 1, 2, elem(4)), 4u);
    for (unsigned int id : {1u, 3u, 4u})
        EXPECT_EQ(pool.getById(id)->id(), 4);
    EXPECT_EQ(pool.getById(2)->id(), 2);

    // The value already held: kept.
    EXPECT_EQ(pool.put(name.data(), 1, 2, pool.getByKey(name, 1, 2)), 5u);
    EXPECT_EQ(destroyedIds(), (std::vector<int> {1, 3}));

    RefHash3KeysIdPoolEnumerator<IdElem> walker(&pool);
    std::vector<int> values;
    while (walker.hasMoreElements())
        values.push_back(walker.nextElement().id());
    // The walk goes by id and not by entry: of the ids 1 to 5, the second leads to value 2 and the
    // other four to value 4.
    EXPECT_EQ(values, (std::vector<int> {4, 2, 4, 4, 4}));
}

TEST_F(IdPoolTest, RemoveAllEmptiesThePoolAndRestartsTheIds)
{
    RefHash3KeysIdPool<IdElem> pool(7, true, 0, &mm);
    for (int i = 1; i <= 3; ++i)
        pool.put(name.data(), i, i, elem(i));
    pool.removeAll();
    EXPECT_EQ(destroyedIds().size(), 3u);
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { pool.getById(1); }, XMLExcepts::PassedIdNotValidPool, kPoolSource));
    RefHash3KeysIdPoolEnumerator<IdElem> walker(&pool);
    EXPECT_FALSE(walker.hasMoreElements());
    // The numbering starts again at 1, so ids kept from before removeAll must not be used any
    // more.
    EXPECT_EQ(pool.put(other.data(), 0, 0, elem(9)), 1u);

    IdElem kept(5);
    // On the heap but owned by the test, which deletes it once the borrowing pool is gone.
    IdElem* borrowedToo = elem(6);
    {
        RefHash3KeysIdPool<IdElem> borrowing(7, false, 0, &mm);
        borrowing.put(name.data(), 0, 0, &kept);
        borrowing.put(name.data(), 0, 0, borrowedToo);
        // A borrowing pool redirects old ids on replacement too; it merely leaves the replaced
        // value alive.
        EXPECT_EQ(borrowing.getById(1), borrowedToo);
        borrowing.removeAll();
    }
    EXPECT_EQ(destroyedIds().size(), 3u);
    delete borrowedToo;
}

// Distinct triples only, a triple replaced, and a value put again under
// its own triple: every value still held goes exactly once, the replaced
// ones went at their replacement, and a reused pool counts afresh.
TEST_F(IdPoolTest, RemoveAllDeletesEachHeldValueOnce)
{
    // One put under the fixture's name, with 0 as the third key.
    struct Put {
        int key2;
        int value; // 0: the value the triple holds already
    };
    struct Case {
        const char* label;
        std::vector<Put> puts;
        // Sorted ids of all elements destroyed in a round, by replacement or by removeAll.
        std::vector<int> destroyed;
    };
    // In "replaced", value 1 dies when 3 takes over its triple, and ids 1 and 3 then both lead to
    // 3. In "put again", ids 1, 2 and 4 lead to value 1. Deleting once per id would destroy such a
    // value more than once.
    const Case cases[] = {
        { "distinct", { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } }, { 1, 2, 3, 4 } },
        { "replaced", { { 1, 1 }, { 2, 2 }, { 1, 3 }, { 3, 4 } }, { 1, 2, 3, 4 } },
        { "put again", { { 1, 1 }, { 1, 0 }, { 2, 2 }, { 1, 0 } }, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Taken before the pool exists and compared after it is gone, so any block that a case
        // leaves behind shows up.
        const std::size_t liveBefore = mm.liveBlocks();
        {
            RefHash3KeysIdPool<IdElem> pool(7, true, 0, &mm);
            // The second round uses the same pool, to show that removeAll leaves no trace of the
            // first round's ids or values.
            for (int round = 0; round < 2; ++round) {
                destroyedIds().clear();
                for (const Put& put : c.puts) {
                    // A value of 0 fetches what the triple holds, so such a row must come after
                    // one that has filled the same key2.
                    IdElem* const value = put.value ? elem(put.value) : pool.getByKey(name, put.key2, 0);
                    pool.put(name.data(), put.key2, 0, value);
                }
                pool.removeAll();
                std::vector<int> destroyed = destroyedIds();
                std::sort(destroyed.begin(), destroyed.end());
                EXPECT_EQ(destroyed, c.destroyed) << "round " << round;
                EXPECT_TRUE(pool.isEmpty());
            }
        }
        EXPECT_EQ(mm.liveBlocks(), liveBefore);
    }
}

TEST_F(IdPoolTest, EnumeratesInIdOrderAndReachesValuesPutMeanwhile)
{
    RefHash3KeysIdPool<IdElem> pool(3, true, 0, &mm);
    RefHash3KeysIdPoolEnumerator<IdElem> early(&pool);
    EXPECT_FALSE(early.hasMoreElements());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { early.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kPoolSource));

    // Two names alternate over three initial buckets, so an order taken from the buckets could
    // differ from the id order expected here.
    for (int i = 1; i <= 5; ++i)
        pool.put(i % 2 ? name.data() : other.data(), i, 0, elem(i * 10));
    RefHash3KeysIdPoolEnumerator<IdElem> walker(&pool);
    std::vector<int> first;
    while (walker.hasMoreElements())
        first.push_back(walker.nextElement().id());
    EXPECT_EQ(first, (std::vector<int> {10, 20, 30, 40, 50}));
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { walker.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kPoolSource));

    // The walker had reached the end, yet a later put gives it something to return: it looks at
    // the pool's present contents and continues behind the last id it visited.
    pool.put(name.data(), 6, 0, elem(60));
    ASSERT_TRUE(walker.hasMoreElements());
    EXPECT_EQ(walker.nextElement().id(), 60);
    walker.Reset();
    EXPECT_EQ(walker.nextElement().id(), 10);
}

TEST_F(IdPoolTest, AdoptingEnumeratorDeletesItsPool)
{
    // Allocated from mm so that the adopting enumerator can delete it; the pointer is dead after
    // the second block.
    auto* pool = new (&mm) RefHash3KeysIdPool<IdElem>(29, true, 0, &mm);
    pool->put(name.data(), 0, 0, elem(1));
    {
        RefHash3KeysIdPoolEnumerator<IdElem> borrowing(pool);
    }
    EXPECT_TRUE(pool->containsKey(name, 0, 0));
    {
        RefHash3KeysIdPoolEnumerator<IdElem> owning(pool, true);
    }
    EXPECT_EQ(destroyedIds(), std::vector<int> {1});
    EXPECT_EQ(mm.liveBlocks(), 0u);
    EXPECT_TRUE(throwsXML<NullPointerException>(
        [] { RefHash3KeysIdPoolEnumerator<IdElem> bad(nullptr); }, XMLExcepts::PointerNotSet, kPoolSource));
}

TEST_F(IdPoolTest, BucketsDoubleAsThePoolFillsAndEveryTripleStaysFound)
{
    // One name under many scopes (as local elements of one name in many
    // complex types) and many names: every triple stays found after the
    // bucket array has doubled several times, and no chain holds them all.
    RefHash3KeysIdPool<IdElem> pool(29, true, 0, &mm);
    std::vector<XStr> names;
    for (int i = 0; i < 500; ++i)
        names.emplace_back(("n" + std::to_string(i)).c_str());
    // Leaves out the requests made when the pool was built, so the sizes checked below come from
    // filling it.
    mm.clearSizes();
    for (int scope = 0; scope < 500; ++scope)
        pool.put(name.data(), 0, scope, elem(scope));
    // The third key may be negative. These 500 entries get the ids 501 to 1000.
    for (int i = 0; i < 500; ++i)
        pool.put(names[static_cast<std::size_t>(i)].data(), 3, -1, elem(1000 + i));
    // Six doublings from 29 buckets, the last one being 29 * 64 = 1856. Each must have asked for
    // an array of that many pointers.
    for (const unsigned int buckets : {58u, 116u, 232u, 464u, 928u, 1856u})
        EXPECT_TRUE(mm.asked(buckets * sizeof(void*))) << buckets << " buckets";

    for (int scope = 0; scope < 500; ++scope)
        ASSERT_EQ(pool.getByKey(name, 0, scope)->id(), scope);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(pool.getByKey(names[static_cast<std::size_t>(i)], 3, -1)->id(), 1000 + i);
        // Same name and second key but 0 in place of -1, so the lookup has to compare the third
        // key too.
        ASSERT_EQ(pool.getByKey(names[static_cast<std::size_t>(i)], 3, 0), nullptr);
    }
    EXPECT_EQ(pool.getByKey(name, 0, 500), nullptr);
    // Id 1000 is the last put, made with i = 499, so its element is number 1499.
    EXPECT_EQ(pool.getById(1000)->id(), 1000 + 499);

    pool.removeAll();
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(pool.put(name.data(), 0, 0, elem(7)), 1u);
    EXPECT_EQ(pool.getByKey(name, 0, 0)->id(), 7);
}

TEST_F(IdPoolTest, RefusesAZeroModulusAndAHashOutsideTheBuckets)
{
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { RefHash3KeysIdPool<IdElem> pool(0, 128, &mm); }, XMLExcepts::HashModulusCannotZero, kPoolSource));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { RefHash3KeysIdPool<IdElem> pool(0, true, 128, &mm); }, XMLExcepts::HashModulusCannotZero,
        kPoolSource));

    RefHash3KeysIdPool<IdElem> pool(5, true, new (&mm) FaultyHasher(), 4, &mm);
    XStr bad("bad");
    // Kept in a variable because the refused put must not take it over: its pool id stays 0, and
    // the test deletes it.
    IdElem* value = elem(1);
    const std::function<void()> calls[] = {
        [&] { pool.getByKey(bad, 0, 0); },
        [&] { pool.containsKey(bad, 0, 0); },
        [&] { pool.put(bad.data(), 0, 0, value); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(throwsXML<RuntimeException>(call, XMLExcepts::HashingKeyReturnedInvalidBadHash, kPoolSource));
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(value->getId(), 0u);
    delete value;
}

} // namespace
} // namespace tolvar::test
