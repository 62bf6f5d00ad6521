// An XMLEntityHandler that records each call in an EventLog:
//   resolveEntity public="p" system="s" base="b"   (null ids as null)
//   expandSystemId "id"
//   startInputSource "system id"    endInputSource "system id"
//   resetEntities
// By default it resolves nothing and expands nothing; a test can install
// its own answers.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGENTITYHANDLER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGENTITYHANDLER_HPP

#include <tolvar/framework/XMLEntityHandler.hpp>

#include "support/EventLog.hpp"

#include <functional>

namespace tolvar::test {

class RecordingEntityHandler : public XMLEntityHandler {
public:
    using Resolver = std::function<InputSource*(const XMLCh* publicId, const XMLCh* systemId, const XMLCh* baseURI)>;
    using Expander = std::function<bool(const XMLCh* systemId, XMLBuffer& toFill)>;

    explicit RecordingEntityHandler(EventLog* log = nullptr)
        : fLog(log ? log : &fOwnLog)
    {
    }

    EventLog& log() { return *fLog; }
    const std::vector<std::string>& records() const { return fLog->records(); }

    // The source returned is adopted by the caller, as the interface says.
    void setResolver(Resolver resolver) { fResolver = std::move(resolver); }
    void setExpander(Expander expander) { fExpander = std::move(expander); }

    void endInputSource(const InputSource& inputSource) override;
    bool expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill) override;
    void resetEntities() override;
    InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
        const XMLCh* const baseURI) override;
    void startInputSource(const InputSource& inputSource) override;

private:
    EventLog fOwnLog;
    EventLog* fLog;
    Resolver fResolver;
    Expander fExpander;
};

} // namespace tolvar::test

#endif
