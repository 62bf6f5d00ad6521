/*
 * Checks that a scoped bid takes a buffer from the pool and returns it when the scope is left,
 * normally or by an exception.
 */
#include <tolvar/framework/ScopedBufferBid.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tolvar::test {
namespace {

using ScopedBufferBidTest = LibraryFixture;

TEST_F(ScopedBufferBidTest, GivesTheBufferBackOnEveryWayOut)
{
    XMLBufferMgr pool;
    XMLBuffer* held = 0;
    {
        ScopedBufferBid bid(&pool);
        held = &bid.buffer();
        EXPECT_TRUE(held->inUse());
        // The first buffer is still in use, so the pool must hand out another.
        ScopedBufferBid nested(&pool);
        EXPECT_NE(&nested.buffer(), held);
    }
    EXPECT_FALSE(held->inUse());

    try {
        ScopedBufferBid bid(&pool);
        // Getting the same buffer again shows that the pool reuses a returned one.
        EXPECT_EQ(&bid.buffer(), held);
        bid.buffer().set(XStr(u"text"));
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(held->inUse());
}

} // namespace
} // namespace tolvar::test
