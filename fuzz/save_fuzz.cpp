// libFuzzer entry: every input is a scratch folder's state, a name and a document to save.
#include "fuzz/saveprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runsaveprogram(data, size);
    return 0;
}
