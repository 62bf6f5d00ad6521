/*
 * Generates the member functions of the platform exception from the shared macro.
 */
#include <tolvar/util/XMLPlatformUtilsException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(XMLPlatformUtilsException, XMLUni::fgXMLPlatformUtilsException_Name)

} // namespace tolvar
