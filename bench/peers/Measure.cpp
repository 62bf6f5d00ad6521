// measure RESULT PROGRAM ARG...: runs the program as a child and writes
// "WALL_NS CPU_US MAXRSS_KB STATUS" to the file RESULT. A small program of
// its own, so that the child's peak is its own and not that of the runner
// that started the measurement (Linux carries the peak of the forked image
// across exec).
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure RESULT PROGRAM ARG...\n");
        return 64;
    }
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0)
        return 70;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage;
    if (wait4(child, &status, 0, &usage) != child)
        return 70;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const long long wall = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
    FILE* const out = std::fopen(argv[1], "w");
    if (!out)
        return 70;
    std::fprintf(out, "%lld %lld %ld %d\n", wall, cpu, usage.ru_maxrss,
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    std::fclose(out);
    return 0;
}
