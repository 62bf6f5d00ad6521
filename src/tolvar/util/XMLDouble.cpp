/*
 * Parses the text in this class's constructor body, where virtual calls already reach its own
 * checkBoundary.
 */
#include <tolvar/util/XMLDouble.hpp>

namespace tolvar {

XMLDouble::XMLDouble(const XMLCh* const strValue, MemoryManager* const manager, const TextStorage storage)
    : XMLAbstractDoubleFloat(manager)
{
    init(strValue, storage);
}

XMLDouble::~XMLDouble()
{
}

void XMLDouble::checkBoundary(const char* const strValue)
{
    convert(strValue, false);
}

} // namespace tolvar
