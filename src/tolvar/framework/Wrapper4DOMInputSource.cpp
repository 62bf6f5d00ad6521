/*
 * Lets code that expects an InputSource work on a DOMInputSource. The ids, the encoding and the
 * not-found flag are read from and written to the wrapped object, so a change made through either
 * one is seen through both.
 */
#include <tolvar/framework/Wrapper4DOMInputSource.hpp>

#include <tolvar/dom/DOMInputSource.hpp>
#include <tolvar/util/NullPointerException.hpp>

namespace tolvar {

Wrapper4DOMInputSource::Wrapper4DOMInputSource(DOMInputSource* const source, const bool adoptFlag,
    MemoryManager* const manager)
    : InputSource(manager)
    , adoptInput(adoptFlag)
    , inputSource(source)
{
    // Checked once here, so the forwarding methods can use inputSource without testing it.
    if (!source)
        ThrowXML(NullPointerException, XMLExcepts::PointerNotSet);
}

Wrapper4DOMInputSource::~Wrapper4DOMInputSource()
{
    // Without adoption the source must outlive the wrapper, since the forwarding methods go
    // through it.
    if (adoptInput)
        delete inputSource;
}

BinInputStream* Wrapper4DOMInputSource::makeStream() const
{
    // The wrapped source makes the stream by its own means; the wrapper's memory manager is not
    // passed on.
    return inputSource->makeStream();
}

const XMLCh* Wrapper4DOMInputSource::getEncoding() const
{
    return inputSource->getEncoding();
}

const XMLCh* Wrapper4DOMInputSource::getPublicId() const
{
    return inputSource->getPublicId();
}

const XMLCh* Wrapper4DOMInputSource::getSystemId() const
{
    return inputSource->getSystemId();
}

bool Wrapper4DOMInputSource::getIssueFatalErrorIfNotFound() const
{
    return inputSource->getIssueFatalErrorIfNotFound();
}

void Wrapper4DOMInputSource::setEncoding(const XMLCh* const encodingStr)
{
    inputSource->setEncoding(encodingStr);
}

void Wrapper4DOMInputSource::setPublicId(const XMLCh* const publicId)
{
    inputSource->setPublicId(publicId);
}

void Wrapper4DOMInputSource::setSystemId(const XMLCh* const systemId)
{
    inputSource->setSystemId(systemId);
}

void Wrapper4DOMInputSource::setIssueFatalErrorIfNotFound(const bool flag)
{
    inputSource->setIssueFatalErrorIfNotFound(flag);
}

} // namespace tolvar
