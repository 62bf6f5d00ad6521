// One alternative of an identity-constraint path: its steps in order.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARLOCATIONPATH_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARLOCATIONPATH_HPP

#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/schema/identity/TolvarStep.hpp>

namespace tolvar {

class TolvarLocationPath : public XMemory {
public:
    // Takes the steps over.
    explicit TolvarLocationPath(RefVectorOf<TolvarStep>* const steps);
    ~TolvarLocationPath();

    TolvarLocationPath(const TolvarLocationPath&) = delete;
    TolvarLocationPath& operator=(const TolvarLocationPath&) = delete;

    // The same number of steps, pairwise equal.
    bool operator==(const TolvarLocationPath& other) const;
    bool operator!=(const TolvarLocationPath& other) const { return !operator==(other); }

    unsigned int getStepSize() const { return fSteps ? fSteps->size() : 0; }
    const TolvarStep* getStep(const unsigned int index) const { return fSteps->elementAt(index); }

private:
    RefVectorOf<TolvarStep>* fSteps;
};

} // namespace tolvar

#endif
