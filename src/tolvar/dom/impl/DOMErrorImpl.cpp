/*
 * Holds the severity, message, type, locator and related data of one reported error and hands them
 * back through plain getters. The pointers are stored as given, so the texts must outlive the
 * record or be replaced before they go. Ownership is settled by two flags, which the destructor
 * reads to decide what to free.
 */
#include <tolvar/dom/impl/DOMErrorImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMLocator.hpp>

#include <new>

namespace tolvar {

DOMErrorImpl::DOMErrorImpl(short newSeverity)
    : adoptLocation(false)
    , severity(newSeverity)
    , message(0)
    , location(0)
    , type(0)
    , relatedData(0)
    , adoptRelatedData(false)
{
}

DOMErrorImpl::DOMErrorImpl(short newSeverity, const XMLCh* newMessage, DOMLocator* newLocation)
    : adoptLocation(false)
    , severity(newSeverity)
    , message(newMessage)
    , location(newLocation)
    , type(0)
    , relatedData(0)
    , adoptRelatedData(false)
{
}

DOMErrorImpl::DOMErrorImpl(short newSeverity, const XMLCh* newType, const XMLCh* newMessage, void* newRelatedData,
    bool adopt)
    : adoptLocation(false)
    , severity(newSeverity)
    , message(newMessage)
    , location(0)
    , type(newType)
    , relatedData(newRelatedData)
    , adoptRelatedData(adopt)
{
}

DOMErrorImpl::~DOMErrorImpl()
{
    if (adoptLocation)
        delete location;
    // The related data is an untyped pointer, so only its memory is given back and no destructor
    // runs for what it holds.
    if (adoptRelatedData)
        ::operator delete(relatedData);
}

short DOMErrorImpl::getSeverity() const
{
    return severity;
}

const XMLCh* DOMErrorImpl::getMessage() const
{
    return message;
}

DOMLocator* DOMErrorImpl::getLocation() const
{
    return location;
}

void* DOMErrorImpl::getRelatedException() const
{
    return 0;
}

const XMLCh* DOMErrorImpl::getType() const
{
    return type;
}

void* DOMErrorImpl::getRelatedData() const
{
    return relatedData;
}

void DOMErrorImpl::setSeverity(short newSeverity)
{
    severity = newSeverity;
}

void DOMErrorImpl::setMessage(const XMLCh* newMessage)
{
    message = newMessage;
}

void DOMErrorImpl::setLocation(DOMLocator* newLocation)
{
    // Setting the locator already held must not delete it, or the record would keep a dangling
    // pointer.
    if (adoptLocation && location != newLocation)
        delete location;
    location = newLocation;
}

void DOMErrorImpl::setRelatedException(void*) const
{
    // The record has no field for an exception, so the call is refused whatever the argument.
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMErrorImpl::setType(const XMLCh* newType)
{
    type = newType;
}

void DOMErrorImpl::setRelatedData(void* newRelatedData)
{
    relatedData = newRelatedData;
}

} // namespace tolvar
