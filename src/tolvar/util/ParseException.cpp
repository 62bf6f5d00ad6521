#include <tolvar/util/ParseException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(ParseException, XMLUni::fgParseException_Name)

} // namespace tolvar
