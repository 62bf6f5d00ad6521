#include <tolvar/util/IllegalArgumentException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(IllegalArgumentException, XMLUni::fgIllegalArgumentException_Name)

} // namespace tolvar
