// A DOMInputSource over an InputSource, for handing library sources to
// DOM code. It has no base URI of its own.
#ifndef TOLVAR_FRAMEWORK_WRAPPER4INPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_WRAPPER4INPUTSOURCE_HPP

#include <tolvar/dom/DOMInputSource.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class InputSource;

class Wrapper4InputSource : public DOMInputSource, public XMemory {
public:
    // A null source throws NullPointerException. With adoptFlag the
    // wrapper deletes the source when it is destroyed.
    Wrapper4InputSource(InputSource* const inputSource, const bool adoptFlag = true);
    ~Wrapper4InputSource() override;

    const XMLCh* getEncoding() const override;
    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;
    // Always null.
    const XMLCh* getBaseURI() const override;
    void setEncoding(const XMLCh* const encodingStr) override;
    void setPublicId(const XMLCh* const publicId) override;
    void setSystemId(const XMLCh* const systemId) override;
    // Does nothing.
    void setBaseURI(const XMLCh* const baseURI) override;
    BinInputStream* makeStream() const override;
    void setIssueFatalErrorIfNotFound(const bool flag) override;
    bool getIssueFatalErrorIfNotFound() const override;
    // Deletes the wrapper.
    void release() override;

private:
    bool adoptInput;
    InputSource* inputSource;
};

} // namespace tolvar

#endif
