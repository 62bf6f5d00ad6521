/*
 * Shared helpers for the datatype tests: they build facet tables and enumerations, turn validation
 * into comparable outcomes, keep validators alive, and run calls on several threads or on a small
 * stack. The tables and vectors are made to be handed to newInstance, which takes them over.
 * Validators are registered with Validators in the order they are built, bases first, and clear
 * relies on that order.
 */
#include "DatatypeTestSupport.hpp"

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include <pthread.h>

#include <atomic>
#include <thread>

namespace tolvar::test {

// An empty list gives null, so a type can be derived without any facet table. Without a manager,
// the platform's default one is used.
RefHashTableOf<KVStringPair>* makeFacets(FacetList facets, MemoryManager* manager)
{
    if (facets.size() == 0)
        return 0;
    if (!manager)
        manager = XMLPlatformUtils::fgMemoryManager;
    RefHashTableOf<KVStringPair>* const table = new (manager) RefHashTableOf<KVStringPair>(3, true, manager);
    for (const auto& facet : facets) {
        KVStringPair* const pair = new (manager) KVStringPair(XStr(facet.first), XStr(facet.second), manager);
        // The key is the pair's own string, so the pair must stay alive as long as its entry.
        table->put(pair->getKey(), pair);
    }
    return table;
}

RefArrayVectorOf<XMLCh>* makeEnums(std::initializer_list<const char16_t*> texts, MemoryManager* manager)
{
    if (texts.size() == 0)
        return 0;
    if (!manager)
        manager = XMLPlatformUtils::fgMemoryManager;
    RefArrayVectorOf<XMLCh>* const vector = new (manager) RefArrayVectorOf<XMLCh>(4, true, manager);
    // Each text is replicated with the manager that the vector also gets, so it can be released
    // through the same one.
    for (const char16_t* const text : texts)
        vector->addElement(XMLString::replicate(XStr(text), manager));
    return vector;
}

bool operator==(const Outcome& actual, const Outcome& expected)
{
    if (actual.type != expected.type || actual.code != expected.code)
        return false;
    // A message of "*" on either side matches any text, which lets a test check only the type and
    // code. Those two are compared first and have no wildcard.
    return expected.message == u"*" || actual.message == u"*" || actual.message == expected.message;
}

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    if (outcome.type.empty())
        return out << "accepted";
    // narrow needs text that ends in zero, so the message is copied and terminated first.
    std::vector<XMLCh> units(outcome.message.begin(), outcome.message.end());
    units.push_back(0);
    return out << outcome.type << " " << outcome.code << " \"" << narrow(units.data()) << "\"";
}

Outcome validated(DatatypeValidator& validator, const char16_t* value)
{
    // Null is passed on as null and not as an empty text, because some types treat the two
    // differently.
    if (!value)
        return outcomeOf([&] { validator.validate(0); });
    const XStr text(value);
    return outcomeOf([&] { validator.validate(text); });
}

void Validators::clear()
{
    // Deletes from the back, so a derived type goes before the base it refers to.
    while (!fHeld.empty()) {
        delete fHeld.back();
        fHeld.pop_back();
    }
}

StringChain::StringChain(Validators& held, MemoryManager* manager)
{
    if (!manager)
        manager = XMLPlatformUtils::fgMemoryManager;
    // Each type is the base of the next and is added before it, which lets clear delete them in
    // reverse.
    string = held.add(new (manager) StringDatatypeValidator(manager));
    normalizedString = held.add(string->newInstance(makeFacets({ { u"whiteSpace", u"replace" } }, manager), 0, 0, manager));
    token = held.add(normalizedString->newInstance(makeFacets({ { u"whiteSpace", u"collapse" } }, manager), 0, 0, manager));
    nmtoken = held.add(token->newInstance(
        makeFacets({ { u"pattern", u"\\c+" }, { u"whiteSpace", u"collapse" } }, manager), 0, 0, manager));
}

DatatypeValidator* derive(Validators& held, DatatypeValidator* base, FacetList facets,
    std::initializer_list<const char16_t*> enums)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // An exception from newInstance passes through to the caller, and nothing is added to held.
    return held.add(base->newInstance(makeFacets(facets), makeEnums(enums), 0, manager));
}

std::vector<Outcome> outcomesOf(const std::vector<DatatypeValidator*>& validators,
    const std::vector<const char16_t*>& values, const int rounds)
{
    std::vector<Outcome> outcomes;
    // The order is round, then validator, then value. With 2 validators and 3 values, the third
    // value of the first validator in the second round is at index (1 * 2 + 0) * 3 + 2 = 8.
    for (int round = 0; round < rounds; ++round) {
        for (DatatypeValidator* const validator : validators) {
            for (const char16_t* const value : values)
                outcomes.push_back(validated(*validator, value));
        }
    }
    return outcomes;
}

std::vector<std::vector<Outcome>> onThreadsAtOnce(const int count, const std::function<std::vector<Outcome>()>& call)
{
    std::atomic<int> ready(0);
    // Sized before any thread starts, so each thread writes to a slot of its own and the vector
    // never moves.
    std::vector<std::vector<Outcome>> results(count);
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Spins until all the threads have arrived, so that the calls start together and
            // really overlap.
            while (ready.load() < count) {
            }
            results[t] = call();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

void runOnSmallStack(const std::function<void()>& call)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 128 KiB is little enough that recursion through thousands of levels would overflow it. The
    // ASSERT macros return from this function only, not from the calling test.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return 0;
    };
    // pthread_create takes a plain void pointer, hence the const_cast; run restores the const
    // before calling.
    const int created = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&call));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    // call is only borrowed by the thread, so the function must not return before the thread has
    // ended.
    pthread_join(thread, 0);
}

} // namespace tolvar::test
