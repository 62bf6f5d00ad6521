// An identity-constraint XPath that does not parse.
#ifndef TOLVAR_UTIL_XPATHEXCEPTION_HPP
#define TOLVAR_UTIL_XPATHEXCEPTION_HPP

#include <tolvar/util/XMLException.hpp>

namespace tolvar {

TOLVAR_DECLARE_XML_EXCEPTION(XPathException)

} // namespace tolvar

#endif
