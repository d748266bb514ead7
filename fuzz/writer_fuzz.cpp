// libFuzzer entry: every input is one program of page-writer calls.
#include <cstdlib>

#include "fuzz/writerprogram.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Documents carry a fixed creation date, so a finding replays exactly.
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runwriterprogram(data, size);
    return 0;
}
