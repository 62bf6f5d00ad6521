/*
 * Pairs a node test's type with a QName that each constructor allocates, so fName is set in every
 * finished object and comparison can dereference it unchecked. Each test owns its name, and copies
 * never share one.
 */
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>

#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

TolvarNodeTest::TolvarNodeTest(const short type, MemoryManager* const manager)
    : fType(type)
    , fName(new (manager) QName(manager))
    , fMemoryManager(manager)
{
}

// The name is dereferenced at once, so it must not be null.
TolvarNodeTest::TolvarNodeTest(const QName* const qName, MemoryManager* const manager)
    : fType(NodeType_QNAME)
    , fName(new (manager) QName(*qName))
    , fMemoryManager(manager)
{
}

TolvarNodeTest::TolvarNodeTest(const XMLCh* const prefix, const unsigned int uriId, MemoryManager* const manager)
    : fType(NodeType_NAMESPACE)
    , fName(new (manager) QName(manager))
    , fMemoryManager(manager)
{
    fName->setName(prefix, XMLUni::fgZeroLenString, uriId);
}

// The copy allocates from the source's memory manager.
TolvarNodeTest::TolvarNodeTest(const TolvarNodeTest& other)
    : XMemory()
    , fType(other.fType)
    , fName(new (other.fMemoryManager) QName(*other.fName))
    , fMemoryManager(other.fMemoryManager)
{
}

TolvarNodeTest& TolvarNodeTest::operator=(const TolvarNodeTest& other)
{
    // Assignment refills the existing QName and keeps this object's own memory manager, which the
    // destructor's delete relies on no less than before.
    if (this != &other) {
        fType = other.fType;
        fName->setValues(*other.fName);
    }
    return *this;
}

TolvarNodeTest::~TolvarNodeTest()
{
    delete fName;
}

bool TolvarNodeTest::operator==(const TolvarNodeTest& other) const
{
    if (this == &other)
        return true;
    return fType == other.fType && *fName == *other.fName;
}

} // namespace tolvar
