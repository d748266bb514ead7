// Number texts of the document. None of them depends on the process locale:
// the separator is always '.'.
#pragma once

#include <bit>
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

// coordchars of a value known only as v, within error of it: the text when
// every value that close has the same one, otherwise nullptr. What it writes
// is never in the scientific form.
inline char* approxcoordchars(char* out, double v, double error);

// fixedtext and coordtext for a document. PDF numbers have no exponent, so
// where those would write the scientific form these throw EOverflow.
std::string pdffixedtext(long double v);
std::string pdfcoordtext(long double v);
inline char* pdffixedchars(char* out, long double v);
inline char* pdfcoordchars(char* out, long double v);

namespace numtextdetail {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the number texts need the 80-bit extended type");

// |v| * 10^4 * 2^20 is rounded to a whole number Q: |v| * 10^4 in fixed
// point with 20 bits after the point. The one multiplication and the
// rounding are off by less than one unit of Q; rounding |v| to 18 digits
// first, as the general way does, moves a tie by less than 0.01 units.
inline constexpr int fractionbits = 20;
inline constexpr float scale = 1e4f * (1 << fractionbits);  // exact in float
// Within this many units of a tie the general way decides.
inline constexpr std::uint64_t tiemargin = 16;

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
    using chars16 = unsigned __int128;
    chars16 text = negative ? '-' : 0;
    text |= static_cast<chars16>(wholechars >> (8 * (6 - digits))) << (8 * sign);
    text |= static_cast<chars16>('.' | fracchars << 8) << (8 * (sign + digits));
    std::memcpy(out, &text, sizeof text);
    return out + sign + digits + 5;
}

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

// fixedtextgeneral(v) written into out; throws EInvalidOp for NaN or infinity.
char* generalchars(char* out, long double v);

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
    const int m = (whole4 >= 1000000) + (whole4 >= 10000000) + (whole4 >= 100000000) +
                  (whole4 >= 1000000000);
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
    const auto k = static_cast<std::uint64_t>(
        (static_cast<unsigned __int128>(r >> fractionbits) * inverses[m]) >> 50);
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
        const auto q = static_cast<std::uint64_t>(roundedinteger(a * scale));  // below 2^54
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
    // |v| * scale is below 2^54: the product is off by at most two units and
    // the conversion by one, and the exact value lies within error.
    const auto q = static_cast<std::uint64_t>(a * static_cast<double>(scale) + 0.5);
    const auto margin =
        tiemargin + 4 + static_cast<std::uint64_t>(error * static_cast<double>(scale));
    return roundedchars(out, v < 0, q, margin);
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

// A colour component 0..255 as a fraction of 255, to three decimals in
// shortest form: 0 gives "0", 51 gives "0.2", 255 gives "1".
std::string colorpart(unsigned value);

// General number text: the shortest form of v rounded to 15 significant
// digits, no trailing zeros, '.' as separator (0.05, 99.95, 12, -3.5).
// Scientific form (1.5E-7, 1E20) below 1e-5 in magnitude and from 1e15 on.
// NaN and infinity give "NAN", "INF" and "-INF".
std::string floattostr(double v);
