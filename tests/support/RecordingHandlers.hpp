// The four recording handlers over one shared log, so a test sees the
// document, document-type, entity and error events in the order a scanner
// sent them.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGHANDLERS_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGHANDLERS_HPP

#include "support/EventLog.hpp"
#include "support/RecordingDocTypeHandler.hpp"
#include "support/RecordingDocumentHandler.hpp"
#include "support/RecordingEntityHandler.hpp"
#include "support/RecordingErrorReporter.hpp"

namespace tolvar::test {

struct RecordingHandlers {
    EventLog log;
    RecordingDocumentHandler document { &log };
    RecordingDocTypeHandler docType { &log };
    RecordingEntityHandler entities { &log };
    RecordingErrorReporter errors { &log };

    const std::vector<std::string>& records() const { return log.records(); }
};

} // namespace tolvar::test

#endif
