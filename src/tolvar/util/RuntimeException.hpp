// A failure of the library's own machinery at run time.
#ifndef TOLVAR_UTIL_RUNTIMEEXCEPTION_HPP
#define TOLVAR_UTIL_RUNTIMEEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(RuntimeException)

} // namespace tolvar

#endif
