// A value outside the lexical or value space of a datatype.
#ifndef TOLVAR_UTIL_INVALIDDATATYPEVALUEEXCEPTION_HPP
#define TOLVAR_UTIL_INVALIDDATATYPEVALUEEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(InvalidDatatypeValueException)

} // namespace tolvar

#endif
