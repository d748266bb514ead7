// Bytes in, values out: the reading the fuzz programs share. Past the end
// every read gives zeros, so that any input decodes to something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

class bytereader {
public:
    bytereader(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}

    [[nodiscard]] bool done() const { return pos >= size; }

    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    unsigned word() { return byte() | (static_cast<unsigned>(byte()) << 8); }

    // A value of type T from its first `bytes` bytes, the rest zero.
    template <typename T>
    T raw(std::size_t bytes = sizeof(T))
    {
        T v{};
        unsigned char buf[sizeof(T)] = {};
        for (std::size_t i = 0; i < bytes && i < sizeof(T); ++i) {
            buf[i] = byte();
        }
        std::memcpy(&v, buf, sizeof(T));
        return v;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

}  // namespace fuzzing
