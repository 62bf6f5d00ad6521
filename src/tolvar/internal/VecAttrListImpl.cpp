/*
 * Answers SAX 1 attribute queries by position or by name from the vector last given to setVector.
 * Until that call the count is zero, so each lookup returns null before the null vector is
 * touched. Lookups by name scan from the front through findByName, and a narrow name is first
 * transcoded.
 */
#include <tolvar/internal/VecAttrListImpl.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

VecAttrListImpl::VecAttrListImpl()
    : fAdopt(false)
    , fCount(0)
    , fVector(0)
{
}

VecAttrListImpl::~VecAttrListImpl()
{
    if (fAdopt)
        delete fVector;
}

void VecAttrListImpl::setVector(
    const RefVectorOf<XMLAttr>* const srcVec, const unsigned int count, const bool adopt)
{
    // The old flag and pointer must be read before they are overwritten. Passing the same vector
    // again keeps it alive, and the new flag then decides who owns it.
    if (fAdopt && fVector != srcVec)
        delete fVector;
    fAdopt = adopt;
    fCount = count;
    fVector = srcVec;
}

const XMLCh* VecAttrListImpl::getName(const unsigned int index) const
{
    // The bound is the count, not the vector's size: with a count of 2 over five entries, index 2
    // gives null.
    return index < fCount ? fVector->elementAt(index)->getQName() : 0;
}

const XMLCh* VecAttrListImpl::getType(const unsigned int index) const
{
    return index < fCount ? XMLAttDef::getAttTypeString(fVector->elementAt(index)->getType()) : 0;
}

const XMLCh* VecAttrListImpl::getValue(const unsigned int index) const
{
    return index < fCount ? fVector->elementAt(index)->getValue() : 0;
}

const XMLAttr* VecAttrListImpl::findByName(const XMLCh* const name) const
{
    for (unsigned int index = 0; index < fCount; ++index) {
        const XMLAttr* const attr = fVector->elementAt(index);
        if (XMLString::equals(attr->getQName(), name))
            return attr;
    }
    return 0;
}

const XMLCh* VecAttrListImpl::getType(const XMLCh* const name) const
{
    const XMLAttr* const attr = findByName(name);
    return attr ? XMLAttDef::getAttTypeString(attr->getType()) : 0;
}

const XMLCh* VecAttrListImpl::getValue(const XMLCh* const name) const
{
    const XMLAttr* const attr = findByName(name);
    return attr ? attr->getValue() : 0;
}

const XMLCh* VecAttrListImpl::getValue(const char* const name) const
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    XMLCh* const wideName = XMLString::transcode(name, manager);
    ArrayJanitor<XMLCh> janName(wideName, manager);
    // The value comes from the matched attribute, not from the wide copy, so the janitor can free
    // the copy on return.
    return getValue(static_cast<const XMLCh*>(wideName));
}

} // namespace tolvar
