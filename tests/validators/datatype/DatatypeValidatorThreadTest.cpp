/*
 * Checks two properties of validators in repeated use: threads sharing them get the results a
 * single thread gets, and checks with compiled patterns allocate nothing. The first test gathers
 * outcomes from eight threads and compares them with a later run on the main thread. The second
 * starts the library with a counting manager and compares allocation counts around a loop.
 */
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ProcessState.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

using DatatypeValidatorThreadTest = DatatypeTest;

// Mixes texts that fit some of the shared types and not others: "AB-1234" is one letter short of
// the code pattern, and "%2g" is no valid escape.
const std::vector<const char16_t*> kValues = {
    u"abc", u"a b", u"", u"x-1.2", u"!", u"a b c", u"b a", u"http://h/a%2g", u"../up", u"ABC-1234", u"AB-1234",
};

// Built-in types serve every thread: the first values of all of them at
// once compile each pattern and make the anyURI base once, and a list
// check keeps its text to itself.
TEST_F(DatatypeValidatorThreadTest, SharedValidatorsServeThreadsAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // A validator meets its first value only once, so every attempt builds a new set.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Validators local;
        const StringChain chain(local);
        ListDatatypeValidator* const nmtokens = local.add(new ListDatatypeValidator(chain.nmtoken, 0, 0, 0));
        // The enumeration has two blanks in "a  b", yet "a b" is accepted below: lists are
        // compared by their items, not by their raw text.
        DatatypeValidator* const pairs = derive(local, nmtokens, { { u"maxLength", u"2" } }, { u"a  b", u"abc" });
        AnyURIDatatypeValidator* const uri = local.add(new AnyURIDatatypeValidator());
        DatatypeValidator* const code = derive(local, chain.string, { { u"pattern", u"[A-Z]{3}-[0-9]{4}" } });
        const std::vector<DatatypeValidator*> shared = { chain.nmtoken, nmtokens, pairs, uri, code };

        // Five validators, eleven values and forty rounds give 2200 outcomes for each run.
        const auto checkAll = [&] { return outcomesOf(shared, kValues, kRounds); };
        const std::vector<std::vector<Outcome>> results = onThreadsAtOnce(kThreads, checkAll);
        // Has to follow the threads: run earlier, it would compile the patterns and leave them no
        // first use to race for.
        const std::vector<Outcome> expected = checkAll();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(results[t], expected) << "thread " << t;
        EXPECT_EQ(validated(*pairs, u"a b"), accepted());
        EXPECT_EQ(validated(*pairs, u"a b c"), valueError(234, u"Value 'a b c' with length '3' exceeds maximum length facet of '2' "));
    }
}

// Starts and stops the library itself, because the counting manager has to be given to Initialize.
class DatatypeAllocationTest : public ProcessStateFixture { };

// Once the patterns are compiled, checking a value allocates nothing.
TEST_F(DatatypeAllocationTest, WarmChecksAllocateNothing)
{
    CountingMemoryManager manager;
    XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager);
    {
        // The inner block deletes the validators before Terminate runs.
        Validators held;
        const StringChain chain(held, &manager);
        DatatypeValidator* const code = held.add(chain.string->newInstance(
            makeFacets({ { u"pattern", u"[A-Z]{3}-[0-9]{4}" } }, &manager), 0, 0, &manager));
        const XStr token(u"name-1.2");
        const XStr good(u"ABC-1234");
        // The first value makes each validator compile its pattern, so this round has to come
        // before the count is taken.
        chain.nmtoken->validate(token);
        code->validate(good);
        const std::size_t before = manager.allocations();
        for (int i = 0; i < 1000; ++i) {
            chain.nmtoken->validate(token);
            code->validate(good);
        }
        EXPECT_EQ(manager.allocations(), before);
    }
    XMLPlatformUtils::Terminate();
}

} // namespace
} // namespace tolvar::test
