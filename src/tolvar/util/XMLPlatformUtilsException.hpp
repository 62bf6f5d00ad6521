// A failure of the platform port: files, mutexes, positions.
#ifndef TOLVAR_UTIL_XMLPLATFORMUTILSEXCEPTION_HPP
#define TOLVAR_UTIL_XMLPLATFORMUTILSEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(XMLPlatformUtilsException)

} // namespace tolvar

#endif
