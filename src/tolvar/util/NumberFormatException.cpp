#include <tolvar/util/NumberFormatException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(NumberFormatException, XMLUni::fgNumberFormatException_Name)

} // namespace tolvar
