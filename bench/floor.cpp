// The floor no writer can beat: copying a finished millimetre document.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/registry.h"
#include "papers/papers.h"

using namespace tarvelin;

namespace {

void copydocument(benchmark::State& state)
{
    tpdf pdf;
    drawmillimeterpaper(pdf, clBlack);
    const std::string source = pdf.text();
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(target.size());
}

}  // namespace

void registerfloor()
{
    benchmark::RegisterBenchmark("floor/memcpy", copydocument)->Unit(benchmark::kMicrosecond);
}
