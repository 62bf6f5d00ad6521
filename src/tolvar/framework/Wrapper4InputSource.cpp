/*
 * Lets DOM code work on an InputSource by forwarding to it. The ids, the encoding and the
 * not-found flag stay in the wrapped source, while a base URI is neither stored nor passed on.
 */
#include <tolvar/framework/Wrapper4InputSource.hpp>

#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/NullPointerException.hpp>

namespace tolvar {

Wrapper4InputSource::Wrapper4InputSource(InputSource* const source, const bool adoptFlag)
    : adoptInput(adoptFlag)
    , inputSource(source)
{
    // A throw here skips the destructor, which loses nothing because the pointer is null.
    if (!source)
        ThrowXML(NullPointerException, XMLExcepts::PointerNotSet);
}

Wrapper4InputSource::~Wrapper4InputSource()
{
    // A source that is not adopted must outlive the wrapper.
    if (adoptInput)
        delete inputSource;
}

const XMLCh* Wrapper4InputSource::getEncoding() const
{
    return inputSource->getEncoding();
}

const XMLCh* Wrapper4InputSource::getPublicId() const
{
    return inputSource->getPublicId();
}

const XMLCh* Wrapper4InputSource::getSystemId() const
{
    return inputSource->getSystemId();
}

const XMLCh* Wrapper4InputSource::getBaseURI() const
{
    // Stays null even after setBaseURI, which drops its argument.
    return 0;
}

void Wrapper4InputSource::setEncoding(const XMLCh* const encodingStr)
{
    inputSource->setEncoding(encodingStr);
}

void Wrapper4InputSource::setPublicId(const XMLCh* const publicId)
{
    inputSource->setPublicId(publicId);
}

void Wrapper4InputSource::setSystemId(const XMLCh* const systemId)
{
    inputSource->setSystemId(systemId);
}

void Wrapper4InputSource::setBaseURI(const XMLCh* const)
{
}

BinInputStream* Wrapper4InputSource::makeStream() const
{
    return inputSource->makeStream();
}

void Wrapper4InputSource::setIssueFatalErrorIfNotFound(const bool flag)
{
    inputSource->setIssueFatalErrorIfNotFound(flag);
}

bool Wrapper4InputSource::getIssueFatalErrorIfNotFound() const
{
    return inputSource->getIssueFatalErrorIfNotFound();
}

void Wrapper4InputSource::release()
{
    // Runs the destructor, so an adopted source goes too. The wrapper must have been made with new
    // and must not be used afterwards.
    delete this;
}

} // namespace tolvar
