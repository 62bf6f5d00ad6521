/*
 * Checks the input source for standard input by putting a file in place of descriptor 0 and
 * reading it, then closing the descriptor to see that no stream is made.
 */
#include <tolvar/framework/StdInInputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/Janitor.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/StreamBytes.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tolvar::test {
namespace {

using StdInInputSourceTest = LibraryFixture;

TEST_F(StdInInputSourceTest, ReadsStandardInput)
{
    ScopedTempDirectory dir;
    dir.writeFile("in.xml", "<root/>\n");
    // Keeps the real standard input, which is put back before the results are checked.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int file = ::open((dir.path() + "/in.xml").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::dup2(file, 0), 0);
    ::close(file);

    const StdInInputSource source;
    EXPECT_EQ(source.getSystemId(), nullptr);
    EXPECT_TRUE(source.getIssueFatalErrorIfNotFound());
    BinInputStream* const stream = source.makeStream();
    Janitor<BinInputStream> janStream(stream);
    // Read now, because descriptor 0 is closed next; the text waits in a local until standard
    // input is restored.
    const std::string read = stream ? readAll(*stream) : "(no stream)";

    // Without a standard input there is no stream.
    ::close(0);
    BinInputStream* const none = source.makeStream();

    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(read, "<root/>\n");
    EXPECT_EQ(none, nullptr);
    delete none;
}

} // namespace
} // namespace tolvar::test
