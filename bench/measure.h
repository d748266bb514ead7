// The loop every whole-document benchmark shares.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "bench/pagescript.h"

// With TARVELIN_BENCH_DUMP set to a folder, the last document of a named
// benchmark is kept there as name.pdf, to be looked at.
inline void dumpdocument(std::string_view name, const std::string& text)
{
    const char* folder = std::getenv("TARVELIN_BENCH_DUMP");
    if (name.empty() || folder == nullptr || *folder == '\0') {
        return;
    }
    std::ofstream(std::string(folder) + "/" + std::string(name) + ".pdf", std::ios::binary) << text;
}

// Times make(), which builds one whole document in memory and returns its
// bytes, and reports the bytes per document beside the time. A library that
// fails shows as a failed benchmark with its message, never as a time.
template <typename Make>
void measuredocument(benchmark::State& state, Make make, std::string_view name = {})
{
    std::string last;
    try {
        for (auto _ : state) {
            std::string text = make();
            benchmark::DoNotOptimize(text.data());
            last.swap(text);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["bytes"] = static_cast<double>(last.size());
    dumpdocument(name, last);
}

// A peer library drawing our paper of that name: the page's steps are read
// from our document once, then make(script) builds the peer's whole
// document from them on every iteration.
template <typename Make>
void peerpage(benchmark::State& state, std::string_view library, std::string_view paper, Make make)
{
    bench::pagescript script;
    try {
        script = bench::paperscript(paper);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    measuredocument(
        state, [&] { return make(script); }, std::string(library) + "-" + std::string(paper));
}

// The papers every peer that can write labels draws; the ones without
// labels draw the millimetre page only.
inline constexpr std::string_view labelledpapers[] = {"millimeter", "log", "loglog", "normal"};
// The probability papers beyond the four, drawn by libharu as the peer.
inline constexpr std::string_view probabilitypapers[] = {"lognormal", "weibull", "gumbel"};
// The papers of plane figures, their circles and arcs as paths of curves:
// libharu and MuPDF draw the same paths as the peers.
inline constexpr std::string_view figurepapers[] = {"quad",  "dots",    "isometric", "hex",
                                                    "polar", "ternary", "smith"};

// Registers run(state, paper) as "<prefix>/<paper>" for every paper above.
template <typename Run>
void registereverypaper(std::string_view prefix, Run run)
{
    for (const auto& list : {std::span<const std::string_view>(labelledpapers),
                             std::span<const std::string_view>(probabilitypapers),
                             std::span<const std::string_view>(figurepapers)}) {
        for (const std::string_view paper : list) {
            benchmark::RegisterBenchmark((std::string(prefix) + "/" + std::string(paper)).c_str(),
                                         run, paper)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}
