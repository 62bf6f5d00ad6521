/*
 * Sends eight threads into the first expansion of the built-in registry at the same moment and
 * checks that they all end with the same complete set. Each thread has a factory of its own and
 * records pointers and result codes in its own slot. The main thread compares the slots once every
 * thread is joined.
 */
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

using DatatypeValidatorFactoryThreadTest = DatatypeTest;

// What one thread found. The pointers are to shared built-ins, which outlive the thread's factory;
// the ID itself goes with that factory, so only its base is kept.
struct Seen {
    DatatypeValidator* integer = 0;
    DatatypeValidator* ncname = 0;
    DatatypeValidator* idBase = 0;
    std::vector<int> codes;
};

// A code of 0 means accepted. The list "a !" fails with 231 because of its second item.
const struct {
    const char16_t* type;
    const char16_t* value;
    int code;
} kChecks[] = {
    { u"integer", u"-12", 0 },
    { u"integer", u"1.5", 231 },
    { u"language", u"en-US", 0 },
    { u"language", u"toolongtag1", 231 },
    { u"NMTOKENS", u"a b", 0 },
    { u"NMTOKENS", u"", 235 },
    { u"NMTOKENS", u"a !", 231 },
    { u"int", u"2147483648", 292 },
};

// Threads that come to their first expansion together all find the whole
// registry: the same built-ins, and an NCName under every factory's ID.
TEST_F(DatatypeValidatorFactoryThreadTest, FirstExpansionsAtOnceSeeOneCompleteRegistry)
{
    constexpr int kThreads = 8;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Restarting the library drops the static registry, so each attempt races for a first
        // expansion again.
        XMLPlatformUtils::Terminate();
        XMLPlatformUtils::Initialize();
        ASSERT_EQ(DatatypeValidatorFactory::fBuiltInRegistry, nullptr);

        std::atomic<int> ready(0);
        // Sized before the threads start, so the slots never move and each thread can write its
        // own without a lock.
        std::vector<Seen> seen(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                // Holds every thread until all eight have arrived; otherwise an early one could
                // finish expanding before the last had started.
                while (ready.load() < kThreads) {
                }
                DatatypeValidatorFactory factory;
                factory.expandRegistryToFullSchemaSet();
                Seen& mine = seen[t];
                mine.integer = factory.getDatatypeValidator(XStr(u"integer"));
                mine.ncname = factory.getDatatypeValidator(XStr(u"NCName"));
                DatatypeValidator* const id = factory.getDatatypeValidator(XStr(u"ID"));
                mine.idBase = id ? id->getBaseValidator() : 0;
                for (int round = 0; round < 20; ++round) {
                    for (const auto& c : kChecks) {
                        DatatypeValidator* const v = factory.getDatatypeValidator(XStr(c.type));
                        // A missing type is recorded as -1, which no row expects, so it shows up
                        // as a failed comparison and not as a crash.
                        mine.codes.push_back(v ? validated(*v, c.value).code : -1);
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        for (int t = 0; t < kThreads; ++t) {
            SCOPED_TRACE(t);
            ASSERT_NE(seen[t].integer, nullptr);
            EXPECT_EQ(seen[t].integer, seen[0].integer);
            EXPECT_EQ(seen[t].ncname, seen[0].ncname);
            EXPECT_EQ(seen[t].idBase, seen[0].ncname);
            // Twenty rounds of eight checks make 160 codes. Entry 10 belongs to row 10 % 8 = 2,
            // the accepted language tag.
            ASSERT_EQ(seen[t].codes.size(), 20 * (sizeof(kChecks) / sizeof(kChecks[0])));
            for (std::size_t i = 0; i < seen[t].codes.size(); ++i)
                EXPECT_EQ(seen[t].codes[i], kChecks[i % (sizeof(kChecks) / sizeof(kChecks[0]))].code);
        }
    }
}

} // namespace
} // namespace tolvar::test
