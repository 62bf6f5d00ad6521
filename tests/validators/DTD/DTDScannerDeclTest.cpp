// The DTD scanner's attribute-list, entity and notation declarations, the
// parameter entities they declare and use, the values they normalise, and
// the limits that hold for hostile DTDs.
#include "support/DTDTestFixture.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Events = std::vector<std::string>;

// The records between the subset's start and end events, without the white
// space between declarations and definitions.
Events inner(Events events)
{
    // rfind with position 0 can match only at the start of the record, so it serves as a prefix
    // test.
    events.erase(std::remove_if(events.begin(), events.end(),
                     [](const std::string& record) { return record.rfind("doctypeWhitespace", 0) == 0; }),
        events.end());
    // The two ends are checked separately, because a scan may have something else at either end. A
    // report that comes before the start event, for example, stays in the list along with that
    // event, and the comparison in the test then shows it.
    if (!events.empty() && (events.front() == "startIntSubset" || events.front() == "startExtSubset"))
        events.erase(events.begin());
    if (!events.empty() && (events.back() == "endIntSubset" || events.back() == "endExtSubset"))
        events.pop_back();
    return events;
}

// Adds short forms for scanning and lookup to the fixture. The helpers share the fixture's one
// scanner, and each scan starts with fresh events, reports and grammar: the tables below declare
// attribute a of element e again and again without a repeat warning. Look results up after the
// scan they belong to, and fetch pointers again after the next one.
class DTDScannerDeclTest : public DTDTestFixture {
protected:
    const DTDAttDef* attribute(const char* elem, const char* name)
    {
        const DTDElementDecl* decl = element(elem);
        return decl ? decl->getAttDef(XStr(name)) : nullptr;
    }
    // Finds general entities only; parameter entities are not entered in the grammar, so asking
    // for one gives null.
    const DTDEntityDecl* entity(const char* name) { return grammar().getEntityDecl(XStr(name)); }

    // The internal subset's events without its frame.
    Events internal(const std::string& text, const DTDSettings& settings = goOn())
    {
        // Adds the bracket that closes an internal subset, so callers leave it out. Tests that
        // call scanInternal directly have to write it themselves.
        scanner().scanInternal(text + "]", settings);
        return inner(scanner().events());
    }
    Events external(const std::string& text, const DTDSettings& settings = goOn())
    {
        // An external subset has no closing bracket; it ends with its text. Parameter entity
        // references inside a declaration are accepted here, while the internal subset reports
        // them.
        scanner().scanExternal(text, settings);
        return inner(scanner().events());
    }
};

// ---------------------------------------------------------------------------
//  Attribute lists
// ---------------------------------------------------------------------------

TEST_F(DTDScannerDeclTest, AttributeTypesDefaultsAndEnumerations)
{
    struct Row {
        const char* def;
        const char* event;
    };
    // In a CDATA value a literal tab becomes a space and nothing is trimmed, so a, space, tab,
    // space, b keeps three spaces. NMTOKENS is also trimmed and its runs collapsed, even where the
    // spaces come from character references. A tab written as a reference stays a tab in CDATA.
    // The code point 1F600 is stored as the surrogate pair D83D DE00. Enumerations take name
    // tokens, so 1y is accepted there.
    const Row rows[] = {
        { "a CDATA #IMPLIED", "attDef e a CDATA Implied" },
        { "a ID #REQUIRED", "attDef e a ID Required" },
        { "a IDREF #IMPLIED", "attDef e a IDREF Implied" },
        { "a IDREFS #IMPLIED", "attDef e a IDREFS Implied" },
        { "a ENTITY #IMPLIED", "attDef e a ENTITY Implied" },
        { "a ENTITIES #IMPLIED", "attDef e a ENTITIES Implied" },
        { "a NMTOKEN #IMPLIED", "attDef e a NMTOKEN Implied" },
        { "a NMTOKENS '  a   b '", "attDef e a NMTOKENS Default \"a b\"" },
        { "a CDATA '  a \t b '", "attDef e a CDATA Default \"  a   b \"" },
        { "a (x|y) #IMPLIED", "attDef e a Enumeration Implied enum=\"x y\"" },
        { "a ( x | 1y ) 'x'", "attDef e a Enumeration Default \"x\" enum=\"x 1y\"" },
        { "a NOTATION (na|nb) \"na\"", "attDef e a NOTATION Default \"na\" enum=\"na nb\"" },
        { "a CDATA #FIXED 'v'", "attDef e a CDATA Fixed \"v\"" },
        { "a CDATA 'A&#65;&#x41;&amp;&lt;'", "attDef e a CDATA Default \"AAA&<\"" },
        { "a CDATA '&#x1F600;'", "attDef e a CDATA Default \"\\uD83D\\uDE00\"" },
        { "a NMTOKENS ' a&#32;&#32;b '", "attDef e a NMTOKENS Default \"a b\"" },
        { "a CDATA 'a&#9;b'", "attDef e a CDATA Default \"a\\tb\"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.def);
        const Events events = internal(std::string("<!ATTLIST e ") + row.def + ">");
        EXPECT_EQ(events, (Events { "startAttList e", row.event, "endAttList e" }));
    }
}

TEST_F(DTDScannerDeclTest, AttributeDefinitionsEnterTheElement)
{
    // The attribute list for e comes before its element declaration, so e is first created by the
    // list and declared afterwards. Element f is named by a list only.
    internal("<!ATTLIST e a CDATA #IMPLIED b (x|y) 'x'><!ATTLIST f c ID #IMPLIED><!ELEMENT e EMPTY>");
    const DTDAttDef* a = attribute("e", "a");
    const DTDAttDef* b = attribute("e", "b");
    const DTDAttDef* c = attribute("f", "c");
    ASSERT_TRUE(a && b && c);
    // Attribute ids count through the whole grammar and do not restart for each element: c is the
    // only attribute of f and still gets 3.
    EXPECT_EQ(a->getId(), 1u);
    EXPECT_EQ(b->getId(), 2u);
    EXPECT_EQ(c->getId(), 3u);
    // The later element declaration keeps the id that the attribute recorded when the list was
    // read; a new id would leave the attribute pointing elsewhere.
    EXPECT_EQ(a->getElemId(), element("e")->getId());
    EXPECT_FALSE(a->getExternalDecl());
    // The element first named by an attribute list is declared later.
    EXPECT_EQ(element("e")->getOrigin(), XMLElementDecl::Declared);
    EXPECT_EQ(element("f")->getOrigin(), XMLElementDecl::FromAttList);

    // An enumeration of many names is kept whole.
    std::string names;
    // The names n0 to n299 have 1090 characters, and 299 separators bring the list to 1389, long
    // enough to show a value that was cut off.
    for (int i = 0; i < 300; ++i)
        names += (i ? "|n" : "n") + std::to_string(i);
    internal("<!ATTLIST e a (" + names + ") #IMPLIED>");
    std::string expected = names;
    std::replace(expected.begin(), expected.end(), '|', ' ');
    EXPECT_EQ(narrow(attribute("e", "a")->getEnumValues()), expected);
}

TEST_F(DTDScannerDeclTest, RepeatedAttributesAreReportedIgnored)
{
    // The first declaration of an attribute is binding. The repeat still produces an event, marked
    // as ignored and preceded by the warning, and the rest of its list is processed: b is added as
    // usual.
    const Events events = internal("<!ATTLIST e a CDATA 'one'><!ATTLIST e a ID #IMPLIED b CDATA #IMPLIED>");
    EXPECT_EQ(events,
        (Events { "startAttList e", "attDef e a CDATA Default \"one\"", "endAttList e", "startAttList e",
            "warning 3", "attDef e a ID Implied ignored", "attDef e b CDATA Implied", "endAttList e" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"Attribute 'a' has already been declared for element 'e'");
    EXPECT_EQ(attribute("e", "a")->getType(), XMLAttDef::CDATA);
    EXPECT_EQ(narrow(attribute("e", "a")->getValue()), "one");
}

TEST_F(DTDScannerDeclTest, AttributeListErrors)
{
    struct Row {
        const char* decl;
        Events reports;
    };
    // The reports are compared whole and in order. One faulty declaration may give several,
    // because the scanner goes on after a fatal error under these settings; two bad references in
    // one value are likewise reported one by one.
    const Row rows[] = {
        { "<!ATTLIST>", { "fatal 207" } },
        { "<!ATTLIST e a>", { "fatal 207", "fatal 201" } },
        { "<!ATTLIST e 1a CDATA #IMPLIED>", { "fatal 174" } },
        { "<!ATTLIST e a STRING #IMPLIED>", { "fatal 201" } },
        { "<!ATTLIST e a ENTITX #IMPLIED>", { "fatal 201" } },
        { "<!ATTLIST e a CDATA>", { "fatal 207", "fatal 178" } },
        { "<!ATTLIST e a (x y) #IMPLIED>", { "fatal 243" } },
        { "<!ATTLIST e a () #IMPLIED>", { "fatal 242" } },
        { "<!ATTLIST e a NOTATION na) #IMPLIED>", { "fatal 246" } },
        { "<!ATTLIST e a NOTATION (1n) #IMPLIED>", { "fatal 242" } },
        { "<!ATTLIST e a CDATA #FIXED'v'>", { "fatal 207" } },
        { "<!ATTLIST e a CDATA 'a<b'>", { "fatal 248" } },
        { "<!ATTLIST e a CDATA '&#xFFFE;&#0;'>", { "fatal 224", "fatal 224" } },
        { "<!ATTLIST e a CDATA '&#x100000041;'>", { "fatal 224" } },
        { "<!ATTLIST e a CDATA '&#X41;'>", { "fatal 267" } },
        { "<!ATTLIST e a CDATA '&#6a5;'>", { "fatal 273" } },
        { "<!ATTLIST e a CDATA '&#;'>", { "fatal 224" } },
        { "<!ATTLIST e a CDATA '&#q;'>", { "fatal 260" } },
        { "<!ATTLIST e a CDATA '&#6q;'>", { "fatal 225" } },
        { "<!ATTLIST e a CDATA '&#1;'>", { "fatal 224" } },
        { "<!ATTLIST e a CDATA '&;'>", { "fatal 226" } },
        { "<!ATTLIST e a CDATA '&amp'>", { "fatal 229" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        internal(row.decl);
        EXPECT_EQ(scanner().reports(), row.reports);
    }

    // The reference that saturates is not read as 'A', and the digits of
    // a reference with a stray letter keep their value.
    internal("<!ATTLIST e a CDATA '[&#x100000041;]' b CDATA '&#6a5;'>");
    // Cut to 32 bits, 0x100000041 would become 0x41, the letter A. The reference is dropped
    // instead, and the brackets show that nothing took its place. In the second value the digits 6
    // and 5 make 65, which is A, and the stray letter between them is skipped.
    EXPECT_EQ(narrow(attribute("e", "a")->getValue()), "[]");
    EXPECT_EQ(narrow(attribute("e", "b")->getValue()), "A");

    // XML 1.1 allows a reference to character 1, which the last group of rows above shows to be an
    // error under XML 1.0. The value then holds that one control character.
    DTDSettings xml11 = goOn();
    xml11.xml11 = true;
    scanner().scanInternal("<!ATTLIST e a CDATA '&#1;'>]", xml11);
    EXPECT_TRUE(scanner().reports().empty());
    EXPECT_EQ(u16(attribute("e", "a")->getValue()), std::u16string(1, u'\x01'));
}

TEST_F(DTDScannerDeclTest, AttributeValidityChecksWhileValidating)
{
    struct Row {
        const char* decl;
        Events reports;
    };
    // The check for a second ID attribute works within one attribute list: two IDs in one list are
    // reported, even when the second is an ignored repeat, while one ID in each of two lists gives
    // no report. For xml:space the type must be an enumeration made up of default, preserve or
    // both.
    const Row rows[] = {
        { "<!ATTLIST e a ID 'x'>", { "error V8" } },
        { "<!ATTLIST e a ID #FIXED 'x'>", { "error V8" } },
        { "<!ATTLIST e a ID #IMPLIED b ID #REQUIRED>", { "error V11" } },
        { "<!ATTLIST e a ID #IMPLIED a ID #IMPLIED>", { "warning 3", "error V11" } },
        { "<!ATTLIST e a ID #IMPLIED><!ATTLIST e b ID #IMPLIED>", {} },
        { "<!ATTLIST e xml:space CDATA #IMPLIED>", { "error V50" } },
        { "<!ATTLIST e xml:space (default|preserve|other) #IMPLIED>", { "error V50" } },
        { "<!ATTLIST e xml:space (default) #IMPLIED>", {} },
        { "<!ATTLIST e xml:space (preserve) #IMPLIED>", {} },
        { "<!ATTLIST e xml:space (preserve|default) 'default'>", {} },
        { "<!ATTLIST e a CDATA '&nope;'>", { "error V85" } },
    };
    DTDSettings settings = validating();
    // Needed for the last row: with the setting as validating() leaves it, an undeclared entity in
    // a default value is a fatal error and not the validity error expected here.
    settings.noExternalDTD = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        internal(row.decl, settings);
        EXPECT_EQ(scanner().reports(), row.reports);
    }
    // Still holds the outcome of the last row only: its one validity error reached the error
    // handler once, and the errors of earlier rows are gone.
    EXPECT_EQ(scanner().handlers().errors.reports().size(), 1u);

    scanner().scanInternal("<!ATTLIST e xml:space CDATA #IMPLIED>]", validating());
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"Illegal xml:space declaration.");
    // Both violations again, but without validation: validity constraints are then not reported at
    // all.
    internal("<!ATTLIST e a ID 'x' xml:space CDATA #IMPLIED>");
    EXPECT_TRUE(scanner().reports().empty());
}

TEST_F(DTDScannerDeclTest, EntityReferencesInDefaultValues)
{
    // Shared by the scans below, each of which needs the declarations again. The notation stands
    // before the unparsed entity that names it.
    const std::string entities = "<!ENTITY g 'G&amp;'><!ENTITY ext SYSTEM 'ext.ent'><!NOTATION n SYSTEM 'n'>"
                                 "<!ENTITY un SYSTEM 'u' NDATA n>";
    internal(entities + "<!ATTLIST e a CDATA '[&g;]' b CDATA '&lt;'>");
    EXPECT_TRUE(scanner().reports().empty());
    // The entity's own text contains a reference, which is expanded too: G&amp; becomes G&. The
    // brackets mark where the replacement begins and ends.
    EXPECT_EQ(narrow(attribute("e", "a")->getValue()), "[G&]");
    // A less-than sign is accepted when it comes from the predefined entity, though the same
    // character written directly in a value is an error.
    EXPECT_EQ(narrow(attribute("e", "b")->getValue()), "<");

    internal(entities + "<!ATTLIST e a CDATA '[&un;]'>");
    EXPECT_EQ(scanner().reports(), (Events { "fatal 228" }));

    // An external entity in an attribute value is refused without opening
    // it or asking the resolver for it.
    int resolved = 0;
    // Counts the calls, so the test can tell a refused entity from one that was looked for and not
    // found.
    scanner().handlers().entities.setResolver([&](const XMLCh*, const XMLCh*, const XMLCh*) -> InputSource* {
        ++resolved;
        return nullptr;
    });
    internal(entities + "<!ATTLIST e a CDATA '[&ext;]'>");
    EXPECT_EQ(scanner().reports(), (Events { "fatal 270" }));
    EXPECT_EQ(narrow(attribute("e", "a")->getValue()), "[]");
    EXPECT_EQ(resolved, 0);
    // The resolver refers to a local variable of this test, while the scanner belongs to the
    // fixture and outlives the test body, so it has to be removed here.
    scanner().handlers().entities.setResolver(nullptr);

    // An undeclared entity: a well-formedness error while nothing can have
    // declared it elsewhere, else a validity error.
    internal("<!ATTLIST e a CDATA '&nope;'>", validating());
    EXPECT_EQ(scanner().reports(), (Events { "fatal 227" }));

    // A standalone document may not use externally declared entities.
    DTDSettings standalone = goOn();
    standalone.standalone = true;
    // The entity is declared in the external subset and used there in a default value, which is
    // enough to break the standalone promise.
    scanner().scanExternal("<!ENTITY g 'x'><!ATTLIST e a CDATA '&g;'>", standalone);
    EXPECT_EQ(scanner().reports(), (Events { "fatal 298" }));
}

TEST_F(DTDScannerDeclTest, AValueThatClosesOutsideItsEntityIsPartialMarkup)
{
    // The text of v is an opening quote and an x. The value thus begins inside the entity, while
    // its closing quote stands in the subset after the reference.
    external("<!ENTITY % v \"'x\"><!ATTLIST e a CDATA %v;'>");
    EXPECT_EQ(scanner().reports(), (Events { "fatal 231", "fatal 178" }));
}

// ---------------------------------------------------------------------------
//  Entities and notations
// ---------------------------------------------------------------------------

TEST_F(DTDScannerDeclTest, EntityDeclarationsAndTheirEvents)
{
    struct Row {
        const char* decl;
        Events events;
    };
    // Character references in an entity literal are replaced when it is declared, while general
    // references are kept as written: a&#37;b&#38;c&e; is stored as a%b&c&e;. So an entity may
    // name itself here without an error. Reports appear among the events, which fixes their order
    // as well: the event of a faulty declaration that can still be used follows its reports. A
    // repeated name, amp included, gives an event marked as ignored.
    const Row rows[] = {
        { "<!ENTITY % p 'x'>", { "entityDecl p pe \"x\"" } },
        { "<!ENTITY e 'a&#37;b&#38;c&e;'>", { "entityDecl e \"a%b&c&e;\"" } },
        { "<!ENTITY e \"it's\">", { "entityDecl e \"it's\"" } },
        { "<!ENTITY e SYSTEM 's'>", { "entityDecl e system=\"s\"" } },
        { "<!ENTITY e PUBLIC 'p' 's'>", { "entityDecl e public=\"p\" system=\"s\"" } },
        { "<!ENTITY e PUBLIC 'p' >", { "fatal 209", "entityDecl e public=\"p\"" } },
        // An empty system literal is a system id: the entity's own base.
        { "<!ENTITY e SYSTEM ''>", { "entityDecl e system=\"\"" } },
        { "<!ENTITY e PUBLIC 'p' \"\">", { "entityDecl e public=\"p\" system=\"\"" } },
        { "<!ENTITY e SYSTEM '' NDATA n>", { "entityDecl e system=\"\" ndata=n" } },
        { "<!ENTITY e SYSTEM 's' NDATA n>", { "entityDecl e system=\"s\" ndata=n" } },
        { "<!ENTITY e SYSTEM 's'NDATA n>", { "fatal 207", "entityDecl e system=\"s\" ndata=n" } },
        { "<!ENTITY e SYSTEM 's' DATA n>", { "fatal 265", "fatal 207", "fatal 223", "entityDecl e system=\"s\" ndata=DATA" } },
        { "<!ENTITY % p SYSTEM 's' NDATA n>", { "fatal 266", "fatal 223", "entityDecl p pe system=\"s\"" } },
        { "<!ENTITY e SYSTEM's'>", { "fatal 207", "fatal 272" } },
        { "<!ENTITY e PUBLIC 'a\tb{' 's'>", { "fatal 211", "fatal 211", "entityDecl e public=\"a\\tb{\" system=\"s\"" } },
        { "<!ENTITY e 'x' junk>", { "fatal 223", "entityDecl e \"x\"" } },
        { "<!ENTITY e>", { "fatal 207", "fatal 237", "fatal 272" } },
        { "<!ENTITY>", { "fatal 207", "fatal 222" } },
        { "<!ENTITY amp '&#38;'>", { "entityDecl amp \"&\" ignored" } },
        { "<!ENTITY e 'a\x01'>", { "fatal 196", "fatal 272" } },
        { "<!ENTITY e '&'>", { "fatal 226", "entityDecl e \"&\"" } },
        { "<!ENTITY e '&x'>", { "fatal 229", "entityDecl e \"&x;\"" } },
        { "<!ENTITY p:e 'x'>", { "entityDecl p:e \"x\"" } },
        { "<!ENTITY e SYSTEM 's'><!ENTITY e 'second'>", { "entityDecl e system=\"s\"", "entityDecl e \"second\" ignored" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        EXPECT_EQ(internal(row.decl), row.events);
    }

    DTDSettings namespaces = goOn();
    namespaces.namespaces = true;
    // With namespaces on, the colon in an entity name is reported, but the entity is declared all
    // the same. The table above has the same declaration without the setting and without a report.
    EXPECT_EQ(internal("<!ENTITY p:e 'x'>", namespaces), (Events { "fatal 290", "entityDecl p:e \"x\"" }));
}

TEST_F(DTDScannerDeclTest, EntitiesEnterTheGrammarAndParameterEntitiesStayOut)
{
    // Covers a parameter entity, an internal entity, an unparsed one and a second declaration of a
    // predefined one in a single scan.
    internal("<!ENTITY % p 'x'><!ENTITY e 'v'><!ENTITY u SYSTEM 'u.bin' NDATA gif><!ENTITY amp '&#38;'>");
    EXPECT_EQ(entity("p"), nullptr);
    const DTDEntityDecl* e = entity("e");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isDeclaredInIntSubset());
    EXPECT_FALSE(e->isParameterEntity());
    EXPECT_EQ(e->getValueLen(), 1u);
    EXPECT_EQ(narrow(entity("u")->getNotationName()), "gif");
    EXPECT_EQ(narrow(entity("u")->getBaseURI()), "doc.dtd");
    // The document's own declaration of amp did not replace the predefined one, which keeps its
    // special flag and its id of 1.
    EXPECT_TRUE(entity("amp")->isSpecialChar());
    EXPECT_EQ(entity("amp")->getId(), 1u);

    scanner().scanExternal("<!ENTITY x 'ext'>", goOn());
    EXPECT_FALSE(entity("x")->isDeclaredInIntSubset());
}

TEST_F(DTDScannerDeclTest, ParameterEntitiesInsideEntityValues)
{
    // In the internal subset a reference inside markup is an error, and is
    // still expanded.
    EXPECT_EQ(internal("<!ENTITY % q 'Q'><!ENTITY e 'a%q;b'>"),
        (Events { "entityDecl q pe \"Q\"", "fatal 258", "entityDecl e \"aQb\"" }));
    // The same text as an external subset gives the same value and no report.
    EXPECT_EQ(external("<!ENTITY % q 'Q'><!ENTITY e 'a%q;b'>"),
        (Events { "entityDecl q pe \"Q\"", "entityDecl e \"aQb\"" }));
    // A quote from the entity's text is data.
    EXPECT_EQ(external("<!ENTITY % q \"'\"><!ENTITY e '%q;'>"),
        (Events { "entityDecl q pe \"'\"", "entityDecl e \"'\"" }));
}

TEST_F(DTDScannerDeclTest, NotationDeclarations)
{
    struct Row {
        const char* decl;
        Events events;
    };
    // A notation may have a public id alone, whereas the entity table above shows a report for
    // that form. The event is sent before the closing bracket is checked, so in the row with the
    // stray x it precedes the reports. For a repeat, the event carries the first declaration, with
    // system id s and not t, unlike the event of a repeated entity, which shows the new value.
    const Row rows[] = {
        { "<!NOTATION n SYSTEM 's'>", { "notationDecl n system=\"s\"" } },
        { "<!NOTATION n PUBLIC 'p'>", { "notationDecl n public=\"p\"" } },
        { "<!NOTATION n PUBLIC 'p' 's'>", { "notationDecl n public=\"p\" system=\"s\"" } },
        { "<!NOTATION n SYSTEM ''>", { "notationDecl n system=\"\"" } },
        { "<!NOTATION n PUBLIC 'p' ''>", { "notationDecl n public=\"p\" system=\"\"" } },
        { "<!NOTATION n PUBLIC 'p''s'>", { "fatal 207", "notationDecl n public=\"p\" system=\"s\"" } },
        { "<!NOTATION n SYSTEM 's' x>", { "notationDecl n system=\"s\"", "fatal 238", "fatal 213" } },
        { "<!NOTATION n SYSTEM 's'><!NOTATION n SYSTEM 't'>",
            { "notationDecl n system=\"s\"", "warning 2", "notationDecl n system=\"s\" ignored" } },
        { "<!NOTATION n>", { "fatal 207" } },
        { "<!NOTATION 1n SYSTEM 's'>", { "fatal 175" } },
        { "<!NOTATION n FILE 's'>", { "fatal 237" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        EXPECT_EQ(internal(row.decl), row.events);
    }
    internal("<!NOTATION n SYSTEM 's'><!NOTATION n SYSTEM 't'>");
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"Notation 'n' has already been declared");
    EXPECT_EQ(narrow(grammar().getNotationDecl(XStr("n"))->getSystemId()), "s");
}

// ---------------------------------------------------------------------------
//  Parameter entities between and inside declarations
// ---------------------------------------------------------------------------

TEST_F(DTDScannerDeclTest, ParameterEntitiesSupplyDeclarationsAndTheirParts)
{
    // Each scan declares its entity first and then refers to it, since a reference can use only
    // what has already been read. The text supplies a whole declaration, a content model, an
    // attribute type and the keyword of a conditional section in turn.
    EXPECT_EQ(external("<!ENTITY % d '<!ELEMENT a EMPTY>'>%d;"),
        (Events { "entityDecl d pe \"<!ELEMENT a EMPTY>\"", "elementDecl a model=\"EMPTY\"" }));
    EXPECT_TRUE(element("a")->getExternalDecl());
    EXPECT_EQ(external("<!ENTITY % m '(b|c)'><!ELEMENT a %m;>"),
        (Events { "entityDecl m pe \"(b|c)\"", "elementDecl a model=\"(b|c)\"" }));
    EXPECT_EQ(external("<!ENTITY % t 'CDATA'><!ATTLIST a x %t; #IMPLIED>"),
        (Events { "entityDecl t pe \"CDATA\"", "startAttList a", "attDef a x CDATA Implied", "endAttList a" }));
    EXPECT_EQ(external("<!ENTITY % k 'INCLUDE'><![%k;[<!ELEMENT a EMPTY>]]>"),
        (Events { "entityDecl k pe \"INCLUDE\"", "elementDecl a model=\"EMPTY\"" }));
}

TEST_F(DTDScannerDeclTest, MarkupSplitAcrossEntities)
{
    // A declaration the entity's text opens and the subset closes.
    EXPECT_EQ(internal("<!ENTITY % open '<!ELEMENT a'>%open; EMPTY>"),
        (Events { "entityDecl open pe \"<!ELEMENT a\"", "elementDecl a model=\"EMPTY\"", "fatal 299" }));
    // A content model the entity opens and the declaration closes.
    EXPECT_EQ(external("<!ENTITY % g '(a'><!ELEMENT e %g;)>", validating()),
        (Events { "entityDecl g pe \"(a\"", "error V86", "elementDecl e model=\"(a)\"" }));
    // Without validation the split group passes without a report, because the proper nesting of
    // groups in entities is a validity constraint.
    EXPECT_EQ(external("<!ENTITY % g '(a'><!ELEMENT e %g;)>"),
        (Events { "entityDecl g pe \"(a\"", "elementDecl e model=\"(a)\"" }));
    // The internal subset adds its own report for a reference inside markup, and it comes before
    // the nesting error because the reference is met first.
    EXPECT_EQ(internal("<!ENTITY % g '(a'><!ELEMENT e %g;)>", validating()),
        (Events { "entityDecl g pe \"(a\"", "fatal 258", "error V86", "elementDecl e model=\"(a)\"" }));
}

TEST_F(DTDScannerDeclTest, ASelfReferenceIsExpandedOnceMoreThenRefused)
{
    // The character reference turns into a percent sign when the literal is read, so the stored
    // text ends in a reference to s itself. The outer reference yields the first comment, the one
    // inside it the second, and the third level is refused.
    const Events events = external("<!ENTITY % s '<!--c-->&#37;s;'>%s;");
    EXPECT_EQ(events,
        (Events { "entityDecl s pe \"<!--c-->%s;\"", "doctypeComment \"c\"", "doctypeComment \"c\"", "fatal 230" }));
}

TEST_F(DTDScannerDeclTest, UndeclaredParameterEntityInsideMarkup)
{
    // The missing entity is a validity error. Nothing takes its place as the content model, so
    // fatal reports follow and no element event is sent.
    EXPECT_EQ(external("<!ELEMENT e %nope;>", validating()),
        (Events { "error V85", "fatal 226", "fatal 233" }));
}

TEST_F(DTDScannerDeclTest, ExternalParameterEntitiesFromFiles)
{
    ScopedTempDirectory dir;
    // A text declaration is accepted only at the very start of an external entity. This file has
    // it there; the next one puts a comment before it, which leads to the fatal report at the end
    // of the expected list.
    dir.writeFile("decls.ent", "<?xml encoding='UTF-8'?><!ELEMENT a EMPTY>");
    dir.writeFile("decls2.ent", "<!--x--><?xml encoding='UTF-8'?>");
    dir.writeFile("model.ent", "(b|c)");
    const std::string uri = "file://" + dir.path() + "/";
    const Events events = external("<!ENTITY % d SYSTEM '" + uri + "decls.ent'>%d;"
        + "<!ENTITY % m SYSTEM '" + uri + "model.ent'><!ELEMENT e %m;>"
        + "<!ENTITY % d2 SYSTEM '" + uri + "decls2.ent'>%d2;");
    const Events shown = { "TextDecl version=\"\" encoding=\"UTF-8\"", "elementDecl a model=\"EMPTY\"",
        "elementDecl e model=\"(b|c)\"", "doctypeComment \"x\"", "fatal 220" };
    // Drops the records about the entities' sources, whose paths change with the temporary
    // directory. What is left keeps its order, so the comparison still shows that each file was
    // read at its reference.
    Events got;
    for (const std::string& record : events) {
        if (record.rfind("entityDecl", 0) != 0 && record.rfind("startInputSource", 0) != 0
            && record.rfind("endInputSource", 0) != 0 && record.rfind("resolveEntity", 0) != 0
            && record.rfind("expandSystemId", 0) != 0)
            got.push_back(record);
    }
    EXPECT_EQ(got, shown);

    // One that cannot be opened ends the scan with the exception.
    external("<!ENTITY % gone SYSTEM '" + uri + "missing.ent'>%gone;");
    EXPECT_EQ(scanner().reports(), (Events { "fatal 292" }));
}

TEST_F(DTDScannerDeclTest, AChainOfExternalParameterEntitiesStopsAtTheReaderLimit)
{
    ScopedTempDirectory dir;
    // Longer than the limit of 64 readers, so that the limit and not the end of the chain stops
    // the scan.
    const int chain = 100;
    // File i declares the entity for file i + 1 and refers to it at once, so every file is opened
    // while those before it are still being read. The system ids are relative and resolve against
    // the file that holds them.
    for (int i = 0; i < chain; ++i)
        dir.writeFile("p" + std::to_string(i) + ".ent",
            "<!ENTITY % p" + std::to_string(i + 1) + " SYSTEM 'p" + std::to_string(i + 1) + ".ent'>%p"
                + std::to_string(i + 1) + ";");
    // The last file exists and is empty, so a chain followed to its end would finish without an
    // error about a missing file.
    dir.writeFile("p" + std::to_string(chain) + ".ent", "");
    dir.writeFile("top.dtd", "<!ENTITY % p0 SYSTEM 'p0.ent'>%p0;");
    scanner().scanExternalFile(dir.path() + "/top.dtd", goOn());
    EXPECT_EQ(scanner().reports(), (Events { "fatal 230" }));
    unsigned int opened = 0;
    for (const std::string& record : scanner().events())
        opened += record.rfind("startInputSource", 0) == 0;
    // The document and the subset are two of the 64 readers.
    EXPECT_EQ(opened, 62u);
    // The refusal is reported and the scan still comes to its normal end, with no exception left
    // to escape.
    EXPECT_TRUE(scanner().completed());
}

// ---------------------------------------------------------------------------
//  Amplification
// ---------------------------------------------------------------------------

// Counts the bytes live at once.
class PeakMemoryManager : public MemoryManager {
public:
    // Stores the requested size in front of the block for deallocate to read. The offset is the
    // size of max_align_t and not of size_t, so that the returned pointer keeps the alignment
    // malloc gives. The counters include the requested bytes only, not this header.
    void* allocate(std::size_t size) override
    {
        auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
        if (!block)
            throw std::bad_alloc();
        *block = size;
        fLive += size;
        // The live count can rise only here, so this is the one place where the peak needs
        // updating.
        fPeak = std::max(fPeak, fLive);
        return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
    }
    void deallocate(void* p) override
    {
        if (!p)
            return;
        // Steps back over the header to the start of the malloc block; p must therefore come from
        // allocate above.
        auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
        fLive -= *block;
        std::free(block);
    }
    std::size_t peak() const { return fPeak; }

private:
    // Plain counters without a lock: one manager serves one thread at a time.
    std::size_t fLive = 0;
    std::size_t fPeak = 0;
};

TEST_F(DTDScannerDeclTest, NestedExpansionsEndAtTheAmplificationLimit)
{
    struct Row {
        const char* name;
        std::string dtd;
    };
    // Each level refers ten times to the one below; the innermost holds a
    // hundred characters.
    const std::string leaf(100, 'x');
    std::string peLiterals = "<!ENTITY % a0 '" + leaf + "'>";
    std::string general = "<!ENTITY g0 '" + leaf + "'>";
    // Level n stands for 100 times 10 to the power n characters, so level 9 would reach
    // 100,000,000,000, while each declaration is only ten references of four characters long.
    for (int level = 1; level < 10; ++level) {
        std::string pe, ge;
        for (int ref = 0; ref < 10; ++ref) {
            pe += "%a" + std::to_string(level - 1) + ";";
            ge += "&g" + std::to_string(level - 1) + ";";
        }
        peLiterals += "<!ENTITY % a" + std::to_string(level) + " '" + pe + "'>";
        general += "<!ENTITY g" + std::to_string(level) + " '" + ge + "'>";
    }
    // The two rows grow at different moments. Parameter references in an entity literal are
    // expanded when the literal is read, so the declarations of the higher levels already grow
    // tenfold each. General references are stored unexpanded, and the growth starts only with the
    // attribute default. Both need the external subset or are at home in it, as the internal one
    // reports parameter references inside literals.
    const Row rows[] = {
        { "parameter entities in entity literals", peLiterals + "<!ENTITY e '%a9;'>" },
        { "general entities in an attribute default", general + "<!ATTLIST e a CDATA '&g9;'>" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // New for each row, so one row's peak does not count towards the next, and declared
        // outside the block below so that it outlives the scanner using it.
        PeakMemoryManager memory;
        {
            DTDTestScanner scanner(&memory);
            const auto start = std::chrono::steady_clock::now();
            scanner.scanExternal(row.dtd);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(scanner.reports(), (Events { "fatal 172" }));
            // Bounds the time as well as the result: a limit that was noticed only after most of
            // the text had been built would still give the right report.
            EXPECT_LT(seconds, 1.0 * slowdownFactor());
        }
        // The bound is 64 MiB, or 67,108,864 bytes. The peak does not fall when memory is freed,
        // so it can be read after the scanner is gone.
        EXPECT_LT(memory.peak(), 64u << 20);
    }
}

} // namespace
} // namespace tolvar::test
