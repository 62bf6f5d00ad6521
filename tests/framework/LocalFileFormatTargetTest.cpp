/*
 * Checks when bytes given to a file target reach the disk and what happens when opening,
 * allocating or writing fails. The target opens its file first, then takes a buffer from the
 * memory manager, and collects writes there until the buffer overflows, flush is called or the
 * target ends. The tests read the file back through a separate stream between those steps, so they
 * can tell waiting bytes from written ones. Inner blocks end a target early wherever the work of
 * its destructor is to be seen.
 */
#include <tolvar/framework/LocalFileFormatTarget.hpp>

#include <tolvar/util/IOException.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include <unistd.h>

namespace tolvar::test {
namespace {

class LocalFileFormatTargetTest : public LibraryFixture {
protected:
    // Opens the file anew, so it sees what the target has handed to the system and not what still
    // waits in its buffer. A file that cannot be opened reads as an empty string.
    static std::string fileContent(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void write(LocalFileFormatTarget& target, const std::string& bytes)
    {
        target.writeChars(reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
            nullptr);
    }

    // Writes to this Linux device fail as if the disk were full; systems without it skip the test
    // that needs it.
    static bool haveDevFull() { return access("/dev/full", W_OK) == 0; }

    CountingMemoryManager mm;
};

// The buffer holds up to one byte less than its capacity; the byte that
// fills it sends what waited to the file, and the end writes the rest.
TEST_F(LocalFileFormatTargetTest, BytesWaitUntilTheBufferOverflowsOrTheTargetEnds)
{
    ScopedTempDirectory dir;
    // These 1022 bytes just fit. The "b" would make 1023, so the 1022 go to the file and the "b"
    // waits alone.
    const std::string first(1022, 'a');
    {
        LocalFileFormatTarget target("out.bin", &mm);
        write(target, first);
        EXPECT_EQ(fileContent("out.bin"), "");
        write(target, "b");
        EXPECT_EQ(fileContent("out.bin"), first);
        // The waiting "b" and these make 1001 bytes, which fit, so the file stays at 1022 bytes
        // until the target ends.
        write(target, std::string(1000, 'c'));
        write(target, "");
        EXPECT_EQ(fileContent("out.bin"), first);
    }
    EXPECT_EQ(fileContent("out.bin"), first + "b" + std::string(1000, 'c'));
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(LocalFileFormatTargetTest, FlushWritesEverythingAndLaterWritesFollow)
{
    ScopedTempDirectory dir;
    LocalFileFormatTarget target(XStr(u"wide-name.xml").get(), &mm);
    write(target, "<a/>");
    target.flush();
    EXPECT_EQ(fileContent("wide-name.xml"), "<a/>");
    // With nothing waiting, a second flush must not write the earlier bytes again, or the final
    // content would hold them twice.
    target.flush();
    write(target, "<b/>");
    target.flush();
    EXPECT_EQ(fileContent("wide-name.xml"), "<a/><b/>");
}

TEST_F(LocalFileFormatTargetTest, AnExistingFileIsTruncated)
{
    ScopedTempDirectory dir;
    dir.writeFile("old.xml", "previous content");
    {
        // Nothing is written here: opening alone empties the file.
        LocalFileFormatTarget target("old.xml", &mm);
    }
    EXPECT_EQ(fileContent("old.xml"), "");
}

TEST_F(LocalFileFormatTargetTest, AFileThatCannotBeOpenedThrowsBeforeAnyAllocation)
{
    ScopedTempDirectory dir;
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<IOException>([&] { LocalFileFormatTarget target("no/such/dir/out.xml", &mm); },
        XMLExcepts::CouldNotOpenFile, &info));
    EXPECT_EQ(info.message, u"Could not open file: no/such/dir/out.xml");
    EXPECT_TRUE(throwsCode<IOException>(
        [&] { LocalFileFormatTarget target(XStr(u"no/such/dir/out.xml").get(), &mm); },
        XMLExcepts::CouldNotOpenFile, &info));
    EXPECT_EQ(info.message, u"Could not open file: no/such/dir/out.xml");
    // The manager was not asked for memory by either constructor form, so a failed open leaves no
    // buffer to give back.
    EXPECT_EQ(mm.allocations(), 0u);
}

// The file opened before the buffer could be had is closed again.
TEST_F(LocalFileFormatTargetTest, AFailedBufferAllocationClosesTheFile)
{
    ScopedTempDirectory dir;
    // Counts the open descriptors of this process. Walking the directory opens one itself, but
    // both counts include it, so the comparison holds.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
            std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    // Lets the next allocation fail; -1 below lifts the limit again.
    mm.failAfter(0);
    EXPECT_THROW(LocalFileFormatTarget target("out.xml", &mm), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

// A failed write reaches the caller from flush, or from the write that
// overflowed the buffer; the bytes are not offered again, and the end of
// the target throws nothing.
TEST_F(LocalFileFormatTargetTest, WriteFailuresReachFlushButNeverTheDestructor)
{
    if (!haveDevFull())
        GTEST_SKIP() << "no /dev/full";
    {
        LocalFileFormatTarget target("/dev/full", &mm);
        // Seven bytes just wait in the buffer, so the device first refuses them at the flush.
        write(target, "pending");
        EXPECT_TRUE(throwsCode<XMLPlatformUtilsException>([&] { target.flush(); },
            XMLExcepts::CouldNotWriteDataFile));
        // These 500 bytes wait without trouble. The next 600 would make 1100, more than the buffer
        // holds, so that write has to go to the device and throws.
        write(target, std::string(500, 'x'));
        EXPECT_TRUE(throwsCode<XMLPlatformUtilsException>([&] { write(target, std::string(600, 'y')); },
            XMLExcepts::CouldNotWriteDataFile));
        // Still waiting when the block ends, so the destructor meets the failing device. An
        // exception leaving a destructor would normally end the program.
        write(target, "left for the destructor");
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(LocalFileFormatTargetTest, GrowthThatCannotBeHeldIsRefusedAndWritesNothing)
{
    ScopedTempDirectory dir;
    {
        LocalFileFormatTarget target("big.bin", &mm);
        write(target, "kept");
        // Four bytes stand behind a claimed count of 0xFFFFFFFF, so the size must be refused
        // before any copying, which would run past the array. With the 4 bytes already waiting the
        // sum is 0x100000003, which would wrap to 3 in 32 bits.
        const XMLByte small[4] = { 'x', 'y', 'z', 'w' };
        EXPECT_THROW(target.writeChars(small, 0xFFFFFFFFu, nullptr), std::bad_alloc);
        // The refused write did not push out the earlier bytes either; they still wait and reach
        // the file when the target ends.
        EXPECT_EQ(fileContent("big.bin"), "");
    }
    EXPECT_EQ(fileContent("big.bin"), "kept");
}

} // namespace
} // namespace tolvar::test
