// Schemas of several documents: include (chameleon includes too), import
// into grammars of their own, and redefine with its renaming, served from
// memory through the loading scanner's entity handler; what each compiles
// into, how often each document is asked for, and the reports.
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SchemaAttributeText.hpp"
#include "support/SchemaDocuments.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Texts = std::vector<std::string>;
using Codes = std::vector<unsigned int>;
using Documents = std::map<std::string, std::string>;

// A document of the namespace urn:t whose names are unprefixed.
std::string tdoc(const std::string& body, const std::string& attributes = "")
{
    // The extra attributes are appended as they are, so a caller's text has to begin with a space:
    // " xmlns:b='urn:b'" lands behind xmlns='urn:t'. The default namespace is what makes an
    // unprefixed type='S' or ref='G' in the body mean urn:t.
    return schemaText(body, " targetNamespace='urn:t' xmlns='urn:t'" + attributes);
}

// Nothing is escaped here or in the helpers below. The text goes straight between single quotes,
// so an argument holding an apostrophe, an ampersand or a less-than sign would change the markup
// itself.
std::string include(const std::string& location)
{
    return "<xs:include schemaLocation='" + location + "'/>";
}

std::string import(const std::string& nameSpace, const std::string& location)
{
    return "<xs:import namespace='" + nameSpace + "' schemaLocation='" + location + "'/>";
}

// The content holds the new definitions as markup, usually made by the helpers below; an empty
// string gives a redefine that replaces nothing.
std::string redefine(const std::string& location, const std::string& content)
{
    return "<xs:redefine schemaLocation='" + location + "'>" + content + "</xs:redefine>";
}

std::string complexType(const std::string& name, const std::string& content)
{
    return "<xs:complexType name='" + name + "'>" + content + "</xs:complexType>";
}

// The base is a QName as the document would write it: "xs:int" names a built-in, while a bare "T"
// resolves through the default namespace, which is how the redefine tests let a type restrict
// itself.
std::string simpleType(const std::string& name, const std::string& base, const std::string& facets = "")
{
    return "<xs:simpleType name='" + name + "'><xs:restriction base='" + base + "'>" + facets
        + "</xs:restriction></xs:simpleType>";
}

std::string attGroup(const std::string& name, const std::string& content)
{
    return "<xs:attributeGroup name='" + name + "'>" + content + "</xs:attributeGroup>";
}

// Types declared in a schema are registered under "namespace,name", such as "urn:t,S"; built-ins
// go by the bare name, such as "int". A null grammar gives null, so a failed compile shows up as a
// failed expectation instead of a crash.
DatatypeValidator* validatorOf(SchemaGrammar* const grammar, const char* const key)
{
    return grammar ? grammar->getDatatypeRegistry()->getDatatypeValidator(XStr(key)) : nullptr;
}

// The data directory is a macro holding a string literal, joined to "/schema/" by the
// preprocessor's literal concatenation. Binary mode keeps line ends as stored. A file that cannot
// be opened gives an empty string and no error here, so the failure appears in the compile that
// follows.
std::string readFixture(const char* const name)
{
    std::ifstream in(std::string(TOLVAR_TEST_DATA_DIR "/schema/") + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TraverseSchemaIncludeTest : public LibraryFixture {
protected:
    // The documents are created after the base fixture is set up and destroyed before it is torn
    // down; keep this nesting, so that no grammar or scanner outlives what the base provides.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        run = std::make_unique<SchemaDocuments>();
    }
    void TearDown() override
    {
        run.reset();
        LibraryFixture::TearDown();
    }
    // Documents are handed to the entity handler under the name that a schemaLocation must use.
    // They stay in the run, as do grammars and reports, so a second call in one test builds on the
    // first. The main text is passed to the compile directly and is not added to the handler here.
    SchemaGrammar* compile(const Documents& documents, const std::string& main, const SchemaSettings& settings = {})
    {
        for (const auto& document : documents)
            run->add(document.first, document.second);
        return run->compile(main, settings);
    }
    Codes codes() { return run->harness().codes(); }
    Texts texts() { return run->harness().texts(); }
    // The harness's URI pool is passed along because attribute definitions carry namespace ids;
    // the pool turns them back into text such as "top@urn:t".
    Texts usesOf(const char* const ns, const char* const type)
    {
        return attributeUsesOf(run->complexType(ns, type), run->harness().uriPool());
    }

    // Owned by the fixture. The test of long chains replaces it halfway to start from an empty
    // state.
    std::unique_ptr<SchemaDocuments> run;
};

// Documents, the main one, and the reports; the text of the first report
// when it matters.
struct ReportCase {
    // Printed with a failure, since the table cases share the same expectation lines.
    const char* what;
    Documents documents;
    std::string main;
    // The complete list in the order reported; one report too many fails the case as surely as a
    // missing one.
    Codes codes;
    // Null leaves the wording unchecked and compares the codes alone.
    const char* firstText;
};

// A run of its own per case keeps grammars, records of documents read and reports from leaking
// into the next one. Without that, a second case using urn:t or b.xsd could find them already
// known.
void expectReports(const ReportCase& c)
{
    SchemaDocuments run;
    for (const auto& document : c.documents)
        run.add(document.first, document.second);
    run.compile(c.main);
    EXPECT_EQ(run.harness().codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.harness().texts());
    // The check for an empty list guards the index: when reports were expected and none came, the
    // comparison above has already failed and there is no first text to read.
    if (c.firstText && !run.harness().texts().empty()) {
        EXPECT_EQ(run.harness().texts()[0], c.firstText) << c.what;
    }
}

// Wrong uses of include, import and redefine, side by side. A missing schemaLocation gives two
// reports, 94 and then 90, while an empty one gives 90 alone because the attribute is present. A
// namespace mismatch has its own code for each element: 91 for include, 88 for import, 134 for
// redefine.
TEST_F(TraverseSchemaIncludeTest, IncludeAndImportReports)
{
    // Shares the target namespace of the main documents, so cases using it fail for the reason
    // they name and not for a mismatch of namespaces.
    const std::string b = tdoc(complexType("B", ""));
    const ReportCase cases[] = {
        { "include without location", {}, tdoc("<xs:include/>"), { 94, 90 },
            nullptr },
        { "include with an empty location", {}, tdoc("<xs:include schemaLocation=''/>"), { 90 },
            "A schemaLocation attribute must be specified on 'include' element." },
        { "include of another namespace", { { "b.xsd", schemaText("", " targetNamespace='urn:c'") } },
            tdoc(include("b.xsd")), { 91 }, "Included schema 'b.xsd' has a different targetNameSpace 'urn:c'" },
        { "include with content", { { "b.xsd", b } },
            tdoc("<xs:include schemaLocation='b.xsd'><xs:annotation/><xs:element/></xs:include>"), { 92 },
            "At most one <annotation> element is expected in the content." },
        { "include after a component", { { "b.xsd", b } }, tdoc(complexType("A", "") + include("b.xsd")), { 33 },
            nullptr },
        { "import of its own namespace", { { "b.xsd", b } }, tdoc(import("urn:t", "b.xsd")), { 103 },
            "The namespace of an <import> element must be different from the targetNamespace of the <import>ing "
            "schema" },
        { "import without namespace into a schema without one", { { "b.xsd", schemaText("") } },
            schemaText("<xs:import schemaLocation='b.xsd'/>"), { 104 },
            "If the namespace on an <import> element is not present, the <import>ing schema must have a "
            "targetNamespace" },
        { "import of a document of another namespace", { { "b.xsd", schemaText("", " targetNamespace='urn:c'") } },
            tdoc(import("urn:b", "b.xsd")), { 88 },
            "Imported schema 'b.xsd' has a different targetNameSpace 'urn:c' from what's declared 'urn:b'" },
        { "import with content", {},
            tdoc("<xs:import namespace='urn:b'><xs:element/></xs:import>"), { 92 }, nullptr },
        { "redefine without location", {}, tdoc("<xs:redefine/>"), { 94, 90 }, nullptr },
        { "redefine of another namespace", { { "b.xsd", schemaText("", " targetNamespace='urn:c'") } },
            tdoc(redefine("b.xsd", "")), { 134 }, "Redefined schema 'b.xsd' has a different targetNameSpace 'urn:c'." },
        { "redefine of an included document", { { "b.xsd", b } }, tdoc(include("b.xsd") + redefine("b.xsd", "")),
            { 158 }, "Invalid Redefine: 'b.xsd' has already been included or redefined" },
    };
    for (const ReportCase& c : cases)
        expectReports(c);
}

TEST_F(TraverseSchemaIncludeTest, IncludedComponentsJoinTheIncluder)
{
    // b.xsd has no target namespace: its unprefixed references resolve to
    // the includer's namespace.
    const Documents documents = {
        { "b.xsd",
            schemaText(simpleType("S", "xs:int", "<xs:maxInclusive value='9'/>")
                + attGroup("G", "<xs:attribute name='g' type='S'/>")
                + complexType("C", "<xs:attribute name='a' type='S'/><xs:attributeGroup ref='G'/>")
                + "<xs:attribute name='top' type='S'/>") },
        { "c.xsd", tdoc(complexType("D", "<xs:attribute ref='top'/>")) },
    };
    // The second include of b.xsd is deliberate and comes after c.xsd, so the repeat is not merely
    // the previous document again. D in c.xsd refers to the attribute top although c.xsd does not
    // include b.xsd itself: both documents feed the one grammar of the includer.
    SchemaGrammar* const grammar
        = compile(documents, tdoc(include("b.xsd") + include("c.xsd") + include("b.xsd")
            + complexType("T", "<xs:attribute name='t' type='S'/><xs:attributeGroup ref='G'/>")));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    EXPECT_EQ(usesOf("urn:t", "C"), (Texts { "a Implied SimpleType", "g Implied SimpleType" }));
    // A reference to a global attribute carries its namespace, here the includer's, as b.xsd
    // declares none. The local attributes a, g and t carry no namespace and therefore show no
    // suffix.
    EXPECT_EQ(usesOf("urn:t", "D"), (Texts { "top@urn:t Implied SimpleType" }));
    // Uses are expected in order of name, not of declaration: T declares t before it refers to the
    // group, yet g comes first.
    EXPECT_EQ(usesOf("urn:t", "T"), (Texts { "g Implied SimpleType", "t Implied SimpleType" }));
    DatatypeValidator* const s = validatorOf(grammar, "urn:t,S");
    ASSERT_NE(s, nullptr);
    // Unqualified local attributes are filed under the id of the empty namespace, so that id is
    // needed to look up a.
    const unsigned int empty = run->harness().uriPool().getId(XStr(""));
    // The same validator object is expected, not an equal one: the type reference inside b.xsd and
    // the registry of the includer must lead to a single S.
    EXPECT_EQ(run->complexType("urn:t", "C")->getAttDef(XStr("a"), static_cast<int>(empty))->getDatatypeValidator(), s);
    // The same document included twice is asked for and read once.
    EXPECT_EQ(run->requests("b.xsd"), 1u);
    EXPECT_EQ(run->requests("c.xsd"), 1u);
}

// Every loop of documents stops at the record of a document already read:
// each document is asked for once and only the Parts' reports come.
TEST_F(TraverseSchemaIncludeTest, CyclesOfDocumentsAreReadOnce)
{
    struct Case {
        const char* what;
        Documents documents;
        std::string main;
        // Doubles as the full list of documents that may be asked for, since its size is compared
        // with the number of requests.
        std::map<std::string, std::size_t> requests;
    };
    // The import case also checks that B may refer to an attribute which the main document
    // declares after its import element. Compiling the main text does not count as a request, so
    // the 1 for main.xsd comes from the document that names it.
    const Case cases[] = {
        { "A includes B includes A", { { "b.xsd", tdoc(include("main.xsd") + complexType("B", "")) } },
            tdoc(include("b.xsd") + complexType("A", "")), { { "b.xsd", 1 }, { "main.xsd", 1 } } },
        { "A imports B imports A",
            { { "b.xsd",
                schemaText(import("urn:t", "main.xsd") + complexType("B", "<xs:attribute ref='t:a'/>"),
                    " targetNamespace='urn:b' xmlns:t='urn:t'") } },
            tdoc(import("urn:b", "b.xsd") + "<xs:attribute name='a'/>"), { { "b.xsd", 1 }, { "main.xsd", 1 } } },
        { "A includes itself", {}, tdoc(include("main.xsd") + complexType("A", "")), { { "main.xsd", 1 } } },
        { "A redefines itself", {}, tdoc(redefine("main.xsd", complexType("A", "")) + complexType("A", "")),
            { { "main.xsd", 1 } } },
    };
    for (const Case& c : cases) {
        SchemaDocuments cycle;
        for (const auto& document : c.documents)
            cycle.add(document.first, document.second);
        // The loop has to be able to close: without the main text in the handler, a reference back
        // to main.xsd would find no document there.
        cycle.add("main.xsd", c.main);
        cycle.compile(c.main);
        EXPECT_TRUE(cycle.harness().codes().empty())
            << c.what << ": " << ::testing::PrintToString(cycle.harness().texts());
        for (const auto& expected : c.requests)
            EXPECT_EQ(cycle.requests(expected.first), expected.second) << c.what << ": " << expected.first;
        // Catches requests for names the case does not list. It relies on the expected counts all
        // being 1; a case expecting 2 for some document would need a sum here instead.
        EXPECT_EQ(cycle.requested().size(), c.requests.size()) << c.what;
    }
}

TEST_F(TraverseSchemaIncludeTest, ImportedNamespacesGetGrammarsOfTheirOwn)
{
    const Documents documents = {
        { "b.xsd",
            schemaText(simpleType("S", "xs:string", "<xs:maxLength value='3'/>")
                    + "<xs:attribute name='ba' type='b:S'/>" + attGroup("G", "<xs:attribute name='bg'/>")
                    + complexType("BT", "<xs:attribute name='local'/>"),
                " targetNamespace='urn:b' xmlns:b='urn:b'") },
    };
    // The importer binds the prefix b itself; the binding inside b.xsd serves that document alone.
    // T takes an attribute, an attribute group and a type from the other namespace, which covers
    // three kinds of lookup across grammars.
    SchemaGrammar* const grammar = compile(documents,
        tdoc(import("urn:b", "b.xsd")
                + complexType("T",
                    "<xs:attribute ref='b:ba'/><xs:attributeGroup ref='b:G'/><xs:attribute name='t' type='b:S'/>")
                + complexType("U", "<xs:attribute name='u'/>"),
            " xmlns:b='urn:b'"));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    SchemaGrammar* const imported = run->grammar("urn:b");
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported, grammar);
    EXPECT_EQ(narrow(imported->getTargetNamespace()), "urn:b");
    EXPECT_NE(validatorOf(imported, "urn:b,S"), nullptr);
    // The importer uses b:S for its attribute t, yet the type must not be copied into its own
    // registry under that key.
    EXPECT_EQ(validatorOf(grammar, "urn:b,S"), nullptr);
    EXPECT_NE(run->complexType("urn:b", "BT"), nullptr);
    // The attribute bg is local to the imported group and so has no namespace, although it was
    // declared in a document of urn:b; ba is global and keeps its own.
    EXPECT_EQ(usesOf("urn:t", "T"),
        (Texts { "ba@urn:b Implied SimpleType", "bg Implied SimpleType", "t Implied SimpleType" }));
    // After the import, the importing document's grammar is current again.
    EXPECT_EQ(usesOf("urn:t", "U"), (Texts { "u Implied SimpleType" }));
    EXPECT_EQ(run->complexType("urn:b", "U"), nullptr);
}

TEST_F(TraverseSchemaIncludeTest, AnImportOfAKnownNamespaceReadsNothing)
{
    // Puts a grammar for urn:b into the same run under the document name b.xsd. The second compile
    // must find it there, which is why the run is not renewed between the two.
    run->compile(schemaText("<xs:attribute name='a'/>", " targetNamespace='urn:b'"), {}, "b.xsd");
    ASSERT_NE(run->grammar("urn:b"), nullptr);
    // No location: the namespace is usable all the same; a location is not
    // read either.
    run->compile(tdoc("<xs:import namespace='urn:b'/><xs:import namespace='urn:b' schemaLocation='other.xsd'/>"
                          + complexType("T", "<xs:attribute ref='b:a'/>"),
        " xmlns:b='urn:b'"));
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    EXPECT_EQ(usesOf("urn:t", "T"), (Texts { "a@urn:b Implied SimpleType" }));
    // The handler is still asked once for the location, but it has no such document and no warning
    // follows: the known grammar makes the missing document irrelevant.
    EXPECT_EQ(run->requests("other.xsd"), 1u);
}

TEST_F(TraverseSchemaIncludeTest, OrdersImportInventory)
{
    // The inventory is served from memory under the name the import uses, while its text comes
    // from the data directory. The test below compiles the same orders.xsd directly from the file.
    SchemaGrammar* const orders
        = compile({ { "inventory.xsd", readFixture("inventory.xsd") } }, readFixture("orders.xsd"));
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    SchemaGrammar* const inventory = run->grammar("urn:example:inventory");
    ASSERT_NE(inventory, nullptr);
    EXPECT_NE(inventory, orders);
    EXPECT_EQ(run->requests("inventory.xsd"), 1u);
    EXPECT_EQ(usesOf("urn:example:orders", "Line"),
        (Texts { "qty Default='1' SimpleType", "sku Required SimpleType" }));
    EXPECT_EQ(usesOf("urn:example:orders", "Price"), (Texts { "currency Required SimpleType" }));
    EXPECT_EQ(usesOf("urn:example:orders", "Order"),
        (Texts { "customer Required SimpleType", "date Required SimpleType", "id Required ID",
            "status Default='open' SimpleType" }));
    // Namespace ids belong to the harness's pool, so the id is taken from there and serves both
    // the element lookup and the comparison with the particle at the end.
    const unsigned int inventoryId = run->harness().uriPool().getId(XStr("urn:example:inventory"));
    EXPECT_NE(inventory->getElemDecl(inventoryId, XStr("item"), nullptr, -1), nullptr);
    const ComplexTypeInfo* const line = run->complexType("urn:example:orders", "Line");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->getContentSpec(), nullptr);
    // Descends through the first children of the content tree to its leftmost leaf, which is the
    // first element particle of Line. Inner nodes join particles and carry no element of interest,
    // so the walk goes on until a node has no first child.
    const ContentSpecNode* first = line->getContentSpec();
    while (first->getFirst())
        first = first->getFirst();
    ASSERT_NE(first->getElement(), nullptr);
    EXPECT_EQ(narrow(first->getElement()->getLocalPart()), "item");
    // The particle must name the inventory's item, not an item in the namespace of orders: the
    // reference crossed the import.
    EXPECT_EQ(first->getElement()->getURI(), inventoryId);
}

// M does not mention itself, so the new M needs the old one as a base to be compared with, and the
// old one is reachable as M_rdfn. N contains a reference to itself, which takes in the old
// content, so it has no base group, though N_rdfn is registered all the same.
TEST_F(TraverseSchemaIncludeTest, ARedefinedGroupWithoutSelfReferenceKeepsTheGroupItReplaces)
{
    const std::string b = tdoc("<xs:group name='M'><xs:sequence><xs:element name='a'/></xs:sequence></xs:group>"
                               "<xs:group name='N'><xs:sequence><xs:element name='a'/></xs:sequence></xs:group>");
    SchemaSettings fullChecking;
    fullChecking.fullChecking = true;
    SchemaGrammar* const grammar = compile({ { "b.xsd", b } },
        tdoc(redefine("b.xsd",
            "<xs:group name='M'><xs:sequence><xs:element name='a' minOccurs='0'/></xs:sequence></xs:group>"
            "<xs:group name='N'><xs:sequence><xs:group ref='N'/><xs:element name='b'/></xs:sequence></xs:group>")),
        fullChecking);
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    RefHashTableOf<TolvarGroupInfo>* const groups = grammar->getGroupInfoRegistry();
    ASSERT_NE(groups->get(XStr("urn:t,M")), nullptr);
    EXPECT_EQ(groups->get(XStr("urn:t,M"))->getBaseGroup(), groups->get(XStr("urn:t,M_rdfn")));
    ASSERT_NE(groups->get(XStr("urn:t,N")), nullptr);
    EXPECT_EQ(groups->get(XStr("urn:t,N"))->getBaseGroup(), nullptr);
    EXPECT_NE(groups->get(XStr("urn:t,N_rdfn")), nullptr);
}

// A document read from a file finds the documents it names beside it.
TEST_F(TraverseSchemaIncludeTest, ALocationIsALocalFileWithoutAnEntityHandler)
{
    // A plain harness without SchemaDocuments, so no handler offers inventory.xsd and the import
    // can succeed only through the file system.
    SchemaHarness files;
    SchemaGrammar* const orders = files.compileFile("orders.xsd");
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(files.codes().empty()) << ::testing::PrintToString(files.texts());
    EXPECT_NE(files.resolver().getGrammar(XStr("urn:example:inventory")), nullptr);
}

TEST_F(TraverseSchemaIncludeTest, LocationsAreNormalisedAndAskedOfTheEntityHandlerFirst)
{
    // The location is unescaped before the handler sees it: a%20b.xsd is asked for as "a b.xsd",
    // the key under which the document was added. The missing second document does not undo the
    // first; B is compiled regardless.
    compile({ { "a b.xsd", tdoc(complexType("B", "")) } }, tdoc(include("a%20b.xsd") + include("missing.xsd")));
    EXPECT_NE(run->complexType("urn:t", "B"), nullptr);
    EXPECT_EQ(run->requested(), (Texts { "a b.xsd", "missing.xsd" }));
    // What the handler does not give is looked for as a file beside the
    // document; only the schema parser reports that it is not there.
    EXPECT_EQ(codes(), Codes { 7 }) << ::testing::PrintToString(texts());
    // Stops the test before the indexing below if the report is absent.
    ASSERT_EQ(run->harness().reports().size(), 1u);
    EXPECT_EQ(run->harness().reports()[0].severity, XMLErrorReporter::ErrType_Warning);
    EXPECT_NE(texts()[0].find("Id=missing.xsd"), std::string::npos) << texts()[0];
}

TEST_F(TraverseSchemaIncludeTest, ABadURLLeavesOnlyUnderStandardConformance)
{
    const std::string main = tdoc(include("missing.xsd"));
    // The same text compiled with conformance off sets the baseline: the document that cannot be
    // found costs one warning, code 7, and the compile returns normally.
    compile({}, main);
    EXPECT_EQ(codes(), Codes { 7 }) << ::testing::PrintToString(texts());
    // The setting lives on the scanner and outlasts a compile, so it is put back after the
    // attempt.
    run->harness().scanner().setStandardUriConformant(true);
    bool thrown = false;
    try {
        // Only the setting has changed since the compile above, so the exception leaving this call
        // is due to it.
        run->compile(main);
    } catch (const MalformedURLException&) {
        thrown = true;
    }
    run->harness().scanner().setStandardUriConformant(false);
    EXPECT_TRUE(thrown);
}

// A location of another scheme than file is not read as a local path;
// without standard conformance that is a warning at the include.
TEST_F(TraverseSchemaIncludeTest, ALocationOfAnotherSchemeIsNoLocalPath)
{
    // The second scheme has a hyphen in it, which must still be recognised as part of a scheme.
    // Using one include and one import shows that both elements take the same path: ask the
    // handler first, then reject the protocol.
    compile({}, tdoc(include("gopher:b.xsd") + "<xs:import namespace='urn:b' schemaLocation='x-y:b.xsd'/>"));
    EXPECT_EQ(texts(),
        (Texts { "An exception occurred! Type:MalformedURLException, Message:Unsupported URL protocol: 'gopher:b.xsd'",
            "An exception occurred! Type:MalformedURLException, Message:Unsupported URL protocol: 'x-y:b.xsd'" }));
    EXPECT_EQ(run->harness().reports()[0].severity, XMLErrorReporter::ErrType_Warning);
    EXPECT_EQ(run->requested(), (Texts { "gopher:b.xsd", "x-y:b.xsd" }));
}

TEST_F(TraverseSchemaIncludeTest, AnErrorInAnIncludedDocumentNamesThatDocument)
{
    compile({ { "b.xsd", tdoc("\n<xs:attribute name='1a'/>") } }, tdoc(include("b.xsd")));
    ASSERT_EQ(codes(), Codes { 59 });
    const ErrorReport& report = run->harness().reports()[0];
    // The report keeps its system id in a character type other than XMLCh, hence the cast before
    // narrowing.
    EXPECT_EQ(narrow(reinterpret_cast<const XMLCh*>(report.systemId.c_str())), "b.xsd");
    EXPECT_EQ(report.line, 2);
}

TEST_F(TraverseSchemaIncludeTest, BillionLaughsInAnIncludedDocumentEndsAtTheGuard)
{
    // The reference to l9 sits in the documentation of the included schema, so the nested entities
    // are expanded while that document is being read, not the main one.
    const std::string laughs
        = withBillionLaughs(tdoc("<xs:annotation><xs:documentation>&l9;</xs:documentation></xs:annotation>"));
    SchemaSettings exitOnFatal;
    exitOnFatal.exitOnFirstFatal = true;
    // The stack is limited to 1024 * 1024 bytes, one mebibyte, so expansion by deep recursion
    // would show here as well as expansion that takes too long.
    const double seconds
        = runOnSmallStack([&] { compile({ { "b.xsd", laughs } }, tdoc(include("b.xsd")), exitOnFatal); }, 1024 * 1024);
    // Time limits are scaled by how slow the build and how loaded the machine is, so that the
    // bound measures the work done and not the environment.
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
    EXPECT_EQ(codes(), (Codes { 172, 297 })) << ::testing::PrintToString(texts());
    // The last code reported is also the one thrown: with exitOnFirstFatal set, a fatal error in
    // an included document ends the compile of the includer.
    EXPECT_EQ(run->harness().thrown(), 297);
}

TEST_F(TraverseSchemaIncludeTest, RedefinitionsRenameWhatTheyReplace)
{
    const Documents documents = {
        { "b.xsd",
            tdoc(simpleType("T", "xs:int") + complexType("C", "<xs:attribute name='c'/>")
                + attGroup("G", "<xs:attribute name='g'/>")
                + attGroup("H", "<xs:attribute name='h' type='xs:decimal'/><xs:anyAttribute/>")) },
    };
    // U stands after the redefine and outside it, so its references must reach the new G and H. G
    // refers to itself and adds g2 to the old g; H does not, so it replaces the old group and has
    // to restrict it: int for h narrows decimal, and the wildcard is dropped.
    SchemaGrammar* const grammar = compile(documents,
        tdoc(redefine("b.xsd",
                 simpleType("T", "T", "<xs:maxInclusive value='9'/>")
                     + complexType("C",
                         "<xs:complexContent><xs:extension base='C'><xs:attribute name='d'/></xs:extension>"
                         "</xs:complexContent>")
                     + attGroup("G", "<xs:attributeGroup ref='G'/><xs:attribute name='g2'/>")
                     + attGroup("H", "<xs:attribute name='h' type='xs:int'/>"))
            + complexType("U", "<xs:attributeGroup ref='G'/><xs:attributeGroup ref='H'/>")));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());

    // The redefined document's T is T_rdfn, and the new T restricts it.
    DatatypeValidator* const renamed = validatorOf(grammar, "urn:t,T_rdfn");
    DatatypeValidator* const type = validatorOf(grammar, "urn:t,T");
    ASSERT_NE(renamed, nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getBaseValidator(), renamed);
    // Completes the chain T, T_rdfn, int: the old type keeps the base it was declared with and
    // only its name changes.
    EXPECT_EQ(renamed->getBaseValidator(), validatorOf(grammar, "int"));

    EXPECT_EQ(usesOf("urn:t", "C_rdfn"), (Texts { "c Implied SimpleType" }));
    // The extension's base C means the old type, so c is inherited from C_rdfn and d is added.
    EXPECT_EQ(usesOf("urn:t", "C"), (Texts { "c Implied SimpleType", "d Implied SimpleType" }));
    EXPECT_EQ(run->complexType("urn:t", "C")->getBaseComplexTypeInfo(), run->complexType("urn:t", "C_rdfn"));
    EXPECT_EQ(usesOf("urn:t", "U"),
        (Texts { "g Implied SimpleType", "g2 Implied SimpleType", "h Implied SimpleType" }));
    // Attribute groups are registered under the bare local name, unlike types and model groups,
    // whose keys start with the namespace.
    EXPECT_NE(grammar->getAttGroupInfoRegistry()->get(XStr("G_rdfn")), nullptr);
}

TEST_F(TraverseSchemaIncludeTest, RedefinitionReports)
{
    // One component of each redefinable kind, so that a case fails for its own mistake and not for
    // want of something to redefine.
    const std::string b = tdoc(simpleType("T", "xs:int") + complexType("C", "<xs:attribute name='c'/>")
        + attGroup("G", "<xs:attribute name='g'/>") + "<xs:group name='M'><xs:sequence/></xs:group>");
    // Two references to M give 141, whereas a single reference with maxOccurs 2 gives 139: the
    // references are counted separately from their occurrence limits. T restricting xs:int is
    // refused although the old T does just that, because the base must be the name T itself. X
    // passes that rule and fails later, as b.xsd has no X.
    const auto cases = std::vector<ReportCase> {
        { "a group referring to itself twice", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", "<xs:group name='M'><xs:sequence><xs:group ref='M'/><xs:group ref='M'/>"
                                   "</xs:sequence></xs:group>")),
            { 141 },
            "If a group child of a <redefine> element contains a group ref'ing itself, it must have exactly 1 "
            "reference." },
        { "a self-reference that repeats", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", "<xs:group name='M'><xs:sequence><xs:group ref='M' maxOccurs='2'/>"
                                   "</xs:sequence></xs:group>")),
            { 139 },
            "The group 'M' which contains a reference to a group being redefined must have minOccurs = maxOccurs "
            "= 1" },
        { "an attribute group referring to itself twice", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", attGroup("G", "<xs:attributeGroup ref='G'/><xs:attributeGroup ref='G'/>"))),
            { 142 },
            "If an attributeGroup of a <redefine> element contains a reference to itself, such reference must be "
            "exactly 1" },
        { "a complex type whose content is a sequence", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", complexType("C", "<xs:sequence><xs:element name='e'/></xs:sequence>"))),
            { 137 },
            "A complexType child of a <redefine> must have a restriction or extension element as a grandchild" },
        { "a complex type without content", { { "b.xsd", b } }, tdoc(redefine("b.xsd", complexType("C", ""))),
            { 137 }, nullptr },
        { "a complex type derived from another base", { { "b.xsd", b } },
            tdoc(redefine("b.xsd",
                complexType("C", "<xs:complexContent><xs:extension base='xs:anyType'/></xs:complexContent>"))),
            { 138 }, "The base attribute of a restriction/extension must be the same as the complexType's name "
                     "attribute in <redefine>" },
        { "a simple type that is a list", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", "<xs:simpleType name='T'><xs:list itemType='T'/></xs:simpleType>")), { 135 },
            "A simpleType child of a <redefine> must have a restriction element as a child" },
        { "a simple type restricting another type", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", simpleType("T", "xs:int"))), { 136 },
            "The base attribute of the restriction child of a simpleType, must be the same as the redefine "
            "simpleType's name attribute" },
        { "a name the redefined document does not declare", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", simpleType("X", "X"))), { 140 },
            "Could not find a declaration in the schema to be redefined corresponding to 'X'" },
        { "an element", { { "b.xsd", b } }, tdoc(redefine("b.xsd", "<xs:element name='e'/>")), { 143 },
            "A <redefine> element cannot contain a child of type 'element'" },
        // Without a reference to itself the new group must restrict the old.
        { "an attribute group that does not restrict the old one", { { "b.xsd", b } },
            tdoc(redefine("b.xsd", attGroup("G", "<xs:attribute name='g'/><xs:attribute name='x'/>"))), { 128 },
            "Attribute 'x' has invalid target namespace with respect to a base wildcard constraint or, base has no "
            "wildcard" },
    };
    for (const ReportCase& c : cases)
        expectReports(c);
}

// B redefines C's T, and the main document redefines B's: each level
// adds one suffix.
TEST_F(TraverseSchemaIncludeTest, NestedRedefinitionsAddASuffixPerLevel)
{
    const Documents documents = {
        { "c.xsd", tdoc(simpleType("T", "xs:int")) },
        { "b.xsd", tdoc(redefine("c.xsd", simpleType("T", "T", "<xs:minInclusive value='0'/>"))) },
    };
    // The main document renames b.xsd's T to T_rdfn. That name was already given to c.xsd's T by
    // b.xsd, so c.xsd's moves on to T_rdfn_rdfn; without the second suffix the two would collide.
    SchemaGrammar* const grammar
        = compile(documents, tdoc(redefine("b.xsd", simpleType("T", "T", "<xs:maxInclusive value='9'/>"))));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    DatatypeValidator* const top = validatorOf(grammar, "urn:t,T");
    DatatypeValidator* const middle = validatorOf(grammar, "urn:t,T_rdfn");
    DatatypeValidator* const bottom = validatorOf(grammar, "urn:t,T_rdfn_rdfn");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->getBaseValidator(), middle);
    EXPECT_EQ(middle->getBaseValidator(), bottom);
    EXPECT_EQ(run->requests("c.xsd"), 1u);
}

// Chains of documents are walked from a stack of documents: 2,000
// includes and 500 nested redefinitions compile on a small stack.
TEST_F(TraverseSchemaIncludeTest, LongChainsOfDocumentsNeedNoDeepStack)
{
    const double limit = 10.0 * slowdownFactor() * machineLoadFactor();
    Documents includes;
    // Builds d1 to d1999, where each names the next and the last names none: for i = 1999, i + 1
    // is 2000 and the include is left out. Every document adds a type of its own, so reaching the
    // end of the chain can be seen.
    for (int i = 1; i < 2000; ++i) {
        const std::string next = i + 1 < 2000 ? include("d" + std::to_string(i + 1) + ".xsd") : "";
        includes["d" + std::to_string(i) + ".xsd"]
            = tdoc(next + complexType("C" + std::to_string(i), "<xs:attribute name='a'/>"));
    }
    double seconds = runOnSmallStack([&] { compile(includes, tdoc(include("d1.xsd"))); });
    EXPECT_LT(seconds, limit);
    EXPECT_TRUE(codes().empty()) << codes().size();
    // C1999 comes from the last document, so finding it shows that the whole chain was read.
    EXPECT_EQ(usesOf("urn:t", "C1999"), (Texts { "a Implied SimpleType" }));

    // The second chain uses urn:t again and needs a run without the first chain's grammar,
    // documents and reports.
    run = std::make_unique<SchemaDocuments>();
    Documents redefines;
    // r1 to r499 each redefine T from the next document and r500 declares it outright. With the
    // main document's redefine of r1 that makes 500 levels of renaming.
    for (int i = 1; i <= 500; ++i) {
        const std::string below = "r" + std::to_string(i + 1) + ".xsd";
        redefines["r" + std::to_string(i) + ".xsd"]
            = i < 500 ? tdoc(redefine(below, simpleType("T", "T"))) : tdoc(simpleType("T", "xs:int"));
    }
    seconds = runOnSmallStack([&] { compile(redefines, tdoc(redefine("r1.xsd", simpleType("T", "T")))); });
    EXPECT_LT(seconds, limit);
    EXPECT_TRUE(codes().empty()) << codes().size();
    // Rebuilds the name of r500's type: one suffix per redefinition, so 500 of them behind
    // "urn:t,T".
    std::string deepest = "urn:t,T";
    for (int i = 0; i < 500; ++i)
        deepest += "_rdfn";
    DatatypeValidator* const bottom = validatorOf(run->grammar("urn:t"), deepest.c_str());
    ASSERT_NE(bottom, nullptr);
    // Only the type of r500 is based directly on int; the others restrict the T one level below.
    // The check therefore proves that the name with 500 suffixes belongs to the bottom of the
    // chain.
    EXPECT_EQ(bottom->getBaseValidator(), validatorOf(run->grammar("urn:t"), "int"));
}

// Failed redefinitions are a set: a redefine with 20,000 children it
// cannot redefine, each looked up and skipped, costs linear time.
TEST_F(TraverseSchemaIncludeTest, ManyFailedRedefinitionsCostLinearTime)
{
    std::string children;
    // An element is not a permitted child of redefine, so each of the 20,000 yields report 143 and
    // its name joins the failed ones.
    for (int i = 0; i < 20000; ++i)
        children += "<xs:element name='e" + std::to_string(i) + "'/>";
    const double seconds = runOnSmallStack([&] {
        // The attribute's type e19999 is the name of the last failed child, so resolving it has to
        // consult the full collection of failures.
        compile({ { "b.xsd", tdoc(complexType("C", "")) } },
            tdoc(redefine("b.xsd", children) + complexType("T", "<xs:attribute name='a' type='e19999'/>")));
    });
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
    const Codes reports = codes();
    // 20,000 reports for the children and one for the type that cannot be found.
    ASSERT_EQ(reports.size(), 20001u);
    EXPECT_EQ(reports.front(), 143u);
    // The type of the last attribute is looked for among the failed ones too.
    EXPECT_EQ(reports.back(), 55u);
}

} // namespace
} // namespace tolvar::test
