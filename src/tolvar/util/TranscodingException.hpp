// Text that cannot be converted to or from an encoding.
#ifndef TOLVAR_UTIL_TRANSCODINGEXCEPTION_HPP
#define TOLVAR_UTIL_TRANSCODINGEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(TranscodingException)

} // namespace tolvar

#endif
