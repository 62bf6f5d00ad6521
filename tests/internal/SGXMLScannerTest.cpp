// The schema-only scanner: the document type declaration skipped, the
// predefined entities its only ones, and its fallback grammar.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/SGXMLScanner.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

// Scans short documents with the schema-only scanner and compares the compacted events and
// reports, the report codes or the scanner's own state. A rig is built per test and reused for its
// scans, so settings made on its scanner last until the test changes them or ends.
class SGXMLScannerTest : public LibraryFixture { };

TEST_F(SGXMLScannerTest, TheDocumentTypeDeclarationIsSkippedAndItsEntitiesUnknown)
{
    ScannerRig rig("SGXMLScanner");
    // The first two subsets hold "]>" inside an entity value and inside a comment: a skip that
    // stopped at the first "]>" would take the rest for document text. In the third, e is declared
    // but skipped with the subset, so its reference is reported and the scan goes on.
    const struct {
        const char* text;
        Records events;
    } cases[] = {
        { "<!DOCTYPE r [<!ENTITY e \"]>\">]><r/>", { "startElement r uri=1 root", "endElement r uri=1 root", "endDocument" } },
        { "<!DOCTYPE r SYSTEM 'missing.dtd' [<!ELEMENT r ANY><!-- ]> -->]><r/>",
            { "startElement r uri=1 root", "endElement r uri=1 root", "endDocument" } },
        { "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
            { "startElement r uri=1 root", "fatal 227 \"Entity 'e' was not found\"", "endElement r uri=1 root",
                "endDocument" } },
        { "<r>&lt;&#x41;</r>",
            { "startElement r uri=1 root", "docCharacters \"<\"", "docCharacters \"A\"", "endElement r uri=1 root",
                "endDocument" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactReports(rig.scan(c.text, { false, false })), c.events) << c.text;
    EXPECT_EQ(rig.scanner().getEntityDeclPool(), nullptr);
}

// Each predefined reference counts against the security manager's limit.
TEST_F(SGXMLScannerTest, PredefinedReferencesCountAsExpansions)
{
    ScannerRig rig("SGXMLScanner");
    SecurityManager limits;
    limits.setEntityExpansionLimit(2);
    rig.scanner().setSecurityManager(&limits);
    // Six references against a limit of 2 give two reports, not four: the third reports, the count
    // starts over, and the sixth reports again.
    rig.scan("<r>&lt;&gt;&amp;&quot;&apos;&lt;</r>", { false, false });
    EXPECT_EQ(rig.codes(), (std::vector<unsigned int> { 172, 172 }));
    // The manager is declared after the rig and so destroyed before it; the scanner must not keep
    // its address.
    rig.scanner().setSecurityManager(0);
}

TEST_F(SGXMLScannerTest, TheFallbackGrammarIsCurrentAfterAReset)
{
    ScannerRig rig("SGXMLScanner");
    SGXMLScanner& scanner = static_cast<SGXMLScanner&>(rig.scanner());
    const std::string text = "<r/>";
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), "r");
    scanner.scanReset(source);
    const Grammar* const fallback = scanner.getGrammar();
    ASSERT_NE(dynamic_cast<const SchemaGrammar*>(fallback), nullptr);
    EXPECT_EQ(scanner.getSchemaDriver().getGrammarKind(), Grammar::DTDGrammarType);
    EXPECT_TRUE(scanner.getDoNamespaces());
    EXPECT_TRUE(scanner.getDoSchema());
    // The same grammar, every document.
    rig.scan(text);
    scanner.scanReset(source);
    EXPECT_EQ(scanner.getGrammar(), fallback);
    // No scan follows this reset, so the readers are dropped by hand while source and text still
    // exist.
    scanner.getReaderMgr()->reset();
}

} // namespace
} // namespace tolvar::test
