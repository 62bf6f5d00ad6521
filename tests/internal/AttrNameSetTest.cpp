#include <tolvar/internal/AttrNameSet.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class AttrNameSetTest : public LibraryFixture {
protected:
    // Names as the scanner's list would hold them, by index.
    std::vector<std::u16string> names;

    unsigned int hashAt(const AttrNameSet& set, const unsigned int index) const
    {
        return set.hashOf(reinterpret_cast<const XMLCh*>(names[index].data()),
            static_cast<unsigned int>(names[index].size()));
    }
    auto sameAs(const unsigned int index)
    {
        return [this, index](const unsigned int other) { return names[other] == names[index]; };
    }

    RecordingMemoryManager mm;
};

// Names that share a hash are told apart by the caller; the first one of
// a name stays its entry, through the growth of the slots.
TEST_F(AttrNameSetTest, FindsTheFirstOfEachNameThroughGrowth)
{
    AttrNameSet set(&mm);
    for (unsigned int n = 0; n < 3000; ++n)
        names.push_back(u"a" + std::u16string(1, static_cast<char16_t>('0' + n % 10)) + std::u16string(n / 10 + 1, u'x'));
    for (unsigned int index = 0; index < names.size(); ++index) {
        AttrNameSet::Entry* const entry = set.findOrAdd(hashAt(set, index), index, sameAs(index));
        ASSERT_EQ(entry, nullptr) << index;
    }
    for (unsigned int index = 0; index < 3000; ++index) {
        names.push_back(names[index]);
        const unsigned int again = static_cast<unsigned int>(names.size() - 1);
        AttrNameSet::Entry* const entry = set.findOrAdd(hashAt(set, again), again, sameAs(again));
        ASSERT_NE(entry, nullptr) << index;
        EXPECT_EQ(entry->first, index);
        EXPECT_EQ(entry->second, AttrNameSet::kNone);
    }

    // Every hash alike: the probes still tell the names apart.
    AttrNameSet alike(&mm);
    for (unsigned int index = 0; index < 300; ++index)
        EXPECT_EQ(alike.findOrAdd(7, index, sameAs(index)), nullptr);
    EXPECT_EQ(alike.findOrAdd(7, 3000 + 123, sameAs(3000 + 123))->first, 123u);
    EXPECT_EQ(alike.find(8, sameAs(3000 + 123)), nullptr);
}

// Emptied for each tag at no cost; what a tag added is gone for the next,
// and the slots are kept.
TEST_F(AttrNameSetTest, ClearEmptiesTheSetAndKeepsItsSlots)
{
    AttrNameSet set(&mm);
    names = { u"a", u"b", u"c" };
    for (unsigned int index = 0; index < 3; ++index)
        set.findOrAdd(hashAt(set, index), index, sameAs(index));
    EXPECT_NE(set.find(hashAt(set, 1), sameAs(1)), nullptr);
    const std::size_t blocks = mm.liveBlocks();
    for (int round = 0; round < 1000; ++round) {
        set.clear();
        EXPECT_EQ(set.find(hashAt(set, 1), sameAs(1)), nullptr);
        set.findOrAdd(hashAt(set, 2), 2, sameAs(2));
        EXPECT_EQ(set.find(hashAt(set, 2), sameAs(2))->first, 2u);
    }
    EXPECT_EQ(mm.liveBlocks(), blocks);

    // Room made ahead: a thousand names take no more slots.
    set.clear();
    set.reserve(1000);
    const std::size_t reserved = mm.allocations();
    for (unsigned int n = 0; n < 1000; ++n)
        names.push_back(u"n" + std::u16string(n / 26 + 1, static_cast<char16_t>(u'a' + n % 26)));
    for (unsigned int index = 3; index < names.size(); ++index)
        EXPECT_EQ(set.findOrAdd(hashAt(set, index), index, sameAs(index)), nullptr);
    EXPECT_EQ(mm.allocations(), reserved);
}

// The hash covers every unit and the extra value, and two sets hash
// differently, so a document cannot aim at one arrangement of slots.
TEST_F(AttrNameSetTest, TheHashCoversTheWholeNameAndIsSeededPerSet)
{
    AttrNameSet one(&mm);
    AttrNameSet other(&mm);
    const std::u16string a = u"p:a1x9";
    const std::u16string b = u"p:a2x9";
    const XMLCh* const units = reinterpret_cast<const XMLCh*>(a.data());
    EXPECT_NE(one.hashOf(units, 6), one.hashOf(reinterpret_cast<const XMLCh*>(b.data()), 6));
    EXPECT_NE(one.hashOf(units, 6, 1), one.hashOf(units, 6, 2));
    EXPECT_NE(one.hashOf(units, 5), one.hashOf(units, 6));
    EXPECT_NE(one.hashOf(units, 6), other.hashOf(units, 6));
}

} // namespace
} // namespace tolvar::test
