// An argument a function cannot accept.
#ifndef TOLVAR_UTIL_ILLEGALARGUMENTEXCEPTION_HPP
#define TOLVAR_UTIL_ILLEGALARGUMENTEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(IllegalArgumentException)

} // namespace tolvar

#endif
