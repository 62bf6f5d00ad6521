// An XMLErrorReporter that keeps every report as a record with all its
// fields, and writes a compact form of each into an EventLog:
//   error fatal XMLErrors 186 1:5 "Invalid document structure"
//   (severity, the last segment of the domain URI or -, code, line:column,
//   text)
//   resetErrors
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGERRORREPORTER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGERRORREPORTER_HPP

#include <tolvar/framework/XMLErrorReporter.hpp>

#include "support/EventLog.hpp"

#include <string>
#include <vector>

namespace tolvar::test {

struct ErrorReport {
    unsigned int code;
    std::u16string domain;
    XMLErrorReporter::ErrTypes severity;
    std::u16string text;
    std::u16string systemId;
    std::u16string publicId;
    bool hasSystemId;
    bool hasPublicId;
    int line;
    int column;

    // The log's form, after "error ".
    std::string str() const;
    // "fatal 186 1:5": severity, code and position only.
    std::string brief() const;
};

class RecordingErrorReporter : public XMLErrorReporter {
public:
    explicit RecordingErrorReporter(EventLog* log = nullptr)
        : fLog(log ? log : &fOwnLog)
    {
    }

    EventLog& log() { return *fLog; }
    const std::vector<ErrorReport>& reports() const { return fReports; }
    // The reports' brief forms, for tables of expected errors.
    std::vector<std::string> briefs() const;
    std::vector<unsigned int> codes() const;
    std::size_t resets() const { return fResets; }
    void clear() { fReports.clear(); }

    void error(const unsigned int errCode, const XMLCh* const errDomain, const ErrTypes type,
        const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
        const int colNum) override;
    void resetErrors() override;

    static const char* severityName(ErrTypes type);

private:
    EventLog fOwnLog;
    EventLog* fLog;
    std::vector<ErrorReport> fReports;
    std::size_t fResets = 0;
};

} // namespace tolvar::test

#endif
