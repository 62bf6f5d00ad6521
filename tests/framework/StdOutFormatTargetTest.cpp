/*
 * Checks that the standard output target passes its bytes to std::cout and flushes them at once,
 * and that a failing stream causes no exception. The fixture lets a test swap the stream buffer of
 * std::cout for one that counts flushes or one that refuses bytes. Afterwards it restores both the
 * buffer and the error state.
 */
#include <tolvar/framework/StdOutFormatTarget.hpp>

#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace tolvar::test {
namespace {

// Takes over std::cout for a test and gives it back as it was.
class StdOutFormatTargetTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fSavedBuf = std::cout.rdbuf();
        fSavedState = std::cout.rdstate();
    }

    void TearDown() override
    {
        // The buffer goes first, since setting it clears the error state, and the saved state is
        // then put back. The test's own buffer was a local and is already gone.
        std::cout.rdbuf(fSavedBuf);
        std::cout.clear(fSavedState);
        LibraryFixture::TearDown();
    }

    static void write(XMLFormatTarget& target, const std::string& bytes)
    {
        target.writeChars(reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
            nullptr);
    }

    std::streambuf* fSavedBuf = nullptr;
    std::ios::iostate fSavedState = std::ios::goodbit;
};

// Counts the flushes it gets.
class CountingBuf : public std::stringbuf {
public:
    int syncs = 0;

protected:
    // Reached when std::cout is flushed, which passes the request on to its buffer.
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};

// Takes nothing.
class FullBuf : public std::streambuf {
protected:
    // Zero accepted characters make a block write fail, and end of file from overflow does the
    // same for a single character; either way the stream turns bad.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(StdOutFormatTargetTest, EveryWriteGoesOutAtOnceAndIsFlushed)
{
    CountingBuf buf;
    std::cout.rdbuf(&buf);
    StdOutFormatTarget target;
    // The length is needed because the text holds a zero byte, at which the constructor without a
    // length would stop after three characters.
    const std::string bytes("<r>\0x</r>", 9);
    write(target, bytes);
    EXPECT_EQ(buf.str(), bytes);
    EXPECT_EQ(buf.syncs, 1);
    write(target, "");
    EXPECT_EQ(buf.str(), bytes);
    target.flush();
    // One flush from the first write, one from the empty write and one from the explicit call.
    EXPECT_EQ(buf.syncs, 3);
}

TEST_F(StdOutFormatTargetTest, AFailedWriteOnlyLeavesTheStreamBad)
{
    FullBuf full;
    std::cout.rdbuf(&full);
    StdOutFormatTarget target;
    EXPECT_NO_THROW(write(target, "lost"));
    EXPECT_TRUE(std::cout.bad());
    EXPECT_TRUE(std::cout.fail());

    // Further writes are skipped while the stream stays bad.
    CountingBuf buf;
    std::cout.rdbuf(&buf);
    // Swapping the buffer has just cleared the error state, so the bad bit must be set again;
    // otherwise the write would go through.
    std::cout.setstate(std::ios::badbit);
    write(target, "skipped");
    EXPECT_EQ(buf.str(), "");
}

} // namespace
} // namespace tolvar::test
