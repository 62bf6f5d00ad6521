#include <tolvar/util/IOException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(IOException, XMLUni::fgIOException_Name)

} // namespace tolvar
