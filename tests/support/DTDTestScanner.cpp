/*
 * Runs DTD text through a DTDScanner and reports the outcome as short strings. Every scan goes
 * through run: begin replaces the grammar and the DTD scanner and opens the main reader, the
 * internal subset is scanned, an external one is pushed and scanned after it, and end drops the
 * readers. The grammar and the records stay readable until the next scan. Readers, DTD scanner and
 * validator use objects owned by this class through plain pointers, so the order of creation and
 * reset matters.
 */
#include "support/DTDTestScanner.hpp"

#include "support/TestStrings.hpp"

#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDScanner.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>

#include <sstream>

namespace tolvar::test {

namespace {

const XMLCh gSubsetEntityName[] = { '[', 'd', 't', 'd', ']', 0 };

} // namespace

// The base is constructed before fHandlers, so it may keep these four addresses but must not call
// through them yet. The validator is created in the base's argument list, and fOwnValidator then
// takes ownership of it through fValidator.
DTDTestScanner::DTDTestScanner(MemoryManager* const manager)
    : TestScanner(&fHandlers.document, &fHandlers.docType, &fHandlers.entities, &fHandlers.errors,
          new (manager) DTDValidator(), manager)
    , fOwnValidator(static_cast<DTDValidator*>(fValidator))
{
}

DTDTestScanner::~DTDTestScanner()
{
    // The readers go before the parameter entities they read.
    fReaderMgr.reset();
    // The DTD scanner was given the grammar's address, so it goes first.
    fDTDScanner.reset();
    fGrammar.reset();
}

DTDValidator& DTDTestScanner::dtdValidator()
{
    return *static_cast<DTDValidator*>(fValidator);
}

// Null until the first scan has made a grammar.
NameIdPool<DTDEntityDecl>* DTDTestScanner::getEntityDeclPool()
{
    return fGrammar ? fGrammar->getEntityDeclPool() : 0;
}

const NameIdPool<DTDEntityDecl>* DTDTestScanner::getEntityDeclPool() const
{
    return fGrammar ? fGrammar->getEntityDeclPool() : 0;
}

void DTDTestScanner::begin(const std::string& documentText, const DTDSettings& settings)
{
    // Same order as in the destructor: the readers may still refer to fSubsetEntity, and the DTD
    // scanner to the old grammar.
    fReaderMgr.reset();
    fDTDScanner.reset();
    fGrammar = std::make_unique<DTDGrammar>(fMemoryManager);
    // The validator is kept from scan to scan, so it must be pointed at each new grammar.
    fValidator->setGrammar(fGrammar.get());
    fIdRefTable->removeAll();

    setDoNamespaces(settings.namespaces);
    setExitOnFirstFatal(settings.exitOnFatal);
    setValidationScheme(settings.validate ? Val_Always : Val_Never);
    // An explicit docTypeHandler wins even when settings.handler is false.
    setDocTypeHandler(settings.docTypeHandler ? settings.docTypeHandler : settings.handler ? &fHandlers.docType : 0);

    // Kept in a member because the scan reads these bytes after begin has returned; source itself
    // is only a local.
    fDocumentBytes = documentText;
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(fDocumentBytes.data()),
        static_cast<unsigned int>(fDocumentBytes.size()), "doc.dtd", false, fMemoryManager);
    scanReset(source);
    // These follow scanReset because the reset sets fNoExternalDTD itself and would undo the
    // test's choice.
    fStandalone = settings.standalone;
    fNoExternalDTD = settings.noExternalDTD;
    if (settings.xml11) {
        fXMLVersion = XMLReader::XMLVersion1_1;
        fReaderMgr.setXMLVersion(XMLReader::XMLVersion1_1);
    }
    // Cleared after the set-up, so the records start with the scan proper.
    fHandlers.log.clear();
    fHandlers.errors.clear();

    // Has to come after setDocTypeHandler, since it is handed the handler chosen there.
    fDTDScanner = std::make_unique<DTDScanner>(fGrammar.get(), fDocTypeHandler, fMemoryManager);
    fDTDScanner->setScannerInfo(this, &fReaderMgr, &fBufferPool);
}

void DTDTestScanner::pushExternal(const External kind, const std::string& text)
{
    // Replaces the entity of an earlier scan, which is possible only because begin has already
    // dropped the readers that used it.
    fSubsetEntity = std::make_unique<TestEntityDecl>(gSubsetEntityName, true, fMemoryManager);
    XMLReader* reader = 0;
    if (kind == External::Memory) {
        fExternalBytes = text;
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(fExternalBytes.data()),
            static_cast<unsigned int>(fExternalBytes.size()), "ext.dtd", false, fMemoryManager);
        reader = fReaderMgr.createReader(source, false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
            XMLReader::SourceExternal, fCalculateSrcOfs);
    } else {
        InputSource* used = 0;
        reader = fReaderMgr.createReader(XStr(text.c_str()), 0, false, XMLReader::RefFromNonLiteral,
            XMLReader::TypeGeneral, XMLReader::SourceExternal, used, fCalculateSrcOfs);
        // Frees the input source handed back through used, also when the throw below is taken. The
        // system id is therefore read from the reader further down.
        Janitor<InputSource> janUsed(used);
        if (!reader)
            ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenExternalEntity, XStr(text.c_str()));
    }
    reader->setThrowAtEnd(true);
    fSubsetEntity->setSystemId(reader->getSystemId());
    fReaderMgr.pushReader(reader, fSubsetEntity.get());
}

void DTDTestScanner::run(const std::optional<std::string>& internal, const External kind,
    const std::string& external, const DTDSettings& settings, bool* internalResult)
{
    fCompleted = false;
    const bool ran = runGuarded([&] {
        // A main reader is opened even without an internal subset, over empty text. An empty
        // string is different from no string: it is still scanned.
        begin(internal ? *internal : std::string(), settings);
        if (internal) {
            const bool result = fDTDScanner->scanInternalSubset();
            if (internalResult)
                *internalResult = result;
        }
        // Inside the same guard, so an internal subset that ends in an exception keeps the
        // external one from being read.
        if (kind != External::None) {
            pushExternal(kind, external);
            fDTDScanner->scanExtSubsetDecl(false, true);
        }
    });
    fCompleted = ran;
    // Outside the guard, so the readers also go when runGuarded reports a scan that was cut short.
    end();
}

void DTDTestScanner::end()
{
    // What a later test reads of the grammar stays; the readers go now,
    // while the entities they read still exist.
    fReaderMgr.reset();
}

std::optional<bool> DTDTestScanner::scanInternal(const std::string& text, const DTDSettings& settings)
{
    bool result = false;
    run(text, External::None, std::string(), settings, &result);
    // Keeps a scan that was cut short apart from one that finished with false.
    if (!fCompleted)
        return std::nullopt;
    return result;
}

void DTDTestScanner::scanExternal(
    const std::string& bytes, const DTDSettings& settings, const std::optional<std::string>& internal)
{
    run(internal, External::Memory, bytes, settings, 0);
}

void DTDTestScanner::scanExternalFile(
    const std::string& systemId, const DTDSettings& settings, const std::optional<std::string>& internal)
{
    run(internal, External::File, systemId, settings, 0);
}

namespace {

// "error fatal XMLErrors 186 1:5 "..."" → "fatal 186"; validity codes get a V.
std::string shortReport(const std::string& record)
{
    std::istringstream in(record);
    std::string word, severity, domain, code;
    in >> word >> severity >> domain >> code;
    // Any domain containing "Valid" counts as validity: severity error with code 86 becomes "error
    // V86", otherwise "error 86".
    const bool validity = domain.find("Valid") != std::string::npos;
    return severity + (validity ? " V" : " ") + code;
}

bool isReport(const std::string& record)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return record.rfind("error ", 0) == 0;
}

} // namespace

std::vector<std::string> DTDTestScanner::events() const
{
    std::vector<std::string> out;
    for (const std::string& record : fHandlers.records())
        out.push_back(isReport(record) ? shortReport(record) : record);
    return out;
}

std::vector<std::string> DTDTestScanner::reports() const
{
    std::vector<std::string> out;
    for (const std::string& record : fHandlers.records()) {
        if (isReport(record))
            out.push_back(shortReport(record));
    }
    return out;
}

} // namespace tolvar::test
