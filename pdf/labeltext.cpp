#include "pdf/labeltext.h"

#include <charconv>
#include <cmath>

#include "pdf/x87.h"

namespace tarvelin {

std::string colorpart(unsigned value)
{
    // Truncation of value / 255 * 1000 + 0.5 in extended precision.
    const tarvelin::extendedprecision precision;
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

}  // namespace tarvelin
