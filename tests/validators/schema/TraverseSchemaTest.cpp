// The schema compiler's driver and its common services, through the schema
// harness: header, namespace bindings, dispatch and duplicate checks of
// top-level children, attribute checks, annotations, notations, prefixes,
// errors at their elements, the reference worklist and the nesting guard.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/GeneralAttributeCheck.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SchemaDocuments.hpp"
#include "support/SchemaHarness.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

const std::string kOpen = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";

// A simple type t that compiles.
const std::string kStringType = "<xs:simpleType name='t'><xs:restriction base='xs:string'/></xs:simpleType>";

std::string schema(const std::string& attributes, const std::string& body)
{
    return kOpen + attributes + ">\n" + body + "\n</xs:schema>";
}

// The fixture supplies one ready harness. Its reports add up over several compilations, so tests
// that need a second, independent list of reports make a local SchemaHarness.
class TraverseSchemaTest : public SchemaHarnessTest {
};

// One document and its exact list of reports. An empty list demands silence, not merely the
// absence of one code.
struct Case {
    const char* what;
    std::string text;
    // Each entry reads "code line:column" in the order of reporting. The column is the one just
    // past the start tag: two <xs:element name='e'/> of 22 characters each put the report on the
    // second at 2:45.
    std::vector<std::string> expected;
};

TEST_F(TraverseSchemaTest, ReportsCarryCodeAndPosition)
{
    // Simple and complex types share one set of names, so a pair of either kind gives 100, while
    // repeated notations pass silently and unnamed elements do not count as duplicates of each
    // other. The groups show that the start tag gives the position: the first takes 44 characters
    // and the second start tag 19, hence 2:64, although that group goes on after it.
    const Case cases[] = {
        { "two global simple types", schema("", kStringType + "\n<xs:simpleType name='t'/>"),
            { "100 3:26" } },
        { "a simple and a complex type", schema("", kStringType + "\n<xs:complexType name='t'/>"),
            { "100 3:27" } },
        { "two global elements", schema("", "<xs:element name='e'/><xs:element name='e'/>"), { "101 2:45" } },
        { "two attributes", schema("", "<xs:attribute name='a'/><xs:attribute name='a'/>"), { "53 2:49" } },
        { "two groups",
            schema("", "<xs:group name='g'><xs:sequence/></xs:group><xs:group name='g'><xs:sequence/></xs:group>"),
            { "101 2:64" } },
        { "late include", schema("", "<xs:complexType name='c'/><xs:include schemaLocation='x.xsd'/>"),
            { "33 2:63" } },
        { "unknown top-level child", schema("", "<xs:foo/>"), { "33 2:10" } },
        { "empty target namespace", schema(" targetNamespace=''", ""), { "155 1:75" } },
        { "unnamed elements are not duplicates", schema("", "<xs:element/><xs:element/>"),
            { "14 2:14", "14 2:27" } },
        { "minOccurs on a global element", schema("", "<xs:element name='e' minOccurs='1'/>"), { "95 2:37" } },
        { "unknown attribute", schema("", "<xs:attribute name='a' foo='1'/>"), { "95 2:33" } },
        { "annotation with an element", schema("", "<xs:annotation><xs:element name='x'/></xs:annotation>"),
            { "161 2:38" } },
        { "notation without a name", schema("", "<xs:notation public='p'/>"), { "94 2:26", "98 2:26" } },
        { "two notations are silent", schema("", "<xs:notation name='n' public='p'/><xs:notation name='n' public='q'/>"),
            {} },
        { "repeated id",
            schema("",
                "<xs:simpleType name='a' id='x'><xs:list itemType='xs:int'/></xs:simpleType>"
                "<xs:simpleType name='b' id='x'><xs:list itemType='xs:int'/></xs:simpleType>"),
            { "156 2:107" } },
        { "namespace declarations and xml attributes pass",
            schema(" xmlns:p='urn:p' xml:lang='en' XmLfoo='1'", "<xs:element name='e' xml:space='default'/>"), {} },
        { "schema namespace attribute on documentation",
            schema("", "<xs:annotation><xs:documentation xs:source='s'/></xs:annotation>"), { "95 2:49" } },
        { "foreign attribute on documentation",
            schema(" xmlns:p='urn:p'", "<xs:annotation><xs:documentation p:note='s'/></xs:annotation>"), {} },
        { "value checks are exact", schema(" elementFormDefault='Qualified'", ""), { "82 1:87" } },
    };
    for (const Case& test : cases) {
        // A fresh harness for each row keeps the reports of one document out of the list of the
        // next.
        SchemaHarness run;
        run.compile(test.text);
        EXPECT_EQ(run.positions(), test.expected) << test.what;
    }
}

TEST_F(TraverseSchemaTest, MessageTextsAreTheCatalogues)
{
    // Six faulty declarations in one document give seven texts in document order. The unnamed
    // notation accounts for two of them: the attribute check reports the missing name, then the
    // notation's own traversal reports that it ignores the declaration.
    harness->compile(schema("", kStringType + "<xs:complexType name='t'/>"
                                "<xs:element name='e'/><xs:element name='e'/>"
                                "<xs:attribute name='a'/><xs:attribute name='a'/>"
                                "<xs:element name='g' minOccurs='1'/>"
                                "<xs:annotation><xs:element name='x'/></xs:annotation>"
                                "<xs:notation public='p'/>"));
    const std::vector<std::string> expected = {
        "Global complexType:'t' declared more than once or also declared as simpleType",
        "Global element:'e' declared more than once",
        "Error: Attribute 'a' declared more than once in the same scope- ignoring",
        "Attribute 'minOccurs' cannot appear in global element declarations",
        "An <annotation> can only contain <appinfo> and <documentation> elements",
        "Attribute 'name' must appear in global notation declarations",
        "Global <notation> must have a name - declaration ignored",
    };
    EXPECT_EQ(harness->texts(), expected);
}

TEST_F(TraverseSchemaTest, TheRootIsCheckedAndItsChildrenStillTraversed)
{
    harness->compile("<xs:schemata xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                     "<xs:element name='e'/><xs:element name='e'/></xs:schemata>");
    // 163 is for the root's local name; 101 for the second e shows that a wrong root does not stop
    // the traversal of its children.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 163, 101 }));
    EXPECT_EQ(harness->texts()[0], "The root element name of an XML Schema should be 'schema'.");
}

TEST_F(TraverseSchemaTest, AForeignSchemaElementIsReportedAndItsAttributesChecked)
{
    harness->compile(schema(" xmlns:p='urn:p'", "<xs:annotation><p:appinfo bogus='1'/></xs:annotation>"));
    // Children of an annotation go by their local names.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 166, 95 }));

    // Here the root itself is foreign. Its local name is still "schema", so the report is 166 for
    // the namespace and not 163 for the name, and the unknown attribute is checked all the same.
    SchemaHarness direct;
    direct.compile("<p:schema xmlns:p='urn:p' bogus='1'/>");
    EXPECT_EQ(direct.codes(), (std::vector<unsigned int> { 166, 95 }));
    EXPECT_EQ(direct.texts()[0], "The namespace of element 'schema' must be from the schema namespace.");
}

TEST_F(TraverseSchemaTest, TheGrammarIsRegisteredUnderItsTargetNamespace)
{
    SchemaGrammar* const grammar = harness->compile(schema(" targetNamespace='urn:t'", ""));
    ASSERT_NE(grammar, nullptr);
    // Pointer equality matters: the resolver must hand out the very grammar that was compiled,
    // because later lookups by namespace add to it and read from it.
    EXPECT_EQ(harness->resolver().getGrammar(XStr("urn:t")), grammar);
    EXPECT_EQ(narrow(grammar->getTargetNamespace()), "urn:t");

    // A target namespace of two spaces is reported like an empty one, yet the grammar keeps both
    // spaces as its namespace: the report does not trim or drop the value.
    SchemaHarness blank;
    SchemaGrammar* const spaced = blank.compile(schema(" targetNamespace='  '", ""));
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(blank.codes(), (std::vector<unsigned int> { 155 }));
    EXPECT_EQ(narrow(spaced->getTargetNamespace()), "  ");
}

TEST_F(TraverseSchemaTest, AFatalErrorInTheSchemaDocument)
{
    SchemaSettings exitOnFatal;
    exitOnFatal.exitOnFirstFatal = true;
    EXPECT_EQ(harness->compile(schema("", "<xs:element name='a'>"), exitOnFatal), nullptr);
    ASSERT_EQ(harness->codes().size(), 2u);
    EXPECT_EQ(harness->reports()[0].severity, XMLErrorReporter::ErrType_Fatal);
    EXPECT_EQ(harness->reports()[0].line, 3);
    EXPECT_EQ(harness->codes()[1], 297u);
    EXPECT_EQ(harness->texts()[1], "Fatal error encountered during schema scan");

    SchemaHarness goOn;
    goOn.compile(schema("", "<xs:element name='a'>"));
    // Without this check the loop below would pass on an empty list and prove nothing. The parse
    // error must still be reported; only the 297 that announces the abandoned scan must be missing
    // when the setting is off.
    ASSERT_FALSE(goOn.codes().empty());
    for (const unsigned int code : goOn.codes())
        EXPECT_NE(code, 297u);
}

TEST_F(TraverseSchemaTest, BillionLaughsInASchemaDocumentEndsAtTheGuard)
{
    const std::string laughs
        = withBillionLaughs(schema("", "<xs:annotation><xs:documentation>&l9;</xs:documentation></xs:annotation>"));
    SchemaSettings exitOnFatal;
    exitOnFatal.exitOnFirstFatal = true;
    // One megabyte of stack catches an expansion that recurses too far, and the time limit catches
    // one that grows without bound. The limit is scaled by the build's slowdown and the machine's
    // load, so that a slow run does not fail for its slowness alone.
    const double seconds = runOnSmallStack([&] { harness->compile(laughs, exitOnFatal); }, 1024 * 1024);
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
    const std::vector<unsigned int> codes = harness->codes();
    // Exactly two reports: the guard's 172, then the abandoned scan's 297. More would mean that
    // expansion went on after the guard had fired.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], 172u);
    EXPECT_EQ(codes[1], 297u);
}

TEST_F(TraverseSchemaTest, ComponentsInsideEntityReferencesAreSeen)
{
    harness->compile("<!DOCTYPE xs:schema [<!ENTITY two \"<xs:element name='e'/><xs:element name='e'/>\">]>"
        + schema("", "&two;"));
    // The duplicate is found only if the driver looks through the entity reference to the two
    // elements below it; taking just the direct element children of the root would see neither.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 101 }));
}

TEST_F(TraverseSchemaTest, PrefixesResolveOnInnerElementsToo)
{
    // p is bound on the element that uses it; q nowhere.
    harness->compile(schema("", "<xs:element name='e' xmlns:p='urn:p'>"
                                "<xs:annotation><xs:appinfo p:x='1' q:y='2' xmlns:q='urn:q'/></xs:annotation>"
                                "</xs:element>"));
    // The binding of p stands two levels above the appinfo that uses it, so a lookup that consults
    // the root's bindings alone would report p:x.
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->positions());
}

// Sees every top-level traversal, and treats <xs:nest> as a construct that
// nests its first child.
class RecordingSeam : public TraverseSchema::Seam {
public:
    const TraverseSchema::ReferenceKind* referenceKinds() const override { return kinds; }
    // Answering true claims the child, so the driver does not go on to report <xs:nest> as an
    // unknown top-level child with code 33. For other names the answer is false and the driver
    // handles the child as usual.
    bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
    {
        if (!XMLString::equals(child->getLocalName(), XStr("nest")))
            return false;
        nest(schema, child);
        return true;
    }
    void nest(TraverseSchema& schema, const DOMElement* const elem)
    {
        // The guard is a local that lives until this call returns, past the recursive call below,
        // so each open level of nesting holds one guard. Made as a temporary it would end at once
        // and the depth would never build up.
        TraverseSchema::NestingGuard guard(schema, elem);
        // A guard that was refused ends the recursion here. It has made its report already, so the
        // callers just unwind and nothing is added on the way out.
        if (!guard.entered())
            return;
        if (schema.getNestingDepth() > deepest)
            deepest = schema.getNestingDepth();
        // It follows the first child element alone, which is enough for a single chain of nested
        // elements.
        if (const DOMElement* const inner = XUtil::getFirstChildElement(elem))
            nest(schema, inner);
    }
    void topLevelTraversed(TraverseSchema&, const DOMElement* const child, const bool onDemand) override
    {
        // The star marks a component that was reached through a reference before the driver came
        // to it, so one string shows both the order and the reason of the visit.
        order.push_back(narrow(child->getAttribute(XStr("name"))) + (onDemand ? "*" : ""));
    }
    // A group names the next group of a chain by its ref-like attribute.
    TraverseSchema::ReferenceKind kinds[2] = {
        { SchemaSymbols::fgELT_GROUP, kNext, { SchemaInfo::C_Group, 0 }, 1, false },
        { 0, 0, { 0, 0 }, 0, false },
    };
    // The array is declared without a size and therefore needs the definition after the class. The
    // kinds table keeps its address, so it has static storage and outlives each compilation.
    static const XMLCh kNext[];
    std::vector<std::string> order;
    unsigned int deepest = 0;
};
const XMLCh RecordingSeam::kNext[] = { 'n', 'e', 'x', 't', 0 };

TEST_F(TraverseSchemaTest, ReferenceChainsAreTraversedFarEndFirstWithoutRecursion)
{
    // g0 refers to g1, ..., g299 to nothing: the far end comes first.
    std::string body;
    const int length = 300;
    for (int i = 0; i < length; ++i) {
        body += "<xs:group name='g" + std::to_string(i) + "'";
        if (i + 1 < length)
            body += " next='g" + std::to_string(i + 1) + "'";
        body += "><xs:sequence/></xs:group>";
    }
    RecordingSeam seam;
    SchemaSettings settings;
    settings.seam = &seam;
    // The small stack is the point of the test: a traversal that recursed once per reference would
    // need 300 nested frames, whereas a worklist needs none.
    runOnSmallStack([&] { harness->compile(schema("", body), settings); });
    // The exact size shows that each group is traversed once, and it has to hold before the
    // indexing below. Entry 0 is g299 and entry 298 is g1, both on demand; entry 299 is g0, where
    // the driver started.
    ASSERT_EQ(seam.order.size(), static_cast<std::size_t>(length));
    EXPECT_EQ(seam.order[0], "g299*");
    EXPECT_EQ(seam.order[length - 2], "g1*");
    // The driver skips the groups traversed already.
    EXPECT_EQ(seam.order[length - 1], "g0");
    // Each next attribute is unknown to the attribute check, once.
    EXPECT_EQ(harness->codes(), std::vector<unsigned int>(length - 1, 95));
}

TEST_F(TraverseSchemaTest, ACycleOfReferencesEnds)
{
    RecordingSeam seam;
    SchemaSettings settings;
    settings.seam = &seam;
    harness->compile(schema("", "<xs:group name='a' next='b'><xs:sequence/></xs:group>"
                                "<xs:group name='b' next='a'><xs:sequence/></xs:group>"),
        settings);
    // The driver starts at a and finds that b must come first. The reference from b leads back to
    // a, which is already under way, so the search stops: b is done on demand, then a, each of
    // them once.
    EXPECT_EQ(seam.order, (std::vector<std::string> { "b*", "a" }));
}

TEST_F(TraverseSchemaTest, NestingPastTheLimitIsReportedOnceAndEnds)
{
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<xs:nest>";
    for (int i = 0; i < 300; ++i)
        body += "</xs:nest>";
    RecordingSeam seam;
    SchemaSettings settings;
    settings.seam = &seam;
    runOnSmallStack([&] { harness->compile(schema("", body), settings); });
    // The 256th level is still entered and the 257th refused, so the greatest depth seen equals
    // the limit itself. The 44 innermost elements are not visited.
    EXPECT_EQ(seam.deepest, TraverseSchema::fgMaxNestingDepth);
    ASSERT_EQ(harness->codes(), (std::vector<unsigned int> { 156 }));
    EXPECT_EQ(harness->texts()[0], "Schema components are nested too deeply (limit 256)");
    EXPECT_EQ(harness->reports()[0].line, 2);
}

TEST_F(TraverseSchemaTest, AttributeTableRowKinds)
{
    using GAC = GeneralAttributeCheck;
    // One expected cell: the row is the kind of element in its context, the column the attribute,
    // the cell a set of flags joined with '|'.
    struct Row {
        unsigned short context;
        unsigned short column;
        unsigned short cell;
    };
    // A cell of 0 stands for an attribute the element may not have. The row for minOccurs on a
    // global element is such a cell, and a schema that uses it gets report 95. The same attribute
    // can carry different value checks by context: maxOccurs is DV_MaxOccurs1 on <all> but
    // DV_MaxOccurs on a local element.
    const Row rows[] = {
        { GAC::E_All, GAC::A_MaxOccurs, GAC::Att_Optional | GAC::DV_MaxOccurs1 },
        { GAC::E_All, GAC::A_MinOccurs, GAC::Att_Optional | GAC::DV_MinOccurs1 },
        { GAC::E_Any, GAC::A_ProcessContents, GAC::Att_Optional | GAC::DV_ProcessContents },
        { GAC::E_AttributeLocal, GAC::A_Use, GAC::Att_Optional | GAC::DV_Use },
        { GAC::E_AttributeLocal, GAC::A_Name, GAC::Att_Required },
        { GAC::E_AttributeRef, GAC::A_Name, 0 },
        { GAC::E_ElementGlobal, GAC::A_MinOccurs, 0 },
        { GAC::E_ElementLocal, GAC::A_MaxOccurs, GAC::Att_Optional | GAC::DV_MaxOccurs },
        { GAC::E_ElementLocal, GAC::A_Form, GAC::Att_Optional | GAC::DV_Form },
        { GAC::E_Notation, GAC::A_System, GAC::Att_Optional | GAC::DV_AnyURI },
        { GAC::E_Notation, GAC::A_Public, GAC::Att_Required },
        { GAC::E_Pattern, GAC::A_ID, GAC::Att_Optional },
        { GAC::E_Schema, GAC::A_ID, GAC::Att_Optional | GAC::DV_ID },
        { GAC::E_Length, GAC::A_Value, GAC::Att_Optional | GAC::DV_NonNegInt },
        { GAC::E_WhiteSpace, GAC::A_Value, GAC::Att_Optional | GAC::DV_WhiteSpace },
        { GAC::E_WhiteSpace, GAC::A_Fixed, GAC::Att_Optional | GAC::DV_Boolean },
        { GAC::E_KeyRef, GAC::A_Refer, GAC::Att_Required },
    };
    for (const Row& row : rows)
        EXPECT_EQ(GAC::fgElemAttTable[row.context][row.column], row.cell) << row.context << "/" << row.column;
}

TEST_F(TraverseSchemaTest, AttributeValueChecks)
{
    // A form value, an anyURI and a boolean.
    harness->compile(schema(" attributeFormDefault='bad'",
        "<xs:notation name='n' public='p' system='%%'/><xs:complexType name='c' abstract='maybe'/>"));
    // The reports follow the document: 82 for the form value on the root, then 156 for the
    // malformed system URI and 156 for the boolean.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 82, 156, 156 }));
}

TEST_F(TraverseSchemaTest, TheAttributeTablesAreSetUpOnceAcrossThreads)
{
    // The first checkers of a process race to set up the tables.
    GeneralAttributeCheck::reinitGeneralAttCheck();
    std::vector<std::thread> threads;
    // The elements are int and not bool because the threads write to neighbouring slots without a
    // lock. A vector<bool> packs its flags into shared words, and those writes would race.
    std::vector<int> found(8, 0);
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value since the loop changes it while threads are already
        // running; the vector is captured by reference so that the results come back.
        threads.emplace_back([&found, i] {
            GeneralAttributeCheck checker;
            const ValueHashTableOf<unsigned short>* const facets = GeneralAttributeCheck::getFacetsMap();
            const ValueHashTableOf<unsigned short>* const names = GeneralAttributeCheck::getAttMap();
            // Both pointers are tested before either map is used, so a thread that sees unfinished
            // tables leaves its 0 behind and fails the comparison instead of crashing the run.
            if (facets && names && facets->containsKey(SchemaSymbols::fgELT_PATTERN)
                && names->get(SchemaSymbols::fgATT_XPATH) == GeneralAttributeCheck::A_XPath)
                found[i] = 1;
        });
    }
    // The results may be read only after every thread has been joined, which also makes their
    // writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(found, std::vector<int>(8, 1));
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// Records the header defaults of the document when it meets <xs:probe/>.
class ProbeSeam : public TraverseSchema::Seam {
public:
    bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
    {
        if (!XMLString::equals(child->getLocalName(), XStr("probe")))
            return false;
        qualified = schema.getCurrentSchemaInfo()->getElemAttrDefaultQualified();
        return true;
    }
    // The tested values run from 0 to 3, so -1 left in place tells that the probe was not met.
    int qualified = -1;
};

TEST_F(TraverseSchemaTest, FormDefaultsAreReadExactly)
{
    struct FormCase {
        const char* attributes;
        // Bit 1 stands for qualified elements and bit 2 for qualified attributes, so both together
        // give 3. A value in the wrong case, 'Qualified', counts as unqualified and gives 0.
        int expected;
    };
    const FormCase cases[] = {
        { "", 0 },
        { " elementFormDefault='qualified'", 1 },
        { " attributeFormDefault='qualified'", 2 },
        { " elementFormDefault='qualified' attributeFormDefault='qualified'", 3 },
        { " elementFormDefault='unqualified'", 0 },
        { " elementFormDefault='Qualified'", 0 },
    };
    for (const FormCase& test : cases) {
        // The seam is made anew for each row so that the field starts at -1 again and cannot carry
        // over the answer of the row before.
        ProbeSeam seam;
        SchemaSettings settings;
        settings.seam = &seam;
        SchemaHarness run;
        run.compile(schema(test.attributes, "<xs:probe/>"), settings);
        EXPECT_EQ(seam.qualified, test.expected) << test.attributes;
    }
}

TEST_F(TraverseSchemaTest, AFileReportsItsOwnSystemId)
{
    SchemaGrammar* const grammar = harness->compileFile("duplicate-globals.xsd");
    ASSERT_NE(grammar, nullptr);
    EXPECT_EQ(harness->positions(), (std::vector<std::string> { "101 5:25" }));
    const std::string systemId = narrow(reinterpret_cast<const XMLCh*>(harness->reports()[0].systemId.c_str()));
    // Only the tail of the path is compared, because what stands before it depends on where the
    // tests run.
    EXPECT_NE(systemId.find("data/schema/duplicate-globals.xsd"), std::string::npos) << systemId;
    EXPECT_EQ(harness->resolver().getGrammar(XStr("urn:dup")), grammar);
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

TEST_F(TraverseSchemaTest, ForeignAttributesAreValidatedByTheirNamespacesSimpleTypes)
{
    // urn:p's grammar has a simple type "level" (an int); "note" has none.
    SchemaGrammar* const foreign = new SchemaGrammar();
    foreign->setTargetNamespace(XStr("urn:p"));
    DatatypeValidatorFactory& factory = *foreign->getDatatypeRegistry();
    // Registry keys are the namespace, a comma and the local name. The validator has to be stored
    // under this exact key for the attribute p:level to find it.
    static const XMLCh levelKey[] = { 'u', 'r', 'n', ':', 'p', ',', 'l', 'e', 'v', 'e', 'l', 0 };
    ASSERT_NE(factory.createDatatypeValidator(
                  levelKey, factory.getDatatypeValidator(XStr("int")), nullptr, nullptr, false, 0, true),
        nullptr);
    // The grammar must be in the resolver before the compilation, since the foreign attributes are
    // looked up while the document is traversed. The document has no import of urn:p; the lookup
    // goes by the resolver's entry alone.
    harness->resolver().putGrammar(XStr("urn:p"), foreign);

    harness->compile(schema(" xmlns:p='urn:p'",
        "<xs:complexType name='a' p:level='12' p:note='anything'/>\n"
        "<xs:complexType name='b' p:level='twelve'/>\n"
        "<xs:annotation><xs:appinfo p:level='x'/></xs:annotation>"));
    EXPECT_EQ(harness->positions(), (std::vector<std::string> { "156 3:44", "156 4:41" }));
}

} // namespace
} // namespace tolvar::test
