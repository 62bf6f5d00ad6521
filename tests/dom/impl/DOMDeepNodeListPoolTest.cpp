/*
 * Checks a pool that finds a value by four keys together (a root pointer, a name, a URI and a
 * small kind number) and also by the id that each put returns. The root is compared by address,
 * while the two strings are compared by content against copies the pool holds. One group of cases
 * stores values on the stack in pools that do not delete them; another uses a pool that does, and
 * counts the deletions. The last case runs the library on a counting memory manager and compares
 * live blocks before, during and after use.
 */
#include <tolvar/dom/impl/DOMDeepNodeListPool.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// A value that counts its deletions.
struct Counted {
    // With no counter given, a deletion leaves no trace, which suits the values that live on the
    // stack.
    explicit Counted(int* deleted = nullptr)
        : fDeleted(deleted)
    {
    }
    ~Counted()
    {
        if (fDeleted)
            ++*fDeleted;
    }
    int* fDeleted;
};

// A key text, or null.
class Key {
public:
    // A null text is stored as an empty string plus a flag, so XStr is not handed a null pointer
    // and the two cases stay distinguishable.
    explicit Key(const char* text)
        : fText(text ? text : "")
        , fNull(!text)
    {
    }
    // The pointer belongs to fText, so it is valid only as long as this Key lives.
    operator const XMLCh*() const { return fNull ? nullptr : fText.get(); }

private:
    XStr fText;
    bool fNull;
};

// Sends every key to one bucket past the end.
class OutOfRangeHasher : public HashPtr {
public:
    // Valid bucket numbers run from 0 to hashModulus - 1; with the modulus 5 used below this
    // returns 5.
    unsigned int getHashVal(const void* const, const unsigned int hashModulus) override { return hashModulus; }
};

class DOMDeepNodeListPoolTest : public LibraryFixture {
protected:
    // Only the addresses of these two serve as root keys; their values are not read.
    int rootA = 0;
    int rootB = 0;
};

TEST_F(DOMDeepNodeListPoolTest, FindsAnEntryOnlyUnderAllItsKeys)
{
    // The arguments are the modulus, whether the pool deletes its values, and the first size of
    // the id array. The flag must be false here because the values are local variables.
    DOMDeepNodeListPool<Counted> pool(109, false, 128);
    Counted stored;
    const XStr uri("urn:u");
    // No kind is passed, yet the first row below finds the entry under kind 0, so 0 is the
    // default.
    ASSERT_EQ(pool.put(&rootA, XStr("a"), uri, &stored), 1u);

    const struct {
        const char* what;
        const void* root;
        const char* name;
        const char* uri;
        short kind;
        bool found;
    } cases[] = {
        { "the same keys, other copies", &rootA, "a", "urn:u", 0, true },
        { "another root", &rootB, "a", "urn:u", 0, false },
        { "another name", &rootA, "b", "urn:u", 0, false },
        { "another URI", &rootA, "a", "urn:v", 0, false },
        { "no URI", &rootA, "a", nullptr, 0, false },
        { "no name", &rootA, nullptr, "urn:u", 0, false },
        { "another kind", &rootA, "a", "urn:u", 1, false },
    };
    for (const auto& c : cases) {
        const Key name(c.name);
        const Key uriKey(c.uri);
        // A miss returns null, which differs from &stored, so one comparison covers both the
        // expected hits and the expected misses.
        EXPECT_EQ(pool.getByKey(c.root, name, uriKey, c.kind) == &stored, c.found) << c.what;
        EXPECT_EQ(pool.containsKey(c.root, name, uriKey, c.kind), c.found) << c.what;
    }

    const XStr empty("");
    // A null key and an empty one are different keys, in either place.
    Counted nullURI;
    Counted emptyURI;
    pool.put(&rootB, XStr("a"), nullptr, &nullURI);
    pool.put(&rootB, XStr("a"), empty, &emptyURI);
    EXPECT_EQ(pool.getByKey(&rootB, XStr("a"), nullptr), &nullURI);
    EXPECT_EQ(pool.getByKey(&rootB, XStr("a"), empty), &emptyURI);
    Counted nullName;
    pool.put(&rootB, nullptr, nullptr, &nullName);
    EXPECT_EQ(pool.getByKey(&rootB, nullptr, nullptr), &nullName);
    EXPECT_EQ(pool.getByKey(&rootB, empty, nullptr), nullptr);
}

TEST_F(DOMDeepNodeListPoolTest, KeepsItsOwnCopiesOfTheKeys)
{
    DOMDeepNodeListPool<Counted> pool(7, false, 128);
    Counted stored;
    XStr name("name");
    XStr uri("urn:u");
    pool.put(&rootA, name, uri, &stored);
    // The caller's buffers change in place after the put. A pool holding the caller's pointers
    // would now answer to the altered spelling and miss the first one.
    name.data()[0] = 'N';
    uri.data()[0] = 'U';
    EXPECT_EQ(pool.getByKey(&rootA, XStr("name"), XStr("urn:u")), &stored);
    EXPECT_EQ(pool.getByKey(&rootA, name, uri), nullptr);
}

TEST_F(DOMDeepNodeListPoolTest, NumbersEveryPutAndRefusesIdsItNeverGave)
{
    // Five roots in three buckets force at least two entries to share a bucket, so chaining is
    // exercised along with the growth of the id array.
    DOMDeepNodeListPool<Counted> pool(3, false, 2);
    Counted values[5];
    int roots[5];
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(pool.put(&roots[i], XStr("n"), nullptr, &values[i]), i + 1) << "the id array grows past 2";
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(pool.getById(i + 1), &values[i]);

    // The const overload of getById gets the id just past the last one given, 6, while the other
    // overload gets 0.
    const DOMDeepNodeListPool<Counted>& constPool = pool;
    EXPECT_TRUE(throwsCode<IllegalArgumentException>([&] { pool.getById(0); }, XMLExcepts::PassedIdNotValidPool));
    EXPECT_TRUE(throwsCode<IllegalArgumentException>([&] { constPool.getById(6); }, XMLExcepts::PassedIdNotValidPool));

    EXPECT_FALSE(pool.isEmpty());
    pool.removeAll();
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(pool.getByKey(&roots[0], XStr("n"), nullptr), nullptr);
    EXPECT_TRUE(throwsCode<IllegalArgumentException>([&] { pool.getById(1); }, XMLExcepts::PassedIdNotValidPool));
    EXPECT_EQ(pool.put(&roots[0], XStr("n"), nullptr, &values[0]), 1u) << "ids start again at 1";
}

TEST_F(DOMDeepNodeListPoolTest, ARepeatedPutGivesANewIdAndKeepsTheOldOneUnlessItDeletedItsValue)
{
    // This pool does not delete, so both values stay alive and an id can go on naming the one that
    // was replaced.
    DOMDeepNodeListPool<Counted> keeping(11, false, 128);
    Counted first;
    Counted second;
    EXPECT_EQ(keeping.put(&rootA, XStr("n"), nullptr, &first), 1u);
    EXPECT_EQ(keeping.put(&rootA, XStr("n"), nullptr, &second), 2u);
    EXPECT_EQ(keeping.getByKey(&rootA, XStr("n"), nullptr), &second);
    EXPECT_EQ(keeping.getById(1), &first) << "the old id still names the old value";
    EXPECT_EQ(keeping.getById(2), &second);

    // An adopting pool deletes the value it replaces; no id may name it.
    int deleted = 0;
    // The constructor without a flag makes a pool that deletes its values, so they must come from
    // new.
    DOMDeepNodeListPool<Counted> adopting(11, 128);
    adopting.put(&rootA, XStr("n"), nullptr, new Counted(&deleted));
    Counted* const replacement = new Counted(&deleted);
    adopting.put(&rootA, XStr("n"), nullptr, replacement);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(adopting.getById(1), replacement);
    EXPECT_EQ(adopting.getById(2), replacement);
    // Two ids name the replacement, yet it must be deleted once: the count goes from 1 to 2, not
    // 3.
    adopting.removeAll();
    EXPECT_EQ(deleted, 2);
}

TEST_F(DOMDeepNodeListPoolTest, RefusesAModulusOfZeroAndABucketPastTheEnd)
{
    EXPECT_TRUE(throwsCode<IllegalArgumentException>(
        [] { DOMDeepNodeListPool<Counted> pool(0, false, 128); }, XMLExcepts::HashModulusCannotZero));
    EXPECT_TRUE(throwsCode<IllegalArgumentException>(
        [] { DOMDeepNodeListPool<Counted> pool(0, false, new (XMLPlatformUtils::fgMemoryManager) HashPtr(), 128); },
        XMLExcepts::HashModulusCannotZero));

    DOMDeepNodeListPool<Counted> pool(5, false, new (XMLPlatformUtils::fgMemoryManager) OutOfRangeHasher(), 128);
    Counted value;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { pool.put(&rootA, XStr("n"), nullptr, &value); }, XMLExcepts::HashingKeyReturnedInvalidBadHash));
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { pool.getByKey(&rootA, XStr("n"), nullptr); }, XMLExcepts::HashingKeyReturnedInvalidBadHash));
    // The bad bucket number is found before an entry is made, so the failed put leaves nothing.
    EXPECT_TRUE(pool.isEmpty());
}

TEST(DOMDeepNodeListPoolStorageTest, GivesEveryBlockBackOnCleanupAndOnAFailedPut)
{
    CountingMemoryManager mm;
    // Initialize below installs a manager local to this test, so the process state is held from
    // before that call and restored after Terminate.
    ProcessStateGuard state;
    XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &mm);
    // Taken after Initialize, so blocks held by the library itself are not charged to the pool.
    const std::size_t before = mm.liveBlocks();
    {
        int root = 0;
        Counted value;
        // The id array starts with size 0 and has to grow from nothing, while 300 puts under equal
        // keys keep replacing the same entry.
        DOMDeepNodeListPool<Counted> pool(13, false, 0);
        for (int i = 0; i < 300; ++i)
            pool.put(&root, XStr("name"), XStr("urn:u"), &value);

        // The key copies come before anything changes: a failing manager
        // leaves the pool as it was.
        const std::size_t held = mm.liveBlocks();
        // One allocation succeeds and the next one fails. The block that was granted must be given
        // back too, which the comparison with held shows.
        mm.failAfter(1);
        EXPECT_THROW(pool.put(&root, XStr("other"), XStr("urn:u"), &value), std::bad_alloc);
        mm.failAfter(-1);
        EXPECT_EQ(mm.liveBlocks(), held);
        EXPECT_EQ(pool.getByKey(&root, XStr("other"), XStr("urn:u")), nullptr);
        EXPECT_EQ(pool.getByKey(&root, XStr("name"), XStr("urn:u")), &value);

        pool.cleanup();
        EXPECT_EQ(mm.liveBlocks(), before);
    }
    EXPECT_EQ(mm.liveBlocks(), before) << "a destructor after cleanup frees nothing twice";
    XMLPlatformUtils::Terminate();
    state.restore();
}

} // namespace
} // namespace tolvar::test
