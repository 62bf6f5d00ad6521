// Schema grammars loaded by the default and the schema-only scanner: the
// documents schema locations name, read once through the entity handler,
// checked once, the reports of a load gone wrong, and loadGrammar with the
// cached pool.
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include "support/LibraryFixture.hpp"
#include "support/MemoryEntityResolver.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaText.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Feeds schema documents to the scanners and checks what is read, what is reported and which
// grammar results. A test usually stores schema text in documents under a system id, then scans an
// instance whose root names that id, or loads it directly; the resolver on the entity handler
// hands the text back. scan and load clear the earlier reports, so codes and texts describe the
// last run only. Scanner settings and cached grammars last as long as the rig, so the order of
// calls within a test matters.
const std::string kXs = "xmlns:xs='http://www.w3.org/2001/XMLSchema'";
const std::string kXsi = "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";

// An empty targetNamespace leaves both attributes out. Otherwise the target is also the default
// namespace, so unprefixed references in body resolve to the schema's own components: "urn:a"
// gives targetNamespace='urn:a' xmlns='urn:a'.
std::string schema(const std::string& targetNamespace, const std::string& body)
{
    const std::string target = targetNamespace.empty()
        ? std::string()
        : " targetNamespace='" + targetNamespace + "' xmlns='" + targetNamespace + "'";
    return schematext::doc(body, target);
}

// A document whose root r names its schemas.
std::string instance(const std::string& locations, const std::string& rootNamespace = "",
    const std::string& content = "", const std::string& noNamespace = "")
{
    // An empty argument leaves its attribute out: "urn:a a.xsd" with "urn:a" gives an r with
    // xmlns='urn:a' and xsi:schemaLocation='urn:a a.xsd', and no xsi:noNamespaceSchemaLocation.
    // Values go in unescaped between single quotes, so they must not contain one.
    std::string text = "<r " + kXsi;
    if (!rootNamespace.empty())
        text += " xmlns='" + rootNamespace + "'";
    if (!locations.empty())
        text += " xsi:schemaLocation='" + locations + "'";
    if (!noNamespace.empty())
        text += " xsi:noNamespaceSchemaLocation='" + noNamespace + "'";
    return text + ">" + content + "</r>";
}

// The parameter is the scanner name handed to ScannerRig, so the parameterized tests below run
// once per scanner with the same expectations.
class SchemaGrammarLoadingTest : public LibraryFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        makeRig();
    }
    void TearDown() override
    {
        // The rig goes first, because makeRig can give its scanner a bare pointer to a validator;
        // the base fixture's TearDown comes last, after the library objects are gone.
        rig.reset();
        userValidator.reset();
        LibraryFixture::TearDown();
    }
    void makeRig(XMLValidator* const validator = nullptr)
    {
        rig = std::make_unique<ScannerRig>(GetParam(), validator);
        rig->resolver();
        XMLScanner& scanner = rig->scanner();
        scanner.setDoNamespaces(true);
        scanner.setDoSchema(true);
        // With validation always on, an element that has no grammar is reported as unknown, so an
        // empty report list also shows that the schema was found. The test of Val_Auto overrides
        // this.
        scanner.setValidationScheme(XMLScanner::Val_Always);
        // The lambda looks into documents when a location is resolved, not now, so a test may add
        // schemas after the rig is made.
        rig->handlers().entities.setResolver(
            [this](const XMLCh*, const XMLCh* const systemId, const XMLCh*) { return documents.source(systemId); });
    }
    bool isDefaultScanner() const { return std::string(GetParam()) == "IGXMLScanner"; }

    void scan(const std::string& text)
    {
        rig->handlers().errors.clear();
        MemoryDocument doc(text, "doc.xml");
        rig->scanner().scanDocument(doc.source());
    }
    // The named document comes straight from documents, without passing the entity handler; only
    // what it imports goes that way. The name must have been added beforehand, since the source is
    // dereferenced at once.
    Grammar* load(const std::string& name, const bool toCache = true)
    {
        rig->handlers().errors.clear();
        std::unique_ptr<InputSource> source(documents.source(XStr(name.c_str())));
        return rig->scanner().loadGrammar(*source, Grammar::SchemaGrammarType, toCache);
    }
    std::vector<unsigned int> codes() const { return rig->handlers().errors.codes(); }
    // One string per report, the code, a space and the message, as in "297 Fatal error encountered
    // during schema scan".
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const ErrorReport& report : rig->handlers().errors.reports())
            out.push_back(std::to_string(report.code) + " " + narrow(XStr(report.text.c_str())));
        return out;
    }

    // Declared before the rig, and so destroyed after it: the rig's resolver reads documents
    // through the fixture.
    MemoryEntityResolver documents;
    std::unique_ptr<DTDValidator> userValidator;
    std::unique_ptr<ScannerRig> rig;
};

TEST_P(SchemaGrammarLoadingTest, EachDocumentIsReadOnceThroughTheEntityHandler)
{
    // Reads are the streams made from the sources the resolver gives.
    std::map<std::string, int> reads;
    // Counts streams instead of resolver calls, because a location may be asked for again without
    // being read again.
    class CountedSource : public MemBufInputSource {
    public:
        CountedSource(const std::string& text, const XMLCh* const systemId, int& count)
            : MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()),
                  systemId)
            , fCount(count)
        {
        }
        BinInputStream* makeStream() const override
        {
            ++fCount;
            return MemBufInputSource::makeStream();
        }

    private:
        // Refers to an entry of reads. Map entries stay in place while others are added, so the
        // reference holds during a scan; the map is cleared only between scans.
        int& fCount;
    };
    std::map<std::string, std::string> texts;
    rig->handlers().entities.setResolver([&](const XMLCh*, const XMLCh* const systemId, const XMLCh*) -> InputSource* {
        const std::string id = narrow(systemId);
        // Called only so that documents records the question for timesAsked; the text served here
        // comes from the local map.
        documents.source(systemId);
        return texts.count(id) ? new CountedSource(texts[id], systemId, reads[id]) : nullptr;
    });

    // a imports b, which imports a; the instance names both.
    texts["a.xsd"] = schema("urn:a", "<xs:import namespace='urn:b' schemaLocation='b.xsd'/><xs:element name='r'/>");
    texts["b.xsd"] = schema("urn:b", "<xs:import namespace='urn:a' schemaLocation='a.xsd'/><xs:element name='e'/>");
    // a.xsd is named by the instance and by b.xsd, b.xsd by the instance and by a.xsd. The imports
    // form a circle, yet one stream each is expected.
    scan(instance("urn:a a.xsd urn:b b.xsd", "urn:a", "<e xmlns='urn:b'/>"));
    // The local map texts hides the fixture's method, hence the explicit this.
    EXPECT_EQ(this->texts(), std::vector<std::string> {});
    EXPECT_EQ(reads, (std::map<std::string, int> { { "a.xsd", 1 }, { "b.xsd", 1 } }));
    // Every location went to the entity handler first.
    EXPECT_GE(documents.timesAsked("a.xsd"), 1u);
    EXPECT_GE(documents.timesAsked("b.xsd"), 1u);

    // A second pair for a namespace that has a grammar is not even asked.
    texts["a2.xsd"] = schema("urn:a", "<xs:element name='other'/>");
    documents.clearAsked();
    reads.clear();
    scan(instance("urn:a a.xsd urn:a a2.xsd", "urn:a"));
    EXPECT_EQ(documents.timesAsked("a2.xsd"), 0u);
    // A new document reads its schemas again: a.xsd and its import.
    EXPECT_EQ(reads, (std::map<std::string, int> { { "a.xsd", 1 }, { "b.xsd", 1 } }));
    EXPECT_EQ(this->texts(), std::vector<std::string> {});
}

TEST_P(SchemaGrammarLoadingTest, AnotherTargetNamespaceIsReportedAndKeptUnderItsOwn)
{
    documents.add("s.xsd", schema("urn:y", "<xs:element name='r'/>"));
    scan(instance("urn:x s.xsd", "urn:y"));
    // The grammar is made for urn:y, which the root then finds.
    EXPECT_EQ(texts(),
        std::vector<std::string> { "69 Schema in s.xsd has a different target namespace from the one specified in "
                                   "the instance document urn:x." });
    EXPECT_NE(rig->resolver().getGrammar(XStr("urn:y")), nullptr);

    // With a grammar for urn:y already there, nothing is built.
    documents.add("y.xsd", schema("urn:y", "<xs:element name='r'/>"));
    documents.add("s2.xsd", schema("urn:y", "<xs:element name='r'/><xs:element name='only-in-s2'/>"));
    // y.xsd comes first in the list, so urn:y has its grammar by the time s2.xsd is read. The
    // mismatch with urn:x is still reported.
    scan(instance("urn:y y.xsd urn:x s2.xsd", "urn:y"));
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 69 }));
    SchemaGrammar* const grammar = static_cast<SchemaGrammar*>(rig->resolver().getGrammar(XStr("urn:y")));
    ASSERT_NE(grammar, nullptr);
    const unsigned int uriId = rig->scanner().getURIStringPool()->getId(XStr("urn:y"));
    // Both schemas declare r, so finding it shows that the lookup works; only the second name
    // tells which schema the grammar was built from.
    EXPECT_NE(grammar->getElemDecl(uriId, XStr("r"), 0, -1), nullptr);
    EXPECT_EQ(grammar->getElemDecl(uriId, XStr("only-in-s2"), 0, -1), nullptr);
}

TEST_P(SchemaGrammarLoadingTest, TheExternalNoNamespaceLocationServesADocumentWithoutHints)
{
    documents.add("n.xsd", schema("", "<xs:element name='r'><xs:complexType/></xs:element>"));
    // Set on the scanner, not in the document: neither instance below carries an xsi attribute.
    // The type of r is empty, so the child in the second one must be reported if the grammar is
    // really applied.
    rig->scanner().setExternalNoNamespaceSchemaLocation("n.xsd");
    scan("<r/>");
    EXPECT_EQ(texts(), std::vector<std::string> {});
    scan("<r><unexpected/></r>");
    EXPECT_FALSE(codes().empty());
}

TEST_P(SchemaGrammarLoadingTest, ASchemaThatIsNotWellFormedEndsTheParse)
{
    documents.add("bad.xsd", "<xs:schema " + kXs + "><xs:element name='r'></xs:schema>");
    scan(instance("", "", "", "bad.xsd"));
    // The first report is the schema's own well-formedness error, the second the one that ends the
    // instance's parse.
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1], "297 Fatal error encountered during schema scan");
    // Going on after fatal errors, the parse is not ended there.
    rig->scanner().setExitOnFirstFatal(false);
    scan(instance("", "", "", "bad.xsd"));
    for (const unsigned int code : codes())
        EXPECT_NE(code, 297u);
}

// The importing schema's grammar is the resolver's before the imported
// document's fatal error ends the load or the parse: it is deleted once,
// by the resolver, at the next reset.
TEST_P(SchemaGrammarLoadingTest, AFatalErrorInAnImportedDocumentLeavesTheImportersGrammarToTheResolver)
{
    documents.add("a.xsd", schema("urn:a", "<xs:import namespace='urn:b' schemaLocation='b.xsd'/><xs:element name='r'/>"));
    documents.add("b.xsd", "<xs:schema " + kXs + " targetNamespace='urn:b'><xs:element name='r'></xs:schema>");
    // Three ways to the same failure on one scanner: a direct load, a schemaLocation pair and a
    // no-namespace location. Each later run resets what the one before left behind, which is where
    // a grammar deleted twice would show.
    EXPECT_EQ(load("a.xsd", false), nullptr);
    EXPECT_FALSE(codes().empty());
    scan(instance("urn:a a.xsd", "urn:a"));
    EXPECT_FALSE(codes().empty());
    scan(instance("", "", "", "a.xsd"));
    EXPECT_FALSE(codes().empty());
}

// A name the DOM refuses (a local part that is no name) ends the schema
// document's tree with a DOMException: the load and the parse report it as
// a fatal error of the schema and go on, throwing nothing.
TEST_P(SchemaGrammarLoadingTest, ANameTheSchemaTreeRefusesIsAFatalErrorOfTheSchema)
{
    // The prefix is fine, but the local part 0element starts with a digit, which no XML name may.
    documents.add("p.xsd", "<xs:schema " + kXs + "><xs:element name='r'/><xs:0element name='b'/></xs:schema>");
    for (const bool exitOnFatal : { true, false }) {
        rig->scanner().setExitOnFirstFatal(exitOnFatal);
        EXPECT_NO_THROW(load("p.xsd", false));
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts()[0], "292 An exception occurred! Type:DOMException, Message:NAMESPACE_ERR");
        EXPECT_NO_THROW(scan(instance("", "", "", "p.xsd")));
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts()[0], "292 An exception occurred! Type:DOMException, Message:NAMESPACE_ERR");
    }
}

TEST_P(SchemaGrammarLoadingTest, ASchemaThatCannotBeOpenedIsOnlyAWarning)
{
    // This name is never added to documents, so nothing can be opened under it.
    scan(instance("", "", "", "missing.xsd"));
    const std::vector<ErrorReport>& reports = rig->handlers().errors.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].severity, XMLErrorReporter::ErrType_Warning);
    // Without a grammar the root is unknown.
    EXPECT_EQ(codes().back(), 2u);
}

TEST_P(SchemaGrammarLoadingTest, AGrammarTurnsValidationAutoOnForTheElementBeingStarted)
{
    documents.add("n.xsd", schema("", "<xs:element name='r' type='xs:int'/>"));
    rig->scanner().setValidationScheme(XMLScanner::Val_Auto);
    // Validation is off until the grammar is found, which happens while r's own start tag is being
    // read. The text "seven" is no xs:int, so the datatype error shows that r itself is validated,
    // not just what comes after it.
    scan(instance("", "", "seven", "n.xsd"));
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 46 }));
}

TEST_P(SchemaGrammarLoadingTest, BillionLaughsInASchemaDocumentEndsAtTheGuard)
{
    std::string laughs = "<!DOCTYPE xs:schema [<!ENTITY l0 'haha'>";
    // Each entity refers ten times to the one before, so l9 stands for 10^9 copies of the four
    // characters of l0.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]>" + schema("", "<xs:annotation><xs:documentation>&l9;</xs:documentation></xs:annotation>");
    documents.add("laughs.xsd", laughs);
    SecurityManager security;
    // The instance declares no entities, so a 172 can only come from the schema document: the
    // limit set here has to reach the parser that reads it.
    rig->scanner().setSecurityManager(&security);
    const double seconds = runOnSmallStack([&] { scan(instance("", "", "", "laughs.xsd")); }, 1024 * 1024);
    // The bound is scaled for slow builds and busy machines; it is there to tell a stopped
    // expansion from a complete one.
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
    const std::vector<unsigned int> got = codes();
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0], 172u);
}

TEST_P(SchemaGrammarLoadingTest, LoadGrammarCompilesChecksAndCaches)
{
    documents.add("c.xsd", schema("urn:c", "<xs:element name='r'/>"));
    rig->scanner().setSchemaFullChecking(true);
    // Taken before the load, to be compared afterwards: loading must leave the scanner's current
    // grammar alone.
    Grammar* const current = rig->scanner().getGrammar();
    Grammar* const loaded = load("c.xsd");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(texts(), std::vector<std::string> {});
    EXPECT_TRUE(loaded->isValidated());
    EXPECT_EQ(loaded->getGrammarType(), Grammar::SchemaGrammarType);
    EXPECT_EQ(narrow(loaded->getTargetNamespace()), "urn:c");
    // The grammar in force is not the loaded one.
    EXPECT_EQ(rig->scanner().getGrammar(), current);

    // A second load for the namespace cannot be cached.
    EXPECT_EQ(load("c.xsd"), nullptr);
    EXPECT_EQ(texts(),
        std::vector<std::string> {
            "156 Warning: No caching of grammar set, a grammar with same key found in the cache pool." });

    // A document that uses the cached grammar reads nothing.
    documents.clearAsked();
    // From here on the scanner may take grammars from the pool that the first load filled; the
    // failed second load did not replace that entry.
    rig->scanner().setUseCachedGrammar(true);
    scan(instance("urn:c c.xsd", "urn:c"));
    EXPECT_EQ(texts(), std::vector<std::string> {});
    EXPECT_TRUE(documents.asked().empty()) << ::testing::PrintToString(documents.asked());
}

TEST_P(SchemaGrammarLoadingTest, ACachedGrammarIsCheckedOnceForAllItsDocuments)
{
    // The content model is (a?, a). On meeting an a, a parser cannot tell which of the two
    // particles it matches without looking ahead, which breaks the rule of unique particle
    // attribution.
    documents.add("upa.xsd",
        schema("urn:u",
            "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='a' minOccurs='0'/>"
            "<xs:element name='a'/></xs:sequence></xs:complexType></xs:element>"));
    rig->scanner().setSchemaFullChecking(true);
    // The violation is reported, but the grammar is still returned and cached.
    ASSERT_NE(load("upa.xsd"), nullptr);
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 88 }));
    rig->scanner().setUseCachedGrammar(true);
    for (int i = 0; i < 2; ++i) {
        // Full checking is still on, so a repeated check would report 88 again. The single a is
        // valid content, matching the required particle, and leaves nothing else to report.
        scan(instance("urn:u upa.xsd", "urn:u", "<a xmlns=''/>"));
        EXPECT_EQ(texts(), std::vector<std::string> {});
    }
}

TEST_P(SchemaGrammarLoadingTest, APlainPathLocationIsALocalFileUnlessURIsMustConform)
{
    ScopedTempDirectory folder;
    folder.writeFile("n.xsd", schema("", "<xs:element name='r' type='xs:int'/>"));
    folder.writeFile("doc.xml", instance("", "", "1", "n.xsd"));
    // Without a resolver the scanner has to find n.xsd itself, relative to the folder of doc.xml.
    rig->handlers().entities.setResolver(nullptr);
    LocalFileInputSource doc(XStr((folder.path() + "/doc.xml").c_str()));
    rig->scanner().scanDocument(doc);
    EXPECT_EQ(texts(), std::vector<std::string> {});

    rig->scanner().setStandardUriConformant(true);
    // scanDocument is called directly here, not through scan, so the earlier reports must be
    // cleared by hand.
    rig->handlers().errors.clear();
    // The same file as before; only the setting differs. The plain path is now refused as a
    // malformed URL instead of being tried as a local file.
    rig->scanner().scanDocument(doc);
    ASSERT_FALSE(codes().empty());
    EXPECT_EQ(codes()[0], 292u);
    EXPECT_NE(texts()[0].find("MalformedURLException"), std::string::npos) << texts()[0];
}

INSTANTIATE_TEST_SUITE_P(Scanners, SchemaGrammarLoadingTest, ::testing::Values("IGXMLScanner", "SGXMLScanner"));

// Stands outside the parameterized suite because it concerns the default scanner alone and needs a
// validator of its own.
TEST_F(LibraryFixture, ADTDValidatorGivenToTheDefaultScannerRefusesSchemas)
{
    MemoryEntityResolver documents;
    documents.add("n.xsd", schema("", "<xs:element name='r'/>"));
    // Declared before the rig, so that it outlives the scanner that is given its address.
    DTDValidator given;
    ScannerRig rig("IGXMLScanner", &given);
    rig.resolver();
    rig.scanner().setDoNamespaces(true);
    rig.scanner().setDoSchema(true);
    rig.scanner().setValidationScheme(XMLScanner::Val_Always);
    rig.handlers().entities.setResolver(
        [&](const XMLCh*, const XMLCh* const systemId, const XMLCh*) { return documents.source(systemId); });
    MemoryDocument doc(instance("", "", "", "n.xsd"));
    rig.scanner().scanDocument(doc.source());
    const std::vector<ErrorReport>& reports = rig.handlers().errors.reports();
    // Exactly one report: the exception ends the parse, so no unknown element is reported for r
    // after it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 292u);
    EXPECT_EQ(narrow(XStr(reports[0].text.c_str())),
        "An exception occurred! Type:RuntimeException, Message:A schema was seen but the installed validator does "
        "not understand schema");
}

} // namespace
} // namespace tolvar::test
