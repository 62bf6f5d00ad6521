/*
 * Tests how nodes holding character data (text, comments, CDATA sections and processing
 * instructions) are edited, split, cloned and stored. Most tests make nodes through the fixture's
 * document, edit them by offset and compare the resulting text. Several also place ranges on a
 * node, since an edit has to carry range boundaries along with the text. The last two tests look
 * below the nodes: they read the document's arena position before and after a step and take the
 * difference as the bytes used. Nothing else may allocate from that document between two such
 * readings.
 */
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMBuffer.hpp>
#include <tolvar/dom/impl/DOMCDATASectionImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMCommentImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>
#include <tolvar/dom/impl/DOMStringPool.hpp>
#include <tolvar/dom/impl/DOMTextImpl.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace tolvar::test {
namespace {

class DOMCharacterDataTest : public DocumentFixture {
protected:
    // A range with both boundaries in node.
    DOMRangeImpl* rangeIn(DOMNode* node, unsigned long start, unsigned long end)
    {
        // Both boundaries are written one by one and no offset is compared with the node's length.
        // That lets a test put an end at 10 in a text of 5 units.
        DOMRangeImpl* const range = static_cast<DOMRangeImpl*>(doc->createRange());
        range->setStartContainer(node);
        range->setStartOffset(start);
        range->setEndContainer(node);
        range->setEndOffset(end);
        return range;
    }
};

// Each case edits its own fresh "abcde", so the cases do not depend on one another, and offset 5
// is the end of the text, the last valid position.
TEST_F(DOMCharacterDataTest, EditsOfFiveUnits)
{
    struct Case {
        const char* name;
        std::function<void(DOMText*)> edit;
        const char16_t* result;
    };
    // Counts are clipped to the data that is left: deleting 1000 units from offset 2 removes just
    // "cde". Three cases pass a pointer into the node's own data, so the source must survive its
    // storage being moved or overwritten during the edit. Inserting the text into itself at 1
    // gives "a" + "abcde" + "bcde". A null argument counts as empty text.
    const Case cases[] = {
        { "insert at the end appends", [](DOMText* t) { t->insertData(5, XStr("x")); }, u"abcdex" },
        { "insert at the start", [](DOMText* t) { t->insertData(0, XStr("xy")); }, u"xyabcde" },
        { "insert null", [](DOMText* t) { t->insertData(2, 0); }, u"abcde" },
        { "delete past the end", [](DOMText* t) { t->deleteData(2, 1000); }, u"ab" },
        { "delete at the end", [](DOMText* t) { t->deleteData(5, 1); }, u"abcde" },
        { "delete inside", [](DOMText* t) { t->deleteData(1, 3); }, u"ae" },
        { "delete everything", [](DOMText* t) { t->deleteData(0, 5); }, u"" },
        { "replace", [](DOMText* t) { t->replaceData(1, 2, XStr("XYZ")); }, u"aXYZde" },
        { "append", [](DOMText* t) { t->appendData(XStr("fg")); }, u"abcdefg" },
        { "append itself", [](DOMText* t) { t->appendData(t->getData()); }, u"abcdeabcde" },
        { "insert itself", [](DOMText* t) { t->insertData(1, t->getData()); }, u"aabcdebcde" },
        { "set a tail of itself", [](DOMText* t) { t->setData(t->getData() + 3); }, u"de" },
        { "set", [](DOMText* t) { t->setData(XStr("z")); }, u"z" },
        { "set null", [](DOMText* t) { t->setNodeValue(0); }, u"" },
    };
    for (const Case& c : cases) {
        DOMText* const text = doc->createTextNode(XStr("abcde"));
        c.edit(text);
        // The data, the length and the node value must agree after an edit. A stale length would
        // show here even where the text itself looks right.
        EXPECT_EQ(u16(text->getData()), c.result) << c.name;
        EXPECT_EQ(text->getLength(), std::u16string(c.result).size()) << c.name;
        EXPECT_EQ(u16(text->getNodeValue()), c.result) << c.name;
    }
}

// An offset equal to the length is accepted elsewhere in these tests, but one unit more is
// refused, even when the count is 0 and nothing would be read or removed.
TEST_F(DOMCharacterDataTest, OffsetsPastTheEndAreRefused)
{
    DOMText* const text = doc->createTextNode(XStr("abcde"));
    // The last call passes 2^32, which would turn into 0, a valid offset, if it were cut to 32
    // bits before the comparison. Where unsigned long has 64 bits, this shows that the full value
    // is checked.
    const std::function<void()> refused[] = {
        [&] { text->insertData(6, XStr("x")); },
        [&] { text->deleteData(6, 0); },
        [&] { text->replaceData(6, 1, XStr("x")); },
        [&] { text->substringData(6, 0); },
        [&] { text->splitText(6); },
        [&] { text->insertData(0x100000000ul, XStr("x")); },
    };
    for (const auto& call : refused)
        EXPECT_TRUE(throwsDOM(call, DOMException::INDEX_SIZE_ERR));
    // The refused calls share one node, so this also shows that the offset is checked before
    // anything is written.
    EXPECT_EQ(u16(text->getData()), u"abcde");
}

// substringData clips its count in the way deleteData does: offset 3 with count 100 gives the last
// two units, and offset 5, the length itself, gives empty text and no exception.
TEST_F(DOMCharacterDataTest, SubstringsArePooledAndClipped)
{
    DOMText* const text = doc->createTextNode(XStr("abcde"));
    EXPECT_EQ(u16(text->substringData(1, 2)), u"bc");
    EXPECT_EQ(u16(text->substringData(3, 100)), u"de");
    EXPECT_EQ(u16(text->substringData(5, 2)), u"");
    EXPECT_EQ(u16(text->substringData(0, ~0ul)), u"abcde");
    // This compares addresses, not text. A substring is the document's pooled string, so asking
    // again for equal text yields the same pointer.
    EXPECT_EQ(text->substringData(1, 2), doc->getPooledString(XStr("bc")));
}

TEST_F(DOMCharacterDataTest, ReadOnlyDataCanBeReadButNotChanged)
{
    DOMText* const text = doc->createTextNode(XStr("abc"));
    // The flag is set straight on the node's implementation part, after the text is in place,
    // because setting the data later would be refused.
    castToNodeImpl(text)->setFlag(DOMNodeImpl::READONLY, true);
    // splitText belongs with the edits, since it shortens the node it is called on.
    const std::function<void()> refused[] = {
        [&] { text->appendData(XStr("x")); },
        [&] { text->insertData(0, XStr("x")); },
        [&] { text->deleteData(0, 1); },
        [&] { text->replaceData(0, 1, XStr("x")); },
        [&] { text->setData(XStr("x")); },
        [&] { text->setNodeValue(XStr("x")); },
        [&] { text->splitText(1); },
    };
    for (const auto& call : refused)
        EXPECT_TRUE(throwsDOM(call, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    // Reading takes no notice of the flag, and the second check shows that no refused edit left a
    // partial change behind.
    EXPECT_EQ(u16(text->substringData(1, 1)), u"b");
    EXPECT_EQ(u16(text->getData()), u"abc");
}

// A boundary moves only if it lies after the edited offset. Inserting two units at 2 leaves the
// start at 2 and moves the end from 4 to 6. A boundary inside a deleted stretch falls back to its
// beginning, and one behind it moves down by the count: deleting 2 units at 1 turns 2 into 1 and 4
// into 2. Setting new data puts both boundaries at 0.
TEST_F(DOMCharacterDataTest, RangesFollowTheEditedText)
{
    struct Case {
        const char* name;
        std::function<void(DOMText*)> edit;
        unsigned long start, end;
    };
    // A range over "cd" of "abcdef".
    const Case cases[] = {
        { "insert before", [](DOMText* t) { t->insertData(0, XStr("XY")); }, 4, 6 },
        { "insert at the start", [](DOMText* t) { t->insertData(2, XStr("XY")); }, 2, 6 },
        { "insert at the end", [](DOMText* t) { t->insertData(4, XStr("XY")); }, 2, 4 },
        { "delete across the start", [](DOMText* t) { t->deleteData(1, 2); }, 1, 2 },
        { "delete all", [](DOMText* t) { t->deleteData(0, 6); }, 0, 0 },
        { "delete past the end", [](DOMText* t) { t->deleteData(3, 1000); }, 2, 3 },
        { "delete nothing at the end", [](DOMText* t) { t->deleteData(6, 1); }, 2, 4 },
        { "set", [](DOMText* t) { t->setData(XStr("new")); }, 0, 0 },
        { "append", [](DOMText* t) { t->appendData(XStr("gh")); }, 2, 4 },
    };
    for (const Case& c : cases) {
        DOMText* const text = doc->createTextNode(XStr("abcdef"));
        DOMRangeImpl* const range = rangeIn(text, 2, 4);
        c.edit(text);
        EXPECT_EQ(range->getStartOffset(), c.start) << c.name;
        EXPECT_EQ(range->getEndOffset(), c.end) << c.name;
        // Offsets alone would not show a boundary that had been moved to another node.
        EXPECT_EQ(range->getStartContainer(), text) << c.name;
        range->detach();
    }
}

TEST_F(DOMCharacterDataTest, DeletingPastTheEndTellsTheUnitsDeleted)
{
    // The ranges hear of 3 units at 2. A boundary set past the data (the
    // setters take it unchecked) shows the count: 10 - 3 = 7.
    DOMText* const text = doc->createTextNode(XStr("abcde"));
    // The end lies 5 units past the text on purpose. If the ranges were told 1000 instead of 3, an
    // end at 10 would count as deleted and drop to 2.
    DOMRangeImpl* const range = rangeIn(text, 3, 10);
    DOMText* const other = doc->createTextNode(XStr("abcdefghij"));
    // This range has offsets that the deletion would change if ranges were adjusted without
    // looking at their container.
    DOMRangeImpl* const far = rangeIn(other, 9, 10);
    text->deleteData(2, 1000);
    EXPECT_EQ(u16(text->getData()), u"ab");
    EXPECT_EQ(range->getStartOffset(), 2u);
    EXPECT_EQ(range->getEndOffset(), 7u);
    EXPECT_EQ(far->getStartOffset(), 9u) << "ranges in other nodes stay";

    // Deleting at the end deletes nothing and still tells a count of 0.
    DOMRangeImpl* const beyond = rangeIn(text, 2, 9);
    // The text is now "ab", so offset 2 is its end. A told count of 1 would pull the end from 9 to
    // 8.
    text->deleteData(2, 1);
    EXPECT_EQ(beyond->getStartOffset(), 2u);
    EXPECT_EQ(beyond->getEndOffset(), 9u);
}

// The node keeps the units before the offset, and a new node takes the rest and is linked in
// directly behind it. Both ends of the text are valid places to split, and each leaves one of the
// two nodes empty.
TEST_F(DOMCharacterDataTest, TextSplitsIntoTheFollowingSibling)
{
    DOMElement* const parent = addDocumentElement();
    DOMText* const text = doc->createTextNode(XStr("abc"));
    DOMComment* const after = doc->createComment(XStr("after"));
    parent->appendChild(text);
    parent->appendChild(after);

    DOMText* const rest = text->splitText(0);
    EXPECT_EQ(u16(text->getData()), u"");
    EXPECT_EQ(u16(rest->getData()), u"abc");
    EXPECT_EQ(text->getNextSibling(), rest);
    EXPECT_EQ(rest->getNextSibling(), after);
    // The sibling checks above follow the links forward only in part, so the helper is asked about
    // the parent's child links as a whole.
    EXPECT_TRUE(childLinksHold(parent));

    DOMText* const empty = rest->splitText(3);
    EXPECT_EQ(u16(rest->getData()), u"abc");
    EXPECT_EQ(u16(empty->getData()), u"");
    // Four values are joined here: the empty first node, "abc", the empty node just split off, and
    // the comment.
    EXPECT_EQ(childValues(parent), "|abc||after");

    // Without a parent there is no place to insert the second half, so it is returned without a
    // parent as well.
    DOMText* const loose = doc->createTextNode(XStr("xyz"));
    DOMText* const tail = loose->splitText(1);
    EXPECT_EQ(tail->getParentNode(), nullptr);
    EXPECT_EQ(u16(loose->getData()), u"x");
    EXPECT_EQ(u16(tail->getData()), u"yz");
}

// Splitting "abcdef" at 3 moves boundaries beyond 3 into the new node and reduces them by 3. The
// start at 2 stays, and the end at 4 becomes offset 1 in the node holding "def".
TEST_F(DOMCharacterDataTest, RangesFollowASplit)
{
    DOMElement* const parent = addDocumentElement();
    DOMText* const text = doc->createTextNode(XStr("abcdef"));
    parent->appendChild(text);
    DOMRangeImpl* const range = rangeIn(text, 2, 4);
    DOMText* const rest = text->splitText(3);
    EXPECT_EQ(range->getStartContainer(), text);
    EXPECT_EQ(range->getStartOffset(), 2u);
    EXPECT_EQ(range->getEndContainer(), rest);
    EXPECT_EQ(range->getEndOffset(), 1u);
}

TEST_F(DOMCharacterDataTest, EveryKindSplitsIntoItsOwnKind)
{
    DOMElement* const parent = addDocumentElement();
    DOMCDATASection* const cdata = doc->createCDATASection(XStr("abcd"));
    DOMComment* const comment = doc->createComment(XStr("efgh"));
    DOMProcessingInstruction* const pi = doc->createProcessingInstruction(XStr("t"), XStr("ijkl"));
    parent->appendChild(cdata);
    parent->appendChild(comment);
    parent->appendChild(pi);

    DOMText* const cdataRest = cdata->splitText(1);
    EXPECT_EQ(cdataRest->getNodeType(), DOMNode::CDATA_SECTION_NODE);
    // Comments and processing instructions are split through their implementation classes here,
    // while the CDATA section above offers splitText through its public interface.
    DOMComment* const commentRest = static_cast<DOMCommentImpl*>(comment)->splitText(2);
    EXPECT_EQ(commentRest->getNodeType(), DOMNode::COMMENT_NODE);
    DOMProcessingInstruction* const piRest = static_cast<DOMProcessingInstructionImpl*>(pi)->splitText(3);
    EXPECT_EQ(piRest->getNodeType(), DOMNode::PROCESSING_INSTRUCTION_NODE);
    EXPECT_EQ(u16(piRest->getTarget()), u"t");

    // The node name of a processing instruction is its target, so both halves appear as "t".
    EXPECT_EQ(childNames(parent), "#cdata-section,#cdata-section,#comment,#comment,t,t");
    EXPECT_EQ(childValues(parent), "a|bcd|ef|gh|ijk|l");
    EXPECT_TRUE(childLinksHold(parent));
}

TEST_F(DOMCharacterDataTest, ProcessingInstructionsKeepTargetAndData)
{
    DOMProcessingInstruction* const pi = doc->createProcessingInstruction(XStr("target"), XStr("data"));
    DOMProcessingInstructionImpl* const impl = static_cast<DOMProcessingInstructionImpl*>(pi);
    EXPECT_EQ(u16(pi->getNodeName()), u"target");
    EXPECT_EQ(u16(pi->getTarget()), u"target");
    EXPECT_EQ(u16(pi->getData()), u"data");
    pi->setData(XStr("other data"));
    EXPECT_EQ(u16(pi->getNodeValue()), u"other data");
    // The deletion starts at the blank after "other" and is clipped at the end of the data, so the
    // blank goes too.
    impl->deleteData(5, 100);
    EXPECT_EQ(u16(pi->getData()), u"other");
    EXPECT_EQ(u16(impl->substringData(1, 2)), u"th");

    DOMNode* const clone = pi->cloneNode(true);
    EXPECT_EQ(static_cast<DOMProcessingInstruction*>(clone)->getTarget(), pi->getTarget())
        << "the target is shared";
    EXPECT_EQ(u16(clone->getNodeValue()), u"other");
    EXPECT_TRUE(pi->isEqualNode(clone));
}

// A text node, a CDATA section and a comment go through the same checks. The indexes used after
// the loop depend on the order of this table: 0 is the text node and 1 the CDATA section.
TEST_F(DOMCharacterDataTest, KindsNameThemselvesAndClone)
{
    struct Case {
        DOMCharacterData* node;
        short type;
        const char16_t* name;
    };
    const Case cases[] = {
        { doc->createTextNode(XStr("x")), DOMNode::TEXT_NODE, u"#text" },
        { doc->createCDATASection(XStr("x")), DOMNode::CDATA_SECTION_NODE, u"#cdata-section" },
        { doc->createComment(XStr("x")), DOMNode::COMMENT_NODE, u"#comment" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->getNodeType(), c.type);
        EXPECT_EQ(u16(c.node->getNodeName()), c.name);
        EXPECT_EQ(c.node->getChildNodes()->getLength(), 0u);
        DOMNode* const clone = c.node->cloneNode(false);
        EXPECT_EQ(clone->getNodeType(), c.type);
        EXPECT_EQ(u16(clone->getNodeValue()), u"x");
        // The pointers must differ: the clone holds equal text in storage of its own, so editing
        // one node cannot change the other.
        EXPECT_NE(static_cast<DOMCharacterData*>(clone)->getData(), c.node->getData());
        EXPECT_TRUE(clone->isEqualNode(c.node));
    }
    EXPECT_FALSE(castToNodeImpl(cases[1].node)->isLeafNode()) << "a CDATA section has a parent part";
    EXPECT_TRUE(castToNodeImpl(cases[0].node)->isLeafNode());
    // Having a parent part does not mean that a CDATA section takes children. The append is still
    // refused.
    EXPECT_TRUE(throwsDOM([&] { cases[1].node->appendChild(doc->createTextNode(0)); },
        DOMException::HIERARCHY_REQUEST_ERR));
}

TEST_F(DOMCharacterDataTest, WholeTextIsNotSupportedAndWhiteSpaceIsMarked)
{
    DOMTextImpl* const text = static_cast<DOMTextImpl*>(doc->createTextNode(XStr(" ")));
    DOMCDATASectionImpl* const cdata = static_cast<DOMCDATASectionImpl*>(doc->createCDATASection(XStr(" ")));
    EXPECT_TRUE(throwsDOM([&] { text->getWholeText(); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->replaceWholeText(0); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { cdata->getWholeText(); }, DOMException::NOT_SUPPORTED_ERR));
    // A single blank is not marked because of its content. The mark is a flag that somebody has to
    // set, and both query methods used here report it.
    EXPECT_FALSE(text->isIgnorableWhitespace());
    text->setIgnorableWhitespace(true);
    EXPECT_TRUE(text->getIsWhitespaceInElementContent());
    castToNodeImpl(cdata)->setFlag(DOMNodeImpl::IGNORABLEWS, true);
    EXPECT_TRUE(cdata->getIsWhitespaceInElementContent());
    text->setIgnorableWhitespace(false);
    EXPECT_FALSE(text->isIgnorableWhitespace());
}

TEST_F(DOMCharacterDataTest, LongTextIsEditedOnTheHeap)
{
    // The numbers can be followed through the edits: "b" lands at 5000 of 10001 units, deleting
    // the 5000 units before it leaves 5001 with "b" in front, and splitting after it leaves 5000
    // for the tail.
    const std::u16string longText(10000, u'a');
    DOMText* const text = doc->createTextNode(XStr(longText.c_str()));
    text->insertData(5000, XStr("b"));
    EXPECT_EQ(text->getLength(), 10001u);
    EXPECT_EQ(text->getData()[5000], 'b');
    text->deleteData(0, 5000);
    EXPECT_EQ(text->getLength(), 5001u);
    EXPECT_EQ(text->getData()[0], 'b');
    EXPECT_EQ(u16(text->substringData(0, 2)), u"ba");
    DOMText* const tail = text->splitText(1);
    EXPECT_EQ(tail->getLength(), 5000u);
}

TEST_F(DOMCharacterDataTest, BuffersStartWithSpareRoomAndGrowByAQuarter)
{
    // Text of 10 units starts with a capacity of 25, that is, 15 units to spare.
    DOMBuffer buffer(doc, XStr("0123456789"));
    EXPECT_EQ(buffer.getLen(), 10u);
    EXPECT_EQ(buffer.getCapacity(), 25u);

    // Allocating 0 bytes takes nothing and returns the arena's current position, so two such calls
    // measure what was taken between them.
    char* const before = static_cast<char*>(doc->allocate(0));
    // 10 + 15 = 25 units reach the capacity, which is enough to make the buffer grow. The new
    // capacity is 25 + 25 / 4 = 31 in whole numbers.
    buffer.append(XStr("abcdefghijklmno"));
    char* const after = static_cast<char*>(doc->allocate(0));
    EXPECT_EQ(buffer.getCapacity(), 31u);
    EXPECT_EQ(after - before, 64) << "(31 + 1) units of new storage";
    EXPECT_EQ(u16(buffer.getRawBuffer()), u"0123456789abcdefghijklmno");

    // Emptying the buffer sets the length to 0 but keeps the storage for later text.
    buffer.set(XStr(""));
    EXPECT_EQ(buffer.getLen(), 0u);
    EXPECT_EQ(buffer.getCapacity(), 31u);
    EXPECT_EQ(u16(buffer.getRawBuffer()), u"");

    const XMLCh withZeros[] = { 'a', 0, 'b', 0 };
    // With an explicit count the zero unit is data like any other. A form that looks for a
    // terminator would stop after "a".
    buffer.append(withZeros, 3);
    EXPECT_EQ(buffer.getLen(), 3u);
    EXPECT_EQ(buffer.getRawBuffer()[1], 0);
    EXPECT_EQ(buffer.getRawBuffer()[2], 'b');

    // Text taken from its own storage.
    buffer.set(XStr("abcdef"));
    // Source and destination overlap here, two units apart, so the copy must not overwrite units
    // it has yet to read.
    buffer.set(buffer.getRawBuffer() + 2);
    EXPECT_EQ(u16(buffer.getRawBuffer()), u"cdef");
    // The first unit written replaces the terminator of the source, so the copy has to go by the
    // count of 4 and not search for the end.
    buffer.append(buffer.getRawBuffer(), 4);
    EXPECT_EQ(u16(buffer.getRawBuffer()), u"cdefcdef");

    // A capacity past 32 bits fails as the arena does, before anything is
    // taken.
    char* const position = static_cast<char*>(doc->allocate(0));
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { buffer.expandCapacity(0xFFFFFFFFu); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    // The 8 units held plus 0xFFFFFFF0 still fit in 32 bits, but not with a quarter added. The
    // source has nowhere near that many units, so the failure must come before any copying.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { buffer.append(buffer.getRawBuffer(), 0xFFFFFFF0u); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    // An unchanged position proves that the failed calls took no arena space, and the next check
    // that the text survived them.
    EXPECT_EQ(static_cast<char*>(doc->allocate(0)), position);
    EXPECT_EQ(u16(buffer.getRawBuffer()), u"cdefcdef");
    // That many two-byte units come to SIZE_MAX - 1 bytes, so adding the rest of an entry would
    // wrap round to a small size if it were not checked.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { DOMStringPool::entrySize(SIZE_MAX / 2); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));

    DOMBuffer sized(doc, 5);
    EXPECT_EQ(sized.getCapacity(), 5u);
    EXPECT_EQ(sized.getLen(), 0u);
    // Five units would fit a capacity of 5, yet reaching it already triggers growth, to 5 + 5 / 4
    // = 6.
    sized.set(XStr("12345"));
    EXPECT_EQ(sized.getCapacity(), 6u) << "a count that reaches the capacity grows it";
}

TEST_F(DOMCharacterDataTest, ATextNodeTakesItsBudget)
{
    // Node, buffer and storage: 80 + 2 * (n + 16) bytes, raised to 8.
    for (const char* data : { "", "abcd", "abcde", "abcdefghijklmnopqrstuvwxyz" }) {
        char* const before = static_cast<char*>(doc->allocate(0));
        doc->createTextNode(XStr(data));
        char* const after = static_cast<char*>(doc->allocate(0));
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(std::string(data).size());
        // The 16 is made up of the 15 spare units and one for the terminator. For "abcde" the
        // storage is 2 * 21 = 42 bytes, raised to 48, which gives 128 in all. For "abcd" it is 40
        // bytes already, which gives 120.
        EXPECT_EQ(after - before, 80 + ((2 * (n + 16) + 7) / 8) * 8) << data;
    }
}

} // namespace
} // namespace tolvar::test
