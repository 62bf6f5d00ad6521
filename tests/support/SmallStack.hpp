// Runs a call on a thread of its own with a small stack, so a test can show
// that deep input is refused or handled before the stack runs out. The
// sanitizers' larger frames get a proportionally larger stack.
#ifndef TOLVAR_TESTS_SUPPORT_SMALLSTACK_HPP
#define TOLVAR_TESTS_SUPPORT_SMALLSTACK_HPP

#include <cstddef>
#include <functional>

namespace tolvar::test {

// Stack bytes a call that fits in stackBytes of a release build is given
// under this build.
std::size_t scaledStack(std::size_t stackBytes);

// Runs call on a thread with scaledStack(stackBytes) of stack, waits for it
// and rethrows what it threw; returns the seconds it took.
double runOnSmallStack(std::size_t stackBytes, const std::function<void()>& call);

} // namespace tolvar::test

#endif
