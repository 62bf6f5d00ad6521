/*
 * Keeps each step the one owner of its node test: copying clones the test, assignment overwrites
 * the test already held, and the destructor frees it. Copies therefore never share a test.
 */
#include <tolvar/validators/schema/identity/TolvarStep.hpp>

#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>

namespace tolvar {

TolvarStep::TolvarStep(const unsigned short axisType, TolvarNodeTest* const nodeTest)
    : fAxisType(axisType)
    , fNodeTest(nodeTest)
{
}

TolvarStep::TolvarStep(const TolvarStep& other)
    : XMemory()
    , fAxisType(other.fAxisType)
    , fNodeTest(new (other.fNodeTest->getMemoryManager()) TolvarNodeTest(*other.fNodeTest))
{
}

TolvarStep& TolvarStep::operator=(const TolvarStep& other)
{
    if (this != &other) {
        fAxisType = other.fAxisType;
        *fNodeTest = *other.fNodeTest;
    }
    return *this;
}

TolvarStep::~TolvarStep()
{
    delete fNodeTest;
}

bool TolvarStep::operator==(const TolvarStep& other) const
{
    if (this == &other)
        return true;
    if (fAxisType != other.fAxisType)
        return false;
    // The parser gives self and descendant steps a NodeType_NODE test, so on those axes the axis
    // alone decides.
    if (fAxisType == AxisType_CHILD || fAxisType == AxisType_ATTRIBUTE)
        return *fNodeTest == *other.fNodeTest;
    return true;
}

} // namespace tolvar
