// Malformed bytes of a UTF encoding.
#ifndef TOLVAR_UTIL_UTFDATAFORMATEXCEPTION_HPP
#define TOLVAR_UTIL_UTFDATAFORMATEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(UTFDataFormatException)

} // namespace tolvar

#endif
