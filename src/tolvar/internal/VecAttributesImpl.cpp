/*
 * Answers SAX 2 attribute queries over the first entries of a vector, by position, by qualified
 * name, or by namespace URI and local part. Attributes carry only a URI id, so the scanner given
 * to setVector turns ids into text. Lookups of a type or value by name first find an index with
 * getIndex and then use the indexed overload. Before setVector the count is zero, and lookups
 * return null or -1 without using the vector or scanner.
 */
#include <tolvar/internal/VecAttributesImpl.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

VecAttributesImpl::VecAttributesImpl()
    : fAdopt(false)
    , fCount(0)
    , fVector(0)
    , fScanner(0)
{
}

VecAttributesImpl::~VecAttributesImpl()
{
    // Only an adopted vector is deleted; the scanner is never owned here.
    if (fAdopt)
        delete fVector;
}

void VecAttributesImpl::setVector(const RefVectorOf<XMLAttr>* const srcVec, const unsigned int count,
    const XMLScanner* const scanner, const bool adopt)
{
    // Setting the same vector again, say with a new count, must not delete it, as the pointer is
    // stored again below.
    if (fAdopt && fVector != srcVec)
        delete fVector;
    fAdopt = adopt;
    fCount = count;
    fVector = srcVec;
    fScanner = scanner;
}

const XMLCh* VecAttributesImpl::getURI(const unsigned int index) const
{
    // The scanner must be non-null and still alive whenever the count is above zero, since it is
    // asked on each call.
    return index < fCount ? fScanner->getURIText(fVector->elementAt(index)->getURIId()) : 0;
}

const XMLCh* VecAttributesImpl::getLocalName(const unsigned int index) const
{
    return index < fCount ? fVector->elementAt(index)->getName() : 0;
}

const XMLCh* VecAttributesImpl::getQName(const unsigned int index) const
{
    return index < fCount ? fVector->elementAt(index)->getQName() : 0;
}

const XMLCh* VecAttributesImpl::getType(const unsigned int index) const
{
    return index < fCount ? XMLAttDef::getAttTypeString(fVector->elementAt(index)->getType()) : 0;
}

const XMLCh* VecAttributesImpl::getValue(const unsigned int index) const
{
    return index < fCount ? fVector->elementAt(index)->getValue() : 0;
}

int VecAttributesImpl::getIndex(const XMLCh* const qName) const
{
    // The first match wins, and -1 stands for none because 0 is a valid index.
    for (unsigned int index = 0; index < fCount; ++index) {
        if (XMLString::equals(fVector->elementAt(index)->getQName(), qName))
            return static_cast<int>(index);
    }
    return -1;
}

// Each attribute's URI is fetched into one work buffer; an id the pool
// does not hold leaves the buffer as it was.
int VecAttributesImpl::getIndex(const XMLCh* const uri, const XMLCh* const localPart) const
{
    // With no entries the vector may still be null, and the buffer below needs its memory manager.
    if (!fCount)
        return -1;
    XMLBuffer uriBuffer(1023, fVector->getMemoryManager());
    for (unsigned int index = 0; index < fCount; ++index) {
        const XMLAttr* const attr = fVector->elementAt(index);
        fScanner->getURIText(attr->getURIId(), uriBuffer);
        if (XMLString::equals(attr->getName(), localPart)
            && XMLString::equals(uriBuffer.terminatedText(), uri))
            return static_cast<int>(index);
    }
    return -1;
}

const XMLCh* VecAttributesImpl::getType(const XMLCh* const uri, const XMLCh* const localPart) const
{
    const int index = getIndex(uri, localPart);
    // The sign is tested before the cast to unsigned. A found index is below the count, so the
    // indexed overload's bound check passes.
    return index < 0 ? 0 : getType(static_cast<unsigned int>(index));
}

const XMLCh* VecAttributesImpl::getType(const XMLCh* const qName) const
{
    const int index = getIndex(qName);
    return index < 0 ? 0 : getType(static_cast<unsigned int>(index));
}

const XMLCh* VecAttributesImpl::getValue(const XMLCh* const uri, const XMLCh* const localPart) const
{
    const int index = getIndex(uri, localPart);
    return index < 0 ? 0 : getValue(static_cast<unsigned int>(index));
}

const XMLCh* VecAttributesImpl::getValue(const XMLCh* const qName) const
{
    const int index = getIndex(qName);
    return index < 0 ? 0 : getValue(static_cast<unsigned int>(index));
}

} // namespace tolvar
