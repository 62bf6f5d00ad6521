// Documents with document type declarations through the DTD scanner and the
// default scanner, side by side: the DTD events, entity expansion in content
// and attribute values, and the reports of references that fail.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <tolvar/parsers/SAXParser.hpp>

#include "support/LibraryFixture.hpp"
#include "support/MemoryEntityResolver.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScannerRig.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

const std::string kData = std::string(TOLVAR_TEST_DATA_DIR) + "/dgscanner/";

// Each test runs once for every scanner name given at the end, against the same expected records,
// so a difference between the scanners shows as a failure of one of the two. The reader lasts for
// one test; features, properties and handlers set on it stay in force across several parses within
// that test.
class DGXMLScannerTest : public LibraryFixture, public ::testing::WithParamInterface<const XMLCh*> {
protected:
    // The base set-up runs before the reader is made, and tear-down goes the opposite way, so the
    // reader exists only between the two fixture calls.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        reader = std::make_unique<SAX2XMLReaderImpl>();
        // The parameter points to const characters while the property takes a non-const pointer,
        // hence the cast. The scanner is chosen before the handlers are attached and before
        // anything is parsed.
        reader->setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
        reader->setContentHandler(&content);
        reader->setLexicalHandler(&lexical);
        reader->setErrorHandler(&errors);
        reader->setEntityResolver(&resolver);
    }
    void TearDown() override
    {
        // The reader is destroyed here by hand. Left to the member's own destructor it would go
        // after the base tear-down, later than the fixture means it to live.
        reader.reset();
        LibraryFixture::TearDown();
    }

    // The events of one parse from memory, each report cut to its kind and
    // message; whole, or a token at a time.
    Records parse(const std::string& text, const bool progressive = false)
    {
        // After a call the log holds the records of that one parse. Tests depend on this when they
        // query the log directly, for kinds the returned list leaves out or for uncut reports.
        log.clear();
        // The source is given a pointer into this member, so the bytes keep their address until
        // the next call replaces them, even when the caller passed a temporary.
        document = text;
        // Relative system ids in the documents resolve against this one: 'missing.dtd' becomes the
        // data directory plus missing.dtd in the expected messages. The document itself comes from
        // memory, so doc.xml need not exist, and one test relies on its not opening.
        const std::string systemId = kData + "doc.xml";
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()),
            static_cast<unsigned int>(document.size()), systemId.c_str(), false);
        if (progressive) {
            XMLPScanToken token;
            // If the first step fails there is nothing to continue, so the token is used only
            // after success. The loop body is empty because the handlers record everything;
            // parseNext returning false ends it.
            if (reader->parseFirst(source, token)) {
                while (reader->parseNext(token)) { }
            }
        } else {
            reader->parse(source);
        }
        Records out;
        // The list fixes which kinds a test can see in the result. Notation and unparsed entity
        // declarations are not among them, so the test that needs those reads the log itself.
        for (const std::string& record : log.only({ "startElement", "endElement", "characters",
                 "ignorableWhitespace", "startDTD", "endDTD", "startEntity", "endEntity", "warning", "error",
                 "fatalError" })) {
            // A report carries its position between kind and message. With the quote found, a
            // record like fatalError 0:0 "text" becomes fatalError "text", so expectations don't
            // depend on line and column. Each report must contain a quote, since substr throws
            // when given npos as its start.
            const std::size_t quote = record.find('"');
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0
                || record.rfind("warning", 0) == 0)
                out.push_back(record.substr(0, record.find(' ')) + " " + record.substr(quote));
            else
                out.push_back(record);
        }
        return out;
    }

    // Declared ahead of the handlers because they take its address; members are built in this
    // order and destroyed in reverse.
    EventLog log;
    RecordingContentHandler content { &log };
    RecordingLexicalHandler lexical { &log };
    RecordingErrorHandler errors { &log };
    // Counts what it is asked and resolves only given.ent.
    MemoryEntityResolver resolver { { { "given.ent", "given" } } };
    // Held by pointer so that SetUp can create it after the base fixture and TearDown can destroy
    // it before the base fixture.
    std::unique_ptr<SAX2XMLReaderImpl> reader;
    std::string document;
};

// The replacement text contains an element, so the entity is scanned as markup and not as flat
// text. The character runs break at each tag and at each entity boundary: "1", "x", "y" and "2"
// come separately. Parsing token by token must give the identical list.
TEST_P(DGXMLScannerTest, InternalEntitiesExpandInContentBetweenEntityEvents)
{
    const std::string text = "<!DOCTYPE a [<!ENTITY e \"x<b/>y\">]><a>1&e;2</a>";
    const Records expected { "startDTD a", "endDTD", "startElement {}a a", "characters \"1\"", "startEntity e",
        "characters \"x\"", "startElement {}b b", "endElement {}b b", "characters \"y\"", "endEntity e",
        "characters \"2\"", "endElement {}a a" };
    EXPECT_EQ(parse(text), expected);
    EXPECT_EQ(parse(text, true), expected);
}

// The character reference in the declaration is resolved when the entity is declared, leaving
// v&#38;w as its replacement text. Expansion in the value resolves the second reference to v&w,
// and with the literal 1 and 2 around it the attribute becomes 1v&w2. Expansion in a value makes
// no entity events.
TEST_P(DGXMLScannerTest, EntitiesExpandInAttributeValues)
{
    const Records events = parse("<!DOCTYPE a [<!ENTITY e \"v&#38;#38;w\">]><a x=\"1&e;2\"/>");
    const Records starts = log.only({ "startElement" });
    // The last event is streamed only to explain a failure, with a check so that an empty list is
    // not dereferenced.
    ASSERT_EQ(starts.size(), 1u) << (events.empty() ? "" : events.back());
    EXPECT_NE(starts[0].find("x=\"1v&w2\""), std::string::npos) << starts[0];
    EXPECT_TRUE(log.only({ "startEntity" }).empty());
}

// Each report is given as its kind and the start of its message.
TEST_P(DGXMLScannerTest, ReferencesThatFailAreReported)
{
    // The third member lists the beginnings of the expected reports, in order; an empty list means
    // the reference is passed over silently. The last two rows share the external subset and
    // differ in validation: with it the undeclared entity is an error and the parse goes on to the
    // next reference, without it nothing is said.
    const struct {
        const char* text;
        bool validate;
        Records reports;
    } cases[] = {
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a>&u;</a>", false, { "fatalError \"Entity 'u' was not found\"" } },
        { "<!DOCTYPE a [<!ENTITY u SYSTEM 'x' NDATA n><!NOTATION n SYSTEM 'n'>]><a>&u;</a>", false,
            { "fatalError \"Unparsed entity references, 'u', not valid here\"" } },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM 'part.ent'>]><a x='&e;'/>", false,
            { "fatalError \"External entities cannot be referred to from attribute values\"" } },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM ''>]><a x='&e;'/>", false,
            { "fatalError \"External entities cannot be referred to from attribute values\"" } },
        { "<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>", false, { "fatalError \"Recursive entity expansion" } },
        // With an external subset, an undeclared entity is a validity error.
        { "<!DOCTYPE a SYSTEM 'ext.dtd'><a>&u;&ext;</a>", true, { "error \"Entity 'u' was not found\"" } },
        { "<!DOCTYPE a SYSTEM 'ext.dtd'><a>&u;</a>", false, {} },
    };
    for (const auto& c : cases) {
        // The reader is shared by all rows and keeps its features, so the flag is set for every
        // row, false as well as true.
        reader->setFeature(XMLUni::fgSAX2CoreValidation, c.validate);
        // Forgets the ids asked for by earlier rows, so that the check at the end of the loop
        // speaks about this document alone.
        resolver.clearAsked();
        Records reports;
        for (const std::string& record : parse(c.text)) {
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0)
                reports.push_back(record);
        }
        // Stops the test on a different count, because the loop below indexes both lists together.
        ASSERT_EQ(reports.size(), c.reports.size()) << c.text << (reports.empty() ? "" : ": " + reports[0]);
        // rfind with position 0 can match only at the start, so this is a prefix test. It lets a
        // row leave off the end of a message, as the recursion row does by omitting its closing
        // quote.
        for (std::size_t index = 0; index < reports.size(); ++index)
            EXPECT_EQ(reports[index].rfind(c.reports[index], 0), 0u) << c.text << ": " << reports[index];
        // The rows with this attribute are the two whose entity is external. The refusal has to
        // come before any attempt to find the entity, so the resolver must not have been asked at
        // all.
        if (std::string(c.text).find("x='&e;'") != std::string::npos) {
            EXPECT_TRUE(resolver.asked().empty()) << "an external entity in an attribute value is not opened";
        }
    }
}

// An empty system id is a reference to the entity that declares it: the
// resolver is asked for "", then the id stands for the document's own.
TEST_P(DGXMLScannerTest, AnEmptySystemIdIsTheDeclaringEntity)
{
    // This handler is local to the test while the reader is destroyed later, in TearDown. It is
    // therefore detached further down, before it goes out of scope.
    RecordingDTDHandler dtd(&log);
    reader->setDTDHandler(&dtd);
    resolver.clearAsked();
    const Records events = parse("<!DOCTYPE a [<!NOTATION n SYSTEM ''><!ENTITY u SYSTEM '' NDATA n>"
                                 "<!ENTITY e SYSTEM ''>]><a>&e;</a>");
    // The declarations are passed on with the system id as written, not with the id it would
    // resolve to.
    EXPECT_EQ(log.only({ "notationDecl", "unparsedEntityDecl" }),
        (Records { "notationDecl n system=\"\"", "unparsedEntityDecl u system=\"\" notation=n" }));
    // One question for three declarations: the notation and the unparsed entity are declared
    // without being opened, and only the reference to the parsed entity leads to a lookup.
    EXPECT_EQ(resolver.asked(), (std::vector<std::string> { "" }));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "fatalError \"An exception occurred! Type:RuntimeException, Message:Could not open "
                             "external entity '" + kData + "doc.xml'\"");
    reader->setDTDHandler(0);

    // The same for an external subset.
    const Records subset = parse("<!DOCTYPE a SYSTEM ''><a/>");
    // Two records mean that the failure to open the subset ends the parse at once: no end of the
    // DTD and no root element follow.
    ASSERT_EQ(subset.size(), 2u);
    EXPECT_EQ(subset[0], "startDTD a system=\"\"");
    EXPECT_EQ(subset[1], "fatalError \"An exception occurred! Type:RuntimeException, Message:Could not open DTD "
                         "file '" + kData + "doc.xml'\"");
}

// Only file: URLs are opened: an id with any other scheme fails as a URL,
// also when it does not parse as one, and is never read as a local path
// ("https://../part.ent" would name the file beside the document).
TEST_P(DGXMLScannerTest, SystemIdsWithAnotherSchemeAreNeverLocalPaths)
{
    // Kept in a named string because the table stores a bare character pointer to it; a temporary
    // would be gone before the loop runs.
    const std::string fileURL = "file://" + kData + "part.ent";
    const struct {
        const char* id;
        const char* outcome;
    } cases[] = {
        { fileURL.c_str(), "characters \"x\"" },
        { "https://../part.ent", "fatalError \"An exception occurred! Type:MalformedURLException, Message:Unsupported "
                                 "URL protocol: 'https://../part.ent'\"" },
        { "HTTPS:part.ent", "fatalError \"An exception occurred! Type:MalformedURLException, Message:Unsupported URL "
                            "protocol: 'HTTPS:part.ent'\"" },
        { "gopher:part.ent", "fatalError \"An exception occurred! Type:MalformedURLException, Message:Unsupported "
                             "URL protocol: 'gopher:part.ent'\"" },
        { "x-y.z+w:../dgscanner/part.ent", "fatalError \"An exception occurred! Type:MalformedURLException, "
                                           "Message:Unsupported URL protocol: 'x-y.z+w:../dgscanner/part.ent'\"" },
        { "http://host/part.ent", "fatalError \"An exception occurred! Type:MalformedURLException, Message:The URL "
                                  "used an unsupported protocol\"" },
        // Paths, relative references and file: URLs as before.
        { "part.ent", "characters \"x\"" },
        { "./part.ent", "characters \"x\"" },
        { "1x:part.ent", "fatalError \"An exception occurred! Type:RuntimeException, Message:Could not open external "
                         "entity" },
    };
    // A row passes either by delivering the start of part.ent, the character x, or by failing with
    // the message given. A refused id that was read as a path to the same file would show up as
    // that x.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        resolver.clearAsked();
        Records outcome;
        // Character records and fatal errors are picked out, so the first one kept tells which way
        // the reference went: content was read or the id was refused.
        for (const std::string& record : parse(std::string("<!DOCTYPE a [<!ENTITY e SYSTEM '") + c.id + "'>]><a>&e;</a>")) {
            if (record.rfind("characters", 0) == 0 || record.rfind("fatalError", 0) == 0)
                outcome.push_back(record);
        }
        ASSERT_FALSE(outcome.empty());
        // A prefix test again: the row for 1x:part.ent stops before the path. A URL scheme has to
        // begin with a letter, so that id counts as a path and fails when the file is opened, with
        // another exception type.
        EXPECT_EQ(outcome[0].rfind(c.outcome, 0), 0u) << outcome[0];
        // The resolver is asked exactly once, with the id as written, also for ids that are then
        // refused. An application can thus supply an entity for a scheme the parser does not open
        // itself.
        EXPECT_EQ(resolver.asked(), (std::vector<std::string> { c.id }));
    }

    // The same for the document's own id.
    log.clear();
    // This call hands the id to the reader directly and bypasses parse(), so the log had to be
    // cleared by hand and the report still carries its position, 0:0.
    reader->parse("gopher://../dgscanner/part.ent");
    EXPECT_EQ(log.only({ "fatalError" }),
        (Records { "fatalError 0:0 \"An exception occurred! Type:MalformedURLException, Message:Unsupported URL "
                   "protocol: 'gopher://../dgscanner/part.ent'\"" }));
}

// The internal subset declares i and ext.dtd declares ext, so the expansion of both shows that the
// two subsets are used together. The subset is bracketed by the [dtd] pair inside the DTD events.
// The second parse takes an external general entity and must give the same shape of events as an
// internal one with markup.
TEST_P(DGXMLScannerTest, TheExternalSubsetIsReadAndItsEntitiesExpand)
{
    EXPECT_EQ(parse("<!DOCTYPE a SYSTEM 'ext.dtd' [<!ENTITY i 'in'>]><a>&i;&ext;</a>"),
        (Records { "startDTD a system=\"ext.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "startEntity i", "characters \"in\"", "endEntity i", "startEntity ext",
            "characters \"from the external subset\"", "endEntity ext", "endElement {}a a" }));
    EXPECT_EQ(parse("<!DOCTYPE a [<!ENTITY p SYSTEM 'part.ent'>]><a>&p;</a>"),
        (Records { "startDTD a", "endDTD", "startElement {}a a", "startEntity p", "characters \"x\"",
            "startElement {}b b", "endElement {}b b", "characters \"y\"", "endEntity p", "endElement {}a a" }));
}

// Walks through three settings of the same document. The missing file is an error by default, and
// remains one when loading is switched off but validation is on. Only with both off does the parse
// reach the root element.
TEST_P(DGXMLScannerTest, AMissingExternalSubsetIsReportedUnlessNothingAsksForIt)
{
    const std::string text = "<!DOCTYPE a SYSTEM 'missing.dtd'><a/>";
    const Records events = parse(text);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("Could not open DTD file"), std::string::npos) << events.back();

    const std::string report = "fatalError \"An exception occurred! Type:RuntimeException, Message:Could not open "
                               "DTD file '" + kData + "missing.dtd'\"";
    // The search above gives a readable failure if the report is of another kind; this comparison
    // then fixes the whole text, including the resolved path.
    EXPECT_EQ(events.back(), report);
    // Validation asks for it too.
    reader->setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
    // Loading has just been switched off, so from here a report can come only from validation
    // needing the declarations.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    EXPECT_EQ(parse(text).back(), report);

    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    // The [dtd] pair is still delivered although no file is read, so a handler cannot take these
    // events as proof that the subset was loaded.
    EXPECT_EQ(parse(text),
        (Records { "startDTD a system=\"missing.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
            "startElement {}a a", "endElement {}a a" }));
}

// The two documents differ by one space: without it the scanner stops at the missing white space,
// with it at the missing root name. In both the report is the single record, so no DTD event goes
// out before the name is read.
TEST_P(DGXMLScannerTest, MalformedDeclarationsAreFatal)
{
    EXPECT_EQ(parse("<!DOCTYPE>"), (Records { "fatalError \"Expected whitespace\"" }));
    EXPECT_EQ(parse("<!DOCTYPE >"), (Records { "fatalError \"No root element in DOCTYPE\"" }));
}

// No entity here refers to itself: e0 names e1 and so on up to e69, which names e70. Reaching
// 'end' would need 71 entities open at once. The chain is stopped by depth, and the report uses
// the same words as true recursion.
TEST_P(DGXMLScannerTest, NestedEntitiesStopAtTheReaderLimit)
{
    std::string text = "<!DOCTYPE a [";
    for (int level = 0; level < 70; ++level)
        text += "<!ENTITY e" + std::to_string(level) + " '&e" + std::to_string(level + 1) + ";'>";
    text += "<!ENTITY e70 'end'>]><a>&e0;</a>";
    const Records events = parse(text);
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("Recursive entity expansion"), std::string::npos) << events.back();
}

// Level 0 is 100 characters and each further level multiplies by ten, so l9 stands for 100 times
// 10^9 characters. No entity recurs and the nesting is ten deep, so neither the recursion check
// nor the depth limit of the test above is what stops it.
TEST_P(DGXMLScannerTest, BillionLaughsTripTheAmplificationGuard)
{
    std::string text = "<!DOCTYPE a [<!ENTITY l0 '" + std::string(100, 'x') + "'>";
    for (int level = 1; level < 10; ++level)
        text += "<!ENTITY l" + std::to_string(level) + " '" + std::string() + [&] {
            // The lambda is called on the spot and yields the ten references to the level below,
            // for example &l0; ten times as the value of l1.
            std::string refs;
            for (int i = 0; i < 10; ++i)
                refs += "&l" + std::to_string(level - 1) + ";";
            return refs;
        }() + "'>";
    text += "]>";
    // The guard must count expansions in attribute values as well as in content, which take
    // different routes: only content makes entity events.
    for (const char* body : { "<a>&l9;</a>", "<a x='&l9;'/>" }) {
        const Records events = parse(text + body);
        ASSERT_FALSE(events.empty());
        // The report is looked for in the last record because the parse ends with it.
        EXPECT_NE(events.back().find("entity expansions"), std::string::npos) << events.back();
    }
}

// The five predefined references are one character each, whatever the DTD
// declares again under their names and wherever the reader's buffer ends:
// no entity event, no standalone report, nothing counted against the
// expansion limit.
TEST_P(DGXMLScannerTest, PredefinedReferencesAreOneCharacterEach)
{
    // With a limit of one, a second counted expansion would already be reported. The first
    // document has eight predefined references, so counting them would show at once.
    SecurityManager limits;
    limits.setEntityExpansionLimit(1);
    reader->setProperty(XMLUni::fgTolvarSecurityManager, &limits);
    const struct {
        std::string text;
        Records events;
    } cases[] = {
        { "<!DOCTYPE a [<!ENTITY lt '&#38;#38;'><!ENTITY e 'x'>]><a v='&lt;&quot;&apos;'>&lt;&gt;&amp;&apos;&quot;</a>",
            { "startDTD a", "endDTD", "startElement {}a a v=\"<\\\"'\"", "characters \"<\"", "characters \">\"",
                "characters \"&\"", "characters \"'\"", "characters \"\\\"\"", "endElement {}a a" } },
        { "<?xml version='1.0' standalone='yes'?><!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>&amp;&lt;&gt;</a>",
            { "startDTD a", "endDTD", "startElement {}a a", "characters \"&\"", "characters \"<\"",
                "characters \">\"", "endElement {}a a" } },
        // Not a predefined name: looked up, and not declared.
        { "<?xml version='1.0' standalone='yes'?><a>&ampx;&lt</a>",
            { "startElement {}a a", "fatalError \"Entity 'ampx' was not found\"" } },
    };
    // In the first row lt is declared again as an ampersand, and the expected less-than sign shows
    // that the declaration is not used. In the last row ampx merely begins like a predefined name;
    // its fatal error ends the parse, so the unterminated reference after it is not reached.
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.events) << c.text;
    // References across the end of the reader's buffer of characters.
    for (unsigned int length = 16370; length < 16395; ++length) {
        // The first reference starts at offset 3 plus length, so over the loop it moves one
        // character at a time from 16373 to 16397. The two references take 11 characters together,
        // and the buffer's end thus falls at different points within them.
        const std::string text = "<a>" + std::string(length, 'x') + "&quot;&amp;y</a>";
        parse(text);
        std::string chars;
        // Long text arrives in several records, cut at places that vary with the length, so the
        // pieces are joined before comparing. The head, the word with its space and quote, is 12
        // characters; a record holding ab has 15, and taking 15 - 12 - 1 = 2 characters from
        // position 12 leaves ab.
        for (const std::string& record : log.only({ "characters" }))
            chars += record.substr(std::strlen("characters \""), record.size() - std::strlen("characters \"") - 1);
        // The log writes a double quote with a backslash before it, which is why the expected text
        // has two characters for that reference.
        EXPECT_EQ(chars, std::string(length, 'x') + "\\\"&y") << length;
        EXPECT_TRUE(log.only({ "fatalError", "error" }).empty()) << length;
    }
    // The reader lives on until TearDown while the manager ends with this test, so the pointer is
    // withdrawn here.
    reader->setProperty(XMLUni::fgTolvarSecurityManager, static_cast<SecurityManager*>(0));
}

// The value of t is trimmed and its inner run of spaces becomes one because its type is a token
// list. The attributes missing from the tag follow the given one in the order declared, and a
// #FIXED value is filled in like an ordinary default.
TEST_P(DGXMLScannerTest, AttributesTakeTheirDefaultsAndAreNormalisedByType)
{
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    parse("<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' f CDATA #FIXED 'fv' t NMTOKENS #IMPLIED>]>"
          "<a t='  x   y  '/>");
    const Records starts = log.only({ "startElement" });
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("t=\"x y\" d=\"dv\" f=\"fv\""), std::string::npos) << starts[0];
}

// The table pairs small documents with their validity reports. One mistake can give two: in an
// EMPTY element an undeclared child is unknown and also breaks the parent's content model. The
// parses after the table check where reports fall among the events and what becomes of the
// offending text.
TEST_P(DGXMLScannerTest, ValidationReportsWhatTheDeclarationsForbid)
{
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    const struct {
        const char* text;
        Records reports;
    } cases[] = {
        { "<!DOCTYPE a [<!ELEMENT a ANY>]><a><c/></a>", { "error \"Unknown element 'c'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><f/></a>",
            { "error \"Unknown element 'f'\"", "error \"Element 'f' is not valid for content model: 'EMPTY'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b,b)><!ELEMENT b EMPTY>]><a><b/></a>",
            { "error \"Not enough elements to match content model : '(b,b)'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]><a>text<b/></a>",
            { "error \"No character data is allowed by content model\"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a f CDATA #FIXED 'fv'>]><a f='other'/>",
            { "error \"Attribute 'f' has a value, 'other', that does not match its #FIXED value, 'fv'\"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a r CDATA #REQUIRED>]><a/>",
            { "error \"Required attribute 'r' was not provided\"" } },
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a r IDREF #IMPLIED>]><a r='nowhere'/>",
            { "error \"ID attribute 'nowhere' was referenced but never declared\"" } },
        { "<!DOCTYPE x [<!ELEMENT a ANY>]><a/>", { "error \"Root element different from DOCTYPE\"" } },
        { "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY>]><a> <b/> </a>", {} },
    };
    for (const auto& c : cases) {
        Records reports;
        for (const std::string& record : parse(c.text)) {
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0)
                reports.push_back(record);
        }
        std::string all;
        // All reports are gathered into one string so that a wrong count prints what was actually
        // reported.
        for (const std::string& report : reports)
            all += "\n  " + report;
        ASSERT_EQ(reports.size(), c.reports.size()) << c.text << all;
        for (std::size_t index = 0; index < reports.size(); ++index)
            EXPECT_EQ(reports[index].rfind(c.reports[index], 0), 0u) << c.text << ": " << reports[index];
    }
    // The references are checked after the root's end.
    const Records refs = parse("<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a r IDREF #IMPLIED>]><a r='nowhere'/>");
    // The last record is the report on the unresolved reference and the one before it is the
    // root's end. An IDREF may point forward to any later element, so it can't be judged until the
    // whole document has been read.
    ASSERT_GE(refs.size(), 2u);
    EXPECT_EQ(refs[refs.size() - 2], "endElement {}a a");
    // Text in element content is refused, not delivered.
    parse("<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]><a>text<b/></a>");
    // This reads the log of the latest parse, where the text stood in an element that allows a
    // child element only.
    EXPECT_EQ(log.only({ "characters" }), Records {});
    // White space in element content is ignorable.
    parse("<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY>]><a> <b/></a>");
    EXPECT_EQ(log.only({ "characters" }), Records {});
    // The one space before the child arrives as one ignorable event and, by the check above, not
    // as characters too.
    EXPECT_EQ(log.only({ "ignorableWhitespace" }).size(), 1u);
}

// Neither tag writes a namespace declaration; both get it from the DTD. In the first document the
// prefix q holds for the child, which resolves to v. In the second the default namespace applies
// to the very element that receives it, so defaults have to be in place before the tag's own name
// is resolved.
TEST_P(DGXMLScannerTest, DefaultedNamespaceDeclarationsBindTheTagsPrefixes)
{
    EXPECT_EQ(parse("<!DOCTYPE e [<!ATTLIST e xmlns:q CDATA #FIXED 'v'>]><e q:a='1'><q:c/></e>"),
        (Records { "startDTD e", "endDTD", "startElement {}e e q:a=\"1\"",
            "startElement {v}c q:c", "endElement {v}c q:c", "endElement {}e e" }));
    const Records events = parse("<!DOCTYPE e [<!ATTLIST e xmlns CDATA 'w'>]><e/>");
    // The tag is the third record, after the start and end of the DTD, so there must be at least
    // three before it is indexed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[2].rfind("startElement {w}e e", 0), 0u) << events[2];
}

TEST_P(DGXMLScannerTest, ReferencesKeepTheirOrderAndSomeReportsStillExpand)
{
    // Needed to see what follows a fatal report: otherwise the parse would end there and the
    // recovery could not be observed. The entity that cannot be opened still ends the parse, even
    // with this on.
    reader->setFeature(XMLUni::fgTolvarContinueAfterFatalError, true);
    const struct {
        const char* text;
        Records events;
    } cases[] = {
        // Text before every '&' goes out first.
        { "<a>x&lt;y</a>", { "startElement {}a a", "characters \"x\"", "characters \"<y\"", "endElement {}a a" } },
        // A reference without its ';' is reported and expanded.
        { "<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e</a>",
            { "startDTD a", "endDTD", "startElement {}a a", "fatalError \"Unterminated entity reference\"",
                "startEntity e", "characters \"v\"", "endEntity e", "endElement {}a a" } },
        // An externally declared entity in a standalone document too.
        { "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'ext.dtd'><a>&ext;</a>",
            { "startDTD a system=\"ext.dtd\"", "startEntity [dtd]", "endEntity [dtd]", "endDTD",
                "startElement {}a a",
                "fatalError \"Reference to external entity declaration 'ext' is not allowed in a standalone "
                "document.\"",
                "startEntity ext", "characters \"from the external subset\"", "endEntity ext",
                "endElement {}a a" } },
        // An external entity that cannot be opened ends the parse.
        { "<!DOCTYPE a [<!ENTITY p SYSTEM 'nowhere.ent'>]><a>&p;</a>",
            { "startDTD a", "endDTD", "startElement {}a a",
                "fatalError \"An exception occurred! Type:RuntimeException, Message:Could not open external "
                "entity '" + kData + "nowhere.ent'\"" } },
        // A refused push fails the reference: the entities pushed have
        // their events in pairs, the refused one none. (The reader stack
        // refuses an entity found below the current one.)
        { "<!DOCTYPE a [<!ENTITY e 'x&e;y'>]><a>&e;</a>",
            { "startDTD a", "endDTD", "startElement {}a a", "startEntity e", "characters \"x\"", "startEntity e",
                "characters \"x\"", "fatalError \"Recursive entity expansion\"", "characters \"y\"",
                "endEntity e", "characters \"y\"", "endEntity e", "endElement {}a a" } },
        // An external entity comes through the entity resolver.
        { "<!DOCTYPE a [<!ENTITY p SYSTEM 'given.ent'>]><a>&p;</a>",
            { "startDTD a", "endDTD", "startElement {}a a", "startEntity p", "characters \"given\"", "endEntity p",
                "endElement {}a a" } },
        // After a parameter entity reference an undeclared entity may have
        // been declared there: nothing without validation.
        { "<!DOCTYPE a [<!ENTITY % p ''>%p;]><a>&u;</a>",
            { "startDTD a", "endDTD", "startElement {}a a", "endElement {}a a" } },
        // End tags are compared by their raw names.
        { "<p:a xmlns:p='u' xmlns:q='u'></q:a>",
            { "startElement {u}a p:a", "fatalError \"Expected end of tag 'p:a'\"", "endElement {u}a p:a" } },
        { "<a x='1' x='2'/>",
            { "fatalError \"The attribute 'x' is already used in element 'a'\"", "startElement {}a a x=\"1\" x=\"2\"",
                "endElement {}a a" } },
    };
    // The same list is required from both ways of parsing, so the order of text, entity events and
    // reports must not depend on where a progressive parse pauses.
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.events) << c.text;
        EXPECT_EQ(parse(c.text, true), c.events) << c.text << " (progressive)";
    }
}

// The reports are compared whole and in order, so an extra report fails a row as much as a missing
// one. That matters for the many rows that expect silence: they mark the line between
// normalisation any attribute gets and the kind that a standalone document forbids.
TEST_P(DGXMLScannerTest, ValidityChecksOfAttributesIDsAndStandaloneDocuments)
{
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    // The shared head makes each row a standalone document with external declarations. For the
    // tokenized t, 'x\ty' first becomes x, space, y, and nothing is left to collapse; 'x\t\ty'
    // becomes x, two spaces, y, and dropping one of them is the change reported.
    const std::string standalone = "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'sa.dtd'>";
    const struct {
        std::string text;
        Records reports;
    } cases[] = {
        { "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY><!ATTLIST b i ID #IMPLIED>]><a><b i='x'/><b i='x'/></a>",
            { "error \"ID 'x' has already been used\"" } },
        // Only the declared type's normalisation is a change: tabs and line
        // ends become spaces in every attribute, declared or not.
        { standalone + "<a><b c='a&#9;b'/></a>", {} },
        { standalone + "<a><b c='a\tb'/></a>", {} },
        { standalone + "<a><b c='a\nb'/></a>", {} },
        { standalone + "<a><b c='a b'/></a>", {} },
        { standalone + "<a><b t=' x'/></a>",
            { "error \"Attribute 't' must not be changed by normalization in a standalone document.\"" } },
        { standalone + "<a><b t='x\ty'/></a>", {} },
        { standalone + "<a><b t='x\t\ty'/></a>",
            { "error \"Attribute 't' must not be changed by normalization in a standalone document.\"" } },
        { standalone + "<a><b t='x y'/></a>", {} },
        { standalone + "<a><f d='x'/><f/></a>",
            { "error \"Attribute 'd' for element 'f' has a default value and must be specified in a standalone "
              "document.\"" } },
        // Not standalone: nothing to say.
        { "<!DOCTYPE a SYSTEM 'sa.dtd'><a><b c='a\tb' t=' x '/>\n</a>", {} },
        // White space in external element content, once per stretch of
        // character data however references cut it.
        { "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'sa.dtd' [<!ENTITY sp ' '>]>"
          "<a> &sp; <b/>\n</a>",
            { "error \"White space must not occur between externally declared elements with element content in a "
              "standalone document.\"",
                "error \"White space must not occur between externally declared elements with element content in a "
                "standalone document.\"" } },
    };
    // The last row has two stretches of white space: the one before the child, which a reference
    // cuts into three pieces, and the line end after it. So two reports are expected, not four.
    for (const auto& c : cases) {
        Records reports;
        for (const std::string& record : parse(c.text)) {
            if (record.rfind("error", 0) == 0 || record.rfind("fatalError", 0) == 0)
                reports.push_back(record);
        }
        EXPECT_EQ(reports, c.reports) << c.text;
    }
}

// Under the automatic scheme a declaration with only a root name does not
// turn validation on; one with a subset, even empty, does. (A declaration
// without a subset has no DTD events in SAX2.)
TEST_P(DGXMLScannerTest, AutomaticValidationStartsWithASubset)
{
    // Both features are needed for the automatic scheme: this one asks for validation and the next
    // makes it depend on the document.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgTolvarDynamic, true);
    // Neither element is declared, so a validating parse would have reported both; the list
    // without reports shows that validation stayed off.
    EXPECT_EQ(parse("<!DOCTYPE a><a><b/></a>"),
        (Records { "startElement {}a a", "startElement {}b b", "endElement {}b b",
            "endElement {}a a" }));
    const Records events = parse("<!DOCTYPE a []><a/>");
    ASSERT_GE(events.size(), 3u);
    // The index counts the start and end of the DTD first. The report is the next record, so an
    // undeclared root is reported ahead of its start event.
    EXPECT_EQ(events[2], "error \"Unknown element 'a'\"");
}

// The DTD scanner's own parser: entities expand and unparsed ones reach
// the DTD handler.
TEST_P(DGXMLScannerTest, TheSAXParserUsesTheScannerGiven)
{
    // The log and handlers here are separate from the fixture's, which belong to the SAX2 reader.
    // They are declared before the parser so that they outlive it.
    EventLog saxLog;
    RecordingSAXDocumentHandler document { &saxLog };
    RecordingDTDHandler dtd { &saxLog };
    SAXParser parser;
    // The scanner must be chosen before the parse; the handlers are set afterwards on the same
    // parser.
    parser.useScanner(GetParam());
    parser.setDocumentHandler(&document);
    parser.setDTDHandler(&dtd);
    const std::string text = "<!DOCTYPE a [<!NOTATION n SYSTEM 'n.exe'><!ENTITY u SYSTEM 'u.bin' NDATA n>"
                             "<!ENTITY e 'in &#38;amp; out'>]><a>&e;</a>";
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()),
        (kData + "doc.xml").c_str());
    parser.parse(source);
    // The declaration turns its character reference into an ampersand, so e stands for: in &amp;
    // out. In content the text before the reference goes out first, and the resolved ampersand is
    // joined to the text after it. That makes two character events, not three.
    EXPECT_EQ(saxLog.only({ "unparsedEntityDecl", "notationDecl", "characters" }),
        (Records { "notationDecl n system=\"n.exe\"", "unparsedEntityDecl u system=\"u.bin\" notation=n",
            "characters \"in \"", "characters \"& out\"" }));
    EXPECT_EQ(parser.getErrorCount(), 0);
}

// The document handler's events: the DTD scanner reports an empty element as
// a start and an end, and its validity reports after the start.
class DGXMLScannerEventsTest : public LibraryFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The rig is made after the base set-up and released before its tear-down, the same order as
    // the reader in the other fixture.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        owned = std::make_unique<ScannerRig>(GetParam());
    }
    void TearDown() override
    {
        owned.reset();
        LibraryFixture::TearDown();
    }

    // Gives reports in a short form of kind, code and message, as in: error 7 "...". Expectations
    // in these tests are written in that form.
    static std::vector<std::string> compact(const std::vector<std::string>& records)
    {
        return compactReports(records);
    }

    // Validation is switched on for each call, so tests that need it off set the scheme themselves
    // and go to the rig directly. The second member of the settings says whether the parse stops
    // at the first fatal error.
    std::vector<std::string> scan(const std::string& text, const ScanSettings& settings, const bool progressive)
    {
        rig().scanner().setValidationScheme(XMLScanner::Val_Always);
        return compact(progressive ? rig().scanProgressively(text, settings) : rig().scan(text, settings));
    }

    // The default scanner reports an empty element without namespaces as
    // one start event, its reports before it.
    bool emptyIsOneEvent(const bool namespaces) const
    {
        // Tests use this to build the expected list, so that a single test body serves both
        // scanners.
        return !namespaces && std::string(GetParam()) == "IGXMLScanner";
    }

    std::unique_ptr<ScannerRig> owned;
    ScannerRig& rig() { return *owned; }
};

// Only b breaks its content model, which wants a c; a has the b it needs. The position of that one
// report is what differs: between start and end where there are two events, before the event where
// there is one.
TEST_P(DGXMLScannerEventsTest, AnEmptyElementIsAStartAndAnEndWithItsReportsBetween)
{
    const std::string text = "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b (c)><!ELEMENT c EMPTY>]><a><b/></a>";
    for (const bool namespaces : { false, true }) {
        const std::string report = "error 7 \"Element 'b' is not valid for content model: '(c)'\"";
        const std::vector<std::string> tail = emptyIsOneEvent(namespaces)
            ? std::vector<std::string> { report, "startElement b uri=1 empty", "endElement a uri=1 root",
                  "endDocument" }
            : std::vector<std::string> { "startElement b uri=1", report, "endElement b uri=1",
                  "endElement a uri=1 root", "endDocument" };
        for (const bool progressive : { false, true }) {
            const std::vector<std::string> events = scan(text, { namespaces, true }, progressive);
            ASSERT_GE(events.size(), tail.size());
            // Only the end of the list is compared, so the records for the document type
            // declaration need not be spelled out. The size check before it keeps the start
            // iterator inside the list.
            EXPECT_EQ(std::vector<std::string>(events.end() - static_cast<std::ptrdiff_t>(tail.size()), events.end()),
                tail)
                << (namespaces ? "namespaces" : "no namespaces") << (progressive ? ", progressive" : "");
        }
    }
    // An end tag names what is missing.
    const std::vector<std::string> events
        = scan("<!DOCTYPE a [<!ELEMENT a (b,b)><!ELEMENT b EMPTY>]><a></a>", { false, true }, false);
    // Counting from the end, the document's end is last and the element's end comes before it, so
    // the report precedes the end event of the element it concerns.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3], "error 16 \"Empty content not valid for content model: '(b,b)'\"");
}

// A start tag given up (a missing attribute name, or a '<' met after a
// missing '=' or value) is finished with the attributes read, so its end
// tag has a start, and the next tag of the element starts with no
// attribute marked as given.
TEST_P(DGXMLScannerEventsTest, AnAbandonedStartTagIsFinishedWithWhatWasRead)
{
    // The required attribute r is what reveals the marks: each body gives it on the first b and
    // omits it on the second. If the abandoned tag left its mark behind, the second b would pass
    // without a report.
    const std::string dtd = "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b (c)*><!ELEMENT c EMPTY>"
                            "<!ATTLIST b r CDATA #REQUIRED>]>";
    // The last member says whether the broken tag runs into a child. In the first body the rest of
    // the tag is skipped up to its '>'; in the other two the '<' opens c, which must then be
    // parsed as an element inside b.
    const struct {
        const char* body;
        std::vector<std::string> reports;
        bool child;
    } cases[] = {
        { "<a><b r='1' ='2'></b><b/></a>", { "fatal 174 \"Expected an attribute name\"" }, false },
        { "<a><b r='1' x<c/></b><b/></a>",
            { "fatal 180 \"Expected equal sign\"", "fatal 198 \"Unterminated start tag, 'b'\"" }, true },
        { "<a><b r='1' x=<c/></b><b/></a>",
            { "fatal 199 \"Expected an attribute value\"", "fatal 198 \"Unterminated start tag, 'b'\"" }, true },
    };
    for (const auto& c : cases) {
        for (const bool namespaces : { false, true }) {
            const std::vector<std::string> events = scan(dtd + c.body, { namespaces, false }, false);
            std::vector<std::string> tail = { "startElement a uri=1 root" };
            tail.insert(tail.end(), c.reports.begin(), c.reports.end());
            // The attribute read before the break is kept, so it appears in the start event after
            // the reports. The URI id recorded with it depends on whether namespaces are
            // processed.
            tail.push_back(
                "startElement b uri=1 r{" + std::string(namespaces ? "1" : "4294967295") + "}=\"1\"");
            const bool oneEvent = emptyIsOneEvent(namespaces);
            if (c.child && oneEvent)
                tail.push_back("startElement c uri=1 empty");
            else if (c.child)
                tail.insert(tail.end(), { "startElement c uri=1", "endElement c uri=1" });
            // The missing attribute is reported before the start event of the second b, with both
            // scanners. This differs from content reports, which can come only once the element is
            // known to be empty or has ended.
            tail.insert(tail.end(), { "endElement b uri=1", "error 6 \"Required attribute 'r' was not provided\"" });
            if (oneEvent)
                tail.push_back("startElement b uri=1 empty");
            else
                tail.insert(tail.end(), { "startElement b uri=1", "endElement b uri=1" });
            tail.insert(tail.end(), { "endElement a uri=1 root", "endDocument" });
            ASSERT_GE(events.size(), tail.size());
            EXPECT_EQ(
                std::vector<std::string>(events.end() - static_cast<std::ptrdiff_t>(tail.size()), events.end()), tail)
                << c.body << (namespaces ? " (namespaces)" : "");
        }
    }
}

// With namespaces the prefixes of a tag resolve once all its attributes
// and the DTD's defaults are bound; the URI pool gives u the id 5.
TEST_P(DGXMLScannerEventsTest, PrefixesResolveAfterTheTagsDeclarations)
{
    // The number in braces is the URI id. In the first row p:a stands before the declaration of p
    // and still gets 5, so attributes can't be resolved one by one as they are read. In the row
    // with the unmapped q the attribute is reported but still delivered, under another id.
    const struct {
        const char* text;
        std::vector<std::string> events;
    } cases[] = {
        { "<e p:a='1' xmlns:p='u'/>",
            { "startElement e uri=1 root p:a{5}=\"1\" xmlns:p{4}=\"u\"", "endElement e uri=1 root", "endDocument" } },
        { "<!DOCTYPE e [<!ATTLIST e xmlns:p CDATA #FIXED 'u'>]><e p:a='1'><p:c/></e>",
            { "startElement e uri=1 root p:a{5}=\"1\" xmlns:p{4}=\"u\"/default", "startElement p:c uri=5 prefix=p",
                "endElement p:c uri=5 prefix=p", "endElement e uri=1 root", "endDocument" } },
        // Reported with the declared prefix; the default scanner names the
        // attribute (below).
        { "<e xmlns:p=''/>",
            { "fatal 300 \"The value of the attribute 'p' is invalid. Prefixed namespace bindings may not be "
              "empty.\"",
                "startElement e uri=1 root xmlns:p{4}=\"\"", "endElement e uri=1 root", "endDocument" } },
        { "<e q:a='1'/>",
            { "fatal 277 \"The prefix 'q' has not been mapped to any URI\"", "startElement e uri=1 root q:a{2}=\"1\"",
                "endElement e uri=1 root", "endDocument" } },
        // A declaration of a tokenized type binds its normalised value.
        { "<!DOCTYPE e [<!ATTLIST e xmlns:p NMTOKEN #IMPLIED>]><e xmlns:p=' u ' p:a='1'><p:c/></e>",
            { "startElement e uri=1 root xmlns:p{4}=\"u\"/NMTOKEN p:a{5}=\"1\"", "startElement p:c uri=5 prefix=p",
                "endElement p:c uri=5 prefix=p", "endElement e uri=1 root", "endDocument" } },
        { "<!DOCTYPE e [<!ATTLIST e xmlns NMTOKEN #IMPLIED>]><e xmlns='\tu '/>",
            { "startElement e uri=5 root xmlns{1}=\"u\"/NMTOKEN", "endElement e uri=5 root", "endDocument" } },
    };
    for (const auto& c : cases) {
        // Validation is off because several of these documents declare no elements, and its
        // reports would mix with the namespace ones.
        rig().scanner().setValidationScheme(XMLScanner::Val_Never);
        // Leading records are dropped up to the first start event or fatal report. The fatal
        // report has to stop the loop as well, since a prefix error comes before the start event
        // of its tag.
        std::vector<std::string> events = compact(rig().scan(c.text, { true, false }));
        // The document type declaration's own records go before.
        while (!events.empty() && events[0].rfind("startElement", 0) != 0 && events[0].rfind("fatal", 0) != 0)
            events.erase(events.begin());
        // A copy, because one message may have to be adjusted for the scanner while the table is
        // const.
        std::vector<std::string> expected = c.events;
        const std::string prefixOnly = "attribute 'p' is invalid";
        // Finds the row whose report names the attribute by its prefix alone; for the others this
        // is npos and the expectation stays as written.
        const std::size_t at = expected.empty() ? std::string::npos : expected[0].find(prefixOnly);
        if (at != std::string::npos && std::string(GetParam()) == "IGXMLScanner")
            expected[0].replace(at, prefixOnly.size(), "attribute 'xmlns:p' is invalid");
        EXPECT_EQ(events, expected) << c.text;
    }
}

// A document of nothing but its declaration: the structure error first,
// the empty document only when the parse goes on.
TEST_P(DGXMLScannerEventsTest, ADocumentWithoutARootElement)
{
    rig().scanner().setValidationScheme(XMLScanner::Val_Never);
    const std::string text = "<!DOCTYPE a [<!ELEMENT a ANY>]>";
    // A fresh rig holds no codes, so whatever appears below comes from the scans.
    EXPECT_EQ(rig().codes(), std::vector<unsigned int> {});
    rig().scan(text, { false, true });
    EXPECT_EQ(rig().codes(), (std::vector<unsigned int> { 186 }));
    rig().scan(text, { false, false });
    // The code 186 appears once although the same rig has now scanned twice, so the codes are
    // those of the latest scan.
    EXPECT_EQ(rig().codes(), (std::vector<unsigned int> { 186, 279 }));
}

// Broken start tags are recovered from as the well-formedness scanner does
// (which reports an empty element without namespaces as one event).
TEST_P(DGXMLScannerEventsTest, BrokenStartTagsRecoverAsInTheWellFormednessScanner)
{
    // Each document is scanned by both scanners and the records compared, so the well-formedness
    // scanner supplies the expectation and no list is kept here. A change in that scanner's
    // recovery therefore changes what is required of the other two.
    const char* const docs[] = {
        "<a x></a>",
        "<a x=></a>",
        "<a 'q' y='1'></a>",
        "<a x='1'y='2'></a>",
        "<a><b x='1' <c/></b></a>",
        "<a x='1' =></a>",
        "<a x='1'/ ></a>",
        "<a><b:c:d/></a>",
        "<a b:c:d='1' :e='2' f:='3'/>",
        "<xmlns:a/>",
        "<xml:a xml:lang='en'/>",
        "<a x='&lt;&#60;&#x10000;'/>",
    };
    for (const bool namespaces : { false, true }) {
        for (const char* const doc : docs) {
            // A new rig for each document, so nothing carries over from one broken tag to the next
            // on the reference side.
            ScannerRig wf("WFXMLScanner");
            std::vector<std::string> expected;
            for (const std::string& record : compact(wf.scan(doc, { namespaces, false }))) {
                const std::size_t empty = record.find(" empty");
                // Records pass through unchanged unless they are a start marked empty and the
                // scanner under test reports two events there.
                if (record.rfind("startElement ", 0) != 0 || empty == std::string::npos || emptyIsOneEvent(namespaces)) {
                    expected.push_back(record);
                    continue;
                }
                // The 13 skipped characters are the word startElement and its space. From
                // "startElement b uri=1 empty" this leaves "b uri=1"; the next line steps over the
                // six characters of " empty" and keeps what follows.
                const std::string head = record.substr(13, empty - 13);
                const std::string rest = record.substr(empty + 6);
                expected.push_back("startElement " + head + rest);
                // The start record keeps everything after the mark, attributes included, while an
                // end record carries at most the root mark, so only that is copied.
                expected.push_back("endElement " + head + (rest.rfind(" root", 0) == 0 ? " root" : ""));
            }
            rig().scanner().setValidationScheme(XMLScanner::Val_Never);
            EXPECT_EQ(compact(rig().scan(doc, { namespaces, false })), expected)
                << doc << (namespaces ? " (namespaces)" : "");
        }
    }
}

// The test name suffix comes from the position in the list, so the order of the values and the
// choice in the lambda have to be changed together.
INSTANTIATE_TEST_SUITE_P(Scanners, DGXMLScannerEventsTest, ::testing::Values("DGXMLScanner", "IGXMLScanner"),
    [](const ::testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "DG" : "IG"; });

// The casts turn the name arrays into the pointer type the fixture takes as its parameter. The
// suffix is again chosen by position, which gives readable test names where the parameter itself
// is only a pointer to characters.
INSTANTIATE_TEST_SUITE_P(Scanners, DGXMLScannerTest,
    ::testing::Values(static_cast<const XMLCh*>(XMLUni::fgDGXMLScanner),
        static_cast<const XMLCh*>(XMLUni::fgIGXMLScanner)),
    [](const ::testing::TestParamInfo<const XMLCh*>& info) { return info.index == 0 ? "DG" : "IG"; });

} // namespace
} // namespace tolvar::test
