// A scanner made by name and wired to recording handlers and a URI pool of
// its own, which scans documents held in memory in one call or token by
// token and hands back what the handlers saw.
#ifndef TOLVAR_TESTS_SUPPORT_SCANNERRIG_HPP
#define TOLVAR_TESTS_SUPPORT_SCANNERRIG_HPP

#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

#include "support/RecordingHandlers.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {

struct ScanSettings {
    bool namespaces = false;
    bool exitOnFatal = true;
};

class ScannerRig {
public:
    // The scanner of that name (XMLScannerResolver); the URI pool gives the
    // empty namespace 1, the unknown one 2, xml 3 and xmlns 4.
    explicit ScannerRig(const char* scannerName = "WFXMLScanner", XMLValidator* valToAdopt = nullptr);
    ~ScannerRig();

    XMLScanner& scanner() { return *fScanner; }
    // A grammar resolver of the rig's own, made and given to the scanner on
    // the first call: grammars placed in it serve the validators.
    GrammarResolver& resolver();
    RecordingHandlers& handlers() { return fHandlers; }

    // The records of one scan, without the four that start every document
    // (resetDocument, resetEntities, resetErrors, startDocument).
    std::vector<std::string> scan(const std::string& bytes, const ScanSettings& settings = {});
    // The same through scanFirst and scanNext until it answers false.
    std::vector<std::string> scanProgressively(const std::string& bytes, const ScanSettings& settings = {});

    // Every record of the last scan.
    const std::vector<std::string>& records() const { return fHandlers.records(); }
    // The error codes reported in the last scan.
    std::vector<unsigned int> codes() const { return fHandlers.errors.codes(); }

private:
    void prepare(const ScanSettings& settings);
    std::vector<std::string> withoutStart() const;

    RecordingHandlers fHandlers;
    XMLStringPool fURIPool;
    std::unique_ptr<GrammarResolver> fResolver;
    std::unique_ptr<XMLScanner> fScanner;
};

// The records with each report cut to its severity, code and text:
// fatal 202 "Expected end of tag 'a'".
std::vector<std::string> compactReports(const std::vector<std::string>& records);

// A memory input source whose bytes it keeps.
class MemoryDocument {
public:
    explicit MemoryDocument(std::string bytes, const char* systemId = "mem");
    ~MemoryDocument();
    const InputSource& source() const;

private:
    std::string fBytes;
    std::unique_ptr<InputSource> fSource;
};

} // namespace tolvar::test

#endif
