// An index outside the bounds of a string, vector or array.
#ifndef TOLVAR_UTIL_ARRAYINDEXOUTOFBOUNDSEXCEPTION_HPP
#define TOLVAR_UTIL_ARRAYINDEXOUTOFBOUNDSEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(ArrayIndexOutOfBoundsException)

} // namespace tolvar

#endif
