#include <benchmark/benchmark.h>

#include "bench/registry.h"

int main(int argc, char** argv)
{
    registerours();
#ifdef TARVELIN_BENCH_HARU
    registerharu();
#endif
#ifdef TARVELIN_BENCH_MUPDF
    registermupdf();
#endif
#ifdef TARVELIN_BENCH_QT
    registerqt();
#endif
#ifdef TARVELIN_BENCH_PODOFO
    registerpodofo();
#endif
#ifdef TARVELIN_BENCH_CAIRO
    registercairo();
#endif
    registerfloor();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
