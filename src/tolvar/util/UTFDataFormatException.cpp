/*
 * Implements the exception raised for malformed UTF bytes, passing its XMLUni name.
 */
#include <tolvar/util/UTFDataFormatException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(UTFDataFormatException, XMLUni::fgUTFDataFormatException_Name)

} // namespace tolvar
