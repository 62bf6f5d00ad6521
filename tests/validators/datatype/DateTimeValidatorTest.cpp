/*
 * Runs the date, time and duration validators through reading, bounds, enumerations, patterns,
 * comparison and derivation, and matches every result against an expected Outcome. Most tests
 * start from a built-in validator, restrict it with derive, which registers the new type in the
 * fixture's held set, and then feed texts through validated. Where the derivation itself is
 * expected to fail, it runs inside outcomeOf instead. Texts that cannot be read come back through
 * dateError, while readable values that break a facet come back through valueError. Many of the
 * cases turn on time zones, because a value without a zone has only a partial order against one
 * that has a zone.
 */
#include <tolvar/validators/datatype/DateDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DateTimeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DayDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DurationDatatypeValidator.hpp>
#include <tolvar/validators/datatype/MonthDatatypeValidator.hpp>
#include <tolvar/validators/datatype/MonthDayDatatypeValidator.hpp>
#include <tolvar/validators/datatype/TimeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/YearDatatypeValidator.hpp>
#include <tolvar/validators/datatype/YearMonthDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::test {
namespace {

using DateTimeValidatorTest = DatatypeTest;

// The default message "*" stands for any text, so a caller that gives only a code leaves the
// wording unchecked.
inline Outcome dateError(const int code, const char16_t* message = u"*")
{
    return Outcome { "SchemaDateTimeException", code, message };
}

TEST_F(DateTimeValidatorTest, EachLeafReadsItsOwnForm)
{
    // Each row owns its validator through a unique_ptr, which makes Case impossible to copy, so
    // the loop below has to bind rows by reference.
    struct Case {
        std::unique_ptr<DatatypeValidator> validator;
        DatatypeValidator::ValidatorType type;
        const char16_t* valid;
        const char16_t* invalid;
        int code;
    };
    // The invalid texts fail at different depths, hence the different codes. 1900-02-29 is well
    // formed, but 1900 is divisible by 100 and not by 400, so February has 28 days; 2000 is
    // divisible by 400 and keeps its 29th. --02-29 passes because there is no year to rule it out.
    // Second 60 is taken as a leap second, while hour 24 is refused once a minute or second is not
    // zero.
    Case cases[] = {
        { std::make_unique<DurationDatatypeValidator>(), DatatypeValidator::Duration, u"P1Y2M3DT4H5M6.7S", u"P1Y2X",
            322 },
        { std::make_unique<DateTimeDatatypeValidator>(), DatatypeValidator::DateTime, u"2000-01-01T12:00:00Z",
            u"2000-01-01", 315 },
        { std::make_unique<DateDatatypeValidator>(), DatatypeValidator::Date, u"2000-02-29", u"1900-02-29", 341 },
        { std::make_unique<TimeDatatypeValidator>(), DatatypeValidator::Time, u"23:59:60.5-05:00", u"24:00:01",
            342 },
        { std::make_unique<MonthDayDatatypeValidator>(), DatatypeValidator::MonthDay, u"--02-29", u"--02-30", 341 },
        { std::make_unique<YearMonthDatatypeValidator>(), DatatypeValidator::YearMonth, u"2000-12", u"2000-13",
            340 },
        { std::make_unique<YearDatatypeValidator>(), DatatypeValidator::Year, u"-0001", u"999", 333 },
        { std::make_unique<MonthDatatypeValidator>(), DatatypeValidator::Month, u"--05--", u"--05junk", 317 },
        { std::make_unique<DayDatatypeValidator>(), DatatypeValidator::Day, u"---31Z", u"---32", 341 },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.valid)));
        EXPECT_EQ(c.validator->getType(), c.type);
        EXPECT_EQ(c.validator->getWSFacet(), DatatypeValidator::COLLAPSE);
        EXPECT_TRUE(c.validator->isAtomic());
        EXPECT_EQ(validated(*c.validator, c.valid), accepted());
        EXPECT_EQ(validated(*c.validator, c.invalid), dateError(c.code));
        // An empty text is refused with the same code and message by each type, whatever its own
        // form looks like.
        EXPECT_EQ(validated(*c.validator, u""), dateError(314, u"buffer not initialized yet!"));
    }
}

// A bound accepts a value only when the order is certain. A text without a zone may stand for a
// moment up to 14 hours either side of its UTC reading, so near a bound with a zone its order is
// unknown, and unknown counts as a violation.
TEST_F(DateTimeValidatorTest, BoundsRefuseWhatTheyCannotPlaceBelowThem)
{
    DateTimeDatatypeValidator dateTime;
    DatatypeValidator* const upTo = derive(held, &dateTime, { { u"maxInclusive", u"2000-01-01T12:00:00Z" } });
    EXPECT_EQ(validated(*upTo, u"2000-01-01T12:00:00"),
        valueError(240,
            u"Value '2000-01-01T12:00:00' must be less than or equal to MaxInclusive '2000-01-01T12:00:00Z' "));
    // Twelve hours below the bound is still too close: read at -14:00 the value would be 14:00Z,
    // past 12:00Z.
    EXPECT_EQ(validated(*upTo, u"2000-01-01T00:00:00"), valueError(240));
    EXPECT_EQ(validated(*upTo, u"2000-01-02T02:00:00"), valueError(240));
    // Fifteen hours below is enough: even at -14:00 the value is 11:00Z, still under the bound.
    EXPECT_EQ(validated(*upTo, u"1999-12-31T21:00:00"), accepted());
    EXPECT_EQ(validated(*upTo, u"2000-01-01T12:00:00Z"), accepted());
    // 13:00 at +01:00 is 12:00Z, equal to the bound, which an inclusive facet admits. The next
    // line is over it by a single millisecond.
    EXPECT_EQ(validated(*upTo, u"2000-01-01T13:00:00+01:00"), accepted());
    EXPECT_EQ(validated(*upTo, u"2000-01-01T12:00:00.001Z"), valueError(240));

    YearDatatypeValidator year;
    DatatypeValidator* const after
        = derive(held, &year, { { u"minExclusive", u"2000" }, { u"maxExclusive", u"2010" } });
    EXPECT_EQ(validated(*after, u"2000"), valueError(243, u"Value '2000' must be greater than MinExclusive '2000' "));
    EXPECT_EQ(validated(*after, u"2001"), accepted());
    EXPECT_EQ(validated(*after, u"2010"), valueError(241, u"Value '2010' must be less than MaxExclusive '2010' "));
    // The same year with and without a zone has no certain order, so the zoneless text fails a
    // bound it would otherwise equal.
    DatatypeValidator* const from = derive(held, &year, { { u"minInclusive", u"2000Z" } });
    EXPECT_EQ(validated(*from, u"2000Z"), accepted());
    EXPECT_EQ(validated(*from, u"2000"), valueError(242));
    // The text is read before any bound is tried, so the date error wins over a bound error.
    EXPECT_EQ(validated(*from, u"junk"), dateError(333));

    DurationDatatypeValidator duration;
    // A month lasts 28 to 31 days, so P30D is neither surely shorter nor surely longer than P1M
    // and is refused. P27D is shorter than every month and passes. PT720H is 720 / 24 = 30 days
    // and fares like P30D.
    DatatypeValidator* const month = derive(held, &duration, { { u"maxInclusive", u"P1M" } });
    EXPECT_EQ(validated(*month, u"P30D"), valueError(240));
    EXPECT_EQ(validated(*month, u"P27D"), accepted());
    EXPECT_EQ(validated(*month, u"P1M"), accepted());
    EXPECT_EQ(validated(*month, u"PT720H"), valueError(240));
}

TEST_F(DateTimeValidatorTest, EnumerationMatchesEqualValuesWhateverTheirForm)
{
    DateDatatypeValidator date;
    // Members are matched by the moment they denote, so +00:00 and -00:00 both match a member
    // written with Z.
    DatatypeValidator* const days = derive(held, &date, {}, { u"2000-01-01Z", u"2000-01-02Z" });
    EXPECT_EQ(validated(*days, u"2000-01-01+00:00"), accepted());
    EXPECT_EQ(validated(*days, u"2000-01-02-00:00"), accepted());
    EXPECT_EQ(validated(*days, u"2000-01-03Z"), valueError(237, u"Value '2000-01-03Z' is not in enumeration "));
    // Without a zone the value could be either day, or neither.
    EXPECT_EQ(validated(*days, u"2000-01-01"), valueError(237));
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(days->getEnumString(), nullptr);
    EXPECT_EQ(days->getEnumString()->size(), 2u);

    // A derived type inherits the enumeration and adds its own patterns.
    DatatypeValidator* const zulu = derive(held, days, { { u"pattern", u".*Z" } });
    // Equal in value to a listed day, but patterns look at the text, and the pattern's error comes
    // before any enumeration error.
    EXPECT_EQ(validated(*zulu, u"2000-01-01+00:00"), valueError(231));
    EXPECT_EQ(validated(*zulu, u"2000-01-02Z"), accepted());
    EXPECT_EQ(validated(*zulu, u"2000-01-03Z"), valueError(237));
}

TEST_F(DateTimeValidatorTest, PatternsUpTheChainAllApply)
{
    TimeDatatypeValidator time;
    DatatypeValidator* const noon = derive(held, &time, { { u"pattern", u"1.*" } });
    // Each text below trips a different rule: 02:30:00 meets this type's own pattern but not the
    // base's, 12:30:01 the reverse, and 14:00:00 meets both patterns but passes the bound of
    // 13:00:00.
    DatatypeValidator* const early = derive(held, noon, { { u"pattern", u".*:00" }, { u"maxInclusive", u"13:00:00" } });
    EXPECT_EQ(validated(*early, u"12:30:00"), accepted());
    EXPECT_EQ(validated(*early, u"02:30:00"),
        valueError(231, u"Value '02:30:00' does not match regular expression facet '1.*'"));
    EXPECT_EQ(validated(*early, u"12:30:01"), valueError(231));
    EXPECT_EQ(validated(*early, u"14:00:00"), valueError(240));
    // The base keeps only its own facets.
    EXPECT_EQ(validated(*noon, u"14:00:01"), accepted());
    // The text matches 1.* and so gets as far as the time reader, which refuses it with its own
    // code.
    EXPECT_EQ(validated(*noon, u"1x"), dateError(328));
}

// A result of -1 does not prove that the left value is smaller: unknown orders and unreadable
// texts on either side give it too. Only 0 and 1 can be taken at their word.
TEST_F(DateTimeValidatorTest, CompareGivesMinusOneForUnknownOrders)
{
    DurationDatatypeValidator duration;
    EXPECT_EQ(duration.compare(XStr(u"P1M"), XStr(u"P30D")), -1);
    EXPECT_EQ(duration.compare(XStr(u"P1M"), XStr(u"junk")), -1);
    EXPECT_EQ(duration.compare(XStr(u"junk"), XStr(u"P1M")), -1);
    EXPECT_EQ(duration.compare(XStr(u"P2M"), XStr(u"P1M")), 1);
    EXPECT_EQ(duration.compare(XStr(u"P1Y"), XStr(u"P12M")), 0);
    DateTimeDatatypeValidator dateTime;
    EXPECT_EQ(dateTime.compare(XStr(u"2000-01-01T12:00:00Z"), XStr(u"2000-01-01T12:00:00")), -1);
    EXPECT_EQ(dateTime.compare(XStr(u"2000-01-01T13:00:00+01:00"), XStr(u"2000-01-01T12:00:00Z")), 0);
    // Two values that both lack a zone are ordered as they stand; only mixing the two kinds makes
    // the order unknown.
    EXPECT_EQ(dateTime.compare(XStr(u"2000-01-02T00:00:00"), XStr(u"2000-01-01T12:00:00")), 1);
}

TEST_F(DateTimeValidatorTest, FacetsOutsideTheFamilyOrOutOfOrderAreRefused)
{
    DateTimeDatatypeValidator dateTime;
    // The value "1" would suit the digit and length facets, so it is the facet name that is
    // refused. whiteSpace is refused as well, although these types report a COLLAPSE setting.
    for (const char16_t* facet : { u"totalDigits", u"fractionDigits", u"length", u"minLength", u"whiteSpace" }) {
        SCOPED_TRACE(narrow(XStr(facet)));
        EXPECT_EQ(outcomeOf([&] { derive(held, &dateTime, { { facet, u"1" } }); }), facetError(164));
    }
    EXPECT_EQ(outcomeOf([&] { derive(held, &dateTime, { { u"totalDigits", u"1" } }); }),
        facetError(164, u"Invalid Facet Tag 'totalDigits'"));
    EXPECT_EQ(outcomeOf([&] {
        derive(held, &dateTime,
            { { u"minInclusive", u"2000-01-02T00:00:00Z" }, { u"maxInclusive", u"2000-01-01T00:00:00Z" } });
    }),
        facetError(191));
    // A bound with a zone and one without have no order.
    EXPECT_EQ(outcomeOf([&] {
        derive(held, &dateTime,
            { { u"minInclusive", u"2000-01-01T00:00:00" }, { u"maxInclusive", u"2000-01-01T00:00:00Z" } });
    }),
        facetError(191));
    // A bound that cannot be read as a dateTime raises the date error of the reader, not a facet
    // error.
    EXPECT_EQ(outcomeOf([&] { derive(held, &dateTime, { { u"maxInclusive", u"2000-01-01" } }); }), dateError(315));

    // A derived type may not loosen its base: moving the maximum one day later is refused at
    // derivation.
    DatatypeValidator* const bounded = derive(held, &dateTime, { { u"maxInclusive", u"2000-01-01T00:00:00Z" } });
    EXPECT_EQ(outcomeOf([&] { derive(held, bounded, { { u"maxInclusive", u"2000-01-02T00:00:00Z" } }); }),
        facetError(194));
    // An enumeration is not held to the base's bounds, but its values are,
    // through the bound the derived type inherits.
    DatatypeValidator* const listed = derive(held, bounded, {}, { u"2001-01-01T00:00:00Z" });
    EXPECT_EQ(validated(*listed, u"2001-01-01T00:00:00Z"), valueError(240));
}

// Validation is expected to reuse what the first call set up, so the allocation count must stand
// still afterwards, and the manager must get back every block once the types are gone.
TEST_F(DateTimeValidatorTest, ChecksNeedNoAllocationOnceWarm)
{
    CountingMemoryManager manager;
    {
        // The inner scope makes dateTime release its memory before the live blocks are counted.
        DateTimeDatatypeValidator dateTime(&manager);
        DatatypeValidator* const bounded = dateTime.newInstance(
            makeFacets({ { u"maxInclusive", u"2100-01-01T00:00:00Z" }, { u"pattern", u"\\d.*" } }, &manager), 0, 0,
            &manager);
        held.add(bounded);
        // One call before the snapshot, so that anything set up on first use is not charged to the
        // loop.
        bounded->validate(XStr(u"2000-01-01T12:00:00.5Z"));
        const std::size_t before = manager.allocations();
        // Each value takes some extra work: -05:00 carries the second into 2000, hour 24 on 29
        // February rolls into March, and the last one has no zone but lies a full day under the
        // bound, beyond the 14 hour doubt. All must be valid, since an exception would end the
        // test.
        for (const char16_t* value : { u"2000-01-01T12:00:00Z", u"1999-12-31T23:59:59.999-05:00",
                 u"2000-02-29T24:00:00+01:00", u"2099-12-31T00:00:00" })
            bounded->validate(XStr(value));
        EXPECT_EQ(manager.allocations(), before);
        // The derived type goes before its base dateTime leaves scope, and before the count below,
        // which would otherwise still see its blocks.
        held.clear();
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
