// Simple and complex type definitions through the schema harness: the
// validators simple types compile into (and what they hand the datatype
// factory), type lookup across documents, complex types with their
// derivations, simple content, and the reports of each.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/KVStringPair.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SchemaHarness.hpp"
#include "support/SchemaText.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tolvar {

// Reaches the traversal's type lookups and its stack of types under
// traversal from inside a compilation.
class TraverseSchemaTestAccess {
public:
    // Returns null when the name leads to no simple type. The flag is passed through to the caller
    // because it is not the same answer as the null: some failed lookups leave it true.
    static DatatypeValidator* elementTypeValidator(TraverseSchema& schema, const DOMElement* const elem,
        const XMLCh* const typeStr, bool& noErrorDetected)
    {
        // This has to run first: the namespace it finds is the last argument of the lookup, which
        // by itself does not work out whether the name belongs to another schema.
        const XMLCh* const otherURI = schema.checkTypeFromAnotherSchema(elem, typeStr);
        return schema.getElementTypeValidator(elem, typeStr, noErrorDetected, otherURI);
    }
    // The error flag stays local here, so a caller learns of a failure from the null result or
    // from the reports alone.
    static ComplexTypeInfo* elementComplexType(
        TraverseSchema& schema, const DOMElement* const elem, const XMLCh* const typeStr)
    {
        bool noErrorDetected = true;
        const XMLCh* const otherURI = schema.checkTypeFromAnotherSchema(elem, typeStr);
        return schema.getElementComplexTypeInfo(elem, typeStr, noErrorDetected, otherURI);
    }
    // Takes the name already split into local part and namespace, unlike the element lookups
    // above, which get the prefixed name as written and resolve it themselves.
    static DatatypeValidator* attributeTypeValidator(TraverseSchema& schema, const DOMElement* const elem,
        const XMLCh* const localPart, const XMLCh* const uri)
    {
        return schema.getAttrDatatypeValidatorNS(elem, localPart, uri);
    }
    static ComplexTypeInfo* typeInfoFromNS(TraverseSchema& schema, const DOMElement* const elem,
        const XMLCh* const uri, const XMLCh* const localPart)
    {
        return schema.getTypeInfoFromNS(elem, uri, localPart);
    }
    static ComplexTypeInfo* inlineComplexType(TraverseSchema& schema, const DOMElement* const elem)
    {
        return schema.checkForComplexTypeInfo(elem);
    }
    static DatatypeValidator* inlineSimpleType(TraverseSchema& schema, const DOMElement* const elem)
    {
        return schema.checkForSimpleTypeValidator(elem);
    }
    // Passes true for a top-level type, so a probe can have a complex type nested inside it
    // treated as a global one, before the driver has visited anything that follows.
    static int topLevelComplexType(TraverseSchema& schema, const DOMElement* const elem)
    {
        return schema.traverseComplexTypeDecl(elem, true);
    }
    static void checkNotation(TraverseSchema& schema, const DOMElement* const elem, const XMLCh* const name,
        const XMLCh* const typeStr)
    {
        schema.checkEnumerationRequiredNotation(elem, name, typeStr);
    }
    // Resolves the base with the key of a type under traversal on the
    // stack, above or below where the search for circles starts; answers
    // the code thrown, 0 for none.
    static int resolveBaseWithKeyOnStack(TraverseSchema& schema, const DOMElement* const elem,
        const XMLCh* const baseName, const XMLCh* const uri, const XMLCh* const localPart,
        const XMLCh* const keyOnStack, const bool belowStart, ComplexTypeInfo& typeInfo)
    {
        // The start index and the stack size are both saved, because the call below is made in a
        // state that no ordinary traversal has set up, and the compilation around the probe goes
        // on afterwards.
        const int savedStart = schema.fTypeStackStart;
        const unsigned int savedSize = schema.fTypeNameStack->size();
        // The stack holds string pool ids and not texts, so the key must go through the pool to
        // compare equal to the id the traversal computes for the base.
        schema.fTypeNameStack->addElement(schema.fStringPool->addOrFind(keyOnStack));
        // With an empty stack the key lands at index 0. Taking the new size, 1, as the start puts
        // the key below the searched part; taking the old size, 0, puts it at the first entry
        // searched.
        schema.fTypeStackStart = static_cast<int>(belowStart ? schema.fTypeNameStack->size() : savedSize);
        int thrown = 0;
        try {
            // Mind the order: this method takes the local part before the namespace, the helper
            // around it the other way round. Both are plain character pointers, so a swap would
            // compile.
            schema.processBaseTypeInfo(elem, baseName, localPart, uri, &typeInfo);
        } catch (const TraverseSchema::ExceptionCodes code) {
            thrown = code;
        }
        // The stack is cut back to its saved size in a loop, not by one removal, so that entries
        // left on top of the pushed key by an exception go as well.
        while (schema.fTypeNameStack->size() > savedSize)
            schema.fTypeNameStack->removeElementAt(schema.fTypeNameStack->size() - 1);
        schema.fTypeStackStart = savedStart;
        return thrown;
    }
    static unsigned int typeStackSize(const TraverseSchema& schema) { return schema.fTypeNameStack->size(); }
};

namespace test {
namespace {

using schematext::doc;
using schematext::tdoc;

// The attributes are joined directly after the quoted name and must therefore begin with a space,
// as in " final='list'". With empty content the element is an open and a close tag with nothing
// between.
std::string simpleType(
    const std::string& name, const std::string& content, const std::string& attributes = "")
{
    return "<xs:simpleType name='" + name + "'" + attributes + ">" + content + "</xs:simpleType>";
}

// Serves both simple types and the restriction inside complexContent. The base is pasted as
// written, so its prefix must be bound by the document around it.
std::string restriction(const std::string& base, const std::string& facets = "")
{
    return "<xs:restriction base='" + base + "'>" + facets + "</xs:restriction>";
}

std::string complexType(
    const std::string& name, const std::string& content, const std::string& attributes = "")
{
    return "<xs:complexType name='" + name + "'" + attributes + ">" + content + "</xs:complexType>";
}

// The derivation is the local name of the element, "restriction" or "extension", and is used for
// the opening and the closing tag.
std::string simpleContent(
    const std::string& derivation, const std::string& base, const std::string& content = "")
{
    return "<xs:simpleContent><xs:" + derivation + " base='" + base + "'>" + content + "</xs:" + derivation
        + "></xs:simpleContent>";
}

std::string complexContent(
    const std::string& derivation, const std::string& base, const std::string& content = "")
{
    return "<xs:complexContent><xs:" + derivation + " base='" + base + "'>" + content + "</xs:" + derivation
        + "></xs:complexContent>";
}

// Built-in types are stored under their bare names, such as "decimal", and a document's types
// under "namespace,name": "urn:t,abc", or ",t" when there is no namespace. A null grammar gives
// null, so a failed compilation shows up at the caller's check.
DatatypeValidator* validatorOf(SchemaGrammar* const grammar, const char* const key)
{
    return grammar ? grammar->getDatatypeRegistry()->getDatatypeValidator(XStr(key)) : nullptr;
}

// The registry itself may be absent in a grammar without complex types, hence the second test
// before get(). Keys have the same "namespace,name" form as for simple types.
ComplexTypeInfo* complexTypeOf(SchemaGrammar* const grammar, const char* const key)
{
    if (!grammar || !grammar->getComplexTypeRegistry())
        return nullptr;
    return grammar->getComplexTypeRegistry()->get(XStr(key));
}

// Validators refuse a value by throwing, so a normal return means acceptance. Just XMLException is
// turned into false; anything else leaves the test as an error. The validator must not be null,
// which callers assert first.
bool accepts(DatatypeValidator* const validator, const char* const value)
{
    try {
        validator->validate(XStr(value));
        return true;
    } catch (const XMLException&) {
        return false;
    }
}

unsigned int countOf(const std::vector<unsigned int>& codes, const unsigned int code)
{
    return static_cast<unsigned int>(std::count(codes.begin(), codes.end(), code));
}

// What one simple type handed to the datatype factory.
struct FactoryCall {
    // The full key the validator will be registered under, for example "urn:t,abc".
    std::string type;
    // The local name of the base validator, or empty when the call came without one.
    std::string base;
    // Tells a missing table from an empty one. Both leave the map below empty, but a plain
    // restriction without facets is expected to hand over no table at all.
    bool hasFacets = false;
    // Sorted by name, so comparisons do not depend on the iteration order of the hash table the
    // entries come from.
    std::map<std::string, std::string> facets;
    std::vector<std::string> enums;
    bool isList = false;
};

// Records the factory calls, and lets a test run code of its own at each
// top-level <xs:probe> element.
class TypesSeam : public TraverseSchema::Seam {
public:
    // It copies everything into narrow strings at once, so the records stay readable after the
    // compilation has ended and do not depend on who owns the tables passed in.
    void creatingDatatypeValidator(const XMLCh* const typeName, const DatatypeValidator* const baseValidator,
        const RefHashTableOf<KVStringPair>* const facets, const RefArrayVectorOf<XMLCh>* const enums,
        const bool isList) override
    {
        FactoryCall call;
        call.type = narrow(typeName);
        call.base = baseValidator ? narrow(baseValidator->getTypeLocalName()) : "";
        call.isList = isList;
        if (facets) {
            call.hasFacets = true;
            // The enumerator wants a table that is not const. The cast is sound here because the
            // loop only reads keys and values.
            RefHashTableOfEnumerator<KVStringPair> entries(const_cast<RefHashTableOf<KVStringPair>*>(facets));
            while (entries.hasMoreElements()) {
                const KVStringPair& pair = entries.nextElement();
                call.facets[narrow(pair.getKey())] = narrow(pair.getValue());
            }
        }
        // The null test sits in the loop condition, so a type without enumerations skips the loop
        // without a separate branch.
        for (unsigned int i = 0; enums && i < enums->size(); ++i)
            call.enums.push_back(narrow(enums->elementAt(i)));
        calls.push_back(call);
    }
    // Without a probe function the element is declined and goes to the driver like an unknown
    // child. With one, the function runs in the middle of the compilation: top-level children
    // before the probe have been visited, those after it have not.
    bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
    {
        if (!XMLString::equals(child->getLocalName(), XStr("probe")) || !probe)
            return false;
        probe(schema, child);
        return true;
    }
    // Finds the first record of the key, or null if the factory was never asked for that type. The
    // pointer leads into the vector, so it is good only until another call is recorded.
    const FactoryCall* call(const std::string& type) const
    {
        for (const FactoryCall& each : calls) {
            if (each.type == type)
                return &each;
        }
        return nullptr;
    }

    std::vector<FactoryCall> calls;
    std::function<void(TraverseSchema&, const DOMElement*)> probe;
};

class TraverseSchemaTypesTest : public LibraryFixture {
protected:
    // The library has to be initialised by the base class before the harness is built. The
    // settings point at the seam member, so compilations through compile() are recorded without
    // further setup.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        harness = std::make_unique<SchemaHarness>();
        settings.seam = &seam;
    }
    void TearDown() override
    {
        // The harness goes first, while the library is still up; the opposite order would destroy
        // parser objects after the shutdown.
        harness.reset();
        LibraryFixture::TearDown();
    }
    // Reuses the fixture's harness, so grammars and reports of an earlier call are still there in
    // the next one. Some tests rely on this to have a second namespace loaded.
    SchemaGrammar* compile(const std::string& text) { return harness->compile(text, settings); }

    std::unique_ptr<SchemaHarness> harness;
    TypesSeam seam;
    SchemaSettings settings;
};

// Compares codes in order and, if a text is given, that of the first report. A null text leaves
// the wording unchecked, which suits rows where the code alone matters.
struct ReportCase {
    const char* what;
    std::string text;
    std::vector<unsigned int> codes;
    // The text of the report of the first code, when it matters.
    const char* firstText;
};

void expectReports(const ReportCase& test, const SchemaHarness& run)
{
    EXPECT_EQ(run.codes(), test.codes) << test.what << ": " << ::testing::PrintToString(run.texts());
    // The emptiness test keeps a row that wrongly produced no report from indexing past the end;
    // the mismatch has already been recorded by the comparison above.
    if (test.firstText && !run.texts().empty()) {
        EXPECT_EQ(run.texts()[0], test.firstText) << test.what;
    }
}

TEST_F(TraverseSchemaTypesTest, SimpleTypeReports)
{
    // A plain restriction of string for rows whose fault lies elsewhere, so that nothing in the
    // content adds a report of its own.
    const std::string str = restriction("xs:string");
    // Rows with several codes fix the order of the reports. A type that restricts itself gives 99
    // for the circle, then 40 because its base is thereby unknown. The position of a fault matters
    // too: a list of an inline list gives 112 and 35, but a list of a named one gives 112 alone.
    // Names count by namespace: with p bound to urn:p, the base p:t does not find the local t.
    const ReportCase cases[] = {
        { "global simple type without name", doc("<xs:simpleType>" + str + "</xs:simpleType>"), { 98 },
            "Global <simpleType> must have a name - declaration ignored" },
        { "name that is no NCName", doc(simpleType("1t", str)), { 59 },
            "Invalid simpleType name:'1t' - declaration ignored" },
        { "no content", doc(simpleType("t", "")), { 34, 29 },
            "Content (annotation?,..) is incorrect for type t" },
        { "only an annotation", doc(simpleType("t", "<xs:annotation/>")), { 34, 29 }, nullptr },
        { "unknown variety", doc(simpleType("t", "<xs:sequence/>")), { 10 }, "sequence is unsupported" },
        { "second length",
            doc(simpleType("t", restriction("xs:string", "<xs:length value='1'/><xs:length value='2'/>"))),
            { 27 }, "Facet length already defined - ignoring" },
        { "unknown facet", doc(simpleType("t", restriction("xs:string", "<xs:foo/>"))), { 162 },
            "Invalid facet name: foo" },
        { "white space other than collapse on integer",
            doc(simpleType("t", restriction("xs:integer", "<xs:whiteSpace value='preserve'/>"))), { 102 },
            "Invalid value 'preserve' for facet 'whiteSpace'. Value should be 'collapse'." },
        { "collapse on integer",
            doc(simpleType("t", restriction("xs:integer", "<xs:whiteSpace value='collapse'/>"))), {},
            nullptr },
        { "facet with two annotations",
            doc(simpleType("t",
                restriction(
                    "xs:string", "<xs:length value='1'><xs:annotation/><xs:annotation/></xs:length>"))),
            { 68 }, nullptr },
        { "restriction without base or simple type", doc(simpleType("t", "<xs:restriction/>")), { 34, 26 },
            nullptr },
        { "restriction whose content is no simple type",
            doc(simpleType("t", "<xs:restriction><xs:length value='1'/></xs:restriction>")), { 24 },
            "List | Union | Restriction content is invalid for type t" },
        { "content after the variety", doc(simpleType("t", str + "<xs:list itemType='xs:int'/>")), { 22 },
            "Error in content of simpleType" },
        { "a facet the base refuses",
            doc(simpleType("t", restriction("xs:integer", "<xs:maxLength value='3'/>"))), { 73 }, nullptr },
        { "list without item type", doc(simpleType("t", "<xs:list/>")), { 34, 23 }, nullptr },
        { "list of a list, inline",
            doc(simpleType(
                "t", "<xs:list><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType></xs:list>")),
            { 112, 35 },
            "The {item type definition} must have {variety} of atomic or union (where all member types must "
            "be atomic)" },
        { "list of a named list",
            doc(simpleType("l", "<xs:list itemType='xs:int'/>") + simpleType("t", "<xs:list itemType='l'/>")),
            { 112 }, nullptr },
        { "list with content beside its item type",
            doc(simpleType("t", "<xs:list itemType='xs:int'><xs:length value='1'/></xs:list>")), { 25 },
            "Error in content of derivation by list for t" },
        { "union without members", doc(simpleType("t", "<xs:union/>")), { 34, 28 }, nullptr },
        { "union member naming no type", doc(simpleType("t", "<xs:union memberTypes='xs:int nothing'/>")),
            { 40 }, "Unknown base type nothing for type t." },
        { "union with a stray child",
            doc(simpleType("t", "<xs:union memberTypes='xs:int'><xs:length value='1'/></xs:union>")), { 24 },
            nullptr },
        { "a type restricting itself", doc(simpleType("t", restriction("t"))), { 99, 40 },
            "No circular definitions are allowed: 't'" },
        // Found circular once; then each failed type is tried again at the
        // driver's visit, without following its failed base.
        { "two types restricting each other",
            doc(simpleType("a", restriction("b")) + simpleType("b", restriction("a"))),
            { 99, 40, 40, 40, 40 }, nullptr },
        { "a base that forbids restriction",
            doc(simpleType("b", str, " final='restriction'") + simpleType("t", restriction("b"))), { 69 },
            "The base type b does not allow itself to be used as the base for a restriction and/or as a type "
            "in a list "
            "and/or union" },
        { "an item type that forbids lists",
            doc(simpleType("b", str, " final='list'") + simpleType("t", "<xs:list itemType='b'/>")), { 69 },
            nullptr },
        { "base of an unknown built-in", doc(simpleType("t", restriction("xs:strin"))), { 40 },
            "Unknown base type xs:strin for type t." },
        // A name of another namespace does not find the local type t.
        { "base of an unimported namespace",
            tdoc(simpleType("t", str) + simpleType("u", restriction("p:t")), " xmlns:p='urn:p'"), { 40 },
            "Unknown base type p:t for type u." },
        { "unprefixed base of no namespace in a target namespace",
            doc(simpleType("t", str) + simpleType("u", restriction("t")), " targetNamespace='urn:t'"), { 40 },
            nullptr },
    };
    for (const ReportCase& test : cases) {
        // Each row needs a harness of its own, since most documents reuse the names t and b and
        // would otherwise share one resolver and one list of reports.
        SchemaHarness run;
        run.compile(test.text);
        expectReports(test, run);
    }
}

TEST_F(TraverseSchemaTypesTest, RestrictionsValidateTheirFacets)
{
    // Four types in one document, with the target namespace urn:t, so their keys all begin with
    // "urn:t,". The silence checked below matters, because a facet ignored with a report would
    // leave a validator that accepts too much.
    SchemaGrammar* const grammar = compile(tdoc(
        simpleType("abc",
            restriction("xs:string", "<xs:pattern value='a'/><xs:pattern value='b'/><xs:pattern value='c'/>"))
        + simpleType(
            "small", restriction("xs:int", "<xs:minInclusive value='1'/><xs:maxInclusive value='9'/>"))
        + simpleType(
            "colour", restriction("xs:token", "<xs:enumeration value='red'/><xs:enumeration value='green'/>"))
        + simpleType("num", restriction("xs:decimal"))));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());

    DatatypeValidator* const abc = validatorOf(grammar, "urn:t,abc");
    ASSERT_NE(abc, nullptr);
    EXPECT_TRUE(accepts(abc, "b"));
    EXPECT_FALSE(accepts(abc, "d"));
    // Several patterns in one restriction are alternatives, and they reach the factory as a single
    // expression: 'a', 'b' and 'c' become "a|b|c". That is why "b" is accepted above and "d" is
    // not.
    EXPECT_EQ(
        seam.call("urn:t,abc")->facets, (std::map<std::string, std::string> { { "pattern", "a|b|c" } }));
    // The comma key is split for the validator: the local name and the namespace are stored apart.
    EXPECT_EQ(narrow(abc->getTypeLocalName()), "abc");
    EXPECT_EQ(narrow(abc->getTypeUri()), "urn:t");

    DatatypeValidator* const small = validatorOf(grammar, "urn:t,small");
    ASSERT_NE(small, nullptr);
    // Both bounds are inclusive, so 9 is the largest value that passes and 10 the first that does
    // not.
    EXPECT_TRUE(accepts(small, "9"));
    EXPECT_FALSE(accepts(small, "10"));

    DatatypeValidator* const colour = validatorOf(grammar, "urn:t,colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(accepts(colour, "red"));
    EXPECT_FALSE(accepts(colour, "blue"));
    // Enumerations travel in their own vector, in document order, and leave no entry in the facet
    // table.
    EXPECT_EQ(seam.call("urn:t,colour")->enums, (std::vector<std::string> { "red", "green" }));
    EXPECT_TRUE(seam.call("urn:t,colour")->facets.empty());

    // The built-in base is found without a document search; no facets, no table.
    DatatypeValidator* const num = validatorOf(grammar, "urn:t,num");
    ASSERT_NE(num, nullptr);
    // The base is the built-in validator itself and not a copy, which is why comparing the
    // pointers is enough.
    EXPECT_EQ(num->getBaseValidator(), validatorOf(grammar, "decimal"));
    EXPECT_FALSE(seam.call("urn:t,num")->hasFacets);
    EXPECT_FALSE(accepts(num, "x"));
}

TEST_F(TraverseSchemaTypesTest, FixedFacetsReachTheFactoryAsBits)
{
    // One restriction with its base, and the facet table expected at the factory. Reports are not
    // looked at, since some rows use facets that the base does not allow.
    struct Case {
        const char* what;
        std::string facets;
        std::string base;
        std::map<std::string, std::string> expected;
    };
    // The "fixed" entry is the sum of the bits in decimal: 0x2 and 0x20 give 34, 0x2 and 0x80 give
    // 130. Just 'true' and '1' set a bit; with 'yes' or 'TRUE' there is no "fixed" entry at all.
    // Fixed white space counts on a string, giving 16384, but leaves no entry on an integer.
    const Case cases[] = {
        // The bits are the validators' own: 0x2 and 0x20, or 0x2 and 0x80.
        { "minLength 1 and maxInclusive true",
            "<xs:minLength value='1' fixed='1'/><xs:maxInclusive value='5' fixed='true'/>", "xs:string",
            { { "minLength", "1" }, { "maxInclusive", "5" }, { "fixed", "34" } } },
        { "minLength 1 and minInclusive true",
            "<xs:minLength value='1' fixed='1'/><xs:minInclusive value='5' fixed='true'/>", "xs:string",
            { { "minLength", "1" }, { "minInclusive", "5" }, { "fixed", "130" } } },
        { "the other bounds", "<xs:maxExclusive value='9' fixed='1'/><xs:minExclusive value='1' fixed='1'/>",
            "xs:int", { { "maxExclusive", "9" }, { "minExclusive", "1" }, { "fixed", "320" } } },
        { "lengths", "<xs:length value='1' fixed='1'/><xs:maxLength value='1' fixed='1'/>", "xs:string",
            { { "length", "1" }, { "maxLength", "1" }, { "fixed", "5" } } },
        { "fixed yes", "<xs:minLength value='1' fixed='yes'/>", "xs:string", { { "minLength", "1" } } },
        { "fixed TRUE", "<xs:maxLength value='1' fixed='TRUE'/>", "xs:string", { { "maxLength", "1" } } },
        { "white space on a string", "<xs:whiteSpace value='preserve' fixed='true'/>", "xs:string",
            { { "whiteSpace", "preserve" }, { "fixed", "16384" } } },
        { "white space on an integer", "<xs:whiteSpace value='collapse' fixed='true'/>", "xs:integer",
            { { "whiteSpace", "collapse" } } },
        { "digits", "<xs:totalDigits value='5' fixed='1'/><xs:fractionDigits value='2' fixed='1'/>",
            "xs:decimal", { { "totalDigits", "5" }, { "fractionDigits", "2" }, { "fixed", "1536" } } },
        { "enumeration and pattern take no bit",
            "<xs:enumeration value='a' fixed='true'/><xs:pattern value='a' fixed='true'/>", "xs:string",
            { { "pattern", "a" } } },
    };
    for (const Case& test : cases) {
        // The type is called t in each row and call() answers the first match, so a shared
        // recorder would keep returning the facets of the first row.
        TypesSeam recorder;
        SchemaSettings recording;
        recording.seam = &recorder;
        SchemaHarness run;
        run.compile(doc(simpleType("t", restriction(test.base, test.facets))), recording);
        ASSERT_NE(recorder.call(",t"), nullptr) << test.what;
        EXPECT_EQ(recorder.call(",t")->facets, test.expected) << test.what;
    }
}

TEST_F(TraverseSchemaTypesTest, NotationEnumerationsAreQualified)
{
    // p is the target namespace; the notation is declared after its use.
    SchemaGrammar* const grammar = compile(
        tdoc(simpleType("n",
                 restriction("xs:NOTATION", "<xs:enumeration value='p:jpeg'/><xs:enumeration value='gif'/>"))
                + "<xs:notation name='jpeg' public='j'/><xs:notation name='gif' public='g'/>",
            " xmlns:p='urn:t'"));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    ASSERT_NE(seam.call("urn:t,n"), nullptr);
    // A notation value is rewritten as namespace, colon and local name before it reaches the
    // factory. p is bound to urn:t, so 'p:jpeg' becomes "urn:t:jpeg", and the unprefixed 'gif'
    // resolves to the same namespace in this document.
    EXPECT_EQ(seam.call("urn:t,n")->enums, (std::vector<std::string> { "urn:t:jpeg", "urn:t:gif" }));

    SchemaHarness missing;
    // png is declared nowhere, so the enumeration is reported. The first document shows that the
    // place of the declaration does not matter, just its existence.
    missing.compile(tdoc(simpleType("n", restriction("xs:NOTATION", "<xs:enumeration value='png'/>"))));
    EXPECT_EQ(missing.codes(), (std::vector<unsigned int> { 145 }));
}

TEST_F(TraverseSchemaTypesTest, FinalSets)
{
    struct Case {
        const char* what;
        const char* attributes;
        // The word final is special to the compiler only in certain places and is an ordinary name
        // here. An empty string stands for a type without the attribute.
        const char* final;
        // The set is a sum of bits: extension 2, restriction 4, list 8, union 16. "list union" is
        // thus 24 and "#all" is 30.
        int expected;
        std::vector<unsigned int> codes;
    };
    // A repeated token is reported and keeps its bit. A token that does not apply is reported and
    // adds nothing, and if nothing valid remains, the schema's default is used: final='extension'
    // with finalDefault='restriction' gives 4. The default has a narrower choice of its own, so
    // 'restriction union' there also comes down to 4, with report 76.
    const Case cases[] = {
        { "list and union", "", "list union", 24, {} },
        { "list twice", "", "list list", 8, { 73 } },
        { "union twice", "", "union union", 16, { 71 } },
        { "restriction twice", "", "restriction restriction", 4, { 74 } },
        { "extension is no simple type's", "", "extension", 0, { 76 } },
        { "all", "", "#all", 30, {} },
        { "only bad tokens give the default", " finalDefault='restriction'", "extension", 4, { 76 } },
        { "absent gives the default", " finalDefault='#all'", "", 30, {} },
        // The schema's set takes no list or union.
        { "a default of union", " finalDefault='restriction union'", "", 4, { 76 } },
        { "spaces around", "", "  list  ", 8, {} },
    };
    for (const Case& test : cases) {
        SchemaHarness run;
        // The attribute is left out altogether for an empty value, because the row about the
        // default tests absence and not an attribute with nothing in it.
        const std::string final = *test.final ? std::string(" final='") + test.final + "'" : "";
        SchemaGrammar* const grammar
            = run.compile(doc(simpleType("t", restriction("xs:string"), final), test.attributes));
        DatatypeValidator* const validator = validatorOf(grammar, ",t");
        ASSERT_NE(validator, nullptr) << test.what;
        EXPECT_EQ(validator->getFinalSet(), test.expected) << test.what;
        EXPECT_EQ(run.codes(), test.codes) << test.what;
    }

    SchemaHarness invalid;
    invalid.compile(doc(simpleType("t", restriction("xs:string"), " final='extension'")));
    ASSERT_EQ(invalid.texts().size(), 1u);
    EXPECT_EQ(invalid.texts()[0], "Invalid final value: extension");
    SchemaHarness twice;
    twice.compile(doc(simpleType("t", restriction("xs:string"), " final='list list'")));
    ASSERT_EQ(twice.texts().size(), 1u);
    EXPECT_EQ(twice.texts()[0], "The value 'list' is already in the list");
}

TEST_F(TraverseSchemaTypesTest, ListsAndUnions)
{
    // Both inline types are anonymous and take their names in document order: the enumeration
    // inside the union becomes S0, the item type of the last list S1.
    SchemaGrammar* const grammar = compile(tdoc(simpleType("ints", "<xs:list itemType='xs:int'/>")
        + simpleType("either",
            "<xs:union memberTypes='xs:int'><xs:simpleType>"
                + restriction("xs:string", "<xs:enumeration value='none'/>") + "</xs:simpleType></xs:union>")
        + simpleType(
            "inline", "<xs:list><xs:simpleType>" + restriction("xs:int") + "</xs:simpleType></xs:list>")));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());

    DatatypeValidator* const ints = validatorOf(grammar, "urn:t,ints");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->getType(), DatatypeValidator::List);
    // The list splits its value at spaces and checks each item against int, so a single bad item,
    // the x in "1 x", refuses the whole value.
    EXPECT_TRUE(accepts(ints, "1 2 3"));
    EXPECT_FALSE(accepts(ints, "1 x"));
    EXPECT_TRUE(seam.call("urn:t,ints")->isList);

    DatatypeValidator* const either = validatorOf(grammar, "urn:t,either");
    ASSERT_NE(either, nullptr);
    EXPECT_EQ(either->getType(), DatatypeValidator::Union);
    // A union accepts what at least one member accepts: "12" passes as an int, "none" through the
    // inline enumeration, and "some" through neither.
    EXPECT_TRUE(accepts(either, "12"));
    EXPECT_TRUE(accepts(either, "none"));
    EXPECT_FALSE(accepts(either, "some"));

    // Inline types take S names from one counter and are anonymous.
    DatatypeValidator* const first = validatorOf(grammar, "urn:t,S0");
    DatatypeValidator* const second = validatorOf(grammar, "urn:t,S1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->getAnonymous());
    EXPECT_FALSE(ints->getAnonymous());
    EXPECT_TRUE(accepts(validatorOf(grammar, "urn:t,inline"), "4 5"));

    // A member naming no type leaves the union unmade.
    SchemaHarness failing;
    // The member xs:int is good, but one unknown member is enough: nothing is registered under
    // ",u", so later references find no validator instead of a partial union.
    SchemaGrammar* const without
        = failing.compile(doc(simpleType("u", "<xs:union memberTypes='xs:int nothing'/>")));
    EXPECT_EQ(validatorOf(without, ",u"), nullptr);
}

TEST_F(TraverseSchemaTypesTest, GeneratedNamesSkipNamesTheDocumentsUse)
{
    // A type of the document named S0 keeps its name; the inline type
    // moves on to S1, and the complex type C2 is not replaced either.
    SchemaGrammar* const grammar = compile(
        doc(simpleType("t", "<xs:list><xs:simpleType>" + restriction("xs:int") + "</xs:simpleType></xs:list>")
            + simpleType("S0", restriction("xs:string", "<xs:length value='2'/>")) + complexType("C2", "")));
    ASSERT_NE(grammar, nullptr);
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    ASSERT_NE(validatorOf(grammar, ",S0"), nullptr);
    // The anonymous flag tells whose type holds the key. If the inline type had taken S0, this
    // would be true, and the length facet checked next would be missing.
    EXPECT_FALSE(validatorOf(grammar, ",S0")->getAnonymous());
    EXPECT_TRUE(accepts(validatorOf(grammar, ",S0"), "ab"));
    ASSERT_NE(validatorOf(grammar, ",S1"), nullptr);
    EXPECT_TRUE(validatorOf(grammar, ",S1")->getAnonymous());
    // The name C2 looks like a generated one, but the type comes from the document, so it must not
    // be marked anonymous.
    EXPECT_FALSE(complexTypeOf(grammar, ",C2")->getAnonymous());
}

TEST_F(TraverseSchemaTypesTest, AnonymousSimpleAndComplexTypesShareOneCounter)
{
    std::vector<std::string> names;
    seam.probe = [&](TraverseSchema& schema, const DOMElement* const probe) {
        // The probe walks its own children in order and compiles each as an inline type, so that
        // the numbers handed out can be read off one list.
        for (const DOMElement* inner = XUtil::getFirstChildElement(probe); inner;
             inner = XUtil::getNextSiblingElement(inner)) {
            if (XMLString::equals(inner->getLocalName(), SchemaSymbols::fgELT_COMPLEXTYPE)) {
                // A complex type answers its name with the namespace in front, "urn:t,C0", whereas
                // the simple types below are recorded by local name, "S1". The expected list shows
                // both forms.
                ComplexTypeInfo* const type = TraverseSchemaTestAccess::inlineComplexType(schema, inner);
                names.push_back(
                    type ? narrow(type->getTypeName()) + (type->getAnonymous() ? " anonymous" : "") : "none");
            } else {
                DatatypeValidator* const type = TraverseSchemaTestAccess::inlineSimpleType(schema, inner);
                names.push_back(type
                        ? narrow(type->getTypeLocalName()) + (type->getAnonymous() ? " anonymous" : "")
                        : "none");
            }
        }
    };
    // The three unnamed types take the numbers 0, 1 and 2 regardless of their kind: C0, S1, C2.
    // The two named ones use up no number.
    compile(tdoc("<xs:probe><xs:complexType/><xs:simpleType>" + restriction("xs:int")
        + "</xs:simpleType><xs:complexType/><xs:complexType name='named'/><xs:simpleType name='n'>"
        + restriction("xs:int") + "</xs:simpleType></xs:probe>"));
    // An inline type with a name keeps it, and its name is reported.
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "urn:t,C0 anonymous", "S1 anonymous", "urn:t,C2 anonymous", "urn:t,named", "n" }));
    // One report for the name attribute on each of the two named inline types; the name is still
    // used.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 95, 95 }));
}

TEST_F(TraverseSchemaTypesTest, ATypeIsCompiledOnceAndAFailedOneAtEveryReference)
{
    // b is used before its definition: compiled once, its report made once.
    SchemaHarness once;
    // b can be reached three ways: through the reference in a, through the one in c, and by the
    // driver's own visit. Its unknown attribute would be reported again by each further
    // compilation, so the number of 95s counts how often it was compiled.
    SchemaGrammar* const grammar = once.compile(doc(simpleType("a", restriction("b"))
        + simpleType("b", restriction("xs:string", "<xs:maxLength value='2' bogus='1'/>"))
        + simpleType("c", restriction("b"))));
    EXPECT_EQ(once.codes(), (std::vector<unsigned int> { 95 }));
    ASSERT_NE(validatorOf(grammar, ",a"), nullptr);
    // Both sides are the same object, so a holds the registered b and not a second compilation of
    // it.
    EXPECT_EQ(validatorOf(grammar, ",a")->getBaseValidator(), validatorOf(grammar, ",b"));
    // The limit of two characters belongs to b and reaches c by derivation, hence "abc" is
    // refused.
    EXPECT_FALSE(accepts(validatorOf(grammar, ",c"), "abc"));

    // A base the factory refuses is not registered: every reference tries
    // it again, and so does the driver.
    SchemaHarness failing;
    failing.compile(doc(simpleType("a", restriction("b"))
        + simpleType("b", restriction("xs:integer", "<xs:maxLength value='2'/>"))
        + simpleType("c", restriction("b"))));
    const std::vector<unsigned int> codes = failing.codes();
    // One 40 each for a and c, whose base cannot be had, and four 73 from the tries at b itself.
    // Their sum is the six checked last, so no other kind of report slips in.
    EXPECT_EQ(countOf(codes, 40), 2u);
    EXPECT_EQ(countOf(codes, 73), 4u);
    EXPECT_EQ(codes.size(), 6u);
}

TEST_F(TraverseSchemaTypesTest, AChainOfThreeHundredTypesNeedsNoDeepStack)
{
    // t0 restricts t1, which restricts t2, ... and t299 restricts string.
    std::string body;
    const int length = 300;
    for (int i = 0; i < length; ++i)
        body += simpleType(
            "t" + std::to_string(i), restriction(i + 1 < length ? "t" + std::to_string(i + 1) : "xs:string"));
    SchemaGrammar* grammar = nullptr;
    // The grammar pointer is captured by reference since the compilation runs on another stack; it
    // is read after the run has returned. A compiler that recursed from each type into its base
    // would hold 300 traversals open at once.
    runOnSmallStack([&] { grammar = harness->compile(doc(body)); });
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    DatatypeValidator* const first = validatorOf(grammar, ",t0");
    ASSERT_NE(first, nullptr);
    int depth = 0;
    // Counts the validators from t0 down to the built-in string, which is not counted itself. All
    // 300 links must be there: a shortcut that lost a level would give a smaller number.
    for (const DatatypeValidator* dv = first; dv && dv != validatorOf(grammar, "string");
         dv = dv->getBaseValidator())
        ++depth;
    EXPECT_EQ(depth, length);
}

TEST_F(TraverseSchemaTypesTest, AFailedChainCostsOneTypePerReference)
{
    // t0 restricts t1, ..., t999 restricts a type that is nowhere: each
    // type fails, and each reference tries only the type it names again.
    std::string body;
    const int length = 1000;
    for (int i = 0; i < length; ++i)
        body += simpleType(
            "t" + std::to_string(i), restriction(i + 1 < length ? "t" + std::to_string(i + 1) : "nowhere"));
    const double seconds = runOnSmallStack([&] { harness->compile(doc(body)); });
    const std::vector<unsigned int> codes = harness->codes();
    EXPECT_EQ(countOf(codes, 40), codes.size());
    // The bounds say that the cost grows with the length and not with its square. At least 1000
    // reports are due, one for each type; fewer than 5000 leaves room for retries. Following the
    // whole rest of the chain at every retry would give some 500,000.
    EXPECT_LT(codes.size(), static_cast<std::size_t>(5 * length));
    EXPECT_GE(codes.size(), static_cast<std::size_t>(length));
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
}

TEST_F(TraverseSchemaTypesTest, DeeplyNestedInlineTypesMeetTheNestingLimit)
{
    std::string body;
    const int depth = 300;
    // Just the outermost type is named; the others are inline and must stay without a name, or
    // each would add a report of its own.
    for (int i = 0; i < depth; ++i)
        body += "<xs:simpleType" + std::string(i == 0 ? " name='t'" : "") + "><xs:restriction>";
    body += "<xs:simpleType>" + restriction("xs:string") + "</xs:simpleType>";
    for (int i = 0; i < depth; ++i)
        body += "</xs:restriction></xs:simpleType>";
    // Inline types nest for real, so their traversal does recurse, up to the limit of 256 levels.
    // It therefore gets a stack of eight megabytes, where the chains of references above make do
    // with the default small one.
    runOnSmallStack([&] { harness->compile(doc(body)); }, 8 * 1024 * 1024);
    const std::vector<unsigned int> codes = harness->codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], 156u);
    // The limit is reported once even though all enclosing types fail after it. It also comes
    // first, because the innermost level is reached before any outer type can miss its base.
    EXPECT_EQ(countOf(codes, 156), 1u);
    EXPECT_EQ(harness->texts()[0], "Schema components are nested too deeply (limit 256)");
    // Each enclosing type then has no base type.
    EXPECT_EQ(countOf(codes, 35), codes.size() - 1);
}

TEST_F(TraverseSchemaTypesTest, ComplexTypeReports)
{
    // The code tells where the search for a base ended: 42 for a name missing in the document's
    // own namespace, 159 for a name in a namespace that is not imported, 39 for a base that exists
    // but fails. In the last case the faulty simple type is tried twice, hence 34 and 29 appear
    // twice before it. A final set blocks just the kinds it lists: final='restriction' still
    // allows an extension.
    const ReportCase cases[] = {
        { "global complex type without name", doc("<xs:complexType/>"), { 11 },
            "Error: Top level complexType has no name - declaration ignored" },
        { "name that is no NCName", doc(complexType("1a", "")), { 59 },
            "Invalid complexType name:'1a' - declaration ignored" },
        { "extension of a final base",
            doc(complexType("b", "", " final='#all'") + complexType("t", complexContent("extension", "b"))),
            { 86 }, "Derivation by extension is forbidden by either the base type 'b' or the schema" },
        { "restriction of a base final for restriction",
            doc(complexType("b", "", " final='restriction'")
                + complexType("t", complexContent("restriction", "b"))),
            { 85 }, "Derivation by restriction is forbidden by either the base type 'b' or the schema" },
        { "extension of a base final for restriction",
            doc(complexType("b", "", " final='restriction'")
                + complexType("t", complexContent("extension", "b"))),
            {}, nullptr },
        { "complex content of a simple base",
            doc(complexType("t", complexContent("restriction", "xs:string"))), { 87 },
            "The base type specified in the complexContent element must be a complexType" },
        { "unknown schema type as base", doc(complexType("t", complexContent("extension", "xs:foo"))),
            { 159 },
            "Schema Representation Constraint: Namespace 'http://www.w3.org/2001/XMLSchema' is referenced "
            "without "
            "<import> declaration" },
        { "base in an unimported namespace",
            tdoc(complexType("t", complexContent("extension", "p:b")), " xmlns:p='urn:p'"), { 159 },
            nullptr },
        { "base that is nowhere", doc(complexType("t", complexContent("extension", "b"))), { 42 },
            "Base type could not be found: b" },
        { "base of no namespace in a target namespace",
            doc(complexType("b", "") + complexType("t", complexContent("extension", "b")),
                " targetNamespace='urn:t'"),
            { 159 }, nullptr },
        { "a base that fails to compile",
            doc(simpleType("b", "") + complexType("t", complexContent("extension", "b"))),
            { 34, 29, 34, 29, 39 }, nullptr },
        { "two types deriving from each other",
            doc(complexType("a", complexContent("extension", "b"))
                + complexType("b", complexContent("extension", "a"))),
            { 99 }, "No circular definitions are allowed: ',b'" },
        { "complex content without derivation", doc(complexType("t", "<xs:complexContent/>")), { 34 },
            nullptr },
        { "complex content with another child",
            doc(complexType("t", "<xs:complexContent><xs:sequence/></xs:complexContent>")), { 32 },
            "The content of the complexContent element is invalid. The content must be RESTRICTION or "
            "EXTENSION" },
        { "derivation without base",
            doc(complexType("t", "<xs:complexContent><xs:extension/></xs:complexContent>")), { 31 },
            nullptr },
        { "child after the derivation",
            doc(complexType("t",
                "<xs:complexContent><xs:restriction "
                "base='xs:anyType'/><xs:annotation/></xs:complexContent>")),
            { 67 }, nullptr },
        { "child after complex content",
            doc(complexType("t", complexContent("restriction", "xs:anyType") + "<xs:sequence/>")), { 46 },
            nullptr },
        { "child after simple content",
            doc(complexType("t", simpleContent("extension", "xs:string") + "<xs:sequence/>")), { 45 },
            nullptr },
        { "unknown child", doc(complexType("t", "<xs:foo/>")), { 41 },
            "Invalid child 'foo' in the complex type" },
        { "attribute part that starts wrong", doc(complexType("t", "<xs:sequence/><xs:foo/>")), { 41 },
            nullptr },
        { "block substitution", doc(complexType("t", "", " block='substitution'")), { 75 },
            "Invalid block value: substitution" },
        { "block twice", doc(complexType("t", "", " block='extension extension'")), { 72 },
            "The value 'extension' is already in the list" },
        { "final union", doc(complexType("t", "", " final='union'")), { 76 }, "Invalid final value: union" },
    };
    for (const ReportCase& test : cases) {
        SchemaHarness run;
        run.compile(test.text);
        expectReports(test, run);
    }
}

TEST_F(TraverseSchemaTypesTest, ComplexTypeFacts)
{
    // The properties of one compiled type, found by its key. A row may provoke reports on the way;
    // they are not compared here.
    struct Case {
        const char* what;
        std::string text;
        const char* key;
        int contentType;
        // 0 stands for no recorded derivation, 2 for extension and 4 for restriction, the same
        // values as the bits in the final set.
        int derivedBy;
        // A null pointer means that the type must have no complex base; the comparison below
        // treats it as an empty name.
        const char* base;
        int finalSet;
        int blockSet;
    };
    using Model = SchemaElementDecl;
    const std::string empty = complexType("e", "");
    // The sets add up as follows: '#all' for block gives 7, made of substitution 1, extension 2
    // and restriction 4, and final='extension restriction' gives 6. In the row on defaults,
    // block='substitution' is not accepted, so blockDefault='extension' applies and gives 2.
    // anyType is not recorded as a base: a restriction of it counts as no derivation, an extension
    // as 2.
    const Case cases[] = {
        { "no content", tdoc(empty), "urn:t,e", Model::Empty, 0, nullptr, 0, 0 },
        { "mixed TRUE is not mixed", tdoc(complexType("t", "", " mixed='TRUE'")), "urn:t,t", Model::Empty, 0,
            nullptr, 0, 0 },
        { "mixed 1", tdoc(complexType("t", "", " mixed='1'")), "urn:t,t", Model::Mixed_Simple, 0, nullptr, 0,
            0 },
        { "complex content overrides mixed",
            tdoc(complexType("t",
                "<xs:complexContent mixed='false'>" + restriction("xs:anyType") + "</xs:complexContent>",
                " mixed='true'")),
            "urn:t,t", Model::Empty, 0, nullptr, 0, 0 },
        { "restriction of anyType", tdoc(complexType("t", complexContent("restriction", "xs:anyType"))),
            "urn:t,t", Model::Empty, 0, nullptr, 0, 0 },
        { "extension of anyType", tdoc(complexType("t", complexContent("extension", "xs:anyType"))),
            "urn:t,t", Model::Mixed_Complex, 2, nullptr, 0, 0 },
        { "extension of an empty type", tdoc(empty + complexType("t", complexContent("extension", "e"))),
            "urn:t,t", Model::Empty, 2, "urn:t,e", 0, 0 },
        { "restriction of a mixed type",
            tdoc(complexType("m", "", " mixed='true'")
                + complexType(
                    "t", "<xs:complexContent mixed='true'>" + restriction("m") + "</xs:complexContent>")),
            "urn:t,t", Model::Mixed_Simple, 4, "urn:t,m", 0, 0 },
        { "sets", tdoc(complexType("t", "", " block='#all' final='extension restriction'")), "urn:t,t",
            Model::Empty, 0, nullptr, 6, 7 },
        { "defaults",
            tdoc(complexType("t", "", " block='substitution'"),
                " blockDefault='extension' finalDefault='#all'"),
            "urn:t,t", Model::Empty, 0, nullptr, 30, 2 },
        { "a failed type accepts anything",
            tdoc(complexType("b", "", " final='#all'") + complexType("t", complexContent("extension", "b"))),
            "urn:t,t", Model::Any, 0, nullptr, 0, 0 },
        { "a base declared after", tdoc(complexType("t", complexContent("extension", "e")) + empty),
            "urn:t,t", Model::Empty, 2, "urn:t,e", 0, 0 },
        // Simple content, or a failed base, counts as an emptiable particle.
        { "restriction of simple content without particle",
            tdoc(complexType("s", simpleContent("extension", "xs:string"))
                + complexType("t", complexContent("restriction", "s"))),
            "urn:t,t", Model::Empty, 4, "urn:t,s", 0, 0 },
    };
    // The whole table runs under both settings, since full checking may add reports but must not
    // change what the types compile into. The locator is the one property expected to differ.
    for (const bool fullChecking : { false, true }) {
        for (const Case& test : cases) {
            SchemaSettings checking;
            checking.fullChecking = fullChecking;
            SchemaHarness run;
            SchemaGrammar* const grammar = run.compile(test.text, checking);
            ComplexTypeInfo* const type = complexTypeOf(grammar, test.key);
            // The type must exist even in the row where its base forbids the derivation: a failed
            // type stays registered with content that accepts anything, so that references to it
            // still resolve.
            ASSERT_NE(type, nullptr) << test.what;
            EXPECT_EQ(narrow(type->getTypeName()), test.key) << test.what;
            EXPECT_EQ(type->getContentType(), test.contentType) << test.what;
            EXPECT_EQ(type->getDerivedBy(), test.derivedBy) << test.what;
            const ComplexTypeInfo* const base = type->getBaseComplexTypeInfo();
            EXPECT_EQ(base ? narrow(base->getTypeName()) : "", test.base ? test.base : "") << test.what;
            EXPECT_EQ(type->getFinalSet(), test.finalSet) << test.what;
            EXPECT_EQ(type->getBlockSet(), test.blockSet) << test.what;
            // The flag must be down again once the compilation is over; left up, it would present
            // a finished type as one still being prepared.
            EXPECT_FALSE(type->getPreprocessed()) << test.what;
            EXPECT_EQ(type->getLocator() != nullptr, fullChecking) << test.what;
            // The loop rules out one code and lets others pass, because rows with a refused base
            // or attribute value report for good reason.
            for (const unsigned int code : run.codes())
                EXPECT_NE(code, 108u) << test.what;
        }
    }
}

TEST_F(TraverseSchemaTypesTest, ContentOfMixedAndAnyTypeExtensions)
{
    // Three independent types: a mixed one without particle, an extension of anyType, and one
    // whose abstract value is not a valid boolean and therefore must not count as true.
    SchemaGrammar* const grammar = compile(tdoc(complexType("m", "", " mixed='true' abstract='true'")
        + complexType("x", complexContent("extension", "xs:anyType"))
        + complexType("a", "", " abstract='yes'")));
    ASSERT_NE(grammar, nullptr);

    // Mixed without particle: an optional text leaf.
    const ContentSpecNode* const text = complexTypeOf(grammar, "urn:t,m")->getContentSpec();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getType(), ContentSpecNode::Leaf);
    // The leaf is recognised as text by the reserved id in the place of a namespace id, not by an
    // element name.
    EXPECT_EQ(text->getElement()->getURI(), XMLElementDecl::fgPCDataElemId);
    EXPECT_EQ(text->getMinOccurs(), 0);
    EXPECT_EQ(text->getMaxOccurs(), 1);
    EXPECT_TRUE(complexTypeOf(grammar, "urn:t,m")->getAbstract());
    EXPECT_FALSE(complexTypeOf(grammar, "urn:t,a")->getAbstract());

    // Extension of anyType: any element of any namespace, laxly.
    const ContentSpecNode* const any = complexTypeOf(grammar, "urn:t,x")->getContentSpec();
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->getType(), ContentSpecNode::AnyLax);
    EXPECT_EQ(any->getMinOccurs(), 0);
    // -1 stands for unbounded, so together with the minimum of 0 the wildcard takes any number of
    // elements, none included.
    EXPECT_EQ(any->getMaxOccurs(), -1);
    EXPECT_EQ(any->getElement()->getURI(), harness->scanner().getEmptyNamespaceId());

    // Each type has a scope of its own.
    EXPECT_NE(complexTypeOf(grammar, "urn:t,m")->getScopeDefined(),
        complexTypeOf(grammar, "urn:t,x")->getScopeDefined());
}

TEST_F(TraverseSchemaTypesTest, ATypeReachedTwiceIsTraversedOnce)
{
    // The base is compiled at the reference; the driver's visit adds nothing.
    SchemaSettings checking;
    checking.fullChecking = true;
    SchemaGrammar* const grammar = harness->compile(
        doc(complexType("t", complexContent("extension", "b")) + complexType("b", "", " bogus='1'")),
        checking);
    // A single 95 proves the single traversal: the unknown attribute of b would be reported once
    // more if the driver compiled it again after the reference had done so.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 95 }));
    ComplexTypeInfo* const base = complexTypeOf(grammar, ",b");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(complexTypeOf(grammar, ",t")->getBaseComplexTypeInfo(), base);
    // The locator is kept under full checking alone, which is why the settings above switch it on
    // before the line and the system id can be read.
    ASSERT_NE(base->getLocator(), nullptr);
    EXPECT_EQ(base->getLocator()->getLineNumber(), 1);
    // This is the system id under which the harness compiles a text that does not come from a
    // file.
    EXPECT_EQ(narrow(base->getLocator()->getSystemId()), "test.xsd");
}

TEST_F(TraverseSchemaTypesTest, SimpleContentReports)
{
    // T is a complex type whose content is the built-in string. Rows use it because a restriction
    // in simpleContent needs a complex base; a simple type may only be extended there.
    const std::string textType = complexType("T", simpleContent("extension", "xs:string"));
    // M has mixed content and no simple content, so it cannot be extended here.
    const std::string mixedType = complexType("M", "", " mixed='true'");
    // Where the final set sits decides the code: 111 when the base is a complex type, 63 when it
    // is a simple one. For the simple type it makes no difference whether it is declared before or
    // after, or whether the set comes from finalDefault. A restriction of such a type gives 65
    // instead, because a simple base is ruled out before its final set matters.
    const ReportCase cases[] = {
        { "only an annotation",
            doc(complexType("t", "<xs:simpleContent><xs:annotation/></xs:simpleContent>")), { 34, 29 },
            nullptr },
        { "neither restriction nor extension",
            doc(complexType("t", "<xs:simpleContent><xs:list/></xs:simpleContent>")), { 30 },
            "The content of the simpleContent element is invalid. The content must be RESTRICTION or "
            "EXTENSION" },
        { "no base", doc(complexType("t", "<xs:simpleContent><xs:restriction/></xs:simpleContent>")), { 31 },
            nullptr },
        { "restriction of a built-in type", doc(complexType("t", simpleContent("restriction", "xs:int"))),
            { 65 },
            "The type 'xs:int' is a simple type. It cannot be used in a derivation by RESTRICTION for a "
            "complexType" },
        { "base anyType", doc(complexType("t", simpleContent("extension", "xs:anyType"))), { 64 },
            "The type 'xs:anyType' specified as the base in the simpleContent element must not have "
            "complexContent" },
        { "base without simple content",
            doc(complexType("e", "") + complexType("t", simpleContent("extension", "e"))), { 64 }, nullptr },
        { "extension of a mixed base", doc(mixedType + complexType("t", simpleContent("extension", "M"))),
            { 64 }, nullptr },
        { "second maxLength",
            doc(textType
                + complexType("t",
                    simpleContent("restriction", "T", "<xs:maxLength value='5'/><xs:maxLength value='6'/>"))),
            { 27 }, "Facet maxLength already defined - ignoring" },
        { "base final for restriction",
            doc(complexType("T", simpleContent("extension", "xs:string"), " final='restriction'")
                + complexType("t", simpleContent("restriction", "T"))),
            { 111 },
            "Derivation by extension or restriction is forbidden by either the base type 'T' or the schema" },
        { "base final for extension",
            doc(complexType("T", simpleContent("extension", "xs:string"), " final='extension'")
                + complexType("t", simpleContent("extension", "T"))),
            { 111 }, nullptr },
        { "simple type final for extension, declared before",
            doc(simpleType("s", restriction("xs:string"), " final='#all'")
                + complexType("t", simpleContent("extension", "s"))),
            { 63 }, "The simpleType s that t uses has a value of 'final' which does not permit extension" },
        { "simple type final for extension, declared after",
            doc(complexType("t", simpleContent("extension", "s"))
                + simpleType("s", restriction("xs:string"), " final='#all'")),
            { 63 }, nullptr },
        { "final for extension by the document's default",
            doc(complexType("t", simpleContent("extension", "s")) + simpleType("s", restriction("xs:string")),
                " finalDefault='extension'"),
            { 63 }, nullptr },
        { "a restriction of it is a simple type's",
            doc(simpleType("s", restriction("xs:string"), " final='#all'")
                + complexType("t", simpleContent("restriction", "s"))),
            { 65 }, nullptr },
        { "its simple type is not derived from the base's",
            doc(textType
                + complexType("t",
                    "<xs:simpleContent><xs:restriction base='T'><xs:simpleType>" + restriction("xs:int")
                        + "</xs:simpleType></xs:restriction></xs:simpleContent>")),
            { 110 }, "The content type is not a valid restriction of the content type of the base." },
        { "white space is not checked here",
            doc(complexType("I", simpleContent("extension", "xs:int"))
                + complexType("t", simpleContent("restriction", "I", "<xs:whiteSpace value='preserve'/>"))),
            {}, nullptr },
        { "child after the derivation",
            doc(complexType("t",
                "<xs:simpleContent><xs:extension base='xs:string'/><xs:annotation/></xs:simpleContent>")),
            { 66 }, nullptr },
        { "a facet the base refuses",
            doc(complexType("I", simpleContent("extension", "xs:int"))
                + complexType("t", simpleContent("restriction", "I", "<xs:maxLength value='5'/>"))),
            { 73 }, nullptr },
    };
    for (const ReportCase& test : cases) {
        SchemaHarness run;
        run.compile(test.text);
        expectReports(test, run);
    }
}

TEST_F(TraverseSchemaTypesTest, SimpleContentValidators)
{
    // R restricts T, RR restricts R again and X extends R, so the validators form a chain. In P an
    // attribute stands before the facet, to show where the reading of facets stops.
    SchemaGrammar* const grammar = compile(tdoc(complexType("T", simpleContent("extension", "xs:string"))
        + complexType("R",
            simpleContent("restriction", "T",
                "<xs:maxLength value='5'/><xs:enumeration value='ab'/><xs:enumeration value='abc'/>"))
        + complexType("RR", simpleContent("restriction", "R", "<xs:minLength value='3'/>"))
        + complexType("X", simpleContent("extension", "R"))
        + complexType(
            "P", simpleContent("restriction", "T", "<xs:attribute name='a'/><xs:maxLength value='1'/>"))));
    ASSERT_NE(grammar, nullptr);
    // Only P reports: its maxLength follows an attribute, so the attributes
    // meet it, and its attribute restricts a base without any.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 41, 124 }))
        << ::testing::PrintToString(harness->texts());

    ComplexTypeInfo* const text = complexTypeOf(grammar, "urn:t,T");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentType(), SchemaElementDecl::Simple);
    EXPECT_EQ(text->getDerivedBy(), 2);
    // The base of T is a simple type, so it is recorded as the base validator and there is no
    // complex base. An extension adds no facets, hence the content validator is the built-in
    // string itself.
    EXPECT_EQ(text->getBaseComplexTypeInfo(), nullptr);
    EXPECT_EQ(text->getDatatypeValidator(), validatorOf(grammar, "string"));
    EXPECT_EQ(text->getBaseDatatypeValidator(), validatorOf(grammar, "string"));

    // The restriction's validator is registered under its own key.
    ComplexTypeInfo* const restricted = complexTypeOf(grammar, "urn:t,R");
    ASSERT_NE(restricted, nullptr);
    EXPECT_EQ(restricted->getBaseComplexTypeInfo(), text);
    EXPECT_EQ(restricted->getDerivedBy(), 4);
    DatatypeValidator* const validator = restricted->getDatatypeValidator();
    ASSERT_NE(validator, nullptr);
    // The same object is in the registry and in the type. The key is that of the complex type,
    // which makes the validator findable by name like a simple type.
    EXPECT_EQ(validator, validatorOf(grammar, "urn:t,R"));
    // "abc" is short enough and listed. "abcdef" breaks the maximum of 5, and "abd" is short
    // enough but not among the enumerated values, so both facets are seen to work.
    EXPECT_TRUE(accepts(validator, "abc"));
    EXPECT_FALSE(accepts(validator, "abcdef"));
    EXPECT_FALSE(accepts(validator, "abd"));
    const FactoryCall* const call = seam.call("urn:t,R");
    ASSERT_NE(call, nullptr);
    // The base handed over is the validator of T's content, which is plain string, and not
    // anything named T.
    EXPECT_EQ(call->base, "string");
    EXPECT_EQ(call->facets, (std::map<std::string, std::string> { { "maxLength", "5" } }));
    EXPECT_EQ(call->enums, (std::vector<std::string> { "ab", "abc" }));

    // A complex type whose content has its own validator stays a complex
    // base: restricted again, and extended with its validator.
    ComplexTypeInfo* const again = complexTypeOf(grammar, "urn:t,RR");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getBaseComplexTypeInfo(), restricted);
    // R alone would take "ab", since it is enumerated there. RR adds a minimum of 3, and "abc"
    // passes both, so the new facet works on top of the inherited ones.
    EXPECT_FALSE(accepts(again->getDatatypeValidator(), "ab"));
    EXPECT_TRUE(accepts(again->getDatatypeValidator(), "abc"));
    EXPECT_EQ(complexTypeOf(grammar, "urn:t,X")->getBaseComplexTypeInfo(), restricted);
    // An extension leaves the content as it is and so shares the validator of R instead of making
    // one.
    EXPECT_EQ(complexTypeOf(grammar, "urn:t,X")->getDatatypeValidator(), validator);

    // A non-facet element ends the facets: what follows it is left to the
    // attributes, and without facets the content is the base's.
    EXPECT_EQ(complexTypeOf(grammar, "urn:t,P")->getDatatypeValidator(), validatorOf(grammar, "string"));
    // With no facets read, the factory is not called for P at all; this is why its content is
    // still the built-in string.
    EXPECT_EQ(seam.call("urn:t,P"), nullptr);
}

TEST_F(TraverseSchemaTypesTest, RestrictionOfAMixedBaseNeedsItsOwnSimpleType)
{
    const std::string mixed = complexType("M", "", " mixed='true'");
    // A mixed base has no validator to restrict, so the inline simple type supplies one, and the
    // facet after it applies to that type: int with a maximum of 5.
    SchemaGrammar* const grammar = compile(doc(mixed
        + complexType("t",
            "<xs:simpleContent><xs:restriction base='M'>"
            "<xs:simpleType>"
                + restriction("xs:int")
                + "</xs:simpleType><xs:maxInclusive value='5'/>"
                  "</xs:restriction></xs:simpleContent>")));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    ComplexTypeInfo* const type = complexTypeOf(grammar, ",t");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getContentType(), SchemaElementDecl::Simple);
    EXPECT_TRUE(accepts(type->getDatatypeValidator(), "5"));
    EXPECT_FALSE(accepts(type->getDatatypeValidator(), "6"));

    // Without one the error is of the fatal band: with exit-on-first-fatal
    // the load ends with it, else the type is reset and the rest goes on.
    const std::string without = doc(mixed + complexType("t", simpleContent("restriction", "M"))
        + complexType("u", simpleContent("restriction", "M", "<xs:length value='1'/>"))
        + simpleType("s", restriction("xs:int")));
    SchemaSettings exitOnFatal;
    exitOnFatal.exitOnFirstFatal = true;
    SchemaHarness ending;
    ending.compile(without, exitOnFatal);
    // The report ends the load by an exception that carries the code. The list below has a single
    // 306, so u, which has the same fault, was never reached.
    EXPECT_EQ(ending.thrown(), 306);
    EXPECT_EQ(ending.codes(), (std::vector<unsigned int> { 306 }));
    ASSERT_FALSE(ending.texts().empty());
    EXPECT_EQ(ending.texts()[0],
        "Complex Type Definition Representation OK - 2.2: <restriction> must have a <simpleType> child.");
    EXPECT_EQ(ending.reports()[0].severity, XMLErrorReporter::ErrType_Fatal);

    SchemaHarness goingOn;
    SchemaGrammar* const rest = goingOn.compile(without);
    // -1 says that nothing was thrown. With the setting off the same fault is reported for t and
    // again for u, and the compilation carries on.
    EXPECT_EQ(goingOn.thrown(), -1);
    EXPECT_EQ(goingOn.codes(), (std::vector<unsigned int> { 306, 306 }));
    ASSERT_NE(complexTypeOf(rest, ",t"), nullptr);
    // The failed type is reset to content that accepts anything and loses its base, so nothing
    // half derived from M remains.
    EXPECT_EQ(complexTypeOf(rest, ",t")->getContentType(), SchemaElementDecl::Any);
    EXPECT_EQ(complexTypeOf(rest, ",t")->getBaseComplexTypeInfo(), nullptr);
    // s stands last in the document and has no fault; its validator proves that the driver got
    // past both failed types.
    EXPECT_NE(validatorOf(rest, ",s"), nullptr);
}

TEST_F(TraverseSchemaTypesTest, AFatalReportLeavesTheTypeStateAsItWas)
{
    // The fatal report leaves the complex type's traversal by an exception.
    std::vector<unsigned int> stackSizes;
    int caught = 0;
    // The probe compares the size of the stack of types under traversal before and after a type
    // that fails fatally. It catches the exception itself, since otherwise the compilation would
    // end before the second reading.
    seam.probe = [&](TraverseSchema& schema, const DOMElement* const probe) {
        stackSizes.push_back(TraverseSchemaTestAccess::typeStackSize(schema));
        try {
            TraverseSchemaTestAccess::topLevelComplexType(schema, XUtil::getFirstChildElement(probe));
        } catch (const XMLErrs::Codes code) {
            caught = code;
        }
        stackSizes.push_back(TraverseSchemaTestAccess::typeStackSize(schema));
    };
    settings.exitOnFirstFatal = true;
    compile(doc(complexType("M", "", " mixed='true'") + "<xs:probe>"
        + complexType("t", simpleContent("restriction", "M")) + "</xs:probe>"));
    EXPECT_EQ(caught, 306);
    // Equal sizes mean that the entry for t was taken off while the exception passed. An entry
    // left behind would make a later reference to t look like a circle.
    EXPECT_EQ(stackSizes, (std::vector<unsigned int> { 0, 0 }));
}

TEST_F(TraverseSchemaTypesTest, ASimpleBaseFoundOnDemandIsCheckedForItsFinalSet)
{
    // The complex type is traversed before anything has compiled s.
    seam.probe = [](TraverseSchema& schema, const DOMElement* const probe) {
        // The type inside the probe is compiled as a top-level one at once, while s still waits
        // further down in the document. The base must then be compiled on demand, and the final
        // set checked on the result.
        TraverseSchemaTestAccess::topLevelComplexType(schema, XUtil::getFirstChildElement(probe));
    };
    SchemaGrammar* const grammar
        = compile(doc("<xs:probe>" + complexType("t", simpleContent("extension", "s")) + "</xs:probe>"
            + simpleType("s", restriction("xs:string"), " final='#all'")));
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 63 }));
    ASSERT_NE(complexTypeOf(grammar, ",t"), nullptr);
    // The type is registered in spite of the refusal, with content that accepts anything.
    EXPECT_EQ(complexTypeOf(grammar, ",t")->getContentType(), SchemaElementDecl::Any);
}

TEST_F(TraverseSchemaTypesTest, ABaseUnderTraversalInAnotherNamespace)
{
    // urn:o has a complex type b; the stack says it is being traversed,
    // as it would be when urn:o's b derives from a type here.
    SchemaGrammar* const other = harness->compile(doc(complexType("b", ""), " targetNamespace='urn:o'"));
    // The first compilation leaves the grammar of urn:o in the harness, so the second one, on the
    // same harness, can find this very object as a base.
    ComplexTypeInfo* const otherBase = complexTypeOf(other, "urn:o,b");
    ASSERT_NE(otherBase, nullptr);

    std::vector<int> thrown;
    std::vector<const ComplexTypeInfo*> bases;
    seam.probe = [&](TraverseSchema& schema, const DOMElement* const probe) {
        // Below the start, the base belongs to a traversal further out and is merely unfinished:
        // it is recorded and BaseNotReady thrown. At or above the start it belongs to the current
        // chain, which makes a real circle: report 99 and BadDefinition.
        for (const bool belowStart : { true, false }) {
            // A fresh object for each round, so that the base set in the first round cannot be
            // mistaken for a result of the second.
            ComplexTypeInfo typeInfo;
            thrown.push_back(TraverseSchemaTestAccess::resolveBaseWithKeyOnStack(
                schema, probe, XStr("o:b"), XStr("urn:o"), XStr("b"), XStr("urn:o,b"), belowStart, typeInfo));
            bases.push_back(typeInfo.getBaseComplexTypeInfo());
        }
        // Not under traversal: the namespace is not imported.
        ComplexTypeInfo typeInfo;
        // The key on the stack has the same local name but another namespace. It must not match,
        // so the search goes on to the missing import and reports 159.
        thrown.push_back(TraverseSchemaTestAccess::resolveBaseWithKeyOnStack(
            schema, probe, XStr("o:b"), XStr("urn:o"), XStr("b"), XStr("urn:t,b"), true, typeInfo));
        // The helper has to leave the stack as it found it, or the rest of this compilation would
        // see types that nobody is traversing.
        EXPECT_EQ(TraverseSchemaTestAccess::typeStackSize(schema), 0u);
    };
    // Reports of both compilations end up in one list, so the comparison below starts at the count
    // reached so far.
    const std::size_t before = harness->codes().size();
    compile(tdoc("<xs:probe/>", " xmlns:o='urn:o'"));
    EXPECT_EQ(thrown,
        (std::vector<int> {
            TraverseSchema::BaseNotReady, TraverseSchema::BadDefinition, TraverseSchema::BadDefinition }));
    EXPECT_EQ(bases, (std::vector<const ComplexTypeInfo*> { otherBase, nullptr }));
    const std::vector<unsigned int> all = harness->codes();
    EXPECT_EQ(
        std::vector<unsigned int>(all.begin() + before, all.end()), (std::vector<unsigned int> { 99, 159 }));
    EXPECT_EQ(harness->texts()[before], "No circular definitions are allowed: 'urn:o,b'");
}

TEST_F(TraverseSchemaTypesTest, TypesOfDeclarations)
{
    // What one probe saw: the name looked up, whether either lookup found a type, the error flag,
    // and the codes reported in between.
    struct Lookup {
        std::string type;
        bool found;
        bool flagAfter;
        std::vector<unsigned int> codes;
    };
    std::vector<Lookup> results;
    seam.probe = [&](TraverseSchema& schema, const DOMElement* const probe) {
        // The type attribute of the probe is the name to look up, so a new case needs just one
        // more <xs:probe> and a row in the expected list.
        const XMLCh* const typeStr = probe->getAttribute(XStr("type"));
        const std::size_t before = harness->codes().size();
        bool noErrorDetected = true;
        ComplexTypeInfo* const complex = TraverseSchemaTestAccess::elementComplexType(schema, probe, typeStr);
        // The simple lookup is made when the complex one finds nothing, as an element's type may
        // be of either kind. The flag comes from this lookup alone, so it stays true for c, where
        // the lookup is skipped.
        DatatypeValidator* const simple = complex
            ? nullptr
            : TraverseSchemaTestAccess::elementTypeValidator(schema, probe, typeStr, noErrorDetected);
        const std::vector<unsigned int> all = harness->codes();
        results.push_back({ narrow(typeStr), complex || simple, noErrorDetected,
            std::vector<unsigned int>(all.begin() + before, all.end()) });
    };
    // A loaded grammar of urn:o that this document does not import.
    harness->compile(doc(simpleType("s", restriction("xs:string")), " targetNamespace='urn:o'"));
    // All probes stand before the definitions, so 'later' and 'c' are found only if the lookups
    // compile them on demand.
    compile(tdoc("<xs:probe type='later'/><xs:probe type='xs:later'/><xs:probe type='o:s'/>"
                 "<xs:probe type='nothing'/><xs:probe type='xs:int'/><xs:probe type='c'/>"
            + simpleType("later", restriction("xs:string")) + complexType("c", ""),
        " xmlns:o='urn:o'"));
    ASSERT_EQ(results.size(), 6u);
    // For o:s nothing is found and 159 is reported, yet the flag stays true. A caller therefore
    // has to test the pointer as well and cannot rely on the flag alone. Each failed name is
    // reported once, although both lookups asked for it.
    const std::vector<Lookup> expected = {
        { "later", true, true, {} },
        // The schema namespace has no such type, even though the document has.
        { "xs:later", false, false, { 39 } },
        { "o:s", false, true, { 159 } },
        { "nothing", false, false, { 39 } },
        { "xs:int", true, true, {} },
        { "c", true, true, {} },
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i].type, expected[i].type);
        EXPECT_EQ(results[i].found, expected[i].found) << expected[i].type;
        EXPECT_EQ(results[i].flagAfter, expected[i].flagAfter) << expected[i].type;
        EXPECT_EQ(results[i].codes, expected[i].codes) << expected[i].type;
    }
    EXPECT_EQ(harness->texts()[0], "Type not found in http://www.w3.org/2001/XMLSchema:later");
}

TEST_F(TraverseSchemaTypesTest, AttributeTypesAndGrammarsOfOtherNamespaces)
{
    // The pointers are turned into bools on insertion, since just the fact of finding something
    // matters here.
    std::vector<bool> found;
    seam.probe = [&](TraverseSchema& schema, const DOMElement* const probe) {
        found.push_back(
            TraverseSchemaTestAccess::attributeTypeValidator(schema, probe, XStr("t"), XStr("urn:t")));
        // No namespace is not this document's: its t is not found.
        found.push_back(TraverseSchemaTestAccess::attributeTypeValidator(schema, probe, XStr("t"), XStr("")));
        found.push_back(
            TraverseSchemaTestAccess::attributeTypeValidator(schema, probe, XStr("t"), XStr("urn:p")));
        // No grammar is loaded for urn:none. The lookup reports this and answers null, so callers
        // need no check of their own beforehand.
        found.push_back(TraverseSchemaTestAccess::typeInfoFromNS(schema, probe, XStr("urn:none"), XStr("c")));
        TraverseSchemaTestAccess::checkNotation(schema, probe, XStr("a"), XStr("xs:NOTATION"));
        // "NOTATIONS" merely resembles the name that is forbidden for direct use and must pass in
        // silence; a comparison by prefix would report it.
        TraverseSchemaTestAccess::checkNotation(schema, probe, XStr("b"), XStr("NOTATIONS"));
    };
    compile(tdoc("<xs:probe/>" + simpleType("t", restriction("xs:string"))));
    EXPECT_EQ(found, (std::vector<bool> { true, false, false, false }));
    // Three reports for six calls: 159 for urn:p, 72 for urn:none and 106 for the notation on a.
    // The failed search without a namespace adds none.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 159, 72, 106 }));
    const std::vector<std::string> texts = harness->texts();
    EXPECT_EQ(texts[1], "There is no Grammar for uri: urn:none.");
    EXPECT_EQ(
        texts[2], "It is an error for NOTATION to be used directly in a schema in element/attribute 'a'");
}

} // namespace
} // namespace test
} // namespace tolvar
