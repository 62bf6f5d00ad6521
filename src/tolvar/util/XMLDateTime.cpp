/*
 * Reads the XML Schema date, time and duration forms into numeric fields and orders the results. A
 * parse routine begins with startParse, moves through the text with the field readers and, except
 * for durations, ends in finishParse, which checks ranges and shifts an offset to UTC. Comparisons
 * work on Moment copies, so the operands stay unchanged. Fraction digits are compared in the text
 * itself, so their precision is not cut to the nanoseconds held in MiliSecond. Durations are
 * ordered by adding them to four reference instants.
 */
#include <tolvar/util/XMLDateTime.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/SchemaDateTimeException.hpp>
#include <tolvar/util/XMLExcepts.hpp>

#include <cstring>

namespace tolvar {

namespace {

using Int = std::int64_t;

// Largest number parseInt accepts for a field. Fields are 64 bits wide, so sums of such numbers,
// as in addToReference, do not overflow.
constexpr Int kMaxField = 2147483647;
// Days in 400 Gregorian years: the calendar repeats after them, so a long
// run of days is cut down by whole cycles before it is walked month by
// month.
constexpr Int kCycleDays = 146097;
constexpr Int kCycleYears = 400;

// Floor division and the remainder that goes with it (0 <= r < b).
inline Int quotient(const Int a, const Int b)
{
    // C++ division cuts towards zero, so a result with a remainder and operands of different sign
    // is lowered by one: -1 / 60 gives -1 here, and remainder then gives 59.
    const Int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

inline Int remainder(const Int a, const Int b)
{
    return a - quotient(a, b) * b;
}

inline Int monthModulo(const Int t)
{
    // Months count from 1, so they are shifted to 0 to 11 for the division and back: 13 gives
    // month 1 with a carry of 1, and 0 gives month 12 with a carry of -1.
    return remainder(t - 1, 12) + 1;
}

inline Int monthQuotient(const Int t)
{
    return quotient(t - 1, 12);
}

Int maxDayInMonth(const Int year, const Int month)
{
    if (month == 2)
        return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    // Month 0 also ends here. carryDays asks for it when it steps back from January, and 31 is
    // right for the December before.
    return 31;
}

inline bool isDesignator(const XMLCh ch)
{
    return ch == 'Z' || ch == '+' || ch == '-';
}

inline bool isAsciiDigit(const XMLCh ch)
{
    return ch >= '0' && ch <= '9';
}

// The length of a text, four units a step: values are short, and this is
// the first pass over each of them.
int lengthOf(const XMLCh* const text)
{
    const XMLCh* p = text;
    for (;; p += 4) {
        // Each unit is tested before the one after it is read, so the scan does not pass the
        // terminator even though it steps by four.
        if (!p[0])
            break;
        if (!p[1])
            return static_cast<int>(p - text) + 1;
        if (!p[2])
            return static_cast<int>(p - text) + 2;
        if (!p[3])
            return static_cast<int>(p - text) + 3;
    }
    return static_cast<int>(p - text);
}

// The value of two ASCII digits, or -1.
inline int twoDigitsAt(const XMLCh* const p)
{
    // Unsigned subtraction makes a unit below '0' wrap to a huge number, so one comparison with 10
    // refuses units on both sides of the digits.
    const unsigned int tens = static_cast<unsigned int>(p[0]) - '0';
    const unsigned int units = static_cast<unsigned int>(p[1]) - '0';
    return (tens < 10 && units < 10) ? static_cast<int>(tens * 10 + units) : -1;
}

// CCYY-MM-DD with a year of four digits, the form nearly every date takes:
// read without the general routine's searches.
inline bool isPlainDate(const XMLCh* const p)
{
    // The caller must have made sure of ten units. A first unit of 1 to 9 keeps signed years and
    // years with a leading zero on the general path.
    return p[4] == '-' && p[7] == '-' && static_cast<unsigned int>(p[0] - '1') < 9;
}

// The first nine digits of a fraction as nanoseconds.
Int nanosOf(const XMLCh* const digits, const int length)
{
    Int nanos = 0;
    // Missing digits count as zeros, so "25" gives 250000000; digits after the ninth are ignored.
    for (int i = 0; i < 9; ++i)
        nanos = nanos * 10 + (i < length ? digits[i] - '0' : 0);
    return nanos;
}

// Year, month and day of the instants to which XML Schema adds durations to order them. They start
// months of 30, 28, 31 and 31 days, so P1M and P30D come out differently from one to another.
const Int kReferenceInstants[4][3] = {
    { 1696, 9, 1 },
    { 1697, 2, 1 },
    { 1903, 3, 1 },
    { 1903, 7, 1 },
};

// -1, 0 or 1 for two fractions' significant digits (no trailing zeros, so
// the longer of two texts that agree is the larger value).
int compareDigits(const XMLCh* const a, const int aLength, const XMLCh* const b, const int bLength)
{
    const int common = aLength < bLength ? aLength : bLength;
    for (int i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

// The order of the sum of two fractions against one, digit by digit.
int compareSumWithOne(const XMLCh* const a, const int aLength, const XMLCh* const b, const int bLength)
{
    // need is (1 - the digits so far) scaled to the last digit; the digits
    // still to come add less than two of those units.
    Int need = 1;
    // The shorter fraction is read as if padded with zeros. For 25 and 75, need goes from 1 to 10
    // - 9 = 1 and then to 10 - 10 = 0, so the sum is exactly one.
    const int length = aLength > bLength ? aLength : bLength;
    for (int i = 0; i < length; ++i) {
        const int sum = (i < aLength ? a[i] - '0' : 0) + (i < bLength ? b[i] - '0' : 0);
        need = need * 10 - sum;
        // Once below zero, need cannot recover, because later digits only take more away. While
        // the loop goes on need is 0 or 1, so it cannot overflow however long the fractions are.
        if (need < 0)
            return 1;
        if (need >= 2)
            return -1;
    }
    return need == 0 ? 0 : -1;
}

} // namespace

// The fields of a value as the order relations work on them: copied out of
// a value, normalised and compared without touching the value or the heap.
struct XMLDateTime::Moment {
    Int fields[TOTAL_SIZE];
    int zone[TIMEZONE_ARRAYSIZE];
    // Points into the text of the value it was taken from, so a Moment must not outlive that text.
    // Null when the value has no text, and then the length is 0.
    const XMLCh* fraction;
    int fractionLength;
    FractionMode fractionMode;
    ValueKind kind;
};

// Brings Day into its month by moving whole months at a time, with Month and Year following. Day 0
// of March 2000 becomes 29 February; day 32 of January becomes 1 February.
void XMLDateTime::carryDays(Int* const fields)
{
    Int& year = fields[CentYear];
    Int& month = fields[Month];
    Int& day = fields[Day];
    for (;;) {
        // The cut needs a month from 1 to 12, since 400 years later the same month starts a cycle
        // of equal length. Without it a duration of a billion days would take millions of steps.
        if (month >= 1 && month <= 12 && (day > kCycleDays || day < -kCycleDays)) {
            const Int cycles = day / kCycleDays;
            day -= cycles * kCycleDays;
            year += cycles * kCycleYears;
        }
        Int carry;
        if (day < 1) {
            // Going back, the days to add are those of the month before; going forward, those of
            // the current month are taken off.
            day += maxDayInMonth(year, month - 1);
            carry = -1;
        } else {
            const Int length = maxDayInMonth(year, month);
            if (day <= length)
                return;
            day -= length;
            carry = 1;
        }
        const Int t = month + carry;
        month = monthModulo(t);
        year += monthQuotient(t);
    }
}

// Takes a snapshot in which only the fraction digits are shared with the value, so normalising it
// leaves the value as it was.
XMLDateTime::Moment XMLDateTime::momentOf(const XMLDateTime& value)
{
    Moment m;
    for (int i = 0; i < TOTAL_SIZE; ++i)
        m.fields[i] = value.fFields[i];
    m.zone[hh] = value.fZone[hh];
    m.zone[mm] = value.fZone[mm];
    m.fraction = value.fRaw ? value.fRaw + value.fFractionStart : 0;
    m.fractionLength = value.fRaw ? value.fFractionLength : 0;
    m.fractionMode = value.fFractionMode;
    m.kind = value.fKind;
    return m;
}

void XMLDateTime::normalizeFields(Int* const fields, const int* const zone, const ValueKind kind)
{
    // Hour 24 is midnight at the end of the day: the next day's 00:00 for
    // a calendar value, the same 00:00 for a time of day.
    if (kind != DurationValue && fields[Hour] == 24) {
        fields[Hour] = 0;
        if (kind != TimeValue) {
            fields[Day] += 1;
            carryDays(fields);
        }
    }
    if (fields[utc] != UTC_POS && fields[utc] != UTC_NEG)
        return;
    // A time at a positive offset is ahead of UTC, so the offset is subtracted; a negative one is
    // added. 23:30 at -05:00 becomes 28:30, which is 04:30 with one day carried.
    const Int sign = fields[utc] == UTC_POS ? -1 : 1;
    Int t = fields[Minute] + sign * zone[mm];
    fields[Minute] = remainder(t, 60);
    Int carry = quotient(t, 60);
    t = fields[Hour] + sign * zone[hh] + carry;
    fields[Hour] = remainder(t, 24);
    carry = quotient(t, 24);
    fields[Day] += carry;
    // Days 1 to 28 fit every month: nothing to carry.
    if (fields[Day] < 1 || fields[Day] > 28)
        carryDays(fields);
    // Marks the offset as used up, so a second call does not shift the fields again.
    fields[utc] = UTC_STD;
}

// Compares the fractions by the value their mode gives them: f itself, -f, or 1 - f. Any length is
// compared exactly, with no rounding to nanoseconds.
int XMLDateTime::compareFractions(const Moment& a, const Moment& b)
{
    if (a.fractionMode == b.fractionMode) {
        const int order = compareDigits(a.fraction, a.fractionLength, b.fraction, b.fractionLength);
        // For both -f and 1 - f the larger digits mean the smaller value, so the order is turned
        // round.
        return a.fractionMode == FractionPlain ? order : -order;
    }
    // Swapping the operands and the sign leaves half of the mixed pairs to handle below.
    if (a.fractionMode > b.fractionMode)
        return -compareFractions(b, a);
    // a's mode is the smaller of the two.
    if (a.fractionMode == FractionPlain && b.fractionMode == FractionNegated)
        return (a.fractionLength == 0 && b.fractionLength == 0) ? 0 : 1;
    // f against 1 - g has the same order as f + g against 1, which can be found from the digits
    // without a subtraction.
    if (a.fractionMode == FractionPlain)
        return compareSumWithOne(a.fraction, a.fractionLength, b.fraction, b.fractionLength);
    // Negated against one minus a fraction: at most 0 against more than 0.
    return -1;
}

// The fields go from the largest unit to the smallest, so the first difference decides. The
// fraction follows from its digits rather than from MiliSecond, and the zone kind separates only
// values that are otherwise equal.
int XMLDateTime::compareMoments(const Moment& a, const Moment& b)
{
    for (int i = CentYear; i <= Second; ++i) {
        if (a.fields[i] != b.fields[i])
            return a.fields[i] < b.fields[i] ? -1 : 1;
    }
    const int fraction = compareFractions(a, b);
    if (fraction != 0)
        return fraction;
    if (a.fields[utc] != b.fields[utc])
        return a.fields[utc] < b.fields[utc] ? -1 : 1;
    return 0;
}

// Adds a duration to one reference instant. Months and years are settled first and days last,
// because how many days fit depends on the month reached. One month added to 1697-02-01 gives
// 1697-03-01.
XMLDateTime::Moment XMLDateTime::addToReference(const Moment& duration, const int refIndex)
{
    const Int* const reference = kReferenceInstants[refIndex];
    Moment dest;
    std::memset(dest.fields, 0, sizeof(dest.fields));
    dest.zone[hh] = 0;
    dest.zone[mm] = 0;
    dest.kind = CalendarValue;
    dest.fraction = duration.fraction;
    dest.fractionLength = duration.fractionLength;
    dest.fractionMode = FractionPlain;
    // A negative fraction borrows a second: -0.25 s is -1 s + 0.75 s.
    Int borrow = 0;
    if (duration.fractionLength > 0 && duration.fractionMode != FractionPlain) {
        dest.fractionMode = FractionComplement;
        borrow = duration.fractionMode == FractionNegated ? -1 : 0;
    }

    Int t = reference[1] + duration.fields[Month];
    dest.fields[Month] = monthModulo(t);
    Int carry = monthQuotient(t);
    dest.fields[CentYear] = reference[0] + duration.fields[CentYear] + carry;
    // Seconds, minutes and hours pass their carry upwards with floor division, so negative parts
    // work too: -1 second gives second 59 and a carry of -1 into the minutes.
    t = duration.fields[Second] + borrow;
    dest.fields[Second] = remainder(t, 60);
    carry = quotient(t, 60);
    t = duration.fields[Minute] + carry;
    dest.fields[Minute] = remainder(t, 60);
    carry = quotient(t, 60);
    t = duration.fields[Hour] + carry;
    dest.fields[Hour] = remainder(t, 24);
    carry = quotient(t, 24);
    // The reference day is 1, which exists in every month, so the month step never needs to
    // shorten the day before the duration's days are added.
    dest.fields[Day] = reference[2] + duration.fields[Day] + carry;
    carryDays(dest.fields);
    dest.fields[utc] = UTC_STD;
    return dest;
}

XMLDateTime::XMLDateTime(MemoryManager* const manager)
    : fPos(0)
    , fLength(0)
    , fRaw(0)
    , fManager(manager)
    , fBorrowed(false)
{
    reset();
}

XMLDateTime::XMLDateTime(const XMLCh* const aString, MemoryManager* const manager, const TextStorage storage)
    : fPos(0)
    , fLength(0)
    , fRaw(0)
    , fManager(manager)
    , fBorrowed(false)
{
    reset();
    if (!aString)
        return;
    const int length = lengthOf(aString);
    // Borrowed text is used in place and is not freed here, so it must stay alive and unchanged as
    // long as this value uses it.
    if (storage == BorrowText) {
        fRaw = const_cast<XMLCh*>(aString);
        fLength = length;
        fBorrowed = true;
    } else {
        setText(aString, length);
    }
}

XMLDateTime::XMLDateTime(const XMLDateTime& toCopy)
    : XMLNumber()
    , fPos(0)
    , fLength(0)
    , fRaw(0)
    , fManager(toCopy.fManager)
    , fBorrowed(false)
{
    // A copy gets text of its own even when the source only borrows, so the two lifetimes are
    // independent.
    copyFields(toCopy);
    if (toCopy.fRaw)
        setText(toCopy.fRaw, toCopy.fLength);
}

XMLDateTime& XMLDateTime::operator=(const XMLDateTime& toAssign)
{
    if (this == &toAssign)
        return *this;
    // Only the text and fields are replaced; fManager stays, and the new text is allocated from
    // it. Testing for self-assignment first matters, since this call would drop the text about to
    // be copied.
    releaseText();
    copyFields(toAssign);
    if (toAssign.fRaw)
        setText(toAssign.fRaw, toAssign.fLength);
    return *this;
}

XMLDateTime::~XMLDateTime()
{
    releaseText();
}

// Clears what a parse produces but leaves the text, so the same value can be parsed again as
// another type.
void XMLDateTime::reset()
{
    for (int i = 0; i < TOTAL_SIZE; ++i)
        fFields[i] = 0;
    fZone[hh] = 0;
    fZone[mm] = 0;
    fPos = 0;
    fFractionStart = 0;
    fFractionLength = 0;
    fFractionMode = FractionPlain;
    fKind = Unparsed;
}

void XMLDateTime::copyFields(const XMLDateTime& source)
{
    for (int i = 0; i < TOTAL_SIZE; ++i)
        fFields[i] = source.fFields[i];
    fZone[hh] = source.fZone[hh];
    fZone[mm] = source.fZone[mm];
    fPos = source.fPos;
    fFractionStart = source.fFractionStart;
    fFractionLength = source.fFractionLength;
    fFractionMode = source.fFractionMode;
    fKind = source.fKind;
}

void XMLDateTime::setText(const XMLCh* const text, const int length)
{
    fRaw = static_cast<XMLCh*>(fManager->allocate((static_cast<std::size_t>(length) + 1) * sizeof(XMLCh)));
    fBorrowed = false;
    std::memcpy(fRaw, text, static_cast<std::size_t>(length) * sizeof(XMLCh));
    fRaw[length] = 0;
    fLength = length;
}

void XMLDateTime::releaseText()
{
    if (fRaw && !fBorrowed)
        fManager->deallocate(fRaw);
    // Clearing the pointer makes a second call harmless and lets momentOf see that there is no
    // text.
    fRaw = 0;
    fLength = 0;
    fBorrowed = false;
}

void XMLDateTime::checkText() const
{
    if (!fRaw || fLength == 0)
        ThrowXML(SchemaDateTimeException, XMLExcepts::BufferNotInitializedYet);
}

void XMLDateTime::fail(const int code) const
{
    // Leaves by exception with the whole text as its parameter; the readers count on that and go
    // on after a call as if the check had passed.
    ThrowXML1(SchemaDateTimeException, static_cast<XMLExcepts::Codes>(code), fRaw);
}

XMLCh* XMLDateTime::toString() const
{
    checkText();
    // The copy comes from new[] and not from fManager, so it has to be released with delete[].
    XMLCh* const copy = new XMLCh[static_cast<std::size_t>(fLength) + 1];
    std::memcpy(copy, fRaw, (static_cast<std::size_t>(fLength) + 1) * sizeof(XMLCh));
    return copy;
}

const XMLCh* XMLDateTime::getRawData() const
{
    checkText();
    return fRaw;
}

const XMLCh* XMLDateTime::getFormattedString() const
{
    return getRawData();
}

int XMLDateTime::getSign() const
{
    return 0;
}

// ---------------------------------------------------------------------------
//  Field readers
// ---------------------------------------------------------------------------

int XMLDateTime::indexOf(const int start, const int end, const XMLCh ch) const
{
    for (int i = start; i < end; ++i) {
        if (fRaw[i] == ch)
            return i;
    }
    return -1;
}

// Reads the digits from start up to but not including end. An empty range or any unit other than a
// digit fails with the caller's code, so signs must be skipped beforehand.
int XMLDateTime::parseInt(const int start, const int end, const int code) const
{
    if (start > end || end > fLength)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::StartIndexPastEndString);
    if (start == end)
        fail(code);
    Int value = 0;
    for (int i = start; i < end; ++i) {
        const XMLCh ch = fRaw[i];
        if (!isAsciiDigit(ch))
            fail(code);
        value = value * 10 + (ch - '0');
        // Checked after each digit, so value stays far inside 64 bits however long the text is.
        if (value > kMaxField)
            fail(code);
    }
    return static_cast<int>(value);
}

// The two-digit fields of dates and times.
inline int XMLDateTime::parseTwoDigits(const int start, const int code) const
{
    // Both units must lie inside the text before they are read; positions past the end are
    // reported as an index error and not with the caller's code.
    if (start + 2 > fLength)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::StartIndexPastEndString);
    const int value = twoDigitsAt(fRaw + start);
    if (value < 0)
        fail(code);
    return value;
}

int XMLDateTime::parseIntYear(const int end) const
{
    // Callers arrive with fPos at 0, so a minus sign at the start of the text is the one in front
    // of this year.
    const int start = fRaw[0] == '-' ? fPos + 1 : fPos;
    const int digits = end - start;
    if (digits < 4)
        fail(XMLExcepts::YearMustCCYYFormat);
    // Zeros may only pad a year to four digits: 0044 is accepted, 02000 is not.
    if (digits > 4 && fRaw[start] == '0')
        fail(XMLExcepts::InvalidLeadingZeroYear);
    const int year = parseInt(start, end, XMLExcepts::YearMustCCYYFormat);
    return fRaw[0] == '-' ? -year : year;
}

void XMLDateTime::readFraction(const int start, const int end, const int code)
{
    if (start > end || end > fLength)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::StartIndexPastEndString);
    // The scan stops at the first unit that is no digit; stopping before end means there is a
    // stray unit inside the fraction.
    if (start == end || scanFraction(start) < end)
        fail(code);
}

// Reads digits from start and returns where they stop, leaving the caller to judge what follows.
// It records the significant digits and their first nine as nanoseconds.
int XMLDateTime::scanFraction(const int start)
{
    int significant = 0;
    Int nanos = 0;
    int end = start;
    for (; end < fLength; ++end) {
        const unsigned int digit = static_cast<unsigned int>(fRaw[end]) - '0';
        if (digit > 9)
            break;
        // Ends up as the length to the last digit that is not 0, so .25 and .2500 both keep two
        // digits and compare as equal.
        if (digit != 0)
            significant = end - start + 1;
        if (end - start < 9)
            nanos = nanos * 10 + digit;
    }
    static const Int kScale[10] = { 1000000000, 100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1 };
    const int digits = end - start;
    // Scales a short fraction up: ".2500" has four digits, so 2500 times 100000 gives 250000000.
    nanos *= kScale[digits < 9 ? digits : 9];
    fFractionStart = start;
    fFractionLength = significant;
    fFractionMode = FractionPlain;
    fFields[MiliSecond] = nanos;
    return end;
}

void XMLDateTime::readDurationFraction(const int start, const int end, const int sign)
{
    readFraction(start, end, XMLExcepts::DurationNoTimeElementsAfterT);
    // A fraction of zeros stays plain, so the negated mode implies at least one significant digit.
    if (sign < 0 && fFractionLength > 0) {
        fFractionMode = FractionNegated;
        fFields[MiliSecond] = -fFields[MiliSecond];
    }
}

// The search takes the first designator it meets, so the caller must start it behind the minus
// sign of a negative year.
int XMLDateTime::findUTCSign(const int start)
{
    for (int i = start; i < fLength; ++i) {
        const XMLCh ch = fRaw[i];
        if (isDesignator(ch)) {
            fFields[utc] = ch == 'Z' ? UTC_STD : (ch == '+' ? UTC_POS : UTC_NEG);
            return i;
        }
    }
    return -1;
}

void XMLDateTime::getTimeZone(const int sign)
{
    if (fRaw[sign] == 'Z') {
        if (sign + 1 != fLength)
            fail(XMLExcepts::ExpectingNothingAfterZ);
        return;
    }
    // The length is compared first, which guarantees that the colon's position lies inside the
    // text. Exactly hh:mm must follow the sign and end the text.
    if (sign + 6 != fLength || fRaw[sign + 3] != ':')
        fail(XMLExcepts::InvalidTimeZone);
    fZone[hh] = parseTwoDigits(sign + 1, XMLExcepts::InvalidTimeZone);
    fZone[mm] = parseTwoDigits(sign + 4, XMLExcepts::InvalidTimeZone);
}

// The zone designator must follow the field before it at once.
void XMLDateTime::readZoneAt(const int pos, const int code)
{
    const XMLCh ch = fRaw[pos];
    if (!isDesignator(ch))
        fail(code);
    fFields[utc] = ch == 'Z' ? UTC_STD : (ch == '+' ? UTC_POS : UTC_NEG);
    getTimeZone(pos);
}

void XMLDateTime::parseTimeZone()
{
    // Nothing left means a value without a zone; its utc field stays at the 0 that reset gave it.
    if (fPos < fLength)
        readZoneAt(fPos, XMLExcepts::TimeZoneExpected);
}

void XMLDateTime::getYearMonth()
{
    if (fLength - fPos < 7)
        fail(XMLExcepts::IncompleteYearMonth);
    // The minus sign of a negative year is skipped, or it would be taken for the separator behind
    // the year.
    const int yearStart = fRaw[0] == '-' ? fPos + 1 : fPos;
    const int yearEnd = indexOf(yearStart, fLength, '-');
    if (yearEnd < 0)
        fail(XMLExcepts::YearSeparatorMissingMisplaced);
    fFields[CentYear] = parseIntYear(yearEnd);
    fPos = yearEnd + 1;
    if (fLength - fPos < 2)
        fail(XMLExcepts::NoMonthYearMonth);
    fFields[Month] = parseTwoDigits(fPos, XMLExcepts::InvalidDate);
    fPos += 2;
}

void XMLDateTime::getDate()
{
    if (fLength - fPos < 10)
        fail(XMLExcepts::IncompleteDate);
    const XMLCh* const p = fRaw + fPos;
    if (isPlainDate(p)) {
        const int century = twoDigitsAt(p);
        const int year = twoDigitsAt(p + 2);
        const int month = twoDigitsAt(p + 5);
        const int day = twoDigitsAt(p + 8);
        // A failed field is -1, and its sign bit survives the OR. Such text falls through to the
        // general path, which raises the fitting error.
        if ((century | year | month | day) >= 0) {
            fFields[CentYear] = century * 100 + year;
            fFields[Month] = month;
            fFields[Day] = day;
            fPos += 10;
            return;
        }
    }
    getYearMonth();
    // If the text ends right after the month, this reads the terminator and fails.
    if (fRaw[fPos] != '-')
        fail(XMLExcepts::InvalidDate);
    ++fPos;
    fFields[Day] = parseTwoDigits(fPos, XMLExcepts::InvalidDate);
    fPos += 2;
}

// Reads hh:mm:ss with an optional fraction and zone. The length test up front covers both colons
// and the six digits.
void XMLDateTime::getTime()
{
    if (fLength - fPos < 8)
        fail(XMLExcepts::IncompleteTime);
    if (fRaw[fPos + 2] != ':' || fRaw[fPos + 5] != ':')
        fail(XMLExcepts::InvalidTime);
    fFields[Hour] = parseTwoDigits(fPos, XMLExcepts::InvalidTime);
    fFields[Minute] = parseTwoDigits(fPos + 3, XMLExcepts::InvalidTime);
    fFields[Second] = parseTwoDigits(fPos + 6, XMLExcepts::InvalidTime);
    fPos += 8;
    if (fPos == fLength)
        return;

    // The fraction runs to the zone designator or the end of the text, and
    // the designator follows the seconds or the fraction at once.
    if (fRaw[fPos] == '.') {
        ++fPos;
        if (fPos == fLength || isDesignator(fRaw[fPos]))
            fail(XMLExcepts::MsShallPresentOncePresent);
        const int end = scanFraction(fPos);
        if (end < fLength && !isDesignator(fRaw[end]))
            fail(XMLExcepts::InvalidTime);
        fPos = end;
        if (fPos == fLength)
            return;
    }
    readZoneAt(fPos, XMLExcepts::InvalidTime);
}

// Runs on the fields as written, before any shift to UTC. The month is checked before the day,
// because the length of the month depends on it.
void XMLDateTime::validateDateTime() const
{
    const Int year = fFields[CentYear];
    const Int month = fFields[Month];
    const Int day = fFields[Day];
    const Int hour = fFields[Hour];
    if (year == 0)
        fail(XMLExcepts::Year0000IllegalYearValue);
    if (month < 1 || month > 12)
        fail(XMLExcepts::MonthMustValues112);
    if (day < 1 || (day > 28 && day > maxDayInMonth(year, month)))
        fail(XMLExcepts::DayMustValues131);
    // Hour 24 is accepted solely as 24:00:00 without a fraction, the end of the day.
    if (hour < 0 || hour > 24
        || (hour == 24 && (fFields[Minute] != 0 || fFields[Second] != 0 || fFractionLength != 0)))
        fail(XMLExcepts::HourMustValues023);
    if (fFields[Minute] < 0 || fFields[Minute] > 59)
        fail(XMLExcepts::MinuteMustValues059);
    // Second 60 is let through for leap seconds and is not carried into the minute later.
    if (fFields[Second] < 0 || fFields[Second] > 60)
        fail(XMLExcepts::SecondMustValues060);
    // Offsets reach 14:00 at most, the same bound that compare uses for values without a zone.
    if (fZone[hh] > 14 || (fZone[hh] == 14 && fZone[mm] != 0))
        fail(XMLExcepts::MinuteMustValues0592);
    if (fZone[mm] >= 60)
        fail(XMLExcepts::MinuteMustValues059);
}

// ---------------------------------------------------------------------------
//  Parse routines
// ---------------------------------------------------------------------------

void XMLDateTime::startParse(const ValueKind kind)
{
    // Runs before anything else, so the parse routines may read fRaw[0] without a test of their
    // own.
    checkText();
    // A new value is empty already; one parsed before is emptied.
    if (fKind != Unparsed)
        reset();
    fPos = 0;
    fKind = kind;
}

void XMLDateTime::finishParse()
{
    // Ranges are checked first, because normalising would turn an impossible field into a
    // plausible one by carrying it over.
    validateDateTime();
    normalize();
}

void XMLDateTime::parseDateTime()
{
    startParse(CalendarValue);
    getDate();
    if (fRaw[fPos] != 'T')
        fail(XMLExcepts::TMissing);
    ++fPos;
    getTime();
    finishParse();
}

void XMLDateTime::parseDate()
{
    startParse(CalendarValue);
    getDate();
    parseTimeZone();
    finishParse();
}

void XMLDateTime::parseTime()
{
    startParse(TimeValue);
    // A time has no date, so all times share one day. Mid-month leaves room for the zone to move
    // it a day either way without touching the month.
    fFields[CentYear] = 2000;
    fFields[Month] = 1;
    fFields[Day] = 15;
    getTime();
    finishParse();
}

void XMLDateTime::parseDay()
{
    startParse(CalendarValue);
    if (fLength < 3 || fRaw[0] != '-' || fRaw[1] != '-' || fRaw[2] != '-')
        fail(XMLExcepts::InvalidGDay);
    // January has 31 days, so each day from 1 to 31 passes the check.
    fFields[CentYear] = 2000;
    fFields[Month] = 1;
    fFields[Day] = parseTwoDigits(3, XMLExcepts::InvalidGDay);
    if (fLength > 5)
        readZoneAt(5, XMLExcepts::InvalidGDay);
    finishParse();
}

void XMLDateTime::parseMonth()
{
    startParse(CalendarValue);
    if (fLength < 2 || fRaw[0] != '-' || fRaw[1] != '-')
        fail(XMLExcepts::InvalidGMonth);
    fFields[CentYear] = 2000;
    fFields[Day] = 15;
    fFields[Month] = parseTwoDigits(2, XMLExcepts::InvalidGMonth);
    // Also accepts the form with two hyphens behind the month. In "--05-05:00" the unit after the
    // hyphen is a digit, so that hyphen is left as the sign of the zone.
    fPos = (fLength >= 6 && fRaw[4] == '-' && fRaw[5] == '-') ? 6 : 4;
    if (fPos < fLength)
        readZoneAt(fPos, XMLExcepts::InvalidGMonth);
    finishParse();
}

void XMLDateTime::parseMonthDay()
{
    startParse(CalendarValue);
    if (fLength < 5 || fRaw[0] != '-' || fRaw[1] != '-' || fRaw[4] != '-')
        fail(XMLExcepts::InvalidGMonthDay);
    // 2000 is a leap year, so --02-29 is a valid value.
    fFields[CentYear] = 2000;
    fFields[Month] = parseTwoDigits(2, XMLExcepts::InvalidGMonthDay);
    fFields[Day] = parseTwoDigits(5, XMLExcepts::InvalidGMonthDay);
    if (fLength > 7)
        readZoneAt(7, XMLExcepts::InvalidGMonthDay);
    finishParse();
}

void XMLDateTime::parseYear()
{
    startParse(CalendarValue);
    // With "-0044-05:00" the search starts at 1 and finds the hyphen at 5, which ends the year and
    // begins the zone.
    const int sign = findUTCSign(fRaw[0] == '-' ? 1 : 0);
    fFields[CentYear] = parseIntYear(sign < 0 ? fLength : sign);
    if (sign >= 0)
        getTimeZone(sign);
    fFields[Month] = 1;
    fFields[Day] = 15;
    finishParse();
}

void XMLDateTime::parseYearMonth()
{
    startParse(CalendarValue);
    getYearMonth();
    fFields[Day] = 15;
    parseTimeZone();
    finishParse();
}

// Reads the parts as written, with neither range check nor carry: P13M keeps 13 months. A leading
// minus sign is multiplied into each part, so all of them share one sign.
void XMLDateTime::parseDuration()
{
    startParse(DurationValue);
    const XMLCh first = fRaw[0];
    if (first != 'P' && first != '-')
        fail(XMLExcepts::DurationShallStartP);
    if (first == '-' && fRaw[1] != 'P')
        fail(XMLExcepts::DurationShallAlwaysP);
    const int sign = first == '-' ? -1 : 1;
    fFields[utc] = first == '-' ? UTC_NEG : UTC_STD;
    if (indexOf(1, fLength, '-') >= 0)
        fail(XMLExcepts::OnlyAppearFirst);

    fPos = first == '-' ? 2 : 1;
    const int tIndex = indexOf(fPos, fLength, 'T');
    // The date part ends at T, so the M of minutes in "PT5M" is not taken for months.
    const int dateEnd = tIndex < 0 ? fLength : tIndex;
    bool designated = false;

    // Date part: years, months and days, each before its designator.
    static const XMLCh dateDesignators[3] = { 'Y', 'M', 'D' };
    // Relies on CentYear, Month and Day being consecutive. Parts in the wrong order fail in
    // parseInt: for "P1M2Y" the search for Y hands it "1M2".
    for (int i = 0; i < 3; ++i) {
        const int end = indexOf(fPos, dateEnd, dateDesignators[i]);
        if (end < 0)
            continue;
        fFields[CentYear + i] = Int(sign) * parseInt(fPos, end, XMLExcepts::DurationInvalidStuffBeforeT);
        fPos = end + 1;
        designated = true;
    }
    if (fPos != dateEnd)
        fail(XMLExcepts::DurationInvalidStuffBeforeT);

    if (tIndex >= 0) {
        fPos = tIndex + 1;
        static const XMLCh timeDesignators[2] = { 'H', 'M' };
        for (int i = 0; i < 2; ++i) {
            const int end = indexOf(fPos, fLength, timeDesignators[i]);
            if (end < 0)
                continue;
            fFields[Hour + i] = Int(sign) * parseInt(fPos, end, XMLExcepts::DurationNoTimeElementsAfterT);
            fPos = end + 1;
            designated = true;
        }
        const int end = indexOf(fPos, fLength, 'S');
        if (end >= 0) {
            const int dot = indexOf(fPos, end, '.');
            if (dot >= 0) {
                if (dot + 1 == end)
                    fail(XMLExcepts::DurationShallLeastOneDigitAfter);
                // Digits are needed before the point as well: "PT.5S" gives parseInt an empty
                // range and fails.
                fFields[Second] = Int(sign) * parseInt(fPos, dot, XMLExcepts::DurationNoTimeElementsAfterT);
                readDurationFraction(dot + 1, end, sign);
            } else {
                fFields[Second] = Int(sign) * parseInt(fPos, end, XMLExcepts::DurationNoTimeElementsAfterT);
            }
            fPos = end + 1;
            designated = true;
        }
        // Refuses leftovers behind the last part, and a T with nothing after it.
        if (fPos != fLength || fRaw[fPos - 1] == 'T')
            fail(XMLExcepts::DurationNoTimeElementsAfterT);
    }
    if (!designated)
        fail(XMLExcepts::DurationShallLeastElement);
}

// ---------------------------------------------------------------------------
//  Normalising and comparing
// ---------------------------------------------------------------------------

void XMLDateTime::normalize()
{
    // Without an offset the fields stay as written, hour 24 included; compareOrder and
    // getOrderFields turn that into midnight in their own copies.
    if (fFields[utc] != UTC_POS && fFields[utc] != UTC_NEG)
        return;
    normalizeFields(fFields, fZone, fKind);
}

// Stores the sum of the duration and a reference instant in fDate, replacing what it held. The two
// must be different objects, since fDate's text is released while the sum still points at the
// duration's digits.
void XMLDateTime::addDuration(XMLDateTime* const fDate, const XMLDateTime* const fDuration, const int refIndex)
{
    const Moment sum = addToReference(momentOf(*fDuration), refIndex);
    fDate->releaseText();
    fDate->reset();
    for (int i = 0; i < TOTAL_SIZE; ++i)
        fDate->fFields[i] = sum.fields[i];
    fDate->fKind = CalendarValue;
    // The value keeps its own copy of the fraction's digits as its text.
    if (sum.fractionLength > 0) {
        fDate->setText(sum.fraction, sum.fractionLength);
        fDate->fFractionLength = sum.fractionLength;
        fDate->fFractionMode = sum.fractionMode;
        const Int nanos = nanosOf(sum.fraction, sum.fractionLength);
        // A complement counts back from the second borrowed: -0.25 s is stored as 750000000.
        fDate->fFields[MiliSecond] = sum.fractionMode == FractionComplement ? 1000000000 - nanos : nanos;
    }
}

void XMLDateTime::getOrderFields(Int* const fields, const XMLCh*& fraction, int& fractionLength) const
{
    Moment m = momentOf(*this);
    normalizeFields(m.fields, m.zone, m.kind);
    for (int i = 0; i < TOTAL_SIZE; ++i)
        fields[i] = m.fields[i];
    // The pointer leads into this value's text and is good only while that text stays in place.
    fraction = m.fraction;
    fractionLength = m.fractionLength;
}

// Normalises both copies first, so 12:00:00+02:00 and 10:00:00Z compare as equal.
int XMLDateTime::compareOrder(const XMLDateTime* const left, const XMLDateTime* const right)
{
    Moment a = momentOf(*left);
    Moment b = momentOf(*right);
    normalizeFields(a.fields, a.zone, a.kind);
    normalizeFields(b.fields, b.zone, b.kind);
    return compareMoments(a, b);
}

int XMLDateTime::compareResult(const XMLDateTime* const left, const XMLDateTime* const right, const bool zoneOnLeft,
    const int utcKind)
{
    Moment a = momentOf(*left);
    Moment b = momentOf(*right);
    // Gives the side without a zone an offset of 14:00 in the direction of utcKind, one end of the
    // span in which it may lie.
    Moment& zoned = zoneOnLeft ? a : b;
    zoned.zone[hh] = 14;
    zoned.zone[mm] = 0;
    zoned.fields[utc] = utcKind;
    normalizeFields(a.fields, a.zone, a.kind);
    normalizeFields(b.fields, b.zone, b.kind);
    return compareMoments(a, b);
}

// Joins two verdicts. Strict mode needs them to be the same; otherwise equal yields to a definite
// order, so 0 and 1 give 1, while -1 and 1 stay indeterminate.
short XMLDateTime::compareResult(const short resultA, const short resultB, const bool strict)
{
    // Only the newer verdict is tested, because the calling loop stops as soon as the joined one
    // is indeterminate.
    if (resultB == INDETERMINATE)
        return INDETERMINATE;
    if (resultA != resultB && strict)
        return INDETERMINATE;
    if (resultA == resultB)
        return resultA;
    if (resultA != 0 && resultB != 0)
        return INDETERMINATE;
    return resultA != 0 ? resultA : resultB;
}

int XMLDateTime::compare(const XMLDateTime* const left, const XMLDateTime* const right)
{
    const Int leftKind = left->fFields[utc];
    const Int rightKind = right->fFields[utc];
    if (leftKind == rightKind)
        return compareOrder(left, right);
    int c1;
    int c2;
    // 2000-01-15T12:00:00Z against 2000-01-16T12:00:00 is below both readings, 22:00 on the 15th
    // and 02:00 on the 17th, so it gives -1. Against 2000-01-16T00:00:00 the readings disagree.
    if (leftKind == UTC_STD) {
        c1 = compareResult(left, right, false, UTC_POS);
        c2 = compareResult(left, right, false, UTC_NEG);
    } else if (rightKind == UTC_STD) {
        c1 = compareResult(left, right, true, UTC_POS);
        c2 = compareResult(left, right, true, UTC_NEG);
    } else {
        return INDETERMINATE;
    }
    // The value without a zone lies somewhere between its readings at
    // +14:00 and -14:00: only when both agree is the order known.
    return c1 == c2 && c1 != 0 ? c1 : INDETERMINATE;
}

int XMLDateTime::compare(const XMLDateTime* const left, const XMLDateTime* const right, const bool strict)
{
    if (compareOrder(left, right) == 0)
        return 0;
    const Moment a = momentOf(*left);
    const Moment b = momentOf(*right);
    short result = 0;
    for (int i = 0; i < 4; ++i) {
        // P1M against P32D is lower from all four instants and gives -1. Against P30D it is equal,
        // then lower, then higher, so the result is indeterminate in either mode.
        Moment sumA = addToReference(a, i);
        Moment sumB = addToReference(b, i);
        const short order = static_cast<short>(compareMoments(sumA, sumB));
        result = i == 0 ? order : compareResult(result, order, strict);
        if (result == INDETERMINATE)
            return INDETERMINATE;
    }
    return result;
}

} // namespace tolvar
