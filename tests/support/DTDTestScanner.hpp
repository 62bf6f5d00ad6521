// A test scanner that reads DTD text the way the validating scanners do:
// it makes a DTD grammar and a DTD scanner attached to itself, and reads an
// internal subset (the text after '[') and then, when given, an external
// subset pushed with throw-at-end under an entity of its own, from memory or
// by system id. Its validator is a DTD validator over that grammar; every
// event and report goes to one set of recording handlers. The scans catch
// what a scanning entry point catches.
#ifndef TOLVAR_TESTS_SUPPORT_DTDTESTSCANNER_HPP
#define TOLVAR_TESTS_SUPPORT_DTDTESTSCANNER_HPP

#include "support/RecordingHandlers.hpp"
#include "support/TestScanner.hpp"

#include <tolvar/validators/DTD/DTDValidator.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {
class DTDGrammar;
class DTDScanner;
} // namespace tolvar

namespace tolvar::test {

struct DTDSettings {
    bool validate = false;
    bool standalone = false;
    bool namespaces = false;
    bool exitOnFatal = true;
    bool xml11 = false;
    // The owning scanner's flag that no external DTD or parameter entity
    // has been seen; a reset sets it.
    bool noExternalDTD = true;
    // Send the DTD events to the recording handler (else no handler).
    bool handler = true;
    // When set, the DTD events go here instead (a DOM parser, say).
    DocTypeHandler* docTypeHandler = nullptr;
};

class DTDTestScanner : public TestScanner {
public:
    explicit DTDTestScanner(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DTDTestScanner() override;

    // The internal subset's text after '['; the result of
    // scanInternalSubset, or nothing when an exception or the exit at a
    // fatal error ended the scan.
    std::optional<bool> scanInternal(const std::string& text, const DTDSettings& settings = {});
    // An external subset held in memory (bytes), read after an internal
    // subset when one is given.
    void scanExternal(const std::string& bytes, const DTDSettings& settings = {},
        const std::optional<std::string>& internal = std::nullopt);
    // An external subset named by a system id, opened as entities are.
    void scanExternalFile(const std::string& systemId, const DTDSettings& settings = {},
        const std::optional<std::string>& internal = std::nullopt);

    RecordingHandlers& handlers() { return fHandlers; }
    DTDGrammar& grammar() { return *fGrammar; }
    DTDValidator& dtdValidator();
    // True when the last scan ran to its end.
    bool completed() const { return fCompleted; }

    // The records of the last scan, each report shortened to its
    // severity and code ("fatal 213", "error V86", "warning 3").
    std::vector<std::string> events() const;
    // Only the reports, in the same form.
    std::vector<std::string> reports() const;

    NameIdPool<DTDEntityDecl>* getEntityDeclPool() override;
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const override;

    using XMLScanner::checkIDRefs;

private:
    enum class External { None, Memory, File };

    // Fresh grammar and DTD scanner, the document's reader over the
    // internal subset's text and the settings applied.
    void begin(const std::string& documentText, const DTDSettings& settings);
    void pushExternal(External kind, const std::string& text);
    void run(const std::optional<std::string>& internal, External kind, const std::string& external,
        const DTDSettings& settings, bool* internalResult);
    void end();

    RecordingHandlers fHandlers;
    // The base scanner uses the validator but does not own it.
    std::unique_ptr<DTDValidator> fOwnValidator;
    std::unique_ptr<DTDGrammar> fGrammar;
    std::unique_ptr<DTDScanner> fDTDScanner;
    std::unique_ptr<TestEntityDecl> fSubsetEntity;
    std::string fDocumentBytes;
    std::string fExternalBytes;
    bool fCompleted = false;
};

} // namespace tolvar::test

#endif
