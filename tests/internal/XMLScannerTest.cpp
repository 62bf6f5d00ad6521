/*
 * Tests the behaviour that scanners inherit from XMLScanner, driven through TestScanner, which
 * reads the prolog and then takes the rest as text with entity references. A typical test sets
 * options or entities, scans a small document from memory and compares the recorded events or the
 * errors with their severity, code, line and column. The tests start with progressive parsing and
 * the reporting of exceptions, and go on to error counts, expansion limits, settings, validators
 * and ID references. The last ones cover text declarations and a restart of the library. Error
 * counts and positions start afresh with a new scan, while options and entities stay with the
 * scanner.
 */
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/SmallStackThread.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingHandlers.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestScanner.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// A test scanner wired to recording handlers.
struct Rig {
    // Stands before the scanner because the scanner's initializer takes the addresses of these
    // handlers, and so that they outlive it.
    RecordingHandlers handlers;
    TestScanner scanner { &handlers.document, &handlers.docType, &handlers.entities, &handlers.errors };

    // A brief is the severity, the code and line:column, as in "fatal 186 2:2".
    std::vector<std::string> briefs() const { return handlers.errors.briefs(); }
    const std::vector<ErrorReport>& reports() const { return handlers.errors.reports(); }
};

// An input source over bytes it keeps.
class Doc {
public:
    // fSource is built from a pointer into fBytes, so the string has to be filled first. Members
    // are initialised in the order of their declaration, so fBytes must stay above fSource.
    explicit Doc(std::string bytes, const char* id = "mem")
        : fBytes(std::move(bytes))
        , fSource(reinterpret_cast<const XMLByte*>(fBytes.data()), static_cast<unsigned int>(fBytes.size()), id)
    {
    }
    // Lets a Doc be passed wherever the scanner takes an InputSource.
    operator const InputSource&() const { return fSource; }
    MemBufInputSource& source() { return fSource; }

private:
    std::string fBytes;
    MemBufInputSource fSource;
};

class XMLScannerTest : public LibraryFixture {};

// ---------------------------------------------------------------------------
//  Identity and progressive parsing
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, ScannersCountFromOneAfterInitialize)
{
    TestScanner first;
    TestScanner second;
    // The ids come from a count that begins anew when the library is initialised, so these numbers
    // hold only if no other scanner was made since.
    EXPECT_EQ(first.getScannerId(), 1u);
    EXPECT_EQ(second.getScannerId(), 2u);
    EXPECT_EQ(u16(first.getName()), u"TestScanner");
}

TEST_F(XMLScannerTest, TokensBelongToOneScannerAndOneParse)
{
    Rig a;
    Rig b;
    Doc doc("  <ab");
    XMLPScanToken token;
    ASSERT_TRUE(a.scanner.scanFirst(doc, token));
    EXPECT_EQ(token.getScannerId(), a.scanner.getScannerId());
    // The token carries the id of its scanner and the number of the parse, and both have to fit.
    // The other scanner has a different id, so it refuses a token that is still good here.
    EXPECT_EQ(token.getSequenceId(), 1u);
    EXPECT_TRUE(a.scanner.isLegalToken(token));
    EXPECT_FALSE(b.scanner.isLegalToken(token));
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { b.scanner.scanNext(token); },
        XMLExcepts::CallScanNextIllegalTime, &info));
    EXPECT_EQ(info.message, u"The call to scanNext() is illegal at this time");

    EXPECT_TRUE(a.scanner.scanNext(token));
    // Gives up a parse that is under way. The reader stack is emptied and the token is spent, so
    // scanNext and even a second scanReset with it throw.
    a.scanner.scanReset(token);
    EXPECT_EQ(a.scanner.getErrorCount(), 0);
    EXPECT_TRUE(a.scanner.getReaderMgr()->isEmpty());
    EXPECT_EQ(a.scanner.getReaderMgr()->getCurrentReader(), nullptr);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { a.scanner.scanNext(token); },
        XMLExcepts::CallScanNextIllegalTime));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { a.scanner.scanReset(token); },
        XMLExcepts::CallScanNextIllegalTime));

    XMLPScanToken next;
    ASSERT_TRUE(a.scanner.scanFirst(doc, next));
    // The new parse has a higher number, which tells its token from the spent one of the same
    // scanner.
    EXPECT_GT(next.getSequenceId(), token.getSequenceId());
    // A copy is as good as the token itself, since what counts is the ids it carries and not which
    // object holds them.
    XMLPScanToken copy = next;
    EXPECT_TRUE(a.scanner.isLegalToken(copy));
}

// scanFirst reads the prolog, which ends where markup it does not know
// begins; the test scanner reads the rest as text.
TEST_F(XMLScannerTest, ProgressiveParseDeliversOnePieceAPerCall)
{
    Rig rig;
    rig.scanner.addEntity(u"e", u"xy");
    Doc doc("\n <ab&e;c");
    XMLPScanToken token;
    // The line break and the space in front belong to the prolog, so they are delivered as
    // ignorable whitespace before the loop begins.
    ASSERT_TRUE(rig.scanner.scanFirst(doc, token));
    int steps = 0;
    while (rig.scanner.scanNext(token))
        ++steps;
    // Counts the calls that returned true; the last call returns false and is left out.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(rig.handlers.records(),
        (std::vector<std::string> { "resetDocument", "resetEntities", "resetErrors", "startDocument",
            "ignorableWhitespace \"\\n \"", "docCharacters \"<ab\"", "startEntityReference e", "docCharacters \"xy\"", "endEntityReference e",
            "docCharacters \"c\"", "endDocument" }));
}

// The prolog meets the end first; only when the parse goes on after fatal
// errors is the document then reported empty.
TEST_F(XMLScannerTest, EmptyDocumentReportsThatItIsEmpty)
{
    Rig rig;
    Doc doc(" \n ");
    XMLPScanToken token;
    EXPECT_FALSE(rig.scanner.scanFirst(doc, token));
    EXPECT_EQ(rig.briefs(), (std::vector<std::string> { "fatal 186 2:2" }));
    EXPECT_EQ(rig.reports()[0].text, u"Invalid document structure");
    EXPECT_EQ(rig.reports()[0].systemId, u"mem");

    rig.handlers.errors.clear();
    rig.scanner.setExitOnFirstFatal(false);
    EXPECT_TRUE(rig.scanner.scanFirst(doc, token));
    EXPECT_EQ(rig.briefs(), (std::vector<std::string> { "fatal 186 2:2", "fatal 279 2:2" }));
    EXPECT_EQ(rig.reports()[1].text, u"The main XML document cannot be empty");
    // The count covers this scan only: the error of the first scan is no longer in it, or it would
    // be 3.
    EXPECT_EQ(rig.scanner.getErrorCount(), 2);
}

// ---------------------------------------------------------------------------
//  Entry points by system id, and exceptions that reach them
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, StrictURIsRefuseARelativeSystemId)
{
    Rig rig;
    rig.scanner.setStandardUriConformant(true);
    EXPECT_TRUE(rig.scanner.getReaderMgr()->getStandardUriConformant());
    // The name is refused before a source is opened. That is why the position is 0:0 and why not
    // even the reset events reach the handlers.
    rig.scanner.scanDocument("doc.xml");
    const std::vector<std::string> refused { "error fatal XMLErrors 292 0:0 \"An exception occurred! "
                                             "Type:MalformedURLException, Message:No protocol prefix present\"" };
    EXPECT_EQ(rig.handlers.records(), refused);
    EXPECT_EQ(rig.scanner.getErrorCount(), 1);
    // The report of an exception never throws the exit signal.
    EXPECT_TRUE(rig.scanner.getReportingException());
    // The scan is over, but the mark set by the exception is still in place, so this fatal error
    // is reported without a throw although the exit on the first one was never turned off.
    EXPECT_NO_THROW(rig.scanner.emitError(XMLErrs::InvalidDocumentStructure));

    Rig other;
    other.scanner.setStandardUriConformant(true);
    XMLPScanToken token;
    EXPECT_FALSE(other.scanner.scanFirst(XStr("doc.xml"), token));
    EXPECT_EQ(other.handlers.records(), refused);
    EXPECT_EQ(other.scanner.loadGrammar("doc.xml", 0), nullptr);
    // The one record comes from loadGrammar, which asks the entity handler first. The events
    // compared after scanFirst had none.
    EXPECT_EQ(other.handlers.log.only({ "resolveEntity" }),
        (std::vector<std::string> { "resolveEntity public=\"\" system=\"doc.xml\" base=null" }));

    Rig badChar;
    badChar.scanner.setStandardUriConformant(true);
    // The protocol is present here, but a space may not stand in a URL. The code is the same as
    // above and only the message differs.
    badChar.scanner.scanDocument("file:///a b.xml");
    EXPECT_EQ(badChar.handlers.errors.codes(), (std::vector<unsigned int> { 292 }));
    EXPECT_EQ(badChar.reports()[0].text,
        u"An exception occurred! Type:MalformedURLException, Message:The URL was not correctly formed");
}

TEST_F(XMLScannerTest, SystemIdsOpenAsLocalFilesOrURLs)
{
    ScopedTempDirectory dir;
    dir.writeFile("doc.xml", "hello");
    Rig rig;
    // A plain name is opened against the current directory, so this works only while the temporary
    // directory is the current one.
    rig.scanner.scanDocument("doc.xml");
    EXPECT_EQ(rig.handlers.log.only({ "docCharacters", "error" }),
        (std::vector<std::string> { "docCharacters \"hello\"" }));

    Rig byURL;
    byURL.scanner.scanDocument(XStr(("file://" + dir.path() + "/doc.xml").c_str()));
    EXPECT_EQ(byURL.handlers.log.only({ "docCharacters", "error" }),
        (std::vector<std::string> { "docCharacters \"hello\"" }));
}

TEST_F(XMLScannerTest, MissingPrimaryDocumentIsAWarningOrFatal)
{
    ScopedTempDirectory dir;
    LocalFileInputSource missing(XStr("missing.xml"));
    const std::u16string id = u16(missing.getSystemId());
    Rig rig;
    XMLPScanToken token;
    // The choice lies with the input source, not with the scanner. As a warning, the missing file
    // leaves the error count at 0, and scanFirst gives false all the same.
    missing.setIssueFatalErrorIfNotFound(false);
    EXPECT_FALSE(rig.scanner.scanFirst(missing, token));
    EXPECT_EQ(rig.briefs(), (std::vector<std::string> { "warning 7 0:0" }));
    EXPECT_EQ(rig.reports()[0].text,
        u"An exception occurred! Type:RuntimeException, Message:Warning: The primary document entity could not be "
        u"opened. Id="
            + id);
    EXPECT_EQ(rig.scanner.getErrorCount(), 0);

    Rig fatal;
    missing.setIssueFatalErrorIfNotFound(true);
    fatal.scanner.scanDocument(missing);
    EXPECT_EQ(fatal.briefs(), (std::vector<std::string> { "fatal 292 0:0" }));
    EXPECT_EQ(fatal.reports()[0].text,
        u"An exception occurred! Type:RuntimeException, Message:The primary document entity could not be opened. Id="
            + id);
    EXPECT_EQ(fatal.scanner.getErrorCount(), 1);
    // No start event was sent for a document that could not be opened, so no end event may follow
    // either.
    EXPECT_EQ(fatal.handlers.log.only({ "startDocument", "endDocument" }), std::vector<std::string> {});
}

// A scanner whose reset throws what a test gives it.
class ThrowingScanner : public TestScanner {
public:
    using TestScanner::TestScanner;
    // Has to be set before a scan, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> fThrow;
    void scanReset(const InputSource& src) override
    {
        // The base class opens the source first, so the exception finds a reader in place and is
        // reported at 1:1, not at 0:0 as for a file that cannot be opened.
        TestScanner::scanReset(src);
        fThrow();
    }
};

TEST_F(XMLScannerTest, ExceptionsAreReportedByTheirSeverity)
{
    struct Case {
        unsigned int excCode;
        const char* brief;
        int errorCount;
    };
    // The exception's code sets the severity and is not itself the code reported: 2 becomes
    // warning 7, 371 becomes error 157, and 47 and 400 become fatal error 292. Only the warning
    // leaves the count at 0.
    const Case cases[] = {
        { 2, "warning 7 1:1", 0 },
        { 371, "error 157 1:1", 1 },
        { 47, "fatal 292 1:1", 1 },
        { 400, "fatal 292 1:1", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excCode);
        RecordingHandlers handlers;
        ThrowingScanner scanner(&handlers.document, 0, 0, &handlers.errors);
        scanner.fThrow = [&] { ThrowXML(RuntimeException, static_cast<XMLExcepts::Codes>(c.excCode)); };
        Doc doc("text");
        XMLPScanToken token;
        EXPECT_FALSE(scanner.scanFirst(doc, token));
        EXPECT_EQ(handlers.errors.briefs(), (std::vector<std::string> { c.brief }));
        EXPECT_EQ(scanner.getErrorCount(), c.errorCount);
        // The scan was cut off in the middle of its reset, and the reader it had opened must be
        // gone all the same.
        EXPECT_EQ(scanner.getReaderMgr()->getCurrentReader(), nullptr);
        handlers.log.clear();
        handlers.errors.clear();
        // The second entry point must report the exception in the same way. The log and the
        // reports are cleared before it so that only its own are compared.
        scanner.scanDocument(doc);
        EXPECT_EQ(handlers.errors.briefs(), (std::vector<std::string> { c.brief }));
        EXPECT_EQ(handlers.log.only({ "endDocument" }), std::vector<std::string> {});
    }

    // Anything else goes on to the caller, with the readers reset.
    ThrowingScanner scanner;
    scanner.fThrow = [] { throw std::runtime_error("not ours"); };
    Doc doc("text");
    XMLPScanToken token;
    EXPECT_THROW(scanner.scanFirst(doc, token), std::runtime_error);
    EXPECT_EQ(scanner.getReaderMgr()->getCurrentReader(), nullptr);
}

// ---------------------------------------------------------------------------
//  Error emission
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, FatalErrorsEndTheParseOnlyWhenExitingOnTheFirst)
{
    Rig rig;
    Doc doc("ab");
    rig.scanner.scanReset(doc);
    EXPECT_EQ(rig.scanner.getReaderMgr()->getNextChar(), u'a');
    // The exit signal is the error code itself, thrown as a value. The test calls emitError
    // outside a scan, so no scan is there to catch it.
    EXPECT_THROW(rig.scanner.emitError(XMLErrs::InvalidDocumentStructure), XMLErrs::Codes);

    rig.scanner.setExitOnFirstFatal(false);
    rig.handlers.errors.clear();
    // Resetting sets the count back as well, so the two errors that follow give 2 and not 3.
    rig.scanner.scanReset(doc);
    rig.scanner.emitError(XMLErrs::InvalidDocumentStructure);
    rig.scanner.emitError(XMLErrs::ExpectedEqualSign);
    EXPECT_EQ(rig.briefs(), (std::vector<std::string> { "fatal 186 1:1", "fatal 180 1:1" }));
    EXPECT_EQ(rig.scanner.getErrorCount(), 2);
}

TEST_F(XMLScannerTest, SeverityAndCountFollowTheCode)
{
    Rig rig;
    // Needed for the fatal rows of the table, which would otherwise throw out of the loop.
    rig.scanner.setExitOnFirstFatal(false);
    Doc doc("x");
    rig.scanner.scanReset(doc);
    struct Case {
        unsigned int code;
        XMLErrorReporter::ErrTypes severity;
        int countAfter;
    };
    // The rows stand on both sides of each border: 8 is still a warning and 9 an error, 170 is an
    // error and 171 fatal, 307 is fatal and 308 unknown, as is 0. Unknown codes are counted and
    // warnings are not. The count runs on from row to row, so the order of the rows matters.
    const Case cases[] = {
        { 4, XMLErrorReporter::ErrType_Warning, 0 },
        { 8, XMLErrorReporter::ErrType_Warning, 0 },
        { 9, XMLErrorReporter::ErrType_Error, 1 },
        { 170, XMLErrorReporter::ErrType_Error, 2 },
        { 171, XMLErrorReporter::ErrType_Fatal, 3 },
        { 307, XMLErrorReporter::ErrType_Fatal, 4 },
        { 0, XMLErrorReporter::ErrTypes_Unknown, 5 },
        { 308, XMLErrorReporter::ErrTypes_Unknown, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        rig.handlers.errors.clear();
        rig.scanner.emitError(static_cast<XMLErrs::Codes>(c.code));
        ASSERT_EQ(rig.reports().size(), 1u);
        EXPECT_EQ(rig.reports()[0].severity, c.severity);
        EXPECT_EQ(rig.reports()[0].domain, u16(XMLUni::fgXMLErrDomain));
        EXPECT_EQ(rig.scanner.getErrorCount(), c.countAfter);
    }
    rig.handlers.errors.clear();
    rig.scanner.emitError(XMLErrs::EncodingFromXMLDeclManuallySetContradicts, "EBCDIC-CP-US");
    EXPECT_EQ(rig.reports()[0].text,
        u"Encoding (EBCDIC-CP-US, from XMLDecl or manually set) contradicts the auto-sensed encoding, ignoring it");
    EXPECT_EQ(rig.reports()[0].severity, XMLErrorReporter::ErrType_Warning);
}

TEST_F(XMLScannerTest, WithoutAReporterErrorsAreCountedAndFatalOnesStillEndTheParse)
{
    TestScanner scanner;
    Doc doc("x");
    scanner.scanReset(doc);
    // A plain error is counted and returns. The fatal one after it is counted before the throw, so
    // the count is 2 once the exception has been caught.
    scanner.emitError(XMLErrs::AttributeMustNameRefAttributeDeclaration);
    EXPECT_EQ(scanner.getErrorCount(), 1);
    EXPECT_THROW(scanner.emitError(XMLErrs::InvalidDocumentStructure), XMLErrs::Codes);
    EXPECT_EQ(scanner.getErrorCount(), 2);

    scanner.addEntity(u"e", u"");
    // The three known references expand to nothing and the unknown one gives the only error. The
    // count starts again from 0, and scanDocument lets no exit signal out to its caller.
    Doc refs("&e;&e;&e;&nope;");
    scanner.scanDocument(refs);
    EXPECT_EQ(scanner.getErrorCount(), 1);
    EXPECT_EQ(scanner.getReaderMgr()->getCurrentReader(), nullptr);
}

TEST_F(XMLScannerTest, SubstitutionTextsArriveWholeUpToTheBuffer)
{
    Rig rig;
    rig.scanner.setExitOnFirstFatal(false);
    Doc doc("x");
    rig.scanner.scanReset(doc);
    // With 8 characters before the name and 15 after it, the message has 1523 characters and
    // arrives whole.
    const std::u16string long1500(1500, u'n');
    rig.scanner.emitError(XMLErrs::EntityNotFound, XStr(long1500.c_str()));
    EXPECT_EQ(rig.reports()[0].text, u"Entity '" + long1500 + u"' was not found");

    rig.handlers.errors.clear();
    const std::u16string long3000(3000, u'n');
    rig.scanner.emitError(XMLErrs::EntityNotFound, XStr(long3000.c_str()));
    const std::u16string& cut = rig.reports()[0].text;
    // Uncut, this message would have 8 + 3000 + 15 = 3023 characters. It is shortened to 2047 and
    // not dropped, and its beginning is kept.
    EXPECT_EQ(cut.size(), 2047u);
    EXPECT_EQ(cut.substr(0, 8), u"Entity '");
}

TEST_F(XMLScannerTest, ErrorsArePlacedInTheNearestExternalEntity)
{
    Rig rig;
    rig.scanner.setExitOnFirstFatal(false);
    rig.scanner.addEntity(u"e", u"a\nb");
    Doc doc("12\n34", "file:///doc.xml");
    rig.scanner.scanReset(doc);
    ReaderMgr& mgr = *rig.scanner.getReaderMgr();
    for (int i = 0; i < 4; ++i)
        mgr.getNextChar();
    ASSERT_TRUE(rig.scanner.pushEntity(u"e"));
    // These two calls read the "a" and the line break of the entity, so its own reader moves to
    // another line. The report must still give the place and the system id of the document.
    mgr.getNextChar();
    mgr.getNextChar();
    rig.scanner.emitError(XMLErrs::InvalidDocumentStructure);
    EXPECT_EQ(rig.briefs(), (std::vector<std::string> { "fatal 186 2:2" }));
    EXPECT_EQ(rig.reports()[0].systemId, u"file:///doc.xml");
}

// ---------------------------------------------------------------------------
//  Entities through the scanner
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, RecursiveEntityIsReportedAsRecursive)
{
    Rig rig;
    // The value refers to itself. The reference in the document and the one inside its expansion
    // are still expanded; the third, met in the inner expansion, is the one refused.
    rig.scanner.addEntity(u"self", u"<&self;>");
    Doc doc("[&self;]");
    rig.scanner.scanDocument(doc);
    // Column 8 lies right behind "[&self;", which is one bracket and six characters of reference:
    // the error is placed in the document, not in the entity's text.
    EXPECT_EQ(rig.handlers.log.only({ "docCharacters", "startEntityReference", "endEntityReference", "error" }),
        (std::vector<std::string> { "docCharacters \"[\"", "startEntityReference self", "docCharacters \"<\"",
            "startEntityReference self", "docCharacters \"<\"",
            "error fatal XMLErrors 230 1:8 \"Recursive entity expansion\"" }));

    Rig more;
    // With the exit off, only the refused reference is skipped. Both open expansions then deliver
    // their ">" and their end event, the inner one first, before the document goes on with "]".
    more.scanner.setExitOnFirstFatal(false);
    more.scanner.addEntity(u"self", u"<&self;>");
    more.scanner.scanDocument(doc);
    EXPECT_EQ(more.handlers.log.only({ "docCharacters", "endEntityReference", "error" }),
        (std::vector<std::string> { "docCharacters \"[\"", "docCharacters \"<\"", "docCharacters \"<\"",
            "error fatal XMLErrors 230 1:8 \"Recursive entity expansion\"", "docCharacters \">\"",
            "endEntityReference self", "docCharacters \">\"", "endEntityReference self", "docCharacters \"]\"" }));
}

// A document of 200 bytes whose references each expand 1 MiB of text (an
// expansion weighs its characters and 64 more).
std::string amplifyingDocument(int references, const std::string& tail = "")
{
    std::string doc;
    for (int i = 0; i < references; ++i)
        doc += "&big;";
    doc += tail;
    // The length of the padding is unsigned, so five bytes for each reference plus the tail must
    // not come to more than 200. Nine references take 45 bytes and are followed by 155 dots.
    return doc + std::string(200 - doc.size(), '.');
}

TEST_F(XMLScannerTest, RunawayExpansionEndsWithTheLimitError)
{
    // Together with the 64 that an expansion weighs on top of its characters, each reference comes
    // to exactly 1 MiB.
    const std::u16string mebibyte((1 << 20) - 64, u'x');
    const Doc nine(amplifyingDocument(9));
    for (const bool withManager : { false, true }) {
        SCOPED_TRACE(withManager ? "security manager" : "defaults");
        SecurityManager security;
        // Nine references stay far below this number, so in both rounds it is the weight of the
        // text that ends the scan.
        security.setEntityExpansionLimit(1000);
        RecordingErrorReporter errors;
        TestScanner scanner(0, 0, 0, &errors);
        if (withManager)
            scanner.setSecurityManager(&security);
        scanner.addEntity(u"big", mebibyte);
        scanner.scanDocument(nine);
        // Eight expansions pass and the ninth is refused. Its reference ends at character 9 * 5 =
        // 45, so the report stands at column 46, and the message names the eight that went
        // through.
        EXPECT_EQ(errors.briefs(), (std::vector<std::string> { "fatal 172 1:46" }));
        EXPECT_EQ(errors.reports()[0].text,
            u"The parser has encountered more than '8' entity expansions in this document; this is the limit "
            u"imposed by the application.");
        // The count is set back at the end of a scan, also of one that was cut short.
        EXPECT_EQ(scanner.getReaderMgr()->getExpansionCount(), 0u);
    }

    // Continuing after the fatal error, every later expansion is refused.
    RecordingErrorReporter errors;
    TestScanner scanner(0, 0, 0, &errors);
    scanner.setExitOnFirstFatal(false);
    scanner.addEntity(u"big", mebibyte);
    scanner.addEntity(u"small", u"s");
    // The ninth and tenth references end at characters 45 and 50 and the small one at 57, hence
    // the columns 46, 51 and 58. Once the limit has been passed, even an expansion of a single
    // character is refused.
    const Doc ten(amplifyingDocument(10, "&small;"));
    scanner.scanDocument(ten);
    EXPECT_EQ(errors.briefs(), (std::vector<std::string> { "fatal 172 1:46", "fatal 172 1:51", "fatal 172 1:58" }));

    // An application that needs more raises the activation count.
    SecurityManager generous;
    // 100 MiB, so nine expansions of 1 MiB each stay well below it.
    generous.setAmplificationActivation(std::uint64_t(100) << 20);
    RecordingErrorReporter none;
    TestScanner allowed(0, 0, 0, &none);
    allowed.setSecurityManager(&generous);
    allowed.addEntity(u"big", mebibyte);
    allowed.scanDocument(nine);
    EXPECT_EQ(none.briefs(), std::vector<std::string> {});
    EXPECT_EQ(allowed.getErrorCount(), 0);
}

TEST_F(XMLScannerTest, SecurityManagerLimitsTheNumberOfExpansions)
{
    SecurityManager security;
    security.setEntityExpansionLimit(2);
    RecordingErrorReporter errors;
    TestScanner scanner(0, 0, 0, &errors);
    scanner.setSecurityManager(&security);
    scanner.addEntity(u"e", u"x");
    const Doc doc("&e;&e;&e;");
    scanner.scanDocument(doc);
    // Two expansions are allowed and the third is refused. Its reference ends at character 9, so
    // the report stands at column 10.
    EXPECT_EQ(errors.briefs(), (std::vector<std::string> { "fatal 172 1:10" }));
    EXPECT_EQ(errors.reports()[0].text,
        u"The parser has encountered more than '2' entity expansions in this document; this is the limit imposed "
        u"by the application.");
}

TEST_F(XMLScannerTest, BillionLaughsStopsAtTheGuardQuickly)
{
    RecordingErrorReporter errors;
    TestScanner scanner(0, 0, 0, &errors);
    scanner.setReportEntityEnds(false);
    scanner.addEntity(u"lol0", u"lol");
    // Each level refers ten times to the one below, so lol9 stands for a thousand million copies
    // of "lol", or 3,000,000,000 characters. Names and references are built with a single digit,
    // which keeps the levels at 9 or less.
    for (int level = 1; level <= 9; ++level) {
        std::u16string value;
        for (int i = 0; i < 10; ++i)
            value += u"&lol" + std::u16string(1, char16_t(u'0' + level - 1)) + u";";
        const std::u16string name = u"lol" + std::u16string(1, char16_t(u'0' + level));
        scanner.addEntity(name.c_str(), value);
    }
    const Doc doc("<lolz>&lol9;</lolz>");
    const auto start = std::chrono::steady_clock::now();
    scanner.scanDocument(doc);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("seconds", std::to_string(seconds));
    // Has to be an ASSERT, because the next line reads the first report.
    ASSERT_EQ(errors.codes(), (std::vector<unsigned int> { 172 }));
    RecordProperty("report", narrow(XStr(errors.reports()[0].text.c_str())));
#ifdef NDEBUG
    // The time is checked only in builds without assertions and is stretched by the load of the
    // machine. In other builds it is just recorded.
    EXPECT_LT(seconds, 2.0 * test::machineLoadFactor());
#endif
}

// ---------------------------------------------------------------------------
//  Settings, validators and the ID table
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, SettingsWithSideEffects)
{
    TestScanner scanner;
    EXPECT_TRUE(scanner.getExitOnFirstFatal());
    EXPECT_TRUE(scanner.getLoadExternalDTD());
    EXPECT_TRUE(scanner.getDatatypeNormalization());
    EXPECT_TRUE(scanner.getNoExternalDTD());
    EXPECT_EQ(scanner.getValidationScheme(), XMLScanner::Val_Never);

    scanner.setValidationScheme(XMLScanner::Val_Always);
    EXPECT_TRUE(scanner.getValidate());
    // Val_Always turns validation on at once. Val_Auto turns it off again, so a scanner in this
    // mode starts out without validating.
    scanner.setValidationScheme(XMLScanner::Val_Auto);
    EXPECT_FALSE(scanner.getValidate());

    // Caching grammars includes using the cached ones. Turning it on turns their use on, and as
    // long as it is on, a request to stop using them has no effect. Caching has to be turned off
    // first.
    scanner.setToCacheGrammar(true);
    EXPECT_TRUE(scanner.getUseCachedGrammar());
    scanner.setUseCachedGrammar(false);
    EXPECT_TRUE(scanner.getUseCachedGrammar());
    scanner.setToCacheGrammar(false);
    scanner.setUseCachedGrammar(false);
    EXPECT_FALSE(scanner.getUseCachedGrammar());

    RecordingEntityHandler entities;
    scanner.setEntityHandler(&entities);
    EXPECT_EQ(scanner.getReaderMgr()->getEntityHandler(), &entities);

    SecurityManager security;
    security.setEntityExpansionLimit(7);
    scanner.setSecurityManager(&security);
    EXPECT_EQ(scanner.getEntityExpansionLimit(), 7u);
    EXPECT_EQ(scanner.getReaderMgr()->getSecurityManager(), &security);

    scanner.setExternalSchemaLocation("urn:a a.xsd");
    // The argument is the scanner's own string, so the setter must not free the old value before
    // it has dealt with the new one.
    scanner.setExternalSchemaLocation(scanner.getExternalSchemaLocation());
    EXPECT_EQ(u16(scanner.getExternalSchemaLocation()), u"urn:a a.xsd");
    scanner.setExternalNoNamespaceSchemaLocation(XStr("b.xsd"));
    // Null clears the location. The cast picks the XMLCh overload, since a bare 0 would fit a char
    // pointer just as well.
    scanner.setExternalNoNamespaceSchemaLocation(static_cast<const XMLCh*>(0));
    EXPECT_EQ(scanner.getExternalNoNamespaceSchemaLocation(), nullptr);
}

TEST_F(XMLScannerTest, ParseSettingsCopyFromAnotherScanner)
{
    RecordingHandlers handlers;
    TestScanner from(&handlers.document, &handlers.docType, &handlers.entities, &handlers.errors);
    from.setDoNamespaces(true);
    from.setDoSchema(true);
    from.setCalculateSrcOfs(true);
    from.setStandardUriConformant(true);
    from.setExitOnFirstFatal(false);
    from.setValidationConstraintFatal(true);
    from.setSchemaFullChecking(true);
    from.setToCacheGrammar(true);
    // Where the test above shows a default, this one sets the opposite, as here with true turned
    // to false. A setting that was not copied would therefore show.
    from.setLoadExternalDTD(false);
    from.setDatatypeNormalization(false);
    from.setExternalSchemaLocation("urn:x x.xsd");
    from.setValidationScheme(XMLScanner::Val_Always);

    TestScanner to;
    to.setParseSettings(&from);
    EXPECT_EQ(to.getDocHandler(), &handlers.document);
    EXPECT_EQ(to.getDocTypeHandler(), &handlers.docType);
    EXPECT_EQ(to.getEntityHandler(), &handlers.entities);
    EXPECT_EQ(to.getReaderMgr()->getEntityHandler(), &handlers.entities);
    EXPECT_EQ(to.getErrorReporter(), &handlers.errors);
    EXPECT_TRUE(to.getDoNamespaces());
    EXPECT_TRUE(to.getDoSchema());
    EXPECT_TRUE(to.getCalculateSrcOfs());
    EXPECT_TRUE(to.getReaderMgr()->getStandardUriConformant());
    EXPECT_FALSE(to.getExitOnFirstFatal());
    EXPECT_TRUE(to.getValidationConstraintFatal());
    EXPECT_TRUE(to.getSchemaFullChecking());
    EXPECT_TRUE(to.getToCacheGrammar());
    // Never set directly on the source scanner: it was turned on there by caching.
    EXPECT_TRUE(to.getUseCachedGrammar());
    EXPECT_FALSE(to.getLoadExternalDTD());
    EXPECT_FALSE(to.getDatatypeNormalization());
    EXPECT_EQ(u16(to.getExternalSchemaLocation()), u"urn:x x.xsd");
    // The text is the same but the address is not. The target holds a copy of its own, so neither
    // scanner depends on the other's string.
    EXPECT_NE(to.getExternalSchemaLocation(), from.getExternalSchemaLocation());
    EXPECT_TRUE(to.getValidate());
}

TEST_F(XMLScannerTest, URIStringPoolHoldsTheFixedNamespaces)
{
    XMLStringPool pool(109);
    TestScanner scanner;
    // Setting the pool also enters the fixed namespaces, and the ids checked below depend on it:
    // the empty namespace gets 1 and the unknown one 2.
    scanner.setURIStringPool(&pool);
    EXPECT_EQ(scanner.getEmptyNamespaceId(), 1u);
    EXPECT_EQ(scanner.getUnknownNamespaceId(), 2u);
    EXPECT_EQ(u16(scanner.getURIText(2)), u"http://tolvar.org/xml/UknownNS");
    EXPECT_EQ(u16(scanner.getURIText(scanner.getXMLNamespaceId())), u16(XMLUni::fgXMLURIName));
    EXPECT_EQ(u16(scanner.getURIText(scanner.getXMLNSNamespaceId())), u16(XMLUni::fgXMLNSURIName));
    // No namespace has the id 99. The plain form answers with an empty string and not with null;
    // the form with a buffer gives false and leaves the buffer's text alone.
    EXPECT_EQ(u16(scanner.getURIText(99)), u"");
    XMLBuffer buffer;
    buffer.set(XStr("kept"));
    EXPECT_FALSE(scanner.getURIText(99, buffer));
    EXPECT_EQ(u16(buffer.terminatedText()), u"kept");
    EXPECT_TRUE(scanner.getURIText(scanner.getXMLNamespaceId(), buffer));
    EXPECT_EQ(u16(buffer.terminatedText()), u16(XMLUni::fgXMLURIName));
}

TEST_F(XMLScannerTest, ValidatorsFromOutsideAreAttachedAndReplaced)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    RecordingErrorReporter errors;
    // On the heap because the scanner deletes a validator when another one takes its place, even
    // if it came from outside.
    auto* first = new StandInValidator(&firstDeleted);
    TestScanner scanner(0, 0, 0, &errors, first);
    EXPECT_TRUE(scanner.getOutsideValidator());
    // The scanner attaches the validator to itself and shares its reader manager, buffer manager
    // and error reporter with it, so that both work on the same input and report to the same
    // place.
    EXPECT_EQ(first->getScanner(), &scanner);
    EXPECT_EQ(first->getReaderMgr(), scanner.getReaderMgr());
    EXPECT_EQ(first->getBufferMgr(), scanner.getBufferMgr());
    EXPECT_EQ(first->getErrorReporter(), &errors);

    auto* second = new StandInValidator(&secondDeleted);
    scanner.setValidator(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(scanner.getValidator(), second);
    EXPECT_EQ(second->getScanner(), &scanner);
    // Setting the validator that is already installed must not delete it, or the scanner would be
    // left with a dangling pointer.
    scanner.setValidator(second);
    EXPECT_FALSE(secondDeleted);
    // The validator now in place came from outside and was not replaced, so deleting it falls to
    // the test.
    delete second;
}

TEST_F(XMLScannerTest, CheckIDRefsReportsUsedButUndeclaredIdsWhenValidating)
{
    RecordingErrorReporter errors;
    StandInValidator validator;
    TestScanner scanner(0, 0, 0, &errors);
    scanner.setValidator(&validator);
    RefHashTableOf<XMLRefInfo>& table = *scanner.getIdRefTable();
    // The key is the name held inside the info itself, so it lives exactly as long as the entry.
    // The cast is there because the table takes its key without const.
    const auto add = [&](const char* name, bool declared, bool used) {
        auto* info = new XMLRefInfo(XStr(name), declared, used);
        table.put(const_cast<XMLCh*>(info->getRefName()), info);
    };
    // Of the three entries only x is used without being declared. An id that is declared and never
    // used is no error.
    add("x", false, true);
    add("ok", true, true);
    add("unused", true, false);

    Doc doc("d");
    scanner.scanReset(doc);
    // The scheme is still Val_Never by default, so the same entries that give an error further
    // down give nothing here.
    scanner.checkIDRefs();
    EXPECT_EQ(errors.briefs(), std::vector<std::string> {});

    scanner.setValidationScheme(XMLScanner::Val_Always);
    scanner.checkIDRefs();
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].code, 13u);
    EXPECT_EQ(errors.reports()[0].text, u"ID attribute 'x' was referenced but never declared");
    EXPECT_EQ(errors.reports()[0].severity, XMLErrorReporter::ErrType_Error);
    EXPECT_EQ(scanner.getErrorCount(), 1);
}

// ---------------------------------------------------------------------------
//  Text declarations
// ---------------------------------------------------------------------------

// What an external entity's scan does after "<?": its text declaration,
// which may leave out the version but not the encoding, and may not say
// standalone. A version of 1.1 is for 1.1 documents only.
TEST_F(XMLScannerTest, TextDeclarations)
{
    struct Case {
        const char* text;
        bool v11;
        std::vector<std::string> events;
    };
    // Columns count from the start of the line, where the document's own declaration takes 21
    // characters. The unsupported version is noticed after another 17, "xml version='1.1'", so at
    // column 21 + 17 + 1 = 39; "XML " takes 4 and gives 26. The TextDecl event follows even after
    // an error.
    const std::vector<Case> cases = {
        { "xml encoding='UTF-8'?>", false, { "TextDecl version=\"\" encoding=\"UTF-8\"" } },
        { "xml version='1.0' encoding='UTF-8'?>", false, { "TextDecl version=\"1.0\" encoding=\"UTF-8\"" } },
        { "xml version='1.1' encoding='UTF-8'?>", true, { "TextDecl version=\"1.1\" encoding=\"UTF-8\"" } },
        { "xml version='1.1' encoding='UTF-8'?>", false,
            { "error fatal XMLErrors 189 1:39 \"Unsupported XML version, '1.1'\"",
                "TextDecl version=\"1.1\" encoding=\"UTF-8\"" } },
        { "xml version='1.0'?>", false,
            { "error fatal XMLErrors 287 1:39 \"The 'encoding=' string is required in an Text Decl\"",
                "TextDecl version=\"1.0\" encoding=\"\"" } },
        { "xml encoding='UTF-8' standalone='no'?>", false,
            { "error fatal XMLErrors 286 1:58 \"The 'standalone=' string is only allowed in the main XML entity\"",
                "TextDecl version=\"\" encoding=\"UTF-8\"" } },
        { "XML encoding='UTF-8'?>", false,
            { "error fatal XMLErrors 271 1:26 \"The XML or Text decl must start with '<?xml ', not '<?XML '\"",
                "TextDecl version=\"\" encoding=\"UTF-8\"" } },
    };
    // The document's own declaration comes first and sets the version.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rig rig;
        // Without this the first fatal error would throw, and the TextDecl event after it would
        // never come.
        rig.scanner.setExitOnFirstFatal(false);
        Doc doc(std::string(c.v11 ? "<?xml version='1.1'?>" : "<?xml version='1.0'?>") + c.text);
        rig.scanner.scanReset(doc);
        // Both declarations stand in one buffer. With true the check expects the leading "<?",
        // with false it starts behind it, which is why the texts of the cases leave it out.
        ASSERT_TRUE(rig.scanner.checkXMLDecl(true));
        rig.scanner.scanXMLDecl(XMLScanner::Decl_XML);
        // Drops the events of the document's own declaration, so that only those of the text
        // declaration are compared.
        rig.handlers.log.clear();
        ASSERT_TRUE(rig.scanner.checkXMLDecl(false));
        rig.scanner.scanXMLDecl(XMLScanner::Decl_Text);
        EXPECT_EQ(rig.handlers.records(), c.events);
    }
}

// ---------------------------------------------------------------------------
//  Process-wide state
// ---------------------------------------------------------------------------

TEST_F(XMLScannerTest, TerminateAndInitializeAgainStartFresh)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            // These objects live in a block of their own so that they are destroyed before
            // Terminate is called.
            RecordingErrorReporter errors;
            StandInValidator validator;
            TestScanner scanner(0, 0, 0, &errors, &validator);
            // In the second round this shows that the count of scanners began again.
            EXPECT_EQ(scanner.getScannerId(), 1u);
            scanner.setExitOnFirstFatal(false);
            Doc doc("x");
            scanner.scanReset(doc);
            scanner.emitError(XMLErrs::InvalidDocumentStructure);
            // The scanner's error and the validator's come from different message domains, so each
            // round needs both loaders.
            validator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared, "y");
            EXPECT_EQ(errors.codes(), (std::vector<unsigned int> { 186, 13 }));
        }
        // Only the first round restarts the library; the second leaves it initialised, as the test
        // found it.
        if (round == 0) {
            // The scanner mutex and both message loaders go with Terminate.
            XMLPlatformUtils::Terminate();
            XMLPlatformUtils::Initialize();
        }
    }
}

} // namespace
} // namespace tolvar::test
