/*
 * Checks the document object from its memory up to its node operations. The arena cases drive
 * allocate directly and compare addresses and the sizes asked of a recording manager; asking for
 * zero bytes reveals the current position without moving it. Later cases go through the node
 * factory and look at the reuse of released nodes and buffers, pooled strings, the rule of one
 * document element, properties, ranges and iterators. The last group uses a second document,
 * source, for import, cloning and renaming. Fixtures create the documents and release them, so a
 * detached node left over in a case goes with its document.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTreeWalker.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLChar1_1.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/RecordingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace tolvar::test {
namespace {

// The size of a normal arena block before growth sets in.
constexpr std::size_t kBlock = DOMDocumentImpl::kBlockSize;

// ---------------------------------------------------------------------------
//  The arena
// ---------------------------------------------------------------------------

class DOMArenaTest : public LibraryFixture {
protected:
    // The document object comes from the same manager as its arena, so a block count of zero in
    // TearDown covers both.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        doc = new (&mm) DOMDocumentImpl(&mm);
    }
    void TearDown() override
    {
        // A case may set doc to null if it has released the document itself. The count is read
        // after the release and before the library shuts down.
        if (doc)
            doc->release();
        EXPECT_EQ(mm.liveBlocks(), 0u);
        LibraryFixture::TearDown();
    }

    char* take(std::size_t size) { return static_cast<char*>(doc->allocate(size)); }

    // Takes 8-byte pieces until one starts a new normal block; returns it
    // (8 bytes into that block, behind its header).
    char* startFreshBlock()
    {
        // A rise in the manager's allocation count is the sign that the arena opened a new block.
        // Small pieces are used so that no request can get a block of its own.
        const std::size_t before = mm.allocations();
        for (;;) {
            char* const piece = take(8);
            if (mm.allocations() != before)
                return piece;
        }
    }

    RecordingMemoryManager mm;
    DOMDocumentImpl* doc = nullptr;
};

TEST_F(DOMArenaTest, SmallRequestsAreRoundedToEightAndZeroTakesNothing)
{
    // With the start at S, the pieces of 1, 8 and 9 bytes lie at S, S + 8 and S + 16, and the next
    // free position is S + 32. The 9 bytes took 16.
    char* const start = take(0);
    char* const one = take(1);
    char* const eight = take(8);
    char* const nine = take(9);
    char* const after = take(0);
    EXPECT_EQ(one, start);
    EXPECT_EQ(eight - one, 8);
    EXPECT_EQ(nine - eight, 8);
    EXPECT_EQ(after - nine, 16);
    EXPECT_EQ(take(0), after);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(nine) % 8, 0u);
}

TEST_F(DOMArenaTest, LargeRequestsGetABlockBehindTheHead)
{
    char* const start = take(8);
    // The largest request that a normal block still serves; one byte more takes the other path.
    char* const page = take(4096);
    EXPECT_EQ(page - start, 8) << "4096 bytes still come from the normal block";

    // Clears the record so that the first size seen next is the one for the large request.
    mm.clearSizes();
    char* const large = take(4097);
    ASSERT_EQ(mm.sizes().size(), 1u);
    // 4097 is raised to 4104, the next multiple of 8, and the block header adds 8, which makes
    // 4112 bytes.
    EXPECT_EQ(mm.sizes()[0], 4104u + 8u);
    // The manager handed out the address 8 bytes before the returned one, so the header sits in
    // front of the data.
    EXPECT_TRUE(mm.owns(large - 8));

    // If the large block became the head, the room left in the normal block would be lost to later
    // small requests.
    EXPECT_EQ(take(8), page + 4096) << "the next small request stays in the normal block";
    EXPECT_EQ(mm.sizes().size(), 1u);
}

TEST_F(DOMArenaTest, ABlockWithTooLittleLeftIsAbandoned)
{
    // A known place in a block is needed for the sums below; fresh - 8 is the start of the block.
    char* const fresh = startFreshBlock();
    ASSERT_TRUE(mm.owns(fresh - 8));
    // 8 used, 65520 free: leave exactly 8.
    for (int i = 0; i < 15; ++i)
        take(4096);
    // The fifteen pages take 61440 of the 65520 free bytes and leave 4080. Taking 4072 of them
    // leaves 8, too few for the 16 asked next.
    char* const last = take(4072);
    EXPECT_EQ(last + 4072, fresh - 8 + kBlock - 8);

    const std::size_t before = mm.allocations();
    // This does not fit into the 8 bytes, so the arena asks for another normal block rather than
    // splitting the request.
    char* const next = take(16);
    EXPECT_EQ(mm.allocations(), before + 1);
    EXPECT_EQ(mm.lastSize(), kBlock);
    EXPECT_TRUE(mm.owns(next - 8));
    EXPECT_EQ(take(8), next + 16) << "the 8 bytes left behind are never used";
}

// A document whose normal blocks fill a megabyte asks for each further one
// twice as large as the one before, up to a ceiling; small requests still
// come one after another from the head block.
TEST_F(DOMArenaTest, NormalBlocksGrowOnceTheArenaIsLarge)
{
    std::vector<std::size_t> normalSizes;
    // Tracks the manager's count, so a change in the loop tells that the last piece opened a
    // block.
    std::size_t seen = mm.allocations();
    char* last = take(4096);
    // Nine blocks beyond the fixed number are enough to pass through the doubling and arrive at
    // the ceiling, as the last check confirms.
    while (normalSizes.size() < DOMDocumentImpl::kFixedBlocks + 9) {
        char* const piece = take(4096);
        if (mm.allocations() != seen) {
            seen = mm.allocations();
            normalSizes.push_back(mm.lastSize());
            EXPECT_TRUE(mm.owns(piece - 8));
        } else {
            // Without a new block, the piece must follow directly on the one before.
            EXPECT_EQ(piece, last + 4096);
        }
        last = piece;
    }
    // The document's own first block came before the loop.
    std::size_t expected = kBlock;
    // Entry n is block n + 2, so doubling starts with block kFixedBlocks + 1. Once expected
    // reaches the ceiling it stays there, and later blocks must keep that size.
    for (std::size_t n = 0; n < normalSizes.size(); ++n) {
        if (n + 1 >= DOMDocumentImpl::kFixedBlocks && expected < DOMDocumentImpl::kMaxBlockSize)
            expected *= 2;
        EXPECT_EQ(normalSizes[n], expected) << "block " << n + 2;
    }
    EXPECT_EQ(normalSizes.back(), DOMDocumentImpl::kMaxBlockSize);
}

// A document given spare blocks leaves its normal blocks there when it
// goes, large ones back to the manager; the next one fills those blocks,
// whatever their sizes, before it asks for new ones.
TEST_F(DOMArenaTest, ADocumentFillsTheBlocksAnotherLeftBehind)
{
    const std::size_t liveAtStart = mm.liveBlocks();
    // Counts requests of at least one normal block. This leaves out the small allocations, but
    // takes in a large block of the same order.
    const auto blocksAsked = [this] {
        std::size_t count = 0;
        for (const std::size_t size : mm.sizes())
            count += size >= kBlock;
        return count;
    };
    DOMDocumentImpl::SpareBlocks spare;
    // Spares are tied to one manager, since a block must go back to the manager that gave it.
    spare.fManager = &mm;

    // Twenty normal blocks (sixteen of 64 KB, then larger) and a large one.
    DOMDocumentImpl* const first = new (&mm) DOMDocumentImpl(&mm, &spare);
    // The constructor has already asked for its first block, which the record now forgets; the
    // count below adds it back as 1.
    mm.clearSizes();
    while (blocksAsked() < 20)
        first->allocate(4096);
    // Being over 4096 bytes, this request gets a block of its own, which must not end up among the
    // spares.
    first->allocate(kBlock);
    const std::size_t firstBlocks = blocksAsked() + 1;
    EXPECT_EQ(firstBlocks, 22u) << "the constructor's block, twenty more and the large one";
    first->release();
    std::size_t waiting = 0;
    // A waiting block keeps the pointer to the next one in its first bytes, and a null pointer
    // ends the list.
    for (void* block = spare.fFirst; block; block = *static_cast<void**>(block))
        ++waiting;
    // 22 blocks less the large one.
    EXPECT_EQ(waiting, 21u);
    EXPECT_EQ(mm.liveBlocks(), liveAtStart + 21) << "the rest of the document went back";

    mm.clearSizes();
    // The record was cleared before construction, so the count of zero below also shows that the
    // first block of this document came from the spares.
    DOMDocumentImpl* const second = new (&mm) DOMDocumentImpl(&mm, &spare);
    char* last = static_cast<char*>(second->allocate(8));
    // 300 pages of 4096 bytes come to 1,228,800 bytes, enough to run through many of the spare
    // blocks.
    for (int i = 0; i < 300; ++i)
        last = static_cast<char*>(second->allocate(4096));
    EXPECT_EQ(blocksAsked(), 0u) << "the spares serve about 1.2 MB";
    EXPECT_NE(last, nullptr);
    second->release();

    // A document of another manager does not take them.
    RecordingMemoryManager other;
    // The spares belong to mm, so this document has to fill and empty its own manager. A live
    // block count of zero shows that it left none of its blocks in the list.
    DOMDocumentImpl* const stranger = new (&other) DOMDocumentImpl(&other, &spare);
    stranger->release();
    EXPECT_EQ(other.liveBlocks(), 0u);

    // Releasing the second document puts blocks back among the spares, so the list has to be freed
    // before the live count can return to its start.
    DOMDocumentImpl::freeSpareBlocks(spare);
    EXPECT_EQ(spare.fFirst, nullptr);
    EXPECT_EQ(mm.liveBlocks(), liveAtStart);
}

TEST_F(DOMArenaTest, ALargeRequestOnAnEmptyChainHeadsIt)
{
    // Leaves the document without a block, a state in which the next request cannot rely on a head
    // block.
    doc->deleteHeap();
    EXPECT_EQ(mm.liveBlocks(), 1u) << "only the document object is left";

    // 5000 is already a multiple of 8, so only the 8 header bytes are added.
    char* const large = take(5000);
    EXPECT_EQ(mm.lastSize(), 5000u + 8u);
    const std::size_t before = mm.allocations();
    // The large block has no room to offer small requests, so this one has to open a normal block.
    char* const small = take(8);
    EXPECT_EQ(mm.allocations(), before + 1) << "a normal block goes in front of the large one";
    EXPECT_EQ(mm.lastSize(), kBlock);
    EXPECT_TRUE(mm.owns(small - 8));
    EXPECT_TRUE(mm.owns(large - 8));
}

TEST_F(DOMArenaTest, AFailingManagerLeavesTheArenaAsItWas)
{
    // A new block has plenty of room, so the failure of the large request below cannot come from a
    // full block.
    startFreshBlock();
    char* const position = take(0);
    // The next request to the manager fails. Asking for zero bytes still works, as it does not
    // reach the manager.
    mm.failAfter(0);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { take(100000); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    // The position did not move, so the failed large request left the normal block in use.
    EXPECT_EQ(take(0), position);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] {
            // Uses up the room left in the current block without needing the manager; the
            // exception comes when the next block is asked for.
            for (;;)
                take(4096);
        },
        XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    char* const stuck = take(0);
    // Repeats the failure on a block that is already too full, to show that a second attempt
    // changes nothing either.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { take(4096); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    EXPECT_EQ(take(0), stuck);
    mm.failAfter(-1);
    // TearDown releases the document and finds every block given back.
}

TEST_F(DOMArenaTest, SizesThatCannotBeHeldFailAsTheArenaDoes)
{
    // These are sizes whose sums overflow. SIZE_MAX wraps when raised to a multiple of 8. SIZE_MAX
    // - 7 is such a multiple, but wraps to 0 with the 8 header bytes, and SIZE_MAX - 8 is first
    // raised to it. A wrapped sum would pass for a tiny request.
    const std::size_t huge[] = { SIZE_MAX, SIZE_MAX - 7, SIZE_MAX - 8 };
    for (std::size_t size : huge) {
        EXPECT_TRUE(throwsCode<RuntimeException>([&] { take(size); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory))
            << size;
    }
}

TEST(DOMDocumentConstructionTest, AFailedFirstBlockLeavesNothingBehind)
{
    XMLPlatformUtils::Initialize();
    CountingMemoryManager mm;
    // The one allocation allowed is the document object; the first arena block is the one that
    // fails. The count of zero then shows that the object's own storage was given back.
    mm.failAfter(1);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { new (&mm) DOMDocumentImpl(&mm); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    EXPECT_EQ(mm.liveBlocks(), 0u);
    XMLPlatformUtils::Terminate();
}

TEST(DOMDocumentConstructionTest, AQualifiedNameMakesANamespacedDocumentElement)
{
    XMLPlatformUtils::Initialize();
    CountingMemoryManager mm;
    // Given a qualified name, the constructor creates the document element itself, splitting
    // "p:root" into prefix and local name.
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(XStr("urn:x"), XStr("p:root"), 0, &mm);
    ASSERT_NE(doc->getDocumentElement(), nullptr);
    EXPECT_EQ(u16(doc->getDocumentElement()->getLocalName()), u"root");
    EXPECT_EQ(u16(doc->getDocumentElement()->getNamespaceURI()), u"urn:x");
    doc->release();
    // A prefix needs a namespace, so a null URI is refused. The exception leaves the constructor
    // after the arena exists, and the count below shows that it was freed.
    EXPECT_TRUE(throwsDOM([&] { new (&mm) DOMDocumentImpl(0, XStr("p:root"), 0, &mm); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(mm.liveBlocks(), 0u);
    XMLPlatformUtils::Terminate();
}

TEST(DOMDocumentConstructionTest, ANamespaceWithoutANameIsRefusedAndLeavesNoArena)
{
    XMLPlatformUtils::Initialize();
    CountingMemoryManager mm;
    const XStr uri("urn:x");
    EXPECT_TRUE(throwsDOM([&] { new (&mm) DOMDocumentImpl(uri, 0, 0, &mm); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // With neither a URI nor a name there is nothing to create, so this is accepted and gives an
    // empty document.
    DOMDocumentImpl* const plain = new (&mm) DOMDocumentImpl(0, 0, 0, &mm);
    EXPECT_EQ(plain->getDocumentElement(), nullptr);
    plain->release();
    EXPECT_EQ(mm.liveBlocks(), 0u);
    XMLPlatformUtils::Terminate();
}

// ---------------------------------------------------------------------------
//  Recycling
// ---------------------------------------------------------------------------

class DOMRecyclingTest : public DocumentFixture {};

TEST_F(DOMRecyclingTest, AReleasedNodeServesTheNextNodeOfItsKindOnly)
{
    DOMText* const text = doc->createTextNode(XStr("x"));
    text->release();
    DOMText* const again = doc->createTextNode(XStr("y"));
    // The same address comes back with new content, so old data must not show through.
    EXPECT_EQ(again, text);
    EXPECT_EQ(u16(again->getData()), u"y");

    again->release();
    // The parked text node must not be used for a comment. It stays parked, and the text created
    // afterwards receives it.
    DOMComment* const comment = doc->createComment(XStr("z"));
    EXPECT_NE(static_cast<void*>(comment), static_cast<void*>(again));
    EXPECT_EQ(doc->createTextNode(XStr("w")), text);
}

TEST_F(DOMRecyclingTest, EveryKindRecyclesUnderItsOwnKind)
{
    // The index into this array is what ties a later creation to the node it should get back.
    // Elements and attributes made with the NS calls count as kinds apart from the plain ones.
    DOMNode* const made[] = {
        doc->createElement(XStr("e")),
        doc->createTextNode(XStr("t")),
        doc->createComment(XStr("c")),
        doc->createCDATASection(XStr("d")),
        doc->createProcessingInstruction(XStr("p"), XStr("q")),
        doc->createDocumentFragment(),
        doc->createAttribute(XStr("a")),
        doc->createAttributeNS(XStr("urn:x"), XStr("p:a")),
        doc->createElementNS(XStr("urn:x"), XStr("p:e")),
    };
    for (DOMNode* node : made)
        node->release();
    // Stacks hand back in reverse order of release within a kind; each kind
    // has its own.
    EXPECT_EQ(static_cast<DOMNode*>(doc->createElementNS(0, XStr("e"))), made[8]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createAttributeNS(0, XStr("a"))), made[7]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createAttribute(XStr("a"))), made[6]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createDocumentFragment()), made[5]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createProcessingInstruction(XStr("p"), 0)), made[4]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createCDATASection(0)), made[3]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createComment(0)), made[2]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createTextNode(0)), made[1]);
    EXPECT_EQ(static_cast<DOMNode*>(doc->createElement(XStr("e"))), made[0]);
}

TEST_F(DOMRecyclingTest, AChildIsReleasedOnlyWithItsParent)
{
    DOMElement* const parent = doc->createElement(XStr("p"));
    DOMText* const child = doc->createTextNode(XStr("x"));
    parent->appendChild(child);
    // The child still has a parent, and a release would leave that parent linked to a parked node.
    EXPECT_TRUE(throwsDOM([&] { child->release(); }, DOMException::INVALID_ACCESS_ERR));
    EXPECT_EQ(child->getParentNode(), parent);

    parent->release();
    EXPECT_EQ(doc->createTextNode(0), child) << "the child was parked with its parent";
    // Parent and child were parked under their own kinds, so both can be handed out again.
    EXPECT_EQ(doc->createElement(XStr("q")), parent);
}

TEST_F(DOMRecyclingTest, ANodeInTheDocumentIsNotReleasedAlone)
{
    DOMElement* const root = addDocumentElement();
    // The document counts as a parent here, so the document element has to be removed before it
    // can be released.
    EXPECT_TRUE(throwsDOM([&] { root->release(); }, DOMException::INVALID_ACCESS_ERR));
    EXPECT_EQ(doc->getDocumentElement(), root);
}

TEST_F(DOMRecyclingTest, AReleasedBufferServesTheNextCharacterDataNodeOfAnyKind)
{
    DOMText* const text = doc->createTextNode(XStr("0123456789"));
    // Brings the text to 50 characters, to make its storage grow beyond what the first ten needed.
    text->appendData(XStr("0123456789012345678901234567890123456789"));
    const XMLCh* const storage = text->getData();
    text->release();

    // Nodes are recycled by kind, but character storage is shared: a comment takes over the buffer
    // of a released text node.
    DOMComment* const comment = doc->createComment(XStr("c"));
    EXPECT_EQ(comment->getData(), storage) << "the grown storage came along";
    EXPECT_EQ(u16(comment->getData()), u"c");
}

// ---------------------------------------------------------------------------
//  Strings
// ---------------------------------------------------------------------------

class DOMDocumentStringsTest : public DocumentFixture {};

TEST_F(DOMDocumentStringsTest, PoolsEqualStringsOnce)
{
    const XMLCh* const a = doc->getPooledString(XStr("a"));
    // XStr makes a separate buffer for each call, so equal pointers show that the pool compares
    // text and not addresses.
    EXPECT_EQ(doc->getPooledString(XStr("a")), a);
    EXPECT_NE(doc->getPooledString(XStr("b")), a);
    const XMLCh* const empty = doc->getPooledString(XStr(""));
    EXPECT_EQ(doc->getPooledString(XStr("")), empty);
    EXPECT_EQ(u16(empty), u"");
    // Null passes through both calls as null and is not turned into an empty string.
    EXPECT_EQ(doc->getPooledString(0), nullptr);
    EXPECT_EQ(doc->cloneString(0), nullptr);
}

TEST_F(DOMDocumentStringsTest, StringsTakeTheArenaRoomTheirLengthsNeed)
{
    // A pooled entry is its chain link and the terminated text; a clone is
    // the terminated text raised to a multiple of 4 (then 8 by the arena).
    struct Case {
        // The two numbers beside the text are the bytes by which the arena's position should move.
        const char* text;
        std::ptrdiff_t pooled;
        std::ptrdiff_t cloned;
    };
    // For "abcd" the terminated text is 5 units of 2 bytes, so 10 bytes. Pooled, the 8-byte link
    // makes 18, raised to 24. Cloned, 10 becomes 12 and then 16. With "abc" the text is 8 bytes,
    // which fits 16 and 8 exactly.
    const Case cases[] = {
        { "", 16, 8 },
        { "ab", 16, 8 },
        { "abc", 16, 8 },
        { "abcd", 24, 16 },
        { "abcdefg", 24, 16 },
        { "abcdefgh", 32, 24 },
    };
    for (const Case& c : cases) {
        const XStr text(c.text);
        // Zero-size requests before and after a call give the bytes it took as a difference. The
        // text itself was made beforehand.
        char* before = static_cast<char*>(doc->allocate(0));
        doc->getPooledString(text);
        char* after = static_cast<char*>(doc->allocate(0));
        EXPECT_EQ(after - before, c.pooled) << c.text;

        // The end of the first measurement is the start of the second, as nothing is taken in
        // between.
        before = after;
        XMLCh* const copy = doc->cloneString(text);
        after = static_cast<char*>(doc->allocate(0));
        EXPECT_EQ(after - before, c.cloned) << c.text;
        EXPECT_EQ(u16(copy), u16(text));
        EXPECT_NE(copy, text.get());
    }
}

TEST_F(DOMDocumentStringsTest, ChainsOfOneBucketKeepEveryString)
{
    // Far more strings than buckets, so chains grow long.
    std::vector<const XMLCh*> pooled;
    for (int i = 0; i < 2000; ++i)
        pooled.push_back(doc->getPooledString(XStr(std::to_string(i).c_str())));
    // Looks the strings up again after all have been added. A broken chain would show as a second
    // copy at another address.
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(doc->getPooledString(XStr(std::to_string(i).c_str())), pooled[i]);
        EXPECT_EQ(narrow(pooled[i]), std::to_string(i));
    }
}

// ---------------------------------------------------------------------------
//  The document's children
// ---------------------------------------------------------------------------

class DOMDocumentChildrenTest : public DocumentFixture {};

TEST_F(DOMDocumentChildrenTest, HoldsOneDocumentElement)
{
    DOMElement* const first = addDocumentElement(u"a");
    DOMElement* const second = doc->createElement(XStr("b"));
    // The second element is refused while the first is still in place.
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(second); }, DOMException::HIERARCHY_REQUEST_ERR));
    // The check for an existing document element does not make an exception for that element
    // itself.
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(first); }, DOMException::HIERARCHY_REQUEST_ERR))
        << "moving the document element is refused too";
    EXPECT_EQ(doc->getDocumentElement(), first);

    // Removal must also clear the document's record of its element, or the next append would be
    // refused.
    doc->removeChild(first);
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
    doc->appendChild(second);
    EXPECT_EQ(doc->getDocumentElement(), second);
    EXPECT_TRUE(childLinksHold(doc));
    // It was removed from the document and has no parent, so it can be released by itself.
    first->release();
}

TEST_F(DOMDocumentChildrenTest, AcceptsOnlyItsKindsOfChildren)
{
    DOMComment* const comment = doc->createComment(XStr("c"));
    DOMProcessingInstruction* const pi = doc->createProcessingInstruction(XStr("t"), XStr("d"));
    doc->appendChild(comment);
    doc->appendChild(pi);
    for (DOMNode* refused : { static_cast<DOMNode*>(doc->createTextNode(XStr("t"))),
             static_cast<DOMNode*>(doc->createCDATASection(XStr("c"))) }) {
        EXPECT_TRUE(throwsDOM([&] { doc->appendChild(refused); }, DOMException::HIERARCHY_REQUEST_ERR));
        // A refused node was not linked in, so it has no parent and its release is allowed.
        refused->release();
    }
    EXPECT_EQ(childNames(doc), "#comment,t");
    EXPECT_EQ(comment->getOwnerDocument(), doc) << "a leaf under the document finds it";
    EXPECT_EQ(comment->getParentNode(), doc);
}

TEST_F(DOMDocumentChildrenTest, ReplacingTheDocumentElement)
{
    DOMElement* const old = addDocumentElement(u"old");
    DOMElement* const replacement = doc->createElement(XStr("new"));
    // Unlike an append, this is accepted while an element is present, because the old one leaves
    // in the same step.
    EXPECT_EQ(doc->replaceChild(replacement, old), old);
    EXPECT_EQ(doc->getDocumentElement(), replacement);
    EXPECT_EQ(old->getParentNode(), nullptr);

    DOMComment* const comment = doc->createComment(XStr("c"));
    // Replacing the element by a comment has to clear the record, since no element is left.
    EXPECT_EQ(doc->replaceChild(comment, replacement), replacement);
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
    EXPECT_EQ(childNames(doc), "#comment");

    // A refused replacement keeps the records as they were.
    doc->appendChild(old);
    DOMElement* const third = doc->createElement(XStr("third"));
    // The comment is the child to go, so old would stay and the document would have two elements.
    EXPECT_TRUE(throwsDOM([&] { doc->replaceChild(third, comment); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(doc->getDocumentElement(), old);
    DOMElement* const stranger = doc->createElement(XStr("x"));
    // The stranger is not a child of the document. That error is the one reported, although the
    // new element would break the rule as well.
    EXPECT_TRUE(throwsDOM([&] { doc->replaceChild(third, stranger); }, DOMException::NOT_FOUND_ERR));
    EXPECT_EQ(doc->getDocumentElement(), old);
    EXPECT_TRUE(childLinksHold(doc));
}

TEST_F(DOMDocumentChildrenTest, FragmentsFollowTheDocumentElementRule)
{
    DOMDocumentFragment* const one = doc->createDocumentFragment();
    DOMElement* const element = doc->createElement(XStr("e"));
    one->appendChild(doc->createComment(XStr("c")));
    one->appendChild(element);

    DOMDocumentFragment* const two = doc->createDocumentFragment();
    two->appendChild(doc->createElement(XStr("x")));
    two->appendChild(doc->createElement(XStr("y")));
    // The elements in the fragment are counted before any of them moves, so the fragment keeps
    // both.
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(two); }, DOMException::HIERARCHY_REQUEST_ERR))
        << "two elements are refused even in a document without one";
    EXPECT_EQ(childNames(two), "x,y");

    DOMElement* const existing = addDocumentElement(u"root");
    // The change counter must stand still across a refusal, which also rules out a move that was
    // made and then undone.
    const int changes = doc->changes();
    // One element in the fragment and one already in the document make two. The comment, which
    // would be allowed, does not move either.
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(one); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(childNames(one), "#comment,e") << "nothing moved";
    EXPECT_EQ(doc->changes(), changes);

    doc->removeChild(existing);
    // The children move out of the fragment in order, and the record is set to the element among
    // them.
    doc->appendChild(one);
    EXPECT_EQ(doc->getDocumentElement(), element);
    EXPECT_EQ(childNames(doc), "#comment,e");
    EXPECT_FALSE(one->hasChildNodes());

    // Replacing the document element by a fragment with an element.
    DOMDocumentFragment* const three = doc->createDocumentFragment();
    DOMElement* const successor = doc->createElement(XStr("s"));
    three->appendChild(successor);
    // The element being replaced does not count against the one in the fragment, so the swap goes
    // through.
    doc->replaceChild(three, element);
    EXPECT_EQ(doc->getDocumentElement(), successor);
    EXPECT_EQ(childNames(doc), "#comment,s");
    EXPECT_TRUE(childLinksHold(doc));
    existing->release();
    element->release();
}

TEST_F(DOMDocumentChildrenTest, AChildPutInItsOwnPlaceStays)
{
    DOMComment* const comment = doc->createComment(XStr("c"));
    doc->appendChild(comment);
    DOMElement* const root = addDocumentElement();
    const int changes = doc->changes();

    // Without a special case, these calls would take the node out first and then look for a
    // position that is gone, or be refused for a second element.
    EXPECT_EQ(doc->insertBefore(root, root), root);
    EXPECT_EQ(doc->replaceChild(root, root), root);
    EXPECT_EQ(doc->insertBefore(comment, comment), comment);
    EXPECT_EQ(doc->replaceChild(comment, comment), comment);
    EXPECT_EQ(doc->getDocumentElement(), root);
    // Putting a child where it already is counts as no change.
    EXPECT_EQ(doc->changes(), changes);
    EXPECT_EQ(childNames(doc), "#comment,root");
    EXPECT_TRUE(childLinksHold(doc));
}

// ---------------------------------------------------------------------------
//  Factory, identity and properties
// ---------------------------------------------------------------------------

class DOMDocumentTest : public DocumentFixture {};

TEST_F(DOMDocumentTest, AnswersAsTheDocumentNode)
{
    EXPECT_EQ(doc->getNodeType(), DOMNode::DOCUMENT_NODE);
    EXPECT_EQ(u16(doc->getNodeName()), u"#document");
    // The public call answers null for a document, while its node base, used for internal lookups,
    // gives the document itself.
    EXPECT_EQ(doc->getOwnerDocument(), nullptr);
    EXPECT_EQ(castToNodeImpl(doc)->getOwnerDocument(), doc) << "its node base owns itself";
    EXPECT_EQ(doc->getParentNode(), nullptr);
    EXPECT_EQ(doc->getNodeValue(), nullptr);
    EXPECT_EQ(doc->getAttributes(), nullptr);
    EXPECT_EQ(doc->getImplementation(), DOMImplementation::getImplementation());
    EXPECT_TRUE(doc->isSupported(XStr("Core"), XStr("2.0")));
    EXPECT_FALSE(doc->isSupported(XStr("Core"), XStr("4.0")));
    EXPECT_TRUE(throwsDOM([&] { doc->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->setTextContent(XStr("t")); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->getInterface(XStr("Core")); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(doc->isSameNode(doc));
    EXPECT_TRUE(doc->isEqualNode(doc));
}

TEST_F(DOMDocumentTest, FactoryChecksNamesByTheDocumentsVersion)
{
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(XStr("1a")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(0); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(XStr("")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM(
        [&] { doc->createProcessingInstruction(XStr("a b"), 0); }, DOMException::INVALID_CHARACTER_ERR));
    // The unchecked factory accepts a name that createElement has just refused, so its caller must
    // have checked the name.
    DOMElement* const unchecked = doc->createElementNoCheck(XStr("1a"));
    EXPECT_EQ(u16(unchecked->getTagName()), u"1a");
    EXPECT_EQ(unchecked->getOwnerDocument(), doc);

    // U+2C00 starts a name under XML 1.1 only.
    const XStr newer(u"\u2C00x");
    ASSERT_FALSE(XMLChar1_0::isValidName(newer, 2));
    ASSERT_TRUE(XMLChar1_1::isValidName(newer, 2));
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(newer); }, DOMException::INVALID_CHARACTER_ERR));
    // The version chooses the name rules for later calls. Going back to 1.0 below restores the
    // stricter check, so the choice is not fixed by the first call.
    doc->setVersion(XStr("1.1"));
    EXPECT_EQ(u16(doc->createElement(newer)->getTagName()), u"\u2C00x");
    doc->setVersion(XStr("1.0"));
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(newer); }, DOMException::INVALID_CHARACTER_ERR));

    // Null data gives an empty string, not a null one.
    EXPECT_EQ(u16(doc->createTextNode(0)->getData()), u"");
}

TEST_F(DOMDocumentTest, RefusesWhatItDoesNotSupport)
{
    const XStr name("n");
    // Belongs to the same document, so adoptNode refuses it because of the operation and not
    // because of its owner.
    DOMNode* const element = doc->createElement(name);
    // Calls with different signatures are wrapped alike, so one loop can expect the same exception
    // code from each.
    const std::function<void()> calls[] = {
        [&] { doc->importNode(doc, true); },
        [&] { doc->importNode(0, false); },
        [&] { doc->renameNode(doc, 0, name); },
        [&] { doc->renameNode(doc->createComment(name), 0, name); },
        [&] { doc->adoptNode(element); },
        [&] { doc->createNodeIterator(0, 0xFFFFFFFF, 0, false); },
        [&] { doc->createTreeWalker(0, 0xFFFFFFFF, 0, false); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(throwsDOM(call, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_EQ(doc->getElementById(XStr("id")), nullptr);
}

TEST_F(DOMDocumentTest, PropertiesAreKeptAsCopies)
{
    const XStr utf8("UTF-8");
    doc->setEncoding(utf8);
    doc->setActualEncoding(utf8);
    EXPECT_EQ(u16(doc->getEncoding()), u"UTF-8");
    // A different address shows a copy, so the caller may free its string after the call.
    EXPECT_NE(doc->getEncoding(), utf8.get());
    EXPECT_EQ(u16(doc->getActualEncoding()), u"UTF-8");
    doc->setEncoding(0);
    EXPECT_EQ(doc->getEncoding(), nullptr);

    EXPECT_FALSE(doc->getStandalone());
    doc->setStandalone(true);
    EXPECT_TRUE(doc->getStandalone());
    EXPECT_TRUE(doc->getStrictErrorChecking());
    doc->setStrictErrorChecking(false);
    EXPECT_FALSE(doc->getStrictErrorChecking());
}

TEST_F(DOMDocumentTest, VersionIsOneOfTheKnownOnes)
{
    EXPECT_EQ(doc->getVersion(), nullptr);
    doc->setVersion(XStr("1.1"));
    // A refused version must leave the stored one alone, as the next line checks.
    EXPECT_TRUE(throwsDOM([&] { doc->setVersion(XStr("2.0")); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_EQ(u16(doc->getVersion()), u"1.1");
    doc->setVersion(XStr(""));
    // Empty and null are both accepted, and each is handed back as given.
    EXPECT_EQ(u16(doc->getVersion()), u"");
    doc->setVersion(0);
    EXPECT_EQ(doc->getVersion(), nullptr);
}

TEST_F(DOMDocumentTest, DocumentURIIsFixedAndEmptyMeansNone)
{
    doc->setDocumentURI(XStr("/data/a.xml"));
    EXPECT_EQ(u16(doc->getDocumentURI()), u"file:///data/a.xml");
    EXPECT_EQ(u16(doc->getBaseURI()), u"file:///data/a.xml");
    doc->setDocumentURI(XStr("c:\\d\\a.xml"));
    EXPECT_EQ(u16(doc->getDocumentURI()), u"file:///c:/d/a.xml");
    doc->setDocumentURI(XStr("http://h/a.xml"));
    EXPECT_EQ(u16(doc->getDocumentURI()), u"http://h/a.xml");
    doc->setDocumentURI(XStr(""));
    EXPECT_EQ(doc->getDocumentURI(), nullptr);
    EXPECT_EQ(doc->getBaseURI(), nullptr);
}

TEST_F(DOMDocumentTest, ConfigurationAndNormalizerAreMadeOnce)
{
    DOMConfiguration* const config = doc->getDOMConfiguration();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(doc->getDOMConfiguration(), config);
    // Null is allowed here; the next get still has to return a configuration.
    doc->setDOMConfiguration(0);
    EXPECT_NE(doc->getDOMConfiguration(), nullptr);
    doc->normalizeDocument();
    doc->normalizeDocument();
}

TEST_F(DOMDocumentTest, RangesAndIteratorsAreListedUntilDetached)
{
    // The lists do not exist until the first range or iterator is made, so callers have to expect
    // null. Once emptied they stay, with size 0.
    EXPECT_EQ(doc->getRanges(), nullptr);
    EXPECT_EQ(doc->getNodeIterators(), nullptr);

    DOMRange* const first = doc->createRange();
    DOMRange* const second = doc->createRange();
    // A new range starts and ends at offset 0 of the document, so it is collapsed.
    EXPECT_EQ(first->getStartContainer(), doc);
    EXPECT_EQ(first->getEndOffset(), 0u);
    EXPECT_TRUE(first->getCollapsed());
    ASSERT_EQ(doc->getRanges()->size(), 2u);

    first->detach();
    ASSERT_EQ(doc->getRanges()->size(), 1u);
    EXPECT_EQ(doc->getRanges()->elementAt(0), second);
    // The detached object can still be called, but it answers with an exception.
    EXPECT_TRUE(throwsDOM([&] { first->getStartContainer(); }, DOMException::INVALID_STATE_ERR));
    EXPECT_TRUE(throwsDOM([&] { first->detach(); }, DOMException::INVALID_STATE_ERR));
    doc->removeRange(static_cast<DOMRangeImpl*>(first));
    EXPECT_EQ(doc->getRanges()->size(), 1u) << "removing a removed range does nothing";

    DOMElement* const root = addDocumentElement();
    DOMNodeIterator* const iterator = doc->createNodeIterator(root, 0xFFFFFFFF, 0, true);
    EXPECT_EQ(iterator->getRoot(), root);
    EXPECT_EQ(iterator->getWhatToShow(), 0xFFFFFFFFu);
    EXPECT_TRUE(iterator->getExpandEntityReferences());
    ASSERT_EQ(doc->getNodeIterators()->size(), 1u);
    // Detaching takes the iterator off the document's list, so later removals no longer have to
    // inform it.
    iterator->detach();
    EXPECT_EQ(doc->getNodeIterators()->size(), 0u);
    DOMTreeWalker* const walker = doc->createTreeWalker(root, 1, 0, true);
    EXPECT_EQ(walker->getRoot(), root);
    EXPECT_EQ(walker->getCurrentNode(), root);
    EXPECT_EQ(walker->getWhatToShow(), 1u);
    EXPECT_EQ(walker->getFilter(), nullptr);
    EXPECT_TRUE(walker->getExpandEntityReferences());
    EXPECT_EQ(doc->getNodeIterators()->size(), 0u) << "walkers are not listed";
}

TEST_F(DOMDocumentTest, ADetachedIteratorRefusesToBeToldOfARemoval)
{
    DOMElement* const root = addDocumentElement();
    DOMText* const text = doc->createTextNode(XStr("t"));
    root->appendChild(text);
    DOMNodeIteratorImpl* const iterator
        = static_cast<DOMNodeIteratorImpl*>(doc->createNodeIterator(root, 0xFFFFFFFF, 0, false));
    iterator->detach();
    // This is the call by which an iterator learns that a node is about to go. After detach it
    // throws and does not ignore the call.
    EXPECT_TRUE(throwsDOM([&] { iterator->removeNode(text); }, DOMException::INVALID_STATE_ERR));
    // Listed again by hand, it stops the removal before anything changes.
    doc->getNodeIterators()->addElement(iterator);
    // The listed iterators are told before the links are changed, so an exception from one of them
    // leaves the text in the tree.
    EXPECT_TRUE(throwsDOM([&] { root->removeChild(text); }, DOMException::INVALID_STATE_ERR));
    EXPECT_EQ(text->getParentNode(), root);
    // Taken off the list again, the iterator no longer blocks the removal that follows.
    doc->removeNodeIterator(iterator);
    root->removeChild(text);
    text->release();
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// ---------------------------------------------------------------------------
//  Names, import, cloning and renaming
// ---------------------------------------------------------------------------

class DOMImportTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Both documents take their memory from the same manager, so a block left by either one
        // would show in its count.
        source = new (&mm) DOMDocumentImpl(&mm);
    }
    void TearDown() override
    {
        // Goes before the base class takes down what it set up, since source was built on top of
        // that.
        source->release();
        DocumentFixture::TearDown();
    }

    DOMDocumentImpl* source = nullptr;
    const XStr uri { "http://u" };
};

TEST_F(DOMImportTest, QualifiedNamesAreSplitAtTheirOneColon)
{
    const struct {
        const char16_t* name;
        int index;
    } cases[] = { { u"a", 0 }, { u"p:a", 1 }, { u"pre:a", 3 }, { u":a", -1 }, { u"a:", -1 }, { u"a:b:c", -1 },
        { u"", -1 }, { u":", -1 } };
    // The result is the position of the colon, so "pre:a" gives 3, and 0 stands for a name without
    // a prefix. A colon at index 0 is malformed and gives -1, so the two cannot be confused.
    for (const auto& c : cases)
        EXPECT_EQ(DOMDocumentImpl::indexofQualifiedName(XStr(c.name)), c.index) << narrow(XStr(c.name));
    EXPECT_EQ(DOMDocumentImpl::indexofQualifiedName(0), -1);
}

TEST_F(DOMImportTest, TheFactoryChecksNamesUnlessTheParserDid)
{
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(XStr("1a")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createElement(0); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createAttribute(XStr("a b")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createAttribute(0); }, DOMException::INVALID_CHARACTER_ERR));
    // The overload with two further numbers checks the name like the shorter one does.
    EXPECT_TRUE(throwsDOM([&] { doc->createElementNS(uri, XStr("1a"), 1, 1); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_EQ(u16(doc->createElementNoCheck(XStr("1a"))->getTagName()), u"1a");
}

// The parser's factory for an attribute name pooled already answers as
// createAttributeNS does: the same parts, the same refusals.
TEST_F(DOMImportTest, APooledAttributeNameIsCheckedAndSplitAsAnyOther)
{
    const XStr xmlns("http://www.w3.org/2000/xmlns/");
    const struct {
        const XMLCh* uri;
        const char* name;
    } cases[] = { { 0, "a" }, { uri, "p:a" }, { xmlns, "xmlns" }, { xmlns, "xmlns:p" }, { uri, "xmlns:p" },
        { 0, "p:a" }, { uri, "1a" }, { uri, "a:b:c" }, { uri, "xml:a" } };
    const auto shape = [](const std::function<DOMAttr*()>& make) -> std::string {
        try {
            const DOMAttr* const a = make();
            const auto part = [](const XMLCh* p) { return p ? narrow(p) : std::string("-"); };
            return part(a->getName()) + "|" + part(a->getNamespaceURI()) + "|" + part(a->getPrefix()) + "|"
                + part(a->getLocalName());
        } catch (const DOMException& e) {
            return "refused " + std::to_string(e.code);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // createAttributeNSOfPooledName expects a name that is already in this document's pool, so
        // the string is pooled first.
        const XMLCh* const pooled = doc->getPooledString(XStr(c.name));
        const std::string byPooled = shape([&] { return doc->createAttributeNSOfPooledName(c.uri, pooled); });
        EXPECT_EQ(byPooled, shape([&] { return doc->createAttributeNS(c.uri, XStr(c.name)); }));
        // A refused name yields no attribute to ask. For the others the name must be the pooled
        // pointer itself, not another copy.
        if (byPooled.rfind("refused", 0) != 0) {
            EXPECT_EQ(doc->createAttributeNSOfPooledName(c.uri, pooled)->getName(), pooled);
        }
    }
}

TEST_F(DOMImportTest, AnImportedElementCopiesItsSpecifiedAttributes)
{
    DOMElementImpl* const e = static_cast<DOMElementImpl*>(source->createElementNS(uri, XStr("p:e")));
    source->appendChild(e);
    e->setAttribute(XStr("a"), XStr("1"));
    e->setAttributeNS(uri, XStr("p:b"), XStr("2"));
    DOMAttr* const defaulted = source->createAttribute(XStr("d"));
    defaulted->setValue(XStr("default"));
    // Comes after setValue because, by the DOM rules, setting a value makes an attribute count as
    // specified.
    static_cast<DOMAttrImpl*>(defaulted)->setSpecified(false);
    e->setAttributeNode(defaulted);
    e->setAttribute(XStr("id"), XStr("key"));
    e->setIdAttribute(XStr("id"));
    e->appendChild(source->createTextNode(XStr("t")));

    // Attributes belong to the element and not to its children, so they come along even in a
    // shallow import.
    DOMElement* const shallow = static_cast<DOMElement*>(doc->importNode(e, false));
    EXPECT_EQ(shallow->getOwnerDocument(), doc);
    EXPECT_EQ(shallow->getParentNode(), nullptr);
    EXPECT_EQ(u16(shallow->getNamespaceURI()), u"http://u");
    EXPECT_EQ(u16(shallow->getPrefix()), u"p");
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(shallow->getAttributes()->getLength(), 3u) << "a, p:b and id, not the defaulted d";
    EXPECT_EQ(u16(shallow->getAttribute(XStr("a"))), u"1");
    EXPECT_EQ(u16(shallow->getAttributeNS(uri, XStr("b"))), u"2");
    EXPECT_FALSE(shallow->hasAttribute(XStr("d")));
    EXPECT_NE(shallow->getAttributeNode(XStr("a"))->getOwnerDocument(), source);
    // The id mark is carried over with the attribute, and it is what makes the lookup by id below
    // work.
    EXPECT_TRUE(shallow->getAttributeNode(XStr("id"))->isId());
    EXPECT_EQ(doc->getElementById(XStr("key")), shallow) << "found before it is inserted";

    // A second import gives the document two elements with the id "key"; neither is in the tree
    // yet.
    DOMNode* const deep = doc->importNode(e, true);
    EXPECT_EQ(childValues(deep), "t");
    doc->appendChild(deep);
    // The shallow copy was registered first, so order of import does not decide; being attached
    // does.
    EXPECT_EQ(doc->getElementById(XStr("key")), deep) << "the one in the tree wins";
    EXPECT_EQ(source->getElementById(XStr("key")), e);
}

TEST_F(DOMImportTest, EveryKindOfContentImports)
{
    // The content kinds are spread over two levels, so the import must also descend and come back
    // up to the siblings of inner.
    DOMElement* const e = source->createElement(XStr("e"));
    DOMElement* const inner = source->createElement(XStr("inner"));
    e->appendChild(inner);
    inner->appendChild(source->createTextNode(XStr("text")));
    inner->appendChild(source->createCDATASection(XStr("cdata")));
    e->appendChild(source->createComment(XStr("comment")));
    e->appendChild(source->createProcessingInstruction(XStr("pi"), XStr("data")));
    DOMNode* const copy = doc->importNode(e, true);
    EXPECT_TRUE(copy->isEqualNode(e));
    EXPECT_EQ(childNames(copy), "inner,#comment,pi");
    EXPECT_EQ(childValues(copy->getFirstChild()), "text|cdata");
    EXPECT_EQ(copy->getFirstChild()->getFirstChild()->getOwnerDocument(), doc);

    DOMNode* const fragment = source->createDocumentFragment();
    fragment->appendChild(source->createTextNode(XStr("f")));
    EXPECT_EQ(childValues(doc->importNode(fragment, true)), "f");

    DOMAttr* const a = source->createAttributeNS(uri, XStr("p:a"));
    a->setValue(XStr("value"));
    // The flag for a deep import is false, yet the value is copied, since an attribute without it
    // would be incomplete.
    DOMAttr* const copied = static_cast<DOMAttr*>(doc->importNode(a, false));
    EXPECT_EQ(u16(copied->getValue()), u"value") << "an attribute's value comes along";
    EXPECT_EQ(u16(copied->getLocalName()), u"a");

    EXPECT_TRUE(throwsDOM([&] { doc->importNode(source, true); }, DOMException::NOT_SUPPORTED_ERR));
}

TEST_F(DOMImportTest, TheImportingDocumentsHandlersHearOfEveryImportedNode)
{
    DOMElement* const e = source->createElement(XStr("e"));
    e->appendChild(source->createElement(XStr("kid")));
    e->setAttribute(XStr("a"), XStr("v"));
    RecordingUserDataHandler sourceHandler;
    int data = 0;
    // This handler must stay silent: an import reports to the handlers set on the importing
    // document, not to those on the imported node.
    e->setUserData(XStr("k"), &data, &sourceHandler);
    RecordingUserDataHandler docHandler;
    doc->setUserData(XStr("k"), &data, &docHandler);

    // Children are reported before their parent, so the element itself comes last.
    DOMNode* const copy = doc->importNode(e, true);
    EXPECT_TRUE(sourceHandler.calls.empty());
    // The attribute's value and the attribute, the child, then the element.
    ASSERT_EQ(docHandler.calls.size(), 4u);
    for (const UserDataCall& call : docHandler.calls)
        EXPECT_EQ(call.operation, DOMUserDataHandler::NODE_IMPORTED);
    EXPECT_EQ(docHandler.calls[1].src, e->getAttributeNode(XStr("a")));
    EXPECT_EQ(docHandler.calls[2].src, e->getFirstChild());
    EXPECT_EQ(docHandler.calls[2].dst, copy->getFirstChild());
    EXPECT_EQ(docHandler.calls[3].src, e);
    EXPECT_EQ(docHandler.calls[3].dst, copy);
    // The handlers are local and are gone before TearDown releases the documents. Clearing the
    // data here keeps that release from calling them.
    doc->setUserData(XStr("k"), 0, 0);
    e->setUserData(XStr("k"), 0, 0);
}

TEST_F(DOMImportTest, ACloneOfTheDocumentImportsItsChildren)
{
    doc->setDocumentURI(XStr("http://h/d.xml"));
    doc->appendChild(doc->createComment(XStr("c")));
    DOMElement* const root = doc->createElement(XStr("root"));
    doc->appendChild(root);
    root->setAttribute(XStr("a"), XStr("1"));
    root->appendChild(doc->createTextNode(XStr("t")));
    RecordingUserDataHandler handler;
    int data = 0;
    doc->setUserData(XStr("k"), &data, &handler);

    // The clone is a document of its own and has to be released by the test.
    DOMDocument* const deep = static_cast<DOMDocument*>(doc->cloneNode(true));
    EXPECT_EQ(childNames(deep), "#comment,root");
    ASSERT_NE(deep->getDocumentElement(), nullptr);
    EXPECT_EQ(u16(deep->getDocumentElement()->getAttribute(XStr("a"))), u"1");
    EXPECT_EQ(deep->getDocumentURI(), nullptr) << "properties are not copied";
    // There is one call, for the document. Its children are imported into the clone, which has no
    // handlers of its own to inform.
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_CLONED);
    EXPECT_EQ(handler.calls[0].dst, deep);
    DOMDocument* const shallow = static_cast<DOMDocument*>(doc->cloneNode(false));
    EXPECT_FALSE(shallow->hasChildNodes());
    deep->release();
    shallow->release();
    doc->setUserData(XStr("k"), 0, 0);
}

TEST_F(DOMImportTest, OnlyElementsAndAttributesOfThisDocumentAreRenamed)
{
    // The code depends on which check fails first. Another document as the node is refused for its
    // kind, while an element from another document, or null, is refused for its owner.
    const struct {
        const char* what;
        DOMNode* node;
        DOMException::ExceptionCode code;
    } cases[] = {
        { "text", doc->createTextNode(XStr("t")), DOMException::NOT_SUPPORTED_ERR },
        { "comment", doc->createComment(XStr("c")), DOMException::NOT_SUPPORTED_ERR },
        { "the document", doc, DOMException::NOT_SUPPORTED_ERR },
        { "another document's element", source->createElement(XStr("e")), DOMException::WRONG_DOCUMENT_ERR },
        { "another document", source, DOMException::NOT_SUPPORTED_ERR },
        { "null", nullptr, DOMException::WRONG_DOCUMENT_ERR },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(throwsDOM([&] { doc->renameNode(c.node, uri, XStr("n")); }, c.code)) << c.what;
    // adoptNode refuses even an element that this document made itself.
    EXPECT_TRUE(throwsDOM([&] { doc->adoptNode(doc->createElement(XStr("e"))); }, DOMException::NOT_SUPPORTED_ERR));
}

} // namespace
} // namespace tolvar::test
