/*
 * Checks the pool that owns named elements, finds them by name through hash buckets and by number
 * through an id array, and walks them in order of arrival. Each test runs for two element types,
 * with and without a virtual destructor. A successful put passes the element to the pool, which
 * deletes it in removeAll or its destructor. A recording manager and a shared list of destroyed
 * elements make growth and ownership visible.
 */
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/util/NoSuchElementException.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/StandInElements.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The source name expected in exceptions that the pool and its enumerator throw.
const char* const kPoolSource = "util/NameIdPool";

template <class TElem>
class NameIdPoolTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The list is shared between tests, so entries from an earlier one must go first.
        destroyedIds().clear();
    }

    // Makes an element in the recording manager's memory. The logId is the test's own tag,
    // separate from the id the pool assigns, so a test can tell which element it got back.
    TElem* elem(const std::string& name, int logId) { return new (&mm) TElem(name.c_str(), logId); }

    // As a fixture member it outlives the pools local to the test bodies, which need it to give
    // back their memory.
    RecordingMemoryManager mm;
};

// The declarations pooled by name: one with a virtual destructor (element
// and entity declarations), one without (notations).
using NamedKinds = ::testing::Types<NamedVirtualElem, NamedPlainElem>;
TYPED_TEST_SUITE(NameIdPoolTest, NamedKinds);

TYPED_TEST(NameIdPoolTest, NumbersElementsFromOneAndFindsThemByNameAndId)
{
    // The base class depends on the type parameter, so its members are reached through this->.
    NameIdPool<TypeParam> pool(109, 128, &this->mm);
    TypeParam* first = this->elem("a", 1);
    EXPECT_EQ(pool.put(first), 1u);
    EXPECT_EQ(first->getId(), 1u);
    EXPECT_EQ(pool.put(this->elem("b", 2)), 2u);
    EXPECT_EQ(pool.put(this->elem("p:c", 3)), 3u);

    EXPECT_EQ(pool.getByKey(XStr("a")), first);
    EXPECT_EQ(pool.getByKey(XStr("p:c"))->logId(), 3);
    // The whole name with its prefix is the key, so "c" does not find "p:c".
    EXPECT_EQ(pool.getByKey(XStr("c")), nullptr);
    EXPECT_TRUE(pool.containsKey(XStr("b")));
    EXPECT_FALSE(pool.containsKey(XStr("B")));
    EXPECT_EQ(pool.getById(2)->logId(), 2);
    // Three elements have the ids 1 to 3. Zero is never assigned, and 4 is just past the end.
    for (unsigned int id : {0u, 4u}) {
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { pool.getById(id); }, XMLExcepts::PassedIdNotValidPool, kPoolSource));
    }
}

TYPED_TEST(NameIdPoolTest, RefusesASecondElementOfAName)
{
    NameIdPool<TypeParam> pool(1, 0, &this->mm);
    pool.put(this->elem("a", 1));
    TypeParam* duplicate = this->elem("a", 2);
    try {
        pool.put(duplicate);
        FAIL() << "nothing thrown";
    } catch (const IllegalArgumentException& e) {
        EXPECT_EQ(e.getCode(), XMLExcepts::ElementAlreadyExists);
        EXPECT_STREQ(e.getSourceFile(), kPoolSource);
        EXPECT_EQ(u16(e.getMessage()), u"The element a already exists");
    }
    EXPECT_EQ(pool.getByKey(XStr("a"))->logId(), 1);
    EXPECT_EQ(pool.getById(1)->logId(), 1);
    // The refused element was left untouched, without an id.
    EXPECT_EQ(duplicate->getId(), 0u);
    delete duplicate; // still the caller's
    EXPECT_EQ(destroyedIds(), std::vector<int> {2});
}

TYPED_TEST(NameIdPoolTest, NamesInOneBucketAreToldApartByTheirText)
{
    NameIdPool<TypeParam> pool(1, 0, &this->mm);
    // With a single bucket, all five names share one chain. They include a reordering, a prefix
    // and the empty name, so only a full comparison tells them apart.
    const char* const names[] = {"ab", "ba", "a", "abc", ""};
    for (int i = 0; i < 5; ++i)
        pool.put(this->elem(names[i], i));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pool.getByKey(XStr(names[i]))->logId(), i) << names[i];
    EXPECT_EQ(pool.getByKey(nullptr)->logId(), 4); // a null name is the empty one
}

TYPED_TEST(NameIdPoolTest, TheIdArrayGrowsByHalfWhenTheNextIdWouldNotFit)
{
    for (const unsigned int initSize : {128u, 0u}) {
        // An initial size of zero stands for 256 slots.
        const unsigned int slots = initSize ? initSize : 256;
        NameIdPool<TypeParam> pool(109, initSize, &this->mm);
        // Slot 0 is never used, so 128 slots hold the ids 1 to 127, and this loop fills the array
        // without growing it.
        for (unsigned int i = 1; i < slots; ++i)
            pool.put(this->elem("e" + std::to_string(i), static_cast<int>(i)));
        // Forget the earlier requests, so that the size checked below must come from the next put.
        this->mm.clearSizes();
        EXPECT_EQ(pool.put(this->elem("last", 0)), slots);
        // 128 slots grow to 192, and 256 grow to 384.
        EXPECT_TRUE(this->mm.asked(slots * 3 / 2 * sizeof(TypeParam*))) << "from " << slots << " slots";
        for (unsigned int i = 1; i < slots; ++i)
            ASSERT_EQ(pool.getById(i)->logId(), static_cast<int>(i));
        EXPECT_EQ(pool.getById(slots)->getId(), slots);
    }
}

// The buckets double and one when three in four hold an element, so a DTD
// of many declarations keeps its chains short; ids and their order stay.
TYPED_TEST(NameIdPoolTest, TheBucketsGrowWithThePoolAndTheIdsStay)
{
    NameIdPool<TypeParam> pool(109, 128, &this->mm);
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        // Three quarters of 109 buckets is 81.75, so this put, which brings in element 82, is the
        // first to pass the limit. Clearing the sizes just before it ties the request to this
        // call.
        if (i == 81)
            this->mm.clearSizes();
        pool.put(this->elem("e" + std::to_string(i), i));
        if (i == 81) {
            // Twice 109 and one is 219 buckets.
            EXPECT_TRUE(this->mm.asked(219 * sizeof(void*)));
        }
    }
    // Later growth has spread the elements over new buckets several times. Name lookup must still
    // find each one, and the element numbered i must still have the id i + 1.
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(pool.getByKey(XStr(("e" + std::to_string(i)).c_str()))->logId(), i);
        ASSERT_EQ(pool.getById(static_cast<unsigned int>(i + 1))->logId(), i);
    }
    EXPECT_EQ(pool.getByKey(XStr("e20000")), nullptr);
    NameIdPoolEnumerator<TypeParam> walker(&pool);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(walker.nextElement().logId(), i);
    EXPECT_FALSE(walker.hasMoreElements());
    pool.removeAll();
    // "e5" was in the pool before, so this also shows that removeAll freed the name and did not
    // only reset the counter.
    EXPECT_EQ(pool.put(this->elem("e5", 5)), 1u);
    EXPECT_EQ(pool.getByKey(XStr("e5"))->logId(), 5);
}

TYPED_TEST(NameIdPoolTest, RemoveAllDeletesEveryElementOnceAndRestartsTheIds)
{
    {
        NameIdPool<TypeParam> pool(29, 128, &this->mm);
        for (int i = 1; i <= 4; ++i)
            pool.put(this->elem("n" + std::to_string(i), i));
        pool.removeAll();
        std::vector<int> deleted = destroyedIds();
        // Sorted, because the order of deletion is not part of what is checked.
        std::sort(deleted.begin(), deleted.end());
        EXPECT_EQ(deleted, (std::vector<int> {1, 2, 3, 4}));
        EXPECT_EQ(pool.getByKey(XStr("n1")), nullptr);
        EXPECT_EQ(pool.put(this->elem("n1", 5)), 1u);
        // From here on the list shows only what the pool's destructor deletes.
        destroyedIds().clear();
    }
    EXPECT_EQ(destroyedIds(), std::vector<int> {5});
    // Elements, buckets and id array have all gone back to the manager.
    EXPECT_EQ(this->mm.liveBlocks(), 0u);
}

TYPED_TEST(NameIdPoolTest, EnumeratesInTheOrderOfArrival)
{
    NameIdPool<TypeParam> pool(109, 128, &this->mm);
    // Made while the pool is empty, and used again below once elements have arrived.
    NameIdPoolEnumerator<TypeParam> early(&pool);
    EXPECT_FALSE(early.hasMoreElements());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { early.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kPoolSource));

    for (const char* name : {"z", "m", "a"})
        pool.put(this->elem(name, name[0]));
    NameIdPoolEnumerator<TypeParam> walker(&pool);
    EXPECT_EQ(walker.nextElement().logId(), 'z');

    // The copy takes over the position after "z" and then moves on its own, so walker still has
    // "m" to give.
    NameIdPoolEnumerator<TypeParam> copy(walker);
    EXPECT_EQ(copy.nextElement().logId(), 'm');
    EXPECT_EQ(copy.nextElement().logId(), 'a');
    EXPECT_FALSE(copy.hasMoreElements());
    EXPECT_TRUE(throwsXML<NoSuchElementException>(
        [&] { copy.nextElement(); }, XMLExcepts::EnumeratorContainsNoMoreElements, kPoolSource));

    EXPECT_EQ(walker.nextElement().logId(), 'm');
    // Assignment carries the position over as well: walker has passed "m", so "a" comes next.
    early = walker;
    EXPECT_EQ(early.nextElement().logId(), 'a');
    // Assigning to itself must leave the position at the end.
    early = early;
    EXPECT_FALSE(early.hasMoreElements());
    early.Reset();
    EXPECT_EQ(early.nextElement().logId(), 'z');
}

TYPED_TEST(NameIdPoolTest, RefusesZeroBuckets)
{
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { NameIdPool<TypeParam> pool(0, 128, &this->mm); }, XMLExcepts::ModulusValueCannotZero, kPoolSource));
    // A refused constructor must not keep any memory it had already taken.
    EXPECT_EQ(this->mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
