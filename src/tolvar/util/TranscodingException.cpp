/*
 * Expands the shared exception macro for TranscodingException, with its name from XMLUni.
 */
#include <tolvar/util/TranscodingException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(TranscodingException, XMLUni::fgTranscodingException_Name)

} // namespace tolvar
