// Read access for tests to the fields a date/time value was parsed into.
#ifndef TOLVAR_TESTS_SUPPORT_XMLDATETIMEINTERNALS_HPP
#define TOLVAR_TESTS_SUPPORT_XMLDATETIMEINTERNALS_HPP

#include <tolvar/util/XMLDateTime.hpp>

#include <cstdint>

namespace tolvar {

class XMLDateTimeInternals {
public:
    static std::int64_t field(const XMLDateTime& value, const int index) { return value.fFields[index]; }
    static int zone(const XMLDateTime& value, const int index) { return value.fZone[index]; }
    static int fractionDigits(const XMLDateTime& value) { return value.fFractionLength; }
};

} // namespace tolvar

#endif
