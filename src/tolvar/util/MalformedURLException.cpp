#include <tolvar/util/MalformedURLException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(MalformedURLException, XMLUni::fgMalformedURLException_Name)

} // namespace tolvar
