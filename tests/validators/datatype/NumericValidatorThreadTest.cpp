/*
 * Checks two promises of the numeric validators: several threads may use the same objects at once,
 * and repeated checks of short values allocate no memory. Both turn on patterns being compiled at
 * first use. The thread test keeps the validators cold until the threads start, while the
 * allocation test warms them up before it starts counting.
 */
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>
#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "NumericTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ProcessState.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

using NumericValidatorThreadTest = DatatypeTest;

// Some values lie at the edges of the types: -129 is one below the least byte, 2147483648 one
// above the greatest int, and 18446744073709551615 the greatest unsigned long. Others are
// malformed or belong to the floating-point types alone.
const std::vector<const char16_t*> kValues = {
    u"0", u"-0", u"127", u"-129", u"1.5", u"2147483648", u"x", u"", u" 12 ", u"18446744073709551615", u"-1",
    u"00000000000000000000000000000000000000000000000000000000000000000000000000000042", u"1e5", u"NaN", u"INF",
};

// The integer types of the registry serve every thread, and no check
// shares scratch space; first checks at once compile a pattern once.
TEST_F(NumericValidatorThreadTest, SharedValidatorsServeThreadsAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    // New validators are made for each attempt, because a pattern can be compiled for the first
    // time just once per object.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Validators local;
        const IntegerFamily family(local);
        DatatypeValidator* const doubleType = local.add(new DoubleDatatypeValidator());
        DatatypeValidator* const floatType = local.add(new FloatDatatypeValidator());
        // This pattern comes on top of the one inherited from integer, so two patterns are in
        // play. 127 lies within the byte range but has three digits and is refused.
        DatatypeValidator* const patterned = derive(local, family.byteType, { { u"pattern", u"-?[0-9]{1,2}" } });
        const std::vector<DatatypeValidator*> shared = { family.decimal, family.integer, family.byteType,
            family.unsignedLong, family.positiveInteger, doubleType, floatType, patterned };

        const auto checkAll = [&] { return outcomesOf(shared, kValues, kRounds); };
        const std::vector<std::vector<Outcome>> results = onThreadsAtOnce(kThreads, checkAll);
        // The expected outcomes are worked out after the threads have finished. Doing it earlier
        // would compile the patterns and take away the race between first checks.
        const std::vector<Outcome> expected = checkAll();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(results[t], expected) << "thread " << t;
    }
}

class NumericAllocationTest : public ProcessStateFixture { };

// Once the patterns are compiled, checking a value of up to 64 units
// allocates nothing.
TEST_F(NumericAllocationTest, WarmChecksAllocateNothing)
{
    CountingMemoryManager manager;
    // The counting manager serves both as the platform's manager and as the one passed to the
    // validators, so allocations made through either are counted.
    XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager);
    {
        // The inner block destroys the validators before Terminate runs, while the platform and
        // its manager are still in place.
        Validators held;
        const IntegerFamily family(held, &manager);
        DatatypeValidator* const doubleType = held.add(new (&manager) DoubleDatatypeValidator(&manager));
        DatatypeValidator* const floatType = held.add(new (&manager) FloatDatatypeValidator(&manager));
        DatatypeValidator* const bounded = held.add(doubleType->newInstance(
            makeFacets({ { u"maxInclusive", u"1e300" }, { u"minExclusive", u"-INF" } }, &manager),
            makeEnums({ u"1", u"2.5e10", u"-1e300" }, &manager), 0, &manager));
        // The texts are built before the lambda, so the measured loop does nothing but validate.
        // The longest, longDouble, has 61 digits and 'e-5', which makes exactly 64 units.
        const XStr intValue(u"-2147483648");
        const XStr longDecimal(u"-123456789012345678901234567890.1234567890123456789012345678901");
        const XStr doubleValue(u"-1.2345678901234567e-300");
        const XStr longDouble(u"1234567890123456789012345678901234567890123456789012345678901e-5");
        // This matches the listed 2.5e10 by value, despite the capital E and the spaces around it.
        const XStr enumerated(u" 2.5E10 ");
        const auto checkAll = [&] {
            family.intType->validate(intValue);
            family.decimal->validate(longDecimal);
            doubleType->validate(doubleValue);
            doubleType->validate(longDouble);
            floatType->validate(doubleValue);
            bounded->validate(enumerated);
        };
        // The first run compiles the patterns and may allocate, so the count is taken after it.
        // The next 1000 rounds must then leave the count unchanged.
        checkAll();
        const std::size_t before = manager.allocations();
        for (int i = 0; i < 1000; ++i)
            checkAll();
        EXPECT_EQ(manager.allocations(), before);
    }
    XMLPlatformUtils::Terminate();
}

} // namespace
} // namespace tolvar::test
