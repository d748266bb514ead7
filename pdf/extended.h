// The number type of every page computation: the x87 80-bit extended type,
// 64-bit significand. The documents' digits are those of this type, so a
// target whose long double is anything else must not build.
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace tarvelin {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "Tarvelin needs long double to be the 80-bit x87 extended type "
              "(x86-64 Linux or MinGW-w64); the document numbers would change otherwise");

using extended = long double;

// Whether a and b hold the same values bit for bit (the last six bytes of an
// extended are padding): a table of positions worked out for a and kept
// still stands for b.
inline bool samebits(std::span<const extended> a, std::span<const extended> b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const extended& x, const extended& y) {
               return std::memcmp(&x, &y, 10) == 0;
           });
}

}  // namespace tarvelin
