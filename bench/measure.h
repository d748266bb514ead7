// The loop every whole-document benchmark shares.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// Times make(), which builds one whole document in memory and returns its
// bytes, and reports the bytes per document beside the time.
template <typename Make>
void measuredocument(benchmark::State& state, Make make)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = make();
        benchmark::DoNotOptimize(text.data());
        bytes = text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
