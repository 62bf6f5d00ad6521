/*
 * Checks QName, a name made of a prefix, a local part and a URI number, with a raw name that is
 * split into parts or joined from them. Changing the parts makes the old raw name stale, so tests
 * read it again after each change. A recording memory manager shows buffer sizes and reuse, and
 * can be told to fail, which reveals whether a constructor cleans up after itself.
 */
#include <tolvar/util/QName.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <new>

namespace tolvar::test {
namespace {

class QNameTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(QNameTest, RawNameSplitsAtItsFirstColon)
{
    struct Case {
        const char* raw;
        const char16_t* prefix;
        const char16_t* localPart;
    };
    // Only the first colon separates: p:a:b gives the prefix p and the local part a:b. Without a
    // colon the whole text is the local part, and a colon at either edge leaves an empty part.
    const Case cases[] = {
        {"p:a:b", u"p", u"a:b"}, {":x", u"", u"x"}, {"abc", u"", u"abc"}, {"p:", u"p", u""}, {"", u"", u""},
    };
    for (const Case& c : cases) {
        QName name(XStr(c.raw), 3, &mm);
        EXPECT_EQ(u16(name.getPrefix()), c.prefix) << c.raw;
        EXPECT_EQ(u16(name.getLocalPart()), c.localPart) << c.raw;
        EXPECT_EQ(u16(name.getRawName()), u16(XStr(c.raw))) << c.raw;
        EXPECT_EQ(name.getURI(), 3u);
    }
}

TEST_F(QNameTest, RawNameIsRebuiltAfterEachChangeOfParts)
{
    QName name(&mm);
    name.setName(XStr("p"), XStr("a"), 5);
    EXPECT_EQ(u16(name.getRawName()), u"p:a");
    name.setName(XStr("q"), XStr("bb"), 5);
    EXPECT_EQ(u16(name.getRawName()), u"q:bb");

    const QName other(XStr("r:c"), 0, &mm);
    // Copies the parts and the URI number, so the 5 set above is replaced by 0.
    name.setValues(other);
    EXPECT_EQ(u16(name.getRawName()), u"r:c");
    EXPECT_EQ(name.getURI(), 0u);

    name.setName(XStr("s:dd"), 2);
    EXPECT_EQ(u16(name.getRawName()), u"s:dd");
    name.setName(XStr("averyveryverylongprefix"), XStr("andalongerlocalpart"), 2);
    const QName& constName = name;
    EXPECT_EQ(u16(constName.getRawName()), u"averyveryverylongprefix:andalongerlocalpart");

    // The count limits how much is taken: two units of xyz give xy.
    name.setNPrefix(XStr("xyz"), 2);
    name.setNLocalPart(XStr("uvw"), 1);
    EXPECT_EQ(u16(name.getPrefix()), u"xy");
    EXPECT_EQ(u16(name.getLocalPart()), u"u");
}

TEST_F(QNameTest, WithoutAPrefixTheRawNameIsTheLocalPartItself)
{
    QName name(XStr(""), XStr("local"), 0, &mm);
    // This compares pointers, not text: no separate raw name is built when there is no prefix.
    EXPECT_EQ(name.getRawName(), name.getLocalPart());

    QName unset(&mm);
    ASSERT_NE(unset.getRawName(), nullptr);
    EXPECT_EQ(u16(unset.getRawName()), u"");
    const QName constUnset(&mm);
    EXPECT_EQ(u16(constUnset.getRawName()), u"");
}

TEST_F(QNameTest, EqualityUsesRawNamesWithoutAUriAndUriPlusLocalPartWithOne)
{
    struct Case {
        const char* left;
        unsigned int leftUri;
        const char* right;
        unsigned int rightUri;
        bool equal;
    };
    // In these rows a URI of 0 on the left compares raw names, so p:a and q:a differ. With 7 on
    // the left the prefix is ignored and both the URI and the local part must agree.
    const Case cases[] = {
        {"p:a", 7, "q:a", 7, true},
        {"p:a", 7, "p:a", 8, false},
        {"a", 0, "a", 9, true},
        {"p:a", 0, "q:a", 0, false},
        {"p:a", 0, "p:a", 4, true},
        {"a", 7, "b", 7, false},
    };
    for (const Case& c : cases) {
        const QName left(XStr(c.left), c.leftUri, &mm);
        const QName right(XStr(c.right), c.rightUri, &mm);
        EXPECT_EQ(left == right, c.equal) << c.left << "/" << c.leftUri << " vs " << c.right << "/" << c.rightUri;
    }

    // Built from parts, the raw name is made on demand for the comparison.
    const QName parts(XStr("p"), XStr("a"), 0, &mm);
    EXPECT_TRUE(parts == QName(XStr("p:a"), 0, &mm));
}

TEST_F(QNameTest, BuffersGrowWithEightUnitsOfSlackAndAreReused)
{
    QName name(&mm);
    // Forgets the sizes recorded so far, so that the next check sees only the prefix buffer.
    mm.clearSizes();
    name.setPrefix(XStr("abc"));
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t> {12 * sizeof(XMLCh)}); // 3 + 8 + terminator

    const std::size_t before = mm.allocations();
    name.setPrefix(XStr("abcdefghijk")); // 11 units: still fits
    name.setPrefix(XStr(""));
    EXPECT_EQ(mm.allocations(), before);
    // Twelve units exceed the capacity of 11, so one new buffer is taken. The single live block
    // checked below shows that the old one was returned.
    name.setPrefix(XStr("abcdefghijkl"));
    EXPECT_EQ(mm.allocations(), before + 1);
    EXPECT_EQ(mm.liveBlocks(), 1u);

    QName source(XStr("abc"), XStr("x"), 1, &mm);
    mm.clearSizes();
    const QName copy(source);
    EXPECT_TRUE(mm.asked(12 * sizeof(XMLCh))); // prefix of length 3: capacity 11
    EXPECT_EQ(u16(copy.getPrefix()), u"abc");
    EXPECT_EQ(u16(copy.getLocalPart()), u"x");
    EXPECT_EQ(copy.getURI(), 1u);
}

TEST_F(QNameTest, APartCanBeSetFromATailOfItself)
{
    struct Case {
        const char* what;
        void (*set)(QName&);
        const char16_t* prefix;
        const char16_t* localPart;
    };
    // The source lies inside the buffer being written, so it must not be released or overwritten
    // before it is copied. From two leading spaces and prefix, skipping two units must leave
    // prefix.
    const Case cases[] = {
        {"setPrefix", [](QName& n) { n.setPrefix(n.getPrefix() + 2); }, u"prefix", u"a local part"},
        {"setLocalPart", [](QName& n) { n.setLocalPart(n.getLocalPart() + 2); }, u"  prefix", u"local part"},
        {"setNPrefix", [](QName& n) { n.setNPrefix(n.getPrefix() + 2, 3); }, u"pre", u"a local part"},
        {"setNLocalPart", [](QName& n) { n.setNLocalPart(n.getLocalPart() + 2, 5); }, u"  prefix", u"local"},
    };
    for (const Case& c : cases) {
        QName name(XStr("  prefix"), XStr("a local part"), 1, &mm);
        c.set(name);
        EXPECT_EQ(u16(name.getPrefix()), c.prefix) << c.what;
        EXPECT_EQ(u16(name.getLocalPart()), c.localPart) << c.what;
    }
}

TEST_F(QNameTest, AFailingConstructorGivesBackWhatItTook)
{
    // The manager fails after 0, 1 or 2 successful allocations, so the constructor is stopped at
    // three different depths.
    for (long successes : {0L, 1L, 2L}) {
        mm.failAfter(successes);
        // No destructor runs for an object whose constructor threw, so the constructor itself has
        // to return the blocks it already took.
        EXPECT_THROW(QName(XStr("p:local"), 1, &mm), std::bad_alloc);
        // Turns the failures off again before the next round sets its own limit.
        mm.failAfter(-1);
        EXPECT_EQ(mm.liveBlocks(), 0u) << successes;
    }
}

} // namespace
} // namespace tolvar::test
