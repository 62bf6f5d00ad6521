// An error that the DOM builder or the serializer reports to a DOM error
// handler. The message and type are not owned; the locator and the related
// data are deleted with the record only when it adopted them.
#ifndef TOLVAR_DOM_IMPL_DOMERRORIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMERRORIMPL_HPP

#include <tolvar/dom/DOMError.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMErrorImpl : public DOMError, public XMemory {
public:
    explicit DOMErrorImpl(short newSeverity);
    // The locator is kept, not adopted.
    DOMErrorImpl(short newSeverity, const XMLCh* newMessage, DOMLocator* newLocation);
    // Without a locator; the related data is freed with the global operator
    // delete when adopt is set.
    DOMErrorImpl(short newSeverity, const XMLCh* newType, const XMLCh* newMessage, void* newRelatedData,
        bool adopt);
    ~DOMErrorImpl() override;

    short getSeverity() const override;
    const XMLCh* getMessage() const override;
    DOMLocator* getLocation() const override;
    // Always null.
    void* getRelatedException() const override;
    const XMLCh* getType() const override;
    void* getRelatedData() const override;
    void setSeverity(short newSeverity) override;
    void setMessage(const XMLCh* newMessage) override;
    // Deletes the locator held before when the record adopted it.
    void setLocation(DOMLocator* newLocation) override;
    // Not supported.
    void setRelatedException(void* exception) const override;
    void setType(const XMLCh* newType) override;
    void setRelatedData(void* newRelatedData) override;

private:
    DOMErrorImpl(const DOMErrorImpl&) = delete;
    DOMErrorImpl& operator=(const DOMErrorImpl&) = delete;

    bool adoptLocation;
    short severity;
    const XMLCh* message;
    DOMLocator* location;
    const XMLCh* type;
    void* relatedData;
    bool adoptRelatedData;
};

} // namespace tolvar

#endif
