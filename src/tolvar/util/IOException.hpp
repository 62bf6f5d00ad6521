// A failure of input or output, or a parser used while it is parsing.
#ifndef TOLVAR_UTIL_IOEXCEPTION_HPP
#define TOLVAR_UTIL_IOEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(IOException)

} // namespace tolvar

#endif
