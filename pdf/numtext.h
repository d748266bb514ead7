// Number texts of the document. None of them depends on the process locale:
// the separator is always '.'.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

// Four decimals, at most six significant digits, scientific form from a
// million on (1234567 gives 1.23457E6). Throws EInvalidOp for NaN or infinity.
std::string fixedtext(long double v);

// The same text worked out the long way, from |v| as an 18-digit decimal.
// fixedtext takes a shorter route for ordinary values; this one is kept to
// check that route against.
std::string fixedtextgeneral(long double v);

// A page coordinate: "0" below 1e-5 in magnitude, otherwise fixedtext.
std::string coordtext(long double v);

// The same texts written into out, which must have room for
// numbertextroom chars (they may write past the end of the text within that
// room); they return the end of the text. Inline, because the
// page writer calls them for every coordinate and an extended argument is
// costly to pass.
inline constexpr std::size_t numbertextroom = 32;
inline char* fixedchars(char* out, long double v);
inline char* coordchars(char* out, long double v);

namespace numtextdetail {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the number texts need the 80-bit extended type");

using uint128 = unsigned __int128;

// The magnitude of an extended value as one number: biased exponent above
// the 64-bit significand. For finite values whose significand's top bit
// matches the exponent (every value arithmetic gives), these keys are
// ordered as the magnitudes are.
struct magnitude {
    uint128 key;
    unsigned exponent;
    std::uint64_t significand;
};

inline magnitude magnitudeof(long double v)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    const unsigned exponent = top & 0x7FFFu;
    return {static_cast<uint128>(exponent) << 64 | significand, exponent, significand};
}

// The key of a positive constant, worked out by the compiler.
constexpr uint128 keyof(long double c)
{
    int e = 0;
    while (c >= 2) {
        c /= 2;
        ++e;
    }
    while (c < 1) {
        c *= 2;
        --e;
    }
    return static_cast<uint128>(16383 + e) << 64 | static_cast<std::uint64_t>(c * 0x1p63L);
}

inline constexpr uint128 keytiny = keyof(1e-6L);      // below: always 0.0000
inline constexpr uint128 keyzero = keyof(1e-5L);      // below: a coordinate is "0"
inline constexpr uint128 keylarge = keyof(999999.0L);  // from here on: the long way
inline constexpr uint128 keydecades[] = {keyof(100), keyof(1e3L), keyof(1e4L), keyof(1e5L)};
inline constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000};

// A scaled fraction within 2^-30 (about 1e-9) of one half goes the general
// way: the band in which rounding to 18 digits first can turn a fraction
// just under one half into a half is 5e-13 wide at most.
inline constexpr int tiebits = 30;

// k / 10^s with four decimals, s from 0 to 4 and k at most 10^6. May write
// up to 16 chars, more than the text.
char* scaledchars(char* out, bool negative, std::uint32_t k, int s);
// fixedtextgeneral(v) written into out; throws EInvalidOp for NaN or infinity.
char* generalchars(char* out, long double v);

// fixedchars for v whose magnitude is m.
inline char* fixedchars(char* out, long double v, const magnitude& m)
{
    // The short way for magnitudes from 1e-6 to below 999999 with a proper
    // significand: scale |v| exactly, in integers, so that the last kept
    // digit is the units digit, round half up and write the whole number.
    // Only a near-tie needs the 18-digit decimal to decide. NaN, infinity and
    // odd encodings fail the first test and take the long way too.
    const bool normal = (m.significand >> 63) != 0;
    if (m.key < keytiny && (normal || m.exponent == 0)) {
        std::memcpy(out, "0.0000", 6);
        return out + 6;
    }
    if (m.key >= keylarge || !normal) {
        return generalchars(out, v);
    }
    const int s = 4 - (m.key >= keydecades[0]) - (m.key >= keydecades[1]) -
                  (m.key >= keydecades[2]) - (m.key >= keydecades[3]);
    // |v| * 10^s = significand * 10^s / 2^shift, shift from 44 to 83.
    const int shift = 16383 + 63 - static_cast<int>(m.exponent);
    const uint128 scaled = static_cast<uint128>(m.significand) * powers[s];
    const uint128 fraction = scaled & ((static_cast<uint128>(1) << shift) - 1);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    const uint128 offhalf = fraction >= half ? fraction - half : half - fraction;
    if (offhalf >> (shift - tiebits) == 0) {
        return generalchars(out, v);
    }
    const auto k = static_cast<std::uint32_t>(scaled >> shift) + (fraction >= half ? 1u : 0u);
    const bool negative = (m.exponent != 0 || m.significand != 0) && std::signbit(v);
    return scaledchars(out, negative && k != 0, k, s);
}

}  // namespace numtextdetail

char* fixedchars(char* out, long double v)
{
    return numtextdetail::fixedchars(out, v, numtextdetail::magnitudeof(v));
}

char* coordchars(char* out, long double v)
{
    const numtextdetail::magnitude m = numtextdetail::magnitudeof(v);
    // Anything not finite or oddly encoded goes on to fixedchars, which refuses it.
    if (m.key < numtextdetail::keyzero && ((m.significand >> 63) != 0 || m.exponent == 0)) {
        *out = '0';
        return out + 1;
    }
    return numtextdetail::fixedchars(out, v, m);
}

// A colour component 0..255 as a fraction of 255, to three decimals in
// shortest form: 0 gives "0", 51 gives "0.2", 255 gives "1".
std::string colorpart(unsigned value);
