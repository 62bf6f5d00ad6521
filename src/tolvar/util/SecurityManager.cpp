/*
 * Defines the virtual destructor out of line; the limits are plain values needing no release.
 */
#include <tolvar/util/SecurityManager.hpp>

namespace tolvar {

SecurityManager::~SecurityManager()
{
}

} // namespace tolvar
