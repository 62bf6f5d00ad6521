// A named attribute group of a schema: its attribute declarations in
// document order, the attribute wildcards gathered for it (those of the
// groups it refers to included) and their intersection, made when a
// complex type first uses the group. It owns all of them.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TOLVARATTGROUPINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TOLVARATTGROUPINFO_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class SchemaAttDef;

class TolvarAttGroupInfo : public XMemory {
public:
    TolvarAttGroupInfo(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TolvarAttGroupInfo();

    TolvarAttGroupInfo(const TolvarAttGroupInfo&) = delete;
    TolvarAttGroupInfo& operator=(const TolvarAttGroupInfo&) = delete;

    bool containsAttWithTypeId() const { return fAttWithTypeId; }
    unsigned int attributeCount() const { return fAttributes ? fAttributes->size() : 0; }
    unsigned int anyAttributeCount() const { return fAnyAttributes ? fAnyAttributes->size() : 0; }
    SchemaAttDef* attributeAt(const unsigned int index) const;
    SchemaAttDef* anyAttributeAt(const unsigned int index) const;
    SchemaAttDef* getCompleteWildcard() const { return fCompleteWildcard; }
    // The first attribute of the local name (null equal to empty) and URI
    // id, or null.
    const SchemaAttDef* getAttDef(const XMLCh* const baseName, const int uriId) const;
    bool containsAttribute(const XMLCh* const name, const unsigned int uri) const;

    void setAttWithTypeId(const bool other) { fAttWithTypeId = other; }
    // The group adopts what is added.
    void addAttDef(SchemaAttDef* const toAdd);
    void addAnyAttDef(SchemaAttDef* const toAdd);
    // Adopts the wildcard, deleting the previous one.
    void setCompleteWildcard(SchemaAttDef* const toSet);

private:
    bool fAttWithTypeId;
    RefVectorOf<SchemaAttDef>* fAttributes;
    RefVectorOf<SchemaAttDef>* fAnyAttributes;
    SchemaAttDef* fCompleteWildcard;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
