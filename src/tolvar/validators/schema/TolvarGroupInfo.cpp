/*
 * Holds a model group's particle, locator and element list. The list is made in the constructor
 * with adoption off, so deleting it leaves the declarations alone, while the particle and the
 * locator are owned and replaced through adoptInto.
 */
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>

#include <tolvar/util/OwnedField.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>

namespace tolvar {

namespace {

const unsigned int kElementListCapacity = 4;

} // namespace

TolvarGroupInfo::TolvarGroupInfo(MemoryManager* const manager)
    : fCheckElementConsistency(true)
    , fScope(-1)
    , fContentSpec(0)
    , fElements(0)
    , fBaseGroup(0)
    , fLocator(0)
{
    fElements = new (manager) RefVectorOf<SchemaElementDecl>(kElementListCapacity, false, manager);
}

TolvarGroupInfo::~TolvarGroupInfo()
{
    delete fElements;
    delete fContentSpec;
    delete fLocator;
}

void TolvarGroupInfo::setContentSpec(ContentSpecNode* const other)
{
    adoptInto(fContentSpec, other);
}

void TolvarGroupInfo::setLocator(XSDLocator* const aLocator)
{
    adoptInto(fLocator, aLocator);
}

} // namespace tolvar
