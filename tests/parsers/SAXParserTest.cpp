/*
 * Drives SAXParser through whole, progressive and reentrant parses and compares what its handlers
 * saw with exact text records. Most documents are memory buffers made by source(), and the
 * fixture's document handler writes to the same log that many tests hand to their error, DTD or
 * advanced handlers, so one list shows the order across handlers. A parse appends to that log, so
 * a test that parses again and compares must clear it in between. Settings are made on the parser
 * and read back from its scanner. The error, notation and entity callbacks are also called
 * directly, with no document behind them.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/StdInInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingDocumentHandler.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

class SAXParserTest : public LibraryFixture {
protected:
    // The source keeps its own copy of the text.
    static std::unique_ptr<MemBufInputSource> source(const std::string& text)
    {
        // The text is copied without a terminator and its length passed along, so a zero byte
        // inside it would not cut it short. Nothing here deletes the array: the closing true hands
        // it to the source.
        XMLByte* const bytes = new XMLByte[text.size()];
        std::memcpy(bytes, text.data(), text.size());
        return std::make_unique<MemBufInputSource>(bytes, static_cast<unsigned int>(text.size()), "doc", true);
    }

    // The document handler's records of one parse from memory.
    Records parseText(SAXParser& parser, const std::string& text)
    {
        // Installing the handler here lets a test start with a bare parser, and a later
        // parser.parse in the same test still reports to it.
        parser.setDocumentHandler(&document);
        // The temporary source lives until the end of this statement, so it is still there while
        // parse runs.
        parser.parse(*source(text));
        // The filter drops the reset, locator, startDocument and endDocument records. It covers
        // the whole log and not just this parse, so a second call without log.clear() would return
        // the first parse's records as well.
        return document.log().only({ "startElement", "endElement", "characters", "ignorableWhitespace", "pi" });
    }

    // The log stands before the handler that keeps its address, so it is built first and destroyed
    // last.
    EventLog log;
    RecordingSAXDocumentHandler document { &log };
};

TEST_F(SAXParserTest, ElementsCharactersAndInstructionsReachTheDocumentHandlerInOrder)
{
    SAXParser parser;
    parser.setDocumentHandler(&document);
    // The line break after the declaration, the space before the root and the blanks after it
    // leave no record. Inside the root the entity splits the text: t is delivered first, the
    // ampersand by itself, and the CDATA content arrives as plain characters.
    parser.parse(*source("<?xml version='1.0'?>\n<?pre x?> <r a='1' b=\"2\">t&amp;<e/><![CDATA[c]]><?in y?></r> \n"));
    EXPECT_EQ(log.records(),
        (Records { "resetDocument", "locator", "startDocument", "pi pre \"x\"", "startElement r a=\"1\" b=\"2\"",
            "characters \"t\"", "characters \"&\"", "startElement e", "endElement e", "characters \"c\"", "pi in \"y\"",
            "endElement r", "endDocument" }));
    EXPECT_NE(document.locator, nullptr);
    EXPECT_EQ(parser.getErrorCount(), 0);
}

TEST_F(SAXParserTest, ElementNamesFollowTheNamespaceSetting)
{
    const std::string text = "<p:a xmlns:p='u'><b xmlns='v'/></p:a>";
    SAXParser parser;
    EXPECT_EQ(parseText(parser, "<a/>"), (Records { "startElement a", "endElement a" }));
    log.clear();
    EXPECT_EQ(parseText(parser, text),
        (Records { "startElement p:a xmlns:p=\"u\"", "startElement b xmlns=\"v\"", "endElement b", "endElement p:a" }));

    // The records do not change when namespaces are on: the SAX handler still gets the qualified
    // name p:a, and the xmlns declarations stay among the attributes. An expectation that differs
    // between the two modes would break existing SAX handlers.
    parser.setDoNamespaces(true);
    log.clear();
    EXPECT_EQ(parseText(parser, text),
        (Records { "startElement p:a xmlns:p=\"u\"", "startElement b xmlns=\"v\"", "endElement b", "endElement p:a" }));
    EXPECT_EQ(parser.getErrorCount(), 0);
}

// A document handler and advanced handlers share one log: the SAX handler
// comes first, then the advanced ones in the order they were installed.
TEST_F(SAXParserTest, AdvancedHandlersFollowTheSAXHandlerInInstallationOrder)
{
    SAXParser parser;
    parser.setDocumentHandler(&document);
    RecordingDocumentHandler first(&log), second(&log), third(&log);
    parser.installAdvDocHandler(&first);
    parser.installAdvDocHandler(&second);
    parser.installAdvDocHandler(&third);
    // Removal tells whether the handler was installed, so the second call for the same one is
    // false. Taking out the middle one leaves a gap to close: third must still be called, and
    // after first.
    EXPECT_TRUE(parser.removeAdvDocHandler(&second));
    EXPECT_FALSE(parser.removeAdvDocHandler(&second));

    parser.parse(*source("<a>x</a>"));
    const Records elements = log.only({ "startElement" });
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0], "startElement a");
    // An advanced handler writes the URI with the element and the SAX handler does not, so the
    // text of a record tells who wrote it. That puts the SAX record first and makes the other two,
    // from first and third, equal.
    EXPECT_EQ(elements[1].rfind("startElement a uri=", 0), 0u) << elements[1];
    EXPECT_EQ(elements[2], elements[1]);
    // Characters inside the root go to all three; one docCharacters each.
    EXPECT_EQ(log.only({ "docCharacters" }).size(), 2u);
    EXPECT_EQ(log.only({ "characters" }), (Records { "characters \"x\"" }));
}

TEST_F(SAXParserTest, AdvancedHandlersAloneKeepTheEventsComingAndTheArrayGrows)
{
    SAXParser parser;
    std::vector<std::unique_ptr<RecordingDocumentHandler>> handlers;
    // These handlers are made without a log argument and write to logs of their own, so the counts
    // below are per handler. Holding them by unique_ptr keeps their addresses fixed while this
    // vector grows, which matters because the parser has been given raw pointers.
    for (int index = 0; index < 50; ++index) {
        handlers.push_back(std::make_unique<RecordingDocumentHandler>());
        parser.installAdvDocHandler(handlers.back().get());
    }
    // Clearing the SAX handler must not unhook the parser from the scanner while advanced handlers
    // remain, or none of the fifty would see the element. The fixture's log stays empty because
    // its handler is gone before the parse.
    parser.setDocumentHandler(&document);
    parser.setDocumentHandler(0);
    parser.parse(*source("<a/>"));
    for (const auto& handler : handlers)
        EXPECT_EQ(handler->log().only({ "startElement" }).size(), 1u);
    EXPECT_TRUE(log.empty());

    for (const auto& handler : handlers)
        EXPECT_TRUE(parser.removeAdvDocHandler(handler.get()));
    // With neither a SAX handler nor an advanced one left, the parser takes itself off the
    // scanner, which then has nobody to report to.
    EXPECT_EQ(parser.getScanner().getDocHandler(), nullptr);
}

TEST_F(SAXParserTest, SettingsReachTheScannerWithTheirDefaults)
{
    SAXParser parser;
    // One reference serves the whole test because useScanner is not called here; after a swap it
    // would have to be fetched again.
    const XMLScanner& scanner = parser.getScanner();
    EXPECT_FALSE(parser.getDoNamespaces());
    EXPECT_FALSE(parser.getDoValidation());
    EXPECT_EQ(parser.getValidationScheme(), SAXParser::Val_Never);
    EXPECT_FALSE(parser.getDoSchema());
    EXPECT_FALSE(parser.getValidationSchemaFullChecking());
    EXPECT_TRUE(parser.getExitOnFirstFatalError());
    EXPECT_FALSE(parser.getValidationConstraintFatal());
    EXPECT_TRUE(parser.getLoadExternalDTD());
    EXPECT_FALSE(parser.getCalculateSrcOfs());
    EXPECT_FALSE(parser.getStandardUriConformant());
    EXPECT_FALSE(parser.isCachingGrammarFromParse());
    EXPECT_FALSE(parser.isUsingCachedGrammarInParse());
    EXPECT_EQ(parser.getExternalSchemaLocation(), nullptr);
    EXPECT_EQ(parser.getSecurityManager(), nullptr);
    EXPECT_EQ(u16(scanner.getName()), u"IGXMLScanner");

    // The values from here to setStandardUriConformant are the opposite of the defaults checked
    // above, so a setter that failed to reach the scanner would show.
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setValidationSchemaFullChecking(true);
    parser.setExitOnFirstFatalError(false);
    parser.setValidationConstraintFatal(true);
    parser.setLoadExternalDTD(false);
    parser.setCalculateSrcOfs(true);
    parser.setStandardUriConformant(true);
    EXPECT_TRUE(scanner.getDoNamespaces());
    EXPECT_TRUE(scanner.getDoSchema());
    EXPECT_TRUE(scanner.getSchemaFullChecking());
    EXPECT_FALSE(scanner.getExitOnFirstFatal());
    EXPECT_TRUE(scanner.getValidationConstraintFatal());
    EXPECT_FALSE(scanner.getLoadExternalDTD());
    EXPECT_TRUE(scanner.getCalculateSrcOfs());
    EXPECT_TRUE(scanner.getStandardUriConformant());
    // The reader manager holds its own copy of this flag, so the setter has to reach it too. The
    // cast is needed because the scanner is held by const reference.
    EXPECT_TRUE(const_cast<XMLScanner&>(scanner).getReaderMgr()->getStandardUriConformant());

    // The boolean is a short form of the scheme: true selects Val_Always and false Val_Never.
    parser.setDoValidation(true);
    EXPECT_EQ(parser.getValidationScheme(), SAXParser::Val_Always);
    EXPECT_TRUE(scanner.getValidate());
    // 7 names no scheme and is taken as Val_Auto. Under Val_Auto both getDoValidation and the
    // scanner's own flag read false, so a false here does not imply Val_Never.
    parser.setValidationScheme(static_cast<SAXParser::ValSchemes>(7));
    EXPECT_EQ(parser.getValidationScheme(), SAXParser::Val_Auto);
    EXPECT_FALSE(parser.getDoValidation());
    EXPECT_FALSE(scanner.getValidate());
    parser.setDoValidation(false);
    EXPECT_EQ(parser.getValidationScheme(), SAXParser::Val_Never);

    // Caching grammars implies using them: turning caching on raises the other flag, and a request
    // to lower it is ignored until caching is off. Then it takes a call of its own to lower it.
    parser.cacheGrammarFromParse(true);
    EXPECT_TRUE(parser.isUsingCachedGrammarInParse());
    parser.useCachedGrammarInParse(false);
    EXPECT_TRUE(parser.isUsingCachedGrammarInParse());
    parser.cacheGrammarFromParse(false);
    parser.useCachedGrammarInParse(false);
    EXPECT_FALSE(parser.isUsingCachedGrammarInParse());

    parser.setExternalSchemaLocation("urn:a a.xsd");
    EXPECT_EQ(u16(parser.getExternalSchemaLocation()), u"urn:a a.xsd");
    // The setter takes narrow and wide strings, so a bare 0 would be ambiguous; the cast picks the
    // wide one. Null clears the setting.
    parser.setExternalSchemaLocation(static_cast<const XMLCh*>(0));
    EXPECT_EQ(parser.getExternalSchemaLocation(), nullptr);
    parser.setExternalNoNamespaceSchemaLocation(XStr(u"b.xsd"));
    EXPECT_EQ(u16(parser.getExternalNoNamespaceSchemaLocation()), u"b.xsd");

    SecurityManager security;
    // The limit is set before the manager is handed over, and the scanner reports it at once, with
    // no parse in between.
    security.setEntityExpansionLimit(5);
    parser.setSecurityManager(&security);
    EXPECT_EQ(parser.getSecurityManager(), &security);
    EXPECT_EQ(scanner.getEntityExpansionLimit(), 5u);
}

TEST_F(SAXParserTest, UseScannerSwapsByNameAndKeepsSettingsAndHandlers)
{
    SAXParser parser;
    parser.setDoNamespaces(true);
    parser.setExitOnFirstFatalError(false);
    parser.setDocumentHandler(&document);
    // A name that matches no scanner is ignored without an exception, so a caller who needs to
    // know must read the scanner's name afterwards.
    parser.useScanner(XStr(u"Nope"));
    EXPECT_EQ(u16(parser.getScanner().getName()), u"IGXMLScanner");
    parser.useScanner(XMLUni::fgWFXMLScanner);
    EXPECT_EQ(u16(parser.getScanner().getName()), u"WFXMLScanner");
    // Both settings were moved away from their defaults before the swap, so a new scanner that
    // started from its defaults would fail here.
    EXPECT_TRUE(parser.getDoNamespaces());
    EXPECT_FALSE(parser.getExitOnFirstFatalError());
    EXPECT_EQ(parseText(parser, "<p:a xmlns:p='u'/>"), (Records { "startElement p:a xmlns:p=\"u\"", "endElement p:a" }));
}

TEST_F(SAXParserTest, WithoutAnErrorHandlerAFatalErrorEndsTheParseQuietly)
{
    SAXParser parser;
    parser.setDocumentHandler(&document);
    // The input ends with the element still open. Without a handler the call returns normally, so
    // the error count and the missing endDocument are what tell a caller that the document was
    // bad.
    parser.parse(*source("<a>"));
    EXPECT_EQ(parser.getErrorCount(), 1);
    EXPECT_TRUE(log.only({ "endDocument" }).empty());

    // Called directly, a fatal report without a handler is thrown; the
    // others are dropped.
    EXPECT_NO_THROW(parser.error(1, XMLUni::fgXMLErrDomain, XMLErrorReporter::ErrType_Warning, XStr(u"w"), 0, 0, 1, 1));
    EXPECT_NO_THROW(parser.error(1, XMLUni::fgXMLErrDomain, XMLErrorReporter::ErrType_Error, XStr(u"e"), 0, 0, 1, 1));
    try {
        parser.error(1, XMLUni::fgXMLErrDomain, XMLErrorReporter::ErrType_Fatal, XStr(u"f"), XStr(u"s"), XStr(u"p"), 3, 4);
        ADD_FAILURE() << "nothing thrown";
    } catch (const SAXParseException& e) {
        EXPECT_EQ(u16(e.getMessage()), u"f");
        EXPECT_EQ(u16(e.getSystemId()), u"s");
        EXPECT_EQ(u16(e.getPublicId()), u"p");
        EXPECT_EQ(e.getLineNumber(), 3);
        EXPECT_EQ(e.getColumnNumber(), 4);
    }
}

TEST_F(SAXParserTest, ErrorsGoToTheErrorHandlerBySeverity)
{
    SAXParser parser;
    RecordingErrorHandler errors(&log);
    parser.setErrorHandler(&errors);
    parser.parse(*source("<a></b>"));
    // The start tag takes columns 1 to 3 and the opening of the end tag 4 and 5, so 1:6 is where
    // the wrong name b stands.
    EXPECT_EQ(log.only({ "fatalError" }), (Records { "fatalError 1:6 \"Expected end of tag 'a'\"" }));
    EXPECT_EQ(log.only({ "resetErrors" }).size(), 1u);

    log.clear();
    // The severity alone picks the handler method; the null domain and zero code play no part. A
    // severity that is none of the three named ones goes to error(), so the report is not lost.
    parser.error(0, 0, XMLErrorReporter::ErrType_Warning, XStr(u"w"), 0, 0, 1, 2);
    parser.error(0, 0, XMLErrorReporter::ErrType_Error, XStr(u"e"), 0, 0, 1, 2);
    parser.error(0, 0, XMLErrorReporter::ErrTypes_Unknown, XStr(u"u"), 0, 0, 1, 2);
    parser.error(0, 0, XMLErrorReporter::ErrType_Fatal, XStr(u"f"), 0, 0, 1, 2);
    EXPECT_EQ(log.records(), (Records { "warning 1:2 \"w\"", "error 1:2 \"e\"", "error 1:2 \"u\"", "fatalError 1:2 \"f\"" }));

    // With exit-on-first-fatal off the scan goes on past the first fatal.
    log.clear();
    parser.setExitOnFirstFatalError(false);
    parser.parse(*source("<a></b><c"));
    // The wrong end tag gives the first fatal error and the unfinished start tag a second. The
    // test sets a lower bound because recovery may add reports of its own.
    EXPECT_GE(log.only({ "fatalError" }).size(), 2u);
}

TEST_F(SAXParserTest, HandlersCannotStartAParseOrSwapTheScannerDuringOne)
{
    SAXParser parser;
    std::vector<std::string> refused;
    // Notes the name of a call that was refused, or the name with "accepted" if it returned.
    // Catching the exception here keeps it from travelling up through the outer parse, which has
    // to finish for the later checks.
    auto expectRefused = [&](const char* what, auto&& call) {
        try {
            call();
            refused.push_back(std::string(what) + " accepted");
        } catch (const IOException& e) {
            EXPECT_EQ(e.getCode(), XMLExcepts::ParseMayNotCalledWhileParsing);
            EXPECT_EQ(u16(e.getMessage()), u"Parse may not be called while parsing");
            refused.push_back(what);
        }
    };
    SecurityManager security;
    // The hook sees each record as it is written. Acting on one entry makes the five calls run
    // once, at a point where a is open and the text t is still to come.
    document.hook = [&](const std::string& entry) {
        if (entry != "startElement b")
            return;
        XMLPScanToken token;
        expectRefused("parse", [&] { parser.parse(*source("<x/>")); });
        expectRefused("parseFirst", [&] { parser.parseFirst(*source("<x/>"), token); });
        expectRefused("loadGrammar", [&] { parser.loadGrammar(*source("<x/>"), 0); });
        expectRefused("useScanner", [&] { parser.useScanner(XMLUni::fgWFXMLScanner); });
        expectRefused("setSecurityManager", [&] { parser.setSecurityManager(&security); });
    };
    // The outer parse must look as if the five calls had not been made, so a refusal has to come
    // before anything of the running scan is touched.
    EXPECT_EQ(parseText(parser, "<a><b/>t</a>"),
        (Records { "startElement a", "startElement b", "endElement b", "characters \"t\"", "endElement a" }));
    EXPECT_EQ(refused, (Records { "parse", "parseFirst", "loadGrammar", "useScanner", "setSecurityManager" }));
    EXPECT_EQ(log.only({ "endDocument" }).size(), 1u);
    EXPECT_EQ(u16(parser.getScanner().getName()), u"IGXMLScanner");

    // Once the parse is over, all are allowed again.
    document.hook = nullptr;
    parser.parse(*source("<x/>"));
    parser.useScanner(XMLUni::fgWFXMLScanner);
    EXPECT_EQ(u16(parser.getScanner().getName()), u"WFXMLScanner");
}

TEST_F(SAXParserTest, ProgressiveParsingDeliversOneTokenAtATimeAndAllowsAParseBetween)
{
    SAXParser parser;
    parser.setDocumentHandler(&document);
    auto progressive = source("<a><b/>t</a>");
    XMLPScanToken token;
    // parseFirst stops before the root: there is no startElement yet, and the first parseNext
    // brings it.
    ASSERT_TRUE(parser.parseFirst(*progressive, token));
    EXPECT_TRUE(log.only({ "startElement" }).empty());
    ASSERT_TRUE(parser.parseNext(token));
    EXPECT_EQ(log.only({ "startElement" }), (Records { "startElement a" }));

    // A whole parse between two calls is allowed; it ends the progressive
    // one, whose token is no longer valid.
    EXPECT_NO_THROW(parser.parse(*source("<c/>")));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { parser.parseNext(token); }, XMLExcepts::CallScanNextIllegalTime));

    log.clear();
    // A token may be used again, since parseFirst fills it anew. parseNext returns false once the
    // document is finished, so when the loop ends endDocument is already in the log.
    ASSERT_TRUE(parser.parseFirst(*source("<a>x</a>"), token));
    while (parser.parseNext(token)) { }
    EXPECT_EQ(log.only({ "startElement", "characters", "endElement", "endDocument" }),
        (Records { "startElement a", "characters \"x\"", "endElement a", "endDocument" }));

    // parseReset ends a progressive parse early.
    log.clear();
    ASSERT_TRUE(parser.parseFirst(*source("<a><b/></a>"), token));
    parser.parseReset(token);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { parser.parseNext(token); }, XMLExcepts::CallScanNextIllegalTime));
}

TEST_F(SAXParserTest, DocumentsComeFromFilesURLsAndStandardInput)
{
    ScopedTempDirectory dir;
    // Byte E9 is U+00E9 in ISO-8859-1, but followed by a plain letter or bracket it is malformed
    // UTF-8. The right record therefore proves that the declared encoding was used.
    dir.writeFile("doc.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>");
    const std::string path = dir.path() + "/doc.xml";
    SAXParser parser;
    const Records expected { "startElement r", "characters \"\\u00E9\"", "endElement r" };
    // This short parse also installs the document handler, which the direct parser.parse calls
    // below rely on. Two records are the start and end of r.
    EXPECT_EQ(parseText(parser, "<r/>").size(), 2u);

    log.clear();
    parser.parse(path.c_str());
    EXPECT_EQ(log.only({ "startElement", "characters", "endElement" }), expected);
    log.clear();
    // An absolute path begins with a slash, so the prefix yields three of them: a file URL with an
    // empty host.
    parser.parse(XStr(("file://" + path).c_str()));
    EXPECT_EQ(log.only({ "startElement", "characters", "endElement" }), expected);

    // Descriptor 0 belongs to the whole process, so it is duplicated first and put back after the
    // parse, for the tests that follow. Once dup2 has made 0 refer to the opened file, the extra
    // descriptor can be closed.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    ::dup2(file, 0);
    ::close(file);
    log.clear();
    parser.parse(StdInInputSource());
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(log.only({ "startElement", "characters", "endElement" }), expected);

    // A file that is not there is a fatal error, not an exception.
    RecordingErrorHandler errors(&log);
    parser.setErrorHandler(&errors);
    log.clear();
    EXPECT_NO_THROW(parser.parse((dir.path() + "/missing.xml").c_str()));
    EXPECT_EQ(log.only({ "fatalError" }).size(), 1u);
    EXPECT_EQ(parser.getErrorCount(), 1);
}

TEST_F(SAXParserTest, SourceOffsetsAreGivenOnlyWhenAsked)
{
    SAXParser parser;
    unsigned int offset = 0;
    // The offset is asked for inside the callback because it describes where the running scan
    // stands.
    document.hook = [&](const std::string& entry) {
        if (entry == "startElement b")
            offset = parser.getSrcOffset();
    };
    parser.setCalculateSrcOfs(true);
    parseText(parser, "<a><b/></a>");
    // The tag of a covers offsets 0 to 2 and that of b 3 to 6, so at the start event of b the scan
    // stands at 7, just behind the tag.
    EXPECT_EQ(offset, 7u);

    parser.setCalculateSrcOfs(false);
    bool threw = false;
    // throwsCode catches the exception inside the hook, so the parse goes on and the result is
    // carried out in the flag.
    document.hook = [&](const std::string& entry) {
        if (entry == "startElement b")
            threw = throwsCode<RuntimeException>(
                [&] { parser.getSrcOffset(); }, XMLExcepts::CurrentTranscodingServiceDoesNotSupport);
    };
    parseText(parser, "<a><b/></a>");
    EXPECT_TRUE(threw);
}

TEST_F(SAXParserTest, GrammarsOfAWellFormednessParseAreNone)
{
    SAXParser parser;
    parser.useScanner(XMLUni::fgWFXMLScanner);
    // This scanner checks well-formedness and builds no grammar, so loading one gives null even
    // for a proper element declaration, and the lookups after a parse find nothing. A null key is
    // also answered with null.
    EXPECT_EQ(parser.loadGrammar(*source("<!ELEMENT a ANY>"), 0, true), nullptr);
    parser.parse(*source("<a/>"));
    EXPECT_EQ(parser.getGrammar(XMLUni::fgDTDEntityString), nullptr);
    EXPECT_EQ(parser.getGrammar(0), nullptr);
    EXPECT_EQ(parser.getRootGrammar(), nullptr);
    parser.resetCachedGrammarPool();
    // URI ids do not depend on a grammar: the xml prefix has its id and text even here.
    EXPECT_EQ(u16(parser.getURIText(parser.getScanner().getXMLNamespaceId())), u"http://www.w3.org/XML/1998/namespace");
}

TEST_F(SAXParserTest, DTDEventsReachTheDTDHandlerOnlyForUnparsedEntitiesAndNotations)
{
    SAXParser parser;
    RecordingDTDHandler dtd(&log);
    parser.setDTDHandler(&dtd);
    // The parser is several handlers in one object, so its address as a DocTypeHandler may differ
    // from its own; the cast compares like with like.
    EXPECT_EQ(parser.getScanner().getDocTypeHandler(), static_cast<DocTypeHandler*>(&parser));
    XMLNotationDecl notation(XStr(u"gif"), XStr(u"pub"), 0);
    // The last argument marks a declaration to be ignored, so the same notation is reported for
    // false and dropped for true.
    parser.notationDecl(notation, false);
    parser.notationDecl(notation, true);
    DTDEntityDecl parsed(XStr(u"e"));
    parsed.setSystemId(XStr(u"e.xml"));
    parser.entityDecl(parsed, false, false);
    DTDEntityDecl unparsed(XStr(u"pic"));
    unparsed.setSystemId(XStr(u"pic.gif"));
    // The notation name is what makes an entity unparsed. The first entity has none and is
    // dropped; this one is reported once and dropped when marked as ignored. Six calls thus leave
    // three records.
    unparsed.setNotationName(XStr(u"gif"));
    parser.entityDecl(unparsed, false, false);
    parser.entityDecl(unparsed, false, true);
    parser.resetDocType();
    EXPECT_EQ(log.records(),
        (Records { "notationDecl gif public=\"pub\"", "unparsedEntityDecl pic system=\"pic.gif\" notation=gif",
            "resetDocType" }));
    // Removing the DTD handler also takes the parser off the scanner as its document type handler.
    parser.setDTDHandler(0);
    EXPECT_EQ(parser.getScanner().getDocTypeHandler(), nullptr);
}

} // namespace
} // namespace tolvar::test
