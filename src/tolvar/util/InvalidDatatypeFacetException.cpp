#include <tolvar/util/InvalidDatatypeFacetException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(InvalidDatatypeFacetException, XMLUni::fgInvalidDatatypeFacetException_Name)

} // namespace tolvar
