/*
 * Runs one set of expressions from several threads at once and checks that each thread gets what a
 * single thread gets from fresh copies. The expressions are the only objects the matches share;
 * each run has its own Match and result list. Outcomes are flattened into integers in a fixed
 * order, so whole runs compare with one equality.
 */
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

class RegularExpressionThreadTest : public LibraryFixture { };

struct Shared {
    const char16_t* pattern;
    const char* options;
    // Chooses the call: true passes a Match and records offsets, false asks only for yes or no.
    bool groups;
};

const Shared kExpressions[] = {
    { u"[A-Z]{2}[0-9]{4}", "X", false },
    { u"(\\d+)-(\\d+)", "", true },
    { u"k[0-9]+", "i", true },
    { u"\\bwo\\w*", "u", true },
    { u"[\u0100-\u017F]+\u0141", "", true },
    // Beyond the DFA's caps: simulated in each call's context.
    { u"(a|b)*a(a|b){14}", "X", false },
    { u"(a|b)*a(a|b){3}", "", true },
};

const char16_t* const kTexts[] = {
    u"AB1234",
    u"from 2001-2004 and 17-9",
    u"XK12 k7",
    u"a world of words",
    u"\u0100\u0101\u0141 ends",
    u"abbbbbbbbbbbbbbb",
    u"aaaaaaaaaaaaaaaa",
    u"nothing",
};

// One result per (expression, text) pair: whether it matched and where.
std::vector<int> runAll(std::vector<std::unique_ptr<RegularExpression>>& expressions, const int rounds)
{
    std::vector<int> results;
    // Local to the run, so no two threads write to the same Match.
    Match match;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t e = 0; e < expressions.size(); ++e) {
            for (const char16_t* const text : kTexts) {
                const XStr units(text);
                if (kExpressions[e].groups) {
                    const bool found = expressions[e]->matches(units, &match);
                    // Packs both offsets in one number: a match from 5 to 14 becomes 5014. This is
                    // unambiguous while offsets stay below 1000, and -1 can't collide with it.
                    results.push_back(found ? match.getStartPos(0) * 1000 + match.getEndPos(0) : -1);
                    if (found && match.getNoGroups() > 2)
                        results.push_back(match.getStartPos(2));
                } else {
                    results.push_back(expressions[e]->matches(units) ? 1 : 0);
                }
            }
        }
    }
    return results;
}

std::vector<std::unique_ptr<RegularExpression>> makeExpressions()
{
    std::vector<std::unique_ptr<RegularExpression>> expressions;
    for (const Shared& shared : kExpressions)
        expressions.emplace_back(new RegularExpression(XStr(shared.pattern), XStr(shared.options)));
    return expressions;
}

TEST_F(RegularExpressionThreadTest, SharedExpressionsGiveEachThreadTheSameResults)
{
    constexpr int kThreads = 8;
    // With 8 texts this makes 1250 rounds, or 10000 matches for each expression in each thread.
    const int rounds = 10000 / static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    std::vector<std::unique_ptr<RegularExpression>> shared = makeExpressions();

    // All threads make their first match at once, so preparation, the word
    // class and the cached contexts are raced for.
    std::atomic<int> waiting(kThreads);
    // Sized before the threads start, so the outer vector never moves, and each thread writes only
    // its own slot without a lock.
    std::vector<std::vector<int>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            // Spinning releases the threads closer together than starting them one by one would.
            while (waiting.load() > 0) {
            }
            results[t] = runAll(shared, rounds);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // New expressions keep the expected results independent of whatever state the threads left in
    // the shared ones.
    std::vector<std::unique_ptr<RegularExpression>> alone = makeExpressions();
    const std::vector<int> expected = runAll(alone, rounds);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(results[t], expected) << "thread " << t;
}

} // namespace
} // namespace tolvar::test
