/*
 * Pins down who owns the elements of the pointer vectors, how their storage grows and what happens
 * on a bad index. The ownership tests run once for each of three element kinds, and compare a
 * shared log of deleted ids with the log that kind should leave, along with the counting manager's
 * live blocks. Elements come from the same manager as the vector, so one count covers both. The
 * remaining tests use plain elements, often on the stack with a borrowing vector, or strings for
 * the array vector, and end with the enumerator that walks a vector by index.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StandInElements.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace tolvar::test {
namespace {

// How each stand-in kind is made and what its deletion logs.
struct VirtualKind {
    using Elem = VirtualElem;
    // Creates the derived class but returns a base pointer, so deleting the element has to go
    // through a virtual destructor.
    static Elem* make(int id, MemoryManager& mm) { return new (&mm) DerivedElem(id); }
    static std::vector<int> logOf(const std::vector<int>& ids)
    {
        // The derived destructor runs before the base one, so each deletion is expected as the
        // negative id and then the id: {2, 1} becomes -2, 2, -1, 1.
        std::vector<int> log;
        for (int id : ids) {
            log.push_back(-id);
            log.push_back(id);
        }
        return log;
    }
};

struct PlainKind {
    using Elem = PlainElem;
    static Elem* make(int id, MemoryManager& mm) { return new (&mm) PlainElem(id); }
    static std::vector<int> logOf(const std::vector<int>& ids) { return ids; }
};

// Deleting this kind is expected to log nothing, so only the manager's block count can show that
// an element was released.
struct RecordKind {
    using Elem = RecordElem;
    static Elem* make(int id, MemoryManager& mm) { return new (&mm) RecordElem(id); }
    static std::vector<int> logOf(const std::vector<int>&) { return {}; }
};

class VectorTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The log is shared between tests, so entries left by an earlier one must go before this
        // one compares against it.
        LibraryFixture::SetUp();
        destroyedIds().clear();
    }

    CountingMemoryManager mm;
};

// The base depends on nothing here, but typed tests derive from this template, so their bodies
// must reach the manager as this->mm.
template <class Kind>
class VectorAdoptionTest : public VectorTest {
};

using ElementKinds = ::testing::Types<VirtualKind, PlainKind, RecordKind>;
TYPED_TEST_SUITE(VectorAdoptionTest, ElementKinds);

// Kind appears only inside a nested type name and can't be deduced, so callers spell it out. A
// null element is shown as 0, which works because the ids in use start at 1.
template <class Kind>
std::vector<int> idsOf(const RefVectorOf<typename Kind::Elem>& vector)
{
    std::vector<int> ids;
    for (unsigned int i = 0; i < vector.size(); ++i)
        ids.push_back(vector.elementAt(i) ? vector.elementAt(i)->id() : 0);
    return ids;
}

TYPED_TEST(VectorAdoptionTest, AdoptingVectorReleasesWhatItReplacesRemovesAndStillHoldsButNotWhatItOrphans)
{
    using Kind = TypeParam;
    typename Kind::Elem* orphan = nullptr;
    {
        RefVectorOf<typename Kind::Elem> vector(4, true, &this->mm);
        // The fourth add already outgrows the initial capacity, so the releases below act on a
        // list that has been reallocated.
        for (int id = 1; id <= 5; ++id)
            vector.addElement(Kind::make(id, this->mm));
        vector.addElement(nullptr);

        vector.removeElementAt(1);                  // releases 2
        orphan = vector.orphanElementAt(1);         // 3, not released
        vector.setElementAt(Kind::make(7, this->mm), 0); // releases 1
        // Releasing the old pointer without comparing it to the new one would destroy element 4
        // while the vector still held it; the log of just 2 and 1 rules that out.
        vector.setElementAt(vector.elementAt(1), 1);     // the element it holds: kept
        vector.removeLastElement();                 // the null: nothing
        EXPECT_EQ(idsOf<Kind>(vector), (std::vector<int> {7, 4, 5}));
        EXPECT_EQ(destroyedIds(), Kind::logOf({2, 1}));
        destroyedIds().clear();
    }
    EXPECT_EQ(destroyedIds(), Kind::logOf({7, 4, 5}));
    EXPECT_EQ(orphan->id(), 3);
    // The vector's list and its elements are gone, and the one block left is the orphan, which its
    // taker has to delete.
    EXPECT_EQ(this->mm.liveBlocks(), 1u);
    delete orphan;
    EXPECT_EQ(this->mm.liveBlocks(), 0u);
}

TYPED_TEST(VectorAdoptionTest, BorrowingVectorReleasesNothing)
{
    using Kind = TypeParam;
    std::vector<typename Kind::Elem*> elems;
    for (int id = 1; id <= 4; ++id)
        elems.push_back(Kind::make(id, this->mm));
    {
        RefVectorOf<typename Kind::Elem> vector(2, false, &this->mm);
        for (auto* elem : elems)
            vector.addElement(elem);
        // The vector now holds element 4 twice, at indexes 0 and 3. That is harmless here because
        // a borrowing vector deletes neither entry.
        vector.setElementAt(elems[3], 0);
        vector.removeElementAt(1);
        vector.removeLastElement();
        vector.removeAllElements();
        vector.addElement(elems[0]);
        vector.reinitialize();
        // Leaves an element inside, so that the destructor is covered as well as the removal
        // calls.
        vector.addElement(elems[1]);
    }
    EXPECT_TRUE(destroyedIds().empty());
    EXPECT_EQ(this->mm.liveBlocks(), elems.size());
    for (auto* elem : elems)
        delete elem;
}

TYPED_TEST(VectorAdoptionTest, RemoveAllAndReinitializeReleaseInIndexOrderAndKeepTheCapacity)
{
    using Kind = TypeParam;
    RefVectorOf<typename Kind::Elem> vector(4, true, &this->mm);
    for (int id = 1; id <= 40; ++id)
        vector.addElement(Kind::make(id, this->mm));
    // The list grows from 4 to 36 on the fourth add and to 68 on the thirty-sixth; the remaining
    // adds fit.
    ASSERT_EQ(vector.curCapacity(), 68u);

    vector.removeAllElements();
    std::vector<int> all;
    for (int id = 1; id <= 40; ++id)
        all.push_back(id);
    EXPECT_EQ(destroyedIds(), Kind::logOf(all));
    EXPECT_EQ(vector.size(), 0u);
    EXPECT_EQ(vector.curCapacity(), 68u);

    destroyedIds().clear();
    for (int id = 1; id <= 5; ++id)
        vector.addElement(Kind::make(id, this->mm));
    vector.reinitialize();
    EXPECT_EQ(destroyedIds(), Kind::logOf({1, 2, 3, 4, 5}));
    EXPECT_EQ(vector.size(), 0u);
    EXPECT_EQ(vector.curCapacity(), 68u);
    // An emptied vector must still accept elements, with new ones starting at index 0. This last
    // one is left to the destructor.
    vector.addElement(Kind::make(9, this->mm));
    EXPECT_EQ(vector.elementAt(0)->id(), 9);
}

TEST_F(VectorTest, GrowsBy32SlotsOnceCountPlusRequestReachesTheCapacity)
{
    struct Case {
        unsigned int initial;
        unsigned int adds;
        unsigned int capacity;
    };
    // Growth comes when the count plus the new element equals the capacity, not when it exceeds
    // it. From 32, the 31st add makes 31 and fits, while the 32nd makes 32 and grows the list to
    // 64.
    const Case cases[] = {
        {4, 3, 4}, {4, 4, 36}, {0, 1, 32}, {32, 31, 32}, {32, 32, 64}, {36, 36, 68},
    };
    for (const Case& c : cases) {
        RefVectorOf<PlainElem> vector(c.initial, false, &mm);
        for (unsigned int i = 0; i < c.adds; ++i)
            vector.addElement(nullptr);
        EXPECT_EQ(vector.curCapacity(), c.capacity) << "capacity " << c.initial << ", " << c.adds << " adds";
        EXPECT_EQ(vector.size(), c.adds);
    }

    RefVectorOf<PlainElem> vector(8, false, &mm);
    // The new capacity is the larger of the request and 32 more slots: 100 against 40 here.
    vector.ensureExtraCapacity(100);
    EXPECT_EQ(vector.curCapacity(), 100u);

    RefVectorOf<PlainElem> small(8, false, &mm);
    small.addElement(nullptr);
    small.addElement(nullptr);
    // 2 + 3 is 5, below 8, so nothing changes. Then 2 + 6 reaches 8 and the list grows to 40,
    // although 8 slots would have been just enough.
    small.ensureExtraCapacity(3);
    EXPECT_EQ(small.curCapacity(), 8u);
    small.ensureExtraCapacity(6);
    EXPECT_EQ(small.curCapacity(), 40u);
}

TEST_F(VectorTest, AFailedGrowthLeavesTheVectorAsItWas)
{
    // One element in two slots is enough to make the next add or insert grow, since 1 + 1 reaches
    // the capacity. Adding 0xFFFFFFFF to a count of 1 wraps to 0 in 32 bits, which a plain
    // comparison would take for a request that fits.
    PlainElem a(1), b(2), c(3);
    RefVectorOf<PlainElem> vector(2, false, &mm);
    vector.addElement(&a);
    // A request past what a 32-bit count can hold fails as an allocation would.
    EXPECT_THROW(vector.ensureExtraCapacity(0xFFFFFFFF), std::bad_alloc);
    // Makes the next allocation fail. The new list must be obtained before the old one, the count
    // or the elements are touched, or the checks below would see a half-made change.
    mm.failAfter(0);
    EXPECT_THROW(vector.addElement(&b), std::bad_alloc);
    EXPECT_THROW(vector.insertElementAt(&c, 0), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(vector.size(), 1u);
    EXPECT_EQ(vector.curCapacity(), 2u);
    EXPECT_EQ(vector.elementAt(0), &a);
}

TEST_F(VectorTest, InsertsBeforeAnIndexAndAppendsAtTheCount)
{
    PlainElem a(1), b(2), c(3), d(4);
    RefVectorOf<PlainElem> vector(3, false, &mm);
    vector.insertElementAt(&b, 0);
    // An index equal to the count appends, so insertion accepts one index more than the other
    // calls do. The list goes b, then b d, then a b d, then a b c d, and the third insert grows it
    // from 3 to 35.
    vector.insertElementAt(&d, 1);
    vector.insertElementAt(&a, 0);
    vector.insertElementAt(&c, 2);
    EXPECT_EQ(idsOf<PlainKind>(vector), (std::vector<int> {1, 2, 3, 4}));
    EXPECT_EQ(vector.curCapacity(), 35u);
}

TEST_F(VectorTest, AnIndexOutsideTheElementsThrowsAndChangesNothing)
{
    PlainElem* a = new (&mm) PlainElem(1);
    PlainElem* b = new (&mm) PlainElem(2);
    RefVectorOf<PlainElem> vector(4, true, &mm);
    vector.addElement(a);
    vector.addElement(b);

    // This element lives on the stack while the vector adopts what it stores, so the calls must
    // throw before taking it.
    PlainElem extra(9);
    // Both the const and the non-const elementAt are covered. Insertion is tried at 3 because 2,
    // the count, is a valid place to insert.
    const std::function<void()> calls[] = {
        [&] { vector.elementAt(2); },
        [&] { static_cast<const RefVectorOf<PlainElem>&>(vector).elementAt(2); },
        [&] { vector.setElementAt(&extra, 2); },
        [&] { vector.removeElementAt(2); },
        [&] { vector.orphanElementAt(2); },
        [&] { vector.insertElementAt(&extra, 3); },
        [&] { vector.elementAt(0xFFFFFFFF); },
    };
    for (const auto& call : calls) {
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            call, XMLExcepts::PassedIndexPastEndVector, "util/BaseRefVectorOf"));
    }
    EXPECT_EQ(vector.size(), 2u);
    EXPECT_EQ(vector.elementAt(0), a);
    EXPECT_EQ(vector.elementAt(1), b);
    EXPECT_TRUE(destroyedIds().empty());

    RefVectorOf<PlainElem> empty(0, true, &mm);
    EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
        [&] { empty.elementAt(0); }, XMLExcepts::PassedIndexPastEndVector, "util/BaseRefVectorOf"));
    // Removing from an empty vector does nothing; lowering a count of 0 would wrap it round to
    // 4294967295.
    empty.removeLastElement();
    EXPECT_EQ(empty.size(), 0u);
}

TEST_F(VectorTest, ContainsElementComparesPointersAndFindsNull)
{
    PlainElem a(1), twin(1);
    RefVectorOf<PlainElem> vector(4, false, &mm);
    // The search must stop at the count: unused slots are not elements, even if they happen to
    // hold null.
    EXPECT_FALSE(vector.containsElement(nullptr));
    vector.addElement(&a);
    EXPECT_TRUE(vector.containsElement(&a));
    // The twin has the same id at another address, so a comparison by value would wrongly find it.
    EXPECT_FALSE(vector.containsElement(&twin));
    EXPECT_FALSE(vector.containsElement(nullptr));
    vector.addElement(nullptr);
    EXPECT_TRUE(vector.containsElement(nullptr));
    EXPECT_EQ(vector.size(), 2u);
    EXPECT_EQ(vector.elementAt(1), nullptr);
}

TEST_F(VectorTest, ArrayVectorGivesEveryStringItReleasesBackToItsManager)
{
    // The strings come from the manager, so the vector must hand them back to it and not use
    // delete[] on them.
    auto makeString = [&](const char* text) { return XMLString::replicate(XStr(text), &mm); };
    {
        RefArrayVectorOf<XMLCh> vector(2, true, &mm);
        vector.addElement(makeString("one"));
        vector.addElement(makeString("two"));
        vector.addElement(nullptr);
        vector.addElement(makeString("three"));
        vector.setElementAt(makeString("uno"), 0);
        vector.removeElementAt(1);
        EXPECT_EQ(u16(vector.elementAt(0)), u"uno");
        EXPECT_EQ(vector.elementAt(1), nullptr);
        EXPECT_EQ(u16(vector.elementAt(2)), u"three");
        // one, two: released; the list and uno, three: still held
        EXPECT_EQ(mm.liveBlocks(), 3u);
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // Held and deleted through the base, as the string utilities' callers do.
    BaseRefVectorOf<XMLCh>* base = new (&mm) RefArrayVectorOf<XMLCh>(4, true, &mm);
    base->addElement(makeString("token"));
    // This has to reach the derived destructor through the base pointer, and must return the
    // string, the list and the vector object itself.
    delete base;
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(VectorTest, EnumeratorWalksTheVectorLiveAndThrowsFromElementAtPastTheEnd)
{
    PlainElem a(1), b(2), c(3);
    RefVectorOf<PlainElem> vector(4, false, &mm);
    vector.addElement(&a);
    vector.addElement(&b);

    BaseRefVectorEnumerator<PlainElem> walker(&vector);
    ASSERT_TRUE(walker.hasMoreElements());
    EXPECT_EQ(&walker.nextElement(), &a);
    EXPECT_EQ(&walker.nextElement(), &b);
    EXPECT_FALSE(walker.hasMoreElements());
    EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
        [&] { walker.nextElement(); }, XMLExcepts::PassedIndexPastEndVector, "util/BaseRefVectorOf"));

    walker.Reset();
    EXPECT_EQ(&walker.nextElement(), &a);
    vector.addElement(&c);
    vector.removeElementAt(0);
    // After returning a the walker stands at index 1. Removing a turns a b c into b c, so b slides
    // to index 0 and is passed over.
    EXPECT_EQ(&walker.nextElement(), &c); // index 1 now holds c
    EXPECT_FALSE(walker.hasMoreElements());
}

TEST_F(VectorTest, AdoptingEnumeratorDeletesItsVector)
{
    // Allocated with the manager and not on the stack, because the owning enumerator will delete
    // it.
    auto* vector = new (&mm) RefVectorOf<PlainElem>(4, true, &mm);
    vector->addElement(new (&mm) PlainElem(5));
    {
        BaseRefVectorEnumerator<PlainElem> borrowing(vector, false);
    }
    EXPECT_EQ(vector->size(), 1u);
    {
        BaseRefVectorEnumerator<PlainElem> owning(vector, true);
    }
    // The deletion passes from enumerator to vector to element, since the vector itself adopts.
    EXPECT_EQ(destroyedIds(), std::vector<int> {5});
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
