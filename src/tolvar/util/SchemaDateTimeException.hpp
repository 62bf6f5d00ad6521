// A date or time value that does not parse or compare.
#ifndef TOLVAR_UTIL_SCHEMADATETIMEEXCEPTION_HPP
#define TOLVAR_UTIL_SCHEMADATETIMEEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(SchemaDateTimeException)

} // namespace tolvar

#endif
