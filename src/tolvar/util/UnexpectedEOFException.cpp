/*
 * Implements the exception for input that ends early, passing its XMLUni name.
 */
#include <tolvar/util/UnexpectedEOFException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(UnexpectedEOFException, XMLUni::fgUnexpectedEOFException_Name)

} // namespace tolvar
