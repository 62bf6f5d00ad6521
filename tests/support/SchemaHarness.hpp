// Compiles a schema text (or a file of tests/data/schema/) the way a
// scanner that loads a schema does: an XSDDOMParser with the loading
// scanner's handlers and settings reads it, a fatal error with
// exit-on-first-fatal becomes the report of a failed schema scan, and a
// TraverseSchema fills a new grammar registered in the resolver. Hands back
// the grammar and every report (domain, code, text, system id, position).
#ifndef TOLVAR_TESTS_SUPPORT_SCHEMAHARNESS_HPP
#define TOLVAR_TESTS_SUPPORT_SCHEMAHARNESS_HPP

#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tolvar {
class GrammarResolver;
class MemoryManager;
class SchemaGrammar;
class SecurityManager;
class XMLScanner;
class XSDDOMParser;
} // namespace tolvar

namespace tolvar::test {

struct SchemaSettings {
    bool exitOnFirstFatal = false;
    bool fullChecking = false;
    SecurityManager* securityManager = nullptr;
    TraverseSchema::Seam* seam = nullptr;
    // The manager the traversal is given; null gives the library's.
    MemoryManager* manager = nullptr;
};

class SchemaHarness {
public:
    SchemaHarness();
    ~SchemaHarness();

    // Compiles the text as the document systemId; the grammar, null when the
    // text has no root element, stays the resolver's.
    SchemaGrammar* compile(const std::string& text, const SchemaSettings& settings = {},
        const char* systemId = "test.xsd");
    // The same for a file of tests/data/schema/.
    SchemaGrammar* compileFile(const char* name, const SchemaSettings& settings = {});

    const std::vector<ErrorReport>& reports() const { return fReporter.reports(); }
    // "code line:column" for each report, in order.
    std::vector<std::string> positions() const;
    std::vector<unsigned int> codes() const { return fReporter.codes(); }
    // The report texts, narrowed.
    std::vector<std::string> texts() const;

    // The code a fatal report ended the compilation with, or -1.
    int thrown() const { return fThrown; }

    GrammarResolver& resolver() { return *fResolver; }
    XMLStringPool& uriPool() { return fURIPool; }
    XMLScanner& scanner() { return *fScanner; }

private:
    SchemaGrammar* run(InputSource& source, const SchemaSettings& settings);
    SchemaGrammar* releaseIfRegistered(std::unique_ptr<SchemaGrammar>& grammar);

    RecordingErrorReporter fReporter;
    int fThrown = -1;
    XMLStringPool fURIPool;
    std::unique_ptr<GrammarResolver> fResolver;
    std::unique_ptr<XMLScanner> fScanner;
    std::vector<std::unique_ptr<XSDDOMParser>> fParsers;
};

// A test with a harness of its own, made once the library runs and gone
// before it stops.
class SchemaHarnessTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        harness = std::make_unique<SchemaHarness>();
    }
    void TearDown() override
    {
        harness.reset();
        LibraryFixture::TearDown();
    }

    std::unique_ptr<SchemaHarness> harness;
};

} // namespace tolvar::test

#endif
