// The two places where the numbers touch the x87 unit itself: rounding an
// extended value to a whole number, and the precision control that every
// extended computation depends on. Internal to the core.
#pragma once

#include <cmath>
#include <cstdint>

#include "pdf/extended.h"

namespace tarvelin {

#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool hasx87 = true;
#else
inline constexpr bool hasx87 = false;
#endif

// The whole number nearest to q, or one next to it under another rounding
// mode; callers check how far it is from q.
inline std::int64_t roundedinteger(long double q)
{
#if defined(__x86_64__) || defined(__i386__)
    // Straight from the x87 stack, with the rounding mode in force.
    std::int64_t k = 0;
    asm("fistpll %0" : "=m"(k) : "t"(q) : "st");
    return k;
#else
    return std::llrint(q);
#endif
}

// The x87 control word; 0 where there is no x87 unit.
inline std::uint16_t x87controlword()
{
    std::uint16_t word = 0;
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
#endif
    return word;
}

inline void setx87controlword([[maybe_unused]] std::uint16_t word)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fldcw %0" : : "m"(word) : "memory");
#endif
}

// Precision control, bits 8 and 9 of the control word: 64-bit significands
// when both are set (53 bits is 10, 24 bits 00).
// static_cast<int>(std::floor(x)), without the two switches of the x87
// rounding mode that floor and the conversion each make (they cost more than
// the rest of a small page's arithmetic).
inline int floortoint(long double x)
{
    if (!(x >= -2147483647.0L && x < 2147483647.0L)) {
        return static_cast<int>(std::floor(x));
    }
    // The double rounds to nearest; where it rounded up to a whole number
    // past x, one less.
    int n = static_cast<int>(static_cast<double>(x));
    if (static_cast<long double>(n) > x) {
        --n;
    }
    return n;
}

inline constexpr std::uint16_t x87precisionbits = 0x0300;

// For its lifetime the x87 unit computes with 64-bit significands, as the
// document numbers need, whatever the caller set (Windows' own default is 53
// bits, and a library may change it); the caller's control word comes back
// at the end. Where it is already so, this costs one store of the control
// word. The "memory" clobbers keep the extended work, which reads its
// operands from memory, between the two.
class extendedprecision {
public:
    extendedprecision()
    {
        if constexpr (hasx87) {
            saved = x87controlword();
            if ((saved & x87precisionbits) != x87precisionbits) [[unlikely]] {
                setx87controlword(static_cast<std::uint16_t>(saved | x87precisionbits));
                restore = true;
            }
        }
    }
    ~extendedprecision()
    {
        if (restore) [[unlikely]] {
            setx87controlword(saved);
        }
    }
    extendedprecision(const extendedprecision&) = delete;
    extendedprecision& operator=(const extendedprecision&) = delete;

private:
    std::uint16_t saved = 0;
    bool restore = false;
};

}  // namespace tarvelin
