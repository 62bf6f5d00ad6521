/*
 * Tests a vector that stores leaf names and leaf types as two parallel arrays. It copies the
 * arrays but keeps the name pointers as given, so the QName objects must outlive it. The fixture
 * supplies three names and types, which the first test changes after construction to show that the
 * vector has its own arrays.
 */
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/QName.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class ContentLeafNameTypeVectorTest : public LibraryFixture {
protected:
    // Declared first, so that it outlives the names allocated from it.
    CountingMemoryManager mm;
    QName a { XStr("a"), 0, &mm };
    QName b { XStr("b"), 0, &mm };
    QName any { XStr(""), 3, &mm };
    QName* names[3] = { &a, &b, &any };
    ContentSpecNode::NodeTypes types[3] = { ContentSpecNode::Leaf, ContentSpecNode::Leaf, ContentSpecNode::AnyLax };
};

TEST_F(ContentLeafNameTypeVectorTest, HoldsCopiesOfTheArraysButNotOfTheNames)
{
    ContentLeafNameTypeVector vector(names, types, 3, &mm);
    names[1] = &a;
    types[2] = ContentSpecNode::Leaf;
    ASSERT_EQ(vector.getLeafCount(), 3u);
    // Still the pointer passed in at construction, although the caller's array now holds another
    // one at this index.
    EXPECT_EQ(vector.getLeafNameAt(1), &b);
    EXPECT_EQ(vector.getLeafNameAt(2), &any);
    EXPECT_EQ(vector.getLeafTypeAt(2), ContentSpecNode::AnyLax);

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { vector.getLeafNameAt(3); }, XMLExcepts::PassedIndexPastEndVector, &info));
    EXPECT_EQ(info.message, u"The passed index is past the end of the vector");
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { vector.getLeafTypeAt(3); }, XMLExcepts::PassedIndexPastEndVector));

    const ContentLeafNameTypeVector copy(vector);
    // Setting new values replaces the old ones, so with a count of 1 index 1 is already out of
    // range, while the copy made before keeps its three leaves.
    vector.setValues(names, types, 1);
    EXPECT_EQ(vector.getLeafCount(), 1u);
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { vector.getLeafNameAt(1); }, XMLExcepts::PassedIndexPastEndVector));
    EXPECT_EQ(copy.getLeafCount(), 3u);
    EXPECT_EQ(copy.getLeafNameAt(1), &b);
}

TEST_F(ContentLeafNameTypeVectorTest, AnEmptyVectorHasNoLeaves)
{
    // The fixture's names already hold blocks, so the test compares with this count and not with
    // zero.
    const std::size_t blocksBefore = mm.liveBlocks();
    {
        const ContentLeafNameTypeVector empty(&mm);
        EXPECT_EQ(empty.getLeafCount(), 0u);
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { empty.getLeafNameAt(0); }, XMLExcepts::PassedIndexPastEndVector));
    }
    EXPECT_EQ(mm.liveBlocks(), blocksBefore);
}

} // namespace
} // namespace tolvar::test
