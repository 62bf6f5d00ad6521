// A regular expression that does not parse.
#ifndef TOLVAR_UTIL_PARSEEXCEPTION_HPP
#define TOLVAR_UTIL_PARSEEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(ParseException)

} // namespace tolvar

#endif
