#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>

#include <tolvar/util/PlatformUtils.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using tolvar::XMLMutex;
using tolvar::XMLMutexLock;
using tolvar::XMLPlatformUtils;
using tolvar::test::CountingMemoryManager;
using tolvar::test::LibraryFixture;

namespace {

using namespace std::chrono_literals;

// A thread that takes the mutex once and lets it go. The mutex must be free
// again before the contender is destroyed, or its destructor waits forever.
class Contender {
public:
    explicit Contender(XMLMutex& mutex)
        : fThread([this, &mutex] {
            XMLMutexLock lock(&mutex);
            fGot = true;
        })
    {
    }
    ~Contender() { fThread.join(); }

    bool gotWithin(std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!fGot && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return fGot;
    }

private:
    std::atomic<bool> fGot { false };
    std::thread fThread;
};

// With the mutex held once by this thread: another thread waits for it until
// this thread lets it go.
void expectHeldUntilUnlocked(XMLMutex& mutex)
{
    Contender other(mutex);
    EXPECT_FALSE(other.gotWithin(50ms));
    mutex.unlock();
    EXPECT_TRUE(other.gotWithin(5s));
}

using XMLMutexTest = LibraryFixture;

TEST_F(XMLMutexTest, ExcludesOtherThreadsWhileHeld)
{
    XMLMutex mutex;
    mutex.lock();
    expectHeldUntilUnlocked(mutex);
}

// The owner may lock again; the mutex is free only after as many unlocks.
TEST_F(XMLMutexTest, NestedLocksByTheOwnerDoNotDeadlock)
{
    XMLMutex mutex;
    {
        XMLMutexLock outer(&mutex);
        XMLMutexLock inner(&mutex);
    }
    mutex.lock();
    mutex.lock();
    mutex.unlock();
    expectHeldUntilUnlocked(mutex);
}

TEST_F(XMLMutexTest, LockGuardsACounterSharedByThreads)
{
    XMLMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                XMLMutexLock lock(&mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(XMLMutexMemoryTest, MutexGoesBackToTheInstalledManager)
{
    CountingMemoryManager manager;
    XMLPlatformUtils::Initialize("en_US", nullptr, nullptr, &manager);
    const std::size_t before = manager.liveBlocks();

    XMLMutex* mutex = new XMLMutex;
    EXPECT_GT(manager.liveBlocks(), before);
    delete mutex;
    EXPECT_EQ(manager.liveBlocks(), before);

    XMLPlatformUtils::Terminate();
}

} // namespace
