/*
 * Drives ReaderMgr, which keeps a stack of readers and hands out their characters as one stream,
 * the top reader first and the one beneath it when that ends. The fixture builds the stack from
 * below: pushDocument empties it and puts a document in memory at the bottom, entity makes a
 * declaration, and push wraps its text in a reader and lays it on top. The tests then read, skip
 * or peek and check where the stream crosses from one reader to the next, when a push is refused,
 * what positions are reported, and who frees readers and sources.
 */
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingEntityHandler.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestScanner.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Holds one manager for each test, with the bytes and declarations its readers are made from.
// ASSERT macros in the void helpers leave only the helper, not the test that called it.
class ReaderMgrTest : public LibraryFixture {
protected:
    // The document's reader, pushed with no entity on an emptied stack.
    // A document of length characters, all of them read, under a guard
    // woken at activation characters that refuses more than factor times
    // the input.
    void guardedDocument(SecurityManager& security, const std::uint64_t activation, const unsigned int factor,
        const std::size_t length)
    {
        // The limits go in before pushDocument, whose reset clears the counters but leaves the
        // security manager installed.
        security.setAmplificationActivation(activation);
        security.setMaxAmplification(factor);
        fMgr->setSecurityManager(&security);
        pushDocument(std::string(length, 'd'));
        // Input is counted when a reader loads characters, not when it is pushed, so without this
        // peek the guard would have an input of 0 to compare with. The peek consumes nothing.
        EXPECT_EQ(fMgr->peekNextChar(), u'd');
        EXPECT_EQ(fMgr->getInputChars(), length);
    }

    // Starts a fresh stream. The bytes are held by the fixture because the reader stays in use
    // after the local source is gone.
    void pushDocument(const std::string& bytes, const char* systemId = "file:///work/doc.xml")
    {
        // The stack is emptied before fDocBytes is overwritten, so no reader of the previous
        // document is left while its bytes change.
        fMgr->reset();
        fDocBytes = bytes;
        MemBufInputSource src(reinterpret_cast<const XMLByte*>(fDocBytes.data()),
            static_cast<unsigned int>(fDocBytes.size()), systemId);
        XMLReader* reader = fMgr->createReader(src, true, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
            XMLReader::SourceExternal);
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(fMgr->pushReader(reader, 0));
    }

    // Makes a declaration the fixture owns. The vector holds pointers, so the returned reference
    // stays valid when later calls make the vector grow.
    TestEntityDecl& entity(const char16_t* name, const std::u16string& value, bool parameter = false)
    {
        fEntities.push_back(std::make_unique<TestEntityDecl>(XStr(name), parameter));
        // setValue gets a bare pointer with no length, so the text is copied into XMLCh units and
        // closed with a zero.
        std::vector<XMLCh> units(value.begin(), value.end());
        units.push_back(0);
        fEntities.back()->setValue(units.data());
        return *fEntities.back();
    }

    // Makes a reader but does not push it. Until pushReader takes it, the caller owns it and must
    // delete it if it goes unused.
    XMLReader* readerFor(TestEntityDecl& decl, XMLReader::RefFrom from = XMLReader::RefFromNonLiteral)
    {
        return fMgr->createIntEntReader(decl.getName(), from,
            decl.isParameterEntity() ? XMLReader::TypePE : XMLReader::TypeGeneral, decl.getValue(),
            decl.getValueLen(), false);
    }

    // Returns false when the manager refuses the entity; pushReader has then freed the reader, so
    // there is nothing to clean up. The end marking is set first, while the pointer is certain to
    // be valid.
    bool push(TestEntityDecl& decl, bool throwAtEnd = false)
    {
        XMLReader* reader = readerFor(decl);
        reader->setThrowAtEnd(throwAtEnd);
        return fMgr->pushReader(reader, &decl);
    }

    // Drains the whole stack, not just the top reader, since getNextChar gives zero only when no
    // reader has characters left. An end marked to throw would pass straight through to the
    // caller.
    std::u16string readAll()
    {
        std::u16string text;
        while (const XMLCh ch = fMgr->getNextChar())
            text.push_back(ch);
        return text;
    }

    // The base fixture is set up first, so the manager is created and destroyed within its
    // lifetime.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fMgr = std::make_unique<ReaderMgr>();
    }

    // Undoes SetUp in reverse: the manager goes before the declarations its stack may still point
    // to, and both go before the base fixture is torn down.
    void TearDown() override
    {
        fMgr.reset();
        fEntities.clear();
        LibraryFixture::TearDown();
    }

    std::string fDocBytes;
    // Declarations on the stack are borrowed from here, so they are released only after the
    // manager.
    std::vector<std::unique_ptr<TestEntityDecl>> fEntities;
    std::unique_ptr<ReaderMgr> fMgr;
};

// With 'a' already read, pushing e puts \"xy\" in front of the remaining \"b\", so the rest reads
// \"xyb\". The depth of 2 includes the document's own reader.
TEST_F(ReaderMgrTest, EntitiesReadAsOneStream)
{
    pushDocument("ab");
    EXPECT_EQ(fMgr->getNextChar(), u'a');
    TestEntityDecl& e = entity(u"e", u"xy");
    ASSERT_TRUE(push(e));
    EXPECT_EQ(fMgr->getCurrentEntity(), &e);
    EXPECT_EQ(fMgr->getReaderDepth(), 2u);
    EXPECT_FALSE(fMgr->isEmpty());
    EXPECT_EQ(fMgr->peekNextChar(), u'x');
    EXPECT_EQ(readAll(), u"xyb");
    EXPECT_EQ(fMgr->getCurrentEntity(), nullptr);
    EXPECT_TRUE(fMgr->isEmpty());
    EXPECT_TRUE(fMgr->atEOF());
    // Reading past the end gives zero again rather than failing.
    EXPECT_EQ(fMgr->getNextChar(), 0);
}

// A number is used up when a reader is created, not when it is pushed: the unpushed reader takes
// 2, so the next one gets 3.
TEST_F(ReaderMgrTest, ReadersAreNumberedInOrder)
{
    pushDocument("a");
    EXPECT_EQ(fMgr->getCurrentReader()->getReaderNum(), 1u);
    TestEntityDecl& e = entity(u"e", u"x");
    XMLReader* second = readerFor(e);
    EXPECT_EQ(second->getReaderNum(), 2u);
    delete second;
    ASSERT_TRUE(push(e));
    EXPECT_EQ(fMgr->getCurrentReader()->getReaderNum(), 3u);
}

// The entity of the current reader is not held against a push, but the same entity below it is.
// The first push finds an empty stack, the second finds e only on top, and the third finds another
// e beneath the top one and is refused.
TEST_F(ReaderMgrTest, SelfReferenceIsPushedTwiceAndRefusedTheThirdTime)
{
    CountingMemoryManager manager;
    TestEntityDecl& e = entity(u"e", u"&e;");
    {
        // The inner scope destroys this manager before the final count, so a block still live
        // there would be a leak.
        ReaderMgr mgr(&manager);
        const auto pushE = [&] {
            return mgr.pushReader(mgr.createIntEntReader(e.getName(), XMLReader::RefFromNonLiteral,
                                      XMLReader::TypeGeneral, e.getValue(), e.getValueLen(), false),
                &e);
        };
        EXPECT_TRUE(pushE());
        EXPECT_TRUE(pushE());
        const std::size_t liveBefore = manager.liveBlocks();
        EXPECT_FALSE(pushE());
        EXPECT_EQ(mgr.getLastRefusal(), ReaderMgr::Refused_Recursion);
        // The refused reader was allocated after liveBefore was taken, so an equal count shows
        // that pushReader freed it. A caller must not delete it again.
        EXPECT_EQ(manager.liveBlocks(), liveBefore);
        EXPECT_EQ(mgr.getReaderDepth(), 2u);
        mgr.reset();
        EXPECT_EQ(mgr.getReaderDepth(), 0u);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// Recursion is judged by name, not by declaration object. The two declarations named \"same\"
// differ in address and text, yet the second is refused because the first lies below \"other\".
// Its \"3\" is never read, leaving \"21\".
TEST_F(ReaderMgrTest, EntitiesWithTheSameNameCountAsOne)
{
    pushDocument("");
    TestEntityDecl& first = entity(u"same", u"1");
    TestEntityDecl& other = entity(u"other", u"2");
    TestEntityDecl& again = entity(u"same", u"3");
    ASSERT_TRUE(push(first));
    ASSERT_TRUE(push(other));
    EXPECT_FALSE(push(again));
    EXPECT_EQ(fMgr->getLastRefusal(), ReaderMgr::Refused_Recursion);
    EXPECT_EQ(readAll(), u"21");
}

// The document counts towards the limit, so 63 entities fill the stack to 64. Each has its own
// name, from eA upwards, so that the recursion check cannot refuse one first.
TEST_F(ReaderMgrTest, SixtyFourReadersAtMost)
{
    pushDocument("d");
    for (int i = 0; i < 63; ++i) {
        const std::u16string name = u"e" + std::u16string(1, char16_t(u'A' + i));
        ASSERT_TRUE(push(entity(name.c_str(), u"x"))) << i;
    }
    EXPECT_EQ(fMgr->getReaderDepth(), 64u);
    EXPECT_FALSE(push(entity(u"last", u"y")));
    EXPECT_EQ(fMgr->getLastRefusal(), ReaderMgr::Refused_Depth);
    EXPECT_EQ(readAll(), std::u16string(63, u'x') + u"d");
}

// Three empty entities end at the same point, yet each call throws for just one of them and
// removes it, innermost first. With the document numbered 1, the exceptions carry 4, 3 and 2, and
// the fourth call reaches 'p'.
TEST_F(ReaderMgrTest, ReadersEndingTogetherThrowOneByOneWhenMarked)
{
    pushDocument("p");
    TestEntityDecl& outer = entity(u"outer", u"");
    TestEntityDecl& middle = entity(u"middle", u"");
    TestEntityDecl& inner = entity(u"inner", u"");
    ASSERT_TRUE(push(outer, true));
    ASSERT_TRUE(push(middle, true));
    ASSERT_TRUE(push(inner, true));
    const unsigned int innerNum = fMgr->getCurrentReader()->getReaderNum();
    std::vector<XMLEntityDecl*> ended;
    std::vector<unsigned int> numbers;
    XMLCh ch = 0;
    // Three throws and one character need four rounds; the bound keeps the loop finite should the
    // manager go on throwing.
    for (int i = 0; i < 4 && !ch; ++i) {
        try {
            ch = fMgr->getNextChar();
        } catch (const EndOfEntityException& end) {
            ended.push_back(end.getEntity());
            numbers.push_back(end.getReaderNum());
        }
    }
    EXPECT_EQ(ended, (std::vector<XMLEntityDecl*> { &inner, &middle, &outer }));
    EXPECT_EQ(numbers, (std::vector<unsigned int> { innerNum, innerNum - 1, innerNum - 2 }));
    EXPECT_EQ(ch, u'p');

    // Unmarked, and with throwEOE off, they are crossed in one call.
    pushDocument("q");
    ASSERT_TRUE(push(entity(u"a", u"")));
    ASSERT_TRUE(push(entity(u"b", u"")));
    ASSERT_TRUE(push(entity(u"c", u"")));
    EXPECT_EQ(fMgr->getNextChar(), u'q');

    // throwEOE reports the end of any declared entity.
    pushDocument("r");
    ASSERT_TRUE(push(entity(u"d", u"z")));
    fMgr->setThrowEOE(true);
    EXPECT_EQ(fMgr->getNextChar(), u'z');
    // Peeking also crosses the end and throws. The ended reader is gone afterwards, so the next
    // call continues with 'r' instead of throwing again.
    EXPECT_THROW(fMgr->peekNextChar(), EndOfEntityException);
    EXPECT_EQ(fMgr->getNextChar(), u'r');
}

// Skipping and collecting calls carry on into the reader below when the top one ends, and empty
// entities on the way go unnoticed.
TEST_F(ReaderMgrTest, SkipsCrossReaderEnds)
{
    pushDocument(" \n b<x");
    ASSERT_TRUE(push(entity(u"spaces", u"  ")));
    EXPECT_TRUE(fMgr->skipPastSpaces());
    EXPECT_EQ(fMgr->getLineNumber(), 2);
    EXPECT_EQ(fMgr->getColumnNumber(), 2);
    EXPECT_TRUE(fMgr->skippedChar(u'b'));

    pushDocument("x\"q");
    ASSERT_TRUE(push(entity(u"empty", u"")));
    EXPECT_TRUE(fMgr->skippedChar(u'x'));
    ASSERT_TRUE(push(entity(u"empty2", u"")));
    XMLCh quote = 0;
    EXPECT_TRUE(fMgr->skipIfQuote(quote));
    EXPECT_EQ(quote, u'"');
    EXPECT_FALSE(fMgr->skippedSpace());

    pushDocument(" \t\ny z");
    ASSERT_TRUE(push(entity(u"lead", u" ")));
    XMLBuffer buffer;
    buffer.set(XStr("old"));
    // getSpaces replaces what the buffer held: \"old\" is gone, and the entity's space is followed
    // by the document's space, tab and newline.
    EXPECT_TRUE(fMgr->getSpaces(buffer));
    EXPECT_EQ(u16(buffer.terminatedText()), u"  \t\n");
    ASSERT_TRUE(push(entity(u"word", u"x")));
    // The run starts in the entity with 'x', goes on with the document's 'y' and stops before the
    // space, which is left for skippedSpace to take.
    EXPECT_TRUE(fMgr->getUpToCharOrWS(buffer, u'>'));
    EXPECT_EQ(u16(buffer.terminatedText()), u"xy");
    EXPECT_TRUE(fMgr->skippedSpace());
    // False means the input ended before a stop character or whitespace was found; what was
    // collected up to there is still in the buffer.
    EXPECT_FALSE(fMgr->getUpToCharOrWS(buffer, u'>'));
    EXPECT_EQ(u16(buffer.terminatedText()), u"z");
}

TEST_F(ReaderMgrTest, SkipUntilAndQuotedStrings)
{
    pushDocument("abc def>ghi'jk'l");
    // The stop character is returned but not consumed. Seven characters are passed, so the column
    // is 8, and a separate skippedChar takes the '>'.
    EXPECT_EQ(fMgr->skipUntilIn(XStr("><")), u'>');
    EXPECT_EQ(fMgr->getColumnNumber(), 8);
    EXPECT_TRUE(fMgr->skippedChar(u'>'));
    EXPECT_EQ(fMgr->skipUntilInOrWS(XStr("'")), u'\'');
    EXPECT_TRUE(fMgr->skippedChar(u'\''));
    // The opening quote has to be consumed beforehand. This skips \"jk\" and the closing quote,
    // and returns false below, where the input ends with no quote found.
    EXPECT_TRUE(fMgr->skipQuotedString(u'\''));
    EXPECT_EQ(fMgr->getNextChar(), u'l');
    EXPECT_FALSE(fMgr->skipQuotedString(u'\''));
    EXPECT_EQ(fMgr->skipUntilIn(XStr(">")), 0);
}

// A parameter entity referenced outside a literal is read with a space added at each end, so \"x\"
// gives \" x \". Inside a literal the text comes unchanged.
TEST_F(ReaderMgrTest, ParameterEntityOutsideALiteralReadsWithSpaces)
{
    pushDocument("]");
    TestEntityDecl& pe = entity(u"x", u"x", true);
    ASSERT_TRUE(fMgr->pushReader(readerFor(pe), &pe));
    EXPECT_TRUE(fMgr->isScanningPERefOutOfLiteral());
    EXPECT_EQ(readAll(), u" x ]");
    EXPECT_FALSE(fMgr->isScanningPERefOutOfLiteral());

    pushDocument("]");
    ASSERT_TRUE(fMgr->pushReader(readerFor(pe, XMLReader::RefFromLiteral), &pe));
    EXPECT_FALSE(fMgr->isScanningPERefOutOfLiteral());
    EXPECT_EQ(readAll(), u"x]");
}

// With no reader, positions are 0 and the ids and encoding are empty strings, not null, so an
// exception can be built from the manager at any time.
TEST_F(ReaderMgrTest, PositionsComeFromTheNearestExternalEntity)
{
    EXPECT_EQ(fMgr->getLineNumber(), 0);
    EXPECT_EQ(fMgr->getColumnNumber(), 0);
    EXPECT_EQ(u16(fMgr->getSystemId()), u"");
    EXPECT_EQ(u16(fMgr->getPublicId()), u"");
    EXPECT_EQ(u16(fMgr->getCurrentEncodingStr()), u"");
    ReaderMgr::LastExtEntityInfo info;
    fMgr->getLastExtEntityInfo(info);
    EXPECT_EQ(u16(info.systemId), u"");
    EXPECT_EQ(info.lineNumber, 0);
    const SAXParseException before(XStr("m"), *fMgr);
    EXPECT_EQ(before.getLineNumber(), 0);
    EXPECT_EQ(before.getColumnNumber(), 0);
    EXPECT_EQ(u16(before.getSystemId()), u"");
    EXPECT_EQ(u16(before.getPublicId()), u"");

    pushDocument("ab\ncd");
    for (int i = 0; i < 4; ++i)
        fMgr->getNextChar();
    TestEntityDecl& e = entity(u"e", u"x\ny");
    ASSERT_TRUE(push(e));
    EXPECT_EQ(fMgr->getNextChar(), u'x');
    EXPECT_EQ(fMgr->getNextChar(), u'\n');
    EXPECT_EQ(fMgr->getLineNumber(), 2);
    EXPECT_EQ(fMgr->getColumnNumber(), 2);
    EXPECT_EQ(u16(fMgr->getSystemId()), u"file:///work/doc.xml");
    EXPECT_EQ(u16(fMgr->getCurrentEncodingStr()), u"UTF-8");
    fMgr->getLastExtEntityInfo(info);
    EXPECT_EQ(info.lineNumber, 2);
    EXPECT_EQ(info.colNumber, 2);
    EXPECT_EQ(fMgr->getCurrentReader()->getLineNumber(), 2u);

    fMgr->reset();
    EXPECT_EQ(fMgr->getLineNumber(), 0);
    EXPECT_EQ(u16(fMgr->getSystemId()), u"");
}

// Readers above the given number are dropped with their text unread, and the reader with that
// number stays. Naming the top one therefore changes nothing.
TEST_F(ReaderMgrTest, CleanStackBackTo)
{
    pushDocument("doc");
    const unsigned int docNum = fMgr->getCurrentReader()->getReaderNum();
    ASSERT_TRUE(push(entity(u"a", u"1")));
    ASSERT_TRUE(push(entity(u"b", u"2")));
    const unsigned int top = fMgr->getCurrentReader()->getReaderNum();
    fMgr->cleanStackBackTo(top);
    EXPECT_EQ(fMgr->getReaderDepth(), 3u);
    fMgr->cleanStackBackTo(docNum);
    EXPECT_EQ(fMgr->getReaderDepth(), 1u);
    EXPECT_EQ(readAll(), u"doc");

    // A number that no reader on the stack has throws instead of quietly emptying the stack.
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { fMgr->cleanStackBackTo(999); },
        XMLExcepts::IndicatedReaderIdNeverFound, &info));
    EXPECT_EQ(info.message, u"The indicated reader id was never found");
}

TEST_F(ReaderMgrTest, SystemIdsResolveThroughTheHandlerThenAsURLs)
{
    ScopedTempDirectory dir;
    dir.writeFile("ent.xml", "entity");
    dir.writeFile("other.xml", "other");
    const std::string base = "file://" + dir.path() + "/doc.xml";
    pushDocument("d", base.c_str());

    // No handler: a relative id against the document's file URL.
    InputSource* src = 0;
    // src is an output the caller must free, separately from the reader, which is why each source
    // is handed to owned.
    XMLReader* reader = fMgr->createReader(XStr("ent.xml"), 0, false, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, src);
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<InputSource> owned(src);
    EXPECT_NE(dynamic_cast<URLInputSource*>(src), nullptr);
    EXPECT_EQ(u16(src->getSystemId()), u16(XStr(("file://" + dir.path() + "/ent.xml").c_str())));
    ASSERT_TRUE(fMgr->pushReader(reader, 0));
    EXPECT_EQ(readAll(), u"entityd");

    // An explicit base URI wins over the entity's position.
    pushDocument("d", "file:///nowhere/doc.xml");
    const std::string dirURL = "file://" + dir.path() + "/sub/";
    // The id is resolved as text: sub/ followed by ../other.xml gives other.xml in the temporary
    // directory, though no sub is written there. The document's own base would lead to /nowhere.
    reader = fMgr->createReader(XStr(dirURL.c_str()), XStr("../other.xml"), 0, false, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, src);
    owned.reset(src);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(fMgr->pushReader(reader, 0));
    EXPECT_EQ(readAll(), u"otherd");

    // The handler expands the id, then may resolve it.
    RecordingEntityHandler handler;
    handler.setExpander([](const XMLCh*, XMLBuffer& toFill) {
        toFill.set(XStr("ent.xml"));
        return true;
    });
    fMgr->setEntityHandler(&handler);
    pushDocument("d", base.c_str());
    reader = fMgr->createReader(XStr("alias"), XStr("pub"), false, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, src);
    owned.reset(src);
    ASSERT_NE(reader, nullptr);
    // The handler's records are all that matters here, so the reader is never pushed and has to be
    // deleted. The document stays on the stack for the next step.
    delete reader;
    EXPECT_EQ(handler.records(),
        (std::vector<std::string> { "expandSystemId \"alias\"", "resolveEntity public=\"pub\" system=\"ent.xml\" base=null" }));

    // With the expander removed, the id reaches the resolver as given. The source it returns comes
    // back through src and belongs to the caller; the bytes are static so that they outlive the
    // lambda's call.
    handler.setExpander(nullptr);
    handler.setResolver([](const XMLCh*, const XMLCh*, const XMLCh*) -> InputSource* {
        static const char bytes[] = "resolved";
        return new MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes), 8, "mem");
    });
    reader = fMgr->createReader(XStr("anything"), 0, false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
        XMLReader::SourceExternal, src);
    owned.reset(src);
    ASSERT_TRUE(fMgr->pushReader(reader, 0));
    EXPECT_EQ(readAll(), u"resolvedd");
    // The handler is a local that dies before TearDown destroys the manager, so it is detached
    // first.
    fMgr->setEntityHandler(0);
}

TEST_F(ReaderMgrTest, UnresolvableSystemIdFallsBackToALocalFileUnlessStrict)
{
    ScopedTempDirectory dir;
    dir.writeFile("local.xml", "local");
    InputSource* src = 0;
    // Before any reader exists there is no base: the id is relative.
    XMLReader* reader = fMgr->createReader(XStr("local.xml"), 0, false, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, src);
    std::unique_ptr<InputSource> owned(src);
    EXPECT_NE(dynamic_cast<LocalFileInputSource*>(src), nullptr);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(fMgr->pushReader(reader, 0));
    EXPECT_EQ(readAll(), u"local");

    // A missing file gives a source but no reader.
    reader = fMgr->createReader(XStr("missing.xml"), 0, false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
        XMLReader::SourceExternal, src);
    // A null reader does not mean a null source: the source must still be freed by the caller.
    owned.reset(src);
    EXPECT_EQ(reader, nullptr);
    EXPECT_NE(src, nullptr);

    // Strict: the URL parser's own refusal goes to the caller (here the
    // empty base of a stack without readers).
    fMgr->setStandardUriConformant(true);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] {
            fMgr->createReader(XStr("local.xml"), 0, false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
                XMLReader::SourceExternal, src);
        },
        XMLExcepts::BasePartURLCannotRelative, &info));
    // src still held the source of the missing file, so null here shows that the call clears its
    // output before it throws. The old source remains with owned.
    EXPECT_EQ(src, nullptr);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] {
            fMgr->createReader(XStr("file:///a b.xml"), 0, false, XMLReader::RefFromNonLiteral,
                XMLReader::TypeGeneral, XMLReader::SourceExternal, src);
        },
        XMLExcepts::URLNotCorrectlyFormed));
    owned.reset();
}

// The encoding set on the source beats the one the document declares. A lone E9 byte is malformed
// UTF-8 but is U+00E9 in ISO-8859-1. The declaration is read as ordinary text here, so just the
// last character is checked.
TEST_F(ReaderMgrTest, InputSourceEncodingForcesTheReader)
{
    const char bytes[] = "<?xml version='1.0' encoding='UTF-8'?>\xE9";
    MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes), sizeof(bytes) - 1, "mem");
    src.setEncoding(XStr("iso-8859-1"));
    XMLReader* reader = fMgr->createReader(src, true, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
        XMLReader::SourceExternal);
    ASSERT_TRUE(fMgr->pushReader(reader, 0));
    EXPECT_EQ(u16(fMgr->getCurrentEncodingStr()), u"ISO-8859-1");
    EXPECT_EQ(readAll().back(), u'\u00E9');

    // A source whose encoding has no converter: the stream goes with the
    // failed reader, and the exception comes through.
    src.setEncoding(XStr("x-none"));
    CountingMemoryManager manager;
    ReaderMgr mgr(&manager);
    EXPECT_THROW(mgr.createReader(src, true, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
                     XMLReader::SourceExternal),
        XMLException);
    // The count is taken while mgr is still alive, so the failed call itself must have released
    // the reader and the stream.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(ReaderMgrTest, VersionPassesToTheCurrentAndLaterReaders)
{
    pushDocument("a");
    // The version is set after the document's reader exists and changes it in place; the reader
    // made for e afterwards starts with it.
    fMgr->setXMLVersion(XMLReader::XMLVersion1_1);
    EXPECT_EQ(fMgr->getCurrentReader()->getXMLVersion(), XMLReader::XMLVersion1_1);
    TestEntityDecl& e = entity(u"e", u"x\u0085y");
    ASSERT_TRUE(push(e));
    EXPECT_EQ(fMgr->getCurrentReader()->getXMLVersion(), XMLReader::XMLVersion1_1);
    // NEL in an entity's text came from a reference: it is no line end.
    EXPECT_EQ(readAll(), u"x\u0085ya");
}

// These two calls never cross into the reader below, unlike getNextChar. A caller that gets 0 or
// false must fall back on getNextChar to move on.
TEST_F(ReaderMgrTest, PlainRunAndNextCharUnlessStayInTheCurrentReader)
{
    pushDocument("tail");
    ASSERT_TRUE(push(entity(u"e", u"ab<")));
    XMLBuffer buffer;
    EXPECT_EQ(fMgr->movePlainRun(buffer), 2u);
    XMLCh ch = 0;
    // Refusing leaves the '<' in place, so the next call, which excludes '>' instead, can take it.
    EXPECT_FALSE(fMgr->nextCharUnless(u'<', ch));
    EXPECT_TRUE(fMgr->nextCharUnless(u'>', ch));
    EXPECT_EQ(ch, u'<');
    // The entity is used up by now. The call returns false although \"tail\" waits below, and 't'
    // comes only through getNextChar.
    EXPECT_FALSE(fMgr->nextCharUnless(u'>', ch));
    EXPECT_EQ(fMgr->movePlainRun(buffer), 0u);
    EXPECT_EQ(u16(buffer.terminatedText()), u"ab");
    EXPECT_EQ(fMgr->getNextChar(), u't');
}

// ---------------------------------------------------------------------------
//  Entity amplification
// ---------------------------------------------------------------------------

TEST_F(ReaderMgrTest, InternalTextFarBeyondTheInputIsRefused)
{
    SecurityManager security;
    guardedDocument(security, 100, 10, 25);

    // Each expansion weighs its characters and 64 more: 61 characters at
    // a time weigh 125 and 250, past the activation but not more than
    // 10 x 25; 375 is.
    TestEntityDecl& a = entity(u"a", std::u16string(61, u'a'));
    TestEntityDecl& b = entity(u"b", std::u16string(61, u'b'));
    TestEntityDecl& c = entity(u"c", std::u16string(61, u'c'));
    ASSERT_TRUE(push(a));
    ASSERT_TRUE(push(b));
    EXPECT_FALSE(push(c));
    EXPECT_EQ(fMgr->getLastRefusal(), ReaderMgr::Refused_Amplification);
    // Only accepted pushes are counted: a and b give 2 expansions and 2 x 61 = 122 characters,
    // with nothing added for c.
    EXPECT_EQ(fMgr->getExpansionCount(), 2u);
    EXPECT_EQ(fMgr->getExpandedChars(), 122u);

    // From then on every internal push is refused; external ones are not.
    EXPECT_FALSE(push(entity(u"tiny", u"t")));
    EXPECT_EQ(fMgr->getLastRefusal(), ReaderMgr::Refused_Amplification);
    const char bytes[] = "ext";
    MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes), 3, "ext");
    EXPECT_TRUE(fMgr->pushReader(fMgr->createReader(src, false, XMLReader::RefFromNonLiteral,
                                    XMLReader::TypeGeneral, XMLReader::SourceExternal),
        0));

    // A reset clears the totals but not the guard. With 25 characters loaded again, c alone weighs
    // 125, within 250, and is accepted.
    fMgr->reset();
    EXPECT_EQ(fMgr->getExpansionCount(), 0u);
    pushDocument(std::string(25, 'd'));
    EXPECT_EQ(fMgr->peekNextChar(), u'd');
    EXPECT_TRUE(push(c));
    // The security manager is a local that dies before the fixture's manager, so it is detached
    // first.
    fMgr->setSecurityManager(0);
}

// Expansions of one character weigh 65 each: past the activation, a run of
// tiny references is a runaway once they weigh more than the factor times
// the input, though their characters alone stay far below it.
TEST_F(ReaderMgrTest, EveryExpansionWeighsMoreThanItsCharacters)
{
    SecurityManager security;
    guardedDocument(security, 1000, 10, 200);
    // 30 weigh 1950, not more than 10 x 200; the 31st weighs 2015.
    for (int n = 0; n < 30; ++n) {
        const std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'a' + n));
        ASSERT_TRUE(push(entity(name.c_str(), u"t"))) << n;
        EXPECT_EQ(fMgr->getNextChar(), u't');
    }
    EXPECT_FALSE(push(entity(u"last", u"t")));
    EXPECT_EQ(fMgr->getLastRefusal(), ReaderMgr::Refused_Amplification);
    EXPECT_EQ(fMgr->getExpandedChars(), 30u);
    fMgr->setSecurityManager(0);
}

// Nothing is counted until the first read loads the document's 10 characters. The external source
// adds 8 and the internal entity none, giving 18, and readers that have ended still count.
TEST_F(ReaderMgrTest, InputCountsEveryExternalReader)
{
    pushDocument("0123456789");
    EXPECT_EQ(fMgr->getInputChars(), 0u);
    EXPECT_EQ(fMgr->getNextChar(), u'0');
    const char bytes[] = "external";
    MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes), 8, "ext");
    ASSERT_TRUE(fMgr->pushReader(fMgr->createReader(src, false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
                                    XMLReader::SourceExternal),
        0));
    ASSERT_TRUE(push(entity(u"i", u"internal")));
    EXPECT_EQ(readAll(), u"internalexternal123456789");
    EXPECT_EQ(fMgr->getInputChars(), 18u);
}

} // namespace
} // namespace tolvar::test
