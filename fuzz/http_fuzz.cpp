// libFuzzer entry: every input is the head of one request to tarvelin-web.
#include <cstdlib>

#include "fuzz/httpprogram.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runhttpprogram(data, size);
    return 0;
}
