/*
 * Tests two views over a vector of attributes: VecAttributesImpl, which answers by index, by
 * qualified name and by URI with local name, and VecAttrListImpl, which takes no URI. The fixture
 * fills one vector per test with URI ids from a string pool, and the views of the first kind get
 * the scanner that holds this pool along with the vector. A view is also given a count and treats
 * the entries beyond it as absent. One test counts live blocks to show when an adopted vector is
 * deleted and when a borrowed one is left alone.
 */
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/internal/VecAttrListImpl.hpp>
#include <tolvar/internal/VecAttributesImpl.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/StringPool.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

// Five attributes as a namespace-aware scan would leave them: a{u}, p:b{v},
// a{u} again (a repeat), c with an id no pool holds, d:e{u}.
class VecAttributesImplTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The ids fU and fV come from this pool, so it must be filled and handed to the scanner
        // before a view can turn an id back into its URI.
        fPool = new XMLStringPool(109);
        fScanner = new WFXMLScanner(0);
        fScanner->setURIStringPool(fPool);
        fU = fPool->addOrFind(XStr("urn:u"));
        fV = fPool->addOrFind(XStr("urn:v"));
        // The vector adopts its elements: add() hands over fresh objects and TearDown deletes only
        // the vector.
        fAttrs = new RefVectorOf<XMLAttr>(8, true);
        add(fU, "a", "1");
        add(fV, "p:b", "2");
        add(fU, "a", "3");
        add(0xFFFFFFFF, "c", "4");
        add(fU, "d:e", "5");
    }
    void TearDown() override
    {
        // Runs against the order of SetUp: the scanner was given the pool, so the pool goes after
        // it, and the library is shut down last.
        delete fAttrs;
        delete fScanner;
        delete fPool;
        LibraryFixture::TearDown();
    }
    void add(const unsigned int uri, const char* name, const char* value)
    {
        fAttrs->addElement(new XMLAttr(uri, XStr(name), XStr(value)));
    }

    XMLStringPool* fPool = nullptr;
    WFXMLScanner* fScanner = nullptr;
    RefVectorOf<XMLAttr>* fAttrs = nullptr;
    unsigned int fU = 0;
    unsigned int fV = 0;
};

TEST_F(VecAttributesImplTest, OnlyTheFirstCountEntriesAreSeen)
{
    VecAttributesImpl view;
    // A view without a vector is empty and answers null.
    EXPECT_EQ(view.getLength(), 0u);
    EXPECT_EQ(view.getQName(0), nullptr);
    // With a count of 2 over five entries, index 1 is the last one visible. Index 2 does exist in
    // the vector but must read as null.
    view.setVector(fAttrs, 2, fScanner);
    EXPECT_EQ(view.getLength(), 2u);
    EXPECT_EQ(u16(view.getQName(1)), u"p:b");
    EXPECT_EQ(u16(view.getLocalName(1)), u"b");
    EXPECT_EQ(u16(view.getURI(1)), u"urn:v");
    EXPECT_EQ(u16(view.getValue(1)), u"2");
    EXPECT_EQ(u16(view.getType(1)), u"CDATA");
    for (const XMLCh* answer :
        { view.getQName(2), view.getLocalName(2), view.getURI(2), view.getType(2), view.getValue(2) })
        EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(view.getIndex(XStr("a")), 0);
    // c and d:e sit at 3 and 4, past the count, so the searches by name must stop at the count
    // too.
    EXPECT_EQ(view.getIndex(XStr("c")), -1);
    EXPECT_EQ(view.getIndex(XStr("urn:u"), XStr("e")), -1);
    EXPECT_EQ(view.getValue(XStr("c")), nullptr);
    EXPECT_EQ(view.getType(XStr("c")), nullptr);
}

TEST_F(VecAttributesImplTest, LookupsByNameFindTheFirstOfARepeat)
{
    VecAttributesImpl view;
    view.setVector(fAttrs, 5, fScanner);
    EXPECT_EQ(view.getIndex(XStr("a")), 0);
    // The value tells the two entries named a apart: index 0 holds 1, the repeat at index 2 holds
    // 3.
    EXPECT_EQ(u16(view.getValue(XStr("a"))), u"1");
    EXPECT_EQ(view.getIndex(XStr("urn:u"), XStr("a")), 0);
    EXPECT_EQ(u16(view.getValue(XStr("urn:u"), XStr("a"))), u"1");
    EXPECT_EQ(view.getIndex(XStr("urn:v"), XStr("b")), 1);
    EXPECT_EQ(u16(view.getType(XStr("urn:v"), XStr("b"))), u"CDATA");
    EXPECT_EQ(view.getIndex(XStr("urn:u"), XStr("e")), 4);
    // URI and local name must match in one entry; urn:v and a both occur, but not together.
    EXPECT_EQ(view.getIndex(XStr("urn:v"), XStr("a")), -1);
    EXPECT_EQ(view.getType(XStr("urn:v"), XStr("a")), nullptr);
    EXPECT_EQ(view.getValue(XStr("nowhere")), nullptr);
}

// An id no pool holds reads as the empty URI, and a lookup by URI leaves
// the last URI it fetched in place for it.
TEST_F(VecAttributesImplTest, AnUnknownURIIdIsTheEmptyURI)
{
    VecAttributesImpl view;
    view.setVector(fAttrs, 5, fScanner);
    EXPECT_EQ(u16(view.getURI(3)), u"");
    // The search comes to index 3 from index 2, whose URI was urn:u. Entry c is therefore compared
    // with urn:u, so the empty URI misses it and urn:u finds it.
    EXPECT_EQ(view.getIndex(XStr(""), XStr("c")), -1);
    EXPECT_EQ(view.getIndex(XStr("urn:u"), XStr("c")), 3);

    // Alone in its vector, the same kind of entry has no earlier URI before it and is found under
    // the empty one. The vector lives on the stack, so the view must not adopt it.
    RefVectorOf<XMLAttr> plain(2, true);
    plain.addElement(new XMLAttr(0xFFFFFFFF, XStr("c"), XStr("x")));
    view.setVector(&plain, 1, fScanner);
    EXPECT_EQ(view.getIndex(XStr(""), XStr("c")), 0);
}

TEST_F(VecAttributesImplTest, AnAdoptedVectorGoesWithTheViewOrTheNextVector)
{
    CountingMemoryManager manager;
    // Vector and attribute both come from the counting manager, so the live blocks reach zero only
    // when both are gone.
    auto makeVector = [&manager] {
        auto* vector = new (&manager) RefVectorOf<XMLAttr>(2, true, &manager);
        vector->addElement(new (&manager) XMLAttr(1, XStr("a"), XStr("1"), XMLAttDef::CDATA, true, &manager));
        return vector;
    };
    {
        VecAttributesImpl view;
        view.setVector(makeVector(), 1, fScanner, true);
        EXPECT_GT(manager.liveBlocks(), 0u);
        // The adopted vector is deleted at the switch, not when the view ends.
        view.setVector(fAttrs, 1, fScanner);
        EXPECT_EQ(manager.liveBlocks(), 0u);
        view.setVector(makeVector(), 1, fScanner, true);
        // The same vector again is kept.
        const RefVectorOf<XMLAttr>* const same = makeVector();
        view.setVector(same, 1, fScanner, true);
        // Deleting the old vector without comparing it with the new one would leave the view
        // reading freed memory in the next check.
        view.setVector(same, 1, fScanner, true);
        EXPECT_EQ(u16(view.getQName(0)), u"a");
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
    {
        VecAttrListImpl list;
        list.setVector(makeVector(), 1, true);
        list.setVector(fAttrs, 1);
        EXPECT_EQ(manager.liveBlocks(), 0u);
        list.setVector(makeVector(), 1, true);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
    // A view that never adopts never deletes.
    {
        VecAttrListImpl list;
        list.setVector(fAttrs, 5);
    }
    // TearDown still deletes fAttrs, so a view that had deleted it would lead to a second delete.
    EXPECT_EQ(fAttrs->size(), 5u);
}

TEST_F(VecAttributesImplTest, TheSAX1ListAnswersByQualifiedName)
{
    VecAttrListImpl list;
    list.setVector(fAttrs, 3);
    EXPECT_EQ(list.getLength(), 3u);
    EXPECT_EQ(u16(list.getName(1)), u"p:b");
    EXPECT_EQ(u16(list.getType(1)), u"CDATA");
    // The repeat at index 2 can be reached by index, while a search by name stops at index 0.
    EXPECT_EQ(u16(list.getValue(2)), u"3");
    EXPECT_EQ(list.getName(3), nullptr);
    EXPECT_EQ(list.getType(3), nullptr);
    EXPECT_EQ(list.getValue(3), nullptr);
    EXPECT_EQ(u16(list.getValue(XStr("a"))), u"1");
    EXPECT_EQ(u16(list.getType(XStr("p:b"))), u"CDATA");
    EXPECT_EQ(u16(list.getValue("p:b")), u"2");
    // c and d:e lie past the count of 3 and zz is in no entry: the answer is null for both
    // reasons.
    EXPECT_EQ(list.getValue("c"), nullptr);
    EXPECT_EQ(list.getValue(XStr("d:e")), nullptr);
    EXPECT_EQ(list.getType(XStr("zz")), nullptr);
}

} // namespace
} // namespace tolvar::test
