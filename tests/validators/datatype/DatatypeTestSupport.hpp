// Shared pieces of the datatype tests: facet tables and enumeration vectors
// from literals, what a call ended with (accepted, or which exception with
// which code and text), and the built-in string chain made as the registry
// makes it.
#ifndef TOLVAR_TESTS_VALIDATORS_DATATYPE_DATATYPETESTSUPPORT_HPP
#define TOLVAR_TESTS_VALIDATORS_DATATYPE_DATATYPETESTSUPPORT_HPP

#include <tolvar/util/KVStringPair.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolvar::test {

using FacetList = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

// A new adopting facet table (its keys are the pairs' own), or null for an
// empty list.
RefHashTableOf<KVStringPair>* makeFacets(FacetList facets, MemoryManager* manager = 0);
// A new adopting vector of copies, or null for an empty list.
RefArrayVectorOf<XMLCh>* makeEnums(std::initializer_list<const char16_t*> texts, MemoryManager* manager = 0);

// How a call ended. An expected message of "*" matches any text.
struct Outcome {
    std::string type; // empty: nothing was thrown
    int code = 0;
    std::u16string message;
};
bool operator==(const Outcome& actual, const Outcome& expected);
inline bool operator!=(const Outcome& actual, const Outcome& expected)
{
    return !(actual == expected);
}
std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

inline Outcome accepted()
{
    return Outcome();
}
inline Outcome valueError(const int code, const char16_t* message = u"*")
{
    return Outcome { "InvalidDatatypeValueException", code, message };
}
inline Outcome facetError(const int code, const char16_t* message = u"*")
{
    return Outcome { "InvalidDatatypeFacetException", code, message };
}
inline Outcome runtimeError(const int code, const char16_t* message = u"*")
{
    return Outcome { "RuntimeException", code, message };
}

template <class TCall>
Outcome outcomeOf(TCall&& call)
{
    try {
        call();
    } catch (const XMLException& e) {
        return Outcome { narrow(e.getType()), static_cast<int>(e.getCode()), u16(e.getMessage()) };
    }
    return accepted();
}

// The outcome of validating a value (null stays null).
Outcome validated(DatatypeValidator& validator, const char16_t* value);

// Deletes what it holds when it goes, newest first, so a derived type goes
// before its base.
class Validators {
public:
    Validators() = default;
    ~Validators() { clear(); }
    template <class T>
    T* add(T* validator)
    {
        fHeld.push_back(validator);
        return validator;
    }
    void clear();

    Validators(const Validators&) = delete;
    Validators& operator=(const Validators&) = delete;

private:
    std::vector<DatatypeValidator*> fHeld;
};

// string, normalizedString, token and NMTOKEN by newInstance, as the
// built-in registry makes them.
struct StringChain {
    explicit StringChain(Validators& held, MemoryManager* manager = 0);
    DatatypeValidator* string;
    DatatypeValidator* normalizedString;
    DatatypeValidator* token;
    DatatypeValidator* nmtoken;
};

// A derived type of base made by newInstance with the library's manager;
// held for deletion.
DatatypeValidator* derive(Validators& held, DatatypeValidator* base, FacetList facets,
    std::initializer_list<const char16_t*> enums = {});

// Every value checked by every validator, the whole rounds times over.
std::vector<Outcome> outcomesOf(const std::vector<DatatypeValidator*>& validators,
    const std::vector<const char16_t*>& values, int rounds);
// Runs the call on count threads that start together; what each returned.
std::vector<std::vector<Outcome>> onThreadsAtOnce(int count, const std::function<std::vector<Outcome>()>& call);

// Runs the call on a new thread with a stack of 128 KiB and waits for it.
void runOnSmallStack(const std::function<void()>& call);

// Each test starts the library and deletes its validators before stopping
// it again.
class DatatypeTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        held.clear();
        LibraryFixture::TearDown();
    }
    Validators held;
};

} // namespace tolvar::test

#endif
