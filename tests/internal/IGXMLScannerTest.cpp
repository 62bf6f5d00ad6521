// The default scanner: a scanner reused for documents, the validators it is
// given, the DTD documents it validates with namespaces, and what the
// schema-validating scanners share at the edges of a document.
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/internal/IGXMLScanner.hpp>
#include <tolvar/internal/SGXMLScanner.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

class IGXMLScannerTest : public LibraryFixture { };

// The records of a scan that are reports.
Records reportsOf(const Records& records)
{
    Records out;
    for (const std::string& record : compactReports(records)) {
        if (record.rfind("error ", 0) == 0 || record.rfind("fatal ", 0) == 0 || record.rfind("warning ", 0) == 0)
            out.push_back(record);
    }
    return out;
}

unsigned int entityCount(NameIdPool<DTDEntityDecl>& pool)
{
    NameIdPoolEnumerator<DTDEntityDecl> entities(&pool);
    unsigned int count = 0;
    while (entities.hasMoreElements()) {
        entities.nextElement();
        ++count;
    }
    return count;
}

TEST_F(IGXMLScannerTest, EachDocumentStartsAfresh)
{
    ScannerRig rig("IGXMLScanner");
    rig.resolver();
    IGXMLScanner& scanner = static_cast<IGXMLScanner&>(rig.scanner());
    scanner.setValidationScheme(XMLScanner::Val_Always);
    scanner.setDoSchema(true);
    rig.scan("<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r i ID #IMPLIED j IDREF #IMPLIED><!ENTITY e 'x'>]>"
             "<r i='a' j='b' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><u/></r>",
        { true, true });
    EXPECT_FALSE(rig.codes().empty());
    EXPECT_TRUE(scanner.getSchemaDriver().getXsiSeen());
    const Grammar* const first = scanner.getGrammar();
    EXPECT_EQ(entityCount(*scanner.getEntityDeclPool()), 6u);

    rig.scan("<r/>", { true, true });
    EXPECT_EQ(scanner.getErrorCount(), 1);
    EXPECT_FALSE(scanner.getSchemaDriver().getXsiSeen());
    EXPECT_EQ(rig.codes(), std::vector<unsigned int> { 2 });
    EXPECT_TRUE(scanner.getIdRefTable()->isEmpty());
    const DTDGrammar* const second = dynamic_cast<const DTDGrammar*>(scanner.getGrammar());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(scanner.getSchemaDriver().getGrammarKind(), Grammar::DTDGrammarType);
    EXPECT_FALSE(second->getElementDeclEnumerator().hasMoreElements());
    // A new DTD grammar holds the five predefined entities.
    EXPECT_EQ(entityCount(*scanner.getEntityDeclPool()), 5u);
}

// A validator given that handles schemas only: a document type declaration
// refuses it when validating, and takes the own DTD validator otherwise;
// the next document starts with the given one again.
TEST_F(IGXMLScannerTest, AGivenValidatorAndTheDocumentTypeDeclaration)
{
    SchemaValidator given;
    ScannerRig rig("IGXMLScanner", &given);
    rig.scanner().setValidationScheme(XMLScanner::Val_Always);
    const std::string text = "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r>t</r>";
    EXPECT_EQ(reportsOf(rig.scan(text, { false, true })),
        (Records { "fatal 292 \"An exception occurred! Type:RuntimeException, Message:A DOCTYPE was seen but the "
                   "installed validator does not understand DTDs\"" }));
    rig.scanner().setValidationScheme(XMLScanner::Val_Never);
    EXPECT_EQ(reportsOf(rig.scan(text, { false, true })), Records {});
    EXPECT_NE(rig.scanner().getValidator(), &given);
    rig.scan("<r/>", { false, true });
    EXPECT_EQ(rig.scanner().getValidator(), &given);

    // A DTD validator given cannot serve a schema grammar.
    DTDValidator dtdGiven;
    ScannerRig dtdRig("IGXMLScanner", &dtdGiven);
    dtdRig.resolver().cacheGrammarFromParse(true);
    dtdRig.scanner().setUseCachedGrammar(true);
    SchemaGrammarBuilder x(u"urn:x", dtdRig.scanner().getURIStringPool());
    x.element(u"e");
    x.registerWith(dtdRig.resolver());
    EXPECT_EQ(reportsOf(dtdRig.scan("<e xmlns='urn:x'/>", { true, true })),
        (Records { "fatal 292 \"An exception occurred! Type:RuntimeException, Message:A schema was seen but the "
                   "installed validator does not understand schema\"" }));
}

// With namespaces, the DTD's elements keep the DTD's rules: a defaulted
// namespace declaration binds the element and its children, and enumerated
// and tokenized attributes are collapsed and validated as without
// namespaces.
TEST_F(IGXMLScannerTest, DTDDocumentsWithNamespaces)
{
    for (const bool namespaces : { true, false }) {
        ScannerRig rig("IGXMLScanner");
        rig.scanner().setValidationScheme(XMLScanner::Val_Always);
        const Records events = compactReports(rig.scan(
            "<!DOCTYPE e [<!ELEMENT e (c)><!ELEMENT c EMPTY><!ATTLIST e xmlns CDATA #FIXED 'u' a (x|y) #IMPLIED "
            "t NMTOKENS #IMPLIED>]><e a=' x ' t='&#9;p  q '><c/></e>",
            { namespaces, true }));
        const Records expected = namespaces
            ? Records { "startElement e uri=5 root a{1}=\"x\"/Enumeration t{1}=\"\\tp q\"/NMTOKENS "
                        "xmlns{1}=\"u\"/default",
                  "startElement c uri=5", "endElement c uri=5", "endElement e uri=5 root", "endDocument" }
            : Records { "startElement e uri=1 root a{4294967295}=\"x\"/Enumeration "
                        "t{4294967295}=\"\\tp q\"/NMTOKENS xmlns{4294967295}=\"u\"/default",
                  "startElement c uri=1 empty", "endElement e uri=1 root", "endDocument" };
        ASSERT_GE(events.size(), expected.size());
        EXPECT_EQ(Records(events.end() - static_cast<std::ptrdiff_t>(expected.size()), events.end()), expected)
            << (namespaces ? "namespaces" : "no namespaces");
        // The tab a reference gave is kept, and is no name character.
        EXPECT_EQ(rig.codes(), std::vector<unsigned int> { 24 });
    }
}

// e of urn:x takes any element laxly and then a; the DTD declares d:c. An
// element the DTD holds, reached from a schema element, is the DTD's, and
// the schema grammar and validator are back after it.
TEST_F(IGXMLScannerTest, AnElementOfTheDTDInsideSchemaElements)
{
    ScannerRig rig("IGXMLScanner");
    rig.resolver().cacheGrammarFromParse(true);
    rig.scanner().setUseCachedGrammar(true);
    rig.scanner().setValidationScheme(XMLScanner::Val_Always);
    SchemaGrammarBuilder x(u"urn:x", rig.scanner().getURIStringPool());
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(##any~lax,a)");
    x.element(u"a", *x.simpleType(u"int"));
    x.element(u"e", t);
    x.registerWith(rig.resolver());
    const std::string dtd = std::string(" SYSTEM '") + TOLVAR_TEST_DATA_DIR + "/igscanner/mixed.dtd'>";
    const std::string body = "<x:e xmlns:x='urn:x' xmlns:d='urn:d'><d:c n=' m '>t</d:c><x:a>";
    const std::string differs = "error 5 \"Root element different from DOCTYPE\"";
    EXPECT_EQ(reportsOf(rig.scan("<!DOCTYPE r" + dtd + body + "1</x:a></x:e>", { true, true })), Records { differs });
    // The DTD's rules for its element, the schema's after it.
    const Records events = compactReports(rig.scan("<!DOCTYPE r" + dtd + body + "z</x:a></x:e>", { true, true }));
    const Records tail = { "startElement e uri=5 prefix=x root xmlns:x{4}=\"urn:x\" xmlns:d{4}=\"urn:d\"",
        "startElement d:c uri=6 prefix=d n{1}=\"m\"/NMTOKEN", "docCharacters \"t\"", "endElement d:c uri=6 prefix=d",
        "startElement a uri=5 prefix=x", "docCharacters \"z\"" };
    EXPECT_NE(std::search(events.begin(), events.end(), tail.begin(), tail.end()), events.end())
        << ::testing::PrintToString(events);
    const Records reports = reportsOf(rig.records());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rfind("error 46 ", 0), 0u) << reports[1];
    // The root the declaration names is the DTD's, which does not declare
    // it; its children still find their grammars.
    const Records rootOfTheDTD = reportsOf(rig.scan("<!DOCTYPE x:e" + dtd + body + "z</x:a></x:e>", { true, true }));
    ASSERT_EQ(rootOfTheDTD.size(), 2u);
    EXPECT_EQ(rootOfTheDTD[0], "error 2 \"Unknown element 'x:e'\"");
    EXPECT_EQ(rootOfTheDTD[1].rfind("error 46 ", 0), 0u) << rootOfTheDTD[1];
}

TEST_F(IGXMLScannerTest, ThePerDepthStatesDoubleWithTheNewHalfZero)
{
    IGXMLScanner ig(0);
    SGXMLScanner sg(0);
    const auto doubles = [](const SchemaValidationDriver& driver, const std::function<void()>& resize) {
        EXPECT_EQ(driver.getContentStatesCapacity(), 16u);
        const std::vector<unsigned int> old(driver.getContentStates(), driver.getContentStates() + 16);
        resize();
        ASSERT_EQ(driver.getContentStatesCapacity(), 32u);
        const unsigned int* const after = driver.getContentStates();
        EXPECT_EQ(std::vector<unsigned int>(after, after + 16), old);
        EXPECT_EQ(std::vector<unsigned int>(after + 16, after + 32), std::vector<unsigned int>(16, 0));
    };
    doubles(ig.getSchemaDriver(), [&] { ig.resizeElemState(); });
    doubles(sg.getSchemaDriver(), [&] { sg.resizeElemState(); });
}

// What the two schema-validating scanners share at the edges of a document.
class SchemaScannerEdgesTest : public LibraryFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(SchemaScannerEdgesTest, ASourceThatCannotBeOpened)
{
    ScannerRig rig(GetParam());
    LocalFileInputSource missing(XStr("/nonexistent/tolvar/doc.xml"));
    for (const bool fatal : { false, true }) {
        missing.setIssueFatalErrorIfNotFound(fatal);
        rig.handlers().log.clear();
        rig.scanner().scanDocument(missing);
        const Records got = reportsOf(rig.records());
        ASSERT_EQ(got.size(), 1u);
        const std::string message = fatal ? "The primary document entity could not be opened. Id="
                                          : "Warning: The primary document entity could not be opened. Id=";
        EXPECT_EQ(got[0].rfind(std::string(fatal ? "fatal 292" : "warning 7")
                      + " \"An exception occurred! Type:RuntimeException, Message:" + message, 0),
            0u)
            << got[0];
        EXPECT_NE(got[0].find("/nonexistent/tolvar/doc.xml"), std::string::npos);
        EXPECT_TRUE(rig.handlers().log.only({ "startDocument" }).empty());
    }
}

// A section before the root element is reported and dropped; the scan goes
// on.
TEST_P(SchemaScannerEdgesTest, ASectionBeforeTheRootElement)
{
    ScannerRig rig(GetParam());
    rig.scanner().setValidationScheme(XMLScanner::Val_Always);
    EXPECT_EQ(compactReports(rig.scan("<![CDATA[x]]><r/>", { true, false })),
        (Records { "fatal 280 \"CDATA is not allowed outside the root element\"", "error 2 \"Unknown element 'r'\"", "startElement r uri=1 root", "endElement r uri=1 root", "endDocument" }));
}

INSTANTIATE_TEST_SUITE_P(Scanners, SchemaScannerEdgesTest, ::testing::Values("IGXMLScanner", "SGXMLScanner"),
    [](const ::testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "IG" : "SG"; });

} // namespace
} // namespace tolvar::test
