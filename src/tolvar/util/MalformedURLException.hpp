// A URL or URI that does not parse, or cannot be opened here.
#ifndef TOLVAR_UTIL_MALFORMEDURLEXCEPTION_HPP
#define TOLVAR_UTIL_MALFORMEDURLEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(MalformedURLException)

} // namespace tolvar

#endif
