/*
 * Expands the shared exception macro for XPathException with its XMLUni name constant.
 */
#include <tolvar/util/XPathException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(XPathException, XMLUni::fgXPathException_Name)

} // namespace tolvar
