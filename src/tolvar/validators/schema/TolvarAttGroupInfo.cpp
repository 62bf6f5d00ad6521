/*
 * Keeps the attributes and wildcards collected for one attribute group and hands them out by index
 * or by name and URI id. The two vectors stay null until something is added, so the readers treat
 * a missing vector as an empty one. Whatever is added or set belongs to the group and is deleted
 * with it.
 */
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/OwnedField.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>

namespace tolvar {

namespace {

const unsigned int kAttributeCapacity = 4;
const unsigned int kAnyAttributeCapacity = 2;

// Appends to the vector, made on first use; the vector owns what it holds.
void appendOwned(RefVectorOf<SchemaAttDef>*& vector, const unsigned int capacity, SchemaAttDef* const toAdd,
    MemoryManager* const manager)
{
    // The janitor holds the declaration while the vector is made or grown, so a failed allocation
    // deletes it; orphan() comes last, once the vector owns it.
    Janitor<SchemaAttDef> janDef(toAdd);
    if (!vector)
        vector = new (manager) RefVectorOf<SchemaAttDef>(capacity, true, manager);
    vector->addElement(toAdd);
    janDef.orphan();
}

} // namespace

TolvarAttGroupInfo::TolvarAttGroupInfo(MemoryManager* const manager)
    : fAttWithTypeId(false)
    , fAttributes(0)
    , fAnyAttributes(0)
    , fCompleteWildcard(0)
    , fMemoryManager(manager)
{
}

TolvarAttGroupInfo::~TolvarAttGroupInfo()
{
    delete fAttributes;
    delete fAnyAttributes;
    delete fCompleteWildcard;
}

SchemaAttDef* TolvarAttGroupInfo::attributeAt(const unsigned int index) const
{
    // A group without attributes answers null for whatever index is asked.
    return fAttributes ? fAttributes->elementAt(index) : 0;
}

SchemaAttDef* TolvarAttGroupInfo::anyAttributeAt(const unsigned int index) const
{
    return fAnyAttributes ? fAnyAttributes->elementAt(index) : 0;
}

const SchemaAttDef* TolvarAttGroupInfo::getAttDef(const XMLCh* const baseName, const int uriId) const
{
    // attributeCount() is 0 without a vector, so the loop does not touch a null fAttributes.
    for (unsigned int index = 0; index < attributeCount(); ++index) {
        const SchemaAttDef* const attDef = fAttributes->elementAt(index);
        const QName* const name = attDef->getAttName();
        if (name->getURI() == static_cast<unsigned int>(uriId) && XMLString::equals(name->getLocalPart(), baseName))
            return attDef;
    }
    return 0;
}

bool TolvarAttGroupInfo::containsAttribute(const XMLCh* const name, const unsigned int uri) const
{
    return getAttDef(name, static_cast<int>(uri)) != 0;
}

void TolvarAttGroupInfo::addAttDef(SchemaAttDef* const toAdd)
{
    appendOwned(fAttributes, kAttributeCapacity, toAdd, fMemoryManager);
}

void TolvarAttGroupInfo::addAnyAttDef(SchemaAttDef* const toAdd)
{
    appendOwned(fAnyAttributes, kAnyAttributeCapacity, toAdd, fMemoryManager);
}

void TolvarAttGroupInfo::setCompleteWildcard(SchemaAttDef* const toSet)
{
    adoptInto(fCompleteWildcard, toSet);
}

} // namespace tolvar
