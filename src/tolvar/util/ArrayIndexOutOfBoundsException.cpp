/*
 * Expands the shared implementation macro for this exception with its XMLUni name.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(ArrayIndexOutOfBoundsException, XMLUni::fgArrayIndexOutOfBoundsException_Name)

} // namespace tolvar
