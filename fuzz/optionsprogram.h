// One fuzz input as a command line of tarvelin-cli: the bytes split at NUL
// into arguments. Each either is a usage error or makes every paper it
// names, in memory, on the page it asks for; anything else aborts.
#pragma once

#include <cstddef>
#include <cstdint>

void runoptionsprogram(const std::uint8_t* data, std::size_t size);
