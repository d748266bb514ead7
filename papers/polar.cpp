// Polar paper: concentric circles every 5 mm, heavier every centimetre, and
// radial lines every degree, heavier and labelled every ten, counted
// counter-clockwise from 0 to the right or up; the radii are labelled along
// the 0 degree line. With decades the radius is logarithmic instead: the
// centre is 1 and each decade is a ring of equal width. The circle's centre
// is the page's centre and its radius whole centimetres.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "papers/scales.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended labelroom = 0.6L;  // the angle labels outside the circle
constexpr int smallestradius = 3;     // the degree lines start 2 cm out
constexpr int labelsize = 7;
constexpr int radiussize = 6;

int radiusof(const pageframe& frame)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    return static_cast<int>(
        std::floor(std::min(room.halfwidth, room.halfheight) - labelroom + 1e-9L));
}

// The rays' ends as whole degrees' cosines and sines, the same on every
// page: the circle's symmetry makes the cosine of a and of -a the same
// value, and the sine of a and of 180 - a, and two such rays start equally
// far out (their angles add up to a multiple of ten), so they share their
// ends' position on that axis and half the positions are worked out and
// written. Position 2k of a page's table is a ray's start, 2k + 1 its end:
// across at the cosine of k = 0 ... 180 degrees, up at the sine of k - 90.
struct raytable {
    // A start's distance from the centre times the cosine or sine (0, 1 or
    // 2 cm: exact products), and the cosine or sine itself for the end.
    std::array<extended, 181> xstarts;
    std::array<extended, 181> cosines;
    std::array<extended, 181> ystarts;
    std::array<extended, 181> sines;
    // Every tenth ray heavy, the rest fine, each in the order of its angle.
    std::array<surface::latticeline, 36> heavy;
    std::array<surface::latticeline, 324> fine;

    static const raytable& of(bool zeroup)
    {
        static const std::array<raytable, 2> tables = [] {
            const tarvelin::extendedprecision precision;
            return std::array<raytable, 2>{raytable(0), raytable(90)};
        }();
        return tables[zeroup ? 1 : 0];
    }

private:
    explicit raytable(std::uint32_t zero)
    {
        std::array<bool, 181> seenx{};
        std::array<bool, 181> seeny{};
        for (std::uint32_t v = 0, h = 0, f = 0; v < 360; ++v) {
            const std::uint32_t a = (v + zero) % 360;
            const std::uint32_t across = a <= 180 ? a : 360 - a;
            const std::uint32_t up = a <= 90 ? a + 90 : a < 270 ? 270 - a : a - 270;
            const extended from = v % 10 == 0 ? 0 : v % 5 == 0 ? 1 : 2;
            if (!seenx[across]) {
                seenx[across] = true;
                cosines[across] = figures::cosdegrees(static_cast<int>(a));
                xstarts[across] = from * cosines[across];
            }
            if (!seeny[up]) {
                seeny[up] = true;
                sines[up] = figures::sindegrees(static_cast<int>(a));
                ystarts[up] = from * sines[up];
            }
            const surface::latticeline ray{2 * across, 2 * up, 2 * across + 1, 2 * up + 1};
            (v % 10 == 0 ? heavy[h++] : fine[f++]) = ray;
        }
    }
};

}  // namespace

void checkpolarpaper(const pageframe& frame, const paperoptions& options)
{
    const int radius = radiusof(frame);
    // A ring of 1.5 cm a decade still shows the circles 9 and 10 apart.
    const extended needed =
        std::max<extended>(smallestradius, options.decades != 0 ? 1.5L * options.decades : 0);
    if (radius < needed) {
        const extended side = 20 * (std::ceil(needed) + labelroom);
        refusefigure("polar", side, side, frame);
    }
}

void drawpolarpaper(surface& pdf, TColor color, const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const int radius = radiusof(frame);
    const extended R = radius;
    const int zero = options.zeroup ? 90 : 0;
    const auto point = [&](int degrees, extended r) {
        return std::pair<extended, extended>{room.cx + r * figures::cosdegrees(degrees + zero),
                                             room.cy + r * figures::sindegrees(degrees + zero)};
    };
    frame.begin(pdf);
    // Heavy: the outer circle, the ten-degree lines and each centimetre (or decade).
    std::vector<extended> heavyradii;
    std::vector<extended> fineradii;
    const int decades = options.decades;
    const extended decadelength = decades != 0 ? R / decades : 0;
    if (decades == 0) {
        for (int halfcm = 1; halfcm <= 2 * radius; ++halfcm) {
            (halfcm % 2 == 0 ? heavyradii : fineradii).push_back(static_cast<extended>(halfcm) / 2);
        }
    } else {
        for (int d = 0; d < decades; ++d) {
            // 2 to 9; the decade's end, 10, is heavy.
            for (std::size_t n = 1; n < 9; ++n) {
                fineradii.push_back((static_cast<extended>(d) + scales::mainlogs()[n]) *
                                    decadelength);
            }
            heavyradii.push_back(static_cast<extended>(d + 1) * decadelength);
        }
    }
    figures::circles(pdf, color, room.cx, room.cy, heavyradii);
    // Both sets of rays over one lattice, the fine ones reusing the heavy
    // ones' positions' texts; the rays' table (above) halves the positions.
    const raytable& table = raytable::of(options.zeroup);
    std::array<extended, 2 * 181> rayxs;
    std::array<extended, 2 * 181> rayys;
    {
        // Into their places with no call in the loop, so that the constants
        // stay in the x87 registers.
        const extended cx = room.cx;
        const extended cy = room.cy;
        for (std::size_t k = 0; k < 181; ++k) {
            rayxs[2 * k] = cx + table.xstarts[k];
            rayxs[2 * k + 1] = cx + R * table.cosines[k];
            rayys[2 * k] = cy + table.ystarts[k];
            rayys[2 * k + 1] = cy + R * table.sines[k];
        }
    }
    const std::span<const surface::latticeline> heavy = table.heavy;
    const std::span<const surface::latticeline> fine = table.fine;
    pdf.drawlatticelines(color, rayxs, rayys, heavy);
    // The degree labels' texts and their offsets from their centres, the
    // same on every page.
    struct degreelabel {
        std::string text;
        figures::labeloffset offset;
    };
    static const figures::turn upright(0);
    static const std::array<degreelabel, 36> degreelabels = [] {
        std::array<degreelabel, 36> labels;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i].text = std::to_string(10 * i);
            labels[i].offset = figures::offsetfor(labels[i].text, labelsize, upright);
        }
        return labels;
    }();
    for (int v = 0; v < 360; v += 10) {
        const auto [x, y] = point(v, R + 0.3L);
        const degreelabel& label = degreelabels[static_cast<std::size_t>(v / 10)];
        figures::centredlabel(pdf, color, label.text, x, y, labelsize, upright, label.offset);
    }
    // The radii along the 0 degree line, just on its counter-clockwise side,
    // reading outwards.
    const figures::turn along(options.zeroup ? figures::pi / 2 : 0);
    const auto radiuslabel = [&](const std::string& text, extended r) {
        const extended w = scales::helveticawidth(text, radiussize);
        const extended off = scales::digitheight(radiussize) / 2 + 0.05L;
        const auto [x, y] = point(0, r - 0.05L - w / 2);
        const extended nx = options.zeroup ? -off : 0;
        const extended ny = options.zeroup ? 0 : off;
        figures::centredlabel(pdf, color, text, x + nx, y + ny, radiussize, along);
    };
    if (decades == 0) {
        for (int cm = 1; cm <= radius; ++cm) {
            radiuslabel(std::to_string(cm), cm);
        }
    } else {
        // Each label ends just inside its circle; 10 matters most, then 2 and
        // 5, then 3; every decade is the same, so one decade decides.
        static constexpr std::array<int, 10> rank = {9, 1, 2, 3, 1, 3, 3, 3, 3, 0};
        std::vector<scales::scalelabel> wanted;
        for (std::size_t n = 1; n < 10; ++n) {
            const std::string& text = scales::decadetexts()[n];
            wanted.push_back({text,
                              scales::mainlogs()[n] * decadelength - 0.05L -
                                  scales::helveticawidth(text, radiussize),
                              rank[n]});
        }
        // The decade's 10 against the next decade's 2 as well.
        wanted.push_back({scales::decadetexts()[1],
                          decadelength + scales::mainlogs()[1] * decadelength - 0.05L -
                              scales::helveticawidth(scales::decadetexts()[1], radiussize),
                          rank[1]});
        const std::vector<bool> shown =
            scales::fittinglabels(wanted, radiussize, scales::separation);
        for (int d = 0; d < decades; ++d) {
            for (std::size_t n = 1; n < 10; ++n) {
                if (shown[n - 1]) {
                    radiuslabel(scales::decadetexts()[n],
                                (static_cast<extended>(d) + scales::mainlogs()[n]) * decadelength);
                }
            }
        }
    }
    pdf.linewidth(0.01L);
    figures::circles(pdf, color, room.cx, room.cy, fineradii);
    pdf.drawlatticelines(color, rayxs, rayys, fine);
    pdf.enddoc();
}

}  // namespace tarvelin
