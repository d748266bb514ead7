#include "svg/svgsurface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "pdf/matherror.h"
#include "pdf/pdfstring.h"
#include "pdf/utf8.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

// The PDF's units: begindoc's page is 3.6 units to the millimetre, a line
// width of 1 is a tenth of a millimetre, a label's size is in points.
constexpr extended unitspermm = 3.6L;
constexpr double mmperpoint = 25.4 / 72;

// The PDF's dash, "[2 2] 0 d" in points.
constexpr std::string_view dasharray = "0.7056 0.7056";

// Bézier handles of a quarter circle, as the PDF writer draws its circles.
constexpr extended circlefactor = 0.5522847L;

// The XML text of a label's WinAnsi bytes (winansitext: labels are UTF-8,
// made the bytes the PDF's fonts show), as the same characters in UTF-8;
// bytes with no character there, and control characters, which XML cannot
// hold, become U+FFFD.
constexpr std::array<char16_t, 32> winansi80 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

void appendescaped(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    appendutf8(out, 0xFFFD);
                } else if (c < 0x80) {
                    out += ch;
                } else if (c < 0xA0) {
                    appendutf8(out, winansi80[c - 0x80]);
                } else {
                    appendutf8(out, c);
                }
        }
    }
}

// The Symbol font's lowercase Greek letters by their codes 'a' to 'z'.
constexpr std::array<char16_t, 26> symbolgreek = {
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
    0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
    0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
};

// A Symbol label's text with its Greek letters as Unicode; any other
// character as a label's.
void appendgreek(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            appendutf8(out, symbolgreek[static_cast<std::size_t>(ch - 'a')]);
        } else {
            appendescaped(out, std::string_view(&ch, 1));
        }
    }
}

// The writer's fonts F1 to F14 as SVG font attributes.
struct fontstyle {
    std::string_view family;
    bool bold;
    bool italic;
};

constexpr std::string_view courier = "Courier, 'Courier New', 'Liberation Mono', monospace";
constexpr std::string_view times = "Times, 'Times New Roman', 'Liberation Serif', serif";

const fontstyle* fontfor(const std::string& font)
{
    static const std::array<fontstyle, 14> styles = {{
        {courier, false, false},
        {courier, true, false},
        {courier, false, true},
        {courier, true, true},
        {svgsansfamily, false, false},
        {svgsansfamily, true, false},
        {svgsansfamily, false, true},
        {svgsansfamily, true, true},
        {times, false, false},
        {times, true, false},
        {times, false, true},
        {times, true, true},
        {"Symbol", false, false},
        {"ZapfDingbats, Dingbats", false, false},
    }};
    if (font.size() < 2 || font.size() > 3 || font[0] != 'F' || font[1] == '0') {
        return nullptr;
    }
    int n = 0;
    for (std::size_t i = 1; i < font.size(); ++i) {
        if (font[i] < '0' || font[i] > '9') {
            return nullptr;
        }
        n = n * 10 + (font[i] - '0');
    }
    return n >= 1 && n <= 14 ? &styles[static_cast<std::size_t>(n - 1)] : nullptr;
}

// A length's text in millimetres: at most four decimals, no trailing zeros.
// Anything past a kilometre has no place on a page and would lose its
// decimals; it is refused like the PDF's scientific form.
char* writenumber(char* out, double mm)
{
    if (!std::isfinite(mm)) {
        throw EInvalidOp();
    }
    if (!(std::fabs(mm) < 1e12)) {
        throw EOverflow();
    }
    // Ten-thousandths rounded half away from zero, as llround does, without
    // the library call: a minus its whole part is exact in double.
    const double a = std::fabs(mm * 10000);
    // Signed conversions: one instruction each, and a is below 2^54.
    auto n = static_cast<std::int64_t>(a);
    n += a - static_cast<double>(n) >= 0.5 ? 1 : 0;
    if (mm < 0 && n != 0) {
        *out++ = '-';
    }
    auto whole = static_cast<std::uint64_t>(n) / 10000;
    const auto fraction = static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) % 10000);
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Digits put together in a register, first char in the lowest byte, and
    // stored at once: pieces stored apart and read back whole wait for the
    // stores to drain.
    static_assert(std::endian::native == std::endian::little);
    const auto pair = [](std::uint32_t v) {
        std::uint16_t p = 0;
        std::memcpy(&p, pairs + 2 * v, 2);
        return static_cast<std::uint32_t>(p);
    };
    if (whole < 10000) {
        // The usual case, a page's millimetres: four digits at once, the
        // leading zeros shifted out.
        const auto w = static_cast<std::uint32_t>(whole);
        const int count = 1 + (w >= 10) + (w >= 100) + (w >= 1000);
        const std::uint32_t digits = (pair(w / 100) | pair(w % 100) << 16) >> (8 * (4 - count));
        std::memcpy(out, &digits, 4);
        out += count;
    } else {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        while (count > 0) {
            *out++ = digits[--count];
        }
    }
    if (fraction != 0) {
        // Four decimals written, the trailing zeros then dropped.
        *out = '.';
        const std::uint32_t digits = pair(fraction / 100) | pair(fraction % 100) << 16;
        std::memcpy(out + 1, &digits, 4);
        const int zeros = (fraction % 10 == 0) + (fraction % 100 == 0) + (fraction % 1000 == 0);
        out += 5 - zeros;
    }
    return out;
}

std::string numbertext(double mm)
{
    char buffer[32];
    return {buffer, writenumber(buffer, mm)};
}

void checkfinite(std::initializer_list<extended> values)
{
    for (const extended v : values) {
        if (!std::isfinite(v)) {
            throw EInvalidOp();
        }
    }
}

constexpr std::string_view tail = "</g>\n</svg>\n";

}  // namespace

svgsurface::svgsurface()
{
    begindoc(0, 0, 0, 1, 0, 1);
}

svgsurface::state svgsurface::saved() const
{
    return {body.size(), open, opencolor, opendashed, pathfilled, pathfill};
}

void svgsurface::restore(const state& s)
{
    body.resize(s.size);
    open = s.open;
    opencolor = s.color;
    opendashed = s.dashed;
    pathfilled = s.pathfilled;
    pathfill = s.pathfill;
}

void svgsurface::begindoc(extended width, extended height, extended xleft, extended xright,
                          extended ybottom, extended ytop)
{
    const tarvelin::extendedprecision precision;
    checkfinite({width, height, xleft, xright, ybottom, ytop});
    if (xleft == xright || ybottom == ytop) {
        throw EZeroDivide();
    }
    const extended widthmm = width / unitspermm;
    const extended heightmm = height / unitspermm;
    const extended sx = widthmm / (xright - xleft);
    const extended sy = -heightmm / (ytop - ybottom);
    checkfinite({sx, sy});
    const std::string w = numbertext(static_cast<double>(widthmm));
    const std::string h = numbertext(static_cast<double>(heightmm));
    head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h +
        "\">\n"
        "<g fill=\"none\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
        "stroke-miterlimit=\"10\" font-family=\"" +
        std::string(svgsansfamily) + "\" xml:space=\"preserve\">\n";
    // A new mapping: the lattice texts kept for the last page are not this one's.
    latticex.worlds.clear();
    latticey.worlds.clear();
    xmiddle = static_cast<double>((xleft + xright) / 2);
    xscale = static_cast<double>(sx);
    xhalf = static_cast<double>(widthmm / 2);
    ymiddle = static_cast<double>((ybottom + ytop) / 2);
    yscale = static_cast<double>(sy);
    yhalf = static_cast<double>(heightmm / 2);
    body.clear();
    body.reserve(65536);
    open = element::none;
    widthtext = "0.2";
    greek = nextgreek;
    nextgreek = false;
}

void svgsurface::symbolownencoding(bool own)
{
    nextgreek = own;
}

double svgsurface::xmm(const extended& x) const
{
    return (static_cast<double>(x) - xmiddle) * xscale + xhalf;
}

double svgsurface::ymm(const extended& y) const
{
    return (static_cast<double>(y) - ymiddle) * yscale + yhalf;
}

void svgsurface::number(double mm)
{
    char buffer[32];
    body.append(buffer, writenumber(buffer, mm));
}

void svgsurface::point(char op, const extended& x, const extended& y)
{
    char buffer[72];
    char* p = buffer;
    *p++ = op;
    p = writenumber(p, xmm(x));
    *p++ = ' ';
    p = writenumber(p, ymm(y));
    body.append(buffer, p);
}

void svgsurface::colour(TColor color)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto [red, green, blue] = channelsof(colortorgb(color));
    const char text[7] = {'#',
                          hex[red >> 4],
                          hex[red & 15],
                          hex[green >> 4],
                          hex[green & 15],
                          hex[blue >> 4],
                          hex[blue & 15]};
    body.append(text, 7);
}

void svgsurface::closeelement()
{
    // A path that was never ended is stroked as it stands.
    if (open != element::none) {
        body += "\"/>\n";
    }
    open = element::none;
}

void svgsurface::openlines(TColor color, bool dashed)
{
    if (open == element::lines && color == opencolor && dashed == opendashed) {
        return;
    }
    closeelement();
    body += "<path stroke=\"";
    colour(color);
    body += "\" stroke-width=\"";
    body += widthtext;
    if (dashed) {
        body += "\" stroke-dasharray=\"";
        body += dasharray;
    }
    body += "\" d=\"";
    open = element::lines;
    opencolor = color;
    opendashed = dashed;
}

void svgsurface::linewidth(extended width)
{
    const tarvelin::extendedprecision precision;
    checkfinite({width});
    const extended mm = std::max(width / 10, svghairline);
    std::string text = numbertext(static_cast<double>(mm));
    if (text != widthtext) {
        closeelement();
        widthtext = std::move(text);
    }
}

void svgsurface::drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                          extended y2)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        openlines(color, dashed);
        point('M', x1, y1);
        point('L', x2, y2);
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                               extended y2)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        const std::string from = numbertext(ymm(y1));
        const std::string to = numbertext(ymm(y2));
        openlines(color, dashed);
        for (const extended& x : xs) {
            body += 'M';
            number(xmm(x));
            body += ' ';
            body += from;
            body += 'V';
            body += to;
        }
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                                 std::span<const extended> ys)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        const std::string from = numbertext(xmm(x1));
        const std::string to = numbertext(xmm(x2));
        openlines(color, dashed);
        for (const extended& y : ys) {
            body += 'M';
            body += from;
            body += ' ';
            number(ymm(y));
            body += 'H';
            body += to;
        }
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::openpath(TColor strokecolor)
{
    closeelement();
    body += "<path stroke=\"";
    colour(strokecolor);
    body += "\" stroke-width=\"";
    body += widthtext;
    body += "\" d=\"";
    open = element::path;
    pathfilled = false;
}

void svgsurface::startpath(TColor strokecolor, TColor fillcolor, extended x, extended y)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        openpath(strokecolor);
        pathfill = fillcolor;
        point('M', x, y);
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::lineto(extended x, extended y)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        // Without a path to go on, the line starts one.
        const bool going = open == element::path;
        point(going ? 'L' : 'M', x, y);
        if (!going) {
            restore(before);
            openpath(opencolor);
            point('M', x, y);
        }
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                                extended y3)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        if (open != element::path) {
            openpath(opencolor);
            point('M', x1, y1);
        }
        point('C', x1, y1);
        point(' ', x2, y2);
        point(' ', x3, y3);
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::endpath(bool closed, bool filled)
{
    if (open == element::none) {
        return;
    }
    if (closed) {
        body += 'Z';
    }
    if (filled) {
        body += "\" fill=\"";
        colour(pathfill);
    }
    body += "\"/>\n";
    open = element::none;
}

void svgsurface::textsof(numbertexts& into, std::span<const double> mms)
{
    into.chars.resize(mms.size() * 32);
    into.ends.resize(mms.size());
    char* const start = into.chars.data();
    char* p = start;
    for (std::size_t i = 0; i < mms.size(); ++i) {
        p = writenumber(p, mms[i]);
        into.ends[i] = static_cast<std::uint32_t>(p - start);
    }
}

template <typename Mm>
void svgsurface::latticetexts::make(std::span<const extended> values, Mm mm)
{
    // The same values bit for bit: the texts stand.
    if (!worlds.empty() && samebits(values, worlds)) {
        return;
    }
    worlds.clear();
    std::vector<double> mms(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        mms[i] = mm(values[i]);
    }
    textsof(texts, mms);
    worlds.assign(values.begin(), values.end());
}

// Each position's text once, then the lines as drawline writes them; where a
// position fails, the lines go one by one, so that the ones before the
// failing line are written as they would have been.
void svgsurface::drawlatticelines(TColor color, std::span<const extended> xs,
                                  std::span<const extended> ys, std::span<const latticeline> lines)
{
    const tarvelin::extendedprecision precision;
    try {
        latticex.make(xs, [&](const extended& x) { return xmm(x); });
        latticey.make(ys, [&](const extended& y) { return ymm(y); });
    } catch (...) {
        surface::drawlatticelines(color, xs, ys, lines);
        return;
    }
    const numbertexts& xtexts = latticex.texts;
    const numbertexts& ytexts = latticey.texts;
    if (lines.empty()) {
        return;
    }
    openlines(color, solidline);
    for (const latticeline& l : lines) {
        body += 'M';
        body += xtexts[l.x1];
        body += ' ';
        body += ytexts[l.y1];
        body += 'L';
        body += xtexts[l.x2];
        body += ' ';
        body += ytexts[l.y2];
    }
}

// The five x and five y texts of a dot's points worked out once for each
// column and each row, then every dot's path as startpath, addcurvetopath
// and endpath write it; where a text fails, the dots go one by one.
void svgsurface::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          extended diameter)
{
    const tarvelin::extendedprecision precision;
    if (xs.empty() || ys.empty()) {
        return;
    }
    const dotshape dot(diameter);
    numbertexts xtexts;  // the five of column i from slot 5 i
    numbertexts ytexts;
    try {
        // The five positions of every dot's column and row, in millimetres.
        const auto mmof = [&](const std::vector<extended>& places, bool across) {
            std::vector<double> mm(places.size());
            for (std::size_t i = 0; i < places.size(); ++i) {
                mm[i] = across ? xmm(places[i]) : ymm(places[i]);
            }
            return mm;
        };
        textsof(xtexts, mmof(dot.placesabout(xs, true), true));
        textsof(ytexts, mmof(dot.placesabout(ys, false), false));
    } catch (...) {
        surface::drawdots(color, xs, ys, diameter);
        return;
    }
    // What openpath writes before the path and endpath after it.
    closeelement();
    std::string pathhead = "<path stroke=\"";
    std::string pathtail = "Z\" fill=\"";
    {
        const std::size_t before = body.size();
        colour(color);
        const std::string hex = body.substr(before);
        body.resize(before);
        pathhead += hex + "\" stroke-width=\"" + widthtext + "\" d=\"";
        pathtail += hex + "\"/>\n";
    }
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const auto x = [&](int k) { return xtexts[5 * i + static_cast<std::size_t>(k)]; };
            const auto y = [&](int k) { return ytexts[5 * j + static_cast<std::size_t>(k)]; };
            body += pathhead;
            body += 'M';
            body += x(0);
            body += ' ';
            body += y(0);
            for (const auto& c : dotshape::curves) {
                for (int p = 0; p < 3; ++p) {
                    body += p == 0 ? 'C' : ' ';
                    body += x(c[2 * p]);
                    body += ' ';
                    body += y(c[2 * p + 1]);
                }
            }
            body += pathtail;
        }
    }
    open = element::none;
    pathfilled = false;
    pathfill = color;
}

void svgsurface::circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy,
                                extended r, TColor fillcolor)
{
    const tarvelin::extendedprecision precision;
    checkfinite({r * circlefactor});
    const extended k = r * circlefactor;
    const state before = saved();
    try {
        startpath(strokecolor, fillcolor, cx, cy + r);
        addcurvetopath(cx + k, cy + r, cx + r, cy + k, cx + r, cy);
        addcurvetopath(cx + r, cy - k, cx + k, cy - r, cx, cy - r);
        addcurvetopath(cx - k, cy - r, cx - r, cy - k, cx - r, cy);
        addcurvetopath(cx - r, cy + k, cx - k, cy + r, cx, cy + r);
        endpath(true, filled);
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                           extended y2, TColor fillcolor)
{
    const tarvelin::extendedprecision precision;
    const state before = saved();
    try {
        startpath(strokecolor, fillcolor, x1, y1);
        body += 'H';
        number(xmm(x2));
        body += 'V';
        number(ymm(y2));
        body += 'H';
        number(xmm(x1));
        endpath(true, filled);
    } catch (...) {
        restore(before);
        throw;
    }
}

void svgsurface::textout(const std::string& text, const std::string& font, extended x, extended y,
                         std::int32_t size, TColor color, extended angle)
{
    const tarvelin::extendedprecision precision;
    const bool greekletters = greek && font == fonts::symbol;
    const fontstyle* style = fontfor(greekletters ? std::string(fonts::helvetica) : font);
    if (style == nullptr) {
        throw EInvalidFont(font);
    }
    checkfinite({angle});
    const std::string px = numbertext(xmm(x));
    const std::string py = numbertext(ymm(y));
    const std::string sizetext = numbertext(static_cast<double>(size) * mmperpoint);
    // The PDF turns counter-clockwise with y up; SVG's y runs down.
    const std::string degrees = angle == 0 ? std::string()
                                           : numbertext(-static_cast<double>(std::fmod(
                                                 angle * 180 / std::numbers::pi_v<extended>, 360)));
    closeelement();
    body += "<text x=\"";
    body += px;
    body += "\" y=\"";
    body += py;
    body += "\" font-size=\"";
    body += sizetext;
    if (style->family != svgsansfamily) {
        body += "\" font-family=\"";
        body += style->family;
    }
    if (style->bold) {
        body += "\" font-weight=\"bold";
    }
    if (style->italic) {
        body += "\" font-style=\"italic";
    }
    body += "\" fill=\"";
    colour(color);
    if (angle != 0) {
        body += "\" transform=\"rotate(";
        body += degrees;
        body += ' ';
        body += px;
        body += ' ';
        body += py;
        body += ')';
    }
    body += "\">";
    // The text is UTF-8, shown as the PDF's WinAnsi shows it.
    const std::string bytes = winansitext(text);
    if (greekletters) {
        appendgreek(body, bytes);
    } else {
        appendescaped(body, bytes);
    }
    body += "</text>\n";
}

void svgsurface::enddoc()
{
    closeelement();
}

std::string svgsurface::text() const
{
    std::string out;
    out.reserve(head.size() + body.size() + 8 + tail.size());
    out += head;
    out += body;
    if (open != element::none) {
        out += "\"/>\n";
    }
    out += tail;
    return out;
}

}  // namespace tarvelin
