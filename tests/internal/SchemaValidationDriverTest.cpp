// Documents validated against schema grammars that the grammar resolver
// holds, through the default scanner and the schema-only scanner side by
// side: elements found by their namespaces, wildcards, the xsi attributes,
// attribute lists, character content, identity constraints and the
// verdicts left on the declarations.
#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/IGXMLScanner.hpp>
#include <tolvar/internal/SGXMLScanner.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_Key.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingDocumentHandler.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/SmallStack.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>


#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

const std::string kXsi = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";

// A schema location whose document cannot be opened reaches the user only
// as the schema parser's warning.
std::string unopened(const std::string& location)
{
    return "warning 7 \"An exception occurred! Type:RuntimeException, Message:Warning: The primary document entity "
           "could not be opened. Id="
        + location + "\"";
}

// Records, before each end event, the verdicts the element's declaration
// carries then: validity and how far it was validated (1 none or no
// verdict, 2 invalid or partial, 3 valid or full).
class VerdictHandler : public RecordingDocumentHandler {
public:
    using RecordingDocumentHandler::RecordingDocumentHandler;

    void endElement(const XMLElementDecl& decl, const unsigned int uriId, const bool isRoot,
        const XMLCh* const prefix) override
    {
        if (const auto* const schemaDecl = dynamic_cast<const SchemaElementDecl*>(&decl))
            log().add("verdict " + record::name(decl.getFullName()) + " " + std::to_string(schemaDecl->getValidity())
                + "/" + std::to_string(schemaDecl->getValidationAttempted()));
        RecordingDocumentHandler::endElement(decl, uriId, isRoot, prefix);
    }
};

class SchemaValidationDriverTest : public LibraryFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fRig = std::make_unique<ScannerRig>(GetParam());
        // The grammars stay in the cached pool from scan to scan.
        scanner().setUseCachedGrammar(true);
        scanner().setValidationScheme(XMLScanner::Val_Always);
        scanner().setDoSchema(true);
        fVerdicts = std::make_unique<VerdictHandler>(&fRig->handlers().log);
        scanner().setDocHandler(fVerdicts.get());
    }
    void TearDown() override
    {
        fRig.reset();
        fBuilders.clear();
        fVerdicts.reset();
        LibraryFixture::TearDown();
    }

    XMLScanner& scanner() { return fRig->scanner(); }
    bool isDefaultScanner() const { return std::string(GetParam()) == "IGXMLScanner"; }

    // A grammar of the namespace, held by the resolver; the builder may
    // still add to it.
    SchemaGrammarBuilder& grammar(const std::u16string& ns)
    {
        fBuilders.push_back(std::make_unique<SchemaGrammarBuilder>(ns, scanner().getURIStringPool()));
        // Into the cached pool, which a scan leaves as it is.
        fRig->resolver().cacheGrammarFromParse(true);
        fBuilders.back()->registerWith(fRig->resolver());
        return *fBuilders.back();
    }

    // The events and reports of one scan, with namespaces, without the
    // verdicts unless asked.
    Records scan(const std::string& text, const bool exitOnFatal = true, const bool progressive = false,
        const bool verdicts = false)
    {
        const ScanSettings settings { true, exitOnFatal };
        const Records all = compactReports(progressive ? fRig->scanProgressively(text, settings) : fRig->scan(text, settings));
        Records out;
        for (const std::string& record : all) {
            if (verdicts || record.rfind("verdict ", 0) != 0)
                out.push_back(record);
        }
        return out;
    }
    // Only the reports ("error 2 \"...\"").
    Records reports(const std::string& text, const bool exitOnFatal = true)
    {
        Records out;
        for (const std::string& record : scan(text, exitOnFatal)) {
            if (record.rfind("error ", 0) == 0 || record.rfind("fatal ", 0) == 0 || record.rfind("warning ", 0) == 0)
                out.push_back(record);
        }
        return out;
    }
    // Only the verdicts.
    Records verdicts(const std::string& text)
    {
        Records out;
        for (const std::string& record : scan(text, true, false, true)) {
            if (record.rfind("verdict ", 0) == 0)
                out.push_back(record);
        }
        return out;
    }

    std::unique_ptr<ScannerRig> fRig;
    std::unique_ptr<VerdictHandler> fVerdicts;
    std::vector<std::unique_ptr<SchemaGrammarBuilder>> fBuilders;
};

std::string joined(const Records& records)
{
    std::string out;
    for (const std::string& record : records)
        out += "\n  " + record;
    return out;
}

// urn:x: e of type T, children (a?, c?) where a is global and c local and
// unqualified, an int attribute n on T.
void declareElements(SchemaGrammarBuilder& x)
{
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(a?,{}c?)");
    x.attribute(t, u"n", u"int");
    x.element(u"a", *x.simpleType(u"string"));
    x.localElement(t, u"{}c");
    x.element(u"e", t);
}

TEST_P(SchemaValidationDriverTest, ElementsAreLookedUpInTheGrammarOfTheirNamespace)
{
    declareElements(grammar(u"urn:x"));
    const std::string unknown = "error 2 \"Unknown element 'q'\"";
    const std::string misfit = "error 7 \"Element 'q' is not valid for content model: '(a?,c?)'\"";
    const struct {
        std::string text;
        Records reports;
    } cases[] = {
        { "<x:e xmlns:x='urn:x'><x:a>t</x:a><c/></x:e>", {} },
        { "<e xmlns='urn:x'><q/></e>", { unknown, misfit } },
        // A namespace without a grammar: the element is unknown, the grammar
        // is not reported missing.
        { "<x:e xmlns:x='urn:x'><q xmlns='urn:y'/></x:e>", { unknown, misfit } },
        { "<x:e xmlns:x='urn:x'><x:c/></x:e>", { "error 80 \"Element 'c' should be un-qualified\"" } },
        { "<e xmlns='urn:x' xmlns:x='urn:x' x:a='1'/>",
            { "error 17 \"Attribute '{urn:x}a' is not declared for element 'e'\"" } },
        { "<e xmlns='urn:x' xmlns:x='urn:x' x:n='1'/>", { "error 96 \"Attribute 'n' should be un-qualified\"" } },
        { "<e xmlns='urn:x' n='z'/>",
            { "error 46 \"Datatype error: Type:InvalidDatatypeValueException, Message:Value 'z' does not match "
              "regular expression facet '[+\\\\-]?[0-9]+'.\"" } },
        // The type of an xsi:type in a namespace without a grammar.
        { "<e xmlns='urn:x' xmlns:y='urn:y'" + kXsi + " xsi:type='y:t'/>",
            { "error 72 \"There is no Grammar for uri: urn:y.\"" } },
        // An element without a declaration is validated against the type
        // its xsi:type names, and is not unknown.
        { "<q xmlns='urn:x' xmlns:xs='http://www.w3.org/2001/XMLSchema'" + kXsi + " xsi:type='xs:int'>1</q>", {} },
        { "<q xmlns='urn:x' xmlns:xs='http://www.w3.org/2001/XMLSchema'" + kXsi + " xsi:type='xs:int'>z</q>",
            { "error 46 \"Datatype error: Type:InvalidDatatypeValueException, Message:Value 'z' does not match "
              "regular expression facet '[+\\\\-]?[0-9]+'.\"" } },
        { "<q xmlns='urn:x'>1</q>", { unknown } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports(c.text), c.reports) << c.text << joined(scan(c.text));
    // The events carry the grammar's declarations, the document's prefixes
    // and namespaces.
    EXPECT_EQ(scan("<x:e xmlns:x='urn:x'><x:a>t</x:a><c/></x:e>"),
        (Records { "startElement e uri=5 prefix=x root xmlns:x{4}=\"urn:x\"", "startElement a uri=5 prefix=x",
            "docCharacters \"t\"", "endElement a uri=5 prefix=x", "startElement c uri=1", "endElement c uri=1",
            "endElement e uri=5 prefix=x root", "endDocument" }));
}

// A local element declared qualified, written without a namespace.
TEST_P(SchemaValidationDriverTest, AnElementThatShouldBeQualified)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(c)");
    x.localElement(t, u"c");
    x.element(u"e", t);
    EXPECT_EQ(reports("<x:e xmlns:x='urn:x'><c/></x:e>"), (Records { "error 79 \"Element 'c' should be qualified\"" }));
    EXPECT_EQ(reports("<x:e xmlns:x='urn:x'><x:c/></x:e>"), Records {});
}

// w takes any element first (skip), then one of another namespace (lax),
// then a; urn:z declares l as an int.
TEST_P(SchemaValidationDriverTest, TheParentsWildcardsDecideHowAChildIsValidated)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& w = x.complexType(u"W", SchemaElementDecl::Children, "(##any~skip,##other~lax,a)");
    x.element(u"a", *x.simpleType(u"int"));
    x.element(u"w", w);
    SchemaGrammarBuilder& z = grammar(u"urn:z");
    z.element(u"l", *z.simpleType(u"int"));
    const std::string ok = "<w xmlns='urn:x'><s xmlns='urn:z' bogus='1'><deep/>text</s><m xmlns='urn:z'/><a>1</a></w>";
    EXPECT_EQ(reports(ok), Records {});
    // Validation is back after the skipped child.
    EXPECT_EQ(reports("<w xmlns='urn:x'><s/><m xmlns='urn:z'/><a>z</a></w>").size(), 1u);
    // A lax child with a declaration is validated.
    const Records lax = reports("<w xmlns='urn:x'><s/><l xmlns='urn:z'>z</l><a>1</a></w>");
    ASSERT_EQ(lax.size(), 1u);
    EXPECT_EQ(lax[0].rfind("error 46 ", 0), 0u) << lax[0];
    // An unqualified element is in no other namespace: the lax wildcard
    // does not take it.
    const Records unqualified = reports("<w xmlns='urn:x'><s/><m xmlns=''/><a>1</a></w>");
    ASSERT_FALSE(unqualified.empty());
    EXPECT_EQ(unqualified[0], "error 2 \"Unknown element 'm'\"");
    // The verdicts: the skipped child and what it holds are not validated,
    // the lax one without a declaration neither, whichever instance of it;
    // the parent has no verdict.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(verdicts(ok),
            (Records { "verdict deep 1/1", "verdict s 1/1", "verdict m 1/1", "verdict a 3/3", "verdict w 1/3" }));
}

TEST_P(SchemaValidationDriverTest, TheXsiAttributes)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    SchemaElementDecl& nillable = x.element(u"n", *x.simpleType(u"string"));
    nillable.setMiscFlags(SchemaElementDecl::NILLABLE);
    x.element(u"s", *x.simpleType(u"string"));
    // u has no type (any content), c has children; both are nillable.
    x.element(u"u").setMiscFlags(SchemaElementDecl::NILLABLE);
    x.element(u"a", *x.simpleType(u"string"));
    x.element(u"c", x.complexType(u"C", SchemaElementDecl::Children, "(a?)")).setMiscFlags(SchemaElementDecl::NILLABLE);
    const std::string nilled = "error 75 \"Element n with attribute xsi:nil=true must be empty\"";
    const struct {
        std::string text;
        Records reports;
    } cases[] = {
        { "<s xmlns='urn:x'" + kXsi + " xsi:schemaLocation='urn:x a.xsd urn:y'/>",
            { "fatal 295 \"The schemaLocation attribute does not contain pairs of values.\"" } },
        // urn:x has its grammar; b.xsd for urn:y is read and cannot be opened.
        { "<s xmlns='urn:x'" + kXsi + " xsi:schemaLocation='urn:x a.xsd  urn:y\tb.xsd'/>", { unopened("b.xsd") } },
        // xsi:nil is read as a boolean.
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil='true'>c</n>", { nilled } },
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil='1'>c</n>", { nilled } },
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil=' true '>c</n>", { nilled } },
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil='false'>c</n>", {} },
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil='yes'>c</n>", {} },
        { "<n xmlns='urn:x'" + kXsi + " xsi:nil='true'/>", {} },
        { "<s xmlns='urn:x'" + kXsi + " xsi:nil='true'/>", { "error 74 \"xsi:nil must not be specified for the element s with nillable equals false\"" } },
        // Not even false on an element that is not nillable.
        { "<s xmlns='urn:x'" + kXsi + " xsi:nil='false'/>", { "error 74 \"xsi:nil must not be specified for the element s with nillable equals false\"" } },
        // A nilled element holds nothing, whatever its type: text of any
        // content, or a child, even one after which the child's own tag
        // gave no xsi:nil.
        { "<u xmlns='urn:x'" + kXsi + " xsi:nil='true'>text</u>", { "error 75 \"Element u with attribute xsi:nil=true must be empty\"" } },
        { "<u xmlns='urn:x'" + kXsi + " xsi:nil='true'/>", {} },
        { "<c xmlns='urn:x'" + kXsi + " xsi:nil='true'><a/></c>", { "error 75 \"Element c with attribute xsi:nil=true must be empty\"" } },
        { "<c xmlns='urn:x'" + kXsi + " xsi:nil='true'/>", {} },
        // xsi:type is a QName: white space around it is no part of it.
        { "<u xmlns='urn:x' xmlns:xs='http://www.w3.org/2001/XMLSchema'" + kXsi + " xsi:type='\n xs:int \t'>1</u>", {} },
        { "<u xmlns='urn:x' xmlns:xs='http://www.w3.org/2001/XMLSchema'" + kXsi + " xsi:type='\n xs:int \t'>z</u>",
            { "error 46 \"Datatype error: Type:InvalidDatatypeValueException, Message:Value 'z' does not match "
              "regular expression facet '[+\\\\-]?[0-9]+'.\"" } },
        // Under another prefix, and only where it is bound.
        { "<n xmlns='urn:x' xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='1'>c</n>", { nilled } },
        { "<n xmlns='urn:x' nil='1'>c</n>", { "error 17 \"Attribute 'nil' is not declared for element 'n'\"" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports(c.text), c.reports) << c.text;
    // Without schema processing the default scanner reads no xsi attribute;
    // the schema-only scanner always does.
    scanner().setDoSchema(false);
    EXPECT_EQ(reports("<n xmlns='urn:x'" + kXsi + " xsi:nil='true'>c</n>"),
        isDefaultScanner() ? Records {} : Records { nilled });
}

// e's type T (children a) is extended in urn:y by U (children a, then an
// unqualified c local to U); xsi:type makes U the type and urn:y the grammar
// of e's children.
TEST_P(SchemaValidationDriverTest, XsiTypeSwitchesTheTypeAndTheGrammar)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(a)");
    x.element(u"a", *x.simpleType(u"string"));
    x.element(u"e", t);
    SchemaGrammarBuilder& y = grammar(u"urn:y");
    ComplexTypeInfo& u = y.complexType(u"U", SchemaElementDecl::Children, "({urn:x}a,{}c)");
    u.setBaseComplexTypeInfo(&t);
    u.setDerivedBy(2);
    y.localElement(u, u"{}c");
    const std::string head = "<x:e xmlns:x='urn:x' xmlns:y='urn:y'" + kXsi;
    EXPECT_EQ(reports(head + " xsi:type='y:U'><x:a/><c/></x:e>"), Records {});
    EXPECT_EQ(reports(head + "><x:a/><c/></x:e>"),
        (Records { "error 2 \"Unknown element 'c'\"", "error 7 \"Element 'c' is not valid for content model: '(a)'\"" }));
    EXPECT_EQ(reports(head + " xsi:type='y:U'><x:a/></x:e>"),
        (Records { "error 21 \"Not enough elements to match content model : '(a,c)'\"" }));
}

// A type named in the XML Schema namespace, for which the resolver has no
// grammar, leaves the element's children in the element's grammar.
TEST_P(SchemaValidationDriverTest, ABuiltInTypeKeepsTheGrammarInForce)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(a)");
    t.setTypeName(XStr(u"http://www.w3.org/2001/XMLSchema,anyType"));
    x.element(u"a", *x.simpleType(u"int"));
    x.element(u"e", t);
    EXPECT_EQ(verdicts("<e xmlns='urn:x'><a>1</a></e>"), (Records { "verdict a 3/3", "verdict e 3/3" }));
    EXPECT_EQ(reports("<e xmlns='urn:x'><a>z</a></e>").size(), 1u);
}

// A type's name is its namespace, a comma and its local name; a namespace
// may hold commas itself. The children stay with the type's grammar.
TEST_P(SchemaValidationDriverTest, ATypeOfANamespaceWithACommaKeepsItsGrammar)
{
    for (const char16_t* uri : { u"urn:x,y", u"urn:x" }) {
        SchemaGrammarBuilder& x = grammar(uri);
        ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(a)");
        t.setTypeName(XStr((std::u16string(uri) + u",T").c_str()));
        x.element(u"a", *x.simpleType(u"int"));
        x.element(u"e", t);
    }
    for (const std::string uri : { "urn:x,y", "urn:x" }) {
        const std::string head = "<e xmlns='" + uri + "'>";
        EXPECT_EQ(verdicts(head + "<a>1</a></e>"), (Records { "verdict a 3/3", "verdict e 3/3" })) << uri;
        EXPECT_EQ(reports(head + "<a>z</a></e>").size(), 1u) << uri;
        EXPECT_EQ(reports(head + "<b/></e>").size(), 2u) << uri;
    }
}

TEST_P(SchemaValidationDriverTest, AutomaticValidationStartsWithAGrammarForTheRoot)
{
    declareElements(grammar(u"urn:x"));
    scanner().setValidationScheme(XMLScanner::Val_Auto);
    const std::string body = "><q/></e>";
    EXPECT_EQ(reports("<e xmlns='urn:x'" + body), Records {});
    EXPECT_EQ(reports("<e xmlns='urn:x'" + kXsi + " xsi:schemaLocation='urn:y y.xsd'" + body),
        Records { unopened("y.xsd") });
    const Records found = reports("<e xmlns='urn:x'" + kXsi + " xsi:schemaLocation='urn:x x.xsd'" + body);
    ASSERT_EQ(found.size(), 2u) << joined(found);
    EXPECT_EQ(found[0], "error 2 \"Unknown element 'q'\"");
    // The next document starts without validation again.
    EXPECT_EQ(reports("<e xmlns='urn:x'" + body), Records {});
    // A no-namespace grammar serves the elements of no namespace through
    // xsi:noNamespaceSchemaLocation.
    SchemaGrammarBuilder& none = grammar(u"");
    none.element(u"r", *none.simpleType(u"int"));
    EXPECT_EQ(reports("<r>1</r>"), Records {});
    EXPECT_EQ(reports("<r" + kXsi + " xsi:noNamespaceSchemaLocation='r.xsd'>z</r>").size(), 1u);
    // With validation always on, that grammar serves them without a hint.
    scanner().setValidationScheme(XMLScanner::Val_Always);
    const Records always = reports("<r>z</r>");
    ASSERT_EQ(always.size(), 1u) << joined(always);
    EXPECT_EQ(always[0].rfind("error 46 ", 0), 0u) << always[0];
}

// T has a required int r, a defaulted d, a fixed f, a prohibited p, and a
// wildcard for attributes of urn:z, whose grammar declares the global int g.
TEST_P(SchemaValidationDriverTest, AttributesAgainstTheirDeclarationsAndWildcards)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Empty);
    x.attribute(t, u"r", u"int", XMLAttDef::Required);
    x.attribute(t, u"d", u"string", XMLAttDef::Default, u"dv");
    x.attribute(t, u"f", u"string", XMLAttDef::Fixed, u"fv");
    x.attribute(t, u"p", u"string", XMLAttDef::Prohibited);
    x.attribute(t, u"tok", u"token");
    SchemaAttDef* const wildcard = new SchemaAttDef(XStr(u""), XStr(u""), x.uriId(u"urn:z"), XMLAttDef::AnyNamespace,
        XMLAttDef::ProcessStrict);
    ValueVectorOf<unsigned int> namespaces(1);
    namespaces.addElement(x.uriId(u"urn:z"));
    wildcard->setType(XMLAttDef::NamespaceList);
    wildcard->setNamespaceList(&namespaces);
    t.setAttWildCard(wildcard);
    x.element(u"e", t);
    SchemaGrammarBuilder& z = grammar(u"urn:z");
    z.grammar().setAttributeDeclRegistry(new RefHashTableOf<XMLAttDef>(7));
    SchemaAttDef* const global = new SchemaAttDef(XStr(u""), XStr(u"g"), z.targetId(), XMLAttDef::SimpleType);
    global->setDatatypeValidator(z.simpleType(u"int"));
    z.grammar().getAttributeDeclRegistry()->put(const_cast<XMLCh*>(global->getAttName()->getLocalPart()), global);

    const std::string head = "<e xmlns='urn:x' xmlns:z='urn:z'";
    EXPECT_EQ(scan(head + " r='1' tok='  a   b '/>"),
        (Records { "startElement e uri=5 root xmlns{1}=\"urn:x\" xmlns:z{4}=\"urn:z\" r{1}=\"1\"/SimpleType "
                   "tok{1}=\"a b\"/SimpleType d{1}=\"dv\"/SimpleType/default f{1}=\"fv\"/SimpleType/default",
            "endElement e uri=5 root", "endDocument" }));
    const struct {
        std::string text;
        std::vector<unsigned int> codes;
    } cases[] = {
        { head + "/>", { 6 } },
        { head + " r='1' p='x'/>", { 49 } },
        { head + " r='1' f='other'/>", { 26 } },
        { head + " r='1' z:g='2'/>", {} },
        { head + " r='1' z:g='z'/>", { 46 } },
        // Admitted by the wildcard but declared nowhere: strict processing
        // finds no declaration.
        { head + " r='1' z:h='2'/>", { 17 } },
        // Not admitted by the wildcard.
        { head + " r='1' xmlns:y='urn:y' y:g='2'/>", { 17 } },
    };
    for (const auto& c : cases) {
        fRig->handlers().errors.clear();
        scan(c.text);
        EXPECT_EQ(fRig->codes(), c.codes) << c.text << joined(scan(c.text));
    }
    // Undeclared attributes leave the type's declarations as they were.
    const auto declarations = [&t] {
        XMLAttDefList& list = t.getAttDefList();
        list.Reset();
        unsigned int count = 0;
        for (; list.hasMoreElements(); list.nextElement())
            ++count;
        return count;
    };
    const unsigned int declared = declarations();
    for (int index = 0; index < 20; ++index)
        scan(head + " r='1' u" + std::to_string(index) + "='1'/>");
    EXPECT_EQ(declarations(), declared);
    // An attribute given twice is reported once and passed twice.
    EXPECT_EQ(scan(head + " r='1' r='2'/>", false),
        (Records { "fatal 247 \"The attribute 'r' is already used in element 'e'\"",
            "startElement e uri=5 root xmlns{1}=\"urn:x\" xmlns:z{4}=\"urn:z\" r{1}=\"1\"/SimpleType "
            "r{1}=\"2\"/SimpleType d{1}=\"dv\"/SimpleType/default f{1}=\"fv\"/SimpleType/default",
            "endElement e uri=5 root", "endDocument" }));
}

TEST_P(SchemaValidationDriverTest, CharacterContentByTheContentModel)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& list = x.complexType(u"L", SchemaElementDecl::Children, "(t*)");
    x.element(u"t", *x.simpleType(u"token"));
    x.element(u"l", list);
    x.element(u"m", x.complexType(u"M", SchemaElementDecl::Empty));
    EXPECT_EQ(scan("<l xmlns='urn:x'> <t>  a \n b </t> </l>"),
        (Records { "startElement l uri=5 root xmlns{1}=\"urn:x\"", "ignorableWhitespace \" \"", "startElement t uri=5",
            "docCharacters \"a b\"", "endElement t uri=5", "ignorableWhitespace \" \"", "endElement l uri=5 root",
            "endDocument" }));
    const Records refused = scan("<l xmlns='urn:x'>x<t/><![CDATA[ ]]></l>");
    EXPECT_EQ(refused,
        (Records { "startElement l uri=5 root xmlns{1}=\"urn:x\"", "error 22 \"No character data is allowed by content model\"",
            "startElement t uri=5", "endElement t uri=5", "error 22 \"No character data is allowed by content model\"",
            "docCharacters cdata \" \"", "endElement l uri=5 root", "endDocument" }));
    EXPECT_EQ(reports("<m xmlns='urn:x'> </m>"), (Records { "error 22 \"No character data is allowed by content model\"" }));
    // A section is normalised too, and joins the element's text.
    EXPECT_EQ(scan("<t xmlns='urn:x'> a <![CDATA[ b  c ]]> </t>"),
        (Records { "startElement t uri=5 root xmlns{1}=\"urn:x\"", "docCharacters \"a\"", "docCharacters cdata \" b c\"",
            "endElement t uri=5 root", "endDocument" }));
    // Without validation only the default scanner normalises a section.
    scanner().setValidationScheme(XMLScanner::Val_Never);
    const Records sections = scan("<t xmlns='urn:x'><![CDATA[ b  c ]]></t>");
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[1], isDefaultScanner() ? "docCharacters cdata \"b c\"" : "docCharacters cdata \" b  c \"");
}

// r keys its items by id and its refs refer to the key by to; s, inside r,
// has a key of its own.
TEST_P(SchemaValidationDriverTest, IdentityConstraintsFromTheDocument)
{
    SchemaGrammarBuilder& none = grammar(u"");
    ComplexTypeInfo& item = none.complexType(u"Item", SchemaElementDecl::Empty);
    none.attribute(item, u"id", u"string");
    ComplexTypeInfo& ref = none.complexType(u"Ref", SchemaElementDecl::Empty);
    none.attribute(ref, u"to", u"string");
    ComplexTypeInfo& s = none.complexType(u"S", SchemaElementDecl::Children, "(item*)");
    ComplexTypeInfo& r = none.complexType(u"R", SchemaElementDecl::Children, "(item|ref|s)*");
    none.element(u"item", item);
    none.element(u"ref", ref);
    SchemaElementDecl& sDecl = none.element(u"s", s);
    SchemaElementDecl& rDecl = none.element(u"r", r);
    XMLStringPool& pool = *scanner().getURIStringPool();
    const unsigned int emptyId = scanner().getEmptyNamespaceId();
    const auto constrain = [&](IdentityConstraint* ic, SchemaElementDecl& decl, const char* selector, const char* field) {
        decl.addIdentityConstraint(ic);
        ic->setSelector(new IC_Selector(new TolvarXPath(XStr(selector), &pool, 0, emptyId, true), ic));
        ic->addField(new IC_Field(new TolvarXPath(XStr(field), &pool, 0, emptyId, false), ic));
        return ic;
    };
    IdentityConstraint* const key = constrain(new IC_Key(XStr(u"k"), XStr(u"r")), rDecl, "./item", "@id");
    constrain(new IC_KeyRef(XStr(u"kr"), XStr(u"r"), key), rDecl, "./ref", "@to");
    constrain(new IC_Key(XStr(u"sk"), XStr(u"s")), sDecl, "./item", "@id");

    const std::string root = "<r" + kXsi + " xsi:noNamespaceSchemaLocation='r.xsd'>";
    const std::string duplicate = "error 105 \"Duplicate key value declared for identity constraint of element 'r'.\"";
    const std::string missing = "error 107 \"The key for identity constraint of element 'r' is not found.\"";
    const struct {
        std::string body;
        Records reports;
    } cases[] = {
        { "<item id='1'/><item id='2'/><ref to='2'/>", {} },
        { "<item id='1'/><item id='1'/>", { duplicate } },
        { "<item id='1'></item><item id='1'></item>", { duplicate } },
        { "<item id='1'/><ref to='2'/>", { missing } },
        { "<item id='1'></item><ref to='2'></ref>", { missing } },
        // An empty scope of its own ends its matchers as an end tag does.
        { "<s/><item id='1'/><ref to='1'/>", {} },
        { "<s></s><item id='1'/><ref to='1'/>", {} },
        { "<s><item id='1'/><item id='1'/></s><ref to='1'/>", { "error 105 \"Duplicate key value declared for identity constraint of element 's'.\"", missing } },
    };
    for (const auto& c : cases) {
        const Records got = reports(root + c.body + "</r>");
        EXPECT_EQ(got, c.reports) << c.body;
    }
    // The duplicate is reported at the second item's start tag, before its
    // event; the missing key at r's end.
    const Records events = scan(root + "<item id='1'/><item id='1'/><ref to='2'/></r>");
    ASSERT_EQ(events.size(), 11u) << joined(events);
    EXPECT_EQ(events[3], duplicate);
    EXPECT_EQ(events[4], "startElement item uri=1 id{1}=\"1\"/SimpleType");
    EXPECT_EQ(events[8], missing);
    EXPECT_EQ(events[9], "endElement r uri=1 root");
}

// Verdicts at each end event: valid, invalid, and what reaches the parent.
TEST_P(SchemaValidationDriverTest, TheVerdictsOfTheElements)
{
    declareElements(grammar(u"urn:x"));
    EXPECT_EQ(verdicts("<e xmlns='urn:x' n='1'><a>t</a></e>"), (Records { "verdict a 3/3", "verdict e 3/3" }));
    EXPECT_EQ(verdicts("<e xmlns='urn:x' n='z'><a>t</a></e>"), (Records { "verdict a 3/3", "verdict e 2/3" }));
    EXPECT_EQ(verdicts("<e xmlns='urn:x'><a>t</a><a/></e>"), (Records { "verdict a 3/3", "verdict a 3/3", "verdict e 2/3" }));
    EXPECT_EQ(verdicts("<e xmlns='urn:x'><q/></e>"), (Records { "verdict q 2/3", "verdict e 2/3" }));
    // The next instance of a declaration starts afresh.
    EXPECT_EQ(verdicts("<e xmlns='urn:x'><a/></e>"), (Records { "verdict a 3/3", "verdict e 3/3" }));
}

TEST_P(SchemaValidationDriverTest, EndTagsMatchTheirStartTagsByName)
{
    declareElements(grammar(u"urn:x"));
    const std::string text = "<p:e xmlns:p='urn:x' xmlns:q='urn:x'></q:e>";
    EXPECT_EQ(reports(text), (Records { "fatal 202 \"Expected end of tag 'p:e'\"" }));
    EXPECT_EQ(reports("<p:z xmlns:p='urn:w' xmlns:q='urn:w'></q:z>"),
        (Records { "error 2 \"Unknown element 'p:z'\"", "fatal 202 \"Expected end of tag 'p:z'\"" }));
    // Going on, the element is ended all the same.
    const Records events = scan(text, false);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 2], "endElement e uri=5 prefix=p root");
}

TEST_P(SchemaValidationDriverTest, NamespaceErrorsOfTheTags)
{
    declareElements(grammar(u"urn:x"));
    scanner().setValidationScheme(XMLScanner::Val_Never);
    const struct {
        std::string text;
        Records reports;
    } cases[] = {
        { "<e xmlns:p=''/>", { "fatal 300 \"The value of the attribute 'xmlns:p' is invalid. Prefixed namespace "
                               "bindings may not be empty.\"" } },
        { "<?xml version='1.1'?><e xmlns:p=''/>", {} },
        { "<xmlns:e/>", { "fatal 305 \"Element 'xmlns:e' cannot have 'xmlns' as its prefix.\"" } },
        { "<a q:x='1'/>", { "fatal 277 \"The prefix 'q' has not been mapped to any URI\"" } },
        { "<a x:b:c='1' :d='2'/>",
            { "fatal 288 \"When namespaces are enabled, a name can have only one colon character\"",
                "fatal 289 \"When namespaces are enabled, the colon cannot be the first or last character\"" } },
        { "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>",
            { "fatal 247 \"The attribute 'q:x' is already used in element 'a'\"" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports(c.text, false), c.reports) << c.text;
}

// Nothing in the scan recurses by depth: a deep document validates on a
// small stack, and the per-depth states grow as it goes.
TEST_P(SchemaValidationDriverTest, DeepDocumentsTakeNoStack)
{
    SchemaGrammarBuilder& x = grammar(u"urn:x");
    ComplexTypeInfo& t = x.complexType(u"T", SchemaElementDecl::Children, "(d?)");
    x.element(u"d", t);
    const int depth = 100000;
    std::string text = "<d xmlns='urn:x'>";
    for (int level = 1; level < depth; ++level)
        text += "<d>";
    for (int level = 0; level < depth; ++level)
        text += "</d>";
    Records got;
    runOnSmallStack(256 * 1024, [&] { got = reports(text); });
    EXPECT_EQ(got, Records {});
    const unsigned int capacity = isDefaultScanner()
        ? static_cast<IGXMLScanner&>(scanner()).getSchemaDriver().getContentStatesCapacity()
        : static_cast<SGXMLScanner&>(scanner()).getSchemaDriver().getContentStatesCapacity();
    EXPECT_EQ(capacity, 131072u);
}

TEST_P(SchemaValidationDriverTest, ProgressiveScansGiveTheSameEvents)
{
    declareElements(grammar(u"urn:x"));
    for (const char* const text : { "<e xmlns='urn:x' n='1'><q/>t<a>x</a></e>", "<x:e xmlns:x='urn:x'><x:c/></x:e>",
             "<e xmlns='urn:x'><a/></e><!-- c -->" }) {
        const Records whole = scan(text, true, false, true);
        EXPECT_EQ(scan(text, true, true, true), whole) << text;
    }
}

// A validator given that says it handles schemas must be a schema
// validator.
class ClaimsSchemas : public StandInValidator {
public:
    bool handlesDTD() const override { return false; }
    bool handlesSchema() const override { return true; }
};

TEST_P(SchemaValidationDriverTest, AGivenValidatorThatHandlesSchemasMustBeASchemaValidator)
{
    ClaimsSchemas claims;
    ScannerRig rig(GetParam(), &claims);
    const Records got = compactReports(rig.scan("<e/>", { true, true }));
    EXPECT_EQ(got, (Records { "fatal 292 \"An exception occurred! Type:RuntimeException, Message:A schema was seen "
                              "but the installed validator does not understand schema\"" }));
    // A schema validator given serves.
    SchemaValidator given;
    ScannerRig served(GetParam(), &given);
    served.scanner().setValidationScheme(XMLScanner::Val_Always);
    served.scan("<e/>", { true, true });
    EXPECT_EQ(served.codes(), (std::vector<unsigned int> { 2 }));
    EXPECT_EQ(served.scanner().getValidator(), &given);
}

INSTANTIATE_TEST_SUITE_P(Scanners, SchemaValidationDriverTest, ::testing::Values("IGXMLScanner", "SGXMLScanner"),
    [](const ::testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "IG" : "SG"; });

} // namespace
} // namespace tolvar::test
