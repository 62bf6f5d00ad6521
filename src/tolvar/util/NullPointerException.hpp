// A null pointer where an object is required.
#ifndef TOLVAR_UTIL_NULLPOINTEREXCEPTION_HPP
#define TOLVAR_UTIL_NULLPOINTEREXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(NullPointerException)

} // namespace tolvar

#endif
