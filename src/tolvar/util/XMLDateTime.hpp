// The value of an XML Schema date, time or duration: a copy of its text,
// the fields one parse routine read from it (normalised to UTC when it had
// a zone) and the order relations of XML Schema, with the +-14:00 rule for
// values without a zone and the four reference instants for durations.
#ifndef TOLVAR_UTIL_XMLDATETIME_HPP
#define TOLVAR_UTIL_XMLDATETIME_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLNumber.hpp>

#include <cstdint>

namespace tolvar {

class MemoryManager;
class XMLDateTimeInternals;

class XMLDateTime : public XMLNumber {
public:
    // Positions of the fields.
    enum valueIndex { CentYear = 0, Month, Day, Hour, Minute, Second, MiliSecond, utc, TOTAL_SIZE };
    // Zone kinds (position utc). A duration is UTC_STD when positive and
    // UTC_NEG when negative.
    enum utcType { UTC_UNKNOWN = 0, UTC_STD, UTC_POS, UTC_NEG };
    enum timezoneIndex { hh = 0, mm, TIMEZONE_ARRAYSIZE };

    explicit XMLDateTime(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLDateTime(const XMLCh* const aString, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager,
        const TextStorage storage = CopyText);
    XMLDateTime(const XMLDateTime& toCopy);
    XMLDateTime& operator=(const XMLDateTime& toAssign);
    ~XMLDateTime() override;

    // A new copy of the text; the caller deletes it as an array.
    XMLCh* toString() const override;
    const XMLCh* getRawData() const override;
    const XMLCh* getFormattedString() const override;
    int getSign() const override;

    // Each reads the whole text as one lexical form and throws
    // SchemaDateTimeException when it is not one.
    void parseDateTime();
    void parseDate();
    void parseTime();
    void parseDay();
    void parseMonth();
    void parseMonthDay();
    void parseYear();
    void parseYearMonth();
    void parseDuration();

    // Brings a value with an offset to UTC.
    void normalize();

    // -1, 0, 1, or INDETERMINATE (2) for two values without an order.
    static int compare(const XMLDateTime* const left, const XMLDateTime* const right);
    // The partial order of durations; strict makes every disagreement
    // between the reference instants indeterminate.
    static int compare(const XMLDateTime* const left, const XMLDateTime* const right, const bool strict);
    static int compareOrder(const XMLDateTime* const left, const XMLDateTime* const right);
    static int compareResult(const XMLDateTime* const left, const XMLDateTime* const right, const bool zoneOnLeft,
        const int utcKind);
    static short compareResult(const short resultA, const short resultB, const bool strict);
    // fDate becomes reference instant refIndex (0 to 3) plus fDuration.
    static void addDuration(XMLDateTime* const fDate, const XMLDateTime* const fDuration, const int refIndex);

    static constexpr int INDETERMINATE = 2;

    // What compare looks at for two values that both have a zone or both
    // have none: the fields normalised as it normalises them (hour 24
    // rolled over, an offset brought to UTC), the zone kind at utc
    // (UTC_STD or UTC_UNKNOWN) and the fraction's significant digits
    // (fractionLength units from fraction). Two such values are equal
    // exactly when all of it is, all but MiliSecond. Not for durations.
    void getOrderFields(std::int64_t* const fields, const XMLCh*& fraction, int& fractionLength) const;

private:
    friend class XMLDateTimeInternals;

    // Which routine filled the fields: hour 24 is the next day's midnight
    // except in a time, and durations have no calendar.
    enum ValueKind : unsigned char { Unparsed, DurationValue, TimeValue, CalendarValue };
    // How the fraction's digits count: as they are, negated (a negative
    // duration) or as one minus them (a negative fraction borrowed from
    // the second).
    enum FractionMode : unsigned char { FractionPlain, FractionNegated, FractionComplement };

    struct Moment;
    static Moment momentOf(const XMLDateTime& value);
    static void carryDays(std::int64_t* const fields);
    // Rolls hour 24 over and brings an offset to UTC, in place.
    static void normalizeFields(std::int64_t* const fields, const int* const zone, const ValueKind kind);
    static int compareFractions(const Moment& a, const Moment& b);
    static int compareMoments(const Moment& a, const Moment& b);
    static Moment addToReference(const Moment& duration, const int refIndex);

    void startParse(const ValueKind kind);
    void finishParse();
    void reset();
    void setText(const XMLCh* const text, const int length);
    void releaseText();
    void copyFields(const XMLDateTime& source);
    void checkText() const;
    [[noreturn]] void fail(const int code) const;

    void getDate();
    void getTime();
    void getYearMonth();
    void parseTimeZone();
    int findUTCSign(const int start);
    void getTimeZone(const int sign);
    void readZoneAt(const int pos, const int code);
    int parseInt(const int start, const int end, const int code) const;
    int parseTwoDigits(const int start, const int code) const;
    int parseIntYear(const int end) const;
    int indexOf(const int start, const int end, const XMLCh ch) const;
    void readFraction(const int start, const int end, const int code);
    // Reads the run of digits from start as the fraction; returns its end.
    int scanFraction(const int start);
    void readDurationFraction(const int start, const int end, const int sign);
    void validateDateTime() const;

    std::int64_t fFields[TOTAL_SIZE];
    int fZone[TIMEZONE_ARRAYSIZE];
    int fPos;
    int fLength;
    XMLCh* fRaw;
    MemoryManager* fManager;
    // The fraction's significant digits: fFractionLength units of fRaw from
    // fFractionStart, trailing zeros dropped (none for a zero fraction).
    int fFractionStart;
    int fFractionLength;
    FractionMode fFractionMode;
    ValueKind fKind;
    // fRaw is the caller's text, not a copy.
    bool fBorrowed;
};

} // namespace tolvar

#endif
