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

// Values whose scaled fraction lies within this of one half go the general
// way. It is far wider than both the error of the one extended
// multiplication below (under 1e-13) and the band in which rounding to 18
// digits first can turn a fraction just under one half into a half (5e-13 at
// most).
inline constexpr double tiemargin = 1e-9;

// Exact in float, so they load quickly.
inline constexpr float scales[] = {1, 10, 100, 1e3f, 1e4f};

// k / 10^s with four decimals, s from 0 to 4 and k at most 10^6. May write
// up to 16 chars, more than the text.
char* scaledchars(char* out, bool negative, std::uint32_t k, int s);
// fixedtextgeneral(v) written into out; throws EInvalidOp for NaN or infinity.
char* generalchars(char* out, long double v);

}  // namespace numtextdetail

char* fixedchars(char* out, long double v)
{
    // The short way for magnitudes below 999999, where the text is always
    // the fixed form: scale so that the last kept digit is the units digit,
    // round to a whole number, and write it. Only a value that is nearly a
    // tie needs the 18-digit decimal to decide; NaN and infinity fail the
    // first test and are refused there. Everything stays on the x87 stack:
    // reading an extended value's bits right after storing it is slow.
    const long double a = std::fabs(v);
    if (a < 999999.0f) {
        const int s = 4 - (a >= 100.0f) - (a >= 1e3f) - (a >= 1e4f) - (a >= 1e5f);
        const long double q = a * numtextdetail::scales[s];  // below 1e6
        // Adding 2^63 leaves the nearest whole number of q in the significand.
        const long double nearest = (q + 0x1p63f) - 0x1p63f;
        if (std::fabs(q - nearest) < 0.5 - numtextdetail::tiemargin) {
            // A whole number below 2^53 goes through double exactly.
            const auto k = static_cast<std::uint32_t>(static_cast<double>(nearest));
            return numtextdetail::scaledchars(out, v < 0 && k != 0, k, s);
        }
    }
    return numtextdetail::generalchars(out, v);
}

char* coordchars(char* out, long double v)
{
    // NaN fails the test and goes on to be refused by fixedchars.
    if (std::fabs(v) < 1e-5L) {
        *out = '0';
        return out + 1;
    }
    return fixedchars(out, v);
}

// A colour component 0..255 as a fraction of 255, to three decimals in
// shortest form: 0 gives "0", 51 gives "0.2", 255 gives "1".
std::string colorpart(unsigned value);
