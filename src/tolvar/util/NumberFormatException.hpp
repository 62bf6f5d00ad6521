// Text that does not form the number asked for.
#ifndef TOLVAR_UTIL_NUMBERFORMATEXCEPTION_HPP
#define TOLVAR_UTIL_NUMBERFORMATEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(NumberFormatException)

} // namespace tolvar

#endif
