// Each benchmark source registers its own benchmarks; the peers only exist
// when their library was found at configure time.
#pragma once

void registerours();
void registerfloor();
#ifdef TARVELIN_BENCH_HARU
void registerharu();
#endif
#ifdef TARVELIN_BENCH_MUPDF
void registermupdf();
#endif
#ifdef TARVELIN_BENCH_QT
void registerqt();
#endif
#ifdef TARVELIN_BENCH_PODOFO
void registerpodofo();
#endif
#ifdef TARVELIN_BENCH_CAIRO
void registercairo();
#endif
