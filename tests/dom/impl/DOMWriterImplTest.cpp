/*
 * Builds small DOM trees, writes them through a DOMWriter and compares the exact bytes, the
 * returned success flag and the reported errors with what is expected. The fixture makes a fresh
 * writer for each test and connects it to a recording error handler; its write helpers send a node
 * into a recording target and hand back the bytes, which on failure are those written before the
 * call stopped. Writer settings and recorded errors persist between the writes of one test, so
 * tests that loop over rows reset what the next row depends on. The later tests check namespace
 * declarations, CDATA splitting, deep trees on a small stack, allocation counts and calls made
 * from inside a call.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMLocator.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/dom/DOMWriterFilter.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>
#include <tolvar/dom/impl/DOMEntityReferenceImpl.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/dom/impl/DOMWriterImpl.hpp>
#include <tolvar/framework/LocalFileFormatTarget.hpp>
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/RecordingFormatTarget.hpp"
#include "support/SmallStackThread.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

const char16_t kXmlDecl8[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
// Expected start of a document's output when neither the writer nor the document names an
// encoding; tests append the expected content to it.
const std::string kDecl8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";

// A report kept beyond the callback: the message is held as a string of its own, while node is a
// plain pointer that is compared for identity and never followed, since the tests may release the
// node it names.
struct ReportedError {
    short severity;
    std::u16string message;
    const DOMNode* node;
};

// Keeps every error the writer reports and answers as told.
class RecordingDOMErrorHandler : public DOMErrorHandler {
public:
    bool handleError(const DOMError& error) override
    {
        const DOMLocator* const where = error.getLocation();
        // An error may come without a location, in which case the recorded node is null instead of
        // the handler following a null pointer.
        errors.push_back(ReportedError { error.getSeverity(), u16(error.getMessage()),
            where ? where->getErrorNode() : nullptr });
        return answer;
    }

    // Adds up the reports of one severity; each comparison contributes 0 or 1.
    std::size_t count(const short severity) const
    {
        std::size_t n = 0;
        for (const ReportedError& e : errors)
            n += e.severity == severity;
        return n;
    }

    // What handleError returns. False makes the writer give up even on a warning; true lets it go
    // on after a warning, but a fatal error fails the call regardless.
    bool answer = true;
    std::vector<ReportedError> errors;
};

// Answers per node name, for the elements it is shown.
class NameFilter : public DOMWriterFilter {
public:
    short acceptNode(const DOMNode* node) const override
    {
        const std::u16string name = u16(node->getNodeName());
        // Skip is tested before reject, so a name set in both fields would be skipped. Both names
        // start empty and then match no element, which leaves every element accepted.
        if (name == skipName)
            return FILTER_SKIP;
        if (name == rejectName)
            return FILTER_REJECT;
        return FILTER_ACCEPT;
    }
    unsigned long getWhatToShow() const override { return show; }

    std::u16string skipName;
    std::u16string rejectName;
    // Mask of the node types the writer should ask about. Types outside it are written without a
    // call to acceptNode, so a matching skipName or rejectName has no effect on them.
    unsigned long show = DOMNodeFilter::SHOW_ALL;
};

// Reads bytes as little-endian UTF-16, low byte first: E9 00 becomes U+00E9. Big-endian output has
// to be swapped by the caller, and a byte order mark would stay in the result as U+FEFF.
std::u16string utf16(const std::string& bytes)
{
    // The integer division drops an odd last byte, so the loop never reads past the end of the
    // input.
    std::u16string units(bytes.size() / 2, u'\0');
    // The casts to unsigned char matter where char is signed: without them a low byte of E9 would
    // be sign-extended and turn 00E9 into FFE9.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
            | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return units;
}

// Each test gets its own writer with default settings and an empty error list, on top of the
// document that the base fixture supplies.
class DOMWriterImplTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, because the writer is created with the mm
        // that the base fixture provides and has to be gone before the base is torn down.
        DocumentFixture::SetUp();
        // Passing mm makes the writer's own allocations countable, which
        // WarmCallsAllocateNothingPerNode relies on.
        writer = DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter(&mm);
        writer->setErrorHandler(&handler);
    }

    void TearDown() override
    {
        writer->release();
        DocumentFixture::TearDown();
    }

    // Writes the node and returns the bytes; ok receives the answer.
    std::string write(const DOMNode* node, bool* ok = nullptr)
    {
        // A new target for every call keeps the output of earlier calls out of the result. The
        // flush count is copied to lastFlushes below because the target ends with this function.
        RecordingFormatTarget target;
        const bool written = writer->writeNode(&target, *node);
        if (ok)
            *ok = written;
        lastFlushes = target.flushes();
        return target.bytes();
    }

    // For writes that must succeed. A failure is recorded together with the partial output, but
    // the test carries on, so the comparison in the caller still runs and shows the difference.
    std::string writeOk(const DOMNode* node)
    {
        bool ok = false;
        const std::string bytes = write(node, &ok);
        EXPECT_TRUE(ok) << bytes;
        return bytes;
    }

    DOMElement* element(const char16_t* name) { return doc->createElement(XStr(name)); }
    DOMElement* elementNS(const char16_t* uri, const char16_t* name)
    {
        // The temporary XStr lives until the end of the full expression, so its pointer is good
        // for the length of the call. Storing the result of get() in a variable first would leave
        // it dangling. A null uri is passed on as null, meaning no namespace.
        return doc->createElementNS(uri ? XStr(uri).get() : nullptr, XStr(name));
    }

    bool lastFatal(const std::u16string& message) const
    {
        // Looks at the latest report alone, so earlier warnings don't matter; with no report at
        // all the answer is false rather than a read from an empty vector.
        return !handler.errors.empty() && handler.errors.back().severity == DOMError::DOM_SEVERITY_FATAL_ERROR
            && handler.errors.back().message == message;
    }

    DOMWriter* writer = nullptr;
    RecordingDOMErrorHandler handler;
    // Flush count of the target used by the latest write(); calls made directly on the writer
    // don't update it.
    unsigned int lastFlushes = 0;
};

// ---------------------------------------------------------------------------
//  Settings
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, NewWriterHasTheDefaultFeatures)
{
    struct Row {
        const XMLCh* name;
        bool on;
    };
    const Row rows[] = { { XMLUni::fgDOMWRTCanonicalForm, false }, { XMLUni::fgDOMWRTDiscardDefaultContent, true },
        { XMLUni::fgDOMWRTEntities, true }, { XMLUni::fgDOMWRTFormatPrettyPrint, false },
        { XMLUni::fgDOMWRTNormalizeCharacters, false }, { XMLUni::fgDOMWRTSplitCdataSections, true },
        { XMLUni::fgDOMWRTValidation, false }, { XMLUni::fgDOMWRTWhitespaceInElementContent, true },
        { XMLUni::fgDOMWRTBOM, false } };
    // The feature name is added to the failure text because the rows share one assertion and could
    // not be told apart otherwise.
    for (const Row& row : rows)
        EXPECT_EQ(writer->getFeature(row.name), row.on) << narrow(row.name);
    // Null means that nothing was set. The encoding is then chosen at each call, and pretty
    // printing falls back to a plain line feed.
    EXPECT_EQ(writer->getEncoding(), nullptr);
    EXPECT_EQ(writer->getNewLine(), nullptr);
    EXPECT_EQ(writer->getFilter(), nullptr);
}

TEST_F(DOMWriterImplTest, RefusedSettingsRaiseNotSupportedWithTheirText)
{
    struct Row {
        const char16_t* name;
        bool state;
        const char16_t* message;
    };
    // Each row gives the one state that is refused. The opposite state is the one the feature
    // already has, and the loop checks that setting it is accepted.
    const Row rows[] = {
        { u"validation", true, u"Feature validation Can not be set to 'true'\n" },
        { u"canonical-form", true, u"Feature canonical-form Can not be set to 'true'\n" },
        { u"normalize-characters", true, u"Feature normalize-characters Can not be set to 'true'\n" },
        { u"whitespace-in-element-content", false,
            u"Feature whitespace-in-element-content Can not be set to 'false'\n" },
    };
    for (const Row& row : rows) {
        std::u16string message;
        try {
            writer->setFeature(XStr(row.name), row.state);
            ADD_FAILURE() << "accepted " << narrow(XStr(row.name));
        } catch (const DOMException& e) {
            EXPECT_EQ(e.code, DOMException::NOT_SUPPORTED_ERR);
            // The text is copied inside the catch block and compared after it. If setFeature
            // raises nothing, message stays empty and the comparison fails as well.
            message = u16(e.msg);
        }
        EXPECT_EQ(message, row.message);
        // canSetFeature has to agree with setFeature for both states, without raising anything
        // itself.
        EXPECT_FALSE(writer->canSetFeature(XStr(row.name), row.state));
        EXPECT_TRUE(writer->canSetFeature(XStr(row.name), !row.state));
        writer->setFeature(XStr(row.name), !row.state);
        EXPECT_EQ(writer->getFeature(XStr(row.name)), !row.state);
    }
}

TEST_F(DOMWriterImplTest, UnknownFeatureNamesRaiseNotFoundNamingThem)
{
    // Names are matched exactly, including case: "validation" is a known feature, as the test
    // above shows, but "Validation" is not.
    const char16_t* const names[] = { u"Validation", u"split-cdata", u"FORMAT-PRETTY-PRINT" };
    for (const char16_t* name : names) {
        // The message must outlive the caller's copy of the name.
        const XMLCh* message = nullptr;
        {
            XStr transient(name);
            try {
                writer->getFeature(transient);
                ADD_FAILURE();
            } catch (const DOMException& e) {
                EXPECT_EQ(e.code, DOMException::NOT_FOUND_ERR);
                message = e.msg;
            }
            // Overwrites the caller's copy before it is freed. If the exception's message pointed
            // into that buffer, "split-cdata" would now read as eleven x's and the comparison
            // below would fail reliably, instead of depending on what happens to freed memory.
            std::fill(transient.data(), transient.data() + transient.length(), XMLCh('x'));
        }
        EXPECT_EQ(u16(message), name);
        EXPECT_FALSE(writer->canSetFeature(XStr(name), true));
        EXPECT_FALSE(writer->canSetFeature(XStr(name), false));
        EXPECT_TRUE(throwsDOM([&] { writer->setFeature(XStr(u""), true); }, DOMException::NOT_FOUND_ERR));
    }
    // A null name is treated like an unknown one: getFeature raises NOT_FOUND_ERR and
    // canSetFeature just answers false.
    EXPECT_TRUE(throwsDOM([&] { writer->getFeature(nullptr); }, DOMException::NOT_FOUND_ERR));
    EXPECT_FALSE(writer->canSetFeature(nullptr, true));
}

TEST_F(DOMWriterImplTest, BothSpellingsOfDiscardDefaultContentNameOneFeature)
{
    // The feature starts out on, so switching it off is a visible change. Setting by one spelling
    // and reading by the other, in both directions, would fail if the two names had separate
    // flags.
    writer->setFeature(XStr(u"discard-default-content"), false);
    EXPECT_FALSE(writer->getFeature(XMLUni::fgDOMWRTDiscardDefaultContent));
    writer->setFeature(XMLUni::fgDOMWRTDiscardDefaultContent, true);
    EXPECT_TRUE(writer->getFeature(XStr(u"discard-default-content")));
}

TEST_F(DOMWriterImplTest, EncodingAndNewLineAreCopiesAndNullClearsThem)
{
    {
        XStr encoding(u"UTF-16LE");
        XStr newLine(u"\r\n");
        writer->setEncoding(encoding);
        writer->setNewLine(newLine);
        // Changing the source buffers, and then letting them go out of scope, shows up a writer
        // that kept the pointers: it would return "xTF-16LE" or worse.
        encoding.data()[0] = 'x';
        newLine.data()[0] = 'x';
    }
    EXPECT_EQ(u16(writer->getEncoding()), u"UTF-16LE");
    EXPECT_EQ(u16(writer->getNewLine()), u"\r\n");
    writer->setEncoding(nullptr);
    writer->setNewLine(nullptr);
    EXPECT_EQ(writer->getEncoding(), nullptr);
    EXPECT_EQ(writer->getNewLine(), nullptr);
    // Unlike the strings, the filter and the handler are kept by pointer, so getFilter must return
    // this very object and the caller has to keep it alive while the writer uses it.
    NameFilter filter;
    writer->setFilter(&filter);
    EXPECT_EQ(writer->getFilter(), &filter);
    EXPECT_EQ(writer->getErrorHandler(), &handler);
}

// ---------------------------------------------------------------------------
//  Documents and calls
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, WriteToStringNamesUTF16AndKeepsTheSetting)
{
    addDocumentElement(u"r");
    // The cast is needed because all elements of a braced list in a range-for must have one type,
    // and a bare nullptr beside a string literal would not give one.
    for (const char16_t* setting : { static_cast<const char16_t*>(nullptr), u"US-ASCII" }) {
        writer->setEncoding(setting ? XStr(setting).get() : nullptr);
        XMLCh* const text = writer->writeToString(*doc);
        ASSERT_NE(text, nullptr);
        // The result is a string of 16-bit units, so the declaration names UTF-16 even when the
        // writer is set to US-ASCII. The setting is replaced for this call only and must read back
        // unchanged afterwards.
        EXPECT_EQ(u16(text), u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\" ?><r/>");
        // The caller owns the returned text and frees it with delete[].
        delete[] text;
        EXPECT_EQ(u16(writer->getEncoding()), setting ? setting : u"");
    }
}

TEST_F(DOMWriterImplTest, WriteToStringOfAFailedCallIsNull)
{
    DOMElement* const root = addDocumentElement(u"r");
    // Two hyphens in a row may not occur inside an XML comment, so this document cannot be written
    // and the string call has to give null, not the text up to the error.
    root->appendChild(doc->createComment(XStr(u"a--b")));
    EXPECT_EQ(writer->writeToString(*doc), nullptr);
    writer->setFeature(XMLUni::fgDOMWRTBOM, true);
    // With the bad comment removed the same writer must succeed, so nothing of the failed call may
    // linger. removeChild only detaches the node, hence the separate release.
    root->removeChild(root->getFirstChild())->release();
    XMLCh* const text = writer->writeToString(*doc);
    ASSERT_NE(text, nullptr);
    // In a string the byte order mark is the single unit U+FEFF in front of the declaration.
    EXPECT_EQ(text[0], 0xFEFF);
    delete[] text;
}

// Each step adds a source that outranks the one before and leaves the weaker ones in place: UTF-8
// by default, then the document's actual encoding, then its declared encoding, then the writer's
// setting. U+00E9 makes the choice visible in the bytes: C3 A9 in UTF-8, E9 in ISO-8859-1, and a
// character reference in US-ASCII, which lacks it.
TEST_F(DOMWriterImplTest, TheCallEncodingComesFromTheSettingThenTheDocument)
{
    DOMElement* const root = addDocumentElement(u"r");
    root->appendChild(doc->createTextNode(XStr(u"\u00E9")));
    EXPECT_EQ(writeOk(doc), kDecl8 + "<r>\xC3\xA9</r>");

    doc->setActualEncoding(XStr(u"UTF-16LE"));
    EXPECT_EQ(utf16(writeOk(doc)),
        u"<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\" ?><r>\u00E9</r>");

    doc->setEncoding(XStr(u"ISO-8859-1"));
    EXPECT_EQ(writeOk(doc), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?><r>\xE9</r>");

    writer->setEncoding(XStr(u"US-ASCII"));
    EXPECT_EQ(writeOk(doc), "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"no\" ?><r>&#xE9;</r>");
}

TEST_F(DOMWriterImplTest, TheDeclarationCarriesVersionEncodingAndStandalone)
{
    addDocumentElement(u"r");
    // An empty version counts as none, so the declaration says 1.0.
    doc->setVersion(XStr(u""));
    EXPECT_EQ(writeOk(doc), kDecl8 + "<r/>");
    doc->setVersion(XStr(u"1.1"));
    doc->setStandalone(true);
    EXPECT_EQ(writeOk(doc), "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?><r/>");
}

TEST_F(DOMWriterImplTest, ByteOrderMarks)
{
    addDocumentElement(u"r");
    struct Row {
        const char16_t* setting;
        const char16_t* docEncoding;
        std::string mark;
    };
    // The four-byte marks are built with an explicit length because they contain zero bytes, at
    // which a plain literal would be cut off. Plain UTF-16 is expected in little-endian order,
    // UTF-8 gets no mark even with the feature on, and the row with a null setting takes its
    // encoding from the document.
    const Row rows[] = {
        { u"UTF-16LE", nullptr, "\xFF\xFE" },
        { u"utf-16 (le)", nullptr, "\xFF\xFE" },
        { u"UTF-16BE", nullptr, "\xFE\xFF" },
        { u"UTF-16", nullptr, "\xFF\xFE" },
        { u"UCS-4LE", nullptr, std::string("\xFF\xFE\0\0", 4) },
        { u"UCS-4BE", nullptr, std::string("\0\0\xFE\xFF", 4) },
        { u"UTF-8", nullptr, "" },
        { nullptr, u"UTF-16BE", "\xFE\xFF" },
        { nullptr, nullptr, "" },
    };
    writer->setFeature(XMLUni::fgDOMWRTBOM, true);
    for (const Row& row : rows) {
        writer->setEncoding(row.setting ? XStr(row.setting).get() : nullptr);
        doc->setEncoding(row.docEncoding ? XStr(row.docEncoding).get() : nullptr);
        const std::string bytes = writeOk(doc);
        EXPECT_EQ(bytes.substr(0, row.mark.size()), row.mark) << narrow(XStr(row.setting ? row.setting : u"-"));
        // Catches a little-endian mark written twice, since the second one would begin with FF
        // right after the first. For rows with an empty mark this examines the very first byte.
        EXPECT_NE(bytes.substr(row.mark.size(), 1), std::string(1, '\xFF'));
    }
    // Only a document gets a mark, and only when asked.
    writer->setEncoding(XStr(u"UTF-16LE"));
    // The feature is still on here, so the missing mark is due to the node being an element.
    EXPECT_EQ(utf16(writeOk(doc->getDocumentElement())), u"<r/>");
    writer->setFeature(XMLUni::fgDOMWRTBOM, false);
    // With the feature off the output starts directly with '<', which is 3C 00 in UTF-16LE.
    EXPECT_EQ(writeOk(doc).substr(0, 2), std::string("<\0", 2));
}

TEST_F(DOMWriterImplTest, AnUnknownEncodingIsOneFatalErrorAndLeavesTheTargetAlone)
{
    addDocumentElement(u"r");
    // The encoding is resolved before any output, so an unknown one causes neither a write nor a
    // flush. That differs from content that fails halfway, where the target is still flushed. The
    // setting itself is accepted without complaint; the error comes with the call.
    writer->setEncoding(XStr(u"zz-unknown"));
    RecordingFormatTarget target;
    EXPECT_FALSE(writer->writeNode(&target, *doc));
    EXPECT_TRUE(target.writes().empty());
    EXPECT_EQ(target.flushes(), 0u);
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_TRUE(lastFatal(u"Could not create a converter for encoding: zz-unknown"));
    EXPECT_EQ(handler.errors[0].node, doc);
}

TEST_F(DOMWriterImplTest, EveryCallFlushesTheTarget)
{
    DOMElement* const root = addDocumentElement(u"r");
    bool ok = false;
    write(doc, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lastFlushes, 1u);
    // A comment consisting of a hyphen would end in "--->", which XML forbids, so the second call
    // fails partway and must still flush exactly once.
    root->appendChild(doc->createComment(XStr(u"-")));
    write(doc, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lastFlushes, 1u);
}

TEST_F(DOMWriterImplTest, AFileTargetThatCannotWriteReachesTheCaller)
{
    addDocumentElement(u"r");
    // On Linux every write to this device fails for lack of space, which gives a real I/O error
    // without filling a disk.
    LocalFileFormatTarget target("/dev/full");
    // The target's exception passes through writeNode instead of becoming a false result. The
    // successful write that follows matters because the writer refuses calls made during a call:
    // one that still believed itself busy after the exception would refuse it.
    EXPECT_THROW(writer->writeNode(&target, *doc), XMLPlatformUtilsException);
    // The writer is usable afterwards.
    EXPECT_EQ(writeOk(doc), kDecl8 + "<r/>");
}

TEST_F(DOMWriterImplTest, WithoutAHandlerErrorsStillFailTheCall)
{
    writer->setErrorHandler(nullptr);
    DOMElement* const root = addDocumentElement(u"r");
    root->appendChild(doc->createCDATASection(XStr(u"a]]>b")));
    // Splitting raises a warning, and without a handler that counts as accepted. The data "a]]>b"
    // is cut between "]]" and ">", giving one section with "a]]" and one with ">b", so neither
    // contains the end marker.
    EXPECT_EQ(writeOk(doc), kDecl8 + "<r><![CDATA[a]]]]><![CDATA[>b]]></r>");
    // With splitting off the same data is a fatal error, which has to show in the return value
    // since nobody is there to receive the report.
    writer->setFeature(XMLUni::fgDOMWRTSplitCdataSections, false);
    bool ok = true;
    write(doc, &ok);
    EXPECT_FALSE(ok);
}

// ---------------------------------------------------------------------------
//  Pretty printing
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, PrettyPrintingNestsWithBlankLinesAroundTheSecondLevel)
{
    DOMElement* const a = addDocumentElement(u"a");
    DOMElement* const b = element(u"b");
    a->appendChild(b);
    b->appendChild(element(u"c"));
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    // Each level is indented by two spaces. Blank lines surround the children of the root element
    // but not those further down, and the document ends with a line break.
    EXPECT_EQ(writeOk(doc), kDecl8 + "\n<a>\n\n  <b>\n    <c/>\n  </b>\n\n</a>\n");

    // An empty line-end string acts like an unset one; taken literally it would run all the lines
    // together.
    writer->setNewLine(XStr(u""));
    EXPECT_EQ(writeOk(doc), kDecl8 + "\n<a>\n\n  <b>\n    <c/>\n  </b>\n\n</a>\n");
    writer->setNewLine(XStr(u"\r\n"));
    EXPECT_EQ(writeOk(doc), kDecl8 + "\r\n<a>\r\n\r\n  <b>\r\n    <c/>\r\n  </b>\r\n\r\n</a>\r\n");

    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, false);
    EXPECT_EQ(writeOk(doc), kDecl8 + "<a><b><c/></b></a>");
}

TEST_F(DOMWriterImplTest, TextKeepsItsElementOnOneLineAndWhiteSpaceGoesOnlyWhenPretty)
{
    DOMElement* const a = addDocumentElement(u"a");
    DOMElement* const p = element(u"p");
    a->appendChild(doc->createTextNode(XStr(u" \n\t")));
    a->appendChild(p);
    p->appendChild(doc->createTextNode(XStr(u"x")));
    // Without pretty printing the white space is content and is kept. With it, the same node is
    // dropped because a holds nothing but white space and elements, while p stays on one line
    // because it contains text. Writing the element instead of the document leaves out the
    // declaration and the final line break.
    EXPECT_EQ(writeOk(a), "<a> \n\t<p>x</p></a>");
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    EXPECT_EQ(writeOk(a), "\n<a>\n\n  <p>x</p>\n\n</a>");
}

// Pretty printing adds white space only between the nodes of element-only
// content; an element with text, CDATA or a reference among its children is
// written as it stands, its whole subtree with it.
TEST_F(DOMWriterImplTest, PrettyPrintingLeavesMixedContentAsItStands)
{
    struct Row {
        const char* built;
        const char* plain;
        const char* pretty;
    };
    // Each tree is built under r: "<x>" opens element x, "/" closes it,
    // "t:..;", "s:..;", "c:..;" and "&x;" add text, a CDATA section, a
    // comment and a reference.
    const Row rows[] = {
        { "<a>/t: ;<b>t:\n  ;<c>t:x;/t:\n;/", "<r><a/> <b>\n  <c>x</c>\n</b></r>",
            "\n<r>\n\n  <a/>\n\n  <b>\n    <c>x</c>\n  </b>\n\n</r>" },
        { "<p>t:Hello ;<b>t: x ;/t: ;<i>//", "<r><p>Hello <b> x </b> <i/></p></r>",
            "\n<r>\n\n  <p>Hello <b> x </b> <i/></p>\n\n</r>" },
        { "<p>t:t;<q><s>//c:c;/", "<r><p>t<q><s/></q><!--c--></p></r>",
            "\n<r>\n\n  <p>t<q><s/></q><!--c--></p>\n\n</r>" },
        { "<b>s:;/", "<r><b><![CDATA[]]></b></r>", "\n<r>\n\n  <b><![CDATA[]]></b>\n\n</r>" },
        { "<b>t: ;s: ;<c>//", "<r><b> <![CDATA[ ]]><c/></b></r>", "\n<r>\n\n  <b> <![CDATA[ ]]><c/></b>\n\n</r>" },
        { "<b><c>&e;//", "<r><b><c>&e;</c></b></r>", "\n<r>\n\n  <b>\n    <c>&e;</c>\n  </b>\n\n</r>" },
    };
    // The rows differ in what counts as mixed. White space beside elements is dropped, but an
    // empty CDATA section is enough to keep its parent as it stands, and white space next to a
    // CDATA section is kept with it. An element nested in mixed content, such as q in the third
    // row, is not indented either, though its own children are all elements.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.built);
        DOMElement* const root = element(u"r");
        DOMNode* parent = root;
        // A small parser for the notation above: each turn handles one token, and parent is the
        // innermost open element. For "t:Hello ;" begin points at the H, end at the semicolon,
        // text becomes "Hello " with its trailing space, and at moves past the semicolon.
        for (const char* at = row.built; *at;) {
            const char kind = *at;
            if (kind == '/') {
                // Closing steps back to the parent, so a row needs one slash per opened element;
                // one too many would move above root.
                parent = parent->getParentNode();
                ++at;
                continue;
            }
            const char* const begin = at + (kind == '<' || kind == '&' ? 1 : 2);
            // The rows must terminate each token, because the result is used without a check and
            // strchr gives null when the character is absent. It also means that data in a row
            // cannot contain a semicolon.
            const char* const end = std::strchr(begin, kind == '<' ? '>' : ';');
            const std::u16string text(begin, end);
            at = end + 1;
            // appendChild returns the node it added, so opening an element descends into it. The
            // other kinds are leaves and leave parent where it is.
            if (kind == '<')
                parent = parent->appendChild(element(text.c_str()));
            else if (kind == 't')
                parent->appendChild(doc->createTextNode(XStr(text.c_str())));
            else if (kind == 's')
                parent->appendChild(doc->createCDATASection(XStr(text.c_str())));
            else if (kind == 'c')
                parent->appendChild(doc->createComment(XStr(text.c_str())));
            else
                parent->appendChild(doc->createEntityReference(XStr(text.c_str())));
        }
        // The feature is still on from the previous row, so it is switched off before the plain
        // form is compared.
        writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, false);
        EXPECT_EQ(writeOk(root), row.plain);
        writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        EXPECT_EQ(writeOk(root), row.pretty);
        root->release();
    }
}

TEST_F(DOMWriterImplTest, PrettyPrintingPutsCommentsInstructionsAndTheDoctypeOnLinesOfTheirOwn)
{
    doc->appendChild(doc->createDocumentType(XStr(u"r")));
    doc->appendChild(doc->createComment(XStr(u"c")));
    DOMElement* const r = addDocumentElement(u"r");
    r->appendChild(doc->createProcessingInstruction(XStr(u"t"), XStr(u"d")));
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    // At document level the doctype, the comment and the root element each start a line without
    // blank lines between them; the instruction is a child of the root and is indented and spaced
    // like an element.
    EXPECT_EQ(writeOk(doc), kDecl8 + "\n<!DOCTYPE r>\n<!--c-->\n<r>\n\n  <?t d?>\n\n</r>\n");
}

// ---------------------------------------------------------------------------
//  Node kinds
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, TextAndAttributeValuesAreEscapedSoThatTheyReadBackTheSame)
{
    struct Row {
        const char16_t* value;
        const char* attribute;
        const char* text;
    };
    // Escaping depends on the place. A parser turns raw tabs and line breaks in attribute values
    // into spaces, so there they become references; in text a carriage return alone needs one,
    // because line-end handling would make it a line feed. In text '>' is escaped where it follows
    // "]]": in "]>]]]>" the first has one bracket before it and stays, the last has three and is
    // escaped.
    const Row rows[] = {
        { u"\"&>", "a=\"&quot;&amp;>\"", "\"&amp;>" },
        { u"'<", "a=\"'&lt;\"", "'&lt;" },
        { u"x\ty\nz\rw", "a=\"x&#x9;y&#xA;z&#xD;w\"", "x\ty\nz&#xD;w" },
        { u"a]]>b", "a=\"a]]>b\"", "a]]&gt;b" },
        { u"]>]]]>", "a=\"]>]]]>\"", "]>]]]&gt;" },
        { u"\U0001F600", "a=\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80" },
    };
    for (const Row& row : rows) {
        DOMElement* const e = element(u"e");
        e->setAttribute(XStr(u"a"), XStr(row.value));
        EXPECT_EQ(writeOk(e), std::string("<e ") + row.attribute + "/>");
        DOMText* const text = doc->createTextNode(XStr(row.value));
        EXPECT_EQ(writeOk(text), row.text);
        text->release();
        e->release();
    }
}

TEST_F(DOMWriterImplTest, AMarkerEndsNoTextEvenAcrossNeighbouringTextNodes)
{
    DOMElement* const e = element(u"e");
    e->appendChild(doc->createTextNode(XStr(u"a]")));
    e->appendChild(doc->createTextNode(XStr(u"]")));
    // The marker is spread over three nodes: "a]", "]" and ">b>". A reader sees them as one run of
    // text, so the brackets have to be remembered from node to node. The '>' after them is escaped
    // and the one after b is not.
    e->appendChild(doc->createTextNode(XStr(u">b>")));
    e->appendChild(doc->createComment(XStr(u"c")));
    e->appendChild(doc->createTextNode(XStr(u">")));
    EXPECT_EQ(writeOk(e), "<e>a]]&gt;b><!--c-->></e>");
    e->release();
}

TEST_F(DOMWriterImplTest, CommentsAndInstructionsThatCannotBeWrittenFailWithNothingOfThem)
{
    struct Row {
        DOMNode* node;
        const char* written;
    };
    DOMElement* const e = element(u"e");
    // A hyphen at the end is as bad as a double one, because it would merge with the closing
    // "-->". A leading or single hyphen is fine, and so are '?' and '>' in instruction data as
    // long as they are not adjacent. An instruction without data gets no space after its target.
    const Row rows[] = {
        { doc->createComment(XStr(u"a--b")), nullptr },
        { doc->createComment(XStr(u"a-")), nullptr },
        { doc->createComment(XStr(u"-a-b")), "<!---a-b-->" },
        { doc->createProcessingInstruction(XStr(u"t"), XStr(u"x?>y")), nullptr },
        { doc->createProcessingInstruction(XStr(u"t"), XStr(u"x?y>")), "<?t x?y>?>" },
        { doc->createProcessingInstruction(XStr(u"t"), XStr(u"")), "<?t?>" },
    };
    for (const Row& row : rows) {
        e->appendChild(row.node);
        // Cleared for every row so that the last error examined belongs to this node.
        handler.errors.clear();
        bool ok = false;
        const std::string bytes = write(e, &ok);
        if (row.written) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(bytes, std::string("<e>") + row.written + "</e>");
        } else {
            EXPECT_FALSE(ok);
            // The data is checked before the opening "<!--" or "<?" is written, so the output ends
            // after the parent's start tag; the end tag is missing too, as a fatal error stops the
            // call.
            EXPECT_EQ(bytes, "<e>");
            EXPECT_TRUE(lastFatal(u"An invalid or illegal string is specified"));
            EXPECT_EQ(handler.errors.back().node, row.node);
        }
        e->removeChild(row.node)->release();
    }
    e->release();
}

TEST_F(DOMWriterImplTest, CharactersXMLDoesNotAllowAreErrorSeven)
{
    struct Row {
        const char16_t* version;
        int kind; // 0 text, 1 attribute value, 2 comment, 3 CDATA, 4 PI data
        const char16_t* data;
        const char* written;
    };
    // XML 1.0 has no way to write most control characters, not even as references, while 1.1
    // permits them as references in text and attribute values. Comments, CDATA sections and
    // instructions cannot hold references, so there the same characters fail. In 1.1 U+0085 and
    // U+2028 count as line ends and would read back as line feeds if written raw. U+FFFE is
    // refused in both versions.
    const Row rows[] = {
        { u"1.0", 0, u"a\u0001", nullptr },
        { u"1.0", 1, u"\u001F", nullptr },
        { u"1.0", 0, u"\uFFFE", nullptr },
        { u"1.0", 2, u"\uFFFF", nullptr },
        { u"1.0", 0, u"\u007F\u0085", "\x7F\xC2\x85" },
        { u"1.1", 0, u"a\u0001\u007F", "a&#x1;&#x7F;" },
        { u"1.1", 1, u"\u0008", "&#x8;" },
        { u"1.1", 0, u"\u0085\u2028", "&#x85;&#x2028;" },
        { u"1.1", 0, u"\t\n", "\t\n" },
        { u"1.1", 2, u"\u0001", nullptr },
        { u"1.1", 3, u"\u0086", nullptr },
        { u"1.1", 4, u"\u0002", nullptr },
        { u"1.1", 0, u"\uFFFE", nullptr },
    };
    DOMElement* const root = addDocumentElement(u"r");
    for (const Row& row : rows) {
        // The rules follow the version of the owning document, even though the element alone is
        // written and no declaration appears in the output.
        doc->setVersion(XStr(row.version));
        DOMNode* node = nullptr;
        std::string wrapped;
        switch (row.kind) {
        case 0:
            node = doc->createTextNode(XStr(row.data));
            break;
        case 1:
            // The attribute case leaves node null, which the cleanup at the end of the loop uses
            // to tell whether to remove a child or the attribute.
            root->setAttribute(XStr(u"a"), XStr(row.data));
            break;
        case 2:
            node = doc->createComment(XStr(row.data));
            break;
        case 3:
            node = doc->createCDATASection(XStr(row.data));
            break;
        default:
            node = doc->createProcessingInstruction(XStr(u"t"), XStr(row.data));
            break;
        }
        if (node)
            root->appendChild(node);
        handler.errors.clear();
        bool ok = true;
        const std::string bytes = write(root, &ok);
        if (row.written) {
            EXPECT_TRUE(ok) << narrow(XStr(row.data));
            // The expected piece is searched for inside the output, because the markup around it
            // differs from kind to kind.
            EXPECT_NE(bytes.find(row.written), std::string::npos) << bytes;
        } else {
            EXPECT_FALSE(ok) << narrow(XStr(row.data)) << " " << bytes;
            EXPECT_TRUE(lastFatal(u"An invalid or illegal XML character is specified"));
        }
        if (node)
            root->removeChild(node)->release();
        else
            root->removeAttribute(XStr(u"a"));
    }
}

TEST_F(DOMWriterImplTest, ASurrogateWithoutPartnerIsFatalInEveryEncoding)
{
    for (const char16_t* encoding : { u"UTF-8", u"UTF-16BE", u"US-ASCII", u"ISO-8859-1" }) {
        writer->setEncoding(XStr(encoding));
        // Built from unit values because a universal character name may not denote a surrogate.
        // One string has a high half followed by an ordinary letter, the other a low half with
        // nothing before it; both need the closing zero.
        const char16_t lone[] = { u'a', 0xD83D, u'b', 0 };
        const char16_t low[] = { 0xDE00, 0 };
        for (const char16_t* data : { lone, low }) {
            DOMElement* const e = element(u"e");
            DOMText* const text = doc->createTextNode(XStr(data));
            e->appendChild(text);
            handler.errors.clear();
            bool ok = true;
            write(e, &ok);
            EXPECT_FALSE(ok) << narrow(XStr(encoding));
            // One report per bad character, on the text node itself. UTF-16BE is among the
            // encodings because there the lone unit could be copied without any conversion
            // noticing it.
            ASSERT_EQ(handler.errors.size(), 1u);
            EXPECT_EQ(handler.errors[0].severity, DOMError::DOM_SEVERITY_FATAL_ERROR);
            // rfind with position 0 tests for a prefix, which leaves the number that follows in
            // the message open.
            EXPECT_EQ(handler.errors[0].message.rfind(u"Unicode char 0x", 0), 0u)
                << narrow(XStr(handler.errors[0].message.c_str()));
            EXPECT_EQ(handler.errors[0].node, text);
            e->release();
        }
    }
}

TEST_F(DOMWriterImplTest, NamesNeverTakeReferences)
{
    writer->setEncoding(XStr(u"US-ASCII"));
    // A name cannot contain character references, so a character that US-ASCII lacks is fatal
    // here, although the text child with the same character could be written.
    DOMElement* const e = element(u"\u00E9");
    e->appendChild(doc->createTextNode(XStr(u"\u00E9\U0001F600")));
    bool ok = true;
    std::string bytes = write(e, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lastFatal(u"Unicode char 0xE9 is not representable in encoding US-ASCII"));
    EXPECT_EQ(bytes.find("&#x"), std::string::npos);
    e->release();

    DOMElement* const f = element(u"f");
    f->setAttribute(XStr(u"\u00E9"), XStr(u"\u00E9"));
    bytes = write(f, &ok);
    EXPECT_FALSE(ok);
    // The attribute fails on its name, before even the space in front of it is written, so the
    // output stops after the element's name.
    EXPECT_EQ(bytes, "<f");
    f->removeAttribute(XStr(u"\u00E9"));
    f->setAttribute(XStr(u"a"), XStr(u"\u00E9\U0001F600"));
    f->appendChild(doc->createTextNode(XStr(u"\u00E9\U0001F600")));
    // In values and text the same characters become references. The surrogate pair of U+1F600
    // gives one reference to the whole character, not one for each half.
    EXPECT_EQ(writeOk(f), "<f a=\"&#xE9;&#x1F600;\">&#xE9;&#x1F600;</f>");

    DOMElement* const g = elementNS(u"urn:\u00E9", u"p\u00E9:g");
    // A bad prefix fails the element before its '<' is written, so the output is empty.
    EXPECT_EQ(write(g, &ok), "");
    EXPECT_FALSE(ok);
    g->release();
    f->release();
}

TEST_F(DOMWriterImplTest, EmptyElementsAreEmptyElementTags)
{
    DOMElement* const e = element(u"e");
    e->setAttribute(XStr(u"a"), XStr(u"1"));
    e->setAttribute(XStr(u"b"), XStr(u""));
    EXPECT_EQ(writeOk(e), "<e a=\"1\" b=\"\"/>");
    // Having a child decides the form, not having content: an empty text node already produces
    // separate start and end tags.
    e->appendChild(doc->createTextNode(XStr(u"")));
    EXPECT_EQ(writeOk(e), "<e a=\"1\" b=\"\"></e>");
    e->release();
}

TEST_F(DOMWriterImplTest, DefaultAttributesGoOnlyWithDiscardDefaultContentOff)
{
    DOMElementImpl* const e = static_cast<DOMElementImpl*>(element(u"e"));
    DOMAttr* const given = doc->createAttribute(XStr(u"given"));
    given->setValue(XStr(u"1"));
    e->setAttributeNode(given);
    DOMAttr* const defaulted = doc->createAttribute(XStr(u"dflt"));
    defaulted->setValue(XStr(u"2"));
    // An attribute that is not specified counts as a default from the document type. The setter
    // belongs to the implementation class, hence the cast.
    static_cast<DOMAttrImpl*>(defaulted)->setSpecified(false);
    e->setAttributeNode(defaulted);
    EXPECT_EQ(writeOk(e), "<e given=\"1\"/>");
    writer->setFeature(XMLUni::fgDOMWRTDiscardDefaultContent, false);
    const std::string all = writeOk(e);
    // Searches for each attribute instead of comparing the whole tag, so the test does not depend
    // on their order.
    EXPECT_NE(all.find("dflt=\"2\""), std::string::npos) << all;
    EXPECT_NE(all.find("given=\"1\""), std::string::npos) << all;
    e->release();
}

TEST_F(DOMWriterImplTest, FiltersSkipRejectAndSeeOnlyWhatTheyAskFor)
{
    DOMElement* const a = addDocumentElement(u"a");
    DOMElement* const s = element(u"s");
    DOMElement* const x = element(u"x");
    a->appendChild(s);
    a->appendChild(x);
    s->appendChild(element(u"kept"));
    s->appendChild(doc->createTextNode(XStr(u"t")));
    x->appendChild(element(u"gone"));
    NameFilter filter;
    filter.skipName = u"s";
    filter.rejectName = u"x";
    writer->setFilter(&filter);
    // Skipping s drops its tags but still writes its children in its place; rejecting x drops the
    // whole subtree, gone included.
    EXPECT_EQ(writeOk(a), "<a><kept/>t</a>");

    // Only text is shown to the filter now, so the name x no longer rejects anything, and the one
    // text node is left out.
    filter.skipName = u"#text";
    filter.show = DOMNodeFilter::SHOW_TEXT;
    EXPECT_EQ(writeOk(a), "<a><s><kept/></s><x><gone/></x></a>");
    // Now elements alone are shown: "#text" matches nothing the filter gets to see, so t is
    // written, and x is rejected again with its child.
    filter.show = DOMNodeFilter::SHOW_ELEMENT;
    EXPECT_EQ(writeOk(a), "<a><s><kept/>t</s></a>");

    // Skipped with pretty printing: the element's leading lines stay, its
    // children, with text among them, are written as they stand.
    filter.skipName = u"s";
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    EXPECT_EQ(writeOk(a), "\n<a>\n\n  <kept/>t\n\n</a>");
}

TEST_F(DOMWriterImplTest, EntityReferencesAreWrittenOrExpanded)
{
    DOMDocumentTypeImpl* const doctype = static_cast<DOMDocumentTypeImpl*>(doc->createDocumentType(XStr(u"r")));
    doc->appendChild(doctype);
    // Filled the way the parser fills them.
    doctype->setIntSubsetReading(true);
    doctype->getEntities()->setNamedItem(doc->createEntity(XStr(u"e")));
    doctype->setIntSubsetReading(false);
    DOMElement* const r = addDocumentElement(u"r");
    DOMEntityReferenceImpl* const declared
        = static_cast<DOMEntityReferenceImpl*>(doc->createEntityReferenceByParser(XStr(u"e")));
    // The reference's content is read-only, so checking and protection are lifted for the two
    // appends and then restored in reverse order.
    doc->setStrictErrorChecking(false);
    declared->setReadOnly(false, true);
    declared->appendChild(doc->createTextNode(XStr(u"in&")));
    declared->appendChild(element(u"b"));
    declared->setReadOnly(true, true);
    doc->setStrictErrorChecking(true);
    r->appendChild(declared);
    r->appendChild(doc->createEntityReference(XStr(u"undeclared")));
    // A second reference to the declared entity, this time without children, to be told apart from
    // the undeclared one.
    r->appendChild(doc->createEntityReferenceByParser(XStr(u"e")));
    EXPECT_EQ(writeOk(r), "<r>&e;&undeclared;&e;</r>");
    writer->setFeature(XMLUni::fgDOMWRTEntities, false);
    // With the feature off a declared reference is replaced by its children, whose text is escaped
    // as usual. The childless one therefore leaves nothing, while the undeclared one stays a
    // reference, since dropping it would lose it silently.
    EXPECT_EQ(writeOk(r), "<r>in&amp;<b/>&undeclared;</r>");
}

TEST_F(DOMWriterImplTest, DocumentTypes)
{
    struct Row {
        const char16_t* publicId;
        const char16_t* systemId;
        const char16_t* subset;
        const char* written;
        bool ok;
    };
    // A system identifier containing a double quote is put in single quotes; one with both kinds
    // cannot be quoted at all and fails. A public identifier needs a system identifier after it,
    // so the fifth row fails too. The expected text of the failing rows is what was written before
    // the problem was met.
    const Row rows[] = {
        { nullptr, nullptr, nullptr, "<!DOCTYPE r>", true },
        { u"p", u"s.dtd", nullptr, "<!DOCTYPE r PUBLIC \"p\" \"s.dtd\">", true },
        { nullptr, u"s.dtd", u"<!ENTITY e 'x'>", "<!DOCTYPE r SYSTEM \"s.dtd\" [<!ENTITY e 'x'>]>", true },
        { nullptr, u"a\"b", nullptr, "<!DOCTYPE r SYSTEM 'a\"b'>", true },
        { u"p", nullptr, nullptr, "<!DOCTYPE r PUBLIC \"p\"", false },
        { nullptr, u"a\"b'", nullptr, "<!DOCTYPE r SYSTEM ", false },
    };
    for (const Row& row : rows) {
        DOMDocumentTypeImpl* const doctype = static_cast<DOMDocumentTypeImpl*>(doc->createDocumentType(XStr(u"r"),
            row.publicId ? XStr(row.publicId).get() : nullptr, row.systemId ? XStr(row.systemId).get() : nullptr));
        if (row.subset)
            doctype->setInternalSubset(XStr(row.subset));
        handler.errors.clear();
        bool ok = false;
        EXPECT_EQ(write(doctype, &ok), row.written);
        EXPECT_EQ(ok, row.ok);
        if (!row.ok) {
            EXPECT_EQ(handler.count(DOMError::DOM_SEVERITY_FATAL_ERROR), 1u);
        }
        doctype->release();
    }
    // Errors are cleared for each row, so this checks the last row, the identifier with both kinds
    // of quote. The missing system identifier has a different message and is tried again on its
    // own below.
    EXPECT_TRUE(lastFatal(u"An invalid or illegal string is specified"));
    DOMDocumentType* const doctype = doc->createDocumentType(XStr(u"r"), XStr(u"p"), nullptr);
    bool ok = true;
    write(doctype, &ok);
    EXPECT_TRUE(lastFatal(u"Unrecognized Node Type"));
    doctype->release();
}

TEST_F(DOMWriterImplTest, NodesTheWriterCannotWriteAreErrorTwentyFour)
{
    DOMAttr* const attr = doc->createAttribute(XStr(u"a"));
    DOMNotation* const notation = doc->createNotation(XStr(u"n"));
    // The casts give both pointers the common base type that the braced list needs. Neither kind
    // can stand alone in the output, so nothing is written and the report names the node that was
    // passed in.
    for (DOMNode* node : { static_cast<DOMNode*>(attr), static_cast<DOMNode*>(notation) }) {
        handler.errors.clear();
        bool ok = true;
        EXPECT_EQ(write(node, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lastFatal(u"Unrecognized Node Type"));
        EXPECT_EQ(handler.errors.back().node, node);
    }
    attr->release();
    notation->release();
}

TEST_F(DOMWriterImplTest, EntitiesFragmentsAndTheirChildren)
{
    DOMEntityImpl* const entity = static_cast<DOMEntityImpl*>(doc->createEntity(XStr(u"e")));
    entity->setPublicId(XStr(u"p"));
    entity->setSystemId(XStr(u"s"));
    entity->setNotationName(XStr(u"n"));
    EXPECT_EQ(writeOk(entity), "<!ENTITY e PUBLIC \"p\" \"s\" NDATA n>");
    DOMEntityImpl* const internal = static_cast<DOMEntityImpl*>(doc->createEntity(XStr(u"i")));
    // Without identifiers or a notation only the name is written.
    EXPECT_EQ(writeOk(internal), "<!ENTITY i>");
    entity->release();
    internal->release();

    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    fragment->appendChild(element(u"a"));
    fragment->appendChild(doc->createTextNode(XStr(u"&")));
    EXPECT_EQ(writeOk(fragment), "<a/>&amp;");
    // Text among the children: the fragment is written as it stands.
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    EXPECT_EQ(writeOk(fragment), "<a/>&amp;");
    // Once the text is gone the fragment holds just an element, and the same pretty-printing
    // setting now adds line breaks on both sides of it.
    fragment->removeChild(fragment->getLastChild())->release();
    EXPECT_EQ(writeOk(fragment), "\n<a/>\n");
    fragment->release();
}

// ---------------------------------------------------------------------------
//  Namespaces
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, DeclarationsAreWrittenWhereABindingIsNotInScope)
{
    DOMElement* const r = elementNS(nullptr, u"r");
    DOMElement* const e = elementNS(u"U", u"p:e");
    DOMElement* const f = elementNS(u"U", u"p:f");
    DOMElement* const g = elementNS(u"V", u"p:g");
    DOMElement* const h = elementNS(u"V", u"p:h");
    r->appendChild(e);
    e->appendChild(f);
    r->appendChild(g);
    g->appendChild(h);
    // A declaration covers its element and the descendants, so f needs none. It ends with e: the
    // sibling g binds the same prefix to V and has to declare it, and h inherits that.
    EXPECT_EQ(writeOk(r), "<r><p:e xmlns:p=\"U\"><p:f/></p:e><p:g xmlns:p=\"V\"><p:h/></p:g></r>");
    r->release();
}

TEST_F(DOMWriterImplTest, AttributesWhosePrefixIsTakenGetOneOfTheirOwn)
{
    DOMElement* const e = elementNS(u"U", u"p:e");
    // The element already uses p for U, so p:a in V cannot keep its prefix. An attribute without a
    // prefix is in no namespace, so b in W needs one as well. Generated prefixes are numbered in
    // writing order: b comes first by name and gets NS1, p:a gets NS2. p:c reuses the element's
    // binding, and q is free and simply declared.
    e->setAttributeNS(XStr(u"V"), XStr(u"p:a"), XStr(u"1"));
    e->setAttributeNS(XStr(u"W"), XStr(u"b"), XStr(u"2"));
    e->setAttributeNS(XStr(u"U"), XStr(u"p:c"), XStr(u"3"));
    e->setAttributeNS(XStr(u"X"), XStr(u"q:d"), XStr(u"4"));
    // The map holds the attributes in the order of their names.
    EXPECT_EQ(writeOk(e),
        "<p:e xmlns:p=\"U\" xmlns:NS1=\"W\" NS1:b=\"2\" xmlns:NS2=\"V\" NS2:a=\"1\" p:c=\"3\" xmlns:q=\"X\" q:d=\"4\"/>");
    e->release();
}

TEST_F(DOMWriterImplTest, ElementsWithoutNamespaceUndeclareTheDefault)
{
    DOMElement* const r = elementNS(u"U", u"r");
    DOMElement* const plain = elementNS(nullptr, u"plain");
    DOMElement* const inner = elementNS(nullptr, u"inner");
    r->appendChild(plain);
    plain->appendChild(inner);
    // A stale declaration cannot move the element into U.
    plain->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(u"xmlns"), XStr(u"U"));
    // The default namespace U would otherwise apply to plain, so it is reset with an empty
    // declaration. inner finds the default already undeclared and writes nothing.
    EXPECT_EQ(writeOk(r), "<r xmlns=\"U\"><plain xmlns=\"\"><inner/></plain></r>");
    r->release();
}

TEST_F(DOMWriterImplTest, AnElementsOwnDeclarationIsWrittenOnce)
{
    DOMElement* const e = elementNS(u"U", u"p:e");
    e->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(u"xmlns:p"), XStr(u"U"));
    EXPECT_EQ(writeOk(e), "<p:e xmlns:p=\"U\"/>");
    // A declaration that disagrees with the element's own is dropped too.
    e->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(u"xmlns:p"), XStr(u"V"));
    EXPECT_EQ(writeOk(e), "<p:e xmlns:p=\"U\"/>");
    e->release();

    DOMElement* const outer = elementNS(u"U", u"p:outer");
    DOMElement* const inner = elementNS(u"U", u"p:inner");
    outer->appendChild(inner);
    // p is already bound to U by outer, and inner itself is in U, so this contradicting
    // declaration is dropped and none is written. The declaration of q is kept although nothing
    // uses it, and xml:lang brings no declaration because the xml prefix is bound by definition.
    inner->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(u"xmlns:p"), XStr(u"V"));
    inner->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(u"xmlns:q"), XStr(u"Q"));
    inner->setAttributeNS(XMLUni::fgXMLURIName, XStr(u"xml:lang"), XStr(u"en"));
    EXPECT_EQ(writeOk(outer), "<p:outer xmlns:p=\"U\"><p:inner xml:lang=\"en\" xmlns:q=\"Q\"/></p:outer>");
    outer->release();
}

// ---------------------------------------------------------------------------
//  CDATA sections
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, CDATASections)
{
    struct Row {
        const char16_t* encoding;
        bool split;
        const char16_t* data;
        const char* written;
        bool ok;
        // Expected number of "Nested CDATA sections" warnings, one for each end marker that was
        // split.
        std::size_t warnings22;
        // Expected number of "Unrepresentable character data" warnings.
        std::size_t warnings23;
    };
    // Each end marker is cut after its brackets: "]]>]]>" becomes the three sections "]]", ">]]"
    // and ">". A character the encoding lacks is moved out as a reference between two sections.
    // When the data consists of such characters alone no empty sections are written, and two
    // neighbours share one warning. With splitting off, an end marker fails before any output, a
    // missing character only after the section was opened.
    const Row rows[] = {
        { u"UTF-8", true, u"abc", "<![CDATA[abc]]>", true, 0, 0 },
        { u"UTF-8", true, u"", "<![CDATA[]]>", true, 0, 0 },
        { u"UTF-8", true, u"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>", true, 1, 0 },
        { u"UTF-8", true, u"]]>", "<![CDATA[]]]]><![CDATA[>]]>", true, 1, 0 },
        { u"UTF-8", true, u"]]>]]>", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>", true, 2, 0 },
        { u"UTF-8", false, u"a]]>b", "", false, 0, 0 },
        { u"UTF-8", false, u"a]]b", "<![CDATA[a]]b]]>", true, 0, 0 },
        { u"US-ASCII", true, u"a\u00E9b", "<![CDATA[a]]>&#xE9;<![CDATA[b]]>", true, 0, 1 },
        { u"US-ASCII", true, u"\u00E9\U0001F600", "&#xE9;&#x1F600;", true, 0, 1 },
        { u"US-ASCII", false, u"a\u00E9b", "<![CDATA[", false, 0, 0 },
        { u"UTF-16BE", true, u"\U0001F600", "<![CDATA[\U0001F600]]>", true, 0, 0 },
    };
    for (const Row& row : rows) {
        writer->setEncoding(XStr(row.encoding));
        writer->setFeature(XMLUni::fgDOMWRTSplitCdataSections, row.split);
        DOMCDATASection* const section = doc->createCDATASection(XStr(row.data));
        handler.errors.clear();
        bool ok = false;
        std::string bytes = write(section, &ok);
        if (XMLString::equals(XStr(row.encoding), XStr(u"UTF-16BE"))) {
            // utf16 expects the low byte first, so the two bytes of every unit are swapped before
            // decoding. This row is compared as 16-bit text and not with its written column.
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
            EXPECT_EQ(utf16(bytes), u"<![CDATA[\U0001F600]]>");
        } else {
            EXPECT_EQ(bytes, row.written) << narrow(XStr(row.data));
        }
        EXPECT_EQ(ok, row.ok) << narrow(XStr(row.data));
        // The total must equal the two expected counts together, so a warning with some other
        // message would be noticed.
        EXPECT_EQ(handler.count(DOMError::DOM_SEVERITY_WARNING), row.warnings22 + row.warnings23);
        std::size_t nested = 0;
        std::size_t unrepresentable = 0;
        for (const ReportedError& e : handler.errors) {
            // The nesting message is used for the warning as well as for the fatal error when
            // splitting is off, so the severity has to be part of the test.
            nested += e.severity == DOMError::DOM_SEVERITY_WARNING && e.message == u"Nested CDATA sections";
            unrepresentable
                += e.severity == DOMError::DOM_SEVERITY_WARNING && e.message == u"Unrepresentable character data";
        }
        EXPECT_EQ(nested, row.warnings22);
        EXPECT_EQ(unrepresentable, row.warnings23);
        if (!row.ok) {
            EXPECT_EQ(handler.count(DOMError::DOM_SEVERITY_FATAL_ERROR), 1u);
            // The failing rows are told apart by their output: an empty one means the end marker
            // was refused, otherwise the US-ASCII row stopped at U+00E9.
            EXPECT_TRUE(lastFatal(*row.written ? u"Unicode char 0xE9 is not representable in encoding US-ASCII"
                                               : u"Nested CDATA sections"));
        }
        section->release();
    }
}

TEST_F(DOMWriterImplTest, AWarningTheHandlerDeclinesStopsTheCall)
{
    DOMElement* const e = element(u"e");
    e->appendChild(doc->createCDATASection(XStr(u"a]]>b")));
    e->appendChild(doc->createTextNode(XStr(u"after")));
    // The warning is raised before the split section is written, so declining it leaves just the
    // start tag. The refusal is not followed by a fatal report, hence the single error.
    handler.answer = false;
    bool ok = true;
    const std::string bytes = write(e, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes, "<e>");
    EXPECT_EQ(handler.errors.size(), 1u);
    e->release();
}

TEST_F(DOMWriterImplTest, PrettyPrintingLeavesSplitSectionsAsTheyStand)
{
    DOMElement* const e = addDocumentElement(u"e");
    e->appendChild(doc->createCDATASection(XStr(u"a]]>b")));
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    // Both sections come from one node, and a line break between them would read back as extra
    // text in the middle of the data.
    EXPECT_EQ(writeOk(e), "\n<e><![CDATA[a]]]]><![CDATA[>b]]></e>");
}

// ---------------------------------------------------------------------------
//  Depth and memory
// ---------------------------------------------------------------------------

TEST_F(DOMWriterImplTest, AHundredThousandNestedElementsAreWrittenOnASmallStack)
{
    constexpr int kDepth = 100000;
    DOMNode* parent = addDocumentElement(u"d");
    // Namespace and prefix change with different periods, so the chain mixes inherited, redeclared
    // and default bindings. A writer that recursed once per level would need 100000 frames and
    // overflow the small stack.
    for (int i = 1; i < kDepth; ++i)
        parent = parent->appendChild(elementNS(i % 2 ? u"U" : u"V", i % 3 ? u"p:d" : u"d"));
    MemBufFormatTarget target(1023, &mm);
    bool ok = false;
    runOnSmallStack([&] { ok = writer->writeNode(&target, *doc); });
    EXPECT_TRUE(ok);
    const std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength());
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "</d>");
    std::size_t opens = 0;
    for (std::size_t at = bytes.find("<p:d"); at != std::string::npos; at = bytes.find("<p:d", at + 1))
        ++opens;
    // The search string matches start tags but not "</p:d>". The loop made 99999 elements and
    // every third has no prefix, so 99999 - 33333 = 66666 are expected.
    EXPECT_EQ(opens, static_cast<std::size_t>(kDepth - 1 - (kDepth - 1) / 3));
}

TEST_F(DOMWriterImplTest, WarmCallsAllocateNothingPerNode)
{
    DOMElement* const root = addDocumentElement(u"r");
    auto fill = [&](int count) {
        for (int i = 0; i < count; ++i) {
            DOMElement* const e = elementNS(u"U", u"p:e");
            e->setAttributeNS(XStr(u"V"), XStr(u"q:a"), XStr(u"x&y"));
            e->appendChild(doc->createTextNode(XStr(u"text <")));
            root->appendChild(e);
        }
    };
    // The first call lets the writer grow its buffers and the second is counted. The target draws
    // on a different memory manager, so its own growth does not enter the count taken from mm.
    auto allocationsOfOneCall = [&] {
        MemBufFormatTarget target(1 << 20, XMLPlatformUtils::fgMemoryManager);
        writer->writeNode(&target, *doc);
        const std::size_t before = mm.allocations();
        writer->writeNode(&target, *doc);
        return mm.allocations() - before;
    };
    fill(10);
    const std::size_t small = allocationsOfOneCall();
    // Adds to the ten elements already there, making 1010. An equal count for both sizes shows
    // that allocations do not depend on the number of nodes, without requiring that there be none.
    fill(1000);
    EXPECT_EQ(allocationsOfOneCall(), small);
}

TEST_F(DOMWriterImplTest, DistinctPrefixesOnADeepChainCostTheSameAtEveryDepth)
{
    // The document's string pool slows down with many distinct names, so
    // the chain is shorter than the plain one above.
    constexpr int kDepth = 20000;
    // Starting from the document makes the first element, p0:e, the root; each later one becomes
    // the child of the one before, so all the bindings are in scope at the bottom.
    DOMNode* parent = doc;
    for (int i = 0; i < kDepth; ++i) {
        const std::string name = "p" + std::to_string(i) + ":e";
        parent = parent->appendChild(doc->createElementNS(XStr(u"urn:u"), XStr(name.c_str())));
    }
    MemBufFormatTarget target(1023, &mm);
    bool ok = false;
    const double seconds = runOnSmallStack([&] { ok = writer->writeNode(&target, *doc); });
    EXPECT_TRUE(ok);
    // Each element declares its own prefix once.
    const std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength());
    std::size_t declarations = 0;
    for (std::size_t at = bytes.find("xmlns:"); at != std::string::npos; at = bytes.find("xmlns:", at + 1))
        ++declarations;
    EXPECT_EQ(declarations, static_cast<std::size_t>(kDepth));
    // Searching every open binding for each element would take about 20000 * 20000 / 2 = 200
    // million steps, which this time limit is meant to reveal. The limit is multiplied by
    // slowdownFactor.
    EXPECT_LT(seconds, 1.0 * slowdownFactor());
}

// Answers each report by trying to write again with the same writer.
class ReenteringHandler : public DOMErrorHandler {
public:
    // Writes into a target of its own, so nested output cannot mix with the outer call's, and
    // returns true so that the outer call continues. writer and node must be set before the
    // handler is installed. If nested calls were not refused, each would raise the same warning
    // and come back here without end.
    bool handleError(const DOMError&) override
    {
        RecordingFormatTarget target;
        nestedResults.push_back(writer->writeNode(&target, *node));
        nestedStrings.push_back(writer->writeToString(*node));
        return true;
    }

    DOMWriter* writer = nullptr;
    const DOMNode* node = nullptr;
    std::vector<bool> nestedResults;
    std::vector<XMLCh*> nestedStrings;
};

TEST_F(DOMWriterImplTest, ACallFromInsideACallIsRefused)
{
    DOMElement* const e = element(u"e");
    // The split raises exactly one warning, which is what gets the handler called in the middle of
    // the write.
    e->appendChild(doc->createCDATASection(XStr(u"a]]>b")));
    ReenteringHandler reentering;
    reentering.writer = writer;
    reentering.node = e;
    writer->setErrorHandler(&reentering);
    EXPECT_EQ(writeOk(e), "<e><![CDATA[a]]]]><![CDATA[>b]]></e>");
    // An ASSERT, because the lines below index the vectors and must not run when the handler was
    // not called once.
    ASSERT_EQ(reentering.nestedResults.size(), 1u);
    EXPECT_FALSE(reentering.nestedResults[0]);
    EXPECT_EQ(reentering.nestedStrings[0], nullptr);
    // Puts the fixture's handler back because reentering is a local that ends with this test. The
    // null target after it is answered with false.
    writer->setErrorHandler(&handler);
    EXPECT_FALSE(writer->writeNode(nullptr, *e));
    e->release();
}

TEST_F(DOMWriterImplTest, AFailedAllocationLeavesNothingBehind)
{
    DOMElement* parent = addDocumentElement(u"r");
    // Forty nested levels with alternating namespaces, a clashing prefix, an unprefixed attribute
    // and a section to split, so that a write needs many bindings at once as well as generated
    // prefixes.
    for (int i = 0; i < 40; ++i) {
        DOMElement* const e = elementNS(i % 2 ? u"urn:u" : u"urn:v", u"p:e");
        e->setAttributeNS(XStr(u"urn:w"), XStr(u"p:a"), XStr(u"&"));
        e->setAttributeNS(XStr(u"urn:x"), XStr(u"b"), XStr(u"1"));
        e->appendChild(doc->createCDATASection(XStr(u"]]>")));
        parent->appendChild(e);
        parent = e;
    }
    // A manager of its own keeps the failures to the writer and its target; the document tree was
    // built beforehand and is only read.
    CountingMemoryManager writerMemory;
    const long allocations = failEachAllocation(writerMemory, [&] {
        DOMWriter* const w = DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter(&writerMemory);
        // Releases the writer when a failed allocation throws out of the body as well as on a
        // normal end. It is declared before the target, so the target is destroyed first.
        struct Release {
            DOMWriter* w;
            ~Release() { w->release(); }
        } release { w };
        MemBufFormatTarget target(1023, &writerMemory);
        w->writeNode(&target, *doc);
        XMLCh* const text = w->writeToString(*doc);
        delete[] text;
    });
    // Makes sure the scenario really allocates from this manager; with hardly any allocations to
    // fail the test would pass without testing anything.
    EXPECT_GT(allocations, 5);
}

} // namespace
} // namespace tolvar::test
