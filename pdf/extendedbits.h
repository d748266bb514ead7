// An extended value rounded to a double from its bits, in integers.
// Internal to the page writer.
//
// The coordinate memo already holds a world value's bits for its lookup; a
// value it has not seen needs the value as a double next. The x87 way there
// stores the value and loads it back, a round trip through memory on the
// longest chain of a page; the integer way works on the bits in registers.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pdf/extended.h"

namespace tarvelin {

// static_cast<double>(world) for the value whose 64-bit significand and
// sign-and-exponent are given, rounded to nearest, ties to even (the x87
// unit's default). Values whose double is not normal (zero, subnormal, out
// of range, NaN, infinity) and encodings without the explicit leading bit
// take the x87 conversion.
inline double extendedtodouble(std::uint64_t significand, std::uint16_t top, const extended& world)
{
    // Extended exponent bias 16383, double bias 1023: 16383 - 1023 = 15360.
    const int exponent = static_cast<int>(top & 0x7FFF) - 15360;
    if (exponent >= 1 && exponent <= 2046 && (significand >> 63) != 0) [[likely]] {
        const std::uint64_t kept = significand >> 11;  // 53 bits, the leading one included
        const std::uint64_t rest = significand & 0x7FF;
        const std::uint64_t up = rest > 0x400 || (rest == 0x400 && (kept & 1) != 0) ? 1 : 0;
        // A carry out of the fraction moves into the exponent, as rounding
        // up to the next power of two should; past the largest double it
        // gives infinity, as the x87 store does.
        const std::uint64_t bits = (static_cast<std::uint64_t>(top >> 15) << 63) +
                                   (static_cast<std::uint64_t>(exponent) << 52) +
                                   (kept & ((std::uint64_t{1} << 52) - 1)) + up;
        return std::bit_cast<double>(bits);
    }
    return static_cast<double>(world);
}

// The bits of an extended value: its 64-bit significand, and its sign and
// exponent. Tests on them cost less than the x87 unit's comparisons.
struct extendedparts {
    std::uint64_t significand;
    std::uint16_t top;
};
inline extendedparts partsof(const extended& v)
{
    extendedparts parts{};
    std::memcpy(&parts.significand, &v, 8);
    std::memcpy(&parts.top, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return parts;
}

// v != 0: anything but +0 and -0.
inline bool nonzero(const extended& v)
{
    const extendedparts parts = partsof(v);
    return parts.significand != 0 || (parts.top & 0x7FFF) != 0;
}

// std::isfinite(v); zeros and normal numbers from their bits, anything else
// by the unit.
inline bool finitevalue(const extended& v)
{
    const extendedparts parts = partsof(v);
    const unsigned exponent = parts.top & 0x7FFFu;
    if ((exponent == 0 && parts.significand == 0) ||
        (exponent != 0 && exponent != 0x7FFF && (parts.significand >> 63) != 0)) [[likely]] {
        return true;
    }
    return std::isfinite(v);
}

}  // namespace tarvelin
