/*
 * Starts a pthread with a chosen stack size, joins it and carries an exception from the call back
 * to the caller through a shared Job.
 */
#include "support/SmallStack.hpp"

#include <chrono>
#include <exception>
#include <pthread.h>
#include <stdexcept>

namespace tolvar::test {

namespace {

struct Job {
    const std::function<void()>* call;
    std::exception_ptr error;
};

void* runJob(void* arg)
{
    Job* const job = static_cast<Job*>(arg);
    try {
        (*job->call)();
    } catch (...) {
        // An exception leaving a thread's start routine would end the process, so it is kept for
        // the caller.
        job->error = std::current_exception();
    }
    return 0;
}

} // namespace

std::size_t scaledStack(const std::size_t stackBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // For example, 64 KB becomes 512 KB under AddressSanitizer.
    return stackBytes * 8;
#else
    return stackBytes;
#endif
}

double runOnSmallStack(const std::size_t stackBytes, const std::function<void()>& call)
{
    Job job { &call, nullptr };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, scaledStack(stackBytes));
    const auto start = std::chrono::steady_clock::now();
    pthread_t thread;
    const int made = pthread_create(&thread, &attr, runJob, &job);
    pthread_attr_destroy(&attr);
    if (made != 0)
        throw std::runtime_error("cannot start a thread");
    // Job lives in this frame, so the thread must finish before job.error is read.
    pthread_join(thread, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (job.error)
        std::rethrow_exception(job.error);
    return took.count();
}

} // namespace tolvar::test
