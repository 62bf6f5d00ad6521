/*
 * Compiles schema text or a test data file into a SchemaGrammar and keeps what happened for the
 * test to inspect. Both entry points wrap their input in a source and pass it to run(), which
 * parses it into a DOM tree and then traverses that tree. The URI pool, resolver, scanner and
 * reporter are shared by successive runs, so a later schema meets the grammars registered by
 * earlier ones.
 */
#include "support/SchemaHarness.hpp"

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>

#include "support/TestStrings.hpp"

namespace tolvar::test {

SchemaHarness::SchemaHarness()
    : fURIPool(109)
    , fResolver(std::make_unique<GrammarResolver>())
    , fScanner(XMLScannerResolver::resolveScanner(XStr("IGXMLScanner"), nullptr))
{
    fScanner->setURIStringPool(&fURIPool);
    fScanner->setErrorReporter(&fReporter);
}

SchemaHarness::~SchemaHarness()
{
    // The parsers were pointed at the scanner, so they go before it.
    fParsers.clear();
    fScanner.reset();
    fResolver.reset();
}

SchemaGrammar* SchemaHarness::compile(const std::string& text, const SchemaSettings& settings,
    const char* systemId)
{
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()),
        systemId, false);
    return run(source, settings);
}

SchemaGrammar* SchemaHarness::compileFile(const char* name, const SchemaSettings& settings)
{
    const std::string path = std::string(TOLVAR_TEST_DATA_DIR "/schema/") + name;
    LocalFileInputSource source(XStr(path.c_str()));
    return run(source, settings);
}

// Compares pointers, not just namespaces: if the resolver holds a different grammar for this
// namespace, the new one stays with the unique_ptr, is deleted with it, and the caller gets null.
SchemaGrammar* SchemaHarness::releaseIfRegistered(std::unique_ptr<SchemaGrammar>& grammar)
{
    // Once registered, the grammar is the resolver's.
    if (grammar && fResolver->getGrammar(grammar->getTargetNamespace()) == grammar.get())
        return grammar.release();
    return nullptr;
}

SchemaGrammar* SchemaHarness::run(InputSource& source, const SchemaSettings& settings)
{
    // -1 means that no code was thrown; it is reset so that an earlier run's result does not
    // linger.
    fThrown = -1;
    fScanner->setExitOnFirstFatal(settings.exitOnFirstFatal);
    fScanner->setSchemaFullChecking(settings.fullChecking);
    fScanner->setSecurityManager(settings.securityManager);

    // The parser and its tree live as long as the harness.
    fParsers.push_back(std::make_unique<XSDDOMParser>());
    XSDDOMParser& parser = *fParsers.back();
    parser.useLoadingScanner(*fScanner);
    std::unique_ptr<SchemaGrammar> grammar;
    try {
        // With exit on first fatal switched off, a true result does not stop the run, and whatever
        // tree was built is still traversed.
        if (parser.parseSchemaDocument(source) && fScanner->getExitOnFirstFatal()) {
            fScanner->emitError(XMLErrs::FatalErrorEncounteredDuringSchemaScan);
            return nullptr;
        }
        DOMDocument* const document = parser.getDocument();
        DOMElement* const root = document ? document->getDocumentElement() : nullptr;
        if (!root)
            return nullptr;
        grammar = std::make_unique<SchemaGrammar>();
        // The traversal happens entirely in this constructor; the object is not used afterwards.
        TraverseSchema traverse(root, &fURIPool, grammar.get(), fResolver.get(), fScanner.get(),
            source.getSystemId(), fScanner->getEntityHandler(), &fReporter,
            settings.manager ? settings.manager : XMLPlatformUtils::fgMemoryManager, settings.seam);
    } catch (const XMLErrs::Codes code) {
        // The run then carries on to the final return, so a grammar registered before the throw is
        // still handed back. The second handler is needed because a thrown enum does not match an
        // unsigned int handler, nor the reverse.
        fThrown = static_cast<int>(code);
    } catch (const unsigned int code) {
        fThrown = static_cast<int>(code);
    } catch (...) {
        // Any other exception passes on; a registered grammar stays the
        // resolver's.
        releaseIfRegistered(grammar);
        throw;
    }
    return releaseIfRegistered(grammar);
}

std::vector<std::string> SchemaHarness::positions() const
{
    std::vector<std::string> out;
    for (const ErrorReport& report : reports())
        out.push_back(std::to_string(report.code) + " " + std::to_string(report.line) + ":"
            + std::to_string(report.column));
    return out;
}

std::vector<std::string> SchemaHarness::texts() const
{
    std::vector<std::string> out;
    for (const ErrorReport& report : reports())
        out.push_back(narrow(reinterpret_cast<const XMLCh*>(report.text.c_str())));
    return out;
}

} // namespace tolvar::test
