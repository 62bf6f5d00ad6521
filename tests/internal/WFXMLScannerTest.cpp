/*
 * Drives WFXMLScanner over small documents and compares what its handlers see, written as text
 * records, with an expected list. Many tests are tables of cases run by checkCases, which scans a
 * document whole and then step by step and expects the same records from both. Others use a
 * ScannerRig, or a scanner of their own, to watch tokens, limits, allocations and the state that
 * must not pass from one document to the next. A second fixture sets compactly written tags
 * against the same tags spread over lines, since the two ways of reading a tag have to agree.
 */
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/EncodedBytes.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

// The first flag turns namespaces on, the second stops the scan at the first fatal error. With the
// second one set, the expected records end at that error and no endDocument follows. The two GoOn
// settings read on after an error and so show how the scanner finds its way back into the
// document.
const ScanSettings kPlain { false, true };
const ScanSettings kNS { true, true };
const ScanSettings kPlainGoOn { false, false };
const ScanSettings kNSGoOn { true, false };

// A document, how it is scanned and what the handlers see (without the
// four records that start every document).
struct Case {
    // Names the case in the trace of a failed check, since one test runs through many cases.
    const char* name;
    std::string doc;
    ScanSettings settings;
    // These are the records of the whole scan. The expectation for the progressive scan is derived
    // from them, so a new case has to state its events just once.
    Records events;
    // The progressive scan ends at the end of the input without the
    // endDocument of the whole scan (an element left open, or no root).
    bool progressiveLacksEnd = false;
};

class WFXMLScannerTest : public LibraryFixture {
protected:
    // Runs a case through both kinds of scan. One rig serves for the two, so the second scan also
    // shows that nothing of the first has stayed behind in the scanner. A fresh rig per case keeps
    // a failure in one case from spreading to the next.
    void checkCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ScannerRig rig;
            EXPECT_EQ(rig.scan(c.doc, c.settings), c.events);
            // The progressive scan must give the same list, less the closing endDocument where the
            // flag is set. The flag therefore needs a case whose last event is endDocument, and
            // never an empty list, as pop_back on an empty vector is undefined.
            Records progressive = c.events;
            if (c.progressiveLacksEnd)
                progressive.pop_back();
            EXPECT_EQ(rig.scanProgressively(c.doc, c.settings), progressive);
        }
    }
};

// ---------------------------------------------------------------------------
//  Prolog and declarations
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, EveryDocumentStartsWithTheResetsAndStartDocument)
{
    // The check reads records(), which still has the four records at the start that the result of
    // scan() leaves out.
    ScannerRig rig;
    rig.scan("<a/>");
    // In these records root marks the outermost element and empty marks a tag closed in itself.
    // Without namespaces such an element gets the one startElement record and no endElement.
    EXPECT_EQ(rig.records(),
        (Records { "resetDocument", "resetEntities", "resetErrors", "startDocument",
            "startElement a uri=1 empty root", "endDocument" }));
}

// An input without a root element gives two errors in a row, 186 for the structure and then 279
// for the empty document. With exit on the first one ends the scan, so 279 can be seen only when
// the scanner reads on.
TEST_F(WFXMLScannerTest, EmptyInputIsAnInvalidStructureAndOnlyThenAnEmptyDocument)
{
    // Positions are line and column of the next character to be read. The prolog of a comment and
    // a blank has 9 characters, so its errors stand at 1:10. Text before the root costs the root
    // as well: after the x the recovery also swallows the a tag, and the input ends at 1:6 with no
    // element reported.
    checkCases({
        { "empty, exit on", "", kPlain, { "error fatal XMLErrors 186 1:1 \"Invalid document structure\"" } },
        { "empty, exit off", "", kPlainGoOn,
            { "error fatal XMLErrors 186 1:1 \"Invalid document structure\"",
                "error fatal XMLErrors 279 1:1 \"The main XML document cannot be empty\"", "endDocument" },
            true },
        { "a prolog only", "<!--c--> ", kPlainGoOn,
            { "docComment \"c\"", "ignorableWhitespace \" \"",
                "error fatal XMLErrors 186 1:10 \"Invalid document structure\"",
                "error fatal XMLErrors 279 1:10 \"The main XML document cannot be empty\"", "endDocument" },
            true },
        { "text before the root", "x<a/>", kPlainGoOn,
            { "error fatal XMLErrors 186 1:1 \"Invalid document structure\"",
                "error fatal XMLErrors 186 1:6 \"Invalid document structure\"",
                "error fatal XMLErrors 279 1:6 \"The main XML document cannot be empty\"", "endDocument" },
            true },
    });
}

// The column shows how much had been read when an error was raised. Strings in the wrong order are
// reported once the late one is complete: version ends at column 36, hence 1:37. A repeated string
// is reported right after its name, at 1:28, and its value is dropped, so the record says 1.0 and
// not 1.1. After a blank line the error stands at 2:7, behind the six characters that open the
// declaration.
TEST_F(WFXMLScannerTest, XMLDeclarations)
{
    // An absent string shows as empty text in the XMLDecl record, and actual is the encoding in
    // use. When the scanner reads on, a bad version or standalone value is reported and still
    // passed to the handler. A bad encoding name ends the scan even then, because no converter can
    // be made for it. The cases with a NUL are put together from std::string pieces, as a plain
    // literal would be cut off at the NUL on conversion.
    checkCases({
        { "all three, in order", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><a/>", kPlain,
            { "XMLDecl version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "space before the end", "<?xml version=\"1.0\" ?><a/>", kPlain,
            { "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "after a blank line", "\n<?xml version='1.0'?><a/>", kPlainGoOn,
            { "ignorableWhitespace \"\\n\"",
                "error fatal XMLErrors 284 2:7 \"The XML or Text declaration must start at line/column 1/1\"",
                "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "after a blank line, exit on", "\n<?xml version='1.0'?><a/>", kPlain,
            { "ignorableWhitespace \"\\n\"",
                "error fatal XMLErrors 284 2:7 \"The XML or Text declaration must start at line/column "
                "1/1\"" } },
        { "upper case", "<?XML version='1.0'?><a/>", kPlain,
            { "error fatal XMLErrors 271 1:7 \"The XML or Text decl must start with '<?xml ', not '<?XML "
              "'\"" } },
        { "upper case read on", "<?XML version='1.0'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 271 1:7 \"The XML or Text decl must start with '<?xml ', not '<?XML '\"",
                "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "encoding before version", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 269 1:37 \"The XMLDecl strings must be in the order: version, encoding, "
              "standalone\"",
                "XMLDecl version=\"1.0\" encoding=\"UTF-8\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "version twice", "<?xml version='1.0' version='1.1'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 268 1:28 \"'version' has already been set. Ignoring redundant setting\"",
                "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "standalone in capitals", "<?xml version='1.0' standalone='YES'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 192 1:37 \"Bad standalone declaration\"",
                "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"YES\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "another version", "<?xml version='2.0'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 189 1:20 \"Unsupported XML version, '2.0'\"",
                "XMLDecl version=\"2.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "no version", "<?xml encoding='UTF-8'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 285 1:23 \"The 'version=' string is required in an XMLDecl\"",
                "XMLDecl version=\"\" encoding=\"UTF-8\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "no space between", "<?xml version='1.0'encoding='UTF-8'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 207 1:20 \"Expected whitespace\"",
                "XMLDecl version=\"1.0\" encoding=\"UTF-8\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "unknown name", "<?xml version='1.0' foo='x'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 187 1:24 \"Expected a 'version=', 'encoding=', or 'standalone='\"",
                "XMLDecl version=\"1.0\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root", "endDocument" } },
        // The bad name is also asked of the transcoding service, which
        // knows no such encoding.
        { "bad encoding name", "<?xml version='1.0' encoding='bad name'?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 191 1:40 \"Bad XML encoding declaration, 'bad name'\"",
                "error fatal XMLErrors 292 1:42 \"An exception occurred! Type:TranscodingException, "
                "Message:Could "
                "not create a converter for encoding: BAD NAME\"" } },
        // A NUL does not end a value early.
        { "a NUL in the version", std::string("<?xml version='1.0") + '\0' + "x'?><a/>", kPlain,
            { "error fatal XMLErrors 189 1:21 \"Unsupported XML version, '1.0\\uFFFDx'\"" } },
        { "a NUL in the encoding", std::string("<?xml version='1.0' encoding='UTF-8") + '\0' + "'?><a/>", kPlain,
            { "error fatal XMLErrors 191 1:37 \"Bad XML encoding declaration, 'UTF-8\\uFFFD'\"" } },
        { "a NUL in standalone", std::string("<?xml version='1.0' standalone='yes") + '\0' + "'?><a/>", kPlain,
            { "error fatal XMLErrors 192 1:37 \"Bad standalone declaration\"" } },
        { "processing instruction named like it", "<?xml-stylesheet href=\"x\"?><a/>", kPlain,
            { "docPI xml-stylesheet \"href=\\\"x\\\"\"", "startElement a uri=1 empty root", "endDocument" } },
        { "a document type declaration is skipped", "<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", kPlain,
            { "startElement a uri=1 empty root", "endDocument" } },
        // Literals, comments and processing instructions are skipped whole,
        // whatever brackets they hold.
        { "a bracket in the internal subset", "<!DOCTYPE a [<!ENTITY e ']'>]><a/>", kPlain,
            { "startElement a uri=1 empty root", "endDocument" } },
        { "brackets in comments and instructions of the internal subset",
            "<!DOCTYPE a [<!-- ] > --><?p ]>?><!ENTITY e \"]]>\">]><a/>", kPlain,
            { "startElement a uri=1 empty root", "endDocument" } },
        { "a closing angle in the system literal", "<!DOCTYPE a SYSTEM 'x>y.dtd'><a/>", kPlain,
            { "startElement a uri=1 empty root", "endDocument" } },
    });
}

// The byte order mark decides the encoding and the declaration cannot change it. Reading the
// two-byte units as UTF-8 from the declaration on would break the tags and the accented letter
// that follow.
TEST_F(WFXMLScannerTest, AMarkedUTF16DocumentDeclaringUTF8KeepsReadingUTF16)
{
    ScannerRig rig;
    // The warning comes at 1:39, after the 38 characters of the whole declaration, so the mark
    // itself takes up no column. The XMLDecl record shows both sides: UTF-8 as declared and UTF-16
    // (LE) as used.
    const Records events
        = rig.scan(utf16LEBytes(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\u00E9</a>", true));
    EXPECT_EQ(events,
        (Records {
            "error warning XMLErrors 4 1:39 \"Encoding (UTF-8, from XMLDecl or manually set) contradicts the "
            "auto-sensed encoding, ignoring it\"",
            "XMLDecl version=\"1.0\" encoding=\"UTF-8\" standalone=\"\" actual=\"UTF-16 (LE)\"",
            "startElement a uri=1 root", "docCharacters \"\\u00E9\"", "endElement a uri=1 root",
            "endDocument" }));
    // A warning reaches the error handler but is not counted as an error.
    EXPECT_EQ(rig.scanner().getErrorCount(), 0);
}

// ---------------------------------------------------------------------------
//  Comments and processing instructions
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, CommentsAndProcessingInstructions)
{
    // Two dashes must be followed by a close angle. The error comes after the next character has
    // been read: 9 characters reach the dashes, the tenth is the blank, hence 1:11. The broken
    // comment is not delivered and the scan goes on behind it. A wrong target such as XmL, or an
    // invalid character, is reported and the data delivered all the same. The end of the input
    // inside a comment raises an exception that ends the scan even with exit off. The literal with
    // the question marks is split because the three characters together form a trigraph before
    // C++17.
    checkCases({
        { "everywhere", "<!-- c --><?pi data?><a>t<!--in--><?p?></a><?end x ?> ", kPlain,
            { "docComment \" c \"", "docPI pi \"data\"", "startElement a uri=1 root", "docCharacters \"t\"",
                "docComment \"in\"", "docPI p \"\"", "endElement a uri=1 root", "docPI end \"x \"",
                "ignorableWhitespace \" \"", "endDocument" } },
        { "two dashes inside", "<!-- a -- b --><a/>", kPlainGoOn,
            { "error fatal XMLErrors 263 1:11 \"Illegal sequence '--' in comment\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "three dashes at the end", "<a/><!-- b ---><!-- c -->", kPlainGoOn,
            { "startElement a uri=1 empty root",
                "error fatal XMLErrors 263 1:15 \"Illegal sequence '--' in comment\"", "docComment \" c \"",
                "endDocument" } },
        { "unterminated comment", "<a><!-- x", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 193 1:10 \"Unterminated comment\"",
                "error fatal XMLErrors 292 1:10 \"An exception occurred! Type:UnexpectedEOFException, "
                "Message:The "
                "end of input was not expected\"" } },
        { "question marks in the data",
            "<?pi x?y?"
            "?><a/>",
            kPlain, { "docPI pi \"x?y?\"", "startElement a uri=1 empty root", "endDocument" } },
        { "space before the target", "<? pi?><a/>", kPlainGoOn,
            { "error fatal XMLErrors 194 1:4 \"Processing instruction name expected\"", "docPI pi \"\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "no target", "<?>x<a/>", kPlainGoOn,
            { "error fatal XMLErrors 194 1:3 \"Processing instruction name expected\"",
                "error fatal XMLErrors 186 1:4 \"Invalid document structure\"",
                "error fatal XMLErrors 186 1:9 \"Invalid document structure\"",
                "error fatal XMLErrors 279 1:9 \"The main XML document cannot be empty\"", "endDocument" },
            true },
        { "data without space", "<?pi?x><a/>", kPlainGoOn,
            { "error fatal XMLErrors 195 1:6 \"Unterminated processing instruction\"",
                "startElement a uri=1 empty root", "endDocument" } },
        { "the target xml", "<a><?XmL x?></a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 283 1:9 \"No processing instruction starts with 'xml'\"",
                "docPI XmL \"x\"", "endElement a uri=1 root", "endDocument" } },
        { "a colon in the target", "<?p:i x?><a/>", kNSGoOn,
            { "error fatal XMLErrors 290 1:6 \"Colons are not allowed in this name when namespaces are "
              "enabled\"",
                "docPI p:i \"x\"", "startElement a uri=1 root", "endElement a uri=1 root", "endDocument" } },
        { "an invalid character", "<!--\x01--><a/>", kPlainGoOn,
            { "error fatal XMLErrors 196 1:6 \"Invalid character (Unicode: 0x1)\"", "docComment \"\\u0001\"",
                "startElement a uri=1 empty root", "endDocument" } },
    });
}

// After the root only comments, processing instructions and white space may follow. The first
// thing that breaks this is reported once and the rest of the input is left unread.
TEST_F(WFXMLScannerTest, MarkupAfterTheRoot)
{
    // In the case with text and a second element, the text at 1:5 gives the one error and b is
    // never reported. The document still ends in an orderly way with endDocument, in the
    // progressive scan too, so these cases do not set the flag.
    checkCases({
        { "a second declaration", "<a/><?xml version='1.0'?>", kPlainGoOn,
            { "startElement a uri=1 empty root", "error fatal XMLErrors 204 1:11 \"Not valid after content\"",
                "endDocument" } },
        { "text and another element", "<a/>text<b/>", kPlainGoOn,
            { "startElement a uri=1 empty root",
                "error fatal XMLErrors 206 1:5 \"Expected comment or processing instruction\"",
                "endDocument" } },
        { "an end tag", "<a/></b>", kPlainGoOn,
            { "startElement a uri=1 empty root",
                "error fatal XMLErrors 206 1:5 \"Expected comment or processing instruction\"",
                "endDocument" } },
    });
}

// ---------------------------------------------------------------------------
//  Character data and references
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, CharacterDataAndReferences)
{
    // The reference with nine hex digits, 100000041, would come out as 41, the letter A, if the
    // value wrapped at 32 bits; it must be an error instead. Hex 10000 is the first value that
    // needs two units, D800 and DC00. A reference starts a new record and the text after it joins
    // that record, so x, a reference and y give x and then the ampersand with y. An entity
    // declared in the internal subset is still unknown, since the document type declaration is
    // skipped.
    checkCases({
        { "a reference past the basic plane", "<a>&#x10000;x</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"\\uD800\\uDC00x\"", "endElement a uri=1 root",
                "endDocument" } },
        { "a reference with too many digits", "<a>&#x100000041;</a>", kPlain,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 224 1:17 \"Invalid character reference\"" } },
        { "a decimal reference with a letter", "<a>&#12a;</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 273 1:8 \"'a' is not a valid digit for the indicated radix\"",
                "error fatal XMLErrors 224 1:10 \"Invalid character reference\"", "endElement a uri=1 root",
                "endDocument" } },
        { "no digits", "<a>&#;</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 260 1:7 \"Expected &# to be followed by a numeric character value\"",
                "endElement a uri=1 root", "endDocument" } },
        { "no hex digits", "<a>&#xg;</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 260 1:7 \"Expected &# to be followed by a numeric character value\"",
                "docCharacters \"g;\"", "endElement a uri=1 root", "endDocument" } },
        { "unterminated", "<a>&#65 </a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 225 1:8 \"Unterminated character reference\"", "docCharacters \" \"",
                "endElement a uri=1 root", "endDocument" } },
        { "capital X", "<a>&#X41;</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 267 1:7 \"Hex radix character refs must use 'x', not 'X'\"",
                "docCharacters \"A\"", "endElement a uri=1 root", "endDocument" } },
        { "a surrogate", "<a>&#xD800;</a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 224 1:12 \"Invalid character reference\"",
                "endElement a uri=1 root", "endDocument" } },
        { "past the last code point", "<a>&#x110000;</a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 224 1:14 \"Invalid character reference\"",
                "endElement a uri=1 root", "endDocument" } },
        { "a non-character", "<a>&#xFFFE;</a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 224 1:12 \"Invalid character reference\"",
                "endElement a uri=1 root", "endDocument" } },
        { "a control character in 1.0", "<a>&#1;</a>", kPlain,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 224 1:8 \"Invalid character reference\"" } },
        { "a control character in 1.1", "<?xml version='1.1'?><a>&#1;</a>", kPlain,
            { "XMLDecl version=\"1.1\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 root", "docCharacters \"\\u0001\"", "endElement a uri=1 root",
                "endDocument" } },
        { "text then a predefined reference", "<a>x&amp;y</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"x\"", "docCharacters \"&y\"",
                "endElement a uri=1 root", "endDocument" } },
        // What comes before a reference is delivered first.
        { "all five", "<a>&lt;&gt;&amp;&quot;&apos;</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"<\"", "docCharacters \">\"",
                "docCharacters \"&\"", "docCharacters \"\\\"\"", "docCharacters \"'\"",
                "endElement a uri=1 root", "endDocument" } },
        { "no name", "<a>&</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 226 1:5 \"Expected entity name for reference\"",
                "endElement a uri=1 root", "endDocument" } },
        { "no semicolon", "<a>&amp</a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 229 1:8 \"Unterminated entity reference\"",
                "docCharacters \"&\"", "endElement a uri=1 root", "endDocument" } },
        { "another entity", "<a>&foo;</a>", kPlain,
            { "startElement a uri=1 root", "error fatal XMLErrors 227 1:9 \"Entity 'foo' was not found\"" } },
        { "an entity the internal subset declares", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", kPlain,
            { "startElement a uri=1 root", "error fatal XMLErrors 227 1:37 \"Entity 'e' was not found\"" } },
        { "two brackets and a close angle", "<a>]]></a>", kPlain,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 262 1:7 \"The sequence ']]>' is not allowed in character data\"" } },
        { "three brackets", "<a>]]]></a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 262 1:8 \"The sequence ']]>' is not allowed in character data\"",
                "docCharacters \"]]]>\"", "endElement a uri=1 root", "endDocument" } },
        { "the close angle escaped", "<a>]]&gt;</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"]]\"", "docCharacters \">\"",
                "endElement a uri=1 root", "endDocument" } },
        { "line ends", "<a>\r\nx\ry\n</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"\\nx\\ny\\n\"", "endElement a uri=1 root",
                "endDocument" } },
        { "NEL in 1.0", "<a>\xC2\x85</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"\\u0085\"", "endElement a uri=1 root",
                "endDocument" } },
        { "NEL and LINE SEPARATOR in 1.1", "<?xml version='1.1'?><a>x\xC2\x85y\xE2\x80\xA8z</a>", kPlain,
            { "XMLDecl version=\"1.1\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 root", "docCharacters \"x\\ny\\nz\"", "endElement a uri=1 root",
                "endDocument" } },
        { "an invalid character", "<a>x\x01y</a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 196 1:6 \"Invalid character (Unicode: 0x1)\"",
                "docCharacters \"x\\u0001y\"", "endElement a uri=1 root", "endDocument" } },
        { "a character past the basic plane", "<a>\xF0\x90\x80\x80</a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"\\uD800\\uDC00\"", "endElement a uri=1 root",
                "endDocument" } },
    });
}

// A surrogate without its partner is an error, but with exit off the unit is still delivered
// unchanged. The literals use hex escapes because a universal character name may not stand for a
// surrogate.
TEST_F(WFXMLScannerTest, SurrogatesOutOfPairs)
{
    ScannerRig rig;
    // Each unit counts as one column. The lone trailing surrogate is the fifth unit and is
    // reported at 1:6; the lone leading one is the seventh and is reported at 1:8. The text
    // between and around them stays in one record.
    const std::string lone = utf16LEBytes(u"<a>x\xDC00y\xD800</a>", true);
    EXPECT_EQ(rig.scan(lone, kPlainGoOn),
        (Records { "startElement a uri=1 root",
            "error fatal XMLErrors 282 1:6 \"Got an unexpected trailing surrogate character\"",
            "error fatal XMLErrors 249 1:8 \"A leading surrogate character was not followed by a legal "
            "second "
            "character\"",
            "docCharacters \"x\\uDC00y\\uD800\"", "endElement a uri=1 root", "endDocument" }));
    // The first leading unit is followed by another leading one, which gives the error at 1:9. The
    // second leading unit then forms a proper pair with DC00, so there is one report and not two.
    const std::string twoLeading = utf16LEBytes(u"<a b='\xD800\xD800\xDC00'/>", true);
    EXPECT_EQ(rig.scan(twoLeading, kPlainGoOn),
        (Records { "error fatal XMLErrors 249 1:9 \"A leading surrogate character was not followed by a "
                   "legal second "
                   "character\"",
            "startElement a uri=1 empty root b{4294967295}=\"\\uD800\\uD800\\uDC00\"", "endDocument" }));
}

// CDATA content is delivered with the cdata mark and in a record of its own, apart from the text
// before it. Markup characters in it are plain data.
TEST_F(WFXMLScannerTest, CDATASections)
{
    // Of three brackets before the close angle, the first belongs to the data and the last two end
    // the section. Two invalid characters in one section give one report, for the first at 1:14,
    // and both are delivered. When the open bracket is missing, what follows is read as ordinary
    // text, so the would-be end of the section becomes an error of its own, 262. A section before
    // the root is reported at 1:9, right after the keyword, and its content is delivered
    // nonetheless.
    checkCases({
        { "inside", "<a>t<![CDATA[<x>&]]]></a>", kPlain,
            { "startElement a uri=1 root", "docCharacters \"t\"", "docCharacters cdata \"<x>&]\"",
                "endElement a uri=1 root", "endDocument" } },
        { "before the root", "<![CDATA[x]]><a/>", kPlainGoOn,
            { "error fatal XMLErrors 280 1:9 \"CDATA is not allowed outside the root element\"",
                "docCharacters cdata \"x\"", "startElement a uri=1 empty root", "endDocument" } },
        { "two invalid characters", "<a><![CDATA[\x01\x02]]></a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 196 1:14 \"Invalid character (Unicode: 0x1)\"",
                "docCharacters cdata \"\\u0001\\u0002\"", "endElement a uri=1 root", "endDocument" } },
        { "no bracket", "<a><![CDATA x]]></a>", kPlainGoOn,
            { "startElement a uri=1 root",
                "error fatal XMLErrors 261 1:12 \"Expected an open bracket ('[') here\"",
                "error fatal XMLErrors 262 1:17 \"The sequence ']]>' is not allowed in character data\"",
                "docCharacters \"x]]>\"", "endElement a uri=1 root", "endDocument" } },
        { "unterminated", "<a><![CDATA[ab", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 264 1:15 \"Unterminated CDATA section\"",
                "error fatal XMLErrors 292 1:15 \"An exception occurred! Type:UnexpectedEOFException, "
                "Message:The "
                "end of input was not expected\"" } },
    });
}

// ---------------------------------------------------------------------------
//  Tags
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, StartAndEndTags)
{
    // With namespaces on, an empty element is reported as a start and an end, without the empty
    // mark. A wrong end tag closes the open element without an endElement record; the right end
    // tag after it then finds nothing open, which is error 245 and an exception. After unknown
    // markup or a missing element name the scanner skips past the next '<'. In both cases that is
    // the '<' of the end tag, so the rest of the tag arrives as text and a stays open until the
    // input ends.
    checkCases({
        { "an empty element", "<a/>", kPlain, { "startElement a uri=1 empty root", "endDocument" } },
        { "an empty element with namespaces", "<a/>", kNS,
            { "startElement a uri=1 root", "endElement a uri=1 root", "endDocument" } },
        { "nested", "<a><b></b><c/></a>", kPlain,
            { "startElement a uri=1 root", "startElement b uri=1", "endElement b uri=1",
                "startElement c uri=1 empty", "endElement a uri=1 root", "endDocument" } },
        { "white space in the end tag", "<a></a \n>", kPlain,
            { "startElement a uri=1 root", "endElement a uri=1 root", "endDocument" } },
        { "another end tag", "<a></b>", kPlain,
            { "startElement a uri=1 root", "error fatal XMLErrors 202 1:6 \"Expected end of tag 'a'\"" } },
        { "another end tag, read on", "<a></b></a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 202 1:6 \"Expected end of tag 'a'\"",
                "error fatal XMLErrors 245 1:10 \"There are more end tags than start tags\"",
                "error fatal XMLErrors 292 1:12 \"An exception occurred! Type:RuntimeException, "
                "Message:Unbalanced start/end tags found, cannot continue\"" } },
        { "a longer end tag", "<a></ab>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 200 1:7 \"Unterminated end tag\"",
                "endElement a uri=1 root",
                "error fatal XMLErrors 206 1:7 \"Expected comment or processing instruction\"",
                "endDocument" } },
        { "left open", "<a><b>", kPlain,
            { "startElement a uri=1 root", "startElement b uri=1",
                "error fatal XMLErrors 274 1:7 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'b'\"" } },
        { "unknown markup", "<a>x<!y>z</a>", kPlainGoOn,
            { "startElement a uri=1 root", "docCharacters \"x\"",
                "error fatal XMLErrors 173 1:6 \"Expected comment or CDATA\"", "docCharacters \"/a>\"",
                "error fatal XMLErrors 274 1:14 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'a'\"",
                "endDocument" },
            true },
        { "no element name", "<a><>x</a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 183 1:5 \"Expected an element name\"",
                "docCharacters \"/a>\"",
                "error fatal XMLErrors 274 1:11 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'a'\"",
                "endDocument" },
            true },
        { "a slash not before the end", "<a/ >", kPlainGoOn,
            { "error fatal XMLErrors 198 1:4 \"Unterminated start tag, 'a'\"",
                "startElement a uri=1 empty root", "ignorableWhitespace \" \"",
                "error fatal XMLErrors 206 1:5 \"Expected comment or processing instruction\"",
                "endDocument" } },
        { "the input ends in a tag", "<a b='1'", kPlainGoOn,
            { "error fatal XMLErrors 207 1:9 \"Expected whitespace\"",
                "error fatal XMLErrors 292 1:9 \"An exception occurred! Type:UnexpectedEOFException, "
                "Message:The "
                "end of input was not expected\"" } },
    });
}

// A tag given up after its level was pushed is still reported with what
// was read of it, so that its end tag has a start.
TEST_F(WFXMLScannerTest, ATagGivenUpIsReportedWithTheAttributesReadSoFar)
{
    // When an attribute name is missing, the rest of the tag is skipped and b is closed by its own
    // end tag. A '<' ends the tag where it stands and is then read as the start of new markup. In
    // the case with d this gives error 183 at 1:15, skips to the '<' of b's end tag and leaves its
    // remainder as text. The end tag of a then meets the open b, which is error 202 at 1:22, and a
    // is still open when the input ends at 1:24.
    checkCases({
        { "no attribute name", "<a><b =\"1\"></b></a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 174 1:7 \"Expected an attribute name\"",
                "startElement b uri=1", "endElement b uri=1", "endElement a uri=1 root", "endDocument" } },
        { "no attribute name with namespaces", "<a><b =\"1\"></b></a>", kNSGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 174 1:7 \"Expected an attribute name\"",
                "startElement b uri=1", "endElement b uri=1", "endElement a uri=1 root", "endDocument" } },
        { "after an attribute", "<a><b c=\"1\" =></b></a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 174 1:13 \"Expected an attribute name\"",
                "startElement b uri=1 c{4294967295}=\"1\"", "endElement b uri=1", "endElement a uri=1 root",
                "endDocument" } },
        { "a '<' where the equal sign goes", "<a><b c=\"1\" d<></b></a>", kPlainGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 180 1:14 \"Expected equal sign\"",
                "error fatal XMLErrors 198 1:14 \"Unterminated start tag, 'b'\"",
                "startElement b uri=1 c{4294967295}=\"1\"",
                "error fatal XMLErrors 183 1:15 \"Expected an element "
                "name\"",
                "docCharacters \"/b>\"", "error fatal XMLErrors 202 1:22 \"Expected end of tag 'b'\"",
                "error fatal XMLErrors 274 1:24 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'a'\"",
                "endDocument" },
            true },
        { "a '<' where the value goes", "<a><b c=<></b></a>", kNSGoOn,
            { "startElement a uri=1 root", "error fatal XMLErrors 199 1:9 \"Expected an attribute value\"",
                "error fatal XMLErrors 198 1:9 \"Unterminated start tag, 'b'\"", "startElement b uri=1",
                "error fatal XMLErrors 183 1:10 \"Expected an element name\"", "docCharacters \"/b>\"",
                "error fatal XMLErrors 202 1:17 \"Expected end of tag 'b'\"",
                "error fatal XMLErrors 274 1:19 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'a'\"",
                "endDocument" },
            true },
    });
}

// ---------------------------------------------------------------------------
//  Attributes
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, Attributes)
{
    // Without namespaces an attribute carries the id 4294967295, which is 0xFFFFFFFF. A repeated
    // name is reported as soon as its equal sign is read, at 1:12, before the value; both
    // attributes are still delivered. A tab or line end written in a value becomes a blank, but a
    // tab given by reference stays a tab. When the equal sign is missing before a value, b takes
    // the value written for c and the name c is lost; when no value follows at all, the attribute
    // is dropped. Without quotes the attribute is kept with an empty value.
    checkCases({
        { "repeated", "<e a=\"1\" a=\"2\"/>", kPlainGoOn,
            { "error fatal XMLErrors 247 1:12 \"The attribute 'a' is already used in element 'e'\"",
                "startElement e uri=1 empty root a{4294967295}=\"1\" a{4294967295}=\"2\"", "endDocument" } },
        { "white space and references in a value", "<e a='x&#9;y\tz\nw'/>", kPlain,
            { "startElement e uri=1 empty root a{4294967295}=\"x\\ty z w\"", "endDocument" } },
        { "a pair from a reference", "<e a='&#x10000;z'/>", kPlain,
            { "startElement e uri=1 empty root a{4294967295}=\"\\uD800\\uDC00z\"", "endDocument" } },
        { "predefined references", "<e a=\"x&lt;y&quot;\"/>", kPlain,
            { "startElement e uri=1 empty root a{4294967295}=\"x<y\\\"\"", "endDocument" } },
        { "a '<' in a value", "<e a=\"<\"/>", kPlainGoOn,
            { "error fatal XMLErrors 248 1:8 \"A '<' character cannot be used in attribute 'a', except "
              "through "
              "&lt;\"",
                "startElement e uri=1 empty root a{4294967295}=\"<\"", "endDocument" } },
        { "an invalid character in a value", "<e a=\"\x01\"/>", kPlainGoOn,
            { "error fatal XMLErrors 218 1:8 \"Invalid character in attribute value a (Unicode: 0x1)\"",
                "startElement e uri=1 empty root a{4294967295}=\"\\u0001\"", "endDocument" } },
        { "no equal sign before the end", "<e a=\"x\" b/>", kPlainGoOn,
            { "error fatal XMLErrors 180 1:11 \"Expected equal sign\"",
                "startElement e uri=1 empty root a{4294967295}=\"x\"", "endDocument" } },
        { "no equal sign before a value", "<e b c=\"1\"/>", kPlainGoOn,
            { "error fatal XMLErrors 180 1:6 \"Expected equal sign\"",
                "startElement e uri=1 empty root b{4294967295}=\"1\"", "endDocument" } },
        { "no white space between", "<e b=\"1\"c=\"2\"/>", kPlainGoOn,
            { "error fatal XMLErrors 207 1:9 \"Expected whitespace\"",
                "startElement e uri=1 empty root b{4294967295}=\"1\" c{4294967295}=\"2\"", "endDocument" } },
        { "no quotes", "<e b=1/>", kPlainGoOn,
            { "error fatal XMLErrors 199 1:6 \"Expected an attribute value\"",
                "startElement e uri=1 empty root b{4294967295}=\"\"", "endDocument" } },
        { "a quoted string for a name", "<e \"x\" b=\"1\"/>", kPlainGoOn,
            { "error fatal XMLErrors 174 1:4 \"Expected an attribute name\"",
                "startElement e uri=1 empty root b{4294967295}=\"1\"", "endDocument" } },
        { "a '<' after a value", "<a b=\"1\"<c/>", kPlainGoOn,
            { "error fatal XMLErrors 207 1:9 \"Expected whitespace\"",
                "error fatal XMLErrors 198 1:9 \"Unterminated start tag, 'a'\"",
                "startElement a uri=1 root "
                "b{4294967295}=\"1\"",
                "startElement c uri=1 empty",
                "error fatal XMLErrors 274 1:13 \"The input ended before all started tags were ended. Last "
                "tag "
                "started was 'a'\"",
                "endDocument" },
            true },
        { "the input ends in a value", "<a b=\"1", kPlainGoOn,
            { "error fatal XMLErrors 292 1:8 \"An exception occurred! Type:UnexpectedEOFException, "
              "Message:The "
              "end of input was not expected\"" } },
        { "NEL in a value under 1.1", "<?xml version='1.1'?><a b='x\xC2\x85y'/>", kPlain,
            { "XMLDecl version=\"1.1\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "startElement a uri=1 empty root b{4294967295}=\"x y\"", "endDocument" } },
    });
}

// Only the first count entries of the attribute vector belong to a tag.
TEST_F(WFXMLScannerTest, ALaterTagReusesTheEntriesAndReportsItsOwnCount)
{
    // Notes the count and the size of the vector for every start tag, then passes the call on to
    // the recording base class.
    class CountRecorder : public RecordingDocumentHandler {
    public:
        void startElement(const XMLElementDecl& decl, const unsigned int uriId, const XMLCh* const prefix,
            const RefVectorOf<XMLAttr>& attrs, const unsigned int count, const bool isEmpty,
            const bool isRoot) override
        {
            // Count says how many entries belong to this tag, and the size says how many the
            // vector holds. A handler that went by the size would report attributes of an earlier
            // tag.
            counts.push_back(count);
            sizes.push_back(attrs.size());
            RecordingDocumentHandler::startElement(decl, uriId, prefix, attrs, count, isEmpty, isRoot);
        }
        std::vector<unsigned int> counts;
        std::vector<unsigned int> sizes;
    };
    // Both modes must pass a correct count, whether names are taken as they stand or split into
    // prefix and local name.
    for (const bool namespaces : { false, true }) {
        SCOPED_TRACE(namespaces ? "namespaces" : "plain");
        CountRecorder handler;
        // Declared before the scanner, so the pool is still there when the scanner is destroyed.
        XMLStringPool pool(109);
        // Takes the recorder as its document handler and null for the others. The scanner is made
        // directly here, as the rig brings handlers of its own.
        WFXMLScanner scanner(&handler, 0, 0, 0, 0);
        scanner.setURIStringPool(&pool);
        scanner.setDoNamespaces(namespaces);
        MemoryDocument doc("<r><e a='1' b='2' c='3' d='4' f='5'/><e x='1' y='2'/></r>");
        scanner.scanDocument(doc.source());
        // r has no attributes, the first e has five and the second e two.
        EXPECT_EQ(handler.counts, (std::vector<unsigned int> { 0, 5, 2 }));
        // The vector is empty for r and grows to five for the first e. It does not shrink for the
        // second, whose two attributes take the places of a and b while three old entries stay
        // behind them.
        EXPECT_EQ(handler.sizes, (std::vector<unsigned int> { 0, 5, 5 }));
    }
}

// ---------------------------------------------------------------------------
//  Namespaces
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, NamespaceDeclarations)
{
    // The ids follow a fixed plan: 1 is no namespace, 2 an unmapped prefix, 3 the xml namespace, 4
    // the xmlns namespace, and URIs of the document start at 5 in order of appearance. Prefixes
    // are resolved when the tag has been read, so one declared later in the same tag counts, and
    // an unmapped one is reported at the tag's end. A forbidden binding is reported but its
    // attribute is still delivered. An empty binding leaves p:x with id 1 under XML 1.0 and with
    // id 2 under 1.1, where the prefix is then unmapped.
    checkCases({
        { "prefixes and a default", "<p:a xmlns:p=\"u\" xmlns=\"d\"><p:b/><c x='1' p:y='2' xml:z='3'/></p:a>",
            kNS,
            { "startElement p:a uri=5 prefix=p root xmlns:p{4}=\"u\" xmlns{1}=\"d\"",
                "startElement p:b uri=5 prefix=p", "endElement p:b uri=5 prefix=p",
                "startElement c uri=6 x{1}=\"1\" p:y{5}=\"2\" xml:z{3}=\"3\"", "endElement c uri=6",
                "endElement p:a uri=5 prefix=p root", "endDocument" } },
        { "undeclaring the default", "<a xmlns=\"u\"><b xmlns=\"\"/><c/></a>", kNS,
            { "startElement a uri=5 root xmlns{1}=\"u\"", "startElement b uri=1 xmlns{1}=\"\"",
                "endElement b uri=1", "startElement c uri=5", "endElement c uri=5", "endElement a uri=5 root",
                "endDocument" } },
        // An element name keeps no namespace of its own from one tag to the
        // next.
        { "one name in several scopes",
            "<r><a/><x xmlns=\"u\"><a/></x><a/><y xmlns:p=\"v\"><a/><p:a/></y>"
            "<z xmlns:p=\"w\"><p:a/></z></r>",
            kNS,
            { "startElement r uri=1 root", "startElement a uri=1", "endElement a uri=1",
                "startElement x uri=5 xmlns{1}=\"u\"", "startElement a uri=5", "endElement a uri=5",
                "endElement x uri=5", "startElement a uri=1", "endElement a uri=1",
                "startElement y uri=1 xmlns:p{4}=\"v\"", "startElement a uri=1", "endElement a uri=1",
                "startElement p:a uri=6 prefix=p", "endElement p:a uri=6 prefix=p", "endElement y uri=1",
                "startElement z uri=1 xmlns:p{4}=\"w\"", "startElement p:a uri=7 prefix=p",
                "endElement p:a uri=7 prefix=p", "endElement z uri=1", "endElement r uri=1 root",
                "endDocument" } },
        { "declared later in the tag", "<a p:x=\"1\" xmlns:p=\"u\"/>", kNS,
            { "startElement a uri=1 root p:x{5}=\"1\" xmlns:p{4}=\"u\"", "endElement a uri=1 root",
                "endDocument" } },
        { "an empty binding in 1.0", "<a xmlns:p=\"\" p:x=\"1\"/>", kNSGoOn,
            { "error fatal XMLErrors 300 1:14 \"The value of the attribute 'xmlns:p' is invalid. Prefixed "
              "namespace bindings may not be empty.\"",
                "startElement a uri=1 root xmlns:p{4}=\"\" p:x{1}=\"1\"", "endElement a uri=1 root",
                "endDocument" } },
        // In 1.1 the empty value undeclares the prefix.
        { "an empty binding in 1.1", "<?xml version=\"1.1\"?><a xmlns:p=\"\" p:x=\"1\"/>", kNSGoOn,
            { "XMLDecl version=\"1.1\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
                "error fatal XMLErrors 277 1:45 \"The prefix 'p' has not been mapped to any URI\"",
                "startElement a uri=1 root xmlns:p{4}=\"\" p:x{2}=\"1\"", "endElement a uri=1 root",
                "endDocument" } },
        { "the prefix xmlns", "<a xmlns:xmlns=\"u\"/>", kNSGoOn,
            { "error fatal XMLErrors 301 1:19 \"The prefix 'xmlns' cannot be bound to any namespace "
              "explicitly.\"",
                "startElement a uri=1 root xmlns:xmlns{4}=\"u\"", "endElement a uri=1 root",
                "endDocument" } },
        { "the prefix xml elsewhere", "<a xmlns:xml=\"u\"/>", kNSGoOn,
            { "error fatal XMLErrors 303 1:17 \"The prefix 'xml' cannot be bound to any namespace other than "
              "its "
              "usual namespace.\"",
                "startElement a uri=1 root xmlns:xml{4}=\"u\"", "endElement a uri=1 root", "endDocument" } },
        { "the prefix xml where it belongs", "<a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/>", kNS,
            { "startElement a uri=1 root xmlns:xml{4}=\"http://www.w3.org/XML/1998/namespace\"",
                "endElement a uri=1 root", "endDocument" } },
        { "the default as xmlns", "<a xmlns=\"http://www.w3.org/2000/xmlns/\"/>", kNSGoOn,
            { "error fatal XMLErrors 302 1:41 \"The namespace for 'xmlns' cannot be bound to any prefix "
              "explicitly.\"",
                "startElement a uri=4 root xmlns{1}=\"http://www.w3.org/2000/xmlns/\"",
                "endElement a uri=4 root", "endDocument" } },
        { "the default as xml", "<a xmlns=\"http://www.w3.org/XML/1998/namespace\"/>", kNSGoOn,
            { "error fatal XMLErrors 304 1:48 \"The namespace for 'xml' cannot be bound to any prefix other "
              "than "
              "'xml'.\"",
                "startElement a uri=3 root xmlns{1}=\"http://www.w3.org/XML/1998/namespace\"",
                "endElement a uri=3 root", "endDocument" } },
        { "another prefix as xml", "<a xmlns:f=\"http://www.w3.org/XML/1998/namespace\"/>", kNSGoOn,
            { "error fatal XMLErrors 304 1:50 \"The namespace for 'xml' cannot be bound to any prefix other "
              "than "
              "'xml'.\"",
                "startElement a uri=1 root xmlns:f{4}=\"http://www.w3.org/XML/1998/namespace\"",
                "endElement a uri=1 root", "endDocument" } },
        { "another prefix as xmlns", "<a xmlns:f=\"http://www.w3.org/2000/xmlns/\"/>", kNSGoOn,
            { "error fatal XMLErrors 302 1:43 \"The namespace for 'xmlns' cannot be bound to any prefix "
              "explicitly.\"",
                "startElement a uri=1 root xmlns:f{4}=\"http://www.w3.org/2000/xmlns/\"",
                "endElement a uri=1 root", "endDocument" } },
        { "an unmapped prefix", "<a q:x=\"1\"/>", kNS,
            { "error fatal XMLErrors 277 1:13 \"The prefix 'q' has not been mapped to any URI\"" } },
        { "unmapped prefixes of one local name", "<e p:a=\"1\" q:a=\"2\"/>", kNSGoOn,
            { "error fatal XMLErrors 277 1:21 \"The prefix 'p' has not been mapped to any URI\"",
                "error fatal XMLErrors 277 1:21 \"The prefix 'q' has not been mapped to any URI\"",
                "startElement e uri=1 root p:a{2}=\"1\" q:a{2}=\"2\"", "endElement e uri=1 root",
                "endDocument" } },
        { "elements with the prefix xmlns", "<r><xmlns:e/><xmlns:e/></r>", kNSGoOn,
            { "startElement r uri=1 root",
                "error fatal XMLErrors 305 1:12 \"Element 'xmlns:e' cannot have 'xmlns' as its prefix.\"",
                "startElement xmlns:e uri=4 prefix=xmlns", "endElement xmlns:e uri=4 prefix=xmlns",
                "startElement xmlns:e uri=4 prefix=xmlns", "endElement xmlns:e uri=4 prefix=xmlns",
                "endElement r uri=1 root", "endDocument" } },
        { "without namespaces names are plain", "<p:a x:y:z='1'/>", kPlain,
            { "startElement p:a uri=1 empty root x:y:z{4294967295}=\"1\"", "endDocument" } },
        { "an unmapped prefix is reported at every use", "<r><q:a/><q:a/></r>", kNSGoOn,
            { "startElement r uri=1 root",
                "error fatal XMLErrors 277 1:10 \"The prefix 'q' has not been mapped to any URI\"",
                "startElement q:a uri=2 prefix=q", "endElement q:a uri=2 prefix=q",
                "error fatal XMLErrors 277 1:16 \"The prefix 'q' has not been mapped to any URI\"",
                "startElement q:a uri=2 prefix=q", "endElement q:a uri=2 prefix=q", "endElement r uri=1 root",
                "endDocument" } },
    });
}

// With namespaces on, a name may hold one colon, and not at either end. What happens to a name
// that breaks the rule depends on its owner: an attribute is dropped, while an element is kept,
// since its end tag has to find it.
TEST_F(WFXMLScannerTest, ColonRulesOfNames)
{
    // An attribute is reported after its value: x:y:z with its value ends at column 12, hence
    // 1:13. The attributes after it move up, so b and c are the two that remain. The element p:a:b
    // takes its prefix from the first colon and is found in the namespace of p, id 5. The element
    // with a colon at its end still has the prefix a, so the unmapped prefix gives a second error
    // at the end of the tag.
    checkCases({
        { "two colons in an attribute name", "<e x:y:z=\"1\" b=\"2\" c=\"3\"/>", kNSGoOn,
            { "error fatal XMLErrors 288 1:13 \"When namespaces are enabled, a name can have only one colon "
              "character\"",
                "startElement e uri=1 root b{1}=\"2\" c{1}=\"3\"", "endElement e uri=1 root",
                "endDocument" } },
        { "a colon at either end", "<e :a=\"1\" b:=\"2\" c=\"3\"/>", kNSGoOn,
            { "error fatal XMLErrors 289 1:10 \"When namespaces are enabled, the colon cannot be the first "
              "or last "
              "character\"",
                "error fatal XMLErrors 289 1:17 \"When namespaces are enabled, the colon cannot be the first "
                "or last "
                "character\"",
                "startElement e uri=1 root c{1}=\"3\"", "endElement e uri=1 root", "endDocument" } },
        { "an element name starting with a colon", "<:a/>", kNS,
            { "error fatal XMLErrors 289 1:4 \"When namespaces are enabled, the colon cannot be the first or "
              "last "
              "character\"" } },
        { "an element name ending with a colon", "<a:/>", kNSGoOn,
            { "error fatal XMLErrors 289 1:4 \"When namespaces are enabled, the colon cannot be the first or "
              "last "
              "character\"",
                "error fatal XMLErrors 277 1:6 \"The prefix 'a' has not been mapped to any URI\"",
                "startElement a: uri=2 prefix=a root", "endElement a: uri=2 prefix=a root", "endDocument" } },
        { "an element name with two colons", "<p:a:b xmlns:p=\"u\"/>", kNSGoOn,
            { "error fatal XMLErrors 288 1:7 \"When namespaces are enabled, a name can have only one colon "
              "character\"",
                "startElement p:a:b uri=5 prefix=p root xmlns:p{4}=\"u\"",
                "endElement p:a:b uri=5 prefix=p root", "endDocument" } },
    });
}

// Two prefixes bound to one namespace make the same attribute name.
TEST_F(WFXMLScannerTest, AttributesAreComparedByNamespaceAndLocalName)
{
    // Two checks are at work. The spelling is compared as the name is read, which gives 1:28 in
    // the second case. Namespace and local name can be compared only when the prefixes are known,
    // so the pair p:a and q:a is reported at the end of the tag, at 1:45. A pair that the first
    // check has reported is not reported again by the second.
    checkCases({
        { "one namespace, two prefixes", "<e xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>", kNS,
            { "error fatal XMLErrors 247 1:45 \"The attribute 'q:a' is already used in element 'e'\"" } },
        { "reported once when spelt alike", "<e xmlns:p=\"u\" p:a=\"1\" p:a=\"2\"/>", kNSGoOn,
            { "error fatal XMLErrors 247 1:28 \"The attribute 'p:a' is already used in element 'e'\"",
                "startElement e uri=1 root xmlns:p{4}=\"u\" p:a{5}=\"1\" p:a{5}=\"2\"",
                "endElement e uri=1 root", "endDocument" } },
        { "two namespaces", "<e xmlns:p=\"u\" xmlns:q=\"v\" p:a=\"1\" q:a=\"2\"/>", kNS,
            { "startElement e uri=1 root xmlns:p{4}=\"u\" xmlns:q{4}=\"v\" p:a{5}=\"1\" q:a{6}=\"2\"",
                "endElement e uri=1 root", "endDocument" } },
    });
}

// A tag with many attributes checks them through a hash set, a tag with a
// few one by one: with filler attributes around them, the same attributes
// give the same reports, in the same order, either way.
TEST_F(WFXMLScannerTest, ManyAttributesGiveTheReportsOfFew)
{
    // One set of attributes and the errors it must give, whatever the number of fillers between
    // head and tail.
    struct DuplicateCase {
        const char* name;
        // Attributes before and after the fillers.
        std::string head;
        std::string tail;
        bool namespaces;
        // In the order of the reports and without positions.
        Records errors;
    };
    // Builds the text of error 247 for a repeated attribute. The element is always e, as in the
    // documents built below.
    const auto used = [](const char* attr) {
        return std::string("XMLErrors 247 \"The attribute '") + attr + "' is already used in element 'e'\"";
    };
    // In the case with the first spelling again, the third attribute repeats the spelling of the
    // first, which is reported while reading. At the end of the tag q:x is found equal to the
    // first, and the third equal to q:x, which is spelt differently, so there are three reports in
    // all. In the last case the name d: is dropped by the colon rules both times, so it gives 289
    // twice and never counts as a repeat. Its f3 meets the filler of that name.
    const std::vector<DuplicateCase> cases = {
        { "spelt alike, far apart", "a='1'", "a='2'", false, { used("a") } },
        { "three times", "a='1' a='2'", "a='3'", false, { used("a"), used("a") } },
        { "two prefixes of one namespace", "xmlns:p='u' xmlns:q='u' p:x='1'", "q:x='2'", true, { used("q:x") } },
        // The third is spelt as the first: the second is its witness.
        { "the first spelling again", "xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'", "p:x='3'", true,
            { used("p:x"), used("q:x"), used("p:x") } },
        { "two namespaces", "xmlns:p='u' xmlns:q='v' p:x='1'", "q:x='2'", true, {} },
        { "an unbound prefix", "z:x='1'", "z:x='2'", true,
            { used("z:x"), "XMLErrors 277 \"The prefix 'z' has not been mapped to any URI\"",
                "XMLErrors 277 \"The prefix 'z' has not been mapped to any URI\"" } },
        { "a name the colon rules drop", "d:='1'", "f3='2' d:='3'", true,
            { "XMLErrors 289 \"When namespaces are enabled, the colon cannot be the first or last character\"",
                used("f3"),
                "XMLErrors 289 \"When namespaces are enabled, the colon cannot be the first or last character\"" } },
    };
    for (const DuplicateCase& c : cases) {
        // The fillers are numbered from 0, so f3 exists with 4 of them as well as with 40.
        for (const int fillers : { 4, 40 }) {
            SCOPED_TRACE(std::string(c.name) + ", fillers " + std::to_string(fillers));
            std::string doc = "<e " + c.head;
            // Where the head binds p, the fillers carry that prefix, so they too have to pass the
            // comparison by namespace. Elsewhere they are plain names. With two fillers the first
            // case would read: e with a='1', f0, f1 and a='2'.
            for (int n = 0; n < fillers; ++n)
                doc += (c.namespaces && c.head.find("xmlns:p") != std::string::npos ? " p:f" : " f")
                    + std::to_string(n) + "=''";
            doc += " " + c.tail + "/>";
            ScannerRig rig;
            // The scanner has to read on, or the list would stop at the first error and the order
            // of the later ones would go unchecked.
            rig.scan(doc, c.namespaces ? kNSGoOn : kPlainGoOn);
            Records errors;
            for (const std::string& record : rig.records()) {
                // Keeps the records that begin with this text; the 12 used below is its length.
                if (record.rfind("error fatal ", 0) != 0)
                    continue;
                // Domain and code, then the text without the position: the
                // columns move with the fillers.
                const std::size_t code = record.find(' ', 12);
                const std::size_t position = record.find(' ', code + 1);
                const std::size_t text = record.find(' ', position + 1);
                // For a record with XMLErrors 247 at 1:12, the three blanks are found at 21, 25
                // and 30. The first part is then the 13 characters from 12, domain and code, and
                // the second starts with the blank before the quoted text, which keeps the two
                // parts separated.
                errors.push_back(record.substr(12, position - 12) + record.substr(text));
            }
            EXPECT_EQ(errors, c.errors);
        }
    }
}

// A name dropped by the colon rules must not stay among the first count
// entries when the vector grew for it.
TEST_F(WFXMLScannerTest, ADroppedAttributeOfANewScannerLeavesTheRestInPlace)
{
    // A new rig matters here: its scanner has read no tag yet, so there are no entries to reuse
    // and the vector has to grow for the very name that is dropped.
    ScannerRig rig;
    // Count is 2 at the end, so b and c must lie at 0 and 1. If the entry of x:y:z stayed in
    // front, the record would show it and lose c.
    EXPECT_EQ(rig.scan("<e x:y:z=\"1\" b=\"2\" c=\"3\"/>", kNSGoOn),
        (Records {
            "error fatal XMLErrors 288 1:13 \"When namespaces are enabled, a name can have only one colon "
            "character\"",
            "startElement e uri=1 root b{1}=\"2\" c{1}=\"3\"", "endElement e uri=1 root", "endDocument" }));
    // Wider than before: the vector grows again after dropping.
    EXPECT_EQ(rig.scan("<e a=\"1\" b=\"2\" c=\"3\" d:=\"4\" e=\"5\"/>", kNSGoOn),
        (Records {
            "error fatal XMLErrors 289 1:28 \"When namespaces are enabled, the colon cannot be the first or "
            "last character\"",
            "startElement e uri=1 root a{1}=\"1\" b{1}=\"2\" c{1}=\"3\" e{1}=\"5\"",
            "endElement e uri=1 root", "endDocument" }));
}

// ---------------------------------------------------------------------------
//  Documents one after another
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, EveryDocumentStartsAsXML10)
{
    // One rig for both documents, because the test is about what the first leaves behind in the
    // scanner.
    ScannerRig rig;
    EXPECT_EQ(rig.scan("<?xml version='1.1'?><a>&#1;</a>"),
        (Records { "XMLDecl version=\"1.1\" encoding=\"\" standalone=\"\" actual=\"UTF-8\"",
            "startElement a uri=1 root", "docCharacters \"\\u0001\"", "endElement a uri=1 root",
            "endDocument" }));
    EXPECT_EQ(rig.scanner().getXMLVersion(), XMLReader::XMLVersion1_1);
    // The second document has no declaration to set a version. The reference to character 1, legal
    // in the first document, must be an error again.
    EXPECT_EQ(rig.scan("<a>&#1;</a>"),
        (Records {
            "startElement a uri=1 root", "error fatal XMLErrors 224 1:8 \"Invalid character reference\"" }));
    EXPECT_EQ(rig.scanner().getXMLVersion(), XMLReader::XMLVersion1_0);
    // The reader manager keeps a version of its own, so resetting the scanner's alone would not be
    // enough.
    EXPECT_EQ(rig.scanner().getReaderMgr()->getXMLVersion(), XMLReader::XMLVersion1_0);
}

TEST_F(WFXMLScannerTest, ElementNamesWithThePrefixXmlnsAreReportedOncePerDocument)
{
    ScannerRig rig;
    // The second round shows that the scanner's note of having reported the name is cleared with
    // the document. Without that the second document would give no error at all.
    for (int document = 0; document < 2; ++document) {
        rig.scan("<r><xmlns:e/><xmlns:e/></r>", kNSGoOn);
        EXPECT_EQ(rig.codes(), (std::vector<unsigned int> { 305 }));
    }
}

// A progressive parse left unfinished does not go on under the next
// document.
TEST_F(WFXMLScannerTest, AScanDropsTheReadersOfAnUnfinishedProgressiveParse)
{
    // The rig's scanner is used both for the progressive parse and for the whole scan that
    // interrupts it.
    ScannerRig rig;
    MemoryDocument first("<a><b/><c/></a>");
    XMLPScanToken token;
    ASSERT_TRUE(rig.scanner().scanFirst(first.source(), token));
    // This step leaves the parse inside the root, with b, c and the end tag of the first document
    // still unread.
    ASSERT_TRUE(rig.scanner().scanNext(token));
    // A reader left over from the first document would add its elements to these records.
    EXPECT_EQ(rig.scan("<x/>"), (Records { "startElement x uri=1 empty root", "endDocument" }));
}

// ---------------------------------------------------------------------------
//  Progressive scans and their tokens
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, ProgressiveScanGivesOneTokenPerStep)
{
    // The scanner is called directly here, since the rig's own progressive scan runs through all
    // steps at once.
    ScannerRig rig;
    MemoryDocument doc("<?pi?><a>x<b/>&amp;</a><!--c-->");
    XMLPScanToken token;
    ASSERT_TRUE(rig.scanner().scanFirst(doc.source(), token));
    // scanFirst reads the prolog and stops before the root, so the processing instruction has been
    // reported and a has not.
    EXPECT_EQ(rig.records().back(), "docPI pi \"\"");
    // The root's end takes the markup after it and the document's end along.
    const Records steps[] = {
        { "startElement a uri=1 root" },
        { "docCharacters \"x\"" },
        { "startElement b uri=1 empty" },
        { "docCharacters \"&\"" },
        { "endElement a uri=1 root", "docComment \"c\"", "endDocument" },
    };
    // Text, a tag and a reference each take a step of their own. The step that ends the document
    // still returns true.
    for (const Records& step : steps) {
        // The records pile up over the whole parse; the position noted here cuts out those of this
        // one step.
        const std::size_t before = rig.records().size();
        ASSERT_TRUE(rig.scanner().scanNext(token));
        EXPECT_EQ(Records(rig.records().begin() + static_cast<long>(before), rig.records().end()), step);
    }
    // Only the call after the last step returns false, and it adds no record.
    EXPECT_FALSE(rig.scanner().scanNext(token));
    EXPECT_EQ(rig.records().back(), "endDocument");
}

// A token belongs to the scanFirst that filled it. Beginning another progressive scan on the same
// scanner makes the older token invalid, even when the source is the same.
TEST_F(WFXMLScannerTest, ATokenOfAnEarlierDocumentIsRefused)
{
    ScannerRig rig;
    MemoryDocument doc("<a><b/></a>");
    XMLPScanToken token;
    ASSERT_TRUE(rig.scanner().scanFirst(doc.source(), token));
    // A second token, so that the first keeps what the first scanFirst wrote to it.
    XMLPScanToken again;
    ASSERT_TRUE(rig.scanner().scanFirst(doc.source(), again));
    ThrownInfo info;
    // The old token is refused with an exception; a mere false could be taken for the end of the
    // document.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { rig.scanner().scanNext(token); }, XMLExcepts::CallScanNextIllegalTime, &info));
    EXPECT_EQ(info.message, u"The call to scanNext() is illegal at this time");
    // The refused call has not disturbed the scan in progress, which goes on with its own token.
    EXPECT_TRUE(rig.scanner().scanNext(again));
}

TEST_F(WFXMLScannerTest, AFatalErrorEndsTheProgressiveScan)
{
    ScannerRig rig;
    // The reference to character 0 is illegal, and it stands behind the start tag so that one step
    // can succeed before the error.
    MemoryDocument doc("<a>&#0;<b/></a>");
    XMLPScanToken token;
    ASSERT_TRUE(rig.scanner().scanFirst(doc.source(), token));
    // The first step reports the start of a and the second runs into the reference. A false result
    // thus means either an error or the regular end, and the caller has to look at the errors to
    // tell them apart.
    EXPECT_TRUE(rig.scanner().scanNext(token));
    EXPECT_FALSE(rig.scanner().scanNext(token));
    EXPECT_EQ(rig.codes(), (std::vector<unsigned int> { 224 }));
    // After the fatal error the readers have been released, and the manager is left without a
    // current one. The elements after the error cannot be read by a further step.
    EXPECT_TRUE(rig.scanner().getReaderMgr()->isEmpty());
    EXPECT_EQ(rig.scanner().getReaderMgr()->getCurrentReader(), nullptr);
}

// ---------------------------------------------------------------------------
//  Settings and limits
// ---------------------------------------------------------------------------

TEST_F(WFXMLScannerTest, WithoutHandlersADocumentIsStillCheckedAndCounted)
{
    // Stays alive longer than the scanner made after it, which works with the pool.
    XMLStringPool pool(109);
    // All handlers are null, so each report has to be guarded by a test in the scanner. The
    // document below contains a declaration, a comment, attributes, text, a reference, a CDATA
    // section and a processing instruction to reach many of these places.
    WFXMLScanner scanner(0, 0, 0, 0, 0);
    scanner.setURIStringPool(&pool);
    // With exit on, the first error would end the scan and the count would be 1.
    scanner.setExitOnFirstFatal(false);
    MemoryDocument doc("<?xml version='1.0'?><!--c--><a b='1' b='2'>x&amp;&#0;<![CDATA[y]]></a><?p?>");
    scanner.scanDocument(doc.source());
    // The two are the repeated attribute b and the reference to character 0. They are counted
    // although no error handler hears of them.
    EXPECT_EQ(scanner.getErrorCount(), 2);
    EXPECT_EQ(u16(scanner.getName()), u"WFXMLScanner");
    // This scanner loads no grammar and has no pool of entity declarations, so both calls answer
    // null.
    EXPECT_EQ(scanner.loadGrammar(doc.source(), 0), nullptr);
    EXPECT_EQ(scanner.getEntityDeclPool(), nullptr);
}

// References to the five predefined entities count towards the limit, in attribute values as well
// as in text. Character references do not.
TEST_F(WFXMLScannerTest, TheApplicationsLimitCountsPredefinedReferences)
{
    // Declared before the rig, so it outlives the scanner that is given its address.
    SecurityManager limits;
    limits.setEntityExpansionLimit(2);
    ScannerRig rig;
    rig.scanner().setSecurityManager(&limits);
    // The count goes 1 for the reference in the value of b and 2 for the ampersand; the reference
    // to 65 adds nothing and gives A. The next one would be the third, more than the 2 allowed,
    // and is reported at 1:27, after its 26 characters have been read.
    EXPECT_EQ(rig.scan("<a b='&lt;'>&amp;&#65;&gt;</a>"),
        (Records { "startElement a uri=1 root b{4294967295}=\"<\"", "docCharacters \"&\"",
            "docCharacters \"A\"",
            "error fatal XMLErrors 172 1:27 \"The parser has encountered more than '2' entity expansions in "
            "this "
            "document; this is the limit imposed by the application.\"" }));
    // The count starts again with each document.
    EXPECT_EQ(rig.scan("<a>&amp;&amp;</a>"),
        (Records { "startElement a uri=1 root", "docCharacters \"&\"", "docCharacters \"&\"",
            "endElement a uri=1 root", "endDocument" }));
}

// Covers the two flags that bear on how a missing entity is treated, standalone and the one for an
// external DTD. In either state an unknown name gives error 227 here.
TEST_F(WFXMLScannerTest, AStandaloneDocumentReportsEveryOtherEntity)
{
    ScannerRig rig;
    // This false is not a lasting setting: after the scans below the flag reads true again.
    rig.scanner().setNoExternalDTD(false);
    rig.scan("<?xml version='1.0' standalone='yes'?><a>&e;</a>");
    // The declaration sets the flag, and it can still be read after the scan was ended by the
    // error.
    EXPECT_TRUE(rig.scanner().getStandalone());
    EXPECT_EQ(rig.codes(), (std::vector<unsigned int> { 227 }));
    // Each document starts with neither flag of its own.
    rig.scan("<a/>");
    EXPECT_FALSE(rig.scanner().getStandalone());
    EXPECT_TRUE(rig.scanner().getNoExternalDTD());
}

TEST_F(WFXMLScannerTest, AMissingDocumentIsReportedByItsSourcesFlag)
{
    // The file does not exist in either round. A new rig for each keeps the report of the first
    // from being counted in the second.
    for (const bool fatal : { true, false }) {
        ScannerRig rig;
        LocalFileInputSource missing(XStr("/nonexistent/tolvar/doc.xml"));
        // The flag belongs to the source and not to the scanner, so the caller can choose for each
        // document.
        missing.setIssueFatalErrorIfNotFound(fatal);
        // The scan does not throw in either round; the failure arrives as a single report.
        rig.scanner().scanDocument(missing);
        ASSERT_EQ(rig.handlers().errors.reports().size(), 1u);
        // With the flag set the report is the fatal 292. Without it the code is 7, and the message
        // inside is a warning, while the rest of the text stays the same.
        EXPECT_EQ(rig.handlers().errors.reports()[0].code, fatal ? 292u : 7u);
        EXPECT_EQ(rig.handlers().errors.reports()[0].text,
            fatal ? u"An exception occurred! Type:RuntimeException, Message:The primary document entity "
                    u"could not "
                    u"be opened. Id=/nonexistent/tolvar/doc.xml"
                  : u"An exception occurred! Type:RuntimeException, Message:Warning: The primary document "
                    u"entity "
                    u"could not be opened. Id=/nonexistent/tolvar/doc.xml");
    }
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// ---------------------------------------------------------------------------
//  The quick path of buffered tags
// ---------------------------------------------------------------------------

// Tags written the plain way are taken from the reader's buffer at once;
// with line ends between their attributes the same tags take the long way.
// Both must give the same events, also where tags cross the end of the
// reader's buffer.
std::string randomDocument(std::mt19937& random, const bool spreadOut, const unsigned int elements)
{
    // The prefixes p, q and hh are the ones the root declares, so no name is unmapped. The seven
    // names also stay different when compared by namespace and local name.
    static const char* const names[] = { "a", "p:b", "cc", "q:dd", "e-1", "f.g", "hh:i" };
    // Covers the empty value, blanks, an entity reference, a character reference that gives two
    // units, a quote and letters of two bytes in UTF-8.
    static const char* const values[]
        = { "", "v", "some words", "x&amp;y", "&#x10000;", "t\"q", "\xC3\xA9t\xC3\xA9" };
    // The compact and the spread form differ only in white space inside tags, which is not
    // reported, so the events can be compared one to one. Nothing that depends on spreadOut may
    // draw a random number, or the two documents would drift apart.
    const char* const separator = spreadOut ? "\n  " : " ";
    std::string doc = "<root xmlns:p='u1' xmlns:q='u2' xmlns:hh='u3'>";
    // Counts the elements open below the root.
    unsigned int open = 0;
    for (unsigned int n = 0; n < elements; ++n) {
        doc += "<";
        doc += names[random() % 7];
        const unsigned int attrs = random() % 5;
        // Remembers the names this tag already has. A second draw of a name is skipped, as a
        // repeated attribute would be an error, so a tag may end up with fewer attributes than
        // drawn.
        bool used[7] = {};
        for (unsigned int a = 0; a < attrs; ++a) {
            const unsigned int which = random() % 7;
            if (used[which])
                continue;
            used[which] = true;
            const char* const value = values[random() % 7];
            // The value with a quote in it has to stand between apostrophes, or the quote would
            // end it early.
            const bool apostrophes = std::string(value).find('"') != std::string::npos;
            doc += separator;
            doc += names[which];
            doc += spreadOut ? " = " : "=";
            doc += apostrophes ? "'" : "\"";
            doc += value;
            doc += apostrophes ? "'" : "\"";
        }
        // About one element in three is closed in itself and never counts as open.
        if (random() % 3 == 0) {
            doc += spreadOut ? "\n/>" : "/>";
        } else {
            doc += ">text";
            ++open;
            // At most three elements stay open below the root: a fourth is closed at once. In that
            // case no number is drawn, but since open has the same value in both forms, the
            // sequence stays in step.
            if (open > 3 || random() % 2) {
                // A placeholder for the end tag of the innermost open element; closeTags puts in
                // the name.
                doc += "</x>";
                --open;
            }
        }
    }
    // The root and any elements still open are left without end tags, so the text is not well
    // formed until closeTags has run over it.
    return doc;
}

// The end tags of the random documents name the element they close.
std::string closeTags(const std::string& doc)
{
    // Copies the text from left to right and keeps a stack of the open names. At a placeholder the
    // innermost name is written and popped, at a start tag the whole tag is copied, and other
    // characters go over one by one.
    std::string out;
    std::vector<std::string> open;
    for (std::size_t i = 0; i < doc.size();) {
        if (doc.compare(i, 4, "</x>") == 0) {
            // The stack cannot be empty here: the root is pushed first, and randomDocument writes
            // a placeholder only for an element it has just opened.
            out += "</" + open.back() + ">";
            open.pop_back();
            i += 4;
            continue;
        }
        if (doc[i] == '<' && doc[i + 1] != '/') {
            // The name ends at a blank, a line end, a slash or a close angle, which covers both
            // ways of writing a tag. For a spread tag such as e-1 followed by a line end and
            // attributes, this gives e-1.
            std::size_t end = doc.find_first_of(" \n/>", i + 1);
            const std::string name = doc.substr(i + 1, end - i - 1);
            std::size_t close = i;
            char quote = 0;
            // Finds the close angle that ends the tag. Inside a value only the same kind of quote
            // ends it, so the value t"q between apostrophes does not throw the search off.
            for (; close < doc.size(); ++close) {
                if (quote) {
                    if (doc[close] == quote)
                        quote = 0;
                } else if (doc[close] == '"' || doc[close] == '\'') {
                    quote = doc[close];
                } else if (doc[close] == '>') {
                    break;
                }
            }
            // A slash before the close angle means the element is already closed, so no end tag
            // may be written for it later.
            if (doc[close - 1] != '/')
                open.push_back(name);
            out += doc.substr(i, close + 1 - i);
            i = close + 1;
            continue;
        }
        out += doc[i++];
    }
    // Closes what randomDocument left open, from the innermost element to the root.
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
    }
    return out;
}

class WFXMLScannerQuickPathTest : public LibraryFixture { };

TEST_F(WFXMLScannerQuickPathTest, BufferedTagsGiveTheEventsOfTheFullScan)
{
    // Namespaces change how a tag is handled after its names are read, so both modes are compared.
    for (const bool namespaces : { false, true }) {
        for (unsigned int seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (namespaces ? " with namespaces" : ""));
            // Large enough for tags to cross the reader's buffer of 16 K
            // characters several times.
            const unsigned int elements = seed < 4 ? 40 : 6000;
            // Two generators with the same seed give the same draws, so both documents have the
            // same elements, attributes and values.
            std::mt19937 compact(seed);
            std::mt19937 spread(seed);
            const std::string quick = closeTags(randomDocument(compact, false, elements));
            const std::string full = closeTags(randomDocument(spread, true, elements));
            ScannerRig rig;
            const Records quickEvents = rig.scan(quick, { namespaces, true });
            // The documents are meant to be free of errors. With exit on, an error would cut both
            // lists short, and equal stumps would prove nothing. The start of the document is
            // printed to help find the cause.
            ASSERT_TRUE(rig.codes().empty()) << quick.substr(0, 400);
            const Records fullEvents = rig.scan(full, { namespaces, true });
            ASSERT_TRUE(rig.codes().empty());
            EXPECT_EQ(quickEvents, fullEvents);
            // Two empty lists would be equal as well. Every element gives at least its
            // startElement record, so the list has to be longer than the number of elements.
            EXPECT_GT(quickEvents.size(), elements);
        }
    }
}

// What the quick path leaves to the full scan still gives the full scan's
// reports.
TEST_F(WFXMLScannerQuickPathTest, TagsWithProblemsAreLeftToTheFullScan)
{
    // Each tag is written compactly but holds something that needs the full treatment: a repeated
    // name, a declaration that affects the tag's own prefix, a tab that becomes a blank, or a name
    // cut off by the end of the input. The repeat is reported at 1:12, the position the attribute
    // tests expect, and the cut name at 1:5, after its four characters.
    const std::vector<Case> cases = {
        { "a repeated attribute", "<e a='1' a='2'/>", kNSGoOn,
            { "error fatal XMLErrors 247 1:12 \"The attribute 'a' is already used in element 'e'\"",
                "startElement e uri=1 root a{1}=\"1\" a{1}=\"2\"", "endElement e uri=1 root",
                "endDocument" } },
        { "a namespace declaration", "<p:e xmlns:p='u'/>", kNS,
            { "startElement p:e uri=5 prefix=p root xmlns:p{4}=\"u\"", "endElement p:e uri=5 prefix=p root",
                "endDocument" } },
        { "a tab in a value", "<e a='x\ty'/>", kPlain,
            { "startElement e uri=1 empty root a{4294967295}=\"x y\"", "endDocument" } },
        { "a name at the end of the input", "<eee", kPlain,
            { "error fatal XMLErrors 292 1:5 \"An exception occurred! Type:UnexpectedEOFException, "
              "Message:The end "
              "of input was not expected\"" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scanner for each case, so no names or buffers from an earlier tag can influence
        // how the tag is read.
        ScannerRig rig;
        EXPECT_EQ(rig.scan(c.doc, c.settings), c.events);
    }
}

// ---------------------------------------------------------------------------
//  Memory and depth
// ---------------------------------------------------------------------------

// From the element given on, counts what the scanner's manager allocates.
class AllocationWatch : public RecordingDocumentHandler {
public:
    // Keeps a reference to the manager, which must therefore outlive the watch. markAt counts
    // start tags from 1, with the root as the first.
    AllocationWatch(const CountingMemoryManager& manager, const unsigned int markAt)
        : fManager(manager)
        , fMarkAt(markAt)
    {
    }
    // Starts the element count again, so the mark is set by position within one document.
    void resetDocument() override { fElements = 0; }
    void startElement(const XMLElementDecl&, const unsigned int, const XMLCh* const,
        const RefVectorOf<XMLAttr>&, const unsigned int, const bool, const bool) override
    {
        // Takes the reading once, when the count is exactly at the mark; later elements leave it
        // alone.
        if (++fElements == fMarkAt)
            fAtMark = fManager.allocations();
    }
    // These do nothing, so the base class does not record thousands of events.
    void docCharacters(const XMLCh* const, const unsigned int, const bool) override { }
    void endElement(const XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override { }
    // The difference covers everything from the marked start tag to the end. For a document with
    // fewer elements than the mark, no reading was taken, and the result would be the total of all
    // allocations.
    void endDocument() override { fAfterMark = fManager.allocations() - fAtMark; }

    std::size_t fAfterMark = 0;

private:
    const CountingMemoryManager& fManager;
    const unsigned int fMarkAt;
    unsigned int fElements = 0;
    std::size_t fAtMark = 0;
};

TEST_F(WFXMLScannerTest, OnceEveryTagShapeWasSeenNothingIsAllocated)
{
    // Each of the 2000 rounds adds three elements, p:item, x and row. The hundredth start tag is
    // therefore the row of round 33, by which time each kind of tag has been read many times.
    std::string doc = "<r xmlns:p='u'>";
    for (int n = 0; n < 2000; ++n)
        doc += "<p:item id='i" + std::to_string(n) + "' note='some text'>a &amp; b<x/>\n</p:item>"
            + "<row a='1' b='2' c='3' d='four' e='&#233;'/>";
    doc += "</r>";
    for (const bool namespaces : { false, true }) {
        SCOPED_TRACE(namespaces ? "namespaces" : "plain");
        CountingMemoryManager manager;
        // The pool shares the counting manager, so a URI added again for each tag would show in
        // the count too.
        XMLStringPool pool(109, &manager);
        // After the mark the ids still grow from i33 to i1999, so the buffers must have room for a
        // slightly longer value without a new allocation.
        AllocationWatch watch(manager, 100);
        WFXMLScanner scanner(&watch, 0, 0, 0, 0, &manager);
        scanner.setURIStringPool(&pool);
        scanner.setDoNamespaces(namespaces);
        MemoryDocument source(doc);
        scanner.scanDocument(source.source());
        // An error would end the scan early, and the check of the allocations would cover only
        // part of the document.
        EXPECT_EQ(scanner.getErrorCount(), 0);
        EXPECT_EQ(watch.fAfterMark, 0u);
    }
}

// The prefix lookup only visits elements that declare something, so depth
// costs nothing per element.
TEST_F(WFXMLScannerTest, AHundredThousandLevelsScanWithNamespaces)
{
    // The outer d declares p, and the 99999 elements inside it use the prefix without declaring
    // anything. Each of them has to find a binding made at the very top.
    const unsigned int depth = 100000;
    std::string deep = "<d xmlns:p='u'>";
    for (unsigned int n = 1; n < depth; ++n)
        deep += "<p:d>";
    for (unsigned int n = 1; n < depth; ++n)
        deep += "</p:d>";
    deep += "</d>";
    ScannerRig rig;
    const Records events = rig.scan(deep, kNS);
    // 100000 start tags, as many end tags and the endDocument make 200001 records.
    ASSERT_EQ(events.size(), 2 * depth + 1);
    // The last start tag, at the greatest depth, still resolves p to 5. The record after it is the
    // first end tag, which has to give the same id and prefix.
    EXPECT_EQ(events[depth - 1], "startElement p:d uri=5 prefix=p");
    EXPECT_EQ(events[depth], "endElement p:d uri=5 prefix=p");
    EXPECT_EQ(events.back(), "endDocument");
}

} // namespace
} // namespace tolvar::test
