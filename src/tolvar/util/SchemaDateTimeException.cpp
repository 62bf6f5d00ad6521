/*
 * Expands the shared exception macro for SchemaDateTimeException, with its name from XMLUni.
 */
#include <tolvar/util/SchemaDateTimeException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(SchemaDateTimeException, XMLUni::fgSchemaDateTimeException_Name)

} // namespace tolvar
