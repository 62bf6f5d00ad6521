// What one step of an identity-constraint path tests a node against: a
// qualified name, any name, any node, or any name of one namespace (the
// prefix and URI id with an empty local part).
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARNODETEST_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARNODETEST_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class QName;

class TolvarNodeTest : public XMemory {
public:
    enum NodeType { NodeType_QNAME = 1, NodeType_WILDCARD = 2, NodeType_NODE = 3, NodeType_NAMESPACE = 4 };

    // A test of the type with an empty name.
    TolvarNodeTest(const short type, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A QName test with a copy of the name.
    TolvarNodeTest(const QName* const qName, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A namespace test.
    TolvarNodeTest(const XMLCh* const prefix, const unsigned int uriId,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    TolvarNodeTest(const TolvarNodeTest& other);
    TolvarNodeTest& operator=(const TolvarNodeTest& other);
    ~TolvarNodeTest();

    // The same object, or the same type and equal names.
    bool operator==(const TolvarNodeTest& other) const;
    bool operator!=(const TolvarNodeTest& other) const { return !operator==(other); }

    short getType() const { return fType; }
    const QName* getName() const { return fName; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    short fType;
    QName* fName;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
