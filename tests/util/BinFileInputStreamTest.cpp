/*
 * Reads files through the library's binary file stream and checks counts, positions, size and
 * ownership. A ten-byte data file serves the ordinary cases, opened by XMLCh name, by narrow name
 * or from an existing handle. A failed open is reported by isOpen and not by an exception, so that
 * is what the tests ask before reading. The size test makes its own huge temporary file and
 * removes it afterwards.
 */
#include <tolvar/util/BinFileInputStream.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

using namespace tolvar;
using tolvar::test::throwsCode;
using tolvar::test::CountingMemoryManager;
using tolvar::test::XStr;

namespace {

const std::string kTenBytes = std::string(TOLVAR_TEST_DATA_DIR) + "/streams/ten.bin";

class BinFileInputStreamTest : public tolvar::test::LibraryFixture {};

// Stops at the first read that returns zero, the stream's sign of its end. The chunk size must not
// exceed the 64 bytes of the local buffer.
std::string readAll(BinFileInputStream& stream, unsigned int chunkSize)
{
    std::string read;
    XMLByte chunk[64];
    while (unsigned int count = stream.readBytes(chunk, chunkSize))
        read.append(reinterpret_cast<const char*>(chunk), count);
    return read;
}

TEST_F(BinFileInputStreamTest, ReadsToTheEndAndResets)
{
    BinFileInputStream stream(XStr(kTenBytes.c_str()));
    ASSERT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.getSize(), 10u);

    const unsigned int expectedCounts[] = { 4, 4, 2, 0, 0 };
    const unsigned int expectedPositions[] = { 4, 8, 10, 10, 10 };
    for (unsigned int i = 0; i < 5; ++i) {
        XMLByte chunk[4];
        EXPECT_EQ(stream.readBytes(chunk, 4), expectedCounts[i]) << i;
        EXPECT_EQ(stream.curPos(), expectedPositions[i]) << i;
    }
    // The size is that of the whole file, not of what is left, so it is still 10 with the position
    // at the end.
    EXPECT_EQ(stream.getSize(), 10u);

    stream.reset();
    EXPECT_EQ(stream.curPos(), 0u);
    EXPECT_EQ(readAll(stream, 3), "0123456789");
}

TEST_F(BinFileInputStreamTest, MissingFileIsNotOpenAndThrowsNothing)
{
    const std::string missing = std::string(TOLVAR_TEST_DATA_DIR) + "/streams/no-such-file.bin";
    EXPECT_NO_THROW({
        BinFileInputStream stream(XStr(missing.c_str()));
        EXPECT_FALSE(stream.isOpen());
    });
    // The narrow-name constructor must fail just as quietly as the XMLCh one.
    EXPECT_NO_THROW({
        BinFileInputStream stream(missing.c_str());
        EXPECT_FALSE(stream.isOpen());
    });
}

// The local-code-page name is transcoded in the given manager and given
// back, whether or not the file opens.
TEST_F(BinFileInputStreamTest, NarrowNameIsTranscodedAndFreed)
{
    CountingMemoryManager manager;
    {
        BinFileInputStream stream(kTenBytes.c_str(), &manager);
        ASSERT_TRUE(stream.isOpen());
        EXPECT_EQ(readAll(stream, 64), "0123456789");
    }
    {
        BinFileInputStream stream("no-such-file.bin", &manager);
        EXPECT_FALSE(stream.isOpen());
    }
    // Requires allocations to have happened, as otherwise the zero live blocks below would prove
    // nothing.
    EXPECT_GE(manager.allocations(), 2u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(BinFileInputStreamTest, AdoptsAnOpenHandle)
{
    FileHandle handle = XMLPlatformUtils::openFile(kTenBytes.c_str());
    ASSERT_NE(handle, nullptr);
    // From here the stream owns the handle, so the test does not close it.
    BinFileInputStream* stream = new BinFileInputStream(handle);
    EXPECT_TRUE(stream->isOpen());
    EXPECT_EQ(readAll(*stream, 7), "0123456789");
    delete stream;
}

// A size that does not fit the 32-bit result is an error, not a wrapped
// value that a reader would then allocate.
TEST_F(BinFileInputStreamTest, SizeBeyond32BitsThrows)
{
    // A writable array, because mkstemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/tolvar-streams-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_NE(fd, -1);
    ::close(fd);
    std::error_code error;
    // Cut to 32 bits this size would read as 10, a believable value and so a good test for
    // truncation. Extending the file without writing keeps it sparse where the file system allows
    // that.
    std::filesystem::resize_file(pattern, (std::uintmax_t(1) << 32) + 10, error);
    if (error) {
        std::filesystem::remove(pattern);
        GTEST_SKIP() << "no sparse file: " << error.message();
    }
    {
        // The inner scope closes the stream before the file is removed.
        BinFileInputStream stream(pattern);
        ASSERT_TRUE(stream.isOpen());
        EXPECT_TRUE(throwsCode<XMLPlatformUtilsException>(
            [&] { stream.getSize(); }, XMLExcepts::CouldNotAscertainFileSize));
    }
    std::filesystem::remove(pattern);
}

} // namespace
