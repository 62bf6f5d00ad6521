// Lookup cost of the compiled-in message tables: a direct row index and a copy.
#include <tolvar/util/messages/MessageTables.hpp>

#include <benchmark/benchmark.h>

namespace {

void BM_MessageRowCopy(benchmark::State& state)
{
    tolvar::XMLCh buffer[tolvar::MsgRow::kRowSize];
    unsigned int code = 1;
    for (auto _ : state) {
        const tolvar::XMLCh* src = tolvar::gXMLExceptArray[code - 1].text;
        unsigned int i = 0;
        while ((buffer[i] = src[i]) != 0)
            ++i;
        benchmark::DoNotOptimize(buffer);
        code = code % tolvar::gXMLExceptArraySize + 1;
    }
}
BENCHMARK(BM_MessageRowCopy);

} // namespace
