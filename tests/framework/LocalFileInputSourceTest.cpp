/*
 * Checks how a local path becomes a system id and how streams are made from it. The constructors
 * resolve the path, against the current directory or against the folder of a base path, and
 * makeStream opens the file later. A missing file therefore shows up as a null stream and not as a
 * failed construction.
 */
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/Janitor.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/StreamBytes.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tolvar::test {
namespace {

using LocalFileInputSourceTest = LibraryFixture;

TEST_F(LocalFileInputSourceTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    ScopedTempDirectory dir;
    const std::string d = dir.path();
    struct Case {
        const char* path;
        std::string expected;
    };
    // In the first row "./" drops out and "b/.." cancels, which leaves a/c.xml below the current
    // directory. An absolute path loses its "./" too but keeps "..", as the row with /x/../y.xml
    // shows.
    const Case cases[] = {
        { "a/./b/../c.xml", d + "/a/c.xml" },
        { "c.xml", d + "/c.xml" },
        { "./c.xml", d + "/c.xml" },
        { "a/b/../../c.xml", d + "/c.xml" },
        { "/x/./y.xml", "/x/y.xml" },
        { "/x/../y.xml", "/x/../y.xml" },
        { "/x/y.xml", "/x/y.xml" },
    };
    for (const Case& c : cases) {
        const LocalFileInputSource source(XStr(c.path));
        EXPECT_EQ(narrow(source.getSystemId()), c.expected) << c.path;
        EXPECT_EQ(source.getPublicId(), nullptr);
        EXPECT_TRUE(source.getIssueFatalErrorIfNotFound());
    }
}

TEST_F(LocalFileInputSourceTest, TheRootDirectoryGetsNoSecondSlash)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // The root already ends in a slash, so adding another before the relative path would give
    // //a/b.xml. The current directory belongs to the whole process and is put back before the
    // check; the id was fixed at construction.
    std::filesystem::current_path("/");
    const LocalFileInputSource source(XStr("a/./b.xml"));
    std::filesystem::current_path(previous);
    EXPECT_EQ(narrow(source.getSystemId()), "/a/b.xml");
}

TEST_F(LocalFileInputSourceTest, ARelativePathResolvesAgainstTheBasesFolder)
{
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    };
    // The last part of the base, f.xml, is dropped, which leaves /d/e/; "../" then removes e and
    // gives /d/g.xml. An absolute second path ignores the base but still loses its "./".
    const Case cases[] = {
        { "/d/e/f.xml", "../g.xml", "/d/g.xml" },
        { "/d/e/f.xml", "g.xml", "/d/e/g.xml" },
        { "/d/e/f.xml", "./h/./g.xml", "/d/e/h/g.xml" },
        { "/d/e/f.xml", "/abs/./g.xml", "/abs/g.xml" },
    };
    for (const Case& c : cases) {
        const LocalFileInputSource source(XStr(c.base), XStr(c.relative));
        EXPECT_EQ(narrow(source.getSystemId()), c.expected) << c.base << " + " << c.relative;
    }
}

TEST_F(LocalFileInputSourceTest, StreamsReadTheFileAndAMissingFileGivesNone)
{
    ScopedTempDirectory dir;
    dir.writeFile("sub/doc.xml", "<doc>text</doc>");
    const LocalFileInputSource source(XStr("sub/doc.xml"));
    // The second round shows that a new stream starts at the beginning again, although the first
    // one was read to its end.
    for (int round = 0; round < 2; ++round) {
        BinInputStream* const stream = source.makeStream();
        ASSERT_NE(stream, nullptr);
        Janitor<BinInputStream> janStream(stream);
        EXPECT_EQ(readAll(*stream), "<doc>text</doc>");
    }

    const LocalFileInputSource missing(XStr("sub/absent.xml"));
    EXPECT_EQ(missing.makeStream(), nullptr);
}

} // namespace
} // namespace tolvar::test
