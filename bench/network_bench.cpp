// URL loading's per-response work: the header fields of an answer, added one
// by one as the transport reads them, then each looked up by a client.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/network/request.h"

namespace {

using namespace platform;

// A server may send any number of fields, so the time per field ("per_field")
// stays flat from 3,000 fields to 30,000.
void BM_ResponseHeaders(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::string> names, asked;
    for (int i = 0; i < count; ++i) {
        names.push_back("X-Field-" + std::to_string(i));
        asked.push_back("x-field-" + std::to_string(i));
    }
    for (auto _ : state) {
        HeaderFields fields;
        for (const std::string& name : names) fields.add(name, "1");
        for (const std::string& name : asked) benchmark::DoNotOptimize(fields.find(name));
    }
    state.SetComplexityN(count);
    state.counters["per_field"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResponseHeaders)->Arg(3000)->Arg(30000)->Complexity(benchmark::oN);

}  // namespace
