/*
 * Parses documents with TolvarDOMParser and compares the trees as compact text, in which brackets
 * hold children, quotes hold text, and the signs %, ? and ! mark CDATA, instructions and comments.
 * Further tests cover errors with and without a handler, settings, progressive parsing and calls
 * made from inside a running parse. A parser owns its documents until they are adopted or its pool
 * is reset, and the tests follow that rule when they hold a document pointer. The last fixture
 * starts the library on a recording memory manager and counts the blocks that trees ask for.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTypeInfo.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMTextImpl.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>

#include "support/DOMTreeText.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace tolvar::test {
namespace {

// A whole parse can take the result as a temporary, since that lives until the call returns. The
// progressive tests below keep it in a variable, so that it is there for the parseNext calls too.
std::unique_ptr<MemBufInputSource> source(const std::string& text)
{
    XMLByte* const bytes = new XMLByte[text.size()];
    std::memcpy(bytes, text.data(), text.size());
    return std::make_unique<MemBufInputSource>(bytes, static_cast<unsigned int>(text.size()), "doc.xml", true);
}

// Each unit is narrowed by a cast and not transcoded, so this suits ASCII text: U+00E9 would come
// out as the single byte E9. Null gives an empty string, so a comparison cannot tell a missing
// value from an empty one.
std::string utf8(const XMLCh* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Fatal errors thrown, others recorded.
class ThrowingErrorHandler : public ErrorHandler {
public:
    void warning(const SAXParseException&) override { }
    void error(const SAXParseException& e) override { errors += utf8(e.getMessage()) + ";"; }
    // The throw copies the exception, so whoever catches it has a message and position of its own
    // after the parser has unwound.
    void fatalError(const SAXParseException& e) override { throw e; }
    void resetErrors() override { }
    std::string errors;
};

using DOMParserTest = LibraryFixture;

struct TreeCase {
    const char* document;
    bool namespaces;
    const char* tree;
};

TEST_F(DOMParserTest, DocumentsBuildTheirTrees)
{
    // The first row shows that CDATA is not merged with its neighbours: a, b and c stay three
    // nodes. In the fifth, three references in a row, where 65 is the letter A, become one text
    // node. The last shows nodes after the root attached to the document.
    const TreeCase cases[] = {
        { "<r>a<![CDATA[b]]>c</r>", true, "r['a',%'b','c']" },
        { "<?p x?><!--c--><r/>", true, "?p'x',!'c',r" },
        { "<r><a>x</a><b/>y<!--z--></r>", true, "r[a['x'],b,'y',!'z']" },
        { "<p:r xmlns:p='urn:p'><p:s/></p:r>", true, "p:r[p:s]" },
        { "<r>&lt;&#65;&amp;</r>", true, "r['<A&']" },
        { "<r/><?after d?><!--tail-->", false, "r,?after'd',!'tail'" },
    };
    for (const TreeCase& c : cases) {
        // A new parser for each row keeps the namespace setting and the earlier tree out of the
        // next one.
        TolvarDOMParser parser;
        parser.setDoNamespaces(c.namespaces);
        parser.parse(*source(c.document));
        ASSERT_NE(parser.getDocument(), nullptr) << c.document;
        EXPECT_EQ(treeText(parser.getDocument()), c.tree) << c.document;
    }
}

TEST_F(DOMParserTest, CommentsCanBeDropped)
{
    TolvarDOMParser parser;
    parser.setCreateCommentNodes(false);
    // One comment stands before the root and one inside it, so dropping has to work at both levels
    // and leave x as the one child.
    parser.parse(*source("<!--a--><r><!--b-->x</r>"));
    EXPECT_EQ(treeText(parser.getDocument()), "r['x']");
}

TEST_F(DOMParserTest, ALongTextRunIsOneNodeAndMergingStaysLinear)
{
    std::string text = "<r>";
    for (int i = 0; i < 10000; ++i)
        text += "abcdefghi&amp;";
    text += "</r>";
    TolvarDOMParser parser;
    parser.parse(*source(text));
    DOMNode* const root = parser.getDocument()->getDocumentElement();
    ASSERT_NE(root->getFirstChild(), nullptr);
    // First and last child being the same node means there is just one. Its length is 10000 rounds
    // of nine letters and an ampersand, 100000 units.
    EXPECT_EQ(root->getFirstChild(), root->getLastChild());
    EXPECT_EQ(static_cast<DOMText*>(root->getFirstChild())->getLength(), 100000u);

    // A million one-unit appends through the builder's own path: one node.
    TolvarDOMParser direct;
    direct.parse(*source("<r/>"));
    DOMDocument* const doc = direct.getDocument();
    // The cast gives access to appendDataByParser. The node is not placed in the tree; it belongs
    // to the document that made it.
    DOMTextImpl* const node = static_cast<DOMTextImpl*>(doc->createTextNode(XMLUni::fgZeroLenString));
    const XMLCh unit = 'x';
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000000; ++i)
        node->appendDataByParser(&unit, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(node->getLength(), 1000000u);
    // Copying the whole text at each append would move about 500 thousand million units over the
    // million rounds, far beyond this limit. The two factors stretch the limit for slow builds and
    // busy machines.
    EXPECT_LT(seconds, 2.0 * slowdownFactor() * machineLoadFactor());
}

TEST_F(DOMParserTest, StandaloneIsTrueOnlyForYes)
{
    // A document that says nothing about standalone reads the same as one that says no.
    const std::pair<const char*, bool> cases[] = {
        { "<?xml version='1.0' standalone='yes'?><r/>", true },
        { "<?xml version='1.0' standalone='no'?><r/>", false },
        { "<?xml version='1.0'?><r/>", false },
    };
    for (const auto& c : cases) {
        TolvarDOMParser parser;
        parser.parse(*source(c.first));
        EXPECT_EQ(parser.getDocument()->getStandalone(), c.second) << c.first;
        EXPECT_EQ(utf8(parser.getDocument()->getVersion()), "1.0");
    }
}

TEST_F(DOMParserTest, UndeclaredAttributesGetTheirTypeInformation)
{
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    parser.parse(*source("<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:nil='true' xsi:type='t'"
                         " xsi:schemaLocation='a b' a='1'/>"));
    DOMElement* const root = parser.getDocument()->getDocumentElement();
    const XMLCh* const xsd = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
    // No DTD or schema is given, so these types come from the parser itself. The two xsi
    // attributes have their own; the plain attribute and the namespace declaration are both given
    // anyURI.
    struct Expect {
        const char* name;
        const char* type;
    } expects[] = { { "xsi:nil", "boolean" }, { "xsi:type", "QName" }, { "a", "anyURI" }, { "xmlns:xsi", "anyURI" } };
    for (const Expect& e : expects) {
        DOMAttr* const attr = root->getAttributeNode(XStr(e.name));
        ASSERT_NE(attr, nullptr) << e.name;
        EXPECT_EQ(utf8(attr->getTypeInfo()->getName()), e.type) << e.name;
        EXPECT_TRUE(XMLString::equals(attr->getTypeInfo()->getNamespace(), xsd)) << e.name;
        EXPECT_TRUE(attr->getSpecified());
    }
    DOMAttr* const location = root->getAttributeNode(XStr("xsi:schemaLocation"));
    // The schema location is the exception: it has type information, but the name in it is null.
    EXPECT_EQ(location->getTypeInfo()->getName(), nullptr);
    // A namespace declaration is itself in the xmlns namespace, while an attribute without a
    // prefix is in none.
    EXPECT_TRUE(XMLString::equals(root->getAttributeNode(XStr("xmlns:xsi"))->getNamespaceURI(),
        XMLUni::fgXMLNSURIName));
    EXPECT_EQ(root->getAttributeNode(XStr("a"))->getNamespaceURI(), nullptr);
}

TEST_F(DOMParserTest, WithoutAHandlerErrorsAreSilentAndThePartialTreeStays)
{
    TolvarDOMParser parser;
    parser.parse(*source("<a><b></a>"));
    ASSERT_NE(parser.getDocument(), nullptr);
    // The wrong end tag stops the parse while b is still open. What was built up to there can be
    // read, and the error count is the sign that it is incomplete.
    EXPECT_EQ(treeText(parser.getDocument()), "a[b]");
    EXPECT_EQ(parser.getErrorCount(), 1);
}

TEST_F(DOMParserTest, AThrowingFatalErrorSurfacesWithItsPosition)
{
    ThrowingErrorHandler handler;
    unsigned long saxLine = 0, saxColumn = 0;
    SAXParser sax;
    sax.setErrorHandler(&handler);
    try {
        sax.parse(*source("<a>\n<b></a>"));
    } catch (const SAXParseException& e) {
        saxLine = e.getLineNumber();
        saxColumn = e.getColumnNumber();
    }
    TolvarDOMParser parser;
    parser.setErrorHandler(&handler);
    try {
        parser.parse(*source("<a>\n<b></a>"));
        FAIL() << "no exception";
    } catch (const SAXParseException& e) {
        EXPECT_EQ(utf8(e.getMessage()), "Expected end of tag 'b'");
        EXPECT_EQ(e.getLineNumber(), 2u);
        EXPECT_EQ(e.getLineNumber(), saxLine);
        EXPECT_EQ(e.getColumnNumber(), saxColumn);
    }
    // The parse flag is clear again.
    parser.parse(*source("<ok/>"));
    EXPECT_EQ(treeText(parser.getDocument()), "ok");
}

TEST_F(DOMParserTest, ErrorWithoutAHandlerThrowsOnlyFatalOnes)
{
    TolvarDOMParser parser;
    EXPECT_NO_THROW(parser.error(1, 0, XMLErrorReporter::ErrType_Error, XStr("e"), 0, 0, 1, 1));
    EXPECT_NO_THROW(parser.error(1, 0, XMLErrorReporter::ErrType_Warning, XStr("w"), 0, 0, 1, 1));
    // Called directly, a fatal report without a handler leaves as an exception, whereas a whole
    // parse without one returns quietly, as tested above.
    EXPECT_THROW(parser.error(1, 0, XMLErrorReporter::ErrType_Fatal, XStr("f"), 0, 0, 1, 1), SAXParseException);
}

TEST_F(DOMParserTest, SettingsFollowTheirRules)
{
    TolvarDOMParser parser;
    // Switching caching on also switches use on, and the attempt to lower it is ignored. Switching
    // caching off leaves use on, so it takes the last call to turn it off.
    parser.cacheGrammarFromParse(true);
    parser.useCachedGrammarInParse(false);
    EXPECT_TRUE(parser.isUsingCachedGrammarInParse());
    parser.cacheGrammarFromParse(false);
    EXPECT_TRUE(parser.isUsingCachedGrammarInParse());
    parser.useCachedGrammarInParse(false);
    EXPECT_FALSE(parser.isUsingCachedGrammarInParse());

    parser.setValidationScheme(static_cast<AbstractDOMParser::ValSchemes>(7));
    EXPECT_EQ(parser.getValidationScheme(), AbstractDOMParser::Val_Auto);
    // The flag and the scheme are two views of one setting: writing the flag moves the scheme to
    // Val_Always or Val_Never.
    parser.setDoValidation(true);
    EXPECT_TRUE(parser.getDoValidation());
    EXPECT_EQ(parser.getValidationScheme(), AbstractDOMParser::Val_Always);
    parser.setDoValidation(false);
    EXPECT_EQ(parser.getValidationScheme(), AbstractDOMParser::Val_Never);
    parser.setExternalSchemaLocation("urn:a a.xsd");
    EXPECT_EQ(utf8(parser.getExternalSchemaLocation()), "urn:a a.xsd");
    parser.setExternalNoNamespaceSchemaLocation(static_cast<const XMLCh*>(0));
    EXPECT_EQ(parser.getExternalNoNamespaceSchemaLocation(), nullptr);
}

TEST_F(DOMParserTest, DocumentsStayTheParsersUntilAdopted)
{
    TolvarDOMParser parser;
    parser.parse(*source("<first>1</first>"));
    DOMDocument* const first = parser.getDocument();
    // The second parse does not release the first document: both trees exist at once, and the
    // older pointer stays good until the pool is reset.
    parser.parse(*source("<second/>"));
    DOMDocument* const second = parser.getDocument();
    EXPECT_NE(first, second);
    EXPECT_EQ(treeText(first), "first['1']");
    // Adoption takes the current document out of the pool. The reset that follows releases the
    // first one, so that pointer must not be used any more, and leaves the parser with no current
    // document.
    EXPECT_EQ(parser.adoptDocument(), second);
    EXPECT_TRUE(parser.isDocumentAdopted());
    parser.resetDocumentPool();
    EXPECT_EQ(parser.getDocument(), nullptr);
    EXPECT_EQ(treeText(second), "second");
    {
        TolvarDOMParser other;
        other.parse(*source("<third/>"));
        DOMDocument* const third = other.adoptDocument();
        // Another parse by the same parser must leave an adopted tree as it was.
        other.parse(*source("<fourth/>"));
        EXPECT_EQ(treeText(third), "third");
        // An adopted document is the caller's to release; the parser will not do it.
        third->release();
    }
    second->release();
}

// A handler that calls back into the parser while a parse runs.
class ReentrantHandler : public ErrorHandler {
public:
    explicit ReentrantHandler(std::function<void()> call)
        : fCall(std::move(call))
    {
    }
    void warning(const SAXParseException&) override { }
    void error(const SAXParseException&) override { run(); }
    void fatalError(const SAXParseException&) override { run(); }
    void resetErrors() override { }
    int refusals = 0;

private:
    // Counts a refusal that carries the parsing code. An accepted call or another IOException
    // leaves the count as it is, so either shows up as a wrong total in the test; exceptions of
    // other types pass on into the parse.
    void run()
    {
        try {
            fCall();
        } catch (const IOException& e) {
            if (e.getCode() == XMLExcepts::ParseMayNotCalledWhileParsing)
                ++refusals;
        }
    }
    std::function<void()> fCall;
};

TEST_F(DOMParserTest, CallsThatWouldDisturbARunningParseAreRefused)
{
    XMLPScanToken token;
    // The calls capture this pointer by reference and read it when they run, so one table serves
    // the new parser that each round makes.
    TolvarDOMParser* target = 0;
    const std::function<void()> calls[] = {
        [&] { target->parse(*source("<x/>")); },
        [&] { target->parseFirst(*source("<x/>"), token); },
        [&] { target->loadGrammar(*source("<!ELEMENT x ANY>"), 0); },
        [&] { target->resetDocumentPool(); },
        [&] { target->setSecurityManager(0); },
        [&] { target->useScanner(XMLUni::fgWFXMLScanner); },
        [&] { target->parseReset(token); },
    };
    int index = 0;
    for (const auto& call : calls) {
        TolvarDOMParser parser;
        target = &parser;
        ReentrantHandler handler(call);
        parser.setErrorHandler(&handler);
        // The scan has to go on after the error, or b would be missing from the tree.
        parser.setExitOnFirstFatalError(false);
        // The undeclared entity is the one error here, so the handler runs its call once and one
        // refusal is expected. The tree then shows that the refused call left the parse alone; the
        // reference itself leaves no node.
        parser.parse(*source("<r><a>t</a>&undeclared;<b/></r>"));
        EXPECT_EQ(handler.refusals, 1) << "call " << index;
        EXPECT_EQ(treeText(parser.getDocument()), "r[a['t'],b]") << "call " << index;
        ++index;
    }
}

TEST_F(DOMParserTest, ProgressiveParsingBuildsTheSameTreeAndGuardsItsDocument)
{
    TolvarDOMParser parser;
    XMLPScanToken token;
    auto src = source("<r><a>x</a><b/></r>");
    ASSERT_TRUE(parser.parseFirst(*src, token));
    // Between two parseNext calls the document is still being built, so releasing the pool would
    // take the tree away from under the scan. It is allowed again once the loop has ended.
    EXPECT_THROW(parser.resetDocumentPool(), IOException);
    while (parser.parseNext(token)) {
    }
    EXPECT_EQ(treeText(parser.getDocument()), "r[a['x'],b]");
    EXPECT_NO_THROW(parser.resetDocumentPool());

    auto again = source("<s><t/></s>");
    ASSERT_TRUE(parser.parseFirst(*again, token));
    parser.parseReset(token);
    // Ending a progressive parse early drops the unfinished document, so there is no partial tree
    // to read, and the pool is free to be reset.
    EXPECT_EQ(parser.getDocument(), nullptr);
    EXPECT_NO_THROW(parser.resetDocumentPool());
}

TEST_F(DOMParserTest, EndEventsWithNothingOpenChangeNothing)
{
    TolvarDOMParser parser;
    parser.parse(*source("<r/>"));
    // The parse is over when these events are sent by hand, so no element or entity reference is
    // open for them to close. They must not step out of the finished tree or alter it.
    DTDElementDecl decl(XStr("r"), 0, DTDElementDecl::Any);
    DTDEntityDecl entity(XStr("e"));
    EXPECT_NO_THROW(parser.endElement(decl, 0, true, 0));
    EXPECT_NO_THROW(parser.endEntityReference(entity));
    EXPECT_EQ(treeText(parser.getDocument()), "r");
}

TEST_F(DOMParserTest, ADeepDocumentBuildsWithoutRecursionOnASmallStack)
{
    const int depth = 100000;
    std::string text;
    // One level needs three characters to open and four to close, so eight per level is room
    // enough without growing the string.
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    // The parser is created and destroyed inside the call, so releasing the deep tree has to
    // manage with the small stack as well as building it.
    runOnSmallStack([&] {
        TolvarDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(*source(text));
        DOMNode* node = parser.getDocument()->getDocumentElement();
        int count = 0;
        // The walk is a loop too and needs no stack per level. Each a has the next as its first
        // child, and the innermost has none, which ends it.
        while (node) {
            ++count;
            node = node->getFirstChild();
        }
        EXPECT_EQ(count, depth);
    });
}

TEST_F(DOMParserTest, LongPrefixesWork)
{
    // The prefix stands twice in the one tag, in the name and in its declaration, and must come
    // back whole, which a short fixed buffer would not allow.
    const std::string prefix(5000, 'p');
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    parser.parse(*source("<" + prefix + ":r xmlns:" + prefix + "='urn:x'/>"));
    EXPECT_EQ(utf8(parser.getDocument()->getDocumentElement()->getPrefix()), prefix);
}

// A subclass makes its own elements, as the schema-document reader will.
class CountingDOMParser : public TolvarDOMParser {
public:
    // The parser asks this method for an element when namespaces are on, which is why the test
    // turns them on. The element is returned and not attached here: the parser puts it in its
    // place, as the finished tree shows.
    DOMElement* createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName) override
    {
        ++made;
        DOMElement* const elem = fDocument->createElementNS(namespaceURI, qualifiedName);
        // Keeping the current node shows that a subclass can rely on it being set while an element
        // is made.
        lastNode = fCurrentNode;
        return elem;
    }
    int made = 0;
    DOMNode* lastNode = 0;
};

TEST_F(DOMParserTest, SubclassesMakeTheirOwnElements)
{
    CountingDOMParser parser;
    parser.setDoNamespaces(true);
    parser.parse(*source("<r><s/><t/></r>"));
    EXPECT_EQ(parser.made, 3);
    EXPECT_NE(parser.lastNode, nullptr);
    EXPECT_EQ(treeText(parser.getDocument()), "r[s,t]");
}

// The library on a manager that remembers the sizes asked of it.
class DOMParserMemoryTest : public ProcessStateFixture {
protected:
    // The manager is a member, so it is still there when TearDown stops the library and the last
    // blocks come back to it.
    void SetUp() override { XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &fMemory); }
    void TearDown() override
    {
        XMLPlatformUtils::Terminate();
        ProcessStateFixture::TearDown();
    }
    // Normal arena blocks asked for since the last clearSizes: 64 KB, or
    // twice as much as far as the largest.
    std::size_t blocksAsked() const
    {
        std::size_t count = 0;
        for (const std::size_t size : fMemory.sizes()) {
            // The inner loop steps through the block sizes by doubling, so a request counts once
            // and only if it matches one exactly: 65536 counts, 65537 does not. Small requests of
            // other kinds are left out that way.
            for (std::size_t block = DOMDocumentImpl::kBlockSize; block <= DOMDocumentImpl::kMaxBlockSize; block *= 2)
                count += size == block;
        }
        return count;
    }
    RecordingMemoryManager fMemory;
};

// Some 3 MB of tree: sixteen blocks of 64 KB and larger ones.
std::string manyElements(const char* name)
{
    std::string text = "<r>";
    for (int i = 0; i < 20000; ++i)
        text += std::string("<") + name + " a='" + std::to_string(i) + "'>text</" + name + ">";
    return text + "</r>";
}

// A parser's next document fills the blocks of the document it released
// last; it keeps those of one document only, an adopted document none,
// and gives them back when it goes.
TEST_F(DOMParserMemoryTest, TheNextDocumentFillsTheBlocksOfTheLastOneReleased)
{
    // What the library makes once and keeps until it stops.
    {
        TolvarDOMParser warmUp;
        warmUp.parse(*source("<r a='1'>t</r>"));
    }
    const std::size_t liveAtStart = fMemory.liveBlocks();
    {
        // The names e and f are equally long, so both trees need the same memory while their text
        // still tells them apart.
        const std::unique_ptr<MemBufInputSource> first = source(manyElements("e"));
        const std::unique_ptr<MemBufInputSource> second = source(manyElements("f"));
        TolvarDOMParser parser;
        // The sources and the parser exist already, so from here the list fills with what the
        // parse asks for.
        fMemory.clearSizes();
        parser.parse(*first);
        const std::size_t firstBlocks = blocksAsked();
        EXPECT_GT(firstBlocks, 16u);
        // The tree is kept as text because the next line releases the document it came from.
        const std::string firstTree = treeText(parser.getDocument());
        parser.resetDocumentPool();

        fMemory.clearSizes();
        parser.parse(*second);
        EXPECT_EQ(blocksAsked(), 0u) << "the same size of tree again";
        EXPECT_EQ(treeText(parser.getDocument()).substr(0, 4), "r[f[");

        // Two documents released at once leave the blocks of one.
        parser.parse(*first);
        // The second document is still in the pool, so two sets of blocks are live now.
        const std::size_t liveWithBoth = fMemory.liveBlocks();
        parser.resetDocumentPool();
        // More than one document's blocks must go back. If the first took 20 and 500 blocks of all
        // kinds were live, fewer than 480 may remain; a parser that kept both sets would fail.
        EXPECT_LT(fMemory.liveBlocks(), liveWithBoth - firstBlocks);
        fMemory.clearSizes();
        parser.parse(*first);
        EXPECT_EQ(blocksAsked(), 0u);
        // The same tree from used blocks shows that nothing of the earlier document comes through.
        EXPECT_EQ(treeText(parser.getDocument()), firstTree);

        // An adopted document gives its blocks to the manager, whenever
        // it goes.
        DOMDocument* const adopted = parser.adoptDocument();
        // The document is adopted before the reset, which would otherwise release it, and is still
        // whole for its own release afterwards.
        parser.resetDocumentPool();
        adopted->release();
    }
    // The parser and both sources are gone here, so a block still held by either, or kept from a
    // released document, would make the counts differ.
    EXPECT_EQ(fMemory.liveBlocks(), liveAtStart);
}

} // namespace
} // namespace tolvar::test
