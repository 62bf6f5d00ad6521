// An enumeration asked for an element past its end.
#ifndef TOLVAR_UTIL_NOSUCHELEMENTEXCEPTION_HPP
#define TOLVAR_UTIL_NOSUCHELEMENTEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(NoSuchElementException)

} // namespace tolvar

#endif
