/*
 * Tests the static platform layer XMLPlatformUtils: file access, path rewriting, mutexes, atomic
 * operations, the millisecond clock and message loading. File tests work in a temporary directory
 * made for each test and pass handles that convert to and from FILE pointers. Failures are matched
 * by exception code and by the source file name that the exception carries. Strings handed out by
 * the layer belong to the caller and go back to the manager they came from: the installed one, or
 * the one given to the call. Tests that change process-wide state, such as descriptor 0 or the
 * current directory, restore it before they compare results.
 */
#include <tolvar/util/PlatformUtils.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

using tolvar::FileHandle;
using tolvar::MemoryManager;
using tolvar::XMLByte;
using tolvar::XMLCh;
using tolvar::XMLExcepts;
using tolvar::XMLMsgLoader;
using tolvar::XMLPlatformUtils;
using tolvar::XMLPlatformUtilsException;
using tolvar::XMLUni;
using tolvar::test::CountingMemoryManager;
using tolvar::test::LibraryFixture;
using tolvar::test::narrow;
using tolvar::test::ScopedLocale;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

namespace fs = std::filesystem;

// Runs the call and checks that it throws the port's exception with the code.
template <class Call>
::testing::AssertionResult throwsPortFailure(Call&& call, XMLExcepts::Codes code)
{
    // Only the port's own exception type is caught here, so any other type leaves the helper and
    // fails the test through the framework.
    try {
        call();
    } catch (const XMLPlatformUtilsException& e) {
        if (e.getCode() != code)
            return ::testing::AssertionFailure() << "code " << e.getCode() << ", expected " << code;
        // Comparing as std::string matches the text of the name and not the address of the
        // literal.
        if (std::string(e.getSourceFile()) != "util/Platforms/OS2/OS2PlatformUtils")
            return ::testing::AssertionFailure() << "source file " << e.getSourceFile();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing thrown, expected code " << code;
}

// Frees a string that the port made in the installed manager.
void releaseInstalled(XMLCh* text)
{
    // The manager is read when this runs, so it must still be the one that was installed when the
    // string was made.
    XMLPlatformUtils::fgMemoryManager->deallocate(text);
}

// ---------------------------------------------------------------------------
//  Files
// ---------------------------------------------------------------------------

class PortFileTest : public LibraryFixture {
protected:
    // The base runs first, because the file calls in the tests need what it sets up. A fatal
    // failure here keeps the test body from running, so tests can rely on fDir.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        std::string pattern = ::testing::TempDir() + "tolvar-port-XXXXXX";
        // mkdtemp replaces the six X characters in place, which is why it gets the string's
        // writable buffer and why the pattern holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        fDir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, so the base teardown
        // still runs.
        fs::remove_all(fDir, ignored);
        LibraryFixture::TearDown();
    }

    // Returns a temporary: path(x).c_str() is valid only to the end of the full expression, so
    // tests that need the name for longer keep a copy.
    std::string path(const char* name) const { return fDir + "/" + name; }

    void writeFile(const std::string& name, const std::string& content)
    {
        FileHandle out = XMLPlatformUtils::openFileToWrite(name.c_str());
        // An ASSERT in a helper leaves only the helper, so the calling test goes on after a
        // failure here.
        ASSERT_NE(out, nullptr);
        XMLPlatformUtils::writeBufferToFile(out, static_cast<int>(content.size()),
            reinterpret_cast<const XMLByte*>(content.data()));
        // Closing before the return lets the caller open the same file and find the whole content.
        XMLPlatformUtils::closeFile(out);
    }

    std::string fDir;
};

TEST_F(PortFileTest, WrittenBytesReadBackInPiecesAndAfterReset)
{
    const XStr name(path("data.bin").c_str());
    const XMLByte bytes[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };

    FileHandle out = XMLPlatformUtils::openFileToWrite(name.get());
    ASSERT_NE(out, nullptr);
    XMLPlatformUtils::writeBufferToFile(out, 10, bytes);
    XMLPlatformUtils::closeFile(out);

    FileHandle in = XMLPlatformUtils::openFile(name.get());
    ASSERT_NE(in, nullptr);
    XMLByte buf[8] = {};
    // Taking six of the ten bytes leaves the position in the middle of the file, so a size query
    // that moved it would show up below.
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 6, buf), 6u);
    EXPECT_EQ(XMLPlatformUtils::curFilePos(in), 6u);
    // Asking for the size leaves the position where it was.
    EXPECT_EQ(XMLPlatformUtils::fileSize(in), 10u);
    EXPECT_EQ(XMLPlatformUtils::curFilePos(in), 6u);

    // Four bytes are left, so a request for eight is answered short: the values 6 to 9 land in
    // buf[0] to buf[3].
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 8, buf), 4u);
    EXPECT_EQ(buf[0], 6);
    EXPECT_EQ(buf[3], 9);
    // Zero is the ordinary answer at the end of the file, not an exception.
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 8, buf), 0u);

    XMLPlatformUtils::resetFile(in);
    EXPECT_EQ(XMLPlatformUtils::curFilePos(in), 0u);
    // From the start again, eight of the ten bytes fill the buffer, and its last element holds the
    // value 7.
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 8, buf), 8u);
    EXPECT_EQ(buf[7], 7);
    XMLPlatformUtils::closeFile(in);
}

// Once a read met the end, later reads return nothing without asking the
// system again, even when the file has grown since; a reset reads anew.
TEST_F(PortFileTest, TheEndOnceMetStaysUntilReset)
{
    writeFile(path("grow.txt"), "abcd");
    FileHandle in = XMLPlatformUtils::openFile(path("grow.txt").c_str());
    ASSERT_NE(in, nullptr);
    XMLByte buf[16] = {};
    // Asking for 16 bytes of a 4-byte file makes this first read meet the end already.
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 16, buf), 4u);
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 16, buf), 0u);
    // This rewrites the same file in place while the first handle stays open, so that handle could
    // see the eight bytes if it asked for them.
    writeFile(path("grow.txt"), "abcdefgh");
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 16, buf), 0u);
    XMLPlatformUtils::resetFile(in);
    EXPECT_EQ(XMLPlatformUtils::readFileBuffer(in, 16, buf), 8u);
    EXPECT_EQ(buf[7], 'h');
    XMLPlatformUtils::closeFile(in);
}

TEST_F(PortFileTest, OpeningToWriteTruncates)
{
    writeFile(path("t.txt"), "0123456789");
    // The second content is shorter on purpose: without truncation the file would hold abc3456789
    // and its size would stay 10 instead of 3.
    writeFile(path("t.txt"), "abc");

    FileHandle in = XMLPlatformUtils::openFile(path("t.txt").c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(XMLPlatformUtils::fileSize(in), 3u);
    XMLPlatformUtils::closeFile(in);
}

TEST_F(PortFileTest, FilesThatCannotBeOpenedGiveNull)
{
    const std::string missing = path("missing.xml");
    // Opening for writing may create a file but not the directories above it, so this path fails
    // even though the temporary directory is writable.
    const std::string noDir = path("no/such/dir.xml");
    EXPECT_EQ(XMLPlatformUtils::openFile(missing.c_str()), nullptr);
    EXPECT_EQ(XMLPlatformUtils::openFile(XStr(missing.c_str()).get()), nullptr);
    EXPECT_EQ(XMLPlatformUtils::openFileToWrite(noDir.c_str()), nullptr);
    EXPECT_EQ(XMLPlatformUtils::openFileToWrite(XStr(noDir.c_str()).get()), nullptr);
    // The casts choose between the char and XMLCh overloads; a bare nullptr would fit both and not
    // compile.
    EXPECT_EQ(XMLPlatformUtils::openFile(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(XMLPlatformUtils::openFileToWrite(static_cast<const XMLCh*>(nullptr)), nullptr);
}

// A name the locale cannot write must not open the file its '?' stand-ins
// would name, nor create one.
TEST_F(PortFileTest, NamesTheLocaleCannotWriteOpenNothing)
{
    // This file is the bait: it exists under the name that a lossy conversion of the next path
    // would produce.
    writeFile(path("?.xml"), "<a/>");
    // Copying char by char into UTF-16 is right only while the temporary directory's name is plain
    // ASCII.
    const std::u16string dir(fDir.begin(), fDir.end());
    const XStr unwritable((dir + u"/\u00E9.xml").c_str());
    const XStr toCreate((dir + u"/\u00E9-new.xml").c_str());
    {
        // The block keeps the C locale limited to these checks, so that the UTF-8 locale is tried
        // separately below.
        ScopedLocale c("C");
        EXPECT_EQ(XMLPlatformUtils::openFile(unwritable.get()), nullptr);
        EXPECT_EQ(XMLPlatformUtils::openFileToWrite(toCreate.get()), nullptr);
        EXPECT_FALSE(fs::exists(path("?-new.xml")));
    }
    ScopedLocale utf8("C.UTF-8");
    // The checks under the C locale have already run here, so a skip gives up only the second
    // half.
    if (!utf8.active())
        GTEST_SKIP() << "no C.UTF-8 locale";
    FileHandle out = XMLPlatformUtils::openFileToWrite(toCreate.get());
    ASSERT_NE(out, nullptr);
    XMLPlatformUtils::closeFile(out);
    // U+00E9 is the two bytes C3 A9 in UTF-8, and the file must carry exactly these bytes in its
    // name.
    EXPECT_TRUE(fs::exists(path("\xC3\xA9-new.xml")));
    FileHandle in = XMLPlatformUtils::openFile(toCreate.get());
    EXPECT_NE(in, nullptr);
    // The guard is needed because the check above does not stop the test and closing a null handle
    // throws.
    if (in)
        XMLPlatformUtils::closeFile(in);
}

TEST_F(PortFileTest, WritingNothingIsNoError)
{
    FileHandle out = XMLPlatformUtils::openFileToWrite(path("empty.bin").c_str());
    ASSERT_NE(out, nullptr);
    const XMLByte byte = 'x';
    // Four kinds of empty request follow: a zero count, a negative count, no buffer and no handle.
    // None may throw, and the position checked afterwards shows that nothing reached the file.
    XMLPlatformUtils::writeBufferToFile(out, 0, &byte);
    XMLPlatformUtils::writeBufferToFile(out, -5, &byte);
    XMLPlatformUtils::writeBufferToFile(out, 1, nullptr);
    XMLPlatformUtils::writeBufferToFile(nullptr, 1, &byte);
    EXPECT_EQ(XMLPlatformUtils::curFilePos(out), 0u);
    XMLPlatformUtils::closeFile(out);
}

// Failure is judged by the stream's error flag: reading a stream opened for
// writing and writing one opened for reading both set it.
TEST_F(PortFileTest, ReadAndWriteErrorsThrow)
{
    writeFile(path("rw.txt"), "content");
    XMLByte buf[4];

    // Opening for writing also empties the file, so the second half of the test works on an empty
    // one. That does not matter there, because the write is refused by the mode of the stream.
    FileHandle out = XMLPlatformUtils::openFileToWrite(path("rw.txt").c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::readFileBuffer(out, 4, buf); },
        XMLExcepts::CouldNotReadDataFromFile));
    XMLPlatformUtils::closeFile(out);

    FileHandle in = XMLPlatformUtils::openFile(path("rw.txt").c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::writeBufferToFile(in, 4, buf); },
        XMLExcepts::CouldNotWriteDataFile));
    XMLPlatformUtils::closeFile(in);
}

TEST_F(PortFileTest, PipesCannotBePositioned)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The stream takes over fds[0], so fclose closes that descriptor, while fds[1] has to be
    // closed on its own at the end.
    FILE* readEnd = fdopen(fds[0], "rb");
    ASSERT_NE(readEnd, nullptr);

    // A plain FILE pointer serves as a handle here. Pipes have no file position, so both asking
    // for it and going back to the start fail, each with its own code.
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::curFilePos(readEnd); },
        XMLExcepts::CouldNotQueryCurrentFilePosition));
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::resetFile(readEnd); },
        XMLExcepts::CouldNotResetFileBeginning));

    std::fclose(readEnd);
    close(fds[1]);
}

// Files opened for writing are not buffered by the stream, so a write to a
// full device fails at the write itself, not later when the file is closed.
TEST_F(PortFileTest, FailedWriteThrowsAtOnce)
{
    // Where this device exists it opens normally, but each write to it reports that no space is
    // left.
    FileHandle full = XMLPlatformUtils::openFileToWrite("/dev/full");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    const XMLByte byte = 'x';
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::writeBufferToFile(full, 1, &byte); },
        XMLExcepts::CouldNotWriteDataFile));
    // This close must succeed: nothing was held back in a buffer that it would still have to write
    // to the full device.
    XMLPlatformUtils::closeFile(full);
}

// A descriptor closed underneath the stream makes the close fail.
TEST_F(PortFileTest, FailedCloseThrows)
{
    FileHandle out = XMLPlatformUtils::openFileToWrite(path("closed.bin").c_str());
    ASSERT_NE(out, nullptr);
    // Closing the descriptor directly leaves the stream unaware of it, so the error shows only
    // when the stream closes it again. The handle is not used afterwards, because a stream is gone
    // once its close was tried, even a failed one.
    ASSERT_EQ(close(fileno(static_cast<FILE*>(out))), 0);
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::closeFile(out); }, XMLExcepts::CouldNotCloseFile));
}

// Sizes and positions past 4 GiB do not fit the 32-bit results and must not
// wrap around to small values.
TEST_F(PortFileTest, OffsetsBeyondThirtyTwoBitsAreRefused)
{
    // This is 5 GiB, or 5368709120. Cut to 32 bits it would become 1073741824, a believable but
    // wrong size. The cast comes before the shift because 5 << 30 overflows a 32-bit int.
    const off_t big = static_cast<off_t>(5) << 30;
    FileHandle out = XMLPlatformUtils::openFileToWrite(path("sparse.bin").c_str());
    ASSERT_NE(out, nullptr);
    FILE* stream = static_cast<FILE*>(out);
    // Extending by ftruncate writes no data, so the file takes little space where sparse files are
    // supported. The seek then puts the position at the same large offset for the second check.
    if (ftruncate(fileno(stream), big) != 0 || fseeko(stream, big, SEEK_SET) != 0) {
        XMLPlatformUtils::closeFile(out);
        GTEST_SKIP() << "no sparse files here";
    }
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::fileSize(out); }, XMLExcepts::CouldNotAscertainFileSize));
    // A position that is too large is reported with the file size code, unlike one that cannot be
    // read at all, as with the pipe above.
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::curFilePos(out); }, XMLExcepts::CouldNotAscertainFileSize));
    XMLPlatformUtils::closeFile(out);
}

// Each operation reports a null handle with the code it uses for its real failures. Writing is the
// exception: it ignores a null handle, as WritingNothingIsNoError checks.
TEST_F(PortFileTest, NullHandlesAreRefused)
{
    XMLByte buf[4];
    EXPECT_TRUE(throwsPortFailure([] { XMLPlatformUtils::closeFile(nullptr); }, XMLExcepts::CouldNotCloseFile));
    EXPECT_TRUE(throwsPortFailure([] { XMLPlatformUtils::fileSize(nullptr); }, XMLExcepts::CouldNotAscertainFileSize));
    EXPECT_TRUE(throwsPortFailure([] { XMLPlatformUtils::curFilePos(nullptr); },
        XMLExcepts::CouldNotQueryCurrentFilePosition));
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::readFileBuffer(nullptr, 4, buf); },
        XMLExcepts::CouldNotReadDataFromFile));
    EXPECT_TRUE(throwsPortFailure([] { XMLPlatformUtils::resetFile(nullptr); },
        XMLExcepts::CouldNotResetFileBeginning));
}

// The handle reads descriptor 0 through a duplicate: closing it leaves
// standard input open.
TEST_F(PortFileTest, StandardInputHandleReadsADuplicate)
{
    writeFile(path("stdin.txt"), "hello");
    // Keeps the real standard input so that descriptor 0 can be restored after the test has
    // redirected it to a file.
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    const int fd = open(path("stdin.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 0), 0);
    close(fd);

    FileHandle in = XMLPlatformUtils::openStdInHandle();
    // Results are collected in locals and judged only after descriptor 0 is back. A fatal check in
    // between would leave later tests with the redirected input.
    std::string got;
    bool stdinStillOpen = false;
    if (in) {
        XMLByte buf[16];
        const unsigned int n = XMLPlatformUtils::readFileBuffer(in, sizeof(buf), buf);
        got.assign(reinterpret_cast<const char*>(buf), n);
        XMLPlatformUtils::closeFile(in);
        // fcntl returns -1 for a closed descriptor, so this tells whether closing the handle also
        // closed descriptor 0.
        stdinStillOpen = fcntl(0, F_GETFD) != -1;
    }
    dup2(saved, 0);
    close(saved);

    ASSERT_NE(in, nullptr);
    EXPECT_EQ(got, "hello");
    EXPECT_TRUE(stdinStillOpen);
}

// ---------------------------------------------------------------------------
//  Paths
// ---------------------------------------------------------------------------

struct PathCase {
    const char16_t* path;
    const char16_t* expected;
};

// Applies an in-place path rewrite to each case; a null path is left alone.
template <std::size_t N>
void expectRewrites(void (*rewrite)(XMLCh* const), const PathCase (&cases)[N])
{
    for (const PathCase& c : cases) {
        // The rewrite works in place, so it gets a writable copy and never the literal itself.
        XStr path(c.path);
        rewrite(path.data());
        // The message converts the original again, because the copy has been rewritten by now.
        EXPECT_EQ(u16(path), c.expected) << narrow(XStr(c.path));
    }
    rewrite(nullptr);
}

TEST(PortPathTest, IsRelative)
{
    struct Case {
        const char16_t* path;
        bool relative;
    };
    // A letter with a colon makes a path absolute even without a slash after it, so C:x is not
    // relative, while 1:x and :x are. Two leading backslashes or one leading slash also make it
    // absolute, but a single backslash does not. An empty path counts as not relative, and so does
    // null.
    const Case cases[] = {
        { u"C:x", false },
        { u"c:\\x", false },
        { u"\\\\server\\share", false },
        { u"/usr", false },
        { u"", false },
        { u"\\dir", true },
        { u"1:x", true },
        { u":x", true },
        { u"a/b", true },
        { u"./a", true },
        { u"x", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLPlatformUtils::isRelative(XStr(c.path)), c.relative) << narrow(XStr(c.path));
    EXPECT_FALSE(XMLPlatformUtils::isRelative(nullptr));
}

TEST(PortPathTest, SearchSlashDotDotSlash)
{
    struct Case {
        const char16_t* path;
        int expected;
    };
    // The result is the index of the separator in front of the two dots, so ab/../ gives 2. Either
    // kind of slash may stand on either side. The separator after the dots is required, which is
    // why /.. gives -1, and exactly two dots must lie between them.
    const Case cases[] = {
        { u"a/../b", 1 },
        { u"a\\..\\b", 1 },
        { u"a/..\\b", 1 },
        { u"ab/../", 2 },
        { u"/..", -1 },
        { u"/../", 0 },
        { u"/a/./b", -1 },
        { u"a/.../b", -1 },
        { u"", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLPlatformUtils::searchSlashDotDotSlash(XStr(c.path)), c.expected) << narrow(XStr(c.path));
    EXPECT_EQ(XMLPlatformUtils::searchSlashDotDotSlash(nullptr), -1);
}

TEST(PortPathTest, RemoveDotSlash)
{
    // The dot goes together with the separator before it, and the one after it stays: a/.\b
    // becomes a\b. A dot without a separator on both sides is kept, as in ./a and a/. here.
    const PathCase cases[] = {
        { u"a/./b", u"a/b" },
        { u"a/././b", u"a/b" },
        { u"a\\.\\b", u"a\\b" },
        { u"a/.\\b", u"a\\b" },
        { u"/./", u"/" },
        { u"./a", u"./a" },
        { u"a/.", u"a/." },
        { u"a/../b", u"a/../b" },
        { u"a/.b/c", u"a/.b/c" },
        { u"", u"" },
    };
    expectRewrites(XMLPlatformUtils::removeDotSlash, cases);
}

TEST(PortPathTest, RemoveDotDotSlash)
{
    // Each .. removes the segment before it. In x/a/b/../../c the first one takes b and leaves
    // x/a/../c, the second takes a and leaves x/c. When no segment is left, the rest stays:
    // /a/../../b ends as /../b.
    const PathCase cases[] = {
        { u"/a/b/../c", u"/a/c" },
        { u"x/a/b/../../c", u"x/c" },
        { u"/a/../../b", u"/../b" },
        { u"/a/b/../../../c", u"/../c" },
        { u"\\a\\b\\..\\c", u"\\a\\c" },
        { u"/a/b\\../c", u"/a/c" },
        // No separator before the first segment: it stays.
        { u"a/../b", u"a/../b" },
        { u"/../a", u"/../a" },
        // An empty segment is not removed.
        { u"a//../b", u"a//../b" },
        { u"/a/..", u"/a/.." },
        { u"", u"" },
    };
    expectRewrites(XMLPlatformUtils::removeDotDotSlash, cases);
}

// The in-place rewrites above need no library, but weavePaths allocates its result from the
// installed manager, so these tests run in the fixture.
class PortWeaveTest : public LibraryFixture {
};

TEST_F(PortWeaveTest, WeavesTheRelativePathOntoTheBaseDirectory)
{
    struct Case {
        const char16_t* base;
        const char16_t* relative;
        const char16_t* expected;
    };
    // The base counts up to its last separator of either kind. For /d/e/f.xml and ../x.dtd the
    // joined text is /d/e/../x.dtd, which reduces to /d/x.dtd. Climbing above the root leaves the
    // surplus .. in place, as in /../x. Without a directory in the base no reduction takes place,
    // so a/./b keeps its dot.
    const Case cases[] = {
        { u"/d/file.xml", u"x.dtd", u"/d/x.dtd" },
        { u"/d/e/f.xml", u"../x.dtd", u"/d/x.dtd" },
        { u"/d/e/f.xml", u"./x.dtd", u"/d/e/x.dtd" },
        { u"/a/b.xml", u"../../x", u"/../x" },
        { u"c:\\d\\f.xml", u"sub/x.dtd", u"c:\\d\\sub/x.dtd" },
        { u"/d/", u"x.dtd", u"/d/x.dtd" },
        { u"/d/file.xml", u"", u"/d/" },
        // Without a directory in the base the relative path is taken as it is.
        { u"file.xml", u"../x.dtd", u"../x.dtd" },
        { u"file.xml", u"a/./b", u"a/./b" },
        { u"", u"x.dtd", u"x.dtd" },
    };
    for (const Case& c : cases) {
        // The converted arguments die with this statement, so the result has to be a string of its
        // own, even where it equals the relative path.
        XMLCh* woven = XMLPlatformUtils::weavePaths(XStr(c.base), XStr(c.relative));
        EXPECT_EQ(u16(woven), c.expected) << narrow(XStr(c.base)) << " + " << narrow(XStr(c.relative));
        releaseInstalled(woven);
    }

    // A null base behaves like one that has no directory.
    XMLCh* noBase = XMLPlatformUtils::weavePaths(nullptr, XStr(u"x.dtd"));
    EXPECT_EQ(u16(noBase), u"x.dtd");
    releaseInstalled(noBase);
}

class PortFullPathTest : public LibraryFixture {
protected:
    // Reads the directory afresh on each call, since a test in this group changes it.
    static std::u16string cwd() { return widen(fs::current_path().string()); }

    // Widens char by char, which is correct only for ASCII, so these tests expect a current
    // directory with an ASCII name.
    static std::u16string widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

    // Copies the text before the port's string is released, so that callers have nothing to free.
    static std::u16string fullPath(const char16_t* path)
    {
        XMLCh* full = XMLPlatformUtils::getFullPath(XStr(path));
        std::u16string result = u16(full);
        releaseInstalled(full);
        return result;
    }
};

TEST_F(PortFullPathTest, ResolvesAgainstTheCurrentDirectoryByNameAlone)
{
    const std::u16string here = cwd();
    const std::u16string parent = widen(fs::current_path().parent_path().string());
    struct Case {
        const char16_t* path;
        std::u16string expected;
    };
    // Nothing here has to exist on disk: b is cancelled by .. in a/./b/../c.xml without being
    // looked up. Backslashes come out as slashes, doubled and trailing separators vanish, and ..
    // at the root stays at the root, where removeDotDotSlash would keep it.
    const Case cases[] = {
        { u"no-such-file.xml", here + u"/no-such-file.xml" },
        { u"a/./b/../c.xml", here + u"/a/c.xml" },
        { u"a\\b", here + u"/a/b" },
        { u"", here },
        { u"./", here },
        { u"..", parent },
        { u"/x/./y/../z", u"/x/z" },
        { u"/a//b/", u"/a/b" },
        { u"/..", u"/" },
        { u"/", u"/" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullPath(c.path), c.expected) << narrow(XStr(c.path));
}

TEST_F(PortFullPathTest, CurrentDirectoryComesFromTheGivenManager)
{
    CountingMemoryManager manager;
    XMLCh* dir = XMLPlatformUtils::getCurrentDirectory(&manager);
    EXPECT_EQ(u16(dir), cwd());
    EXPECT_TRUE(manager.owns(dir));
    // Exactly one live block means that no temporary was left behind in the caller's manager.
    EXPECT_EQ(manager.liveBlocks(), 1u);
    manager.deallocate(dir);
}

// No fixed path buffer: a long path and a deep current directory both work.
TEST_F(PortFullPathTest, LongPathsHaveNoLengthLimit)
{
    std::u16string longPath;
    // Builds 300 segments of 8 characters plus an 8-character name, 2408 characters in all. No
    // such file is created, because the path is resolved by its text.
    for (int i = 0; i < 300; ++i)
        longPath += u"segment/";
    longPath += u"file.xml";
    EXPECT_EQ(fullPath(longPath.c_str()), cwd() + u"/" + longPath);

    const fs::path start = fs::current_path();
    std::string pattern = ::testing::TempDir() + "tolvar-deep-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path deep = pattern;
    // Many short segments are used because file systems limit the length of a single name; each
    // round adds 29 characters, counting the separator.
    while (deep.string().size() < 1000)
        deep /= "a-rather-long-directory-name";
    fs::create_directories(deep);
    fs::current_path(deep);
    const std::u16string resolved = fullPath(u"./");
    // The expected text is asked from the system and not taken from the path built above, since
    // the temporary directory may be reached through a symbolic link.
    const std::u16string expected = widen(fs::current_path().string());
    // The current directory belongs to the whole process, so it is restored before the deep one is
    // deleted and before the results are compared.
    fs::current_path(start);
    fs::remove_all(pattern);

    EXPECT_EQ(resolved, expected);
}

// Temporaries come from the installed manager and go back before the call
// returns; results are from the manager each operation names.
TEST(PortManagerTest, PathTemporariesAreReleased)
{
    // Both managers are declared before Initialize and outlive Terminate, as the library may use
    // the installed one until then.
    CountingMemoryManager installed;
    CountingMemoryManager given;
    XMLPlatformUtils::Initialize("en_US", nullptr, nullptr, &installed);
    // Initialize may itself leave blocks in the manager, so later counts are measured against this
    // baseline and not against zero.
    const std::size_t before = installed.liveBlocks();

    XMLCh* full = XMLPlatformUtils::getFullPath(XStr("rel/x.xml"), &given);
    EXPECT_EQ(given.liveBlocks(), 1u);
    EXPECT_TRUE(given.owns(full));
    EXPECT_EQ(installed.liveBlocks(), before);
    given.deallocate(full);

    XMLCh* woven = XMLPlatformUtils::weavePaths(XStr("/d/e/f.xml"), XStr("../x.dtd"));
    // This call names no manager, so its result is the one extra block in the installed manager.
    EXPECT_TRUE(installed.owns(woven));
    EXPECT_EQ(installed.liveBlocks(), before + 1);
    installed.deallocate(woven);

    // A mutex costs one block of the installed manager, and closeMutex must return it.
    void* mutex = XMLPlatformUtils::makeMutex();
    EXPECT_EQ(installed.liveBlocks(), before + 1);
    XMLPlatformUtils::closeMutex(mutex);
    EXPECT_EQ(installed.liveBlocks(), before);

    XMLPlatformUtils::Terminate();
}

// ---------------------------------------------------------------------------
//  Mutexes
// ---------------------------------------------------------------------------

using PortMutexTest = LibraryFixture;

TEST_F(PortMutexTest, NullHandlesDoNothing)
{
    // All three calls take a null mutex silently, in contrast to the null file handles, which
    // mostly throw. The test passes if nothing is thrown.
    XMLPlatformUtils::lockMutex(nullptr);
    XMLPlatformUtils::unlockMutex(nullptr);
    XMLPlatformUtils::closeMutex(nullptr);
}

TEST_F(PortMutexTest, OwnerMayLockAgain)
{
    void* mutex = XMLPlatformUtils::makeMutex();
    ASSERT_NE(mutex, nullptr);
    // Two locks need two unlocks. The final close also checks the count, because closing a mutex
    // that is still held throws.
    XMLPlatformUtils::lockMutex(mutex);
    XMLPlatformUtils::lockMutex(mutex);
    XMLPlatformUtils::unlockMutex(mutex);
    XMLPlatformUtils::unlockMutex(mutex);
    XMLPlatformUtils::closeMutex(mutex);
}

TEST_F(PortMutexTest, UnlockingAMutexNotHeldThrows)
{
    void* mutex = XMLPlatformUtils::makeMutex();
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::unlockMutex(mutex); }, XMLExcepts::CouldNotUnlockMutex));

    XMLPlatformUtils::lockMutex(mutex);
    bool otherFailed = false;
    // Ownership belongs to a thread, so the foreign unlock has to come from a second one. Its
    // outcome is stored and checked on the main thread after the join, which makes a plain bool
    // enough.
    std::thread other([&] {
        otherFailed = throwsPortFailure([&] { XMLPlatformUtils::unlockMutex(mutex); },
            XMLExcepts::CouldNotUnlockMutex);
    });
    other.join();
    EXPECT_TRUE(otherFailed);
    // The refused unlock must not have released the lock, so the owner can still give it up here
    // without an exception.
    XMLPlatformUtils::unlockMutex(mutex);
    XMLPlatformUtils::closeMutex(mutex);
}

// A held mutex cannot be destroyed; it stays usable and closes once free.
TEST_F(PortMutexTest, ClosingAHeldMutexThrows)
{
    void* mutex = XMLPlatformUtils::makeMutex();
    XMLPlatformUtils::lockMutex(mutex);
    EXPECT_TRUE(throwsPortFailure([&] { XMLPlatformUtils::closeMutex(mutex); }, XMLExcepts::CouldNotDestroyMutex));
    XMLPlatformUtils::unlockMutex(mutex);
    XMLPlatformUtils::closeMutex(mutex);
}

// ---------------------------------------------------------------------------
//  Atomics and clock
// ---------------------------------------------------------------------------

TEST(PortAtomicTest, CompareAndSwapStoresOnlyOverTheExpectedValue)
{
    int a = 0;
    int b = 0;
    struct Case {
        void* initial;
        void* expected;
        void* returned;
        void* after;
    };
    // The call returns what the slot held before, whether or not it stored anything, so a store
    // took place exactly when the returned and expected values agree. In the second row the slot
    // holds b while null was expected: b comes back and the slot is unchanged.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, &a },
        { &b, nullptr, &b, &b },
        { &b, &b, &b, &a },
        { &a, &a, &a, &a },
    };
    for (const Case& c : cases) {
        void* slot = c.initial;
        EXPECT_EQ(XMLPlatformUtils::compareAndSwap(&slot, &a, c.expected), c.returned);
        EXPECT_EQ(slot, c.after);
    }
}

// The pattern for objects made on first use: of many racing candidates
// exactly one is installed and every loser sees it.
TEST(PortAtomicTest, RacingInstallsHaveOneWinner)
{
    constexpr int kThreads = 8;
    int candidates[kThreads];
    void* slot = nullptr;
    // Threads wait for this flag until all of them have been started, which makes the swaps likely
    // to collide.
    std::atomic<bool> go { false };
    std::atomic<int> winners { 0 };
    void* seen[kThreads] = {};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, because the loop variable changes while the threads are
        // running.
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            // Null means the slot was empty and this thread's candidate went in. Otherwise the
            // result is the winner's pointer, which the loser uses instead of its own.
            void* found = XMLPlatformUtils::compareAndSwap(&slot, &candidates[t], nullptr);
            if (!found) {
                ++winners;
                found = &candidates[t];
            }
            // Each thread writes only its own element and the array is read after the joins, so no
            // lock is needed.
            seen[t] = found;
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(winners, 1);
    for (void* s : seen)
        EXPECT_EQ(s, tolvar::loadInstalled(slot));
}

TEST(PortAtomicTest, CountersReturnTheNewValueAndLoseNoStep)
{
    // The new value is returned, not the old one: 5 goes to 6, back to 5, then to 4.
    int value = 5;
    EXPECT_EQ(XMLPlatformUtils::atomicIncrement(value), 6);
    EXPECT_EQ(XMLPlatformUtils::atomicDecrement(value), 5);
    EXPECT_EQ(XMLPlatformUtils::atomicDecrement(value), 4);

    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                XMLPlatformUtils::atomicIncrement(counter);
            for (int i = 0; i < 5000; ++i)
                XMLPlatformUtils::atomicDecrement(counter);
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Eight threads add 10000 and take away 5000 each, 8 * 5000 = 40000. A lost step in either
    // direction would change the total.
    EXPECT_EQ(counter, 40000);
}

// The counter is the monotonic clock in milliseconds, cut to 32 bits.
TEST(PortClockTest, MillisFollowTheMonotonicClock)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits and cut afterwards, in the same way as the counter under test.
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const unsigned int expected = static_cast<unsigned int>(ms);

    const unsigned int first = XMLPlatformUtils::getCurrentMillis();
    // The reference was taken first, so the difference is small and not negative. Unsigned
    // subtraction keeps it right even if the 32-bit counter wraps between the two readings.
    EXPECT_LT(first - expected, 1000u);

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const unsigned int second = XMLPlatformUtils::getCurrentMillis();
    // Whole milliseconds do not spoil this bound: cutting both readings of a clock that moved at
    // least 30 ms still leaves a difference of at least 30.
    EXPECT_GE(second - first, 30u);
    // A counter that ran backwards would wrap to a huge difference and fail here, while a slow
    // machine has ample room.
    EXPECT_LT(second - first, 10000u);
}

// ---------------------------------------------------------------------------
//  Message loaders
// ---------------------------------------------------------------------------

using PortMessageTest = LibraryFixture;

TEST_F(PortMessageTest, LoadsTheMessagesOfADomain)
{
    XMLMsgLoader* loader = XMLPlatformUtils::loadMsgSet(XMLUni::fgExceptDomain);
    ASSERT_NE(loader, nullptr);
    // One unit more than the limit of 128 passed below leaves room for the terminator.
    XMLCh text[129];
    EXPECT_TRUE(loader->loadMsg(XMLExcepts::CouldNotCreateMutex, text, 128));
    EXPECT_EQ(u16(text), u"Could not create mutex");
    // The caller owns the loader and deletes it while the library is still up.
    delete loader;
}

} // namespace
