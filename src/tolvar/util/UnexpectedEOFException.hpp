// Input that ended where more was required.
#ifndef TOLVAR_UTIL_UNEXPECTEDEOFEXCEPTION_HPP
#define TOLVAR_UTIL_UNEXPECTEDEOFEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(UnexpectedEOFException)

} // namespace tolvar

#endif
