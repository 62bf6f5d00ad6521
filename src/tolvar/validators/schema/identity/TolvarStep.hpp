// One step of an identity-constraint path: an axis and the node test that
// the nodes on that axis must pass.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARSTEP_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARSTEP_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class TolvarNodeTest;

class TolvarStep : public XMemory {
public:
    enum AxisType { AxisType_CHILD = 1, AxisType_ATTRIBUTE = 2, AxisType_SELF = 3, AxisType_DESCENDANT = 4 };

    // Takes the node test over.
    TolvarStep(const unsigned short axisType, TolvarNodeTest* const nodeTest);
    // The other's axis and a copy of its node test.
    TolvarStep(const TolvarStep& other);
    TolvarStep& operator=(const TolvarStep& other);
    ~TolvarStep();

    // The same object, or the same axis and, on the child and attribute
    // axes, equal node tests.
    bool operator==(const TolvarStep& other) const;
    bool operator!=(const TolvarStep& other) const { return !operator==(other); }

    unsigned short getAxisType() const { return fAxisType; }
    const TolvarNodeTest* getNodeTest() const { return fNodeTest; }

private:
    unsigned short fAxisType;
    TolvarNodeTest* fNodeTest;
};

} // namespace tolvar

#endif
