/*
 * Tests that the resolver turns a scanner's name into a new scanner, hands the validator, handlers
 * and memory manager on to it, and gives null for a name it does not know. Other tests build
 * scanners directly to see which validator they start with and whether they delete one given from
 * outside. The last test scans short documents with three scanners and compares the recorded
 * events with those of WFXMLScanner, after adjusting the expected list for document type events
 * and empty elements. The resolver's results belong to the caller, so the tests hold them in
 * unique_ptr.
 */
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/DGXMLScanner.hpp>
#include <tolvar/internal/IGXMLScanner.hpp>
#include <tolvar/internal/SGXMLScanner.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingHandlers.hpp"
#include "support/ScannerRig.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class XMLScannerResolverTest : public LibraryFixture { };

// A validator that handles what it is told to.
class GrammarKindValidator : public StandInValidator {
public:
    GrammarKindValidator(const bool dtd, const bool schema)
        : fDTD(dtd)
        , fSchema(schema)
    {
    }
    bool handlesDTD() const override { return fDTD; }
    bool handlesSchema() const override { return fSchema; }

private:
    // Fixed at construction: (false, true) below makes a validator that knows schema but not DTDs.
    bool fDTD;
    bool fSchema;
};

TEST_F(XMLScannerResolverTest, TheFourNamesGiveTheirScanners)
{
    const XMLCh* const names[]
        = { XMLUni::fgWFXMLScanner, XMLUni::fgIGXMLScanner, XMLUni::fgSGXMLScanner, XMLUni::fgDGXMLScanner };
    for (const XMLCh* const name : names) {
        SCOPED_TRACE(narrow(name));
        // Declared before the scanner so that it is destroyed after it; the scanner still gives
        // blocks back to this manager when it goes.
        CountingMemoryManager manager;
        std::unique_ptr<XMLScanner> scanner(XMLScannerResolver::resolveScanner(name, 0, &manager));
        ASSERT_TRUE(scanner);
        EXPECT_EQ(u16(scanner->getName()), u16(name));
        EXPECT_TRUE(manager.owns(scanner.get()) || manager.allocations() > 0);
        EXPECT_EQ(scanner->getMemoryManager(), &manager);
        EXPECT_EQ(scanner->getDocHandler(), nullptr);
        // The name a scanner reports must itself resolve, so that a caller can make a second
        // scanner of the same kind from getName().
        std::unique_ptr<XMLScanner> again(
            XMLScannerResolver::resolveScanner(scanner->getName(), 0, &manager));
        ASSERT_TRUE(again);
        EXPECT_EQ(u16(again->getName()), u16(name));
    }
    std::unique_ptr<XMLScanner> byDefault(XMLScannerResolver::getDefaultScanner(0));
    EXPECT_EQ(u16(byDefault->getName()), u"IGXMLScanner");
}

TEST_F(XMLScannerResolverTest, OtherNamesGiveNothing)
{
    CountingMemoryManager manager;
    // The match is on the whole name and minds case: a lower-case spelling, a trailing space, an
    // empty name and a mere part of a name give null.
    for (const char* const name : { "igxmlscanner", "IGXMLScanner ", "", "XMLScanner" })
        EXPECT_EQ(XMLScannerResolver::resolveScanner(XStr(name), 0, &manager), nullptr) << name;
    EXPECT_EQ(XMLScannerResolver::resolveScanner(0, 0, &manager), nullptr);
    RecordingHandlers handlers;
    EXPECT_EQ(XMLScannerResolver::resolveScanner(XStr("Scanner"), &handlers.document, 0, 0, 0, 0, &manager),
        nullptr);
    // A refused name costs nothing: it is settled before anything is taken from the manager, in
    // the short form as in the long one.
    EXPECT_EQ(manager.allocations(), 0u);
}

TEST_F(XMLScannerResolverTest, TheLongFormInstallsTheHandlers)
{
    RecordingHandlers handlers;
    std::unique_ptr<XMLScanner> scanner(XMLScannerResolver::resolveScanner(XMLUni::fgDGXMLScanner,
        &handlers.document, &handlers.docType, &handlers.entities, &handlers.errors, 0));
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->getDocHandler(), &handlers.document);
    EXPECT_EQ(scanner->getDocTypeHandler(), &handlers.docType);
    EXPECT_EQ(scanner->getEntityHandler(), &handlers.entities);
    // The reader manager keeps an entity handler too, so the scanner has to pass its own on or the
    // two would disagree.
    EXPECT_EQ(scanner->getReaderMgr()->getEntityHandler(), &handlers.entities);
    EXPECT_EQ(scanner->getErrorReporter(), &handlers.errors);
}

// Each validating scanner works with validators of its own unless it is
// given one, which stays the caller's.
TEST_F(XMLScannerResolverTest, TheValidatorsOfTheValidatingScanners)
{
    {
        IGXMLScanner scanner(0);
        ASSERT_NE(scanner.getValidator(), nullptr);
        EXPECT_TRUE(scanner.getValidator()->handlesDTD());
        EXPECT_FALSE(scanner.getValidator()->handlesSchema());
        EXPECT_FALSE(scanner.getValidator()->requiresNamespaces());
        EXPECT_FALSE(scanner.getOutsideValidator());
    }
    {
        SGXMLScanner scanner(0);
        ASSERT_NE(scanner.getValidator(), nullptr);
        EXPECT_TRUE(scanner.getValidator()->handlesSchema());
        EXPECT_FALSE(scanner.getValidator()->handlesDTD());
        EXPECT_TRUE(scanner.getValidator()->requiresNamespaces());
    }
    {
        DGXMLScanner scanner(0);
        ASSERT_NE(scanner.getValidator(), nullptr);
        EXPECT_TRUE(scanner.getValidator()->handlesDTD());
    }
    {
        // The default scanner takes a validator of either kind.
        GrammarKindValidator schemaOnly(false, true);
        IGXMLScanner scanner(&schemaOnly);
        EXPECT_EQ(scanner.getValidator(), &schemaOnly);
        EXPECT_TRUE(scanner.getOutsideValidator());
    }
    bool deleted = false;
    // The flag stands outside the scanner's block so that it can be read after the scanner's
    // destructor has run.
    StandInValidator given(&deleted);
    {
        DGXMLScanner scanner(&given);
        EXPECT_EQ(scanner.getValidator(), &given);
    }
    EXPECT_FALSE(deleted);
}

TEST_F(XMLScannerResolverTest, AValidatorOfTheWrongKindIsRefused)
{
    CountingMemoryManager manager;
    {
        DTDValidator dtdValidator;
        ThrownInfo info;
        // The result is dropped because the call is expected to throw. A scanner that did come
        // back would not be freed and would show up in the live blocks counted below.
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { XMLScannerResolver::resolveScanner(XMLUni::fgSGXMLScanner, &dtdValidator, &manager); },
            XMLExcepts::SchemaSeenButInstalledValidatorDoes, &info));
        EXPECT_EQ(info.message, u"A schema was seen but the installed validator does not understand schema");
    }
    {
        SchemaValidator schemaValidator;
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { XMLScannerResolver::resolveScanner(XMLUni::fgDGXMLScanner, &schemaValidator, &manager); },
            XMLExcepts::DOCTYPESeenButInstalledValidatorDoes, &info));
        EXPECT_EQ(info.message, u"A DOCTYPE was seen but the installed validator does not understand DTDs");
    }
    // Nothing of the refused scanners stays behind.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// Without validation the three scan content as the well-formedness scanner
// does; the schema scanner always with namespaces. The DTD reading scanners
// also report the document type declaration, and an empty element as its
// start and end (the default scanner only with namespaces).
TEST_F(XMLScannerResolverTest, TheValidatingScannersScanAsTheWellFormednessScanner)
{
    // Settings are namespaces first, then the exit on the first fatal error. The fourth document
    // uses the prefix q without declaring it and has the exit off, so the events after the error
    // are compared too.
    const std::vector<std::pair<std::string, ScanSettings>> docs = {
        { "<a></b>", { false, true } },
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a x='1'>t&amp;<b/></a>", { false, true } },
        { "<p:a xmlns:p='u' p:x='1'><p:b/></p:a>", { true, true } },
        { "<a q:x='1'><![CDATA[c]]></a>", { true, false } },
    };
    for (const auto& [doc, settings] : docs) {
        SCOPED_TRACE(doc);
        ScannerRig wf("WFXMLScanner");
        const std::vector<std::string> expected = wf.scan(doc, settings);
        std::vector<std::string> withDTD = expected;
        // rfind with position 0 tests for a prefix. The events of the well-formedness scanner lack
        // the declaration, so its five records are put in front by hand.
        if (doc.rfind("<!DOCTYPE", 0) == 0)
            withDTD.insert(withDTD.begin(), { "resetDocType", "doctypeDecl a intSubset", "startIntSubset",
                "elementDecl a model=\"ANY\"", "endIntSubset" });
        // Copied before the split below, because the default scanner without namespaces still
        // reports an empty element in one record.
        const std::vector<std::string> oneEvent = withDTD;
        // The DTD scanner reports an empty element as a start and an end,
        // also without namespaces.
        for (std::size_t index = 0; index < withDTD.size(); ++index) {
            const std::string& record = withDTD[index];
            const std::size_t empty = record.find(" empty");
            // 13 is the length of "startElement " and 6 that of " empty". In "startElement b
            // empty" the marker is found at 14, so the name is the one character at 13. The record
            // becomes "startElement b", and "endElement b" goes in after it. Text behind the
            // marker stays in the start record.
            if (record.rfind("startElement ", 0) == 0 && empty != std::string::npos) {
                // Built first, because the assignment below changes the very string that record
                // refers to, and the insertion may move the whole vector.
                std::string end = "endElement " + record.substr(13, empty - 13);
                withDTD[index] = record.substr(0, empty) + record.substr(empty + 6);
                withDTD.insert(withDTD.begin() + static_cast<std::ptrdiff_t>(index) + 1, end);
            }
        }
        ScannerRig dg("DGXMLScanner");
        EXPECT_EQ(dg.scan(doc, settings), withDTD);
        ScannerRig ig("IGXMLScanner");
        EXPECT_EQ(ig.scan(doc, settings), settings.namespaces ? withDTD : oneEvent);
        ScannerRig sg("SGXMLScanner");
        // The schema scanner is asked for no namespaces and still matches a scan with them. It
        // adds no document type records either, so the plain list fits the DOCTYPE document as
        // well.
        EXPECT_EQ(
            sg.scan(doc, { false, settings.exitOnFatal }), wf.scan(doc, { true, settings.exitOnFatal }));
        EXPECT_TRUE(sg.scanner().getDoNamespaces());
    }
}

} // namespace
} // namespace tolvar::test
