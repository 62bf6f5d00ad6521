/*
 * Empty bodies, so a target that buffers nothing need not override flush.
 */
#include <tolvar/framework/XMLFormatTarget.hpp>

namespace tolvar {

XMLFormatTarget::~XMLFormatTarget()
{
}

void XMLFormatTarget::flush()
{
}

} // namespace tolvar
