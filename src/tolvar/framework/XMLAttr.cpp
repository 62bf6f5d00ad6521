#include <tolvar/framework/XMLAttr.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

// The fields only; the others delegate here, so a failure after it runs
// the destructor, which frees whatever was made.
XMLAttr::XMLAttr(MemoryManager* const manager, const XMLAttDef::AttTypes type, const bool specified)
    : fSpecified(specified)
    , fType(type)
    , fValueCapacity(0)
    , fValue(0)
    , fAttName(0)
    , fMemoryManager(manager)
{
}

XMLAttr::XMLAttr(MemoryManager* const manager)
    : XMLAttr(manager, XMLAttDef::CDATA, false)
{
    fAttName = new (manager) QName(manager);
}

XMLAttr::XMLAttr(const unsigned int uriId, const XMLCh* const rawName, const XMLCh* const attrValue,
    const XMLAttDef::AttTypes type, const bool specified, MemoryManager* const manager)
    : XMLAttr(manager, type, specified)
{
    fAttName = new (manager) QName(rawName, uriId, manager);
    setValue(attrValue);
}

XMLAttr::XMLAttr(const unsigned int uriId, const XMLCh* const attrName, const XMLCh* const attrPrefix,
    const XMLCh* const attrValue, const XMLAttDef::AttTypes type, const bool specified,
    MemoryManager* const manager)
    : XMLAttr(manager, type, specified)
{
    fAttName = new (manager) QName(attrPrefix, attrName, uriId, manager);
    setValue(attrValue);
}

XMLAttr::~XMLAttr()
{
    cleanUp();
}

void XMLAttr::setName(const unsigned int uriId, const XMLCh* const attrName, const XMLCh* const attrPrefix)
{
    fAttName->setName(attrPrefix, attrName, uriId);
}

void XMLAttr::setValue(const XMLCh* const newValue)
{
    setValue(newValue, XMLString::stringLen(newValue));
}

void XMLAttr::setValue(const XMLCh* const newValue, const unsigned int valueLength)
{
    const std::size_t length = valueLength;
    if (!fValueCapacity || fValueCapacity < length) {
        const unsigned int newCapacity = detail::narrowCount(length + 8);
        XMLCh* const newBuffer = detail::allocateArray<XMLCh>(fMemoryManager, static_cast<std::size_t>(newCapacity) + 1);
        // The old buffer goes only after the new value is in, so a value
        // taken from this attribute survives the move.
        if (length)
            std::memcpy(newBuffer, newValue, length * sizeof(XMLCh));
        newBuffer[length] = 0;
        fMemoryManager->deallocate(fValue);
        fValue = newBuffer;
        fValueCapacity = newCapacity;
        return;
    }
    // A forward copy also serves a value taken from this one's tail; short
    // values are not worth a block move.
    if (length <= 16) {
        for (std::size_t index = 0; index < length; ++index)
            fValue[index] = newValue[index];
    } else {
        std::memmove(fValue, newValue, length * sizeof(XMLCh));
    }
    fValue[length] = 0;
}

void XMLAttr::cleanUp()
{
    delete fAttName;
    fAttName = 0;
    fMemoryManager->deallocate(fValue);
    fValue = 0;
    fValueCapacity = 0;
}

} // namespace tolvar
