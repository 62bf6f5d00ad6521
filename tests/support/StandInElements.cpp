/*
 * Holds the process-wide id log, created on first use.
 */
#include "support/StandInElements.hpp"

namespace tolvar::test {

std::vector<int>& destroyedIds()
{
    static std::vector<int> ids;
    return ids;
}

} // namespace tolvar::test
