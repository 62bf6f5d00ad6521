// Runs a call once for each allocation it makes, failing that allocation,
// and checks after each failure that every block it took came back. Ends
// with a run that succeeds; gives the number of allocations the call made.
#ifndef TOLVAR_TESTS_SUPPORT_FAILEACHALLOCATION_HPP
#define TOLVAR_TESTS_SUPPORT_FAILEACHALLOCATION_HPP

#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <new>

namespace tolvar::test {

template <class TCall>
long failEachAllocation(CountingMemoryManager& mm, TCall&& call)
{
    const std::size_t liveBefore = mm.liveBlocks();
    for (long successes = 0;; ++successes) {
        mm.failAfter(successes);
        try {
            call();
            mm.failAfter(-1);
            return successes;
        } catch (const std::bad_alloc&) {
            mm.failAfter(-1);
            EXPECT_EQ(mm.liveBlocks(), liveBefore) << "failing allocation " << successes;
        }
    }
}

} // namespace tolvar::test

#endif
