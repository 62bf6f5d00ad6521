/*
 * Checks the map that finds an attribute by its ID value: a probed table with a fixed list of
 * prime sizes, in which a removal leaves a mark behind. Live entries and marks together count
 * towards a limit below the slot count; reaching it leads to a rebuild at the same size when marks
 * can be dropped, or to the next larger prime. The fixture makes free attributes that most tests
 * add, find and remove by hand. Two tests instead set attributes as IDs on elements and change
 * their values, so that the document's own map does the work.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

constexpr XMLExcepts::Codes kOverflow = XMLExcepts::NodeIDMapOverflowsExceedsLargestAvailableSize;

class DOMNodeIDMapTest : public DocumentFixture {
protected:
    DOMNodeIDMap* makeMap(unsigned long size)
    {
        // Placement new builds the map in storage taken from the document, so it must not be
        // passed to delete. It is a different object from the one doc->getNodeIDMap() returns.
        return new (doc->allocate(sizeof(DOMNodeIDMap))) DOMNodeIDMap(size, doc);
    }

    DOMAttr* attrWithValue(const std::string& value)
    {
        // The attribute belongs to no element and is not set as an ID, so a test has to add it to
        // a map itself. The shared name does not matter, since find looks for the value.
        DOMAttr* const attr = doc->createAttribute(XStr("id"));
        attr->setValue(XStr(value.c_str()));
        return attr;
    }

    // count attributes with the values v0, v1, ...
    std::vector<DOMAttr*> attrs(unsigned long count, const char* stem = "v")
    {
        std::vector<DOMAttr*> made;
        for (unsigned long i = 0; i < count; ++i)
            made.push_back(attrWithValue(stem + std::to_string(i)));
        return made;
    }

    // Values that share their whole probe sequence in a table of size
    // slots: the same hash modulo size - 1.
    static std::vector<std::string> collidingValues(unsigned long size, std::size_t count)
    {
        // Groups generated values by their remainder and returns the first group that reaches
        // count. The loop needs no bound: with size 997 there are 996 remainders, so four values
        // with the same one turn up within 996 * 3 + 1 = 2989 tries. count must be at least 1,
        // because a group is compared after a value has been pushed.
        std::map<unsigned int, std::vector<std::string>> byStep;
        for (int i = 0;; ++i) {
            const std::string value = "c" + std::to_string(i);
            std::vector<std::string>& group
                = byStep[XMLString::hash(XStr(value.c_str()), static_cast<unsigned int>(size - 1))];
            group.push_back(value);
            if (group.size() == count)
                return group;
        }
    }
};

TEST_F(DOMNodeIDMapTest, SizesStepThroughThePrimeList)
{
    // A request is rounded up to a listed prime: 997 still gets 997 slots, while 998 gets 9973.
    // The limit is four fifths of the slots, rounded down: 997 * 0.8 = 797.6 gives 797.
    const struct {
        unsigned long request;
        unsigned long slots;
        unsigned long limit;
    } cases[] = {
        { 0, 997, 797 },
        { 500, 997, 797 },
        { 997, 997, 797 },
        { 998, 9973, 7978 },
        { 99991, 99991, 79992 },
        { 999983, 999983, 799986 },
    };
    for (const auto& c : cases) {
        const DOMNodeIDMap* const map = makeMap(c.request);
        EXPECT_EQ(map->getTableSize(), c.slots) << "request " << c.request;
        EXPECT_EQ(map->getEntryLimit(), c.limit) << "request " << c.request;
    }
    // 999983 is the last size in the list, so a request for one more slot cannot be rounded up.
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { makeMap(999984); }, kOverflow, &info));
    EXPECT_EQ(info.message, u"NodeIDMap overflows and exceeds the largest available size");
}

TEST_F(DOMNodeIDMapTest, TheEntryPastTheLimitGrowsTheTableAndKeepsEveryEntry)
{
    DOMNodeIDMap* const map = makeMap(500);
    const std::vector<DOMAttr*> entries = attrs(798);
    // 797 entries reach the limit of 997 slots exactly and still fit. The add after them grows the
    // table, and as the probe sequence depends on the table size, each entry has to be placed anew
    // to be found again.
    for (std::size_t i = 0; i < 797; ++i)
        map->add(entries[i]);
    EXPECT_EQ(map->getTableSize(), 997u);
    map->add(entries[797]);
    EXPECT_EQ(map->getTableSize(), 9973u);
    EXPECT_EQ(map->getEntryLimit(), 7978u);
    EXPECT_EQ(map->getLiveCount(), 798u);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(map->find(XStr(("v" + std::to_string(i)).c_str())), entries[i]) << i;
    EXPECT_EQ(map->find(XStr("v798")), nullptr);
}

TEST_F(DOMNodeIDMapTest, CollidingValuesShareTheProbeSequence)
{
    DOMNodeIDMap* const map = makeMap(500);
    const std::vector<std::string> values = collidingValues(997, 4);
    // In the fresh table the three take successive places of one sequence, so the walk to c passes
    // a and b.
    DOMAttr* const a = attrWithValue(values[0]);
    DOMAttr* const b = attrWithValue(values[1]);
    DOMAttr* const c = attrWithValue(values[2]);
    map->add(a);
    map->add(b);
    map->add(c);
    EXPECT_EQ(map->find(XStr(values[2].c_str())), c);

    // The mark left by b does not end the walk to c, and the next add of
    // that sequence takes the marked slot.
    map->remove(b);
    EXPECT_EQ(map->find(XStr(values[1].c_str())), nullptr);
    EXPECT_EQ(map->find(XStr(values[2].c_str())), c);
    EXPECT_EQ(map->getMarkCount(), 1u);
    DOMAttr* const d = attrWithValue(values[3]);
    map->add(d);
    EXPECT_EQ(map->getMarkCount(), 0u);
    EXPECT_EQ(map->find(XStr(values[3].c_str())), d);
    EXPECT_EQ(map->find(XStr(values[0].c_str())), a);

    // Removing what is not there, and finding a value whose sequence meets
    // an empty slot at once, change and find nothing.
    map->remove(attrWithValue(values[1]));
    // The attribute passed to remove has b's value but was never added, so a, c and d remain.
    EXPECT_EQ(map->getLiveCount(), 3u);
    EXPECT_EQ(map->find(XStr("never")), nullptr);
}

TEST_F(DOMNodeIDMapTest, DuplicateValuesAnswerTheFirstInProbeOrder)
{
    DOMNodeIDMap* const map = makeMap(500);
    DOMAttr* const first = attrWithValue("same");
    DOMAttr* const second = attrWithValue("same");
    map->add(first);
    map->add(second);
    EXPECT_EQ(map->find(XStr("same")), first);
    // The slot of first comes earlier in the shared sequence and hides second. Once first is
    // removed, the walk has to go on past its mark to reach second.
    map->remove(first);
    EXPECT_EQ(map->find(XStr("same")), second);
}

TEST_F(DOMNodeIDMapTest, MarksAreRebuiltAwayInsteadOfGrowingTheTable)
{
    DOMNodeIDMap* const map = makeMap(500);
    const std::vector<DOMAttr*> entries = attrs(2000);
    map->add(entries[0]);
    // One entry is live after each round, but the 1999 removals can leave far more marks than the
    // limit of 797. Growth decided by used slots alone would enlarge the table for nothing.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        map->remove(entries[i - 1]);
        map->add(entries[i]);
    }
    EXPECT_EQ(map->getTableSize(), 997u) << "one live entry never needs a larger table";
    EXPECT_EQ(map->getLiveCount(), 1u);
    EXPECT_LT(map->getMarkCount(), 797u);
    EXPECT_EQ(map->find(XStr("v1999")), entries.back());
    EXPECT_EQ(map->find(XStr("v1998")), nullptr);
}

TEST_F(DOMNodeIDMapTest, AMillionValueChangesOfOneIDAttributeSucceed)
{
    DOMElement* const root = addDocumentElement();
    root->setAttribute(XStr("id"), XStr("start"));
    root->setIdAttribute(XStr("id"));
    DOMAttr* const attr = root->getAttributeNode(XStr("id"));
    // One buffer is refilled for each value and ends in a zero, as setValue takes a terminated
    // string.
    std::vector<XMLCh> value;
    for (int i = 0; i < 1000000; ++i) {
        const std::string text = "id" + std::to_string(i);
        value.assign(text.begin(), text.end());
        value.push_back(0);
        attr->setValue(value.data());
    }
    EXPECT_EQ(doc->getElementById(XStr("id999999")), root);
    EXPECT_EQ(doc->getElementById(XStr("id999998")), nullptr);
    EXPECT_EQ(doc->getElementById(XStr("start")), nullptr);
    EXPECT_EQ(doc->getNodeIDMap()->getTableSize(), 997u);
}

TEST_F(DOMNodeIDMapTest, TheLargestTableRefusesOnlyWhenItsLiveEntriesFillIt)
{
    DOMNodeIDMap* const map = makeMap(999983);
    const std::vector<DOMAttr*> entries = attrs(799987);
    // Fills the largest table to its limit of 799986 live entries. With no mark to drop and no
    // larger size to move to, the next add must throw before it changes anything.
    for (std::size_t i = 0; i < 799986; ++i)
        map->add(entries[i]);
    EXPECT_EQ(map->getLiveCount(), 799986u);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { map->add(entries[799986]); }, kOverflow));
    EXPECT_EQ(map->getLiveCount(), 799986u) << "nothing was added";
    EXPECT_EQ(map->find(XStr("v799986")), nullptr);

    // find and remove go on working; a removal makes room again, at the
    // same size.
    EXPECT_EQ(map->find(XStr("v123")), entries[123]);
    // The removal leaves 799985 live entries and one mark, which still add up to 799986. The add
    // therefore rebuilds at the same size, which drops the mark, and the new entry brings the live
    // count back to the limit.
    map->remove(entries[123]);
    EXPECT_EQ(map->find(XStr("v123")), nullptr);
    map->add(entries[799986]);
    EXPECT_EQ(map->getTableSize(), 999983u);
    EXPECT_EQ(map->getMarkCount(), 0u) << "the full table was rebuilt without its mark";
    EXPECT_EQ(map->find(XStr("v799986")), entries[799986]);
    EXPECT_EQ(map->find(XStr("v799985")), entries[799985]);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { map->add(entries[123]); }, kOverflow));
}

TEST_F(DOMNodeIDMapTest, AValueChangeThatCannotGetRoomChangesNothing)
{
    // 797 IDs fill the first table: the next value change needs the larger
    // one, whose slot array the arena's manager refuses.
    DOMElement* const root = addDocumentElement();
    std::vector<DOMElement*> elements;
    for (int i = 0; i < 797; ++i) {
        DOMElement* const e = doc->createElement(XStr("e"));
        root->appendChild(e);
        e->setAttribute(XStr("id"), XStr(("i" + std::to_string(i)).c_str()));
        e->setIdAttribute(XStr("id"));
        elements.push_back(e);
    }
    DOMAttr* const attr = elements[5]->getAttributeNode(XStr("id"));
    const DOMNode* const oldChild = attr->getFirstChild();
    // Makes the next allocation fail until failAfter(-1) lifts it again. The value change must get
    // its room in the map before it touches the attribute's children or the old entry.
    mm.failAfter(0);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { attr->setValue(XStr("new")); }, XMLExcepts::OperatorNewFailsPossiblyRunningMemory));
    mm.failAfter(-1);
    EXPECT_EQ(u16(attr->getValue()), u"i5");
    EXPECT_EQ(attr->getFirstChild(), oldChild);
    EXPECT_EQ(doc->getElementById(XStr("i5")), elements[5]);
    EXPECT_EQ(doc->getNodeIDMap()->getTableSize(), 997u);

    // The same change succeeds once memory is available, which shows that the failed attempt left
    // the map usable.
    attr->setValue(XStr("new"));
    EXPECT_EQ(doc->getElementById(XStr("new")), elements[5]);
    EXPECT_EQ(doc->getElementById(XStr("i5")), nullptr);
    EXPECT_EQ(doc->getElementById(XStr("i796")), elements[796]);
}

} // namespace
} // namespace tolvar::test
