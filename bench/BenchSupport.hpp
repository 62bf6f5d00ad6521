// Helpers the benchmark programs share: the library started for the run,
// XMLCh copies of ASCII text, UTF-8 text made from characters, and
// managers that count allocations.
#ifndef TOLVAR_BENCH_BENCHSUPPORT_HPP
#define TOLVAR_BENCH_BENCHSUPPORT_HPP

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <cstddef>
#include <new>

#include <string>
#include <vector>

namespace tolvar::bench {

// A function-local static of this type starts the library on first use and
// stops it at exit.
struct Library {
    Library() { XMLPlatformUtils::Initialize(); }
    ~Library() { XMLPlatformUtils::Terminate(); }
};

// A zero-terminated XMLCh copy of ASCII text.
inline std::vector<XMLCh> units(const std::string& text)
{
    std::vector<XMLCh> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// Appends the UTF-8 form of a character of the basic plane.
inline void appendUTF8(std::string& out, const char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Counts the blocks asked of it, so a benchmark can report allocations per
// operation.
class CountingManager : public MemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        ++fAllocations;
        return ::operator new(size);
    }
    void deallocate(void* p) override { ::operator delete(p); }
    std::size_t allocations() const { return fAllocations; }

private:
    std::size_t fAllocations = 0;
};

// Forwards to the process-wide manager it found and counts, while it is
// installed in its place, every block the library asks of it. What it
// gave, it must still take back: it outlives what was made while it was
// installed, and what is made on first use is made before.
class CountingForwarder : public MemoryManager {
public:
    explicit CountingForwarder(const bool installNow = true)
        : fTarget(XMLPlatformUtils::fgMemoryManager)
    {
        if (installNow)
            install();
    }
    ~CountingForwarder() override { uninstall(); }
    void install() { XMLPlatformUtils::fgMemoryManager = this; }
    void uninstall()
    {
        if (XMLPlatformUtils::fgMemoryManager == this)
            XMLPlatformUtils::fgMemoryManager = fTarget;
    }
    void* allocate(std::size_t size) override
    {
        ++fAllocations;
        return fTarget->allocate(size);
    }
    void deallocate(void* p) override { fTarget->deallocate(p); }
    std::size_t allocations() const { return fAllocations; }

private:
    MemoryManager* fTarget;
    std::size_t fAllocations = 0;
};

} // namespace tolvar::bench

#endif
