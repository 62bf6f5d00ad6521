/*
 * Expands the shared exception macro for RuntimeException, with its name from XMLUni.
 */
#include <tolvar/util/RuntimeException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(RuntimeException, XMLUni::fgRuntimeException_Name)

} // namespace tolvar
