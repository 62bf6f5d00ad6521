#include <tolvar/util/NoSuchElementException.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TOLVAR_IMPLEMENT_XML_EXCEPTION(NoSuchElementException, XMLUni::fgNoSuchElementException_Name)

} // namespace tolvar
