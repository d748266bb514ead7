// How the number texts are worked out: the fixed-point route that settles
// nearly every value in integers after one multiplication, and the checks
// that send every other value to the reference route of pdf/generaltext.h.
// Internal to the core; callers use pdf/numtext.h.
//
// Why the short route gives the reference route's text
// ----------------------------------------------------
// The fixed text of v keeps four decimals and at most six significant
// digits, rounding half up. Below 999999 in magnitude it is never in the
// scientific form, so it is fixed by the integer |v| * 10^4 rounded at the
// last kept digit. The route works with
//
//     Q = |v| * 10^4 * 2^20        (fractionbits = 20 bits after the point)
//
// scale = 10^4 * 2^20 = 625 * 2^24 is exact, even in float. Q < 999999 *
// scale < 2^54. The x87 product |v| * scale has a 64-bit significand, so it
// is off by less than 2^-10 units of Q; rounding it to the whole number q
// adds at most one unit under any rounding mode. The reference route first
// rounds |v| to 18 significant digits, which moves it by at most 5e-18 |v|,
// less than 0.06 units of Q. So where q is at least two units away from a
// tie, both routes round the same way.
//
//   tiemargin = 16 units: the short route decides only where q is at least
//     this far from a tie (about 1.5e-11 of the last kept digit); the rest
//     go the long way. Sixteen leaves ample room over the two units needed.
//
// The page writer also estimates coordinates in double precision
// (pdf/axis.h) and gives approxcoordchars the estimate with an error bound:
//
// From the estimate a of |v| the kept digits are k = t + 1/2 rounded down,
// t = a * 10^(4 - m), m the digits dropped beyond the fourth decimal (one
// from 100 on, two from 1000 on, ...), so t is below 10^6 + 1 and k fits the
// short text. In double, t + 1/2 is off from its exact value by less than
// error * 10^(4 - m) (the estimate's bound) plus two roundings of 2^-53 of
// it; the reference route's rounding to 18 digits moves it by 5e-18 t more.
//
//   estimatedkept = 2^-51: covers the two roundings and the 18 digits, per
//     unit of t + 1/2.
//   estimatedfloor = 1e-12: an absolute term for what the bound leaves out
//     (the bound itself is worked out in double), far below a kept digit.
//
// Where the fraction of t + 1/2 is further from a whole number than
// error * 10^(4 - m) + estimatedkept (t + 1/2) + estimatedfloor, every value
// the exact one can be rounds to the same k.
//
//   relativeerror = 8 * 2^-53: the axis's double route (world and middle
//     rounded to double, the difference, the ratio from the page size and
//     the window, the product) has at most six roundings, each off by half a
//     unit of its result, 2^-53 relative; the extended mapping it stands for
//     has its own roundings 2^11 times smaller. Eight units of 2^-53 of the
//     terms' magnitudes cover all of them.
//   subnormalfloor = 1e-290: a world value below the normal doubles loses
//     relative precision when converted; this absolute term in the bound
//     covers that loss, far below any digit a text keeps.
//
// A figure drawn scaled (pageaxis::writescaled with the units' doubles)
// gives the batch w = c' + r' u' in double, c', r' and u' the doubles of the
// extended c, r and u, for the extended value W = c + r u. With p = r u,
// each double step off by 2^-53 of its result and each extended one by
// 2^-64: |w - W| <= 2^-53 (1.001 |c| + 3.001 |p| + 1.001 |w|), and
// |p| <= 1.0001 (|w| + 2 |c|), so |w - W| <= 2^-53 (7.01 |c| + 4.01 |w|).
// With an offset o, W = (c + r u) + o and w = (c' + r' u') + o': two more
// roundings and the offset's, |w - W| <= 2^-53 (7.01 |c| + 5.03 |w| +
// 5.03 |o|).
//
//   scaledspread = 2^-49: twice 8 units of 2^-53, per unit of |c|, of |o|
//     and of |w|; times the ratio, it widens the bound's fixed and world
//     terms.
//   scaledfloor = 1e-300: an absolute term for a product below the normal
//     doubles, whose roundings are absolute, 2^-1075 each.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pdf/extended.h"
#include "pdf/generaltext.h"
#include "pdf/x87.h"

namespace tarvelin {

// The texts of pdf/numtext.h written into out, which must have room for
// numbertextroom chars (they may write past the end of the text within that
// room); they return the end of the text. Inline, because the
// page writer calls them for every coordinate and an extended argument is
// costly to pass.
inline constexpr std::size_t numbertextroom = 32;
inline char* fixedchars(char* out, long double v);
inline char* coordchars(char* out, long double v);

// coordchars of a value known only as v, within error of it: the text when
// every value that close has the same one, otherwise nullptr. What it writes
// is never in the scientific form.
inline char* approxcoordchars(char* out, double v, double error);

inline char* pdffixedchars(char* out, long double v);
inline char* pdfcoordchars(char* out, long double v);

namespace numtextdetail {

// The constants derived at the top of this file.
inline constexpr int fractionbits = 20;
inline constexpr float scale = 1e4f * (1 << fractionbits);
static_assert(static_cast<double>(scale) == 10485760000.0, "the scale must be exact");
inline constexpr std::uint64_t tiemargin = 16;
inline constexpr double estimatedkept = 0x1p-51;
inline constexpr double estimatedfloor = 1e-12;
inline constexpr double relativeerror = 8 * 0x1p-53;
inline constexpr double subnormalfloor = 1e-290;
inline constexpr double scaledspread = 0x1p-49;
inline constexpr double scaledfloor = 1e-300;

// "00" to "99".
inline constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// k / 10^s with four decimals, s from 0 to 4 and k at most 10^6. Writes 16
// chars, more than the text.
inline char* scaledchars(char* out, bool negative, std::uint32_t k, int s)
{
    static_assert(std::endian::native == std::endian::little);
    static constexpr std::uint32_t powers[] = {1, 10, 100, 1000, 10000};
    // k / 10^s as k * ceil(2^40 / 10^s) / 2^40, exact for every k below 2^40 / 10^4.
    static constexpr std::uint64_t inverses[] = {
        std::uint64_t{1} << 40, ((std::uint64_t{1} << 40) + 9) / 10,
        ((std::uint64_t{1} << 40) + 99) / 100, ((std::uint64_t{1} << 40) + 999) / 1000,
        ((std::uint64_t{1} << 40) + 9999) / 10000};
    const auto whole = static_cast<std::uint32_t>((k * inverses[s]) >> 40);  // below 10^6
    const std::uint32_t frac = (k - whole * powers[s]) * powers[4 - s];

    // The text is put together in one register, first char in the lowest
    // byte, and stored at once: cheaper than char by char, and whoever reads
    // it next gets it from one store.
    const auto pair = [](std::uint32_t v) {
        std::uint16_t p = 0;
        std::memcpy(&p, pairs + 2 * v, 2);
        return static_cast<std::uint64_t>(p);
    };
    const std::uint64_t fracchars = pair(frac / 100) | pair(frac % 100) << 16;
    const std::uint64_t wholechars =
        pair(whole / 10000) | pair(whole / 100 % 100) << 16 | pair(whole % 100) << 32;
    const int digits =
        1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) + (whole >= 100000);
    const int sign = negative ? 1 : 0;
    // In two 64-bit halves, every shift below 64: sign and whole digits take
    // at most 7 bytes, and the point and four decimals start at byte 1 to 7.
    // (A 128-bit value shifted by a variable amount costs a test and two
    // conditional moves per shift.)
    const int point = sign + digits;
    const std::uint64_t tail = '.' | fracchars << 8;  // 5 bytes
    const std::uint64_t low = static_cast<std::uint64_t>(negative ? '-' : 0) |
                              (wholechars >> (8 * (6 - digits))) << (8 * sign) |
                              tail << (8 * point);
    const std::uint64_t high = tail >> (64 - 8 * point);
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
    return out + point + 5;
}

// Throws EOverflow when the text from out to end is in the scientific form.
void refusescientific(const char* out, const char* end);

}  // namespace numtextdetail

namespace numtextdetail {

// The fixed text of Q = |v| * 10^4 * 2^20, known to within margin units of
// Q: written into out when no value that close can round the other way,
// otherwise nullptr and nothing is decided.
inline char* roundedchars(char* out, bool negative, std::uint64_t q, std::uint64_t margin)
{
    const std::uint64_t whole4 = q >> fractionbits;  // |v| * 10^4, cut
    // Digits dropped beyond the four decimals: six significant digits at most.
    const int m =
        (whole4 >= 1000000) + (whole4 >= 10000000) + (whole4 >= 100000000) + (whole4 >= 1000000000);
    static constexpr std::uint64_t units[] = {
        std::uint64_t{1} << fractionbits, std::uint64_t{10} << fractionbits,
        std::uint64_t{100} << fractionbits, std::uint64_t{1000} << fractionbits,
        std::uint64_t{10000} << fractionbits};
    const std::uint64_t unit = units[m];
    // Round half up at that unit: k = floor((q + unit / 2) / unit).
    const std::uint64_t r = q + unit / 2;
    // r >> 20 is below 2^35; this multiply-and-shift divides it by 10^m
    // exactly in that range.
    static constexpr std::uint64_t inverses[] = {
        std::uint64_t{1} << 50, ((std::uint64_t{1} << 50) + 9) / 10,
        ((std::uint64_t{1} << 50) + 99) / 100, ((std::uint64_t{1} << 50) + 999) / 1000,
        ((std::uint64_t{1} << 50) + 9999) / 10000};
    // The product's halves are shifted as 64-bit values: shifted as one
    // 128-bit value, the quotient went through the stack on its way.
    const unsigned __int128 product =
        static_cast<unsigned __int128>(r >> fractionbits) * inverses[m];
    const std::uint64_t k =
        static_cast<std::uint64_t>(product >> 64) << 14 | static_cast<std::uint64_t>(product) >> 50;
    const std::uint64_t rest = r - k * unit;  // how far past the tie q lies
    if (rest >= margin && rest < unit - margin) {
        return scaledchars(out, negative && k != 0, static_cast<std::uint32_t>(k), 4 - m);
    }
    return nullptr;
}

}  // namespace numtextdetail

char* fixedchars(char* out, long double v)
{
    // The short way for magnitudes below 999999, where the text is always
    // the fixed form, in integers after one multiplication. Only a value
    // that is nearly a tie needs the 18-digit decimal to decide; NaN and
    // infinity fail the first test and are refused there.
    const long double a = std::fabs(v);
    if (a < 999999.0f) {
        using namespace numtextdetail;
        const auto q =
            static_cast<std::uint64_t>(tarvelin::roundedinteger(a * scale));  // below 2^54
        if (char* end = roundedchars(out, v < 0, q, tiemargin)) {
            return end;
        }
    }
    return numtextdetail::generalchars(out, v);
}

char* approxcoordchars(char* out, double v, double error)
{
    using namespace numtextdetail;
    const double a = std::fabs(v);
    // Both tests fail for NaN and infinity.
    if (!(a < 999000.0 && std::fabs(a - 1e-5) > error && error < 1e-6)) {
        return nullptr;
    }
    if (a < 1e-5) {
        *out = '0';
        return out + 1;
    }
    // The kept digits k: t + 1/2 rounded down, t = a * 10^(4 - m) with m the
    // digits dropped beyond the fourth decimal (the top of this file says
    // why this decides only what the exact value would).
    const int m = (a >= 100.0) + (a >= 1000.0) + (a >= 1e4) + (a >= 1e5);
    static constexpr double kept[] = {1e4, 1e3, 1e2, 1e1, 1};
    const double p = kept[m];
    const double half = a * p + 0.5;
    // Signed conversion: one instruction, and half is far below 2^63.
    const auto k = static_cast<std::int64_t>(half);
    const double rest = half - static_cast<double>(k);
    const double margin = error * p + estimatedkept * half + estimatedfloor;
    if (!(rest > margin && rest < 1 - margin)) {
        return nullptr;
    }
    return scaledchars(out, v < 0 && k != 0, static_cast<std::uint32_t>(k), 4 - m);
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

char* pdffixedchars(char* out, long double v)
{
    char* end = fixedchars(out, v);
    // Only the general route, for magnitudes from 999999 on, can write an exponent.
    if (!(std::fabs(v) < 999999.0f)) {
        numtextdetail::refusescientific(out, end);
    }
    return end;
}

char* pdfcoordchars(char* out, long double v)
{
    char* end = coordchars(out, v);
    if (!(std::fabs(v) < 999999.0f)) {
        numtextdetail::refusescientific(out, end);
    }
    return end;
}

}  // namespace tarvelin
