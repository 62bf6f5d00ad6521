/*
 * Runs one scanner over in-memory documents and returns what its handlers recorded. Each scan
 * clears the old records, applies the settings, wraps the bytes in a MemoryDocument that lives
 * until the call ends, and filters the log. The scanner, handlers and URI pool are reused from
 * scan to scan.
 */
#include "support/ScannerRig.hpp"

#include "support/TestStrings.hpp"

#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>

#include <stdexcept>

namespace tolvar::test {

ScannerRig::ScannerRig(const char* scannerName, XMLValidator* valToAdopt)
    : fURIPool(109)
    , fScanner(XMLScannerResolver::resolveScanner(XStr(scannerName), &fHandlers.document, &fHandlers.docType,
          &fHandlers.entities, &fHandlers.errors, valToAdopt))
{
    // A null scanner stops construction here, before it is used, with the requested name as the
    // message.
    if (!fScanner)
        throw std::invalid_argument(scannerName);
    fScanner->setURIStringPool(&fURIPool);
}

// Members are destroyed in reverse order of declaration, so the scanner goes first, while the
// handlers, pool and resolver it was given still exist.
ScannerRig::~ScannerRig() = default;

GrammarResolver& ScannerRig::resolver()
{
    // Until the first call the scanner is given no resolver by the rig; later calls return the
    // same one, with its grammars.
    if (!fResolver) {
        fResolver = std::make_unique<GrammarResolver>();
        fScanner->setGrammarResolver(fResolver.get());
    }
    return *fResolver;
}

void ScannerRig::prepare(const ScanSettings& settings)
{
    fHandlers.log.clear();
    fHandlers.errors.clear();
    fScanner->setDoNamespaces(settings.namespaces);
    fScanner->setExitOnFirstFatal(settings.exitOnFatal);
}

std::vector<std::string> ScannerRig::withoutStart() const
{
    std::vector<std::string> rest;
    for (const std::string& record : fHandlers.records()) {
        if (record != "resetDocument" && record != "resetEntities" && record != "resetErrors"
            && record != "startDocument")
            rest.push_back(record);
    }
    return rest;
}

std::vector<std::string> ScannerRig::scan(const std::string& bytes, const ScanSettings& settings)
{
    prepare(settings);
    MemoryDocument doc(bytes);
    fScanner->scanDocument(doc.source());
    return withoutStart();
}

std::vector<std::string> ScannerRig::scanProgressively(const std::string& bytes, const ScanSettings& settings)
{
    prepare(settings);
    MemoryDocument doc(bytes);
    XMLPScanToken token;
    // When scanFirst answers false, scanNext is never called. Otherwise the empty loop body is
    // enough, as the handlers do the recording.
    if (fScanner->scanFirst(doc.source(), token)) {
        while (fScanner->scanNext(token)) { }
    }
    return withoutStart();
}

std::vector<std::string> compactReports(const std::vector<std::string>& records)
{
    std::vector<std::string> out;
    for (const std::string& record : records) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and other records pass through unchanged.
        if (record.rfind("error ", 0) != 0) {
            out.push_back(record);
            continue;
        }
        // error <severity> <domain> <code> <line:col> "text"
        std::size_t at = 6;
        // For 'error fatal dom 202 3:7 "text"' the severity is read at 6, the domain is skipped
        // from 12, the code is read at 16, and the result is 'fatal 202 "text"'.
        const std::string severity = record.substr(at, record.find(' ', at) - at);
        at = record.find(' ', at) + 1;
        at = record.find(' ', at) + 1;
        const std::string code = record.substr(at, record.find(' ', at) - at);
        out.push_back(severity + " " + code + " " + record.substr(record.find('"')));
    }
    return out;
}

// fBytes must stay declared before fSource, because the source is built over its buffer.
MemoryDocument::MemoryDocument(std::string bytes, const char* systemId)
    : fBytes(std::move(bytes))
    , fSource(std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>(fBytes.data()),
          static_cast<unsigned int>(fBytes.size()), systemId))
{
}

MemoryDocument::~MemoryDocument() = default;

const InputSource& MemoryDocument::source() const
{
    return *fSource;
}

} // namespace tolvar::test
