// An InputSource over an application's DOMInputSource: every operation is
// the wrapped source's own.
#ifndef TOLVAR_FRAMEWORK_WRAPPER4DOMINPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_WRAPPER4DOMINPUTSOURCE_HPP

#include <tolvar/sax/InputSource.hpp>

namespace tolvar {

class DOMInputSource;

class Wrapper4DOMInputSource : public InputSource {
public:
    // A null source throws NullPointerException. With adoptFlag the
    // wrapper deletes the source when it is destroyed.
    Wrapper4DOMInputSource(DOMInputSource* const inputSource, const bool adoptFlag = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~Wrapper4DOMInputSource() override;

    BinInputStream* makeStream() const override;
    const XMLCh* getEncoding() const override;
    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;
    bool getIssueFatalErrorIfNotFound() const override;
    void setEncoding(const XMLCh* const encodingStr) override;
    void setPublicId(const XMLCh* const publicId) override;
    void setSystemId(const XMLCh* const systemId) override;
    void setIssueFatalErrorIfNotFound(const bool flag) override;

private:
    bool adoptInput;
    DOMInputSource* inputSource;
};

} // namespace tolvar

#endif
