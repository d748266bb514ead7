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

}  // namespace

char* numtextdetail::generalchars(char* out, long double v)
{
    const std::string text = fixedtextgeneral(v);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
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

void numtextdetail::refusescientific(const char* out, const char* end)
{
    if (std::memchr(out, 'E', static_cast<std::size_t>(end - out)) != nullptr) {
        throw EOverflow();
    }
}

std::string pdffixedtext(long double v)
{
    char buf[numbertextroom];
    return std::string(buf, pdffixedchars(buf, v));
}

std::string pdfcoordtext(long double v)
{
    char buf[numbertextroom];
    return std::string(buf, pdfcoordchars(buf, v));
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

std::string floattostr(double v)
{
    constexpr int precision = 15;
    if (std::isnan(v)) {
        return "NAN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-INF" : "INF";
    }
    if (v == 0) {
        return "0";
    }
    // d.dddddddddddddde±X: correctly rounded and independent of the locale.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v),
                                   std::chars_format::scientific, precision - 1);
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, buf + 1 + precision);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const char* exptext = buf + precision + 2;  // after the 'e'
    if (*exptext == '+') {
        ++exptext;
    }
    int exp10 = 0;
    std::from_chars(exptext, res.ptr, exp10);

    std::string out = v < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exp10 < -5 || exp10 >= precision) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exp10);
        return out;
    }
    if (exp10 < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exp10 - 1), '0');
        out += digits;
        return out;
    }
    const int whole = exp10 + 1;
    if (count <= whole) {
        out += digits;
        out.append(static_cast<std::size_t>(whole - count), '0');
        return out;
    }
    out.append(digits, 0, static_cast<std::size_t>(whole));
    out += '.';
    out.append(digits, static_cast<std::size_t>(whole));
    return out;
}
