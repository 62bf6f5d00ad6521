/*
 * Owns the steps of one path and compares paths step by step, in order.
 */
#include <tolvar/validators/schema/identity/TolvarLocationPath.hpp>

namespace tolvar {

TolvarLocationPath::TolvarLocationPath(RefVectorOf<TolvarStep>* const steps)
    : fSteps(steps)
{
}

TolvarLocationPath::~TolvarLocationPath()
{
    delete fSteps;
}

bool TolvarLocationPath::operator==(const TolvarLocationPath& other) const
{
    const unsigned int count = getStepSize();
    // Keeps getStep in range for both; two paths without steps are equal.
    if (count != other.getStepSize())
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        if (*getStep(i) != *other.getStep(i))
            return false;
    }
    return true;
}

} // namespace tolvar
