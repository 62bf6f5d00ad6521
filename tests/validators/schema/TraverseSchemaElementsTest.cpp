// Element declarations and substitution groups through the schema harness:
// what each declaration holds (namespace, scope, model type, flags, value
// constraint, type), references, the consistency of same-named local
// elements, and the member lists of substitution groups with their
// checks, placeholders and limits.
#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "support/ParticleText.hpp"
#include "support/SchemaHarness.hpp"
#include "support/SchemaText.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using namespace schematext;

// The value -1 turned unsigned is the scope number of global declarations when they are looked up
// in a grammar. It is the counterpart of the signed -1 that describe() compares the enclosing
// scope with.
const unsigned int kGlobal = static_cast<unsigned int>(-1);

// Turns a model type into the word used in the expected facts. The names stand in the numeric
// order of the model types, so index 4 gives "Children"; a change in that order changes the words
// of the expectations without any compile error.
const char* modelName(const int model)
{
    static const char* const names[] = { "Empty", "Any", "Mixed_Simple", "Mixed_Complex", "Children", "Simple" };
    // A number outside 0 to 5 becomes "?", so an unexpected model type shows up as a readable
    // mismatch and the array is not read past its end.
    return model >= 0 && model <= 5 ? names[model] : "?";
}

// The facts of a declaration on one line: "{urn:t}e global Any wildcard".
std::string describe(const SchemaElementDecl* const decl, const XMLStringPool& uris)
{
    // A failed lookup can be passed straight in: the comparison then fails with this text in place
    // of a crash on a null pointer.
    if (!decl)
        return "no declaration";
    // The namespace is stored as an id, which only the pool that issued it can turn back into a
    // URI. A declaration in no namespace has an empty URI and prints as "{}e".
    std::string text = "{" + narrow(uris.getValueForId(decl->getURI())) + "}" + narrow(decl->getLocalPart());
    // Any scope other than -1 counts as local. The scope number itself is left out, so
    // expectations don't depend on how scopes are numbered.
    text += decl->getEnclosingScope() == -1 ? " global " : " local ";
    text += modelName(decl->getModelType());
    // A complex type prints its full key, URI and local name joined by a comma, while a datatype
    // below prints its local name only. Both can be present: an element whose type has simple
    // content extending xs:int gives "ct=urn:t,T dv=int".
    if (const ComplexTypeInfo* const type = decl->getComplexTypeInfo())
        text += " ct=" + narrow(type->getTypeName());
    if (const DatatypeValidator* const dv = decl->getDatatypeValidator())
        text += " dv=" + narrow(dv->getTypeLocalName());
    // The flags are bits of one number and are tested one by one, so several can appear. They
    // print in a fixed order, whatever the order of the attributes in the schema; expected texts
    // must keep to nillable, abstract, fixed.
    const int flags = decl->getMiscFlags();
    if (flags & SchemaElementDecl::NILLABLE)
        text += " nillable";
    if (flags & SchemaElementDecl::ABSTRACT)
        text += " abstract";
    if (flags & SchemaElementDecl::FIXED)
        text += " fixed";
    // The pointer is tested, not the length. An empty default therefore prints as value='' and can
    // be told from no value at all, which the cases with default='' and fixed='' rely on.
    if (decl->getDefaultValue())
        text += " value='" + narrow(decl->getDefaultValue()) + "'";
    // Block and final are sets of bits printed as a number, and an empty set prints nothing. The
    // cases below show 1 for substitution, 2 for extension and 4 for restriction, so '#all' gives
    // 1 + 2 + 4 = 7.
    if (decl->getBlockSet())
        text += " block=" + std::to_string(decl->getBlockSet());
    if (decl->getFinalSet())
        text += " final=" + std::to_string(decl->getFinalSet());
    // The attribute wildcard comes with the type that accepts anything. It separates two kinds of
    // "Any": an element that is really untyped prints "Any wildcard(11,6)", one whose type could
    // not be resolved prints a bare "Any".
    if (const SchemaAttDef* const wildcard = decl->getAttWildCard())
        text += " wildcard(" + std::to_string(wildcard->getType()) + "," + std::to_string(wildcard->getDefType())
            + ")";
    // Only the head's local name is printed, so a head in another namespace looks the same here.
    // Tests that care about the namespace look the head up by its URI.
    if (const SchemaElementDecl* const head = decl->getSubstitutionGroupHead())
        text += " head=" + narrow(head->getLocalPart());
    return text;
}

// Lookups shared by the tests below. They read URI ids from the fixture's current harness, so the
// grammar handed in has to be one compiled by that same harness; an id from another harness's pool
// may stand for another URI.
class TraverseSchemaElementsTest : public SchemaHarnessTest {
protected:

    // An unknown URI is added to the pool and gets a new id. A lookup with it then simply finds
    // nothing, so callers need no separate check.
    unsigned int uriId(const char* const uri) { return harness->uriPool().addOrFind(XStr(uri)); }
    SchemaElementDecl* global(SchemaGrammar* const grammar, const char* const uri, const char* const name)
    {
        // The grammar returns the general element type; the cast relies on a schema grammar
        // holding schema declarations only. A null grammar gives null, which describe() reports as
        // "no declaration".
        return grammar ? static_cast<SchemaElementDecl*>(grammar->getElemDecl(uriId(uri), XStr(name), nullptr, kGlobal))
                       : nullptr;
    }
    ComplexTypeInfo* typeOf(SchemaGrammar* const grammar, const char* const key)
    {
        // The key is the URI, a comma and the local name: "urn:t,T" for a type in the target
        // namespace, ",T" for one in no namespace. A missing grammar or registry gives null just
        // as an unknown key does.
        return grammar && grammar->getComplexTypeRegistry() ? grammar->getComplexTypeRegistry()->get(XStr(key))
                                                            : nullptr;
    }
    // The members of a head's substitution group, by local name, sorted.
    std::vector<std::string> membersOf(SchemaGrammar* const grammar, const char* const uri, const char* const head)
    {
        // Stays empty when the grammar, its table or the head's own list is missing. An empty
        // result therefore means "no members" and does not prove that the head exists.
        std::vector<std::string> names;
        // The table has two keys, the head's local name and its namespace id, so heads of one name
        // in two namespaces keep separate lists.
        const ValueVectorOf<SchemaElementDecl*>* const list = grammar && grammar->getValidSubstitutionGroups()
            ? grammar->getValidSubstitutionGroups()->get(XStr(head), static_cast<int>(uriId(uri)))
            : nullptr;
        for (unsigned int i = 0; list && i < list->size(); ++i)
            names.push_back(narrow(list->elementAt(i)->getLocalPart()));
        // The order in the list follows the traversal, which varies with the order of
        // declarations. Sorting lets one expected vector serve for all orders; expected names must
        // be written in string order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One schema with the single declaration to look at and everything it is expected to report. The
// facts are compared as a whole, so a flag or type that appears unexpectedly fails a case as
// surely as one that is missing.
struct DeclCase {
    const char* what;
    std::string schema;
    // The declaration described: global e of urn:t, or local e of type T.
    bool local;
    std::string facts;
    // The message codes in the order they are reported. An empty vector demands a schema without
    // any report.
    std::vector<unsigned int> codes;
    // Compared with the first message only; null leaves the wording unchecked.
    const char* firstText;
};

// Compiles the schemas one at a time, finds the declaration e and compares its one-line
// description and the reports. Several cases pin down what remains after an error, since later
// steps of the compiler work on with that declaration.
TEST_F(TraverseSchemaElementsTest, WhatADeclarationHolds)
{
    // The shared types are appended after the element that names them, so these cases also resolve
    // a type that stands later in the document.
    const std::string elementOnly = complexType("T", sequence(element("a")));
    const std::string mixedType = complexType("M", sequence(element("a")), " mixed='true'");
    // Cases with codes show how the traversal recovers. With both fixed and default, the fixed
    // value wins: value='1' and the default '2' is dropped. A value that the type refuses is
    // reported but kept. With a type attribute and an anonymous type, the anonymous one wins,
    // hence ct=urn:t,C0 and no dv=string. 'true' and '1' set a flag, while 'TRUE' is reported with
    // 156 and leaves it off.
    const DeclCase cases[] = {
        { "no type", tdoc(element("e")), false, "{urn:t}e global Any wildcard(11,6)", {}, nullptr },
        { "anyType", tdoc(element("e", " type='xs:anyType'")), false, "{urn:t}e global Any wildcard(11,6)", {},
            nullptr },
        { "a built-in type", tdoc(element("e", " type='xs:string'")), false, "{urn:t}e global Simple dv=string", {},
            nullptr },
        { "a named complex type", tdoc(element("e", " type='T'") + elementOnly), false,
            "{urn:t}e global Children ct=urn:t,T", {}, nullptr },
        { "an anonymous complex type", tdoc(element("e", "", "<xs:complexType/>")), false,
            "{urn:t}e global Empty ct=urn:t,C0", {}, nullptr },
        { "an anonymous simple type",
            tdoc(element("e", "", "<xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType>")), false,
            "{urn:t}e global Simple dv=S0", {}, nullptr },
        { "simple content", tdoc(element("e", " type='T'") + complexType("T", "<xs:simpleContent><xs:extension "
                                                                          "base='xs:int'/></xs:simpleContent>")),
            false, "{urn:t}e global Simple ct=urn:t,T dv=int", {}, nullptr },
        { "flags and a fixed value", tdoc(element("e", " type='xs:string' nillable='true' abstract='1' fixed='x'")),
            false, "{urn:t}e global Simple dv=string nillable abstract fixed value='x'", {}, nullptr },
        { "TRUE is no flag", tdoc(element("e", " type='xs:string' nillable='TRUE'")), false,
            "{urn:t}e global Simple dv=string", { 156 }, nullptr },
        { "block and final", tdoc(element("e", " block='#all' final='extension'")), false,
            "{urn:t}e global Any block=7 final=2 wildcard(11,6)", {}, nullptr },
        { "the document's defaults", tdoc(element("e"), " blockDefault='substitution' finalDefault='restriction'"),
            false, "{urn:t}e global Any block=1 final=4 wildcard(11,6)", {}, nullptr },
        { "fixed and default", tdoc(element("e", " type='xs:int' fixed='1' default='2'")), false,
            "{urn:t}e global Simple dv=int fixed value='1'", { 56 },
            "An element cannot have both 'fixed' and 'default' present at the same time" },
        { "a value the type refuses", tdoc(element("e", " type='xs:int' fixed='abc'")), false,
            "{urn:t}e global Simple dv=int fixed value='abc'", { 73 }, nullptr },
        { "an empty default is kept unchecked", tdoc(element("e", " type='xs:int' default=''")), false,
            "{urn:t}e global Simple dv=int value=''", {}, nullptr },
        { "an empty fixed value is kept unchecked", tdoc(element("e", " type='xs:int' fixed=''")), false,
            "{urn:t}e global Simple dv=int fixed value=''", {}, nullptr },
        { "a value without type is a string", tdoc(element("e", " default='anything'")), false,
            "{urn:t}e global Any value='anything' wildcard(11,6)", {}, nullptr },
        { "a default for element-only content", tdoc(element("e", " type='T' default='x'") + elementOnly), false,
            "{urn:t}e global Children ct=urn:t,T value='x'", { 62 },
            "Element e has a fixed or default value and must have a mixed simple or simple content model" },
        { "a default for mixed content", tdoc(element("e", " type='M' default='x'") + mixedType), false,
            "{urn:t}e global Mixed_Complex ct=urn:t,M value='x'", {}, nullptr },
        { "a fixed ID", tdoc(element("e", " type='xs:ID' fixed='x'")), false,
            "{urn:t}e global Simple dv=ID fixed value='x'", { 105 },
            "Element 'e' must not have a value constraint:'x' as its type is derived from ID" },
        { "NOTATION directly", tdoc(element("e", " type='xs:NOTATION'")), false, "{urn:t}e global Simple dv=NOTATION",
            { 106 }, nullptr },
        { "a type that is nowhere", tdoc(element("e", " type='nowhere'")), false, "{urn:t}e global Any", { 39, 21 },
            "Type not found in urn:t:nowhere" },
        { "a named anonymous type", tdoc(element("e", "", "<xs:complexType name='c'/>")), false, "{urn:t}e global Any",
            { 18, 21 }, "Anonymous complexType in element e has a name attribute" },
        { "a named anonymous simple type",
            tdoc(element("e", "", "<xs:simpleType name='s'><xs:restriction base='xs:int'/></xs:simpleType>")), false,
            "{urn:t}e global Simple", { 19, 21 }, nullptr },
        { "a type and an anonymous type", tdoc(element("e", " type='xs:string'", "<xs:complexType/>")), false,
            "{urn:t}e global Empty ct=urn:t,C0", { 61 },
            "Element 'e' cannot have both a type attribute and a simpleType/complexType type child" },
        { "content after the type",
            tdoc(element("e", "",
                "<xs:complexType/><xs:unique name='u'><xs:selector xpath='.'/><xs:field xpath='@a'/></xs:unique>"
                "<xs:foo/><xs:bar/>")),
            false, "{urn:t}e global Empty ct=urn:t,C0", { 20 }, nullptr },
        { "local, unqualified", tdoc(complexType("T", sequence(element("e", " type='xs:int'")))), true,
            "{}e local Simple dv=int", {}, nullptr },
        { "local, qualified by default",
            tdoc(complexType("T", sequence(element("e", " type='xs:int'"))), " elementFormDefault='qualified'"),
            true, "{urn:t}e local Simple dv=int", {}, nullptr },
        { "local, qualified", tdoc(complexType("T", sequence(element("e", " form='qualified'")))), true,
            "{urn:t}e local Any wildcard(11,6)", {}, nullptr },
        { "local, unqualified against the default",
            tdoc(complexType("T", sequence(element("e", " form='unqualified'"))), " elementFormDefault='qualified'"),
            true, "{}e local Any wildcard(11,6)", {}, nullptr },
        { "a local substitution group is refused", tdoc(element("h") + complexType("T", sequence(element("e",
                                                                                        " substitutionGroup='h'")))),
            true, "{}e local Any wildcard(11,6)", { 95 }, nullptr },
    };
    for (const DeclCase& c : cases) {
        // A harness of its own keeps the reports of one case out of the next and starts with an
        // empty grammar for urn:t, which nearly all cases declare under the same names.
        SchemaHarness run;
        SchemaGrammar* const grammar = run.compile(c.schema);
        // Later lines dereference the grammar, so the test stops here if there is none. This
        // leaves the whole test, and the cases after the failing one don't run.
        ASSERT_NE(grammar, nullptr) << c.what;
        const SchemaElementDecl* decl = nullptr;
        // A local element is not found by a global lookup. It is reached through the elements
        // recorded with type T, which is why local cases must name their type T and their element
        // e.
        if (c.local) {
            const ComplexTypeInfo* const type
                = grammar->getComplexTypeRegistry() ? grammar->getComplexTypeRegistry()->get(XStr("urn:t,T")) : 0;
            ASSERT_NE(type, nullptr) << c.what;
            // If no element is named e, the declaration stays null and the description says so.
            // With several of that name the last would be taken; the cases declare one.
            for (unsigned int i = 0; i < type->elementCount(); ++i) {
                if (XMLString::equals(type->elementAt(i)->getLocalPart(), XStr("e")))
                    decl = type->elementAt(i);
            }
        } else {
            // The id comes from this case's own pool. The fixture's global() would ask the pool of
            // the fixture's harness, which took no part in this compilation.
            decl = static_cast<const SchemaElementDecl*>(
                grammar->getElemDecl(run.uriPool().addOrFind(XStr("urn:t")), XStr("e"), nullptr, kGlobal));
        }
        EXPECT_EQ(describe(decl, run.uriPool()), c.facts) << c.what;
        // The texts are added to the failure output because codes alone rarely tell what went
        // wrong.
        EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
        // The emptiness check protects the index. A case that expected a report and got none has
        // already failed on the codes above.
        if (c.firstText && !run.texts().empty()) {
            EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
        }
    }
}

// M requires an a, so its content can't be empty and a default on e could never apply; N makes its
// a optional. The one expected report shows that e is refused and f passes in the same document.
TEST_F(TraverseSchemaElementsTest, MixedContentWithAValueNeedsAnEmptiableParticleUnderFullChecking)
{
    const std::string text = tdoc(element("e", " type='M' default='x'")
        + complexType("M", sequence(element("a")), " mixed='true'")
        + element("f", " type='N' default='x'")
        + complexType("N", sequence(element("a", " minOccurs='0'")), " mixed='true'"));
    // The check on the particle runs only with full checking, which is off in the default
    // settings.
    SchemaSettings full;
    full.fullChecking = true;
    harness->compile(text, full);
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 107 }));
    EXPECT_EQ(harness->texts()[0], "For element 'e', the {content type} is mixed, then the {content type}'s particle "
                                   "must be emptiable");
    // The same text with default settings gives no report. This separates the rule from the check
    // that element-only content takes no value, which is made without full checking too.
    SchemaHarness lenient;
    lenient.compile(text);
    EXPECT_TRUE(lenient.codes().empty());
}

// A schema whose type T holds one element reference, with the content model and the reports that
// should result.
struct RefCase {
    const char* what;
    std::string schema;
    // The particle of type T.
    std::string particle;
    // Repeated codes count: two attributes that don't belong beside a ref give 95 twice, while the
    // conflict of a ref with them is reported once.
    std::vector<unsigned int> codes;
    const char* firstText;
};

// The particle is checked along with the reports, as a faulty reference still leaves its element
// in the content model. A reference to nothing, for example, reports 38 and yet gives
// "sequence({urn:t}y, none)".
TEST_F(TraverseSchemaElementsTest, References)
{
    // In the particle text, brackets give the occurrence range where it is not exactly one, so
    // minOccurs='0' becomes y[0,1], and "none" marks the empty second side of a sequence with one
    // child. A missing element is reported only for the schema's own namespace: an imported
    // namespace without a grammar passes silently, one without an import gives 159.
    const RefCase cases[] = {
        { "a reference", tdoc(element("y") + complexType("T", sequence("<xs:element ref='y' minOccurs='0'/>"))),
            "sequence({urn:t}y[0,1], none)", {}, nullptr },
        { "a name beside a ref is ignored",
            tdoc(element("y") + complexType("T", sequence("<xs:element name='x' ref='y'/>"))),
            "sequence({urn:t}y, none)", { 95, 57 }, "Attribute 'name' cannot appear in local element declarations" },
        { "a type beside a ref, and a default: one report",
            tdoc(element("y") + complexType("T", sequence("<xs:element ref='y' type='xs:int' default='1'/>"))),
            "sequence({urn:t}y, none)", { 95, 95, 58 }, nullptr },
        { "a reference to nothing",
            tdoc(complexType("T", sequence("<xs:element ref='y'/>"))), "sequence({urn:t}y, none)", { 38 },
            "Ref element y not found in the Schema" },
        { "a reference with content",
            tdoc(element("y") + complexType("T", sequence("<xs:element ref='y'><xs:complexType/></xs:element>"))),
            "sequence({urn:t}y, none)", { 42 },
            "A <element> declaration that has a ref attribute, cannot have child content." },
        { "a reference into an imported namespace is left to the content model",
            tdoc("<xs:import namespace='urn:p'/>" + complexType("T", sequence("<xs:element ref='p:y'/>")),
                " xmlns:p='urn:p'"),
            "sequence({urn:p}y, none)", {}, nullptr },
        { "a reference into a namespace not imported",
            tdoc(complexType("T", sequence("<xs:element ref='p:y'/>")), " xmlns:p='urn:p'"), "sequence({urn:p}y, none)",
            { 159 }, "Schema Representation Constraint: Namespace 'urn:p' is referenced without <import> declaration" },
        { "an unprefixed reference in no namespace", doc(element("y") + complexType("T", sequence("<xs:element ref='y'/>"))),
            "sequence(y, none)", {}, nullptr },
    };
    for (const RefCase& c : cases) {
        // Reports and URI ids start afresh, so the particle text below must use this harness's
        // pool.
        SchemaHarness run;
        SchemaGrammar* const grammar = run.compile(c.schema);
        ASSERT_NE(grammar, nullptr) << c.what;
        // T is looked up in the target namespace first and then in none, which serves the last
        // case, whose document has no target namespace.
        const ComplexTypeInfo* type = grammar->getComplexTypeRegistry()->get(XStr("urn:t,T"));
        if (!type)
            type = grammar->getComplexTypeRegistry()->get(XStr(",T"));
        ASSERT_NE(type, nullptr) << c.what;
        EXPECT_EQ(particleText(type->getContentSpec(), run.uriPool()), c.particle) << c.what;
        EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
        // The text is read only if a report exists; a missing one has failed the comparison of
        // codes already.
        if (c.firstText && !run.texts().empty()) {
            EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
        }
    }
}

// At the top level a ref is only an attribute that doesn't belong there. It is reported and
// ignored, and x becomes an untyped declaration of its own, although y exists and could have been
// referred to.
TEST_F(TraverseSchemaElementsTest, AGlobalElementWithNameAndRefIsADeclaration)
{
    SchemaGrammar* const grammar = harness->compile(tdoc("<xs:element name='x' ref='y'/>" + element("y")));
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 95 }));
    EXPECT_EQ(describe(global(grammar, "urn:t", "x"), harness->uriPool()), "{urn:t}x global Any wildcard(11,6)");
}

// The reference inside a makes the traversal visit b before its own place in the document. When
// the walk over the top level reaches b, it has to find the finished declaration and not process
// it again.
TEST_F(TraverseSchemaElementsTest, AForwardReferenceTraversesTheElementOnce)
{
    // b's unknown attribute is reported by its one traversal.
    SchemaGrammar* const grammar = harness->compile(
        tdoc(element("a", "", "<xs:complexType>" + sequence("<xs:element ref='b'/>") + "</xs:complexType>")
            + element("b", " foo='1' type='xs:int'")));
    // A second traversal would report the attribute foo again and give 95 twice.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 95 }));
    SchemaElementDecl* const b = global(grammar, "urn:t", "b");
    // Although b was reached from inside an anonymous type, it is a global declaration with its
    // own type.
    EXPECT_EQ(describe(b, harness->uriPool()), "{urn:t}b global Simple dv=int");
    // The reference puts b among the anonymous type's elements.
    const ComplexTypeInfo* const type = global(grammar, "urn:t", "a")->getComplexTypeInfo();
    // The anonymous type must exist before it can be asked for its elements.
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->containsElement(b));
}

// Checks the reports for names that are missing, malformed or repeated. The declarations are not
// inspected, because several of them are ignored and leave nothing to look at.
TEST_F(TraverseSchemaElementsTest, NamesAndReports)
{
    struct Case {
        const char* what;
        // A complete schema document here, unlike the bodies of later tests, which still have to
        // be wrapped.
        std::string body;
        std::vector<unsigned int> codes;
        const char* firstText;
    };
    // Elements of one name within one type must agree in type. With x as int, string and string,
    // the second and the third are both compared with the first, so 79 comes twice although those
    // two agree with each other. The same clash spread over T and U is no error, as each complex
    // type is a scope of its own.
    const Case cases[] = {
        { "a global element without name", tdoc("<xs:element type='xs:int'/>"), { 14 },
            "Globally-declared element must have a name - element declaration ignored" },
        { "a local element without name or ref", tdoc(complexType("T", sequence("<xs:element/>"))), { 15 },
            "Element must have a name or a ref attribute - element ignored" },
        { "a name that is no NCName", tdoc("<xs:element name='1e'/>"), { 59 },
            "Invalid element name:'1e' - declaration ignored" },
        { "two locals of one name and type", tdoc(complexType("T", sequence(element("x", " type='xs:int'")
                                                                          + element("x", " type='xs:int'")))),
            {}, nullptr },
        { "two locals of one name and two types", tdoc(complexType("T", sequence(element("x", " type='xs:int'")
                                                                                + element("x", " type='xs:string'")
                                                                                + element("x", " type='xs:string'")))),
            { 79, 79 }, "Duplicate element decl in the same scope: x" },
        { "two locals of one name in two types",
            tdoc(complexType("T", sequence(element("x", " type='xs:int'")))
                + complexType("U", sequence(element("x", " type='xs:string'")))),
            {}, nullptr },
    };
    for (const Case& c : cases) {
        // A new harness per case, because the codes are compared as a complete list.
        SchemaHarness run;
        run.compile(c.body);
        EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
        if (c.firstText && !run.texts().empty()) {
            EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
        }
    }
}

// After the conflict T keeps one declaration but still two particles, so the refused element is
// missing from the element list and not from the content model.
TEST_F(TraverseSchemaElementsTest, TheFirstOfTwoConflictingLocalsStays)
{
    SchemaGrammar* const grammar = harness->compile(doc(complexType("T", sequence(element("x", " type='xs:int'")
        + element("x", " type='xs:string'")))));
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 79 }));
    // The document has no target namespace, so the key starts with the comma.
    const ComplexTypeInfo* const type = typeOf(grammar, ",T");
    ASSERT_NE(type, nullptr);
    // The count is asserted because the next line takes element 0.
    ASSERT_EQ(type->elementCount(), 1u);
    // The int of the first x shows which declaration survived.
    EXPECT_EQ(describe(type->elementAt(0), harness->uriPool()), "{}x local Simple dv=int");
    // Both positions of the sequence remain, so content with two x elements still fits the model.
    EXPECT_EQ(particleText(type->getContentSpec(), harness->uriPool()), "sequence(x, x)");
}

// Anonymous types get generated names from a counter that starts at 0 and runs on across the
// elements of the document: a, declared first, has C0 and b has C1. In no namespace the part
// before the comma is empty.
TEST_F(TraverseSchemaElementsTest, AnonymousTypesAreNumberedInOrder)
{
    SchemaGrammar* const grammar
        = harness->compile(doc(element("a", "", "<xs:complexType/>") + element("b", "", "<xs:complexType/>")));
    EXPECT_TRUE(harness->codes().empty());
    EXPECT_EQ(narrow(global(grammar, "", "a")->getComplexTypeInfo()->getTypeName()), ",C0");
    EXPECT_EQ(narrow(global(grammar, "", "b")->getComplexTypeInfo()->getTypeName()), ",C1");
    // Since a generated name looks like any other type name, the flag is what tells that the type
    // was anonymous.
    EXPECT_TRUE(global(grammar, "", "a")->getComplexTypeInfo()->getAnonymous());
}

// The inner type needs T's content model, which isn't complete while the traversal is still inside
// T, so its extension has to wait until T is done. The optional e also keeps the model finite: a
// required e would demand another e inside it without end.
TEST_F(TraverseSchemaElementsTest, ALocalTypeExtendingItsEnclosingTypeIsFinishedLater)
{
    // e's anonymous type extends T while T is still under traversal.
    SchemaGrammar* const grammar = harness->compile(doc(complexType("T",
        sequence(element("e", " minOccurs='0'",
            "<xs:complexType><xs:complexContent><xs:extension base='T'>" + sequence(element("f"))
                + "</xs:extension></xs:complexContent></xs:complexType>")))));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    const ComplexTypeInfo* const t = typeOf(grammar, ",T");
    ASSERT_NE(t, nullptr);
    // T has e alone. The f that the extension adds belongs to the inner type and must not leak
    // into T.
    ASSERT_EQ(t->elementCount(), 1u);
    const ComplexTypeInfo* const inner = t->elementAt(0)->getComplexTypeInfo();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(narrow(inner->getTypeName()), ",C0");
    // The mark for a postponed type must be gone once compilation ends, or the type would still
    // count as unfinished.
    EXPECT_FALSE(inner->getPreprocessed());
    // The base is the very same type object as T, not a copy made before T was complete.
    EXPECT_EQ(inner->getBaseComplexTypeInfo(), t);
    EXPECT_EQ(inner->getContentType(), SchemaElementDecl::Children);
    // An extension puts the base's particle before its own. The first part, e[0,1], is T's
    // finished content, and the second is the added f, which shows that the two were joined after
    // T was complete.
    EXPECT_EQ(particleText(inner->getContentSpec(), harness->uriPool()),
        "sequence(sequence(e[0,1], none), sequence(f, none))");
}

// Keys, key references and unique constraints may follow the type of an element in any number.
// Unknown elements in the same place are reported with 20, as a case of WhatADeclarationHolds
// shows. The keyref names the key declared before it and has one field like that key, so nothing
// else can cause a report.
TEST_F(TraverseSchemaElementsTest, IdentityConstraintsAreNoStrayContent)
{
    harness->compile(tdoc(element("e", "",
        "<xs:complexType/>"
        "<xs:key name='k'><xs:selector xpath='.'/><xs:field xpath='@a'/></xs:key>"
        "<xs:keyref name='r' refer='k'><xs:selector xpath='.'/><xs:field xpath='@b'/></xs:keyref>"
        "<xs:unique name='u'><xs:selector xpath='.'/><xs:field xpath='@c'/></xs:unique>")));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
}

// One order of the same three declarations, named after that order for the failure output.
struct ChainCase {
    const char* what;
    std::string body;
};

// The six cases are all orders of three elements. The lists have to come out the same whether a
// head is declared before its members or is first reached through one of them.
TEST_F(TraverseSchemaElementsTest, SubstitutionGroupsListEveryMemberAlongTheChain)
{
    // a in the group of b, b in the group of c, declared in every order.
    const std::string a = element("a", " substitutionGroup='b'");
    const std::string b = element("b", " substitutionGroup='c'");
    const std::string c = element("c", " type='xs:string'");
    const ChainCase cases[] = {
        { "a b c", a + b + c }, { "a c b", a + c + b }, { "b a c", b + a + c },
        { "b c a", b + c + a }, { "c a b", c + a + b }, { "c b a", c + b + a },
    };
    for (const ChainCase& chain : cases) {
        // The fixture's harness is replaced, not a local one used, since global() and membersOf()
        // take their URI ids from it.
        harness = std::make_unique<SchemaHarness>();
        SchemaGrammar* const grammar = harness->compile(tdoc(chain.body));
        EXPECT_TRUE(harness->codes().empty()) << chain.what << ": " << ::testing::PrintToString(harness->texts());
        // Membership is transitive: a names only b, yet it belongs to c's group as well because b
        // does.
        EXPECT_EQ(membersOf(grammar, "urn:t", "c"), (std::vector<std::string> { "a", "b" })) << chain.what;
        EXPECT_EQ(membersOf(grammar, "urn:t", "b"), (std::vector<std::string> { "a" })) << chain.what;
        // Nothing names a as its head, so it has no list, and no element is listed in its own
        // group.
        EXPECT_TRUE(membersOf(grammar, "urn:t", "a").empty()) << chain.what;
        // Members without a type of their own take the head's.
        EXPECT_EQ(describe(global(grammar, "urn:t", "a"), harness->uriPool()),
            "{urn:t}a global Simple dv=string head=b")
            << chain.what;
    }
}

// The order here is c, then a from inside c's type, then a's head b, whose own head c is still in
// progress. It therefore tests a list that has members before its owner joins a group.
TEST_F(TraverseSchemaElementsTest, MembersFoundBeforeTheirHeadJoinedItsHeadAreCarriedForward)
{
    // c's type refers to a, which joins b while b is waiting for its head
    // c: a is in b's list before b joins c, and reaches c's list from b's.
    SchemaGrammar* const grammar = harness->compile(tdoc(
        element("c", "", "<xs:complexType>" + sequence("<xs:element ref='a'/>") + "</xs:complexType>")
        + element("b", " substitutionGroup='c'") + element("a", " substitutionGroup='b'")));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    // If only b itself were added when it joins c, a would be missing here.
    EXPECT_EQ(membersOf(grammar, "urn:t", "c"), (std::vector<std::string> { "a", "b" }));
    // Handing a on to c must not take it out of b's list.
    EXPECT_EQ(membersOf(grammar, "urn:t", "b"), (std::vector<std::string> { "a" }));
}

// A member's type must derive from its head's type in a way that the head's final set doesn't
// exclude. The cases pair one head h with one member m and check the group list, the reports and
// the member's link to its head together.
TEST_F(TraverseSchemaElementsTest, MembersAreCheckedAgainstTheirHead)
{
    // B is the head's type, X extends it, R restricts it, and S below restricts xs:string. They
    // cover both ways of deriving a complex type and the one way of a simple type.
    const std::string base = complexType("B", sequence(element("x")));
    const std::string extended = complexType("X",
        "<xs:complexContent><xs:extension base='B'>" + sequence(element("y")) + "</xs:extension></xs:complexContent>");
    const std::string restricted = complexType("R",
        "<xs:complexContent><xs:restriction base='B'>" + sequence(element("x")) + "</xs:restriction></xs:complexContent>");
    const std::string shortString = "<xs:simpleType name='S'><xs:restriction base='xs:string'>"
                                    "<xs:maxLength value='3'/></xs:restriction></xs:simpleType>";
    struct Case {
        const char* what;
        std::string body;
        // Either m or nothing. An empty vector means that the member is refused, and the check of
        // the head at the end of the loop relies on that too.
        std::vector<std::string> members;
        std::vector<unsigned int> codes;
        const char* firstText;
    };
    // Only the listed method of derivation is blocked: X extends B, so final='extension' refuses
    // it with 77 and final='restriction' lets it in. Code 78 stands for types that don't derive; a
    // simple type blocked by the head's final set is reported with it as well. An untyped head
    // accepts xs:int, but as a restriction, so final='restriction' on that head refuses it.
    const Case cases[] = {
        { "an extension of the head's type", element("h", " type='B'") + element("m", " type='X' substitutionGroup='h'"),
            { "m" }, {}, nullptr },
        { "an extension against final extension",
            element("h", " type='B' final='extension'") + element("m", " type='X' substitutionGroup='h'"), {}, { 77 },
            "Element m cannot be part of the substitution group headed by h" },
        { "an extension against final restriction",
            element("h", " type='B' final='restriction'") + element("m", " type='X' substitutionGroup='h'"), { "m" },
            {}, nullptr },
        { "a restriction against final restriction",
            element("h", " type='B' final='restriction'") + element("m", " type='R' substitutionGroup='h'"), {}, { 77 },
            nullptr },
        { "unrelated types", element("h", " type='B'") + element("m", " type='xs:int' substitutionGroup='h'"), {},
            { 78 }, "Element m has a type which does not derive from the type of the element at the head of the "
                    "substitution group" },
        { "a restricted simple type", element("h", " type='xs:string'") + element("m", " type='S' substitutionGroup='h'"),
            { "m" }, {}, nullptr },
        { "a restricted simple type against final restriction",
            element("h", " type='xs:string' final='restriction'") + element("m", " type='S' substitutionGroup='h'"), {},
            { 78 }, nullptr },
        { "an untyped head takes any type", element("h") + element("m", " type='xs:int' substitutionGroup='h'"),
            { "m" }, {}, nullptr },
        { "an untyped head final for restriction",
            element("h", " final='restriction'") + element("m", " type='xs:int' substitutionGroup='h'"), {}, { 77 },
            nullptr },
    };
    for (const Case& c : cases) {
        harness = std::make_unique<SchemaHarness>();
        // The four types are in the document of every case, used or not. The cases without codes
        // show that they cause no reports themselves.
        SchemaGrammar* const grammar = harness->compile(tdoc(base + extended + restricted + shortString + c.body));
        EXPECT_EQ(harness->codes(), c.codes) << c.what << ": " << ::testing::PrintToString(harness->texts());
        if (c.firstText && !harness->texts().empty()) {
            EXPECT_EQ(harness->texts()[0], c.firstText) << c.what;
        }
        EXPECT_EQ(membersOf(grammar, "urn:t", "h"), c.members) << c.what;
        // A refused member keeps its own type and has no head.
        const SchemaElementDecl* const m = global(grammar, "urn:t", "m");
        // A refused member is still declared; only its place in the group is lost.
        ASSERT_NE(m, nullptr) << c.what;
        // The link and the list must agree: a member has a head exactly when the head lists it.
        // One without the other would give validation two different answers.
        EXPECT_EQ(m->getSubstitutionGroupHead() != nullptr, !c.members.empty()) << c.what;
    }
}

// A circle must be cut at one element and reported once, and the traversal must come to an end.
// For b in the group of a and a in the group of b, it starts at b, goes to its head a, finds that
// a names the unfinished b, and refuses a.
TEST_F(TraverseSchemaElementsTest, CircularSubstitutionGroupsAreRefused)
{
    struct Case {
        const char* what;
        std::string body;
        // Null for the circle of three, where only the code and the resulting lists are checked.
        const char* text;
    };
    // The traversal follows heads before the members that name them, so
    // the second element of a circle to be traversed is the one refused.
    const Case cases[] = {
        { "its own group", element("a", " substitutionGroup='a'"),
            "Circular substitution groups are disallowed for element 'a'." },
        { "two elements, the later first",
            element("b", " substitutionGroup='a'") + element("a", " substitutionGroup='b'"),
            "Circular substitution groups are disallowed for element 'a'." },
        { "two elements, the earlier first",
            element("a", " substitutionGroup='b'") + element("b", " substitutionGroup='a'"),
            "Circular substitution groups are disallowed for element 'b'." },
        { "three elements", element("a", " substitutionGroup='b'") + element("b", " substitutionGroup='c'")
                                + element("c", " substitutionGroup='a'"),
            nullptr },
    };
    for (const Case& c : cases) {
        harness = std::make_unique<SchemaHarness>();
        SchemaGrammar* const grammar = harness->compile(tdoc(c.body));
        // One report per circle, however many elements it has: the other links are kept once one
        // is cut.
        EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 164 })) << c.what;
        if (c.text && !harness->texts().empty()) {
            EXPECT_EQ(harness->texts()[0], c.text) << c.what;
        }
        // No element ends up in a group that reaches back to it.
        for (const char* const name : { "a", "b", "c" }) {
            // The loop asks for all three names in each case. A name that the schema doesn't
            // declare has no list and passes with a count of 0.
            const std::vector<std::string> members = membersOf(grammar, "urn:t", name);
            EXPECT_EQ(std::count(members.begin(), members.end(), std::string(name)), 0) << c.what << " " << name;
        }
    }
}

// Both compilations use one harness so that the grammar of urn:p is known while urn:t is compiled.
// Without an import it must be neither used nor changed, even though it holds a suitable h.
TEST_F(TraverseSchemaElementsTest, AnUnreachableHeadIsAPlaceholderOfThisGrammar)
{
    // urn:p has a grammar in the resolver but is not imported: that grammar
    // is not touched, the placeholder is made here.
    SchemaGrammar* const foreign = harness->compile(doc(element("h", " type='xs:int'"), " targetNamespace='urn:p'"));
    ASSERT_NE(foreign, nullptr);
    // Kept from before the second compilation, to show afterwards that the foreign declaration was
    // not replaced.
    const SchemaElementDecl* const realHead = global(foreign, "urn:p", "h");
    const std::string text = tdoc(element("m", " substitutionGroup='p:h'")
            + element("n", " type='xs:int' substitutionGroup='p:h'"),
        " xmlns:p='urn:p'");
    SchemaGrammar* const grammar = harness->compile(text);
    // The first 159 and the 21 belong to m, which finds no type of its own and none in the
    // placeholder. The second 159 is for n, which has a type and so is not called untyped.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 159, 21, 159 }));
    EXPECT_EQ(harness->texts()[1], "Untyped element: m");
    // The placeholder is stored in the grammar of urn:t but under the namespace urn:p, so it is
    // looked up with the head's URI.
    const SchemaElementDecl* const head = global(grammar, "urn:p", "h");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getModelType(), SchemaElementDecl::Any);
    // No wildcard is printed: m has no type at all, which differs from having the type that
    // accepts anything.
    EXPECT_EQ(describe(global(grammar, "urn:t", "m"), harness->uriPool()), "{urn:t}m global Any head=h");
    EXPECT_EQ(describe(global(grammar, "urn:t", "n"), harness->uriPool()), "{urn:t}n global Simple dv=int head=h");
    // The placeholder collects members as a real head does, the typed n and the untyped m alike.
    EXPECT_EQ(membersOf(grammar, "urn:p", "h"), (std::vector<std::string> { "m", "n" }));
    // Two separate objects. The next three checks make sure that the foreign grammar has kept its
    // own h, has gained no members and has no undeclared elements added.
    EXPECT_NE(head, realHead);
    EXPECT_EQ(global(foreign, "urn:p", "h"), realHead);
    EXPECT_TRUE(membersOf(foreign, "urn:p", "h").empty());
    EXPECT_EQ(foreign->getUndeclaredElemEnumerator().hasMoreElements(), false);
}

// The missing head is in the schema's own namespace here, so no import is involved and the report
// is 39, not 159. The 21 follows because the placeholder has no type for m to take.
TEST_F(TraverseSchemaElementsTest, AHeadThatIsNowhereIsAPlaceholderToo)
{
    SchemaGrammar* const grammar = harness->compile(tdoc(element("m", " substitutionGroup='h'")));
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 39, 21 }));
    EXPECT_EQ(harness->texts()[0], "Type not found in urn:t:h");
    // The group is recorded even though its head is undeclared.
    EXPECT_EQ(membersOf(grammar, "urn:t", "h"), (std::vector<std::string> { "m" }));
}

TEST_F(TraverseSchemaElementsTest, ALongChainOfHeadsNeedsNoDeepStackAndStopsAtTheLimit)
{
    // e0 in the group of e1, ..., e298 in the group of e299, declared head
    // last: the traversal follows the heads far end first.
    const int length = 300;
    // The element declared first is the one farthest from the typed head. Reaching e0 means
    // following 299 links before a single type is known, the worst order for a traversal that
    // would recurse per link.
    std::string body;
    // The last element, e299, ends the chain and is the only one with a type.
    for (int i = 0; i < length; ++i)
        body += element("e" + std::to_string(i),
            i + 1 < length ? " substitutionGroup='e" + std::to_string(i + 1) + "'" : " type='xs:string'");
    SchemaGrammar* grammar = nullptr;
    // The small stack makes recursion along the chain crash, where an ordinary stack might hide
    // it.
    runOnSmallStack([&] { grammar = harness->compile(tdoc(body)); });
    // e42 would be the 257th member below e299: it is refused and keeps no
    // type, which ends the chain there; e41 to e0 form a group of their own
    // under e42.
    ASSERT_EQ(harness->codes(), (std::vector<unsigned int> { 156 }));
    EXPECT_EQ(harness->texts()[0], "Substitution group chain is too long (limit 256)");
    // The members are e298 down to e43, 298 - 43 + 1 = 256 of them, which is exactly the limit.
    EXPECT_EQ(membersOf(grammar, "urn:t", "e299").size(), TraverseSchema::fgMaxSubstitutionChain);
    // The last member within the limit still gets its type from e299, passed down through all the
    // links between.
    EXPECT_EQ(describe(global(grammar, "urn:t", "e43"), harness->uriPool()), "{urn:t}e43 global Simple dv=string head=e44");
    // The refused e42 has no head and counts as an ordinary untyped element, wildcard included.
    EXPECT_EQ(describe(global(grammar, "urn:t", "e42"), harness->uriPool()), "{urn:t}e42 global Any wildcard(11,6)");
    // These are e41 down to e0. The count starts anew at e42, so the rest of the chain is
    // accepted.
    EXPECT_EQ(membersOf(grammar, "urn:t", "e42").size(), 42u);
    // What is passed on below the cut is e42's type, not the string of e299.
    EXPECT_EQ(describe(global(grammar, "urn:t", "e41"), harness->uriPool()),
        "{urn:t}e41 global Any wildcard(11,6) head=e42");
}

// Every head has a list of its own in the grammar's table, and every
// notation a name in the traversal's: many of either cost no more per
// entry than a few.
TEST_F(TraverseSchemaElementsTest, ManyHeadsAndNotationsCostLinearTime)
{
    // Large enough to make a search through all earlier entries visible: with 30000 entries that
    // is some 450 million steps per table, against one lookup per entry.
    const int count = 30000;
    std::string body;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Each round adds a head, its only member and a notation, so the number of lists grows
        // with the count while each list stays at one entry.
        body += element("h" + n) + element("m" + n, " substitutionGroup='h" + n + "'")
            + "<xs:notation name='n" + n + "' public='p" + n + "'/>";
    }
    SchemaGrammar* grammar = nullptr;
    const double seconds = runOnSmallStack([&] { grammar = harness->compile(tdoc(body)); });
    // The limit is an absolute time, so it is stretched for slow builds and for a machine that is
    // busy with other work.
    EXPECT_LT(seconds, 3.0 * slowdownFactor() * machineLoadFactor());
    // Prints the number of reports only; listing the texts could fill the output with thousands of
    // lines.
    EXPECT_TRUE(harness->codes().empty()) << harness->codes().size();
    // The first and the last head are checked, so a table that lost or mixed up entries as it grew
    // would be noticed at either end.
    EXPECT_EQ(membersOf(grammar, "urn:t", "h0"), (std::vector<std::string> { "m0" }));
    EXPECT_EQ(membersOf(grammar, "urn:t", "h29999"), (std::vector<std::string> { "m29999" }));
}

} // namespace
} // namespace tolvar::test
