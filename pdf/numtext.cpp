#include "pdf/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pdf/matherror.h"

namespace {

constexpr int significant = 18;  // digits of the exact decimal the rounding starts from
constexpr int maxkept = 6;       // significant digits a fixed text keeps
constexpr int decimals = 4;

static_assert(std::numeric_limits<long double>::digits == 64,
              "the number texts need the 80-bit extended type");

// Values whose scaled fraction lies within this of one half go the general
// way. It is far wider than both the error of one extended multiplication
// (below 1e-13 here) and the band in which rounding to 18 digits first can
// turn a fraction just under one half into a half (5e-13 at most).
constexpr long double tiemargin = 1e-9L;

// Writes k / 10^s with four decimals, s from 0 to 4; k below 10^7.
char* scaledchars(char* out, bool negative, std::uint32_t k, int s)
{
    char buf[16];
    char* const end = buf + sizeof buf;
    char* p = end;
    for (int i = s; i < decimals; ++i) {
        *--p = '0';
    }
    for (int i = 0; i < s; ++i) {
        *--p = static_cast<char>('0' + k % 10);
        k /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k != 0);
    if (negative) {
        *--p = '-';
    }
    const auto length = static_cast<std::size_t>(end - p);
    std::memcpy(out, p, length);
    return out + length;
}

char* copychars(char* out, const std::string& text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

char* fixedchars(char* out, long double v)
{
    if (!std::isfinite(v)) {
        throw EInvalidOp();
    }
    // The short way for magnitudes below 999999, where the text is always
    // the fixed form: scale so that the last kept digit is the units digit,
    // round to a whole number, and write it. Only a value that is nearly a
    // tie needs the 18-digit decimal to decide.
    const long double a = std::fabs(v);
    if (a < 999999.0L) {
        long double scale = 1;
        int s = 0;
        if (a < 100) {
            scale = 1e4L;
            s = 4;
        } else if (a < 1e3L) {
            scale = 1e3L;
            s = 3;
        } else if (a < 1e4L) {
            scale = 1e2L;
            s = 2;
        } else if (a < 1e5L) {
            scale = 10;
            s = 1;
        }
        const long double q = a * scale;  // below 1e6, so the sum below keeps it whole
        // Adding 2^63 leaves the nearest whole number of q in the significand.
        const long double shifted = q + 0x1p63L;
        const long double nearest = shifted - 0x1p63L;
        if (std::fabs(q - nearest) < 0.5L - tiemargin) {
            std::uint64_t significand = 0;
            std::memcpy(&significand, &shifted, sizeof significand);
            const auto k = static_cast<std::uint32_t>(significand - (std::uint64_t{1} << 63));
            if (k == 0) {
                return copychars(out, "0.0000");
            }
            return scaledchars(out, v < 0, k, s);
        }
    }
    return copychars(out, fixedtextgeneral(v));
}

char* coordchars(char* out, long double v)
{
    if (!std::isfinite(v)) {
        throw EInvalidOp();
    }
    if (std::fabs(v) < 1e-5L) {
        *out = '0';
        return out + 1;
    }
    return fixedchars(out, v);
}

std::string fixedtext(long double v)
{
    char buf[numbertextroom];
    return std::string(buf, fixedchars(buf, v));
}

std::string fixedtextgeneral(long double v)
{
    if (!std::isfinite(v)) {
        throw EInvalidOp();
    }
    if (v == 0) {
        return "0.0000";
    }
    const bool negative = v < 0;

    // |v| as d.ddddddddddddddddde±X, correctly rounded to 18 digits.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v),
                                   std::chars_format::scientific, significant - 1);
    char digits[significant];
    digits[0] = buf[0];
    for (int i = 1; i < significant; ++i) {
        digits[i] = buf[i + 1];  // skip the point
    }
    int exp10 = 0;
    std::from_chars(buf + significant + 2 + (buf[significant + 2] == '+' ? 1 : 0), res.ptr,
                    exp10);
    int e = exp10 + 1;  // digits before the point

    const int n = std::min(e + decimals, maxkept);
    if (n < 0) {
        return "0.0000";
    }
    char kept[maxkept + 1];
    int count = n;
    for (int i = 0; i < n; ++i) {
        kept[i] = digits[i];
    }
    if (digits[n] >= '5') {
        int i = n - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++kept[i];
        } else {
            kept[0] = '1';
            count = 1;
            ++e;
        }
    }
    bool allzero = true;
    for (int i = 0; i < count; ++i) {
        allzero = allzero && kept[i] == '0';
    }
    if (allzero) {
        return "0.0000";
    }

    std::string out;
    out.reserve(16);
    if (negative) {
        out += '-';
    }
    if (e > maxkept) {
        int last = count;
        while (last > 1 && kept[last - 1] == '0') {
            --last;
        }
        out += kept[0];
        if (last > 1) {
            out += '.';
            out.append(kept + 1, kept + last);
        }
        out += 'E';
        out += std::to_string(e - 1);
        return out;
    }
    if (e <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < e; ++i) {
            out += i < count ? kept[i] : '0';
        }
    }
    out += '.';
    int written = 0;
    for (int i = e; i < 0; ++i, ++written) {
        out += '0';
    }
    for (int i = std::max(e, 0); i < count && written < decimals; ++i, ++written) {
        out += kept[i];
    }
    for (; written < decimals; ++written) {
        out += '0';
    }
    return out;
}

std::string coordtext(long double v)
{
    char buf[numbertextroom];
    return std::string(buf, coordchars(buf, v));
}

std::string colorpart(unsigned value)
{
    // Truncation of value / 255 * 1000 + 0.5 in extended precision.
    const auto k = static_cast<unsigned>(static_cast<long double>(value) / 255 * 1000 + 0.5L);
    std::string out = std::to_string(k / 1000);
    unsigned frac = k % 1000;
    if (frac != 0) {
        out += '.';
        const char d[3] = {static_cast<char>('0' + frac / 100),
                           static_cast<char>('0' + frac / 10 % 10),
                           static_cast<char>('0' + frac % 10)};
        int len = 3;
        while (d[len - 1] == '0') {
            --len;
        }
        out.append(d, d + len);
    }
    return out;
}
