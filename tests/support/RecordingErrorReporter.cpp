/*
 * Keeps each reported error twice: as a full ErrorReport for checking single fields, and as a
 * compact line in the log, where it takes its place among other handlers' events if they share
 * that log.
 */
#include "support/RecordingErrorReporter.hpp"

#include "support/TestStrings.hpp"

namespace tolvar::test {

namespace {

// "a/b/XMLErrors" gives "XMLErrors", and a domain without a slash is used whole. An empty domain
// or one ending in a slash gives "-", so the field is not left blank.
std::string lastSegment(const std::u16string& domain)
{
    const std::size_t slash = domain.rfind(u'/');
    const std::u16string tail = slash == std::u16string::npos ? domain : domain.substr(slash + 1);
    return tail.empty() ? "-" : record::name(XStr(tail.c_str()));
}

} // namespace

const char* RecordingErrorReporter::severityName(const ErrTypes type)
{
    switch (type) {
    case ErrType_Warning:
        return "warning";
    case ErrType_Error:
        return "error";
    case ErrType_Fatal:
        return "fatal";
    default:
        return "unknown";
    }
}

std::string ErrorReport::brief() const
{
    return std::string(RecordingErrorReporter::severityName(severity)) + " " + std::to_string(code) + " " +
        std::to_string(line) + ":" + std::to_string(column);
}

std::string ErrorReport::str() const
{
    return std::string(RecordingErrorReporter::severityName(severity)) + " " + lastSegment(domain) + " " +
        std::to_string(code) + " " + std::to_string(line) + ":" + std::to_string(column) + " " +
        record::quoted(XStr(text.c_str()));
}

std::vector<std::string> RecordingErrorReporter::briefs() const
{
    std::vector<std::string> out;
    for (const ErrorReport& report : fReports)
        out.push_back(report.brief());
    return out;
}

std::vector<unsigned int> RecordingErrorReporter::codes() const
{
    std::vector<unsigned int> out;
    for (const ErrorReport& report : fReports)
        out.push_back(report.code);
    return out;
}

void RecordingErrorReporter::error(const unsigned int errCode, const XMLCh* const errDomain, const ErrTypes type,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
    const int colNum)
{
    // The order must match ErrorReport's fields. A string cannot hold null, so the two flags keep
    // a null id apart from an empty one.
    const ErrorReport report = { errCode, u16(errDomain), type, u16(errorText), u16(systemId), u16(publicId),
        systemId != nullptr, publicId != nullptr, lineNum, colNum };
    fReports.push_back(report);
    fLog->add("error " + report.str());
}

// Counts the reset but keeps the reports; clear() is what empties them.
void RecordingErrorReporter::resetErrors()
{
    ++fResets;
    fLog->add("resetErrors");
}

} // namespace tolvar::test
