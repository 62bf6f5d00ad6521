/*
 * Runs a test body on a pthread with a given stack size and turns an escaped exception into a
 * gtest failure on the calling thread. The factors below let a test stretch its time limit to suit
 * the build and the machine's load.
 */
#include "support/SmallStackThread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define TOLVAR_TEST_HAVE_VALGRIND_H 1
#endif

namespace tolvar::test {

namespace {

struct Job {
    const std::function<void()>* body;
    std::string escaped;
    double seconds = 0;
};

void* runJob(void* arg)
{
    Job& job = *static_cast<Job*>(arg);
    const auto start = std::chrono::steady_clock::now();
    try {
        (*job.body)();
    } catch (const std::exception& e) {
        job.escaped = e.what();
    } catch (...) {
        job.escaped = "an exception that is not a std::exception";
    }
    // Taken after the handlers, so a body that threw is timed too.
    job.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 0;
}

} // namespace

double runOnSmallStack(const std::function<void()>& body, const std::size_t stackBytes)
{
    Job job;
    job.body = &body;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A size the platform refuses is recorded as a failure, and the body still runs, on the
    // default size.
    EXPECT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
    pthread_t thread;
    const int made = pthread_create(&thread, &attr, runJob, &job);
    pthread_attr_destroy(&attr);
    if (made != 0) {
        ADD_FAILURE() << "cannot start a thread: " << made;
        return 0;
    }
    pthread_join(thread, 0);
    if (!job.escaped.empty())
        ADD_FAILURE() << "escaped the body: " << job.escaped;
    return job.seconds;
}

double machineLoadFactor()
{
    double load[1];
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (getloadavg(load, 1) != 1 || cores < 1)
        return 1;
    const double factor = load[0] / static_cast<double>(cores);
    // A load of 12 on 8 cores gives 1.5, while 4 on 8 gives 0.5 and is raised to 1.
    return factor > 1 ? factor : 1;
}

double slowdownFactor()
{
    double build = 1;
#if defined(__SANITIZE_ADDRESS__)
    build = 10;
#elif !defined(NDEBUG)
    build = 5;
#endif
#ifdef TOLVAR_TEST_HAVE_VALGRIND_H
    // Valgrind's factor replaces the build's instead of multiplying it.
    if (RUNNING_ON_VALGRIND)
        build = 100;
#endif
    // A debug build at a load factor of 1.5 gives 7.5.
    return build * machineLoadFactor();
}

} // namespace tolvar::test
