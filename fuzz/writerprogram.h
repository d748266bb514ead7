// The writer's fuzz program: turns arbitrary bytes into a sequence of tpdf
// calls and checks every call and every finished document. Shared by the
// libFuzzer target and by the corpus replay that the ordinary build runs.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the program the bytes decode to. Any broken promise of the writer
// (a call that threw something undocumented, appended lines and then threw,
// or a document qpdf does not read without a warning) prints what happened
// and aborts the process, so the fuzzer records the input.
void runwriterprogram(const std::uint8_t* data, std::size_t size);
