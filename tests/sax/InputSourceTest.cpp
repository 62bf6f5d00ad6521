/*
 * Checks that InputSource keeps its own copies of its ids and encoding, leaves null as null and
 * gives back what it allocated. StreamlessSource makes the class usable without opening anything.
 * The sources draw on the fixture's recording manager, so a test can count the blocks left once a
 * source is gone.
 */
#include <tolvar/sax/InputSource.hpp>

#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace tolvar::test {
namespace {

// Forwards its arguments unchanged, so their types pick the InputSource constructor: XMLCh or char
// text, with no, one or two ids.
class StreamlessSource : public InputSource {
public:
    template <class... TArgs>
    explicit StreamlessSource(TArgs&&... args)
        : InputSource(std::forward<TArgs>(args)...)
    {
    }
    BinInputStream* makeStream() const override { return 0; }
};

class InputSourceTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(InputSourceTest, ANewSourceHasOnlyTheIdsGivenAndIsFatalIfNotFound)
{
    const StreamlessSource bare(&mm);
    EXPECT_EQ(bare.getSystemId(), nullptr);
    EXPECT_EQ(bare.getPublicId(), nullptr);
    EXPECT_EQ(bare.getEncoding(), nullptr);
    EXPECT_TRUE(bare.getIssueFatalErrorIfNotFound());
    EXPECT_EQ(bare.getMemoryManager(), &mm);

    // The XStr temporary dies at the end of this statement, so the check below can pass only if
    // the source copied the text.
    const StreamlessSource sys(XStr(u"a.xml").get(), &mm);
    EXPECT_EQ(u16(sys.getSystemId()), u"a.xml");
    EXPECT_EQ(sys.getPublicId(), nullptr);
    EXPECT_TRUE(sys.getIssueFatalErrorIfNotFound());

    const StreamlessSource both(XStr(u"a.xml").get(), XStr(u"-//A//EN").get(), &mm);
    EXPECT_EQ(u16(both.getPublicId()), u"-//A//EN");

    // Ids in the local code page give the same texts.
    const StreamlessSource narrowSys("b.xml", &mm);
    EXPECT_EQ(u16(narrowSys.getSystemId()), u"b.xml");
    const StreamlessSource narrowBoth("b.xml", "-//B//EN", &mm);
    EXPECT_EQ(u16(narrowBoth.getSystemId()), u"b.xml");
    EXPECT_EQ(u16(narrowBoth.getPublicId()), u"-//B//EN");
    EXPECT_TRUE(narrowBoth.getIssueFatalErrorIfNotFound());
}

TEST_F(InputSourceTest, SettersStoreCopiesAndNullStaysNull)
{
    {
        StreamlessSource source(XStr(u"first.xml").get(), &mm);
        XStr text(u"second.xml");
        source.setSystemId(text);
        // Had the setter kept the caller's pointer, the id would now read "Xecond.xml".
        text.data()[0] = 'X';
        EXPECT_EQ(u16(source.getSystemId()), u"second.xml");
        // The argument is the source's own string, so the setter must not free the old value
        // before copying it.
        source.setSystemId(source.getSystemId());
        EXPECT_EQ(u16(source.getSystemId()), u"second.xml");
        source.setSystemId(0);
        EXPECT_EQ(source.getSystemId(), nullptr);

        source.setPublicId(XStr(u"pub"));
        source.setEncoding(XStr(u"UTF-16"));
        EXPECT_EQ(u16(source.getPublicId()), u"pub");
        EXPECT_EQ(u16(source.getEncoding()), u"UTF-16");
        source.setEncoding(0);
        EXPECT_EQ(source.getEncoding(), nullptr);

        source.setIssueFatalErrorIfNotFound(false);
        EXPECT_FALSE(source.getIssueFatalErrorIfNotFound());
    }
    // The inner block has ended and destroyed the source, so a string lost by a setter would still
    // be counted here.
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(InputSourceTest, AFailedConstructorFreesTheIdsItCopied)
{
    EXPECT_EQ(failEachAllocation(mm, [&] { StreamlessSource(XStr(u"s").get(), XStr(u"p").get(), &mm); }), 2);
    // For char ids the count is only a lower bound, leaving room for allocations beyond one for
    // each id.
    EXPECT_GE(failEachAllocation(mm, [&] { StreamlessSource("s", "p", &mm); }), 2);
}

} // namespace
} // namespace tolvar::test
