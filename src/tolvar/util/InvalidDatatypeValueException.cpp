#include <tolvar/util/InvalidDatatypeValueException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(InvalidDatatypeValueException, XMLUni::fgInvalidDatatypeValueException_Name)

} // namespace tolvar
