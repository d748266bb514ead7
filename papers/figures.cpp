#include "papers/figures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "papers/figurepapers.h"
#include "papers/scales.h"
#include "pdf/x87.h"

namespace tarvelin::figures {

sheet sheetof(const pageframe& frame)
{
    return {1 + static_cast<extended>(frame.fieldwidth) / 2,
            1 + static_cast<extended>(frame.fieldheight) / 2, frame.roomwidth / 2,
            frame.roomheight / 2};
}

extended segmenterror(extended sweep)
{
    const tarvelin::extendedprecision precision;
    const extended s = std::sin(sweep / 4);
    const extended c = std::cos(sweep / 4);
    return 2 * s * s * s * s * s * s / (27 * c * c);
}

cosine cosandsine(extended a)
{
    // pi/2 as p1 + p2 + p3: 32, 32 and 64 bits, so that n p1 and n p2 are
    // exact for every n below 2^32 and a - n p1 is too.
    constexpr extended p1 = 0xc90fdaa2p-31L;
    constexpr extended p2 = 0x85a308d3p-65L;
    constexpr extended p3 = 0x98cc51701b839a25p-132L;
    constexpr extended twooverpi = 0xa2f9836e4e44152ap-64L;
    if (!(std::fabs(a) < 0x1p30L)) {
        return {std::cos(a), std::sin(a)};
    }
    const extended n = std::rint(a * twooverpi);
    const extended r = ((a - n * p1) - n * p2) - n * p3;
    const extended cr = std::cos(r);
    const extended sr = std::sin(r);
    switch (static_cast<long long>(n) & 3) {
        case 0:
            return {cr, sr};
        case 1:
            return {-sr, cr};
        case 2:
            return {-cr, -sr};
        default:
            return {sr, -cr};
    }
}

arcsteps stepsof(extended a0, extended a1)
{
    const tarvelin::extendedprecision precision;
    const extended sweep = a1 - a0;
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / longestsegment)));
    const extended step = sweep / n;
    const extended k = 4 * std::tan(step / 4) / 3;
    // The first and the last end from their own angles, so the arc starts
    // and ends exactly where asked; those between are the one before turned
    // by the step, four products instead of a cosine and a sine each. After
    // the sixteen steps of a circle they are within 1e-17 of their own
    // angles' values, far below the 0.0001 of a coordinate's text.
    const cosine first = cosandsine(a0);
    const cosine turn = cosandsine(step);
    const cosine last = cosandsine(a1);
    std::vector<extended> xs{first.c};
    std::vector<extended> ys{first.s};
    xs.reserve(1 + 3 * static_cast<std::size_t>(n));
    ys.reserve(1 + 3 * static_cast<std::size_t>(n));
    // Each segment's two control points and its end.
    cosine from = first;
    for (int i = 1; i <= n; ++i) {
        const cosine to =
            i < n ? cosine{from.c * turn.c - from.s * turn.s, from.s * turn.c + from.c * turn.s}
                  : last;
        xs.push_back(from.c - k * from.s);
        ys.push_back(from.s + k * from.c);
        xs.push_back(to.c + k * to.s);
        ys.push_back(to.s - k * to.c);
        xs.push_back(to.c);
        ys.push_back(to.s);
        from = to;
    }
    return {unitpoints(std::move(xs), std::move(ys))};
}

namespace {

// A whole circle's steps are the same for every circle: worked out once.
const arcsteps& wholecircle()
{
    static const arcsteps whole = [] {
        const tarvelin::extendedprecision inner;
        return stepsof(0, 2 * pi);
    }();
    return whole;
}

}  // namespace

void arc(surface& pdf, TColor color, extended cx, extended cy, extended r, extended a0, extended a1,
         bool start)
{
    const tarvelin::extendedprecision precision;
    if (a0 == 0 && a1 == 2 * pi) {
        arc(pdf, color, cx, cy, r, wholecircle(), start);
    } else {
        arc(pdf, color, cx, cy, r, stepsof(a0, a1), start);
    }
}

void arc(surface& pdf, TColor color, extended cx, extended cy, extended r, const arcsteps& steps,
         bool start)
{
    // The surface scales and moves the unit circle's points itself.
    if (start) {
        pdf.scaledpath(color, clWhite, cx, cy, r, steps.path);
    } else {
        pdf.addscaledcurvestopath(cx, cy, r, steps.path.xs().subspan(1),
                                  steps.path.ys().subspan(1));
    }
}

void circle(surface& pdf, TColor color, extended cx, extended cy, extended r)
{
    circles(pdf, color, cx, cy, {&r, 1});
}

void circles(surface& pdf, TColor color, extended cx, extended cy, std::span<const extended> radii)
{
    std::vector<surface::scaledfigure> all;
    all.reserve(radii.size());
    for (const extended& r : radii) {
        all.push_back({cx, cy, r, &wholecircle().path, true, false});
    }
    pdf.scaledpaths(color, clWhite, all);
}

namespace {

// sin of 0 to 45 degrees; the rest of the circle is reflections of these.
extended firstoctant(int degrees, bool cosine)
{
    const extended rad = static_cast<extended>(degrees) * pi / 180;
    return cosine ? std::cos(rad) : std::sin(rad);
}

}  // namespace

namespace {

extended sinewholedegrees(int degrees)
{
    int d = degrees % 360;
    if (d < 0) {
        d += 360;
    }
    const bool negative = d >= 180;
    if (negative) {
        d -= 180;
    }
    if (d > 90) {
        d = 180 - d;
    }
    // 0 to 90 now.
    extended v = 0;
    if (d == 90) {
        v = 1;
    } else if (d == 0) {
        v = 0;
    } else if (d == 30) {
        v = 0.5L;
    } else if (d <= 45) {
        v = firstoctant(d, false);
    } else {
        v = firstoctant(90 - d, true);
    }
    return negative ? -v : v;
}

}  // namespace

extended sindegrees(int degrees)
{
    // A lookup: only the table's making computes, under its own precision.
    // Worked out once: every ray of the polar paper wants two of them.
    static const std::array<extended, 360> table = [] {
        const tarvelin::extendedprecision inner;
        std::array<extended, 360> t{};
        for (int d = 0; d < 360; ++d) {
            t[static_cast<std::size_t>(d)] = sinewholedegrees(d);
        }
        return t;
    }();
    // Most callers are within the one turn already: no division for them.
    const int d = degrees >= 0 && degrees < 360 ? degrees : ((degrees % 360) + 360) % 360;
    return table[static_cast<std::size_t>(d)];
}

extended cosdegrees(int degrees)
{
    return sindegrees(degrees + 90);
}

void segmentrun::reserve(std::size_t segments)
{
    xs.reserve(2 * segments);
    ys.reserve(2 * segments);
    lines.reserve(segments);
}

void segmentrun::draw(surface& pdf, TColor color) const
{
    pdf.drawlatticelines(color, xs, ys, lines);
}

turn::turn(extended a) : angle(a), c(1), s(0)
{
    const tarvelin::extendedprecision precision;
    if (a != 0) {
        const cosine cs = cosandsine(a);
        c = cs.c;
        s = cs.s;
    }
}

void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, extended angle)
{
    centredlabel(pdf, color, text, x, y, size, turn(angle));
}

labeloffset offsetfor(const std::string& text, int size, const turn& by)
{
    const tarvelin::extendedprecision precision;
    const extended w = scales::helveticawidth(text, size) / 2;
    const extended h = scales::digitheight(size) / 2;
    return {w * by.c, w * by.s, h * by.c, h * by.s};
}

void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, const turn& by)
{
    centredlabel(pdf, color, text, x, y, size, by, offsetfor(text, size, by));
}

namespace {

// Where a label centred on (x, y) starts.
struct labelstart {
    extended x;
    extended y;
};
labelstart startof(extended x, extended y, const labeloffset& offset)
{
    return {x - offset.wc + offset.hs, y - offset.ws - offset.hc};
}

}  // namespace

void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, const turn& by, const labeloffset& offset)
{
    const tarvelin::extendedprecision precision;
    const labelstart at = startof(x, y, offset);
    pdf.textout(text, scales::helveticafont, at.x, at.y, size, color, by.angle);
}

TColor lighter(TColor color)
{
    const rgbchannels c = channelsof(colortorgb(color));
    return fromchannels((c.red + 255 + 1) / 2, (c.green + 255 + 1) / 2, (c.blue + 255 + 1) / 2);
}

}  // namespace tarvelin::figures

namespace tarvelin {

extended parselength(std::string_view text, requestfield field, std::string_view what)
{
    const tarvelin::extendedprecision precision;
    std::string lower(text.substr(0, 200));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view number = lower;
    extended permm = 0;
    for (const auto& [unit, factor] :
         {std::pair<std::string_view, extended>{"mm", 1}, {"cm", 10}, {"in", 25.4L}}) {
        if (number.size() > unit.size() && number.substr(number.size() - unit.size()) == unit) {
            number.remove_suffix(unit.size());
            permm = factor;
            break;
        }
    }
    const auto refuse = [&](refusalkind kind, std::vector<std::string> more = {}) {
        more.insert(more.begin(), std::string(text));
        return pageerror(refusal{kind, field, std::move(more)}, what);
    };
    // Digits with at most one point between digits: no sign, no exponent.
    const std::size_t point = number.find('.');
    const bool plain = !number.empty() && number.front() != '.' && number.back() != '.' &&
                       (point == std::string_view::npos ||
                        number.find('.', point + 1) == std::string_view::npos) &&
                       std::all_of(number.begin(), number.end(),
                                   [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    double parsed = 0;
    if (!plain || number.size() > 30 ||
        std::from_chars(number.data(), number.data() + number.size(), parsed).ec != std::errc()) {
        throw refuse(refusalkind::notalengthunit);
    }
    const extended value = parsed;
    if (!(value > 0)) {
        throw refuse(refusalkind::lengthzero);
    }
    if (permm == 0) {
        throw refuse(refusalkind::lengthnounit);
    }
    const extended mm = value * permm;
    if (mm > largestside) {
        throw refuse(refusalkind::lengthtoolong, {mmtext(largestside)});
    }
    return mm;
}

int parseperinch(std::string_view text, std::string_view what)
{
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text.size() > 2 || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || !validperinch(n)) {
        throw pageerror(
            refusal{refusalkind::badperinch, requestfield::perinch, {std::string(text)}}, what);
    }
    return n;
}

bool parsezero(std::string_view text, std::string_view what)
{
    if (text != "right" && text != "up") {
        throw pageerror(refusal{refusalkind::badzero, requestfield::zero, {std::string(text)}},
                        what);
    }
    return text == "up";
}

void refusefigure(std::string_view paper, extended needwidth, extended needheight,
                  const pageframe& frame)
{
    throw pageerror(refusal{refusalkind::figurenoroom,
                            requestfield::none,
                            {std::string(paper), mmtext(needwidth), mmtext(needheight),
                             mmtext(frame.roomwidth * 10), mmtext(frame.roomheight * 10)}});
}

void checkpitch(std::string_view paper, extended pitch, extended finest, bool fits,
                const pageframe& frame)
{
    if (pitch < finest) {
        throw pageerror(refusal{refusalkind::pitchtoofine,
                                requestfield::pitch,
                                {std::string(paper), mmtext(pitch), mmtext(finest)}});
    }
    if (!fits) {
        throw pageerror(refusal{refusalkind::pitchtoocoarse,
                                requestfield::pitch,
                                {std::string(paper), mmtext(pitch), mmtext(frame.roomwidth * 10),
                                 mmtext(frame.roomheight * 10)}});
    }
}

}  // namespace tarvelin
