// A pop or peek on an empty stack.
#ifndef TOLVAR_UTIL_EMPTYSTACKEXCEPTION_HPP
#define TOLVAR_UTIL_EMPTYSTACKEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(EmptyStackException)

} // namespace tolvar

#endif
