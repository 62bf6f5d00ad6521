/*
 * Passes the text to init during construction; the checkBoundary override then only has to call
 * convert with true.
 */
#include <tolvar/util/XMLFloat.hpp>

namespace tolvar {

XMLFloat::XMLFloat(const XMLCh* const strValue, MemoryManager* const manager, const TextStorage storage)
    : XMLAbstractDoubleFloat(manager)
{
    init(strValue, storage);
}

XMLFloat::~XMLFloat()
{
}

void XMLFloat::checkBoundary(const char* const strValue)
{
    convert(strValue, true);
}

} // namespace tolvar
