// A datatype facet that does not hold or cannot be applied.
#ifndef TOLVAR_UTIL_INVALIDDATATYPEFACETEXCEPTION_HPP
#define TOLVAR_UTIL_INVALIDDATATYPEFACETEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(InvalidDatatypeFacetException)

} // namespace tolvar

#endif
