/*
 * Table-driven tests for parsing, refusing, ordering, adding and copying XML Schema date, time and
 * duration values. A row points to a Form, which carries the parser to run. parseWith turns the
 * outcome of one parse into a Parsed, so a refusal can be checked as plain data, while orderOf
 * parses two texts with one form and hands both to a comparison. Values are built in two steps:
 * construction takes the text and a parse call fills the fields, so parsing has to come before a
 * comparison or an addition. Expected codes are bare numbers and expected messages are exact
 * strings.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/SchemaDateTimeException.hpp>
#include <tolvar/util/XMLDateTime.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"
#include "support/XMLDateTimeInternals.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvar::test {
namespace {

using Parser = void (XMLDateTime::*)();

// Pairs a schema type name with the member function that parses it. The name serves the failure
// traces; what runs depends on the parser pointer and, in orderOf, on which Form object is passed.
struct Form {
    const char* name;
    Parser parse;
};

const Form kDuration { "duration", &XMLDateTime::parseDuration };
const Form kDateTime { "dateTime", &XMLDateTime::parseDateTime };
const Form kDate { "date", &XMLDateTime::parseDate };
const Form kTime { "time", &XMLDateTime::parseTime };
const Form kDay { "gDay", &XMLDateTime::parseDay };
const Form kMonth { "gMonth", &XMLDateTime::parseMonth };
const Form kMonthDay { "gMonthDay", &XMLDateTime::parseMonthDay };
const Form kYear { "gYear", &XMLDateTime::parseYear };
const Form kYearMonth { "gYearMonth", &XMLDateTime::parseYearMonth };

// What parsing a text gave: the fields (year, month, day, hour, minute,
// second, zone kind), or the type and code of what was thrown.
struct Parsed {
    // Stays empty when the parse succeeds, so an empty string is the sign that the fields hold a
    // result.
    std::string thrown;
    int code = 0;
    // Left at zero when the parse throws, because parseWith returns before it reads them.
    std::int64_t fields[7] = {};
    std::u16string message;
};

// Runs one parser over one text and reports a library exception as data instead of passing it on.
// The temporary XStr is gone once value is constructed, so the parse depends on value having kept
// its own copy of the text.
Parsed parseWith(const Form& form, const char16_t* text)
{
    Parsed result;
    XMLDateTime value(XStr(text).get());
    // Construction stands outside this block, so an exception from the constructor would leave the
    // helper. So would a parse exception of a type not derived from XMLException.
    try {
        (value.*form.parse)();
    } catch (const XMLException& e) {
        result.thrown = narrow(e.getType());
        result.code = static_cast<int>(e.getCode());
        result.message = u16(e.getMessage());
        return result;
    }
    // The seven expected numbers in a FieldsCase follow this order, so the two have to change
    // together. The fraction of a second is not among them: 12:00:00.5Z is expected to give second
    // 0, and fractions are tested through the ordering rows instead.
    const int positions[7] = { XMLDateTime::CentYear, XMLDateTime::Month, XMLDateTime::Day, XMLDateTime::Hour,
        XMLDateTime::Minute, XMLDateTime::Second, XMLDateTime::utc };
    for (int i = 0; i < 7; ++i)
        result.fields[i] = XMLDateTimeInternals::field(value, positions[i]);
    return result;
}

class XMLDateTimeTest : public LibraryFixture {};

struct FieldsCase {
    const Form* form;
    const char16_t* text;
    std::int64_t fields[7];
};

// With a zone, the stored fields are in UTC: 2000-03-01+01:00 begins at local midnight, one hour
// is taken off, and the result is 2000-02-29 at hour 23, since 2000 is a leap year. The last
// number is 0 without a zone and 1 with one. Durations use that position for their sign, 1 for
// positive and 3 for negative.
TEST_F(XMLDateTimeTest, ParsesEachFormIntoItsFieldsNormalisedToUtc)
{
    // Parts that a form lacks get fixed values: --05 gives 2000, 5, 15 and a bare time gives 2000,
    // 1, 15. ---31 gets month 1, which does have a day 31. Where no zone is applied, nothing is
    // carried into a larger field: hour 24 stays 24, second 60 stays 60, and P13M stays 13 months.
    const FieldsCase cases[] = {
        { &kDate, u"2000-02-29", { 2000, 2, 29, 0, 0, 0, 0 } },
        { &kDate, u"-0001-01-01", { -1, 1, 1, 0, 0, 0, 0 } },
        { &kDate, u"12000-01-01Z", { 12000, 1, 1, 0, 0, 0, 1 } },
        { &kDate, u"0999-12-31", { 999, 12, 31, 0, 0, 0, 0 } },
        { &kDate, u"2000-03-01+01:00", { 2000, 2, 29, 23, 0, 0, 1 } },
        { &kDate, u"2000-01-01-05:00", { 2000, 1, 1, 5, 0, 0, 1 } },
        { &kDateTime, u"2000-01-01T24:00:00", { 2000, 1, 1, 24, 0, 0, 0 } },
        { &kDateTime, u"2000-01-01T12:00:60", { 2000, 1, 1, 12, 0, 60, 0 } },
        { &kDateTime, u"2000-01-01T00:30:00+01:00", { 1999, 12, 31, 23, 30, 0, 1 } },
        { &kDateTime, u"2000-03-01T23:00:00-01:30", { 2000, 3, 2, 0, 30, 0, 1 } },
        { &kDateTime, u"2000-01-01T12:00:00+14:00", { 1999, 12, 31, 22, 0, 0, 1 } },
        { &kDateTime, u"2000-01-01T12:00:00.5Z", { 2000, 1, 1, 12, 0, 0, 1 } },
        { &kTime, u"13:20:00-05:00", { 2000, 1, 15, 18, 20, 0, 1 } },
        { &kTime, u"24:00:00", { 2000, 1, 15, 24, 0, 0, 0 } },
        { &kDay, u"---31", { 2000, 1, 31, 0, 0, 0, 0 } },
        { &kDay, u"---01Z", { 2000, 1, 1, 0, 0, 0, 1 } },
        { &kMonth, u"--05", { 2000, 5, 15, 0, 0, 0, 0 } },
        { &kMonth, u"--05--", { 2000, 5, 15, 0, 0, 0, 0 } },
        { &kMonth, u"--05Z", { 2000, 5, 15, 0, 0, 0, 1 } },
        { &kMonthDay, u"--02-29", { 2000, 2, 29, 0, 0, 0, 0 } },
        { &kYear, u"1999", { 1999, 1, 15, 0, 0, 0, 0 } },
        { &kYear, u"-2000-05:00", { -2000, 1, 15, 5, 0, 0, 1 } },
        { &kYearMonth, u"1999-05", { 1999, 5, 15, 0, 0, 0, 0 } },
        { &kDuration, u"P1Y2M3DT4H5M6S", { 1, 2, 3, 4, 5, 6, 1 } },
        { &kDuration, u"-P1Y", { -1, 0, 0, 0, 0, 0, 3 } },
        { &kDuration, u"P13M", { 0, 13, 0, 0, 0, 0, 1 } },
        { &kDuration, u"PT2147483647S", { 0, 0, 0, 0, 0, 2147483647, 1 } },
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(std::string(c.form->name) + " " + narrow(XStr(c.text)));
        const Parsed parsed = parseWith(*c.form, c.text);
        // Ends the whole test at the first text that is refused, since its zero fields would only
        // add misleading failures.
        ASSERT_EQ(parsed.thrown, "") << parsed.code;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(parsed.fields[i], c.fields[i]) << "position " << i;
    }
}

struct RefusalCase {
    const Form* form;
    const char16_t* text;
    int code;
};

// The code tells which part failed and how. In a date, 2000-1a-01 gives 327 because a digit is
// missing, while 2000-13-01 gives 340 because the month is a number out of range. The same defect
// can have another code in another form: a three-digit year gives 326 in a date and 333 in a
// gYear.
TEST_F(XMLDateTimeTest, RefusesMalformedTextsWithTheCodeOfTheirPart)
{
    // Around the zone, 336 means other text where a zone could start, even if a well-formed zone
    // ends the text; 337 means text after Z, and 338 an offset with bad characters or length.
    // Offsets end at fourteen hours, so +14:01 gives 345. Duration numbers end at 2147483647:
    // P2147483648D gives 322, and the same overflow after the T gives 323.
    const RefusalCase cases[] = {
        { &kDate, u"1900-02-29", 341 },
        { &kDate, u"2001-02-29", 341 },
        { &kDate, u"0000-01-01", 339 },
        { &kDate, u"01999-01-01", 334 },
        { &kDate, u"999-01-01", 326 },
        { &kDate, u"2000-13-01", 340 },
        { &kDate, u"2000-1a-01", 327 },
        { &kDate, u"2000-01-0a", 327 },
        { &kDate, u"20a0-01-01", 333 },
        { &kDate, u"99999999999-01-01", 333 },
        { &kDate, u"2000-01-01junk+01:00", 336 },
        { &kDate, u"2000-01-01 ", 336 },
        { &kDate, u"2000-01-01Zjunk", 337 },
        { &kDate, u"2000-01-01+01:00x", 338 },
        { &kDate, u"2000-01-01+0a:00", 338 },
        { &kDate, u"2000/01/01", 332 },
        { &kYearMonth, u"2000-01junk+01:00", 336 },
        { &kYearMonth, u"2000-1", 331 },
        { &kYearMonth, u"200001-", 335 },
        { &kDateTime, u"2000-01-01 12:00:00", 315 },
        { &kDateTime, u"2000-01-01T24:00:01", 342 },
        { &kDateTime, u"2000-01-01T25:00:00", 342 },
        { &kDateTime, u"2000-01-01T12:60:00", 343 },
        { &kDateTime, u"2000-01-01T12:00:61", 344 },
        { &kDateTime, u"2000-01-01T12:00:00+14:01", 345 },
        { &kDateTime, u"2000-01-01T12:00:00+13:60", 343 },
        { &kDateTime, u"2000-01-01T12:00:00.Z", 330 },
        { &kDateTime, u"2000-01-01T12:00:00.", 330 },
        { &kDateTime, u"2000-01-01T12:00:00junk", 329 },
        { &kDateTime, u"2000-01-01T12:00:00.5junkZ", 329 },
        { &kDateTime, u"2000-01-01T12:00:00.x", 329 },
        { &kDateTime, u"2000-01-01T12:00:00.5 ", 329 },
        { &kDateTime, u"2000-01-01T12:00:00Z ", 337 },
        { &kDateTime, u"2000-01-0aT12:00:00", 327 },
        { &kDateTime, u"2000-01-01T12:0a:00", 329 },
        { &kDateTime, u"2000-01-01T12-00-00", 329 },
        { &kDateTime, u"2000-01-01T12:00", 328 },
        { &kTime, u"1:00:00:00", 329 },
        { &kDay, u"--01", 316 },
        { &kDay, u"---01junkZ", 316 },
        { &kDay, u"---1a", 316 },
        { &kDay, u"---32", 341 },
        { &kMonth, u"-05", 317 },
        { &kMonth, u"--05junk", 317 },
        { &kMonth, u"--1a", 317 },
        { &kMonthDay, u"--02-30", 341 },
        { &kMonthDay, u"--0230", 318 },
        { &kMonthDay, u"--02-28junkZ", 318 },
        { &kMonthDay, u"-", 318 },
        { &kYear, u"999", 333 },
        { &kYear, u"2000junk+01:00", 333 },
        { &kYear, u"02000", 334 },
        { &kYear, u"0000", 339 },
        { &kDuration, u"P", 324 },
        { &kDuration, u"PT", 323 },
        { &kDuration, u"P1DT", 323 },
        { &kDuration, u"P1Y2X", 322 },
        { &kDuration, u"P1XT1H", 322 },
        { &kDuration, u"PT1.S", 325 },
        { &kDuration, u"P-1Y", 321 },
        { &kDuration, u"1Y", 319 },
        { &kDuration, u"-1Y", 320 },
        { &kDuration, u"P2147483648D", 322 },
        { &kDuration, u"PY", 322 },
        { &kDuration, u"PT1H2147483648M", 323 },
        { &kDuration, u"PT.5S", 323 },
        { &kDuration, u"PT1.5aS", 323 },
        { &kDuration, u"PT1S2", 323 },
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.form->name) + " " + narrow(XStr(c.text)));
        const Parsed parsed = parseWith(*c.form, c.text);
        // A text that is wrongly accepted leaves thrown empty and code 0, so both checks fail. The
        // loop still goes on, and one run shows all the rows that differ.
        EXPECT_EQ(parsed.thrown, "SchemaDateTimeException");
        EXPECT_EQ(parsed.code, c.code);
    }
}

// The messages are compared exactly, including the space after the closing quote. What is quoted
// is the full input, not just the part that was refused.
TEST_F(XMLDateTimeTest, MessagesCarryTheWholeText)
{
    EXPECT_EQ(parseWith(kDate, u"1900-02-29").message, u"The day must have values 1 to 31! '1900-02-29' ");
    EXPECT_EQ(parseWith(kDateTime, u"2000-01-01T12:00:00+14:01").message,
        u"Minute must have values 0-59! '2000-01-01T12:00:00+14:01' ");
    // An empty text can be constructed but not parsed, and its message quotes nothing.
    EXPECT_EQ(parseWith(kDuration, u"").code, 314);
    EXPECT_EQ(parseWith(kDuration, u"").message, u"buffer not initialized yet!");
}

// A single digit where two are needed is reported through a different exception type. The refusal
// table shows the border: --1a has two characters in that place and gives 317, while --1 runs out
// of text and gives the index error.
TEST_F(XMLDateTimeTest, FieldsTooShortForTheTextGiveTheIndexError)
{
    EXPECT_EQ(parseWith(kMonth, u"--1").thrown, "ArrayIndexOutofBoundsException");
    EXPECT_EQ(parseWith(kMonth, u"--1").code, 82);
    EXPECT_EQ(parseWith(kDay, u"---1").thrown, "ArrayIndexOutofBoundsException");
    EXPECT_EQ(parseWith(kDay, u"---1").code, 82);
}

// The order is that of left against right: -1 for less, 0 for equal, 1 for greater, and 2 when it
// cannot be decided.
struct OrderCase {
    const Form* form;
    const char16_t* left;
    const char16_t* right;
    int order;
};

// Both texts have to be valid for the form, as a parse exception goes straight to the calling
// test. The strict flag matters for durations alone and is ignored for the other forms.
int orderOf(const Form& form, const char16_t* left, const char16_t* right, const bool strict = true)
{
    XMLDateTime a(XStr(left).get());
    XMLDateTime b(XStr(right).get());
    (a.*form.parse)();
    (b.*form.parse)();
    // Durations are recognised by the address of kDuration, so a copy of that Form would be sent
    // to the comparison for dates and times.
    return &form == &kDuration ? XMLDateTime::compare(&a, &b, strict) : XMLDateTime::compare(&a, &b);
}

// A value without a zone may lie up to fourteen hours either way. 2000-01-01T12:00:00 can thus
// mean any instant from 22:00Z the day before to 02:00Z the day after, which leaves its order
// against 12:00:00Z open (2). 2000-01-02T12:00:00 is at the earliest 22:00Z on January 1, still
// later than 12:00Z, so that order is known (-1).
TEST_F(XMLDateTimeTest, OrdersValuesWithTheFourteenHourRuleAndThePartialOrderOfDurations)
{
    // A month has 28 to 31 days and a year 365 or 366, so P1M is longer than P27D but undecided
    // against P30D, and P1Y is longer than P364D but undecided against P365D. Fractions compare by
    // value: .5 equals .50, and a difference in the twelfth digit still counts. A minus sign
    // covers the fraction too, so -PT0.5S is less than PT0S although its whole seconds are 0.
    const OrderCase cases[] = {
        { &kDateTime, u"2000-01-01T00:30:00+01:00", u"1999-12-31T23:30:00Z", 0 },
        { &kDateTime, u"2000-03-01T23:00:00-01:30", u"2000-03-02T00:30:00Z", 0 },
        { &kDateTime, u"2000-01-01T12:00:00Z", u"2000-01-01T12:00:00", 2 },
        { &kDateTime, u"2000-01-01T12:00:00", u"2000-01-01T12:00:00Z", 2 },
        { &kDateTime, u"2000-01-01T12:00:00Z", u"2000-01-02T12:00:00", -1 },
        { &kDateTime, u"2000-01-02T12:00:00", u"2000-01-01T12:00:00Z", 1 },
        // At exactly fourteen hours apart the order is still not known.
        { &kDateTime, u"2000-01-01T00:00:00Z", u"2000-01-01T14:00:00", 2 },
        { &kDateTime, u"2000-01-01T00:00:00Z", u"2000-01-01T14:00:01", -1 },
        { &kDateTime, u"2000-01-01T12:00:00", u"2000-01-01T12:00:01", -1 },
        { &kDateTime, u"2000-01-01T24:00:00", u"2000-01-02T00:00:00", 0 },
        { &kDateTime, u"1999-12-31T24:00:00Z", u"2000-01-01T00:00:00Z", 0 },
        { &kDateTime, u"2000-01-01T24:00:00", u"2000-01-01T23:59:59", 1 },
        { &kDateTime, u"2000-01-01T12:00:00.5", u"2000-01-01T12:00:00.50", 0 },
        { &kDateTime, u"2000-01-01T12:00:00.5", u"2000-01-01T12:00:00.05", 1 },
        { &kDateTime, u"2000-01-01T12:00:00.123456789012", u"2000-01-01T12:00:00.123456789013", -1 },
        { &kDateTime, u"2000-01-01T12:00:00.000", u"2000-01-01T12:00:00", 0 },
        { &kTime, u"12:00:00.5", u"12:00:00.50", 0 },
        { &kTime, u"12:00:00.5", u"12:00:00.05", 1 },
        { &kTime, u"24:00:00", u"00:00:00", 0 },
        { &kTime, u"24:00:00+01:00", u"00:00:00+01:00", 0 },
        { &kDate, u"2000-01-01Z", u"2000-01-01+00:00", 0 },
        { &kDate, u"2000-01-01", u"2000-01-02", -1 },
        { &kYear, u"-0001", u"0001", -1 },
        { &kMonthDay, u"--02-29", u"--03-01", -1 },
        { &kDuration, u"P1Y", u"P12M", 0 },
        { &kDuration, u"PT24H", u"P1D", 0 },
        { &kDuration, u"P1M", u"P30D", 2 },
        { &kDuration, u"P1M", u"P27D", 1 },
        { &kDuration, u"P1Y", u"P365D", 2 },
        { &kDuration, u"P1Y", u"P364D", 1 },
        { &kDuration, u"PT1.5S", u"PT1S", 1 },
        { &kDuration, u"PT1.5S", u"PT1.50S", 0 },
        { &kDuration, u"-PT0.5S", u"PT0S", -1 },
        { &kDuration, u"-PT0.5S", u"-PT0.25S", -1 },
        { &kDuration, u"-PT1.5S", u"-PT1S", -1 },
        { &kDuration, u"PT0.5S", u"-PT0.5S", 1 },
        { &kDuration, u"-P1D", u"-PT24H", 0 },
        { &kDuration, u"PT59.9S", u"PT1M", -1 },
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.form->name) + " " + narrow(XStr(c.left)) + " : " + narrow(XStr(c.right)));
        EXPECT_EQ(orderOf(*c.form, c.left, c.right), c.order);
    }
}

// Durations are compared by adding them to several reference instants and merging the answers. P1M
// against P30D is equal from September 1, shorter from February 1 (28 days) and longer from a
// month of 31 days. Shorter and longer contradict each other, so the result is 2 even when not
// strict.
TEST_F(XMLDateTimeTest, DurationsThatDisagreeAcrossReferencesAreOrderedWhenNotStrict)
{
    // At the first reference both months are 30 days; elsewhere P1M is
    // shorter (February) or longer.
    EXPECT_EQ(orderOf(kDuration, u"P1M", u"P30D", false), 2);
    // P1M is shorter than P31D at some references and equal at others. Strict comparison does not
    // accept that mixture as an order.
    EXPECT_EQ(orderOf(kDuration, u"P1M", u"P31D", true), 2);
    // Merges two answers directly. Equal with less becomes less when not strict and 2 when strict;
    // opposite answers, or one that is already 2, give 2 in either mode.
    EXPECT_EQ(XMLDateTime::compareResult(short(0), short(-1), false), -1);
    EXPECT_EQ(XMLDateTime::compareResult(short(0), short(-1), true), 2);
    EXPECT_EQ(XMLDateTime::compareResult(short(1), short(-1), false), 2);
    EXPECT_EQ(XMLDateTime::compareResult(short(1), short(2), false), 2);
}

// The last argument of addDuration picks the reference instant, here 1697-02-01T00:00:00Z. Taking
// off a day gives January 31 at midnight, and the further quarter second borrows through every
// time field down to January 30, 23:59:59.75.
TEST_F(XMLDateTimeTest, AddsDurationsToTheReferenceInstants)
{
    XMLDateTime duration(XStr(u"-P1DT0.25S").get());
    duration.parseDuration();
    XMLDateTime sum;
    XMLDateTime::addDuration(&sum, &duration, 1);
    // 1697-02-01T00:00:00Z less a day and a quarter second.
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::CentYear), 1697);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Month), 1);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Day), 30);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Hour), 23);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Minute), 59);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Second), 59);
    // The fraction is held in billionths of a second, so .75 is 750000000.
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::MiliSecond), 750000000);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::utc), XMLDateTime::UTC_STD);

    // The sum was never given a text, so this comparison with a parsed value also shows that the
    // added fields are enough to compare by.
    XMLDateTime instant(XStr(u"1697-01-30T23:59:59.75Z").get());
    instant.parseDateTime();
    EXPECT_EQ(XMLDateTime::compareOrder(&sum, &instant), 0);
}

TEST_F(XMLDateTimeTest, HugeFieldsCompareAtOnce)
{
    // A steady clock is not moved by changes to the system time, which could otherwise spoil the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(orderOf(kDuration, u"P2147483647D", u"P1D"), 1);
    EXPECT_EQ(orderOf(kDuration, u"P2147483647Y", u"P1D"), 1);
    EXPECT_EQ(orderOf(kDuration, u"-P2147483647Y", u"-P2147483647D"), -1);
    // 2147483647 hours are about 89 million days, far fewer than 2147483647 days.
    EXPECT_EQ(orderOf(kDuration, u"PT2147483647H", u"P2147483647D"), -1);
    EXPECT_EQ(parseWith(kDate, u"99999999999-01-01").code, 333);
    // The offset moves the left value fourteen hours on, into January of year 2147483648. That is
    // one more than a signed 32-bit number holds; a year that wrapped to negative would compare as
    // less.
    EXPECT_EQ(orderOf(kDateTime, u"2147483647-12-31T23:59:59-14:00", u"2147483647-12-31T23:59:59Z"), 1);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Walking the days one month at a time would take seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(), 6000 * slowdownFactor());

    XMLDateTime days(XStr(u"P2147483647D").get());
    days.parseDuration();
    XMLDateTime sum;
    XMLDateTime::addDuration(&sum, &days, 0);
    // 2147483647 days after 1696-09-01.
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::CentYear), 5881307);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Month), 3);
    EXPECT_EQ(XMLDateTimeInternals::field(sum, XMLDateTime::Day), 13);
}

TEST_F(XMLDateTimeTest, CopiesKeepTheirOwnTextAndFields)
{
    const XStr longText(u"2000-01-01T12:00:00.12345678901234567890123456789012345678901234567890Z");
    XMLDateTime original(longText.get());
    original.parseDateTime();
    XMLDateTime copy(original);
    XMLDateTime assigned;
    assigned = original;
    // Self-assignment has to leave the text intact; releasing the old text before copying it would
    // lose it.
    assigned = assigned;
    // Different pointers show that the copy has a buffer of its own, so either value can be
    // destroyed first.
    EXPECT_NE(copy.getRawData(), original.getRawData());
    EXPECT_EQ(u16(copy.getRawData()), u16(longText.get()));
    EXPECT_EQ(u16(assigned.getRawData()), u16(longText.get()));
    EXPECT_EQ(XMLDateTime::compare(&copy, &original), 0);
    EXPECT_EQ(XMLDateTime::compare(&assigned, &original), 0);

    // toString() returns a new array that the caller has to release with delete[].
    XMLCh* const text = original.toString();
    EXPECT_EQ(u16(text), u16(longText.get()));
    delete[] text;
    // The formatted string is the stored text itself, not a new array, so the caller must not
    // delete it.
    EXPECT_EQ(original.getFormattedString(), original.getRawData());
    EXPECT_EQ(original.getSign(), 0);
}

TEST_F(XMLDateTimeTest, ValueWithoutTextRefusesToShowIt)
{
    XMLDateTime empty;
    EXPECT_THROW(empty.getRawData(), SchemaDateTimeException);
    // The delete[] matters only if toString() returns after all: the test then fails without
    // leaking the array.
    EXPECT_THROW(delete[] empty.toString(), SchemaDateTimeException);
    // A null text is accepted at construction and refused when it is parsed. The cast gives the
    // argument the type of a text pointer.
    XMLDateTime none(static_cast<const XMLCh*>(0));
    EXPECT_THROW(none.parseDate(), SchemaDateTimeException);
}

TEST_F(XMLDateTimeTest, TextsGoBackToTheirManager)
{
    // Declared outside the block, so that the manager outlives the values and its counts are read
    // after their destructors have run.
    CountingMemoryManager manager;
    {
        const XStr longText(u"2000-01-01T12:00:00.123456789012345678901234567890123456789Z");
        XMLDateTime value(longText.get(), &manager);
        value.parseDateTime();
        XMLDateTime copy(value);
        XMLDateTime shortOne(XStr(u"2000-01-01").get(), &manager);
        // Assigns a long text over a short one; the next line does the reverse from a temporary.
        // Both directions replace a text that is already held, which must go back to the manager.
        shortOne = value;
        value = XMLDateTime(XStr(u"2000-01-01").get(), &manager);
    }
    // Without this check, the next one would also pass if the manager had never been used.
    EXPECT_GT(manager.allocations(), 0u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
