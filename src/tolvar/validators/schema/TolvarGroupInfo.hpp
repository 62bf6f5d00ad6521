// A named model group of a schema: its particle, the scope of its local
// element declarations and the declarations it contains, the group it
// replaces when a redefine changes it, and where it was defined.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TOLVARGROUPINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TOLVARGROUPINFO_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class ContentSpecNode;
class SchemaElementDecl;
class XSDLocator;

class TolvarGroupInfo : public XMemory {
public:
    // The manager makes the element list only.
    TolvarGroupInfo(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Deletes the particle and the locator; the element declarations stay.
    ~TolvarGroupInfo();

    TolvarGroupInfo(const TolvarGroupInfo&) = delete;
    TolvarGroupInfo& operator=(const TolvarGroupInfo&) = delete;

    bool getCheckElementConsistency() const { return fCheckElementConsistency; }
    int getScope() const { return fScope; }
    unsigned int elementCount() const { return fElements->size(); }
    ContentSpecNode* getContentSpec() const { return fContentSpec; }
    SchemaElementDecl* elementAt(const unsigned int index) const { return fElements->elementAt(index); }
    RefVectorOf<SchemaElementDecl>* getElements() const { return fElements; }
    bool containsElement(const SchemaElementDecl* const element) const { return fElements->containsElement(element); }
    XSDLocator* getLocator() const { return fLocator; }
    TolvarGroupInfo* getBaseGroup() const { return fBaseGroup; }

    void setCheckElementConsistency(const bool aValue) { fCheckElementConsistency = aValue; }
    void setScope(const int other) { fScope = other; }
    // Adopts the particle; the previous one is deleted.
    void setContentSpec(ContentSpecNode* const other);
    void addElement(SchemaElementDecl* const toAdd) { fElements->addElement(toAdd); }
    // Deletes the previous locator.
    void setLocator(XSDLocator* const aLocator);
    void setBaseGroup(TolvarGroupInfo* const baseGroupInfo) { fBaseGroup = baseGroupInfo; }

private:
    bool fCheckElementConsistency;
    int fScope;
    ContentSpecNode* fContentSpec;
    RefVectorOf<SchemaElementDecl>* fElements;
    TolvarGroupInfo* fBaseGroup;
    XSDLocator* fLocator;
};

} // namespace tolvar

#endif
