// The reader layer over 16 MB in memory: characters one at a time through
// ReaderMgr::getNextChar, and names with the white space between them
// through XMLReader::getName and skipSpaces, each beside the bare
// transcoder decoding the same bytes in the reader's block size (the most
// any reader can reach). Counters: items are characters; allocs counts the
// memory manager's allocations after the reader was made. Two references
// close the list: the reader over text it needs not decode, and the floor
// of any reader that keeps its position in memory.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLReader.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>

#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"

#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tolvar;

constexpr std::size_t kInputBytes = std::size_t(16) << 20;

enum class Input { ASCII, MixedUTF8, UTF16LE };

using tolvar::bench::appendUTF8;

// Words of 2 to 10 letters separated by a space, a line end after every
// twelfth. In the mixed text a third of the letters are Latin-1 or Greek
// letters (two bytes each), all of them name characters.
std::u32string sampleWords(const bool mixed, const std::size_t byteBudget, const unsigned int bytesPerUnit)
{
    std::mt19937 random(2024);
    std::u32string text;
    std::size_t bytes = 0;
    unsigned int words = 0;
    while (bytes < byteBudget) {
        const unsigned int letters = 2 + random() % 9;
        for (unsigned int i = 0; i < letters; ++i) {
            char32_t c = U'a' + random() % 26;
            if (mixed && random() % 3 == 0)
                c = (random() & 1) ? U'\u00E0' + random() % 23 : U'\u03B1' + random() % 25;
            text.push_back(c);
            bytes += bytesPerUnit ? bytesPerUnit : (c < 0x80 ? 1 : 2);
        }
        text.push_back(++words % 12 ? U' ' : U'\n');
        bytes += bytesPerUnit ? bytesPerUnit : 1;
    }
    return text;
}

struct Sample {
    std::string bytes;
    std::size_t chars = 0;
};

const Sample& sample(const Input kind)
{
    static Sample samples[3];
    Sample& s = samples[static_cast<int>(kind)];
    if (!s.bytes.empty())
        return s;
    const std::u32string words = sampleWords(kind == Input::MixedUTF8, kInputBytes, kind == Input::UTF16LE ? 2 : 0);
    s.chars = words.size();
    if (kind == Input::UTF16LE) {
        s.bytes = "\xFF\xFE";
        for (const char32_t c : words) {
            s.bytes.push_back(static_cast<char>(c & 0xFF));
            s.bytes.push_back(static_cast<char>(c >> 8));
        }
    } else {
        for (const char32_t c : words)
            appendUTF8(s.bytes, c);
    }
    return s;
}

void ensureLibrary()
{
    static tolvar::bench::Library library;
}

// Counts allocations, passing them on to the global operators.
class CountingManager : public MemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        ++fAllocations;
        return ::operator new(size);
    }
    void deallocate(void* p) override { ::operator delete(p); }
    std::size_t fAllocations = 0;
};

// A reader manager holding a reader over the sample, read in place.
struct SampleReader {
    SampleReader(const Input kind, CountingManager& manager)
        : fSource(reinterpret_cast<const XMLByte*>(sample(kind).bytes.data()),
            static_cast<unsigned int>(sample(kind).bytes.size()), "bench", false, &manager)
        , fMgr(&manager)
    {
        fSource.setCopyBufToStream(false);
        fMgr.pushReader(fMgr.createReader(fSource, true, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
                            XMLReader::SourceExternal),
            0);
    }
    MemBufInputSource fSource;
    ReaderMgr fMgr;
};

void finish(benchmark::State& state, const Input kind, const std::size_t allocations)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sample(kind).chars));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample(kind).bytes.size()));
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ReaderBareTranscoder(benchmark::State& state, const Input kind)
{
    ensureLibrary();
    const Sample& s = sample(kind);
    const bool utf16 = kind == Input::UTF16LE;
    XMLTransService::Codes code;
    std::unique_ptr<XMLTranscoder> transcoder(XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        utf16 ? XMLRecognizer::UTF16_LE : XMLRecognizer::UTF8, code, XMLReader::kCharBufSize,
        XMLPlatformUtils::fgMemoryManager));
    std::vector<XMLCh> chars(XMLReader::kCharBufSize);
    std::vector<unsigned char> sizes(XMLReader::kCharBufSize);
    const XMLByte* const bytes = reinterpret_cast<const XMLByte*>(s.bytes.data()) + (utf16 ? 2 : 0);
    const unsigned int count = static_cast<unsigned int>(s.bytes.size()) - (utf16 ? 2 : 0);
    for (auto _ : state) {
        unsigned int at = 0;
        std::size_t made = 0;
        while (at < count) {
            unsigned int eaten = 0;
            made += transcoder->transcodeFrom(bytes + at, count - at, chars.data(), XMLReader::kCharBufSize, eaten,
                sizes.data());
            at += eaten;
        }
        benchmark::DoNotOptimize(made);
        benchmark::DoNotOptimize(chars.data());
    }
    finish(state, kind, 0);
}

// Times body over a fresh reader of the sample per iteration; the reader's
// making is not timed, and the allocations after it are counted.
template <class TBody>
void overSample(benchmark::State& state, const Input kind, TBody&& body)
{
    ensureLibrary();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CountingManager manager;
        auto reader = std::make_unique<SampleReader>(kind, manager);
        XMLBuffer buffer(1023, &manager);
        const std::size_t before = manager.fAllocations;
        state.ResumeTiming();
        body(reader->fMgr, buffer);
        state.PauseTiming();
        allocations += manager.fAllocations - before;
        reader.reset();
        state.ResumeTiming();
    }
    finish(state, kind, allocations);
}

void BM_ReaderGetNextChar(benchmark::State& state, const Input kind)
{
    overSample(state, kind, [](ReaderMgr& mgr, XMLBuffer&) {
        unsigned int sum = 0;
        while (const XMLCh ch = mgr.getNextChar())
            sum += ch;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_ReaderNamesAndSpaces(benchmark::State& state, const Input kind)
{
    overSample(state, kind, [](ReaderMgr& mgr, XMLBuffer& name) {
        XMLReader& current = *mgr.getCurrentReader();
        std::size_t names = 0;
        bool skipped = false;
        while (current.getName(name, false)) {
            ++names;
            name.clear();
            if (!current.skipSpaces(skipped))
                break;
        }
        benchmark::DoNotOptimize(names);
    });
}

// An internal entity's text read in place through getNextChar: the reader's
// own cost, without decoding.
void BM_ReaderGetNextCharInPlace(benchmark::State& state)
{
    ensureLibrary();
    static const std::vector<XMLCh> text(sample(Input::ASCII).bytes.begin(), sample(Input::ASCII).bytes.end());
    SecurityManager generous;
    generous.setAmplificationActivation(std::uint64_t(1) << 40);
    for (auto _ : state) {
        ReaderMgr mgr;
        mgr.setSecurityManager(&generous);
        mgr.pushReader(mgr.createIntEntReader(0, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral, text.data(),
                           static_cast<unsigned int>(text.size()), false),
            0);
        unsigned int sum = 0;
        while (const XMLCh ch = mgr.getNextChar())
            sum += ch;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The least a reader of this shape can cost per call: a manager holding the
// current reader, whose index is compared, read and stored back on every
// call, with the slow path out of sight of the compiler (as the library's
// is). The store-to-load round trip of the index bounds it on a given
// machine.
struct Cursor {
    unsigned int index;
    const XMLCh* chars;
    unsigned int count;
};

struct CursorOwner {
    Cursor* current;
};

__attribute__((noipa)) XMLCh cursorSlow(CursorOwner& owner)
{
    Cursor& cursor = *owner.current;
    return cursor.index < cursor.count ? cursor.chars[cursor.index++] : 0;
}

inline XMLCh cursorNext(CursorOwner& owner)
{
    Cursor* const cursor = owner.current;
    if (cursor) {
        const unsigned int i = cursor->index;
        if (i < cursor->count && cursor->chars[i] > 0x0D) {
            cursor->index = i + 1;
            return cursor->chars[i];
        }
    }
    return cursorSlow(owner);
}

void BM_ReaderCursorFloor(benchmark::State& state)
{
    static const std::vector<XMLCh> text(sample(Input::ASCII).bytes.begin(), sample(Input::ASCII).bytes.end());
    for (auto _ : state) {
        auto cursor = std::make_unique<Cursor>(Cursor { 0, text.data(), static_cast<unsigned int>(text.size()) });
        auto owner = std::make_unique<CursorOwner>(CursorOwner { cursor.get() });
        benchmark::DoNotOptimize(owner.get());
        unsigned int sum = 0;
        while (const XMLCh ch = cursorNext(*owner))
            sum += ch;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_ReaderBareTranscoder, ASCII, Input::ASCII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderGetNextChar, ASCII, Input::ASCII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderNamesAndSpaces, ASCII, Input::ASCII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderBareTranscoder, MixedUTF8, Input::MixedUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderGetNextChar, MixedUTF8, Input::MixedUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderNamesAndSpaces, MixedUTF8, Input::MixedUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderBareTranscoder, UTF16LE, Input::UTF16LE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderGetNextChar, UTF16LE, Input::UTF16LE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReaderNamesAndSpaces, UTF16LE, Input::UTF16LE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderGetNextCharInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderCursorFloor)->Unit(benchmark::kMillisecond);

} // namespace
