#include <tolvar/util/NullPointerException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(NullPointerException, XMLUni::fgNullPointerException_Name)

} // namespace tolvar
