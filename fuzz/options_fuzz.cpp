// libFuzzer entry: every input is one command line of tarvelin-cli.
#include <cstdlib>

#include "fuzz/optionsprogram.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runoptionsprogram(data, size);
    return 0;
}
