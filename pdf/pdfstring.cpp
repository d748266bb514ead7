#include "pdf/pdfstring.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvelin {

namespace {

// Windows-1252 bytes 0x80 to 0x9F and the characters they stand for; 0 marks a gap.
constexpr std::array<char32_t, 32> cp1252high = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

unsigned char towinansi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < cp1252high.size(); ++i) {
        if (cp1252high[i] != 0 && cp1252high[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return '?';
}

// Decodes one UTF-8 character at text[i], advancing i; a malformed
// sequence gives U+FFFD and consumes one byte.
char32_t nextchar(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return c;
}

}  // namespace

std::string pdfliteral(std::string_view utf8)
{
    // Written into room for the longest outcome, four bytes (an octal escape)
    // for every byte of the text, and cut to what was written.
    std::string out(4 * utf8.size(), '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = towinansi(nextchar(utf8, i));
        if (b == '\\' || b == '(' || b == ')') {
            *p++ = '\\';
            *p++ = static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            *p++ = '\\';
            *p++ = static_cast<char>('0' + (b >> 6));
            *p++ = static_cast<char>('0' + ((b >> 3) & 7));
            *p++ = static_cast<char>('0' + (b & 7));
        } else {
            *p++ = static_cast<char>(b);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::string winansitext(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        out += static_cast<char>(towinansi(nextchar(utf8, i)));
    }
    return out;
}

bool literalasis(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c <= 0x7E && c != '\\' && c != '(' && c != ')';
    });
}

}  // namespace tarvelin
