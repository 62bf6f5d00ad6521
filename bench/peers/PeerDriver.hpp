// What the drivers of bench/compare.sh share: each file is read whole into
// memory first (one read of its known size, not timed), then handed to the
// library's in-memory entry point, which alone is timed; a mode that takes
// the file's name instead reads nothing itself. Only the C library serves
// here, so that a driver of a C peer does not load the C++ runtime at start
// (its start-up is measured too). Each file gets a count line in the form
// tolvar-parse prints,
//
//     FILE: elements=N attributes=N text=N time=T ms
//
// unless --quiet is given; a file that does not parse is reported on
// standard error and makes the exit status 2.
#ifndef TOLVAR_BENCH_PEERS_PEERDRIVER_HPP
#define TOLVAR_BENCH_PEERS_PEERDRIVER_HPP

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace peer {

// What a driver counts per document: elements, attributes and text (units,
// bytes or nodes, whichever the library hands out without a walk over the
// characters).
struct Counts {
    unsigned long elements = 0;
    unsigned long attributes = 0;
    unsigned long text = 0;
};

// A file's bytes, in storage kept from one file to the next.
struct Bytes {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// The whole file, read with as few calls as its size allows.
inline bool readWhole(const char* path, Bytes& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && static_cast<std::size_t>(info.st_size) > bytes.capacity) {
        std::free(bytes.data);
        bytes.capacity = static_cast<std::size_t>(info.st_size);
        bytes.data = static_cast<char*>(std::malloc(bytes.capacity + 1));
        ok = bytes.data != nullptr;
    }
    if (ok) {
        bytes.size = static_cast<std::size_t>(info.st_size);
        std::size_t done = 0;
        while (ok && done < bytes.size) {
            const ssize_t got = ::read(fd, bytes.data + done, bytes.size - done);
            ok = got > 0;
            if (ok)
                done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return ok;
}

inline double nowMs()
{
    timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<double>(at.tv_sec) * 1e3 + static_cast<double>(at.tv_nsec) / 1e6;
}

// A parse of the bytes read (or, for a mode that reads by itself, of the
// named file): true when the document was read without a fatal error.
using ParseFn = bool (*)(const Bytes& bytes, const char* name, Counts& counts);

struct Mode {
    const char* name;
    ParseFn parse;
    bool readsFile; // the library opens the file itself
    const char* what; // the entry point, for the usage text
};

// driver MODE [--quiet] FILE...: parses every file with the mode's entry
// point; the exit status is 2 when one of them failed, 64 on a usage error.
template <std::size_t N>
int run(int argc, char** argv, const Mode (&modes)[N])
{
    const Mode* mode = nullptr;
    if (argc >= 2)
        for (const Mode& candidate : modes)
            if (std::strcmp(argv[1], candidate.name) == 0)
                mode = &candidate;
    if (!mode) {
        std::fprintf(stderr, "usage: %s MODE [--quiet] FILE...\n", argv[0]);
        for (const Mode& candidate : modes)
            std::fprintf(stderr, "  %-13s %s\n", candidate.name, candidate.what);
        return 64;
    }
    bool quiet = false;
    int status = 0;
    Bytes bytes;
    for (int index = 2; index < argc; ++index) {
        if (std::strcmp(argv[index], "--quiet") == 0) {
            quiet = true;
            continue;
        }
        if (!mode->readsFile && !readWhole(argv[index], bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[index]);
            status = 2;
            continue;
        }
        Counts counts;
        const double start = nowMs();
        const bool ok = mode->parse(bytes, argv[index], counts);
        const double ms = nowMs() - start;
        if (!ok) {
            std::fprintf(stderr, "%s: does not parse\n", argv[index]);
            status = 2;
        } else if (!quiet) {
            std::printf("%s: elements=%lu attributes=%lu text=%lu time=%.3f ms\n", argv[index], counts.elements,
                counts.attributes, counts.text, ms);
        }
    }
    std::free(bytes.data);
    return status;
}

} // namespace peer

#endif
