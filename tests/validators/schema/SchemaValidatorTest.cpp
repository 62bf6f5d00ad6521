/*
 * Drives a schema validator by hand through the steps of one element: an optional xsi:type name
 * and nil request, validateElement for the start tag, appendContent for its text and checkContent
 * for the end tag. The fixture ties the validator to a scanner rig and to a small grammar for
 * urn:x, and tests then compare the error reports that the rig has gathered. Reading the reports
 * also clears them, so an assertion sees what happened since the last read. Declarations are
 * shared by the rows of a table and keep what a start tag installed on them, which is why several
 * tests reset them by hand.
 */
#include <tolvar/validators/schema/SchemaValidator.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Names the built-in types in xsi:type. The fixture registers no grammar under this URI, so such
// names have to resolve without one.
constexpr char16_t kXS[] = u"http://www.w3.org/2001/XMLSchema";

// Derivation bits.
constexpr int kExtension = 2;
// The two values are separate bits, so a block set can hold both: 2 | 4 is 6.
constexpr int kRestriction = 4;

// The raw type and element pointers refer to objects made through fBuilder and are not freed here.
// They are filled by buildGrammar before a test body runs.
class SchemaValidatorTest : public LibraryFixture {
protected:
    // The order follows the dependencies: the rig needs the validator, and the builder needs the
    // rig's string pool and resolver.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The scanner uses the validator; it stays the test's.
        fOwnValidator = std::make_unique<SchemaValidator>();
        fValidator = fOwnValidator.get();
        fRig = std::make_unique<ScannerRig>("SGXMLScanner", fValidator);
        fRig->scanner().setValidationScheme(XMLScanner::Val_Always);
        fValidator->setResolver(&fRig->resolver());
        // The builder shares the scanner's URI pool, because a URI id has meaning only within the
        // pool that gave it out. With a pool of its own, the ids put into xsi:type names would not
        // lead to this grammar.
        fBuilder = std::make_unique<SchemaGrammarBuilder>(u"urn:x", fRig->scanner().getURIStringPool());
        fBuilder->registerWith(fRig->resolver());
        buildGrammar();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the builder was given the rig's pool and the rig was given a plain
        // pointer to the validator, so the validator goes last.
        fBuilder.reset();
        fRig.reset();
        fOwnValidator.reset();
        LibraryFixture::TearDown();
    }

public:
    // base, and types derived from it by extension and restriction; an
    // abstract type, an unrelated one, a simple-content type over int; and
    // elements of them.
    void buildGrammar()
    {
        SchemaGrammarBuilder& b = *fBuilder;
        // The model (a?) accepts nothing or a single 'a'. Tests can therefore end such an element
        // empty without a report, and provoke a model failure with two children.
        base = &b.complexType(u"base", SchemaElementDecl::Children, "(a?)");
        extended = &derive(u"extended", *base, kExtension);
        restricted = &derive(u"restricted", *base, kRestriction);
        abstractType = &b.complexType(u"abstract", SchemaElementDecl::Children, "(a?)");
        abstractType->setAbstract(true);
        unrelated = &b.complexType(u"unrelated", SchemaElementDecl::Children, "(a?)");
        withAttribute = &b.complexType(u"withAttribute", SchemaElementDecl::Empty);
        b.attribute(*withAttribute, u"att");
        intContent = &b.complexType(u"intContent", SchemaElementDecl::Simple);
        intContent->setDatatypeValidator(b.simpleType(u"int"));
        // The mark for extension together with the int datatype lets this type stand in for an
        // element of simple type int. stringContent below has another datatype and no such mark,
        // and is refused there.
        intContent->setDerivedBy(kExtension);
        stringContent = &b.complexType(u"stringContent", SchemaElementDecl::Simple);
        stringContent->setDatatypeValidator(b.simpleType(u"string"));

        e = &b.element(u"e", *base);
        // Declared without a type. It is the child that the models name.
        b.element(u"a");
        abstractElement = &b.element(u"abstractElement", *base);
        abstractElement->setMiscFlags(SchemaElementDecl::ABSTRACT);
        ofAbstractType = &b.element(u"ofAbstractType", *abstractType);
        blockExtension = &b.element(u"blockExtension", *base);
        blockExtension->setBlockSet(kExtension);
        attributed = &b.element(u"attributed", *withAttribute);
        number = &b.element(u"number", *b.simpleType(u"int"));
        nillable = &b.element(u"nillable", *b.simpleType(u"int"));
        nillable->setMiscFlags(SchemaElementDecl::NILLABLE);
        empty = &b.element(u"empty", b.complexType(u"emptyType", SchemaElementDecl::Empty));
        empty->setMiscFlags(SchemaElementDecl::NILLABLE);
    }
    // Sets the link to the base type and the derivation method, which the checks of xsi:type go
    // by. The new type has the model (a?) of its own, so naming it in xsi:type changes the type
    // but not which children pass.
    ComplexTypeInfo& derive(const char16_t* name, ComplexTypeInfo& from, int method)
    {
        ComplexTypeInfo& type = fBuilder->complexType(name, SchemaElementDecl::Children, "(a?)");
        type.setBaseComplexTypeInfo(&from);
        type.setDerivedBy(method);
        return type;
    }

    // Must be called before validateElement, which uses the name up. The prefix is always p and
    // appears in reports as 'p:local', while the grammar is found through the URI id. The QName is
    // handed over and not freed by the tests.
    void xsiType(const char16_t* uri, const char16_t* local)
    {
        fValidator->setXsiTypeName(new QName(XStr(u"p"), XStr(local), fBuilder->uriId(uri)));
    }
    // A start and an end tag with the text between them.
    void element(SchemaElementDecl& decl, const char* content = "")
    {
        // The start tag has to come first: it settles the type by which the text is judged at the
        // end tag.
        fValidator->validateElement(&decl);
        fValidator->appendContent(XStr(content));
        fValidator->checkContent(&decl, 0, 0);
    }
    // Gives code and text joined by a space, in the order reported, and empties the collector so
    // that the next call starts from nothing.
    std::vector<std::string> reports()
    {
        std::vector<std::string> out;
        for (const ErrorReport& report : fRig->handlers().errors.reports())
            out.push_back(std::to_string(report.code) + " " + narrow(XStr(report.text.c_str())));
        fRig->handlers().errors.clear();
        return out;
    }
    // The codes are copied before the collector is cleared. For tests where the wording does not
    // matter.
    std::vector<unsigned int> codes()
    {
        std::vector<unsigned int> out = fRig->handlers().errors.codes();
        fRig->handlers().errors.clear();
        return out;
    }
    // Keeps the records that begin with docCharacters, which show text the validator delivered
    // itself, such as a default value. Unlike the two readers above it clears nothing.
    std::vector<std::string> characters() const
    {
        std::vector<std::string> out;
        for (const std::string& record : fRig->records()) {
            if (record.rfind("docCharacters", 0) == 0)
                out.push_back(record);
        }
        return out;
    }

    // Owns the validator. fValidator is a plain pointer to the same object, for the rig and the
    // tests.
    std::unique_ptr<SchemaValidator> fOwnValidator;
    SchemaValidator* fValidator = nullptr;
    std::unique_ptr<ScannerRig> fRig;
    std::unique_ptr<SchemaGrammarBuilder> fBuilder;
    ComplexTypeInfo* base = nullptr;
    ComplexTypeInfo* extended = nullptr;
    ComplexTypeInfo* restricted = nullptr;
    ComplexTypeInfo* abstractType = nullptr;
    ComplexTypeInfo* unrelated = nullptr;
    ComplexTypeInfo* withAttribute = nullptr;
    ComplexTypeInfo* intContent = nullptr;
    ComplexTypeInfo* stringContent = nullptr;
    SchemaElementDecl* e = nullptr;
    SchemaElementDecl* abstractElement = nullptr;
    SchemaElementDecl* ofAbstractType = nullptr;
    SchemaElementDecl* blockExtension = nullptr;
    SchemaElementDecl* attributed = nullptr;
    SchemaElementDecl* number = nullptr;
    SchemaElementDecl* nillable = nullptr;
    SchemaElementDecl* empty = nullptr;
};

TEST_F(SchemaValidatorTest, StartTagsCheckXsiTypeXsiNilAndAbstractness)
{
    // Preparation is a function, run when its row is reached, because the validator holds one
    // pending xsi:type and one nil request at a time. Setting them while the table is built would
    // leave only the last ones.
    const struct {
        const char* name;
        std::function<SchemaElementDecl*(SchemaValidatorTest&)> setUp;
        std::vector<std::string> expected;
    } cases[] = {
        { "plain", [](SchemaValidatorTest& t) { return t.e; }, {} },
        { "abstract type", [](SchemaValidatorTest& t) { return t.ofAbstractType; },
            { "91 Element ofAbstractType is declared with a type that is abstract.  Use xsi:type to specify a "
              "non-abstract type" } },
        { "abstract element", [](SchemaValidatorTest& t) { return t.abstractElement; },
            { "90 A member of abstract element abstractElement substitution group must be specified" } },
        { "abstract element with xsi:type",
            [](SchemaValidatorTest& t) {
                // A concrete type in xsi:type does not lift the abstractness of the element
                // itself, so the report is the same as in the row before.
                t.xsiType(u"urn:x", u"extended");
                return t.abstractElement;
            },
            { "90 A member of abstract element abstractElement substitution group must be specified" } },
        { "nil not allowed",
            [](SchemaValidatorTest& t) {
                t.fValidator->setNilRequested(true);
                return t.e;
            },
            { "74 xsi:nil must not be specified for the element e with nillable equals false" } },
        { "underived type",
            [](SchemaValidatorTest& t) {
                t.xsiType(u"urn:x", u"unrelated");
                return t.e;
            },
            { "93 Type 'p:unrelated' that is used in xsi:type is not derived from the type of element 'e'" } },
        { "abstract and underived",
            [](SchemaValidatorTest& t) {
                // Being abstract does not end the checks: the missing derivation is reported as
                // well, in this order. The first text shows the lookup key, namespace and comma
                // included, the second the name as written.
                t.xsiType(u"urn:x", u"abstract");
                return t.e;
            },
            { "89 Abstract type 'urn:x,abstract' should not be used in xsi:type",
                "93 Type 'p:abstract' that is used in xsi:type is not derived from the type of element 'e'" } },
        { "no grammar",
            [](SchemaValidatorTest& t) {
                // An unknown namespace gives 72 and names the URI. A known grammar that lacks the
                // type gives 92, as in the next row.
                t.xsiType(u"urn:none", u"t");
                return t.e;
            },
            { "72 There is no Grammar for uri: urn:none." } },
        { "no such type",
            [](SchemaValidatorTest& t) {
                t.xsiType(u"urn:x", u"nosuch");
                return t.e;
            },
            { "92 Unresolved type 'p:nosuch' found in xsi:type handling" } },
        { "blocked extension",
            [](SchemaValidatorTest& t) {
                t.xsiType(u"urn:x", u"extended");
                return t.blockExtension;
            },
            // The first text is the type's name, as in every report of
            // xsi:type.
            { "94 Element 'p:extended' has blocking constraint and does not permit substitution" } },
        { "allowed restriction",
            [](SchemaValidatorTest& t) {
                // The element blocks 2 and this type derives by 4. The bits do not meet, so the
                // substitution is allowed.
                t.xsiType(u"urn:x", u"restricted");
                return t.blockExtension;
            },
            {} },
        { "built-in simple type without a schema grammar",
            [](SchemaValidatorTest& t) {
                // In XML Schema short is derived from int by way of restriction, so it may replace
                // the element's int.
                t.xsiType(kXS, u"short");
                return t.number;
            },
            {} },
        { "simple type not derived",
            [](SchemaValidatorTest& t) {
                t.xsiType(kXS, u"string");
                return t.number;
            },
            { "93 Type 'p:string' that is used in xsi:type is not derived from the type of element 'number'" } },
        { "no such built-in type",
            [](SchemaValidatorTest& t) {
                t.xsiType(kXS, u"nosuch");
                return t.number;
            },
            { "92 Unresolved type 'p:nosuch' found in xsi:type handling" } },
        { "simple type on an element with attributes",
            [](SchemaValidatorTest& t) {
                // The declared type is complex and carries an attribute, so a simple type cannot
                // be derived from it.
                t.xsiType(kXS, u"string");
                return t.attributed;
            },
            { "93 Type 'p:string' that is used in xsi:type is not derived from the type of element 'attributed'" } },
        { "simple content extending the element's simple type",
            [](SchemaValidatorTest& t) {
                t.xsiType(u"urn:x", u"intContent");
                return t.number;
            },
            {} },
        { "simple content of another type",
            [](SchemaValidatorTest& t) {
                t.xsiType(u"urn:x", u"stringContent");
                return t.number;
            },
            { "93 Type 'p:stringContent' that is used in xsi:type is not derived from the type of element "
              "'number'" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchemaElementDecl* const decl = c.setUp(*this);
        // The same declaration serves several rows and an earlier failure leaves it invalid, so
        // the validity has to start from unknown again.
        decl->setValidity(PSVIDefs::VALIDITY_NOTKNOWN);
        fValidator->validateElement(decl);
        EXPECT_EQ(reports(), c.expected);
        EXPECT_EQ(decl->getValidity(), c.expected.empty() ? PSVIDefs::VALIDITY_NOTKNOWN : PSVIDefs::VALIDITY_INVALID);
        // The start tag consumes the name whether or not the type was accepted, so it cannot leak
        // into the next element.
        EXPECT_EQ(fValidator->getXsiTypeName(), nullptr);
        // Ends the element so that its nil request and text do not reach the next row. An empty
        // int may be reported here, and the last call of the loop throws such reports away.
        fValidator->checkContent(decl, 0, 0);
        // An accepted type stays on the declaration after the end tag. Left there, it would be
        // taken for the type of the next row that uses this element.
        decl->setXsiComplexTypeInfo(0);
        decl->setXsiSimpleTypeInfo(0);
        reports();
    }
}

TEST_F(SchemaValidatorTest, AnXsiTypeIsInstalledOnlyWhenItPasses)
{
    xsiType(u"urn:x", u"extended");
    fValidator->validateElement(e);
    EXPECT_EQ(e->getXsiComplexTypeInfo(), extended);
    EXPECT_EQ(fValidator->currentTypeInfo(), extended);
    fValidator->checkContent(e, 0, 0);
    // The end tag drops the current type, while the declaration keeps the installed one until it
    // is cleared by hand.
    EXPECT_EQ(fValidator->currentTypeInfo(), nullptr);
    // Without this the null expected below would say nothing about the abstract type, since the
    // accepted one would still be installed.
    e->setXsiComplexTypeInfo(0);

    // The abstract one reports and stays out: the declared type remains.
    xsiType(u"urn:x", u"abstract");
    fValidator->validateElement(e);
    EXPECT_EQ(e->getXsiComplexTypeInfo(), nullptr);
    EXPECT_EQ(fValidator->currentTypeInfo(), base);
    fValidator->checkContent(e, 0, 0);
    reports();

    // A simple one stays for the content check and goes with it.
    xsiType(kXS, u"short");
    fValidator->validateElement(number);
    EXPECT_EQ(fValidator->getXsiSimpleValidator(), fBuilder->simpleType(u"short"));
    EXPECT_EQ(number->getXsiSimpleTypeInfo(), fBuilder->simpleType(u"short"));
    // 70000 fits an int but lies above 32767, the largest short. The report therefore shows that
    // the type from xsi:type judged the text and not the declared one.
    fValidator->appendContent(XStr("70000"));
    fValidator->checkContent(number, 0, 0);
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 46 }));
    EXPECT_EQ(fValidator->getXsiSimpleValidator(), nullptr);
}

TEST_F(SchemaValidatorTest, TypeKeysOfLongNamespacesAreBuiltWhole)
{
    // The key of an xsi:type is the namespace, a comma and the local name,
    // however long the namespace.
    const std::u16string longUri = u"urn:" + std::u16string(3000, u'n');
    SchemaGrammarBuilder other(longUri, fRig->scanner().getURIStringPool());
    // The namespace has 3004 characters, so the key with the comma and 'far' has 3008. A key cut
    // short anywhere would find no type and give 92.
    ComplexTypeInfo& far = other.complexType(u"far", SchemaElementDecl::Children, "(a?)");
    // The base type belongs to the urn:x grammar, so this derivation crosses from one grammar into
    // another.
    far.setBaseComplexTypeInfo(base);
    far.setDerivedBy(kExtension);
    other.registerWith(fRig->resolver());
    xsiType(longUri.c_str(), u"far");
    fValidator->validateElement(e);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(e->getXsiComplexTypeInfo(), &far);
    fValidator->checkContent(e, 0, 0);
    e->setXsiComplexTypeInfo(0);
}

TEST_F(SchemaValidatorTest, AGrammarOfAnotherKindIsNoGrammarForXsiType)
{
    // The resolver does find a grammar for this URI, but a DTD grammar has no schema types to
    // offer, so the outcome is the same 72 as for an unknown namespace.
    fRig->resolver().putGrammar(XStr("urn:dtd"), new DTDGrammar());
    xsiType(u"urn:dtd", u"t");
    element(*e);
    EXPECT_EQ(reports(), (std::vector<std::string> { "72 There is no Grammar for uri: urn:dtd." }));
    // A schema grammar without complex types cannot resolve one.
    SchemaGrammarBuilder bare(u"urn:bare", fRig->scanner().getURIStringPool());
    bare.registerWith(fRig->resolver());
    xsiType(u"urn:bare", u"t");
    element(*e);
    EXPECT_EQ(reports(), (std::vector<std::string> { "92 Unresolved type 'p:t' found in xsi:type handling" }));
}

TEST_F(SchemaValidatorTest, BlockingARestrictionBlocksEverySimpleXsiType)
{
    // All three sets contain the restriction bit: 4, 6 and 7. Built-in simple types such as short
    // derive by restriction, so that bit alone decides here, and the set with only 2 lets the same
    // type pass below.
    for (const int block : { kRestriction, kRestriction | kExtension, 7 }) {
        SCOPED_TRACE(block);
        number->setBlockSet(block);
        xsiType(kXS, u"short");
        // The text 1 is valid for both int and short, so the block is the only thing that can be
        // reported.
        element(*number, "1");
        EXPECT_EQ(reports(),
            (std::vector<std::string> {
                "94 Element 'p:short' has blocking constraint and does not permit substitution" }));
    }
    number->setBlockSet(kExtension);
    xsiType(kXS, u"short");
    element(*number, "1");
    EXPECT_TRUE(codes().empty());
    // A complex type derived either way is blocked by both bits.
    blockExtension->setBlockSet(kRestriction | kExtension);
    // One type needs bit 2 and the other bit 4. A set of 6 holds both, so neither gets through.
    for (const char16_t* type : { u"extended", u"restricted" }) {
        xsiType(u"urn:x", type);
        element(*blockExtension);
        EXPECT_EQ(codes(), (std::vector<unsigned int> { 94 }));
    }
}

TEST_F(SchemaValidatorTest, EveryDerivationStepIsCheckedAgainstWhatTheElementAndItsTypeBlock)
{
    // top <- (restriction) middle <- (extension) extendedMiddle, and
    // middle <- (restriction) restrictedMiddle <- (extension)
    // extendedRestriction; elements of middle.
    ComplexTypeInfo& top = fBuilder->complexType(u"top", SchemaElementDecl::Children, "(a?)");
    // The types are found again by name through xsi:type, so most results of derive are not kept.
    // middle is, because its block set changes from row to row.
    ComplexTypeInfo& middle = derive(u"middle", top, kRestriction);
    derive(u"extendedMiddle", middle, kExtension);
    derive(u"extendedRestriction", derive(u"restrictedMiddle", middle, kRestriction), kExtension);
    SchemaElementDecl& plain = fBuilder->element(u"plain", middle);
    SchemaElementDecl& blocking = fBuilder->element(u"blocking", middle);
    blocking.setBlockSet(kRestriction);

    // The blocks of element and declared type work together: with 2 on the type and 4 on the
    // element the set is 6, which stops restrictedMiddle. Steps are checked from the named type up
    // to the declared one: extendedRestriction passes its own step 2 when only 4 is blocked, then
    // fails at restrictedMiddle, which derives by 4. The walk ends at middle, so the step from
    // middle to top is never held against it.
    const struct {
        const char* what;
        int typeBlock;
        SchemaElementDecl* element;
        const char16_t* xsiType;
        bool blocked;
    } cases[] = {
        { "the type blocks extension", kExtension, &plain, u"extendedMiddle", true },
        { "the type blocks extension, a restriction", kExtension, &plain, u"restrictedMiddle", false },
        { "the type blocks restriction", kRestriction, &plain, u"restrictedMiddle", true },
        { "the element and the type together", kExtension, &blocking, u"restrictedMiddle", true },
        { "a step further up", kRestriction, &plain, u"extendedRestriction", true },
        { "only the first step blocked", kExtension, &plain, u"extendedRestriction", true },
        // The declared type itself is no derivation, whatever it derives by.
        { "the declared type named", kRestriction, &blocking, u"middle", false },
        { "the declared type named, the type blocking", kRestriction, &plain, u"middle", false },
        { "nothing blocked", 0, &plain, u"extendedMiddle", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Block sets stay on the shared type, so a row sets its own, zero included.
        middle.setBlockSet(c.typeBlock);
        xsiType(u"urn:x", c.xsiType);
        element(*c.element);
        // The scanner resets the instance's xsi:type at its end.
        c.element->setXsiComplexTypeInfo(0);
        EXPECT_EQ(codes(), c.blocked ? std::vector<unsigned int> { 94 } : std::vector<unsigned int> {});
    }
}

TEST_F(SchemaValidatorTest, AttributeValuesAreCheckedByTheirDeclarations)
{
    SchemaGrammarBuilder& b = *fBuilder;
    ComplexTypeInfo& type = b.complexType(u"attributes", SchemaElementDecl::Empty);
    SchemaAttDef& fixed = b.attribute(type, u"f", u"string", XMLAttDef::Fixed, u"a");
    SchemaAttDef& integer = b.attribute(type, u"i", u"int");
    SchemaAttDef& id1 = b.attribute(type, u"id1", u"ID");
    SchemaAttDef& id2 = b.attribute(type, u"id2", u"ID");
    // Has no datatype set, unlike the attributes made through the builder, whose types are given
    // by name or chosen by default.
    SchemaAttDef untyped(XStr(""), XStr("u"), b.emptyId(), XMLAttDef::SimpleType, XMLAttDef::Implied);
    SchemaAttDef cdata(XStr(""), XStr("c"), b.emptyId(), XMLAttDef::CDATA, XMLAttDef::Implied);
    SchemaElementDecl& holder = b.element(u"holder", type);
    // The start tag comes before the attributes because it resets the count of ID attributes for
    // the element.
    fValidator->validateElement(&holder);

    fValidator->validateAttrValue(&fixed, XStr("a"), false, &holder);
    // The third argument marks a check of a declared default and not of a value in the document.
    // With true, 'b' is not compared with the fixed value 'a' and the validity stays unknown; with
    // false, the same value gives 26.
    fValidator->validateAttrValue(&fixed, XStr("b"), true, &holder);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(holder.getValidity(), PSVIDefs::VALIDITY_NOTKNOWN);
    fValidator->validateAttrValue(&fixed, XStr("b"), false, &holder);
    EXPECT_EQ(reports(),
        (std::vector<std::string> { "26 Attribute 'f' has a value, 'b', that does not match its #FIXED value, 'a'" }));
    // A bad value marks both the attribute declaration and the element that carries it.
    EXPECT_EQ(fixed.getValidity(), PSVIDefs::VALIDITY_INVALID);
    EXPECT_EQ(holder.getValidity(), PSVIDefs::VALIDITY_INVALID);

    fValidator->validateAttrValue(&integer, XStr("x"), false, &holder);
    std::vector<std::string> got = reports();
    ASSERT_EQ(got.size(), 1u);
    // Only the beginning is compared, since the rest of the message comes from the datatype.
    EXPECT_EQ(got[0].rfind("46 Datatype error: Type:InvalidDatatypeValueException, Message:", 0), 0u) << got[0];
    fValidator->validateAttrValue(&integer, XStr("12"), false, &holder);
    EXPECT_TRUE(codes().empty());

    fValidator->validateAttrValue(&untyped, XStr("v"), false, &holder);
    EXPECT_EQ(reports(), (std::vector<std::string> { "77 No datatype validator was found for this attribute u." }));
    // The empty value is reported on its own. This attribute was given no datatype either, yet 77
    // does not follow.
    fValidator->validateAttrValue(&cdata, XStr(""), false, &holder);
    EXPECT_EQ(reports(), (std::vector<std::string> { "9 This type of attribute cannot have an empty value" }));

    // The second ID attribute is reported and still validated: its value
    // is the first one's, which the ID table refuses.
    fValidator->validateAttrValue(&id1, XStr("v1"), false, &holder);
    fValidator->validateAttrValue(&id2, XStr("v1"), false, &holder);
    got = reports();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "11 Element 'holder' has more than one ID attribute");
    EXPECT_EQ(got[1].rfind("46 Datatype error: Type:InvalidDatatypeValueException, Message:ID 'v1' is not unique", 0),
        0u)
        << got[1];
    // The next element may have its own ID.
    fValidator->validateElement(&holder);
    // Only the count per element starts again. The table of ID values lasts beyond the element, so
    // the value has to be a new one: v1 would be refused as above.
    fValidator->validateAttrValue(&id1, XStr("v2"), false, &holder);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SchemaValidatorTest, ReferencesGetTheIdTableUnlessDefaultsAreChecked)
{
    SchemaGrammarBuilder& b = *fBuilder;
    ComplexTypeInfo& type = b.complexType(u"refs", SchemaElementDecl::Empty);
    SchemaAttDef& ref = b.attribute(type, u"ref", u"IDREF");
    SchemaAttDef& refs = b.attribute(type, u"refs", u"IDREFS");
    SchemaElementDecl& holder = b.element(u"refHolder", type);
    // The table belongs to the scanner, which the validator reaches through the rig. It gathers
    // references so that they can be matched with IDs later.
    RefHashTableOf<XMLRefInfo>* const table = fRig->scanner().getIdRefTable();
    ASSERT_NE(table, nullptr);
    fValidator->validateElement(&holder);
    // With true the value is validated as a default and must leave no trace, or a default that no
    // element used would count as a reference in the document.
    fValidator->validateAttrValue(&ref, XStr("early"), true, &holder);
    EXPECT_FALSE(table->containsKey(XStr("early")));
    fValidator->validateAttrValue(&ref, XStr("late"), false, &holder);
    EXPECT_TRUE(table->containsKey(XStr("late")));
    // A list is split at white space and its items are entered one by one, so 'two' is found as a
    // key of its own.
    fValidator->validateAttrValue(&refs, XStr("one two"), false, &holder);
    EXPECT_TRUE(table->containsKey(XStr("two")));
    // No ID with these values exists, and still nothing is reported: a reference may point
    // forward, so it cannot be judged at the attribute.
    EXPECT_TRUE(codes().empty());
}

TEST_F(SchemaValidatorTest, NotationValuesAreValidatedWithTheirNamespace)
{
    ComplexTypeInfo& type = fBuilder->complexType(u"notations", SchemaElementDecl::Empty);
    SchemaAttDef& notation = fBuilder->attribute(type, u"n", u"NOTATION");
    SchemaElementDecl& holder = fBuilder->element(u"notationHolder", type);
    fValidator->validateElement(&holder);
    // The xml prefix is bound by the namespaces standard itself, so the test needs no namespace
    // declaration.
    fValidator->validateAttrValue(&notation, XStr("xml:gif"), false, &holder);
    EXPECT_TRUE(codes().empty());
    // What is validated is the namespace's text, a colon and the local
    // part, however long the namespace.
    fValidator->validateAttrValue(&notation, XStr("xml:1gif"), false, &holder);
    const std::vector<std::string> got = reports();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("http://www.w3.org/XML/1998/namespace:1gif"), std::string::npos) << got[0];
}

TEST_F(SchemaValidatorTest, AUnionAttributeRecordsItsMember)
{
    static const XStr name("urn:x,intOrDate");
    auto* members = new RefVectorOf<DatatypeValidator>(2, false);
    // The two members share no value used here: 2020-01-01 is no int and 12 is no date, so the
    // recorded member shows which one accepted the value.
    members->addElement(fBuilder->simpleType(u"int"));
    members->addElement(fBuilder->simpleType(u"date"));
    DatatypeValidator* const either =
        fBuilder->grammar().getDatatypeRegistry()->createDatatypeValidator(name, members, 0);
    ComplexTypeInfo& type = fBuilder->complexType(u"unionType", SchemaElementDecl::Empty);
    SchemaAttDef& att = fBuilder->attribute(type, u"v");
    att.setDatatypeValidator(either);
    SchemaElementDecl& holder = fBuilder->element(u"unionHolder", type);
    fValidator->validateElement(&holder);
    fValidator->validateAttrValue(&att, XStr("2020-01-01"), false, &holder);
    EXPECT_EQ(att.getMemberTypeValidator(), fBuilder->simpleType(u"date"));
    // The member is kept on the attribute declaration and replaced by the next value, so a caller
    // has to read it before validating another.
    fValidator->validateAttrValue(&att, XStr("12"), false, &holder);
    EXPECT_EQ(att.getMemberTypeValidator(), fBuilder->simpleType(u"int"));
    EXPECT_TRUE(codes().empty());
}

TEST_F(SchemaValidatorTest, DefaultedAttributesTakeTheDeclarationsName)
{
    // The URI id 7 stands for no registered namespace. It only has to arrive in the attribute
    // unchanged.
    SchemaAttDef declared(XStr("q"), XStr("att"), 7, XStr("dflt"), XMLAttDef::SimpleType, XMLAttDef::Default, 0);
    XMLAttr attr;
    // Set beforehand because filling in the default must leave it false: the attribute came from
    // the declaration and not from the document.
    attr.setSpecified(false);
    fValidator->faultInAttr(attr, declared);
    EXPECT_EQ(u16(attr.getName()), u"att");
    EXPECT_EQ(u16(attr.getPrefix()), u"q");
    EXPECT_EQ(attr.getURIId(), 7u);
    EXPECT_EQ(u16(attr.getValue()), u"dflt");
    EXPECT_EQ(attr.getType(), XMLAttDef::SimpleType);
    EXPECT_FALSE(attr.getSpecified());
}

TEST_F(SchemaValidatorTest, SimpleContentIsValidatedWithDefaultsFixedValuesAndNil)
{
    SchemaGrammarBuilder& b = *fBuilder;
    DatatypeValidator& decimal = *b.simpleType(u"decimal");
    // decimal is chosen because 1 and 1.0 are equal as values but not as text. The first row
    // passes only if the fixed value is compared by value.
    SchemaElementDecl& fixed = b.element(u"fixed", decimal);
    fixed.setDefaultValue(XStr("1.0"));
    fixed.setMiscFlags(SchemaElementDecl::FIXED | SchemaElementDecl::NILLABLE);
    SchemaElementDecl& defaulted = b.element(u"defaulted", decimal);
    defaulted.setDefaultValue(XStr("5"));
    defaulted.setMiscFlags(SchemaElementDecl::NILLABLE);
    SchemaElementDecl& untyped = b.element(u"untyped");
    // Gives the element a simple model without a datatype, which leads to 71 at the end tag.
    untyped.setModelType(SchemaElementDecl::Simple);

    // An empty element gets its fixed or default value delivered as characters, a nilled one does
    // not. Nil together with a fixed value is an error even when the element is empty. In the
    // expected reports a bare 46 stands for any datatype message.
    const struct {
        const char* name;
        SchemaElementDecl* decl;
        bool nil;
        const char* content;
        std::vector<std::string> expected;
        std::vector<std::string> delivered;
    } cases[] = {
        { "fixed by value", &fixed, false, "1", {}, {} },
        { "fixed differs", &fixed, false, "2",
            { "76 Content of element 'fixed' is different from the fixed attribute value in the element's schema "
              "declaration." },
            {} },
        { "fixed, empty", &fixed, false, "", {}, { "docCharacters \"1.0\"" } },
        { "default delivered", &defaulted, false, "", {}, { "docCharacters \"5\"" } },
        { "default, content", &defaulted, false, "7", {}, {} },
        { "nil takes no default", &defaulted, true, "", {}, {} },
        { "nil and a fixed value", &fixed, true, "", { "75 Element fixed with attribute xsi:nil=true must be empty" },
            {} },
        { "nil with text", nillable, true, "3", { "75 Element nillable with attribute xsi:nil=true must be empty" },
            {} },
        { "nil, empty", nillable, true, "", {}, {} },
        { "empty, not nilled", nillable, false, "", { "46" }, {} },
        { "empty int", number, false, "", { "46" }, {} },
        { "no datatype", &untyped, false, "x",
            { "71 This element untyped has a simpletype but no datatype validator was found." }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Delivered text is read from the rig's records, which reading the reports does not clear.
        // Text from an earlier row would otherwise be counted again.
        fRig->handlers().log.clear();
        // Set before the start tag, which checks the request against the declaration. The end tag
        // then judges the content by it.
        fValidator->setNilRequested(c.nil);
        fValidator->validateElement(c.decl);
        fValidator->appendContent(XStr(c.content));
        // The result is -1 even in rows with errors: it gives the position of an offending child,
        // and faults of the text are only reported.
        EXPECT_EQ(fValidator->checkContent(c.decl, 0, 0), -1);
        std::vector<std::string> got = reports();
        for (std::string& report : got) {
            // Cuts datatype messages down to their code, so that the table does not depend on
            // their wording.
            if (report.rfind("46 ", 0) == 0)
                report = "46";
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(characters(), c.delivered);
    }
}

TEST_F(SchemaValidatorTest, MixedAndAnyContentFixedToAValueHasThatTextAndNoElements)
{
    SchemaGrammarBuilder& b = *fBuilder;
    SchemaElementDecl& anyFixed = b.element(u"anyFixed");
    anyFixed.setDefaultValue(XStr("alpha beta"));
    anyFixed.setMiscFlags(SchemaElementDecl::FIXED | SchemaElementDecl::NILLABLE);
    SchemaElementDecl& mixedFixed = b.element(u"mixedFixed", b.complexType(u"mixed", SchemaElementDecl::Mixed_Complex, "(a?)"));
    mixedFixed.setDefaultValue(XStr("alpha beta"));
    mixedFixed.setMiscFlags(SchemaElementDecl::FIXED);
    SchemaElementDecl& mixedDefault = b.element(u"mixedDefault", b.complexType(u"mixed2", SchemaElementDecl::Mixed_Complex, "(a?)"));
    mixedDefault.setDefaultValue(XStr("alpha beta"));

    // Carries the target namespace of the grammar, so that it matches the 'a' of the content model
    // and a refusal can come only from the fixed value.
    QName child(XStr("a"), fBuilder->targetId());
    QName* children[] = { &child };
    const std::string differs = "76 Content of element '%' is different from the fixed attribute value in the "
                                "element's schema declaration.";
    const auto report = [&](const char* name) {
        std::string text = differs;
        // Puts the element's name in place of the percent sign.
        text.replace(text.find('%'), 1, name);
        return std::vector<std::string> { text };
    };
    // A fixed value rules out children even where the model takes them: the mixed row with the
    // right text and one child still gives 76. A mere default restricts nothing, so other text
    // with a child passes. An empty element passes as well, since it takes the fixed value.
    const struct {
        const char* name;
        SchemaElementDecl* decl;
        const char* content;
        unsigned int childCount;
        bool nil;
        std::vector<std::string> expected;
    } cases[] = {
        { "any, the value", &anyFixed, "alpha beta", 0, false, {} },
        { "any, empty", &anyFixed, "", 0, false, {} },
        { "any, another text", &anyFixed, "beta alpha", 0, false, report("anyFixed") },
        { "any, a child", &anyFixed, "", 1, false, report("anyFixed") },
        // A nilled element may have no fixed value, as for a simple type.
        { "any, nilled", &anyFixed, "", 0, true, { "75 Element anyFixed with attribute xsi:nil=true must be empty" } },
        { "mixed, the value", &mixedFixed, "alpha beta", 0, false, {} },
        { "mixed, another text", &mixedFixed, "alpha", 0, false, report("mixedFixed") },
        { "mixed, a child the model takes", &mixedFixed, "alpha beta", 1, false, report("mixedFixed") },
        { "mixed, only a default", &mixedDefault, "gamma", 1, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fValidator->setNilRequested(c.nil);
        fValidator->validateElement(c.decl);
        fValidator->appendContent(XStr(c.content));
        // The array always holds one child and the count decides whether it is seen. The result
        // stays -1 because the model is satisfied and only the fixed value is broken.
        EXPECT_EQ(fValidator->checkContent(c.decl, children, c.childCount), -1);
        EXPECT_EQ(reports(), c.expected);
    }
}

TEST_F(SchemaValidatorTest, ContentEndsTheElementWhateverItsModel)
{
    QName child(XStr("a"), fBuilder->targetId());
    // Both entries point to the same name. Tests pass a count of 1 or 2 to use one or both.
    QName* children[] = { &child, &child };

    // Children of an empty element are the scanner's to report, and the
    // next element starts clean.
    fValidator->setNilRequested(true);
    xsiType(kXS, u"int");
    fValidator->validateElement(empty);
    fValidator->appendContent(XStr("text"));
    // The result is the index of the first child that does not belong, here 0. The validator
    // reports nothing itself, so the caller has to turn the index into an error.
    EXPECT_EQ(fValidator->checkContent(empty, children, 1), 0);
    EXPECT_FALSE(fValidator->getNilRequested());
    EXPECT_EQ(fValidator->getXsiSimpleValidator(), nullptr);
    EXPECT_EQ(u16(fValidator->getContent()), u"");
    fValidator->validateElement(nillable);
    // A nilled empty element would pass, so the 46 that follows proves that the nil request of the
    // element before is gone. It is also the only report of both elements, as the codes were not
    // read in between.
    EXPECT_EQ(fValidator->checkContent(nillable, 0, 0), -1);
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 46 }));

    // Element content: by the content model, or nil.
    fValidator->validateElement(e);
    EXPECT_EQ(fValidator->checkContent(e, children, 1), -1);
    fValidator->validateElement(e);
    // The model (a?) is used up by the first child, so the second is the offender, at index 1. The
    // declaration turns invalid, but no report is made here.
    EXPECT_EQ(fValidator->checkContent(e, children, 2), 1);
    EXPECT_EQ(e->getValidity(), PSVIDefs::VALIDITY_INVALID);
    EXPECT_TRUE(codes().empty());
    // Without this flag the nil request would already be reported as 74 at the start tag.
    e->setMiscFlags(SchemaElementDecl::NILLABLE);
    fValidator->setNilRequested(true);
    fValidator->validateElement(e);
    // This fault is reported by the validator itself, so it returns -1 and not an index. An index
    // would lead the caller to report the same child again.
    EXPECT_EQ(fValidator->checkContent(e, children, 1), -1);
    EXPECT_EQ(reports(), (std::vector<std::string> { "75 Element e with attribute xsi:nil=true must be empty" }));
    EXPECT_FALSE(fValidator->getNilRequested());

    // Children in simple content.
    fValidator->validateElement(number);
    // The children end the check: the text is empty, yet no 46 for an empty int follows the 70.
    EXPECT_EQ(fValidator->checkContent(number, children, 1), -1);
    EXPECT_EQ(reports(),
        (std::vector<std::string> {
            "70 In element number: Can not have element children within a simple type content." }));

    // A null declaration is an error of the caller and not of the document, so it is thrown and
    // not reported.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { fValidator->checkContent(0, 0, 0); }, XMLExcepts::ElementIdInvalid));
    SchemaElementDecl odd(XStr(""), XStr("odd"), fBuilder->targetId(), SchemaElementDecl::Any);
    // The cast gives a model type that the end tag has no handling for, which has to end in an
    // exception and not in silent acceptance.
    odd.setModelType(static_cast<SchemaElementDecl::ModelTypes>(9));
    fValidator->validateElement(&odd);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { fValidator->checkContent(&odd, 0, 0); }, XMLExcepts::UnknownContentModelType));
}

TEST_F(SchemaValidatorTest, AModelTooComplexToCompileIsReportedAndPasses)
{
    SchemaElementDecl& huge =
        fBuilder->element(u"huge", fBuilder->complexType(u"hugeType", SchemaElementDecl::Children, "(a,b)[0,20000]"));
    // Lets the scanner go on after a fatal report, so that checkContent can return and its result
    // be examined.
    fRig->scanner().setExitOnFirstFatal(false);
    // An empty nilled element is accepted without its model, so the first round reports nothing
    // although the model cannot be compiled.
    fValidator->setNilRequested(true);
    huge.setMiscFlags(SchemaElementDecl::NILLABLE);
    fValidator->validateElement(&huge);
    EXPECT_EQ(fValidator->checkContent(&huge, 0, 0), -1);
    EXPECT_TRUE(codes().empty());
    fValidator->validateElement(&huge);
    // Now the model is needed. Its failure is reported once as 275, and -1 lets the content pass
    // unchecked, since there is nothing to check it against.
    EXPECT_EQ(fValidator->checkContent(&huge, 0, 0), -1);
    EXPECT_EQ(codes(), (std::vector<unsigned int> { 275 }));
    EXPECT_FALSE(fValidator->getNilRequested());
}

TEST_F(SchemaValidatorTest, CollapsingChunksGivesWhatCollapsingTheirTextGives)
{
    DatatypeValidator* const token = fBuilder->simpleType(u"token");
    // White space at the end of a chunk is held back until more text follows: 'a ', ' ' and 'b'
    // give 'a b' with one space, while the last chunk ' ' in the fourth row adds nothing. White
    // space before the first text is dropped, and an empty chunk does not count as text, so '' and
    // ' x' give 'x'.
    const struct {
        std::vector<const char16_t*> chunks;
        std::u16string joined;
    } cases[] = {
        { { u"a ", u" ", u"b" }, u"a b" },
        { { u" ", u"a" }, u"a" },
        { { u"a ", u"&", u"b", u"&", u"c" }, u"a &b&c" },
        { { u"  a\t\tb  ", u"  c ", u" " }, u"a b c" },
        { { u"a", u"b" }, u"ab" },
        { { u"", u" x" }, u"x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.joined.c_str())));
        // Starts an element only to clear the white-space state. The datatype that matters is
        // passed to the calls below and is not that of number.
        fValidator->validateElement(number);
        std::u16string out;
        XMLBuffer piece;
        for (const char16_t* chunk : c.chunks) {
            fValidator->normalizeWhiteSpace(token, XStr(chunk), piece);
            // piece is overwritten by a call and not appended to, so the parts are joined here.
            out += u16(piece.terminatedText());
        }
        EXPECT_EQ(out, c.joined);
        fValidator->checkContent(number, 0, 0);
        // Throws away the 46 that the empty int has just caused.
        codes();
    }
    // Each element starts afresh: what ended in white space is forgotten.
    XMLBuffer piece;
    fValidator->validateElement(number);
    fValidator->normalizeWhiteSpace(token, XStr("a "), piece);
    // Starts the next element without ending the last, so the start tag alone must forget the
    // space held after 'a'. Otherwise the result would be ' b'.
    fValidator->validateElement(number);
    fValidator->normalizeWhiteSpace(token, XStr("b"), piece);
    EXPECT_EQ(u16(piece.terminatedText()), u"b");

    // Replace and preserve keep every unit.
    fValidator->normalizeWhiteSpace(fBuilder->simpleType(u"normalizedString"), XStr(" a\tb\n"), piece);
    // Tab and newline become one space apiece, so five characters stay five.
    EXPECT_EQ(u16(piece.terminatedText()), u" a b ");
    fValidator->normalizeWhiteSpace(fBuilder->simpleType(u"string"), XStr(" a\tb\n"), piece);
    EXPECT_EQ(u16(piece.terminatedText()), u" a\tb\n");
    // Without a datatype there is no white-space rule to follow, and the text passes unchanged as
    // for string.
    fValidator->normalizeWhiteSpace(0, XStr(" a "), piece);
    EXPECT_EQ(u16(piece.terminatedText()), u" a ");
}

TEST_F(SchemaValidatorTest, XsiNilIsReadAsABoolean)
{
    // White space around the value is removed before comparing, but not inside it, so 't rue'
    // fails. Letter case counts, and 1 and 0 are matched as text and not as numbers, so '01' is
    // not true. A null value counts as false.
    for (const char* value : { "true", "1", " true ", "\t1\n" })
        EXPECT_TRUE(fValidator->isNilValue(XStr(value))) << value;
    for (const char* value : { "false", "0", "", "TRUE", "yes", "t rue", "01" })
        EXPECT_FALSE(fValidator->isNilValue(XStr(value))) << value;
    EXPECT_FALSE(fValidator->isNilValue(0));
}

TEST_F(SchemaValidatorTest, ResetForgetsTheStartTag)
{
    // No start tag follows, so the name, the nil request and the text are all still pending when
    // reset is called.
    xsiType(u"urn:x", u"extended");
    fValidator->setNilRequested(true);
    fValidator->appendContent(XStr("x"));
    fValidator->reset();
    EXPECT_EQ(fValidator->getXsiTypeName(), nullptr);
    EXPECT_FALSE(fValidator->getNilRequested());
    EXPECT_EQ(u16(fValidator->getContent()), u"");
    EXPECT_TRUE(fValidator->handlesSchema());
    EXPECT_FALSE(fValidator->handlesDTD());
    EXPECT_TRUE(fValidator->requiresNamespaces());
    fValidator->setGrammar(&fBuilder->grammar());
    EXPECT_EQ(fValidator->getGrammar(), &fBuilder->grammar());
}

} // namespace
} // namespace tolvar::test
