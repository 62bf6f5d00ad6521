// Attribute declarations, attribute groups, attribute uses and attribute
// wildcards through the schema harness: what complex types, attribute
// groups and the global registry carry, the algebra of wildcards, the
// restriction checks, and the reports of each.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SchemaAttributeText.hpp"
#include "support/SchemaDocuments.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tolvar {

// Reaches the wildcard algebra of a running traversal.
class TraverseSchemaAttributesTestAccess {
public:
    // The first wildcard is both left operand and result: the union is written into it, while the
    // second is const. A caller that needs the left value again has to build it anew.
    static void unite(TraverseSchema& schema, SchemaAttDef* const result, const SchemaAttDef* const other)
    {
        schema.attWildCardUnion(result, other);
    }
    // Overwrites result in the same way. The processing may come from either side: in the algebra
    // table, ##other:urn:a & {urn:a urn:b ##local} lax ends as {urn:b} lax, with the mode of the
    // right operand.
    static void intersect(TraverseSchema& schema, SchemaAttDef* const result, const SchemaAttDef* const other)
    {
        schema.attWildCardIntersection(result, other);
    }
    // The base comes first and the derived wildcard second, so the order matters: {urn:a urn:b} as
    // base accepts {urn:b}, while {urn:a} as base refuses {urn:a urn:b}.
    static bool isSubset(TraverseSchema& schema, const SchemaAttDef* const base, const SchemaAttDef* const derived)
    {
        return schema.isWildCardSubset(base, derived);
    }
    // The id has to come from the same pool as the ids inside the wildcard, since only the numbers
    // are compared and another pool could give the same number to a different URI.
    static bool allows(TraverseSchema& schema, const SchemaAttDef* const wildcard, const unsigned int uriId)
    {
        return schema.wildcardAllowsNamespace(wildcard, uriId);
    }
};

namespace test {
namespace {

using Texts = std::vector<std::string>;
using Codes = std::vector<unsigned int>;

// A document of the namespace urn:t whose names are unprefixed.
std::string tdoc(const std::string& body, const std::string& attributes = "")
{
    // The extra attributes are appended directly after the namespace declarations, so they must
    // start with a space. Because urn:t is also the default namespace, an unprefixed reference
    // such as ref='g' resolves to the g of this document.
    return schemaText(body, " targetNamespace='urn:t' xmlns='urn:t'" + attributes);
}

// Content is pasted in unescaped, so callers pass ready markup with the xs prefix. An empty
// content gives a type without attributes, which the restriction test uses as a base.
std::string complexType(const std::string& name, const std::string& content)
{
    return "<xs:complexType name='" + name + "'>" + content + "</xs:complexType>";
}

// The children keep the order in which the caller wrote them. That matters, because an attribute
// placed after anyAttribute makes the whole group invalid, as one row of the group test relies on.
std::string attGroup(const std::string& name, const std::string& content)
{
    return "<xs:attributeGroup name='" + name + "'>" + content + "</xs:attributeGroup>";
}

// Lets a test run code of its own at each top-level <xs:probe> element.
class ProbeSeam : public TraverseSchema::Seam {
public:
    bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
    {
        // Returns false for other elements and leaves them to the traversal. An unset probe is
        // treated alike, because calling an empty std::function would throw.
        if (!XMLString::equals(child->getLocalName(), XStr("probe")) || !probe)
            return false;
        probe(schema);
        return true;
    }
    // Called from inside a running traversal, so the TraverseSchema it receives is live and its
    // functions can be used. The reference should not be kept once the call has ended.
    std::function<void(TraverseSchema&)> probe;
};

class TraverseSchemaAttributesTest : public LibraryFixture {
protected:
    // The base class starts the library first, since the documents and the strings they create
    // need it running. That is also why documents is a pointer and not a plain member, which would
    // be built before SetUp.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        documents = std::make_unique<SchemaDocuments>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the grammars and the harness must be gone before the base class
        // shuts the library down.
        documents.reset();
        LibraryFixture::TearDown();
    }

    // Works on the fixture's own documents, so declarations and reports from several calls in one
    // test would pile up. The table tests therefore make a separate SchemaDocuments for each row
    // instead of calling this.
    SchemaGrammar* compile(const std::string& text, const SchemaSettings& settings = {})
    {
        return documents->compile(text, settings);
    }
    const XMLStringPool& uris() { return documents->harness().uriPool(); }
    // Each text gives the name, then @ and the namespace if the attribute is qualified, then the
    // use with any value, then the type: a@urn:t Implied SimpleType, or f Fixed='y' SimpleType.
    // The expected lists are in name order and not in the order of declaration.
    Texts usesOf(const char* const ns, const char* const type)
    {
        return attributeUsesOf(documents->complexType(ns, type), uris());
    }
    std::string wildcardOf(const char* const ns, const char* const type)
    {
        const ComplexTypeInfo* const info = documents->complexType(ns, type);
        // A missing type becomes a text that matches no expectation, so the test fails with a
        // readable message instead of dereferencing null.
        return info ? wildcardText(info->getAttWildCard(), uris()) : "no type";
    }
    Codes codes() { return documents->harness().codes(); }
    Texts texts() { return documents->harness().texts(); }

    std::unique_ptr<SchemaDocuments> documents;
};

// One schema, what its type T carries (namespace urn:t unless told), and
// the reports; the text of the first report when it matters.
struct UsesCase {
    // Printed with a failing expectation, since the rows share one loop and a source position
    // alone would not tell which of them failed.
    const char* what;
    std::string text;
    Texts uses;
    // Compared as a whole list, so order and number count: an extra report fails a row just as a
    // missing one does, and an empty list demands silence.
    Codes codes;
    const char* firstText;
    // Null stands for urn:t. The empty string is a value of its own and looks the type up outside
    // any namespace, as the row without target namespace needs.
    const char* ns;
};

// Compiles the row and then compares what the type carries and what was reported. The caller hands
// in a run that has compiled nothing yet, because the reports of an earlier compile would show up
// in the codes.
void expectUses(TraverseSchemaAttributesTest& test, const UsesCase& c, SchemaDocuments& run)
{
    (void)test;
    run.compile(c.text);
    const char* const ns = c.ns ? c.ns : "urn:t";
    EXPECT_EQ(attributeUsesOf(run.complexType(ns, "T"), run.harness().uriPool()), c.uses) << c.what;
    EXPECT_EQ(run.harness().codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.harness().texts());
    // With no reports there is no first text to index. Nothing is hidden by the guard, because a
    // row that expected a report has already failed on its codes.
    if (c.firstText && !run.harness().texts().empty()) {
        EXPECT_EQ(run.harness().texts()[0], c.firstText) << c.what;
    }
}

// The rows fall into three groups: how form, use and value are combined, how the attribute type is
// derived, and which faults drop the declaration. Many faults are reported and the attribute is
// still declared, so uses and codes are checked side by side; a bad name, by contrast, leaves the
// list empty.
TEST_F(TraverseSchemaAttributesTest, LocalDeclarations)
{
    // Two rows worth tracing: with attributeFormDefault='qualified', a becomes a@urn:t while b,
    // with form='unqualified', stays b. With use=' required' the leading blank is not trimmed, so
    // the use is refused with 82, and the fixed value then makes the attribute Fixed, its own
    // blanks kept as ' v '.
    const UsesCase cases[] = {
        { "qualified by the document's default, unqualified by form",
            tdoc(complexType("T", "<xs:attribute name='a'/><xs:attribute name='b' form='unqualified'/>"),
                " attributeFormDefault='qualified'"),
            { "a@urn:t Implied SimpleType", "b Implied SimpleType" }, {}, nullptr, nullptr },
        { "qualified by form alone", tdoc(complexType("T", "<xs:attribute name='a' form='qualified'/>")),
            { "a@urn:t Implied SimpleType" }, {}, nullptr, nullptr },
        { "no target namespace: never qualified",
            schemaText(complexType("T", "<xs:attribute name='a' form='qualified'/>"),
                " attributeFormDefault='qualified'"),
            { "a Implied SimpleType" }, {}, nullptr, "" },
        { "uses and value constraints",
            tdoc(complexType("T",
                "<xs:attribute name='d' default='x'/><xs:attribute name='f' fixed='y'/>"
                "<xs:attribute name='r' use='required'/><xs:attribute name='rf' use='required' fixed='z'/>"
                "<xs:attribute name='p' use='prohibited'/><xs:attribute name='o' use='optional' default='w'/>")),
            { "d Default='x' SimpleType", "f Fixed='y' SimpleType", "o Default='w' SimpleType",
                "p Prohibited SimpleType", "r Required SimpleType", "rf RequiredAndFixed='z' SimpleType" },
            {}, nullptr, nullptr },
        { "values are read as written",
            tdoc(complexType("T", "<xs:attribute name='a' use=' required' fixed=' v '/>")),
            { "a Fixed=' v ' SimpleType" }, { 82 }, "Invalid value ' required' for attribute: 'use'.", nullptr },
        { "default and fixed: the default is used",
            tdoc(complexType("T", "<xs:attribute name='a' default='d' fixed='f'/>")), { "a Default='d' SimpleType" },
            { 49 }, "An attribute cannot have both 'fixed' and 'default' present at the same time - default used",
            nullptr },
        { "default with use required: use ignored",
            tdoc(complexType("T", "<xs:attribute name='a' default='d' use='required'/>")),
            { "a Default='d' SimpleType" }, { 50 },
            "If default and use are both present, use must have the value 'optional'.", nullptr },
        { "attribute types of built-in and derived types",
            tdoc("<xs:simpleType name='myID'><xs:restriction base='xs:ID'/></xs:simpleType>"
                 "<xs:simpleType name='myString'><xs:restriction base='xs:string'/></xs:simpleType>"
                + complexType("T",
                    "<xs:attribute name='i' type='myID'/><xs:attribute name='n' type='xs:NMTOKENS'/>"
                    "<xs:attribute name='s' type='myString'/><xs:attribute name='e' type='xs:ENTITY'/>"
                    "<xs:attribute name='x'><xs:simpleType><xs:restriction base='xs:IDREF'/></xs:simpleType>"
                    "</xs:attribute>")),
            { "e Implied ENTITY", "i Implied ID", "n Implied NMTOKENS", "s Implied SimpleType",
                "x Implied SimpleType" },
            {}, nullptr, nullptr },
        { "ID with a value constraint: reported, still declared",
            tdoc(complexType("T", "<xs:attribute name='a' type='xs:ID' fixed='x'/>")), { "a Fixed='x' ID" }, { 152 },
            "The {type definition} for attribute 'name=a' is or is derived from ID, and must not have {value "
            "constraint}",
            nullptr },
        { "two ID attributes: the second is dropped",
            tdoc(complexType("T", "<xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' type='xs:ID'/>")),
            { "a Implied ID" }, { 153 },
            "More than one attribute derived from type ID cannot appear in the same complex type - 'b' ignored",
            nullptr },
        { "an unknown type: reported, declared without type",
            schemaText(complexType("T", "<xs:attribute name='a' type='nope'/>"),
                " targetNamespace='urn:x' xmlns='urn:x'"),
            { "a Implied SimpleType" }, { 55 }, "SimpleType (urn:x:nope) for attribute: a not found", "urn:x" },
        { "a default that its type refuses",
            tdoc(complexType("T", "<xs:attribute name='a' type='xs:int' default='x'/>")),
            { "a Default='x' SimpleType" }, { 73 }, nullptr, nullptr },
        { "declared twice in one type", tdoc(complexType("T", "<xs:attribute name='a'/><xs:attribute name='a'/>")),
            { "a Implied SimpleType" }, { 53 },
            "Error: Attribute 'a' declared more than once in the same scope- ignoring", nullptr },
        { "content other than one simple type",
            tdoc(complexType("T",
                "<xs:attribute name='a'><xs:element/><xs:simpleType><xs:restriction base='xs:int'/>"
                "</xs:simpleType></xs:attribute>")),
            { "a Implied SimpleType" }, { 93 }, "The content must be (annotation?, simpleType?) for attribute 'name=a'",
            nullptr },
        { "a type and a simple type",
            tdoc(complexType("T",
                "<xs:attribute name='a' type='xs:int'><xs:simpleType><xs:restriction base='xs:int'/>"
                "</xs:simpleType></xs:attribute>")),
            { "a Implied SimpleType" }, { 54 },
            "Attribute declarations may not contain both a type and a simpleType declaration", nullptr },
        { "neither name nor ref", tdoc(complexType("T", "<xs:attribute type='xs:int'/>")), {}, { 13 },
            "Attribute must have a name or a ref - attribute declaration ignored", nullptr },
        { "a name that is no NCName", tdoc(complexType("T", "<xs:attribute name='a:b'/>")), {}, { 59 },
            "Invalid attribute name:'a:b' - declaration ignored", nullptr },
        { "the instance namespace as target",
            schemaText(complexType("T", "<xs:attribute name='a'/>"),
                " targetNamespace='http://www.w3.org/2001/XMLSchema-instance'"),
            {}, { 167 },
            "The {target namespace} of 'a' must not match 'http://www.w3.org/2001/XMLSchema-instance'.",
            "http://www.w3.org/2001/XMLSchema-instance" },
    };
    for (const UsesCase& c : cases) {
        // A new set of documents for each row, because the rows reuse the type name T and mostly
        // the same namespace. Sharing one would mix declarations and reports between rows.
        SchemaDocuments run;
        expectUses(*this, c, run);
    }
}

// Reads the grammar's attribute registry instead of a complex type, so it shows what a global
// declaration leaves behind even when no type refers to it.
TEST_F(TraverseSchemaAttributesTest, GlobalDeclarations)
{
    struct Case {
        const char* what;
        // Only the children of the schema element; the loop wraps them with tdoc, so the target
        // namespace is urn:t and each stored attribute is expected with @urn:t.
        std::string body;
        Texts declared;
        Codes codes;
        const char* firstText;
    };
    // A declaration without a usable name leaves the registry empty. Of two declarations with the
    // same name one entry remains, with report 53.
    const Case cases[] = {
        { "global attributes are always qualified",
            "<xs:attribute name='a' default='1' type='xs:int'/><xs:attribute name='b' fixed='v'/>",
            { "a@urn:t Default='1' SimpleType", "b@urn:t Fixed='v' SimpleType" }, {}, nullptr },
        { "xmlns", "<xs:attribute name='xmlns'/>", {}, { 59 }, "Invalid attribute name:'xmlns' - declaration ignored" },
        { "no name", "<xs:attribute ref='a'/>", {}, { 12 },
            "Globally-declared attribute must have a name - attribute declaration ignored" },
        { "declared twice", "<xs:attribute name='a'/><xs:attribute name='a' type='xs:int'/>",
            { "a@urn:t Implied SimpleType" }, { 53 }, nullptr },
        // Reported, and applied all the same.
        { "use on a global attribute", "<xs:attribute name='a' use='required'/>", { "a@urn:t Required SimpleType" },
            { 95 }, "Attribute 'use' cannot appear in global attribute declarations" },
    };
    for (const Case& c : cases) {
        SchemaDocuments run;
        SchemaGrammar* const grammar = run.compile(tdoc(c.body));
        // The registry is read through this pointer, so a null must stop here. ASSERT leaves the
        // whole test function, which means that the rows after a failing one are not run.
        ASSERT_NE(grammar, nullptr) << c.what;
        Texts declared;
        RefHashTableOfEnumerator<XMLAttDef> entries(grammar->getAttributeDeclRegistry());
        while (entries.hasMoreElements())
            declared.push_back(
                attributeUseText(static_cast<SchemaAttDef&>(entries.nextElement()), run.harness().uriPool()));
        // The registry is a hash table, whose enumeration order says nothing about the document.
        // Sorting makes the result comparable with the expected texts, which must be written in
        // sorted order too.
        std::sort(declared.begin(), declared.end());
        EXPECT_EQ(declared, c.declared) << c.what;
        EXPECT_EQ(run.harness().codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.harness().texts());
        if (c.firstText && !run.harness().texts().empty()) {
            EXPECT_EQ(run.harness().texts()[0], c.firstText) << c.what;
        }
    }
}

// A use made by reference starts from the global declaration and is then changed by what the
// reference itself states. The rows walk through which side wins for use and value, and which
// combinations are reported.
TEST_F(TraverseSchemaAttributesTest, References)
{
    // Put in front of the type in most rows, so the references find their targets already
    // declared. The rows that test a missing, foreign or late target build their document without
    // these.
    const std::string globals = "<xs:attribute name='fx' fixed='v'/><xs:attribute name='plain'/>"
                                "<xs:attribute name='int' type='xs:int' default='1'/>"
                                "<xs:attribute name='id' type='xs:ID'/><xs:attribute name='id2' type='xs:ID'/>";
    const auto type = [&](const std::string& content) { return tdoc(globals + complexType("T", content)); };
    // For fx, fixed to 'v', a reference with fixed='w' and use='required' gives report 151 and
    // keeps Fixed='v'; the use is not applied either. With the matching value 'v' the same
    // reference becomes RequiredAndFixed='v'. For int, whose default is 1, use='required' changes
    // only the use and the value stays attached, hence Required='1'.
    const UsesCase cases[] = {
        { "a fixed attribute referred to with another fixed value",
            type("<xs:attribute ref='fx' fixed='w' use='required'/>"), { "fx@urn:t Fixed='v' SimpleType" }, { 151 },
            "The {value constraint} of an attribute ref is not fixed or different from the fixed {value constraint} "
            "of 'fx'",
            nullptr },
        { "a fixed attribute referred to with a default", type("<xs:attribute ref='fx' default='w'/>"),
            { "fx@urn:t Fixed='v' SimpleType" }, { 151 }, nullptr, nullptr },
        { "a fixed attribute, required, the same value", type("<xs:attribute ref='fx' fixed='v' use='required'/>"),
            { "fx@urn:t RequiredAndFixed='v' SimpleType" }, {}, nullptr, nullptr },
        { "required and fixed on an attribute that is not fixed",
            type("<xs:attribute ref='plain' use='required' fixed='w'/>"),
            { "plain@urn:t RequiredAndFixed='w' SimpleType" }, {}, nullptr, nullptr },
        { "required only", type("<xs:attribute ref='int' use='required'/>"), { "int@urn:t Required='1' SimpleType" },
            {}, nullptr, nullptr },
        // The reference's own value constraint decides the use.
        { "a fixed value of its own", type("<xs:attribute ref='plain' fixed='w'/>"),
            { "plain@urn:t Fixed='w' SimpleType" }, {}, nullptr, nullptr },
        { "a default of its own over an implied attribute", type("<xs:attribute ref='plain' default='d'/>"),
            { "plain@urn:t Default='d' SimpleType" }, {}, nullptr, nullptr },
        { "a default of its own over a default", type("<xs:attribute ref='int' default='2'/>"),
            { "int@urn:t Default='2' SimpleType" }, {}, nullptr, nullptr },
        { "a default of its own checked by the type", type("<xs:attribute ref='int' default='x'/>"),
            { "int@urn:t Default='x' SimpleType" }, { 73 }, nullptr, nullptr },
        { "nothing of its own: the referenced default", type("<xs:attribute ref='int'/>"),
            { "int@urn:t Default='1' SimpleType" }, {}, nullptr, nullptr },
        { "prohibited", type("<xs:attribute ref='int' use='prohibited'/>"), { "int@urn:t Prohibited='1' SimpleType" },
            {}, nullptr, nullptr },
        { "an ID attribute with a value constraint", type("<xs:attribute ref='id' fixed='a'/>"),
            { "id@urn:t Fixed='a' ID" }, { 152 },
            "The {type definition} for attribute 'ref=id' is or is derived from ID, and must not have {value "
            "constraint}",
            nullptr },
        { "two ID attributes", type("<xs:attribute ref='id'/><xs:attribute ref='id2'/>"), { "id@urn:t Implied ID" },
            { 153 }, nullptr, nullptr },
        { "the same reference twice", type("<xs:attribute ref='plain'/><xs:attribute ref='plain'/>"),
            { "plain@urn:t Implied SimpleType" }, { 84 }, "Duplicate reference attribute urn:t:plain in complexType",
            nullptr },
        { "a missing attribute",
            tdoc(complexType("T", "<xs:attribute ref='p:nope'/>"), " xmlns:p='urn:t'"), {}, { 40 },
            "Could not find top level attribute: p:nope", nullptr },
        { "a namespace that is not imported",
            tdoc(complexType("T", "<xs:attribute ref='y:a'/>"), " xmlns:y='urn:y'"), {}, { 159 },
            "Schema Representation Constraint: Namespace 'urn:y' is referenced without <import> declaration",
            nullptr },
        { "type beside ref", type("<xs:attribute ref='plain' type='xs:int'/>"),
            { "plain@urn:t Implied SimpleType" }, { 95, 83 }, nullptr, nullptr },
        // Declared later in the document: traversed at the reference,
        // then skipped by the driver.
        { "a forward reference",
            tdoc(complexType("T", "<xs:attribute ref='late' use='required'/>")
                + "<xs:attribute name='late' type='xs:int'/>"),
            { "late@urn:t Required SimpleType" }, {}, nullptr, nullptr },
    };
    for (const UsesCase& c : cases) {
        SchemaDocuments run;
        expectUses(*this, c, run);
    }
}

// Follows attributes from groups into the type that refers to them, through nested, circular and
// broken references. When a reference is refused, what was collected besides it normally stays, so
// most rows expect both a report and some uses.
TEST_F(TraverseSchemaAttributesTest, AttributeGroups)
{
    // In the circular row g1 refers to g2 and g2 back to g1. The second visit to g1 is cut off
    // with a single report 99, and the type still gets a from g1 and b from g2. Two ID attributes
    // give 154 when they meet inside one group, but 153 when each comes from its own group and
    // they meet in the type.
    const UsesCase cases[] = {
        { "a group's attributes, nested groups and the type's own",
            tdoc(attGroup("outer", "<xs:attribute name='o'/><xs:attributeGroup ref='inner'/>")
                + attGroup("inner", "<xs:attribute name='i' fixed='1'/>")
                + complexType("T", "<xs:attribute name='a'/><xs:attributeGroup ref='outer'/>")),
            { "a Implied SimpleType", "i Fixed='1' SimpleType", "o Implied SimpleType" }, {}, nullptr, nullptr },
        { "two groups referring to each other",
            tdoc(attGroup("g1", "<xs:attribute name='a'/><xs:attributeGroup ref='g2'/>")
                + attGroup("g2", "<xs:attribute name='b'/><xs:attributeGroup ref='g1'/>")
                + complexType("T", "<xs:attributeGroup ref='g1'/>")),
            { "a Implied SimpleType", "b Implied SimpleType" }, { 99 }, "No circular definitions are allowed: 'g1'",
            nullptr },
        { "a group referring to itself",
            tdoc(attGroup("g", "<xs:attribute name='a'/><xs:attributeGroup ref='g'/>")
                + complexType("T", "<xs:attributeGroup ref='g'/>")),
            { "a Implied SimpleType" }, { 99 }, "No circular definitions are allowed: 'g'", nullptr },
        { "an attribute after the wildcard",
            tdoc(attGroup("g", "<xs:anyAttribute/><xs:attribute name='a'/>")
                + complexType("T", "<xs:attributeGroup ref='g'/>")),
            {}, { 115 },
            "The attributeGroup:'0' must match (annotation?. ((attribute | attributeGroup)*, anyAttribute?))",
            nullptr },
        { "two groups with an ID attribute each",
            tdoc(attGroup("g1", "<xs:attribute name='a' type='xs:ID'/>")
                + attGroup("g2", "<xs:attribute name='b' type='xs:ID'/>")
                + complexType("T", "<xs:attributeGroup ref='g1'/><xs:attributeGroup ref='g2'/>")),
            { "a Implied ID" }, { 153 },
            "More than one attribute derived from type ID cannot appear in the same complex type - 'b' ignored",
            nullptr },
        { "two ID attributes in one group",
            tdoc(attGroup("g", "<xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' type='xs:ID'/>")
                + complexType("T", "<xs:attributeGroup ref='g'/>")),
            { "a Implied ID" }, { 154 },
            "More than one attribute derived from type ID cannot appear in the same attribute group - 'b' ignored",
            nullptr },
        { "a name both in the group and the type",
            tdoc(attGroup("g", "<xs:attribute name='a' fixed='g'/>")
                + complexType("T", "<xs:attribute name='a'/><xs:attributeGroup ref='g'/>")),
            { "a Implied SimpleType" }, { 53 }, nullptr, nullptr },
        { "a reference with content",
            tdoc(attGroup("g", "<xs:attribute name='a'/>")
                + complexType("T", "<xs:attributeGroup ref='g'><xs:attribute name='b'/></xs:attributeGroup>")),
            { "a Implied SimpleType" }, { 42 },
            "A <attributeGroup> declaration that has a ref attribute, cannot have child content.", nullptr },
        { "a missing group", tdoc(complexType("T", "<xs:attributeGroup ref='nope'/>")), {}, { 117 },
            "The attributeGroup -'urn:t:nope'- not found in the schema", nullptr },
        { "a group of a namespace that is not imported",
            tdoc(complexType("T", "<xs:attributeGroup ref='y:g'/>"), " xmlns:y='urn:y'"), {}, { 159 }, nullptr,
            nullptr },
        { "a global group without name", tdoc("<xs:attributeGroup/>"), {}, { 98 },
            "Global <attributeGroup> must have a name - declaration ignored", nullptr },
        { "a local group without ref", tdoc(complexType("T", "<xs:attributeGroup/>")), {}, { 17 },
            "<attributeGroup> must have a name or a ref attribute - declaration ignored", nullptr },
        { "a child other than an attribute in a type",
            tdoc(complexType("T", "<xs:attribute name='a'/><xs:element name='e'/>")), { "a Implied SimpleType" },
            { 41 }, "Invalid child 'element' in the complex type", nullptr },
    };
    for (const UsesCase& c : cases) {
        SchemaDocuments run;
        expectUses(*this, c, run);
    }
}

// A type's wildcard is put together from its own, those of its groups and that of its base. Groups
// narrow it by intersection, while extension widens it by union, so the same two wildcards can
// give different results depending on how they meet.
TEST_F(TraverseSchemaAttributesTest, WildcardsOfTypesAndGroups)
{
    struct Case {
        const char* what;
        std::string text;
        // Written as the set of namespaces followed by the processing: ##any, ##other with the
        // excluded namespace, or a list in braces, then strict, lax or skip.
        std::string wildcard;
        Codes codes;
    };
    // Leaves out processContents, so wildcards made with it are strict: ns("urn:a") alone gives
    // {urn:a} strict.
    const auto ns = [](const std::string& list) { return "<xs:anyAttribute namespace='" + list + "'/>"; };
    // Groups g1 with {urn:a urn:b} lax and g2 with {urn:b urn:c} strict intersect to {urn:b} and
    // keep lax from the first. Extending ##other of urn:t by {urn:t ##local} gives ##any, because
    // those are exactly the two namespaces that ##other leaves out. Extending anyType by a list
    // stays ##any but takes the processing of the derived type.
    const Case cases[] = {
        { "##any", tdoc(complexType("T", "<xs:anyAttribute processContents='lax'/>")), "##any lax", {} },
        { "##other", tdoc(complexType("T", ns("##other"))), "##other:urn:t strict", {} },
        { "a list, each namespace once",
            tdoc(complexType("T",
                "<xs:anyAttribute namespace='##targetNamespace urn:a ##local urn:a' processContents='skip'/>")),
            "{urn:t urn:a ##local} skip", {} },
        { "an empty list admits nothing", tdoc(complexType("T", ns(""))), "{} strict", {} },
        { "the later wildcard of a type wins", tdoc(complexType("T", ns("urn:a") + ns("urn:b"))), "{urn:b} strict",
            {} },
        { "the type's ##any with a group's ##other",
            tdoc(attGroup("g", "<xs:anyAttribute namespace='##other'/>")
                + complexType("T", "<xs:attributeGroup ref='g'/><xs:anyAttribute processContents='lax'/>")),
            "##other:urn:t lax", {} },
        { "the type's ##any with a group's list",
            tdoc(attGroup("g", ns("urn:a urn:b"))
                + complexType("T", "<xs:attributeGroup ref='g'/><xs:anyAttribute processContents='skip'/>")),
            "{urn:a urn:b} skip", {} },
        { "two groups: the first group's processing",
            tdoc(attGroup("g1", "<xs:anyAttribute namespace='urn:a urn:b' processContents='lax'/>")
                + attGroup("g2", ns("urn:b urn:c"))
                + complexType("T", "<xs:attributeGroup ref='g1'/><xs:attributeGroup ref='g2'/>")),
            "{urn:b} lax", {} },
        { "disjoint lists: an empty one, no report",
            tdoc(attGroup("g1", ns("urn:a")) + attGroup("g2", ns("urn:c"))
                + complexType("T", "<xs:attributeGroup ref='g1'/><xs:attributeGroup ref='g2'/>")),
            "{} strict", {} },
        { "a nested group's wildcard meets its own",
            tdoc(attGroup("outer", "<xs:attributeGroup ref='inner'/>" + ns("urn:a urn:b"))
                + attGroup("inner", ns("urn:b urn:c")) + complexType("T", "<xs:attributeGroup ref='outer'/>")),
            "{urn:b} strict", {} },
        { "extension of anyType by a list: any, the type's processing",
            tdoc(complexType("T",
                "<xs:complexContent><xs:extension base='xs:anyType'>"
                "<xs:anyAttribute namespace='urn:a' processContents='skip'/></xs:extension></xs:complexContent>")),
            "##any skip", {} },
        { "extension of anyType without wildcard: the lax any",
            tdoc(complexType("T", "<xs:complexContent><xs:extension base='xs:anyType'/></xs:complexContent>")),
            "##any lax", {} },
        { "extension of ##other by {a, absent} where a is the base's namespace",
            tdoc(complexType("B", ns("##other"))
                + complexType("T",
                    "<xs:complexContent><xs:extension base='B'>" + ns("##targetNamespace ##local")
                        + "</xs:extension></xs:complexContent>")),
            "##any strict", {} },
        { "extension inherits the base's wildcard",
            tdoc(complexType("B", ns("urn:a"))
                + complexType("T", "<xs:complexContent><xs:extension base='B'/></xs:complexContent>")),
            "{urn:a} strict", {} },
        { "bad children of anyAttribute",
            tdoc(complexType("T", "<xs:anyAttribute><xs:annotation/><xs:element/></xs:anyAttribute>")),
            "##any strict", { 97 } },
        { "an invalid URI in the list is used all the same",
            tdoc(complexType("T", ns("urn:a %"))), "{urn:a %} strict", { 156 } },
    };
    for (const Case& c : cases) {
        SchemaDocuments run;
        run.compile(c.text);
        const ComplexTypeInfo* const info = run.complexType("urn:t", "T");
        // Stops the test before info is dereferenced below; the description names the row whose
        // type is missing.
        ASSERT_NE(info, nullptr) << c.what;
        EXPECT_EQ(wildcardText(info->getAttWildCard(), run.harness().uriPool()), c.wildcard) << c.what;
        EXPECT_EQ(run.harness().codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.harness().texts());
    }
}

// Intersecting ##other of urn:t with ##other of urn:b (a group of an
// imported document) cannot be written.
TEST_F(TraverseSchemaAttributesTest, AnIntersectionThatCannotBeWrittenIsReported)
{
    // Has to be added before compile, since the import names b.xsd as its schemaLocation and is
    // resolved while the main document is being traversed.
    documents->add("b.xsd",
        schemaText("<xs:attributeGroup name='g'><xs:anyAttribute namespace='##other'/></xs:attributeGroup>",
            " targetNamespace='urn:b'"));
    // The group contributes all but urn:b and the absent namespace, the type all but urn:t and the
    // absent one. Together that excludes three namespaces, while ##other can name just one besides
    // the absent one, and a list can only enumerate what it admits.
    compile(tdoc("<xs:import namespace='urn:b' schemaLocation='b.xsd'/>"
            + complexType("T", "<xs:attributeGroup ref='b:g'/><xs:anyAttribute namespace='##other'/>"),
        " xmlns:b='urn:b'"));
    // The type still has a wildcard after the report, of a kind that admits nothing, so wildcardOf
    // gives ##none and not the text for a missing type.
    EXPECT_EQ(wildcardOf("urn:t", "T"), "##none strict");
    EXPECT_EQ(codes(), Codes { 123 }) << ::testing::PrintToString(texts());
    EXPECT_EQ(texts(), Texts { "The intensional intersection of {attributes wildcard}s must be expressible" });
}

// What a restriction must keep of its base's attribute uses and wildcard.
TEST_F(TraverseSchemaAttributesTest, RestrictionsKeepTheBaseRules)
{
    struct Case {
        const char* what;
        // This and the next field hold only the content of the two types. The loop wraps them as B
        // and as a restriction of B called T, so a row shows just the pair being compared.
        std::string base;
        std::string derived;
        Codes codes;
        const char* firstText;
    };
    // Processing is ordered strict, lax, skip from strong to weak, and a derived wildcard may keep
    // or strengthen it: strict over skip passes, while lax over strict and skip over lax give 132.
    // A new attribute b gives 128 when the base has attributes but no wildcard that admits it, and
    // 124 when the base has nothing at all.
    const Case cases[] = {
        { "the same uses", "<xs:attribute name='a' use='required'/>", "<xs:attribute name='a' use='required'/>", {},
            nullptr },
        { "required made optional", "<xs:attribute name='a' use='required'/>", "<xs:attribute name='a'/>", { 125 },
            "Attribute 'a' has an inconsistent REQUIRED setting with that of the base" },
        { "prohibited made optional", "<xs:attribute name='a' use='prohibited'/>", "<xs:attribute name='a'/>",
            { 131 }, "Attribute 'a' cannot modify the 'use' attribute in a derived type, if base attribute use is "
                     "prohibited" },
        { "a type not derived from the base's", "<xs:attribute name='a' type='xs:int'/>",
            "<xs:attribute name='a' type='xs:string'/>", { 126 },
            "Type of attribute 'a' must be validly derived from type of attribute in base" },
        { "a narrower type", "<xs:attribute name='a' type='xs:decimal'/>", "<xs:attribute name='a' type='xs:int'/>",
            {}, nullptr },
        { "a fixed value changed", "<xs:attribute name='a' fixed='1'/>", "<xs:attribute name='a' fixed='2'/>",
            { 127 }, "Attribute 'a' is either not fixed, or has a different value from that of the base" },
        { "a fixed value dropped", "<xs:attribute name='a' fixed='1'/>", "<xs:attribute name='a' default='1'/>",
            { 127 }, nullptr },
        { "a new attribute without a base wildcard", "<xs:attribute name='a'/>", "<xs:attribute name='b'/>", { 128 },
            "Attribute 'b' has invalid target namespace with respect to a base wildcard constraint or, base has no "
            "wildcard" },
        { "a new attribute the base wildcard admits", "<xs:anyAttribute namespace='##local'/>",
            "<xs:attribute name='b'/>", {}, nullptr },
        { "a new attribute the base wildcard refuses", "<xs:anyAttribute namespace='##other'/>",
            "<xs:attribute name='b'/>", { 128 }, nullptr },
        { "a wildcard over a base without one", "<xs:attribute name='a'/>", "<xs:anyAttribute/>", { 129 },
            "An attribute wildcard is present in the derived type, but not in the base" },
        { "a wildcard wider than the base's", "<xs:anyAttribute namespace='urn:a'/>",
            "<xs:anyAttribute namespace='urn:a urn:b'/>", { 130 },
            "The attribute wildcard in the derived type is not a valid subset of that in the base" },
        { "lax over strict", "<xs:anyAttribute/>", "<xs:anyAttribute processContents='lax'/>", { 132 },
            "The wildcard attribute in the derived type must be identical to or stronger than the one in the base." },
        { "skip over lax", "<xs:anyAttribute processContents='lax'/>", "<xs:anyAttribute processContents='skip'/>",
            { 132 }, nullptr },
        { "strict over skip", "<xs:anyAttribute processContents='skip'/>", "<xs:anyAttribute/>", {}, nullptr },
        { "attributes over a base without any", "", "<xs:attribute name='a'/>", { 124 },
            "Base type definition does not have any attributes" },
        { "a required base attribute dropped is inherited", "<xs:attribute name='a' use='required'/>", "", {},
            nullptr },
        // A prohibited use is no use of the restriction: nothing of it is
        // checked, its type among the rest.
        { "an optional base attribute prohibited", "<xs:attribute name='a' type='xs:int'/>",
            "<xs:attribute name='a' use='prohibited'/>", {}, nullptr },
        { "an attribute the base lacks prohibited", "<xs:attribute name='a'/>",
            "<xs:attribute name='b' use='prohibited'/>", {}, nullptr },
        { "a required base attribute prohibited", "<xs:attribute name='a' use='required'/>",
            "<xs:attribute name='a' use='prohibited'/>", { 125 }, nullptr },
    };
    for (const Case& c : cases) {
        SchemaDocuments run;
        // B is written before T in the same document, and both rely on the default namespace for
        // base='B'. Only the reports are compared afterwards; the uses a restriction ends up with
        // are the subject of the next test.
        run.compile(tdoc(complexType("B", c.base)
            + complexType("T",
                "<xs:complexContent><xs:restriction base='B'>" + c.derived
                    + "</xs:restriction></xs:complexContent>")));
        EXPECT_EQ(run.harness().codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.harness().texts());
        if (c.firstText && !run.harness().texts().empty()) {
            EXPECT_EQ(run.harness().texts()[0], c.firstText) << c.what;
        }
    }
}

// What a derived type inherits of its base's attribute uses.
TEST_F(TraverseSchemaAttributesTest, DerivedTypesInheritTheBaseUses)
{
    // B has one required, one prohibited and one fixed attribute. R adds nothing, X adds a new
    // attribute and D declares a again, so one compile shows plain inheritance, extension and a
    // clash.
    compile(tdoc(complexType("B",
                     "<xs:attribute name='a' use='required'/><xs:attribute name='p' use='prohibited'/>"
                     "<xs:attribute name='f' type='xs:int' fixed='1'/>")
        + complexType("R", "<xs:complexContent><xs:restriction base='B'/></xs:complexContent>")
        + complexType("X",
            "<xs:complexContent><xs:extension base='B'><xs:attribute name='x'/></xs:extension></xs:complexContent>")
        + complexType("D",
            "<xs:complexContent><xs:extension base='B'><xs:attribute name='a'/></xs:extension></xs:complexContent>")));
    // The prohibited p is missing from the derived type: a prohibited use is not handed on,
    // whereas a and f arrive with their use and value unchanged.
    EXPECT_EQ(usesOf("urn:t", "R"), (Texts { "a Required SimpleType", "f Fixed='1' SimpleType" }));
    EXPECT_EQ(usesOf("urn:t", "X"),
        (Texts { "a Required SimpleType", "f Fixed='1' SimpleType", "x Implied SimpleType" }));
    // An extension must not declare a base attribute again; its own use stays.
    EXPECT_EQ(usesOf("urn:t", "D"), (Texts { "a Implied SimpleType", "f Fixed='1' SimpleType" }));
    // Only D causes a report. The expected list has one entry, so R and X must have compiled
    // without any.
    EXPECT_EQ(codes(), Codes { 122 }) << ::testing::PrintToString(texts());
    EXPECT_EQ(texts(), Texts { "Attribute 'a' already defined in base and should not appear in derivation by extension." });

    // The inherited use shares the base's type.
    const ComplexTypeInfo* const base = documents->complexType("urn:t", "B");
    const ComplexTypeInfo* const restricted = documents->complexType("urn:t", "R");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(restricted, nullptr);
    // Unqualified attributes are stored under the id of the empty namespace. The pool returns it
    // as unsigned and getAttDef takes an int, hence the casts below.
    const unsigned int empty = documents->harness().uriPool().getId(XStr(""));
    ASSERT_NE(restricted->getAttDef(XStr("f"), static_cast<int>(empty)), nullptr);
    // Compares pointers, so it asks for the very same validator object and not just for an equal
    // type.
    EXPECT_EQ(restricted->getAttDef(XStr("f"), static_cast<int>(empty))->getDatatypeValidator(),
        base->getAttDef(XStr("f"), static_cast<int>(empty))->getDatatypeValidator());
}

// The algebra of wildcards: (left op right) -> result, for union (|),
// intersection (&), subset (<=: right a subset of left) and namespace test
// (has: left admits the namespace). ##local is the empty namespace.
TEST_F(TraverseSchemaAttributesTest, WildcardAlgebra)
{
    // Operands and results are written as text, which keeps a row readable as a formula. The
    // lambda make turns an operand into a wildcard, and wildcardText turns the outcome back into
    // the same notation.
    struct Case {
        const char* left;
        const char* op;
        const char* right;
        // For union and intersection this is the wildcard left in the first operand, including its
        // processing; for the subset and namespace tests it is true or false.
        const char* result;
    };
    // ##other:urn:a excludes urn:a and also the absent namespace. Joined with {urn:a} it lacks
    // only the absent one, which is ##other:##local; joined with {##local} it lacks only urn:a,
    // which no form can express, so the result is ##none. Joined with both it becomes ##any. A
    // wildcard taken over whole brings its processing along: {urn:a} | ##any lax is lax, but {} |
    // {urn:a} lax stays strict.
    const Case cases[] = {
        // union
        { "##any", "|", "{urn:a}", "##any strict" },
        { "{urn:a}", "|", "##any lax", "##any lax" },
        { "##none", "|", "{urn:a}", "##none strict" },
        { "{urn:a}", "|", "##none skip", "##none skip" },
        { "{urn:a urn:b}", "|", "{urn:b urn:c}", "{urn:a urn:b urn:c} strict" },
        { "{urn:a}", "|", "{}", "{urn:a} strict" },
        { "{}", "|", "{urn:a} lax", "{urn:a} strict" },
        { "##other:urn:a", "|", "##other:urn:a", "##other:urn:a strict" },
        { "##other:urn:a", "|", "##other:urn:b", "##other:##local strict" },
        { "##other:##local", "|", "{##local}", "##any strict" },
        { "##other:##local", "|", "{urn:a}", "##other:##local strict" },
        { "##other:urn:a", "|", "{##local urn:a}", "##any strict" },
        { "##other:urn:a", "|", "{urn:a}", "##other:##local strict" },
        { "##other:urn:a", "|", "{##local}", "##none strict" },
        { "##other:urn:a", "|", "{urn:b}", "##other:urn:a strict" },
        { "{urn:b} lax", "|", "##other:urn:a", "##other:urn:a lax" },
        { "##other:urn:a", "|", "{}", "##other:urn:a strict" },
        // intersection
        { "{urn:a} lax", "&", "##any", "{urn:a} lax" },
        { "##any", "&", "{urn:a} skip", "{urn:a} skip" },
        { "##none", "&", "{urn:a}", "##none strict" },
        { "{urn:a}", "&", "##none lax", "##none lax" },
        { "##other:urn:a", "&", "{urn:a urn:b ##local} lax", "{urn:b} lax" },
        { "{urn:a urn:b ##local} lax", "&", "##other:urn:a", "{urn:b} lax" },
        { "{urn:b}", "&", "##other:urn:a", "{urn:b} strict" },
        { "{urn:a urn:b}", "&", "{urn:c urn:b}", "{urn:b} strict" },
        { "{urn:c urn:b urn:a}", "&", "{urn:a urn:b}", "{urn:a urn:b} strict" },
        { "{urn:a}", "&", "{urn:c}", "{} strict" },
        { "##other:urn:a", "&", "##other:urn:a", "##other:urn:a strict" },
        { "##other:##local", "&", "##other:urn:a", "##other:urn:a strict" },
        { "##other:urn:a", "&", "##other:##local", "##other:urn:a strict" },
        { "##other:urn:a", "&", "##other:urn:b", "##none strict" },
        // subset: is the right one a subset of the left one?
        { "##any", "<=", "{urn:a}", "true" },
        { "##any", "<=", "##none", "false" },
        { "##none", "<=", "{}", "false" },
        { "##other:urn:a", "<=", "##other:urn:a", "true" },
        { "##other:urn:a", "<=", "##other:urn:b", "false" },
        { "{urn:a urn:b}", "<=", "{urn:b}", "true" },
        { "{urn:a}", "<=", "{urn:a urn:b}", "false" },
        { "{urn:a}", "<=", "{}", "true" },
        { "{urn:a}", "<=", "##any", "false" },
        { "##other:urn:a", "<=", "{urn:b}", "true" },
        { "##other:urn:a", "<=", "{urn:a}", "false" },
        { "##other:urn:a", "<=", "{##local}", "false" },
        { "{urn:a}", "<=", "##other:urn:b", "false" },
        // namespace test
        { "##any", "has", "##local", "true" },
        { "##other:urn:a", "has", "urn:b", "true" },
        { "##other:urn:a", "has", "urn:a", "false" },
        { "##other:urn:a", "has", "##local", "false" },
        { "{urn:a}", "has", "urn:a", "true" },
        { "{urn:a}", "has", "urn:b", "false" },
        { "{}", "has", "##local", "false" },
        { "##none", "has", "urn:a", "false" },
    };
    // Settings hold only the address of the seam, so it has to stay alive until compile returns.
    ProbeSeam seam;
    // The body runs during compile, when the traversal meets the probe element, because the
    // wildcard functions are members of a running TraverseSchema. Capturing by reference is fine,
    // as the call ends before the captured locals do.
    seam.probe = [&](TraverseSchema& schema) {
        XMLStringPool& pool = documents->harness().uriPool();
        // The notation ##local is mapped to the empty string, and addOrFind returns the existing
        // id for a known URI. Equal names in two operands therefore get equal ids, which the
        // algebra depends on.
        const auto id = [&](const std::string& uri) { return pool.addOrFind(XStr(uri == "##local" ? "" : uri.c_str())); };
        // "##any", "##other:uri", "{uri ...}", "##none", then a processing.
        const auto make = [&](const std::string& text) {
            std::istringstream words(text);
            std::string kind;
            words >> kind;
            XMLAttDef::AttTypes type = XMLAttDef::AnyNamespace;
            // Kinds that name no URI of their own keep the id of the empty namespace.
            unsigned int uri = id("##local");
            ValueVectorOf<unsigned int> list(4);
            if (kind.rfind("##other:", 0) == 0) {
                type = XMLAttDef::OtherNamespace;
                // Skips the eight characters of "##other:", so "##other:urn:a" leaves "urn:a".
                // From "##other:##local" it leaves "##local", which id maps to the empty
                // namespace.
                uri = id(kind.substr(8));
            } else if (kind == "##none") {
                // A value outside the named kinds marks a wildcard whose set cannot be expressed.
                // The rows with ##none as operand check that it passes through union and
                // intersection and fails both the subset and the namespace test.
                type = static_cast<XMLAttDef::AttTypes>(-1);
            } else if (kind[0] == '{') {
                type = XMLAttDef::NamespaceList;
                // The first word read from "{urn:a urn:b} lax" is only "{urn:a", so the members
                // are cut from the whole text instead: from position 1 up to the brace gives
                // "urn:a urn:b". For "{}" the length is 0 and the list stays empty.
                std::string rest = text.substr(1, text.find('}') - 1);
                std::istringstream members(rest);
                for (std::string member; members >> member;)
                    list.addElement(id(member));
                // Restarts the stream behind the closing brace, so that " lax" is the next thing
                // read. Setting a new string does not reset the stream state, and reading
                // "{urn:a}" to its end has set the end flag, which clear() removes.
                words.str(text.substr(text.find('}') + 1));
                words.clear();
            }
            std::string processing;
            words >> processing;
            // An operand without a processing word leaves the string empty and falls through to
            // strict. A misspelt word would do the same.
            const XMLAttDef::DefAttTypes defType = processing == "lax" ? XMLAttDef::ProcessLax
                : processing == "skip"                                 ? XMLAttDef::ProcessSkip
                                                                       : XMLAttDef::ProcessStrict;
            auto wildcard = std::make_unique<SchemaAttDef>(XStr(""), XStr(""), uri, type, defType);
            // Set for each kind of wildcard; outside the brace notation the list has no members.
            wildcard->setNamespaceList(&list);
            return wildcard;
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.left) + " " + c.op + " " + c.right;
            // Built anew for each row, because union and intersection overwrite it.
            const std::unique_ptr<SchemaAttDef> left = make(c.left);
            std::string result;
            // The right side of this operator is a single URI and not a wildcard, so it goes
            // through id and never reaches make.
            if (std::string(c.op) == "has") {
                result = TraverseSchemaAttributesTestAccess::allows(schema, left.get(), id(c.right)) ? "true" : "false";
            } else {
                const std::unique_ptr<SchemaAttDef> right = make(c.right);
                if (std::string(c.op) == "|") {
                    TraverseSchemaAttributesTestAccess::unite(schema, left.get(), right.get());
                    result = wildcardText(left.get(), pool);
                } else if (std::string(c.op) == "&") {
                    TraverseSchemaAttributesTestAccess::intersect(schema, left.get(), right.get());
                    result = wildcardText(left.get(), pool);
                } else {
                    // Reached for any operator not named above, so a new operator needs its own
                    // branch, or it would be evaluated as the subset test.
                    result = TraverseSchemaAttributesTestAccess::isSubset(schema, left.get(), right.get()) ? "true"
                                                                                                            : "false";
                }
            }
            EXPECT_EQ(result, c.result) << what;
        }
    };
    SchemaSettings settings;
    settings.seam = &seam;
    // One probe element is enough, as the whole table runs inside that single call.
    compile(schemaText("<xs:probe/>"), settings);
    // The algebra itself reports nothing, even for rows that end in ##none. In the test with the
    // imported group the same outcome does come with report 123.
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
}

// Lists of 10,000 namespaces combine, and a type with 10,000 attributes
// (its own, and as many again from a group) compiles, each in well under a
// second.
TEST_F(TraverseSchemaAttributesTest, LargeListsAndManyAttributesCostLinearTime)
{
    // Scales the time allowed below with the slowdown of the build and the load of the machine, so
    // that a slow run is not mistaken for a costly algorithm.
    const double limit = slowdownFactor() * machineLoadFactor();
    std::string first;
    std::string second;
    // The first list holds the numbers 0 to 9999, the second the even numbers 0 to 19998. They
    // share the even numbers below 10000, which makes 5000 members. Comparing each pair would take
    // 100 million steps, enough to show up in the measured time.
    for (int i = 0; i < 10000; ++i) {
        first += " urn:n" + std::to_string(i);
        second += " urn:n" + std::to_string(i * 2);
    }
    std::string attributes;
    std::string groupAttributes;
    for (int i = 0; i < 10000; ++i) {
        attributes += "<xs:attribute name='a" + std::to_string(i) + "'/>";
        groupAttributes += "<xs:attribute name='g" + std::to_string(i) + "'/>";
    }
    // T meets both lists through its groups, which exercises the intersection, and U extends T by
    // the second list, which exercises the union. The attributes of G2 are merged into the 10,000
    // that T declares itself, so the check for duplicate names is loaded as well.
    const std::string text = tdoc(attGroup("G1", "<xs:anyAttribute namespace='" + first + "'/>")
        + attGroup("G2", groupAttributes + "<xs:anyAttribute namespace='" + second + "'/>")
        + complexType("T", attributes + "<xs:attributeGroup ref='G1'/><xs:attributeGroup ref='G2'/>")
        + complexType("U",
            "<xs:complexContent><xs:extension base='T'><xs:anyAttribute namespace='" + second
                + "'/></xs:extension></xs:complexContent>"));
    // The helper runs the compile on a small stack and returns the seconds it took, so depth and
    // time are tested in one go.
    const double seconds = runOnSmallStack([&] { compile(text); });
    EXPECT_LT(seconds, 2.0 * limit);
    EXPECT_TRUE(codes().empty()) << codes().size();
    EXPECT_EQ(usesOf("urn:t", "T").size(), 20000u);
    // U declares no attribute of its own; its 20,000 are those inherited from T.
    EXPECT_EQ(usesOf("urn:t", "U").size(), 20000u);
    const ComplexTypeInfo* const type = documents->complexType("urn:t", "T");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->getAttWildCard(), nullptr);
    // The even numbers' half of the second list, in its order.
    ASSERT_NE(type->getAttWildCard()->getNamespaceList(), nullptr);
    // A list that had kept duplicates or members of only one side would have a different size.
    EXPECT_EQ(type->getAttWildCard()->getNamespaceList()->size(), 5000u);
}

// Three hundred attribute groups, each referring to the next one declared
// after it, compile on a small stack.
TEST_F(TraverseSchemaAttributesTest, LongChainsOfGroupsNeedNoDeepStack)
{
    // T comes first in the document and each group refers to the one after it, so no target has
    // been traversed when it is needed. The chain is therefore followed from g0 to its end in one
    // go, which is the deepest case.
    std::string body = complexType("T", "<xs:attributeGroup ref='g0'/>");
    for (int i = 0; i < 300; ++i) {
        // The last group, g299, refers to nothing and ends the chain.
        const std::string next = i < 299 ? "<xs:attributeGroup ref='g" + std::to_string(i + 1) + "'/>" : "";
        // The reference stands between the attribute and the wildcard, because anyAttribute has to
        // come last in a group. Each wildcard admits urn:x and one namespace of its own, such as
        // urn:a0 for g0.
        body += attGroup("g" + std::to_string(i),
            "<xs:attribute name='a" + std::to_string(i) + "'/>" + next + "<xs:anyAttribute namespace='urn:x urn:a"
                + std::to_string(i) + "'/>");
    }
    runOnSmallStack([&] { compile(tdoc(body)); });
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(texts());
    // One attribute from each group, so none was lost or taken twice along the chain.
    EXPECT_EQ(usesOf("urn:t", "T").size(), 300u);
    // Only urn:x is common to the 300 lists. Any urn:a member left over would show that some
    // wildcard of the chain was not intersected.
    EXPECT_EQ(wildcardOf("urn:t", "T"), "{urn:x} strict");
}

} // namespace
} // namespace test
} // namespace tolvar
