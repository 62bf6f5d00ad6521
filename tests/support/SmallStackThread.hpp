// Runs a test body on a thread of its own with a small stack (as an
// application thread or a fibre might have), and times it. Failures of
// gtest assertions inside the body are recorded as usual; an exception
// that escapes the body is reported and counts as a failure.
#ifndef TOLVAR_TESTS_SUPPORT_SMALLSTACKTHREAD_HPP
#define TOLVAR_TESTS_SUPPORT_SMALLSTACKTHREAD_HPP

#include <cstddef>
#include <functional>

namespace tolvar::test {

// The stack a body gets unless told otherwise: 256 KB.
constexpr std::size_t kSmallStackBytes = 256 * 1024;

// The seconds the body took; an exception that escaped it fails the test.
double runOnSmallStack(const std::function<void()>& body, std::size_t stackBytes = kSmallStackBytes);

// How much slower than a plain optimised build this one runs: larger
// under the sanitizers and under valgrind, so time limits scale with it.
double slowdownFactor();

// How oversubscribed the machine is now: the load average over the cores,
// at least 1. Time limits scale with it, so a busy machine does not fail them.
double machineLoadFactor();

} // namespace tolvar::test

#endif
