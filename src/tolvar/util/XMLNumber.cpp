#include <tolvar/util/XMLNumber.hpp>

namespace tolvar {

XMLNumber::~XMLNumber()
{
}

} // namespace tolvar
