#include "pdf/generaltext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "pdf/matherror.h"
#include "pdf/x87.h"

namespace tarvelin {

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

std::string fixedtextgeneral(long double v)
{
    const tarvelin::extendedprecision precision;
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
    std::from_chars(buf + significant + 2 + (buf[significant + 2] == '+' ? 1 : 0), res.ptr, exp10);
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

}  // namespace tarvelin
