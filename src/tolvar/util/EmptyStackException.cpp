/*
 * Supplies the exception macro with the class and its name constant.
 */
#include <tolvar/util/EmptyStackException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(EmptyStackException, XMLUni::fgEmptyStackException_Name)

} // namespace tolvar
