// One fuzz input as the head of a request to tarvelin-web, as any bytes:
// the plainest ones are read without the HTTP library, and their answer's
// head written the library's way. Either the head is left to the library,
// or it is read into views of itself that make sense and its answer's head
// is one well-formed HTTP/1.1 head with the body's length; otherwise it
// aborts.
#pragma once

#include <cstddef>
#include <cstdint>

void runhttpprogram(const std::uint8_t* data, std::size_t size);
