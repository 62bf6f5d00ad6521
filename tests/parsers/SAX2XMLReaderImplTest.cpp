/*
 * Checks the SAX2 reader from its callers' side: what its handlers receive, and how its features,
 * properties and handler setters reach the scanner behind it. Most tests parse a short text and
 * compare the recorded events, in order, with a literal list, while others call the reader's
 * doctype callbacks directly without parsing. The fixture's handlers write to one shared log, so
 * the order between content, lexical and declaration events is checked too. That log has to be
 * cleared between steps that compare it whole. Settings stay on a reader from one parse to the
 * next, and several tests build on that.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/SAXNotRecognizedException.hpp>
#include <tolvar/sax/SAXNotSupportedException.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingDocumentHandler.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

class SAX2XMLReaderImplTest : public LibraryFixture {
protected:
    // The source keeps its own copy of the text.
    static std::unique_ptr<MemBufInputSource> source(const std::string& text)
    {
        // The buffer is exactly as long as the text, with no terminating null, so the length
        // passed to the source is what bounds the reading. The last argument, true, hands the
        // buffer over, which is why nothing is deleted here.
        XMLByte* const bytes = new XMLByte[text.size()];
        std::memcpy(bytes, text.data(), text.size());
        return std::make_unique<MemBufInputSource>(bytes, static_cast<unsigned int>(text.size()), "doc", true);
    }

    // The content events of one parse from memory, without the document's
    // start and end.
    Records parseText(SAX2XMLReaderImpl& reader, const std::string& text)
    {
        // Clearing before the parse and not after it lets a test query the log again once this
        // returns, for example for error records that the filter below leaves out.
        log.clear();
        reader.setContentHandler(&content);
        // The temporary source lives until the end of this statement, so it outlasts the parse.
        reader.parse(*source(text));
        return log.only({ "startElement", "endElement", "startPrefixMapping", "endPrefixMapping", "characters",
            "comment", "startCDATA", "endCDATA", "pi" });
    }

    // Declared before the handlers that take its address, so it is constructed before them and
    // destroyed after them.
    EventLog log;
    RecordingContentHandler content { &log };
    RecordingLexicalHandler lexical { &log };
    RecordingDeclHandler decls { &log };
    RecordingDTDHandler dtd { &log };
};

TEST_F(SAX2XMLReaderImplTest, NamespaceDeclarationsBecomePrefixMappingsAroundTheElement)
{
    // One default and one prefixed declaration show both forms of mapping. The ends come in the
    // reverse order of the starts, after the element's own end.
    const std::string text = "<e xmlns='u' xmlns:p='v' a='1'/>";
    SAX2XMLReaderImpl reader;
    EXPECT_EQ(parseText(reader, text),
        (Records { "startPrefixMapping \"\" \"u\"", "startPrefixMapping \"p\" \"v\"", "startElement {u}e e a=\"1\"",
            "endElement {u}e e", "endPrefixMapping \"p\"", "endPrefixMapping \"\"" }));

    // With this feature on, the declarations also appear as attributes in their document order,
    // and the mapping events stay as they were.
    reader.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    EXPECT_EQ(parseText(reader, text),
        (Records { "startPrefixMapping \"\" \"u\"", "startPrefixMapping \"p\" \"v\"",
            "startElement {u}e e xmlns=\"u\" xmlns:p=\"v\" a=\"1\"", "endElement {u}e e", "endPrefixMapping \"p\"",
            "endPrefixMapping \"\"" }));

    // The prefixes feature is still on from the step above, so xmlns:p remains among the
    // attributes. Without namespace processing there are no mapping events, the URI is empty and
    // the local name is the whole name p:e.
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    EXPECT_EQ(parseText(reader, "<p:e xmlns:p='v' a='1'><f/></p:e>"),
        (Records { "startElement {}p:e p:e xmlns:p=\"v\" a=\"1\"", "startElement {}f f", "endElement {}f f",
            "endElement {}p:e p:e" }));
}

TEST_F(SAX2XMLReaderImplTest, PrefixedElementsAndAttributesCarryTheirNamespaces)
{
    // No default namespace is declared here, so the unprefixed c gets an empty URI although its
    // parent is in urn:p.
    SAX2XMLReaderImpl reader;
    EXPECT_EQ(parseText(reader, "<p:a xmlns:p='urn:p'><p:b p:x='1' y='2'>t</p:b><c/></p:a>"),
        (Records { "startPrefixMapping \"p\" \"urn:p\"", "startElement {urn:p}a p:a",
            "startElement {urn:p}b p:b p:x=\"1\" y=\"2\"", "characters \"t\"", "endElement {urn:p}b p:b",
            "startElement {}c c", "endElement {}c c", "endElement {urn:p}a p:a", "endPrefixMapping \"p\"" }));
}

// Mappings in force are kept whatever their number: 40 nested elements each
// declaring one, and one element declaring 40.
TEST_F(SAX2XMLReaderImplTest, AnyNumberOfMappingsInForceParsesCleanly)
{
    // The nested text has element e0 declaring p0, and so on to e39 with p39, so the mappings pile
    // up by depth. The other text puts q0 to q39 on a single element.
    std::string nested, many = "<r";
    for (int index = 0; index < 40; ++index) {
        nested += "<e" + std::to_string(index) + " xmlns:p" + std::to_string(index) + "='urn:" + std::to_string(index) + "'>";
        many += " xmlns:q" + std::to_string(index) + "='urn:" + std::to_string(index) + "'";
    }
    // Closing from 39 down to 0 keeps the nested text well-formed.
    for (int index = 39; index >= 0; --index)
        nested += "</e" + std::to_string(index) + ">";
    // The child uses the last prefix declared, so resolving it needs the fortieth mapping to have
    // been kept.
    many += "><q39:x/></r>";

    SAX2XMLReaderImpl reader;
    RecordingErrorHandler errors(&log);
    reader.setErrorHandler(&errors);
    // The order matters: the check after the loop reads the log that the second text leaves
    // behind.
    for (const std::string& text : { nested, many }) {
        const Records events = parseText(reader, text);
        // The error handler writes to the same log, but parseText does not return its records, so
        // they are asked for separately.
        EXPECT_EQ(log.only({ "fatalError", "error" }), Records {});
        EXPECT_EQ(reader.getErrorCount(), 0);
        const Records starts = log.only({ "startPrefixMapping" });
        const Records ends = log.only({ "endPrefixMapping" });
        ASSERT_EQ(starts.size(), 40u);
        ASSERT_EQ(ends.size(), 40u);
        // Each end names the prefix of the start it balances, innermost
        // first.
        for (std::size_t index = 0; index < 40; ++index) {
            // Counting back from 39 pairs the first end with the last start.
            const std::string& start = starts[39 - index];
            // Cuts out what lies between the first and the last space, quotes included. In
            // startPrefixMapping "p39" "urn:39" the spaces are at 18 and 24, so five characters
            // from 19 give "p39" in its quotes. This needs prefixes and URIs without spaces.
            EXPECT_EQ(ends[index], "endPrefixMapping " + start.substr(start.find(' ') + 1, start.rfind(' ') - start.find(' ') - 1));
        }
    }
    EXPECT_EQ(log.only({ "startElement" }).back(), "startElement {urn:39}x q39:x");
}

TEST_F(SAX2XMLReaderImplTest, DocumentsComeFromFilesAndURLsWholeOrATokenAtATime)
{
    ScopedTempDirectory dir;
    dir.writeFile("doc.xml", "<p:r xmlns:p='urn:p'><p:e/></p:r>");
    const std::string path = dir.path() + "/doc.xml";
    // The same list serves for all three ways of parsing, so they must agree event for event.
    const Records expected { "startPrefixMapping \"p\" \"urn:p\"", "startElement {urn:p}r p:r",
        "startElement {urn:p}e p:e", "endElement {urn:p}e p:e", "endElement {urn:p}r p:r",
        "endPrefixMapping \"p\"" };
    const std::vector<std::string> content_ops { "startElement", "endElement", "startPrefixMapping",
        "endPrefixMapping" };

    SAX2XMLReaderImpl reader;
    reader.setContentHandler(&content);
    reader.parse(path.c_str());
    EXPECT_EQ(log.only(content_ops), expected);
    log.clear();
    // The path above goes in as a plain char string, while this passes a file URL as XMLCh text.
    reader.parse(XStr(("file://" + path).c_str()));
    EXPECT_EQ(log.only(content_ops), expected);

    log.clear();
    XMLPScanToken token;
    // The first step stops before the root element, so no element or mapping event may have been
    // logged yet.
    ASSERT_TRUE(reader.parseFirst(path.c_str(), token));
    EXPECT_TRUE(log.only(content_ops).empty());
    ASSERT_TRUE(reader.parseNext(token));
    // One further step delivers the root's start tag, which makes two events: its prefix mapping
    // and its startElement.
    EXPECT_EQ(log.only(content_ops).size(), 2u);
    // Runs until parseNext returns false at the end of the document. The log was not cleared since
    // parseFirst, so the pieces must add up to the full list.
    while (reader.parseNext(token)) { }
    EXPECT_EQ(log.only(content_ops), expected);
    EXPECT_EQ(log.only({ "endDocument" }).size(), 1u);
}

TEST_F(SAX2XMLReaderImplTest, CommentsAndCDATASectionsReachTheLexicalHandler)
{
    SAX2XMLReaderImpl reader;
    // The lexical and content handlers share the log, so this also fixes where the CDATA
    // boundaries fall around the characters event. The comment before the root is reported as
    // well.
    reader.setLexicalHandler(&lexical);
    EXPECT_EQ(parseText(reader, "<!--before--><a><![CDATA[<x>]]><!--in--><?t d?></a>"),
        (Records { "comment \"before\"", "startElement {}a a", "startCDATA", "characters \"<x>\"", "endCDATA",
            "comment \"in\"", "pi t \"d\"", "endElement {}a a" }));
    // Without a lexical handler the section's text still arrives as characters, but its boundaries
    // are not reported.
    reader.setLexicalHandler(0);
    EXPECT_EQ(parseText(reader, "<a><![CDATA[x]]></a>"),
        (Records { "startElement {}a a", "characters \"x\"", "endElement {}a a" }));
}

TEST_F(SAX2XMLReaderImplTest, FeaturesAreNamedIgnoringCaseAndReachTheScanner)
{
    SAX2XMLReaderImpl reader;
    // Holding this reference is fine while the scanner name property is left alone. The properties
    // test changes that name and fetches the scanner anew afterwards.
    const XMLScanner& scanner = reader.getScanner();
    struct Feature {
        const XMLCh* name;
        bool byDefault;
        // Reads the matching setting straight from the scanner, to show that the reader passed the
        // feature on. It is null where the test checks the reader alone, as for the namespace
        // prefixes.
        bool (*inScanner)(const XMLScanner&);
    };
    // Continuing after a fatal error is the opposite of the scanner's exit flag, hence the
    // negation in its row. Caching grammars comes last because turning it on also changes the use
    // of cached grammars, whose row must see its own default first.
    const Feature features[] = {
        { XMLUni::fgSAX2CoreNameSpaces, true, [](const XMLScanner& s) { return s.getDoNamespaces(); } },
        { XMLUni::fgSAX2CoreNameSpacePrefixes, false, 0 },
        { XMLUni::fgTolvarSchema, true, [](const XMLScanner& s) { return s.getDoSchema(); } },
        { XMLUni::fgTolvarSchemaFullChecking, false, [](const XMLScanner& s) { return s.getSchemaFullChecking(); } },
        { XMLUni::fgTolvarLoadExternalDTD, true, [](const XMLScanner& s) { return s.getLoadExternalDTD(); } },
        { XMLUni::fgTolvarContinueAfterFatalError, false, [](const XMLScanner& s) { return !s.getExitOnFirstFatal(); } },
        { XMLUni::fgTolvarValidationErrorAsFatal, false,
            [](const XMLScanner& s) { return s.getValidationConstraintFatal(); } },
        { XMLUni::fgTolvarCalculateSrcOfs, false, [](const XMLScanner& s) { return s.getCalculateSrcOfs(); } },
        { XMLUni::fgTolvarStandardUriConformant, false,
            [](const XMLScanner& s) { return s.getStandardUriConformant(); } },
        { XMLUni::fgTolvarUseCachedGrammarInParse, false, [](const XMLScanner& s) { return s.getUseCachedGrammar(); } },
        { XMLUni::fgTolvarCacheGrammarFromParse, false, [](const XMLScanner& s) { return s.getToCacheGrammar(); } },
    };
    for (const Feature& feature : features) {
        SCOPED_TRACE(narrow(feature.name));
        EXPECT_EQ(reader.getFeature(feature.name), feature.byDefault);
        // In upper case.
        std::u16string upper = u16(feature.name);
        // Taking 0x20 from a lower-case ASCII letter gives its capital: 'a', 0x61, becomes 0x41.
        // Colons, slashes and dots stay as they are.
        for (char16_t& unit : upper) {
            if (unit >= u'a' && unit <= u'z')
                unit = static_cast<char16_t>(unit - 0x20);
        }
        // Set under the upper-case name but read back under the usual one, so both spellings must
        // lead to the same feature.
        reader.setFeature(XStr(upper.c_str()), !feature.byDefault);
        EXPECT_EQ(reader.getFeature(feature.name), !feature.byDefault);
        if (feature.inScanner) {
            EXPECT_EQ(feature.inScanner(scanner), !feature.byDefault);
        }
        reader.setFeature(feature.name, feature.byDefault);
    }
    // Caching grammars also uses them, and then use-cached cannot be
    // turned off.
    reader.setFeature(XMLUni::fgTolvarCacheGrammarFromParse, true);
    EXPECT_TRUE(reader.getFeature(XMLUni::fgTolvarUseCachedGrammarInParse));
    // The request is ignored without an exception, so reading the value back is the way to see
    // that it had no effect.
    reader.setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, false);
    EXPECT_TRUE(reader.getFeature(XMLUni::fgTolvarUseCachedGrammarInParse));

    const XStr nope(u"http://tolvar.org/xml/features/nope");
    // The second name is a real one, but it belongs to a property, and the features must refuse it
    // just like an invented name.
    for (const XMLCh* unknown : { nope.get(),
             static_cast<const XMLCh*>(XMLUni::fgTolvarScannerName) }) {
        // Caught by hand because the message is compared too. The failure line is reached when
        // setFeature returns without throwing.
        try {
            reader.setFeature(unknown, true);
            ADD_FAILURE() << "accepted";
        } catch (const SAXNotRecognizedException& e) {
            EXPECT_EQ(u16(e.getMessage()), u"Unknown Feature");
        }
        EXPECT_THROW(reader.getFeature(unknown), SAXNotRecognizedException);
    }
}

TEST_F(SAX2XMLReaderImplTest, TheValidationFeaturesSetTheSchemeOnceEitherIsSet)
{
    SAX2XMLReaderImpl reader;
    // On a new reader the validation feature reads true while the scheme is still Val_Never: the
    // scheme is worked out from the two features when one of them is set.
    EXPECT_TRUE(reader.getFeature(XMLUni::fgSAX2CoreValidation));
    EXPECT_FALSE(reader.getFeature(XMLUni::fgTolvarDynamic));
    EXPECT_EQ(reader.getValidationScheme(), SAX2XMLReader::Val_Never);

    struct Case {
        bool validation;
        bool dynamic;
        SAX2XMLReader::ValSchemes scheme;
        bool validate;
    };
    // The dynamic flag matters only while validation is on, so the last two rows give Val_Never
    // alike. Val_Auto leaves the scanner's validate flag off here, where no parse has begun.
    const Case cases[] = {
        { true, false, SAX2XMLReader::Val_Always, true },
        { true, true, SAX2XMLReader::Val_Auto, false },
        { false, true, SAX2XMLReader::Val_Never, false },
        { false, false, SAX2XMLReader::Val_Never, false },
    };
    for (const Case& c : cases) {
        reader.setFeature(XMLUni::fgSAX2CoreValidation, c.validation);
        reader.setFeature(XMLUni::fgTolvarDynamic, c.dynamic);
        EXPECT_EQ(reader.getValidationScheme(), c.scheme);
        EXPECT_EQ(reader.getScanner().getValidate(), c.validate);
        EXPECT_EQ(reader.getFeature(XMLUni::fgSAX2CoreValidation), c.validation);
        EXPECT_EQ(reader.getFeature(XMLUni::fgTolvarDynamic), c.dynamic);
    }
    // A value outside the enumeration ends as Val_Auto. The last row left Val_Never, so the change
    // must come from this call.
    reader.setValidationScheme(static_cast<SAX2XMLReader::ValSchemes>(9));
    EXPECT_EQ(reader.getValidationScheme(), SAX2XMLReader::Val_Auto);
}

TEST_F(SAX2XMLReaderImplTest, PropertiesHoldLocationsTheSecurityManagerAndTheScanner)
{
    SAX2XMLReaderImpl reader;
    // Kept in a variable, so that its address can be compared with the pointer the reader returns.
    XStr location(u"urn:a a.xsd");
    reader.setProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation, const_cast<XMLCh*>(location.get()));
    const XMLCh* const kept = static_cast<const XMLCh*>(reader.getProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation));
    EXPECT_EQ(u16(kept), u"urn:a a.xsd");
    // A different pointer with equal text shows that the reader holds a copy and does not depend
    // on the caller's buffer.
    EXPECT_NE(kept, location.get());
    // This temporary is gone before the next statement reads the property back.
    reader.setProperty(XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation, XStr(u"b.xsd").data());
    EXPECT_EQ(u16(static_cast<const XMLCh*>(reader.getProperty(XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation))),
        u"b.xsd");
    // Null is accepted as a value and clears the location.
    reader.setProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation, 0);
    EXPECT_EQ(reader.getProperty(XMLUni::fgTolvarSchemaExternalSchemaLocation), nullptr);

    SecurityManager security;
    // The limit is set before the manager is handed over, and the scanner must then report it. The
    // manager itself is kept by address, unlike the locations.
    security.setEntityExpansionLimit(9);
    reader.setProperty(XMLUni::fgTolvarSecurityManager, &security);
    EXPECT_EQ(reader.getProperty(XMLUni::fgTolvarSecurityManager), &security);
    EXPECT_EQ(reader.getScanner().getEntityExpansionLimit(), 9u);

    EXPECT_EQ(u16(static_cast<const XMLCh*>(reader.getProperty(XMLUni::fgTolvarScannerName))), u"IGXMLScanner");
    // Turned on before the scanner is exchanged, to show that the feature and the security manager
    // carry over to the new one.
    reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, true);
    reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
    EXPECT_EQ(u16(static_cast<const XMLCh*>(reader.getProperty(XMLUni::fgTolvarScannerName))), u"WFXMLScanner");
    EXPECT_TRUE(reader.getFeature(XMLUni::fgTolvarContinueAfterFatalError));
    EXPECT_EQ(reader.getProperty(XMLUni::fgTolvarSecurityManager), &security);
    // An unknown scanner name raises no exception. The scanner in use stays, and the parse below
    // shows that it still works.
    reader.setProperty(XMLUni::fgTolvarScannerName, XStr(u"Nope").data());
    EXPECT_EQ(u16(reader.getScanner().getName()), u"WFXMLScanner");
    EXPECT_EQ(parseText(reader, "<a/>"), (Records { "startElement {}a a", "endElement {}a a" }));

    // Only the scanner name is compared exactly.
    std::u16string otherCase = u16(XMLUni::fgTolvarScannerName);
    // Changing the last letter's case is enough to have this name refused, whereas the security
    // manager's name with a capital H is accepted further down.
    otherCase.back() = u'E';
    const XStr otherCaseName(otherCase.c_str());
    for (const XMLCh* unknown : { otherCaseName.get(),
             static_cast<const XMLCh*>(XMLUni::fgSAX2CoreValidation) }) {
        try {
            reader.setProperty(unknown, 0);
            ADD_FAILURE() << "accepted";
        } catch (const SAXNotRecognizedException& e) {
            EXPECT_EQ(u16(e.getMessage()), u"Unknown Property");
        }
        EXPECT_THROW(reader.getProperty(unknown), SAXNotRecognizedException);
    }
    std::u16string upper = u16(XMLUni::fgTolvarSecurityManager);
    upper[0] = u'H';
    EXPECT_EQ(reader.getProperty(XStr(upper.c_str())), &security);
}

TEST_F(SAX2XMLReaderImplTest, DuringAParseConfigurationAndNewParsesAreRefused)
{
    SAX2XMLReaderImpl reader;
    Records refused;
    const XStr noSuchFeature(u"urn:no-such-feature");
    // Runs inside the reader's own callback, so each attempt below happens in the middle of a
    // parse. It captures local variables by reference and must be removed before they go.
    content.hook = [&](const std::string& entry) {
        // Comparing from position 0 tests for a prefix. The document has one element, so the
        // attempts are made once.
        if (entry.rfind("startElement", 0) != 0)
            return;
        // The unknown name is refused with the same exception as the known one, which shows that
        // the running parse is checked before the name is looked up.
        for (const XMLCh* name : { static_cast<const XMLCh*>(XMLUni::fgSAX2CoreNameSpaces),
                 noSuchFeature.get() }) {
            try {
                reader.setFeature(name, false);
            } catch (const SAXNotSupportedException& e) {
                refused.push_back(narrow(e.getMessage()));
            }
        }
        try {
            reader.setProperty(XStr(u"urn:no-such-property"), 0);
        } catch (const SAXNotSupportedException& e) {
            refused.push_back(narrow(e.getMessage()));
        }
        try {
            // The refused inner parse must not disturb the outer one, whose endElement is still
            // expected below.
            reader.parse(*source("<x/>"));
        } catch (const IOException& e) {
            refused.push_back(narrow(e.getMessage()));
        }
        // Reading is allowed.
        EXPECT_TRUE(reader.getFeature(XMLUni::fgSAX2CoreNameSpaces));
    };
    EXPECT_EQ(parseText(reader, "<a/>"), (Records { "startElement {}a a", "endElement {}a a" }));
    EXPECT_EQ(refused,
        (Records { "Feature modification is not supported during parse.",
            "Feature modification is not supported during parse.",
            "Property modification is not supported during parse.", "Parse may not be called while parsing" }));
    // The handler belongs to the fixture and outlives this test's locals, which the hook refers
    // to.
    content.hook = nullptr;
    // Once the parse has returned, the same change is accepted again.
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    EXPECT_FALSE(reader.getFeature(XMLUni::fgSAX2CoreNameSpaces));
}

TEST_F(SAX2XMLReaderImplTest, TheDocTypeHandlerIsAttachedWhileAnyOfItsHandlersIsSet)
{
    SAX2XMLReaderImpl reader;
    const XMLScanner& scanner = reader.getScanner();
    EXPECT_EQ(scanner.getDocTypeHandler(), nullptr);
    // Setting and then clearing the lexical handler must not detach the reader from the scanner,
    // because the DTD handler still needs the doctype events.
    reader.setDTDHandler(&dtd);
    reader.setLexicalHandler(&lexical);
    reader.setLexicalHandler(0);
    EXPECT_NE(scanner.getDocTypeHandler(), nullptr);
    XMLNotationDecl notation(XStr(u"gif"), 0, XStr(u"viewer"));
    // Called directly, without a parse, to show that the DTD handler is still reached. The null
    // public identifier leaves no public field in the record.
    reader.notationDecl(notation, false);
    EXPECT_EQ(log.records(), (Records { "notationDecl gif system=\"viewer\"" }));
    // The last of the handlers goes, and so the scanner's doctype handler becomes null again.
    reader.setDTDHandler(0);
    EXPECT_EQ(scanner.getDocTypeHandler(), nullptr);
    reader.setDeclarationHandler(&decls);
    EXPECT_NE(scanner.getDocTypeHandler(), nullptr);
    EXPECT_EQ(reader.getDeclarationHandler(), &decls);
}

TEST_F(SAX2XMLReaderImplTest, TheDTDBoundariesFollowItsSubsets)
{
    SAX2XMLReaderImpl reader;
    reader.setLexicalHandler(&lexical);
    DTDElementDecl root(XStr(u"doc"), 0, DTDElementDecl::Any);

    // With null identifiers and both flags false there is no startDTD record, yet the end of the
    // internal subset gives endDTD.
    reader.doctypeDecl(root, 0, 0, false, false);
    reader.endIntSubset();
    EXPECT_EQ(log.records(), (Records { "endDTD" }));

    log.clear();
    // With both flags true, the end of the internal subset reports nothing, and endDTD waits until
    // the external subset has ended, after the end of the [dtd] entity.
    reader.doctypeDecl(root, XStr(u"-//p"), XStr(u"d.dtd"), true, true);
    reader.startIntSubset();
    reader.doctypeComment(XStr(u"c"));
    reader.endIntSubset();
    reader.startExtSubset();
    reader.endExtSubset();
    EXPECT_EQ(log.records(),
        (Records { "startDTD doc public=\"-//p\" system=\"d.dtd\"", "comment \"c\"", "startEntity [dtd]",
            "endEntity [dtd]", "endDTD" }));

    // A new document type forgets the external subset.
    log.clear();
    reader.resetDocType();
    // Without the reset this call would report nothing, as in the sequence above.
    reader.endIntSubset();
    EXPECT_EQ(log.records(), (Records { "endDTD" }));
}

TEST_F(SAX2XMLReaderImplTest, DeclarationsReachTheDeclHandlerWithTheirTypeTexts)
{
    SAX2XMLReaderImpl reader;
    reader.setDeclarationHandler(&decls);
    // Needed besides the declaration handler, because the unparsed entity further down is reported
    // through the DTD handler.
    reader.setDTDHandler(&dtd);
    DTDElementDecl elem(XStr(u"e"), 0, DTDElementDecl::Empty);
    reader.elementDecl(elem, false);
    reader.elementDecl(elem, true);

    // The enumeration is given with spaces and must arrive as a bracketed list with bars, so na nb
    // becomes (na|nb), with NOTATION in front for that type. For a plain default the mode is the
    // quoted text "null", while a missing value appears as null without quotes.
    const struct {
        const char16_t* name;
        XMLAttDef::AttTypes type;
        XMLAttDef::DefAttTypes defType;
        const char16_t* value;
        const char16_t* enumeration;
        const char* expected;
    } attributes[] = {
        { u"n", XMLAttDef::NOTATION, XMLAttDef::Default, u"na", u"na nb", "attributeDecl e n \"NOTATION (na|nb)\" \"null\" \"na\"" },
        { u"en", XMLAttDef::Enumeration, XMLAttDef::Implied, 0, u"x y", "attributeDecl e en \"(x|y)\" \"#IMPLIED\" null" },
        { u"id", XMLAttDef::ID, XMLAttDef::Required, 0, 0, "attributeDecl e id \"ID\" \"#REQUIRED\" null" },
        { u"f", XMLAttDef::CDATA, XMLAttDef::Fixed, u"v", 0, "attributeDecl e f \"CDATA\" \"#FIXED\" \"v\"" },
    };
    for (const auto& attribute : attributes) {
        // The XStr temporaries end with this declaration, so the calls below rely on the
        // definition having its own copies of the strings.
        DTDAttDef def(XStr(attribute.name), attribute.value ? XStr(attribute.value).get() : 0, attribute.type,
            attribute.defType, attribute.enumeration ? XStr(attribute.enumeration).get() : 0);
        log.clear();
        reader.attDef(elem, def, false);
        // The same definition marked as ignored must add nothing, so two calls leave one record.
        reader.attDef(elem, def, true);
        EXPECT_EQ(log.records(), (Records { attribute.expected }));
    }

    // An enumeration of any length arrives whole.
    std::u16string names, expected = u"(";
    // The names name0 to name299 take 1990 characters and the 299 separators bring them to 2289,
    // so the bracketed text is 2291 long, far beyond a small fixed buffer.
    for (int index = 0; index < 300; ++index) {
        const std::u16string name = u"name" + u16(XStr(std::to_string(index).c_str()));
        names += (index ? u" " : u"") + name;
        expected += (index ? u"|" : u"") + name;
    }
    expected += u")";
    DTDAttDef longEnum(XStr(u"big"), 0, XMLAttDef::Enumeration, XMLAttDef::Implied, XStr(names.c_str()));
    std::u16string type;
    // Keeps the type text as it arrives, so that the long value is compared directly and not
    // through a formatted record.
    struct TypeCatcher : public RecordingDeclHandler {
        std::u16string* type;
        void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const t, const XMLCh* const,
            const XMLCh* const) override
        {
            *type = u16(t);
        }
    } catcher;
    // The pointer has no initial value, so it must be set before the first attDef call reaches the
    // catcher.
    catcher.type = &type;
    reader.setDeclarationHandler(&catcher);
    reader.attDef(elem, longEnum, false);
    EXPECT_EQ(type, expected);
    reader.setDeclarationHandler(&decls);

    log.clear();
    // What is set on each declaration decides its event: a value makes it internal, a system
    // identifier external, and a notation name on top of that unparsed.
    DTDEntityDecl internal(XStr(u"i"));
    internal.setValue(XStr(u"text"));
    DTDEntityDecl parameter(XStr(u"p"));
    parameter.setSystemId(XStr(u"p.ent"));
    parameter.setParameterEntity(true);
    DTDEntityDecl unparsed(XStr(u"pic"));
    unparsed.setSystemId(XStr(u"pic.gif"));
    unparsed.setNotationName(XStr(u"gif"));
    reader.entityDecl(internal, false, false);
    reader.entityDecl(parameter, true, false);
    reader.entityDecl(unparsed, false, false);
    // Marked as ignored, so the four calls leave three records.
    reader.entityDecl(internal, false, true);
    EXPECT_EQ(log.records(),
        (Records { "internalEntityDecl i \"text\"", "externalEntityDecl %p system=\"p.ent\"",
            "unparsedEntityDecl pic system=\"pic.gif\" notation=gif" }));
}

TEST_F(SAX2XMLReaderImplTest, AdvancedHandlersGetEveryEventAfterTheContentHandler)
{
    SAX2XMLReaderImpl reader;
    // Both handlers write to the same log, so an event delivered to each shows up as two equal
    // records.
    RecordingDocumentHandler first(&log), second(&log);
    reader.installAdvDocHandler(&first);
    reader.installAdvDocHandler(&second);
    reader.setContentHandler(&content);
    reader.parse(*source("<a><!--c--></a>"));
    // Five records are expected for one element and one comment: three starts, from the content
    // handler and the two advanced ones, and two comments from the advanced ones.
    const Records starts = log.only({ "startElement", "docComment" });
    ASSERT_EQ(starts.size(), 5u);
    // The content handler was set last but is still called first.
    EXPECT_EQ(starts[0], "startElement {}a a");
    EXPECT_EQ(starts[1].rfind("startElement a", 0), 0u);
    EXPECT_EQ(starts[2], starts[1]);
    EXPECT_EQ(starts[3], "docComment \"c\"");
    EXPECT_TRUE(reader.removeAdvDocHandler(&first));
    // A second removal returns false, because the handler is no longer installed.
    EXPECT_FALSE(reader.removeAdvDocHandler(&first));
    // The scanner must keep the reader as its document handler while one advanced handler remains,
    // and drop it when that one goes too.
    reader.setContentHandler(0);
    EXPECT_NE(reader.getScanner().getDocHandler(), nullptr);
    EXPECT_TRUE(reader.removeAdvDocHandler(&second));
    EXPECT_EQ(reader.getScanner().getDocHandler(), nullptr);
}

TEST_F(SAX2XMLReaderImplTest, ElementEventsAllocateNothingOnceWarm)
{
    // Declared outside the inner block, so that it outlives the reader and can be asked for
    // leftovers after the reader is destroyed.
    CountingMemoryManager manager;
    {
        SAX2XMLReaderImpl reader(&manager);
        reader.setContentHandler(&content);
        std::string text = "<r xmlns='urn:r'>";
        // Each round opens two elements and declares the prefix anew. A single allocation per
        // round would make 200, well over the limit of 20.
        for (int index = 0; index < 200; ++index)
            text += "<p:e xmlns:p='urn:p' a='1' p:b='2'><f/>t</p:e>";
        text += "</r>";
        auto first = source(text);
        reader.parse(*first);
        // Counted after the first parse, which may still grow the buffers that the reader then
        // reuses.
        const std::size_t before = manager.allocations();
        auto second = source(text);
        reader.parse(*second);
        const std::size_t perParse = manager.allocations() - before;
        // The second parse allocates only what a parse itself makes (its
        // reader and transcoder), nothing per element.
        EXPECT_LT(perParse, 20u);
    }
    // With the reader gone, each block it took from this manager must have been given back.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
