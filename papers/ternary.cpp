// Ternary paper: an equilateral triangle of whole centimetres a side, its
// base level, divided by lines of each of the three parts every 1 %,
// heavier every 10 %, centred on the page. With corners A (lower left), B
// (lower right) and C (top) a point of parts a + b + c = 1 is aA + bB + cC;
// the labels 10 ... 90 of a run along the base (right to left), of b down
// the right side and of c up the left side, each label turned to lie along
// its side and standing off it on the extension of its line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "papers/scales.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended halfroot3 = 0.86602540378443864676L;
constexpr extended labelroom = 0.6L;  // cm round the triangle for the labels
constexpr int smallestside = 10;      // cm: the 1 % lines 0.1 mm apart
constexpr int labelsize = 7;

int sideof(const pageframe& frame)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended across = 2 * (room.halfwidth - labelroom);
    const extended up = 2 * (room.halfheight - labelroom) / halfroot3;
    return figures::floorcount(std::min(across, up) + 1e-9L);
}

}  // namespace

void checkternarypaper(const pageframe& frame, const paperoptions& /*options*/)
{
    if (sideof(frame) < smallestside) {
        refusefigure("ternary", 10 * (smallestside + 2 * labelroom),
                     10 * (smallestside * halfroot3 + 2 * labelroom), frame);
    }
}

void drawternarypaper(surface& pdf, TColor color, const pageframe& frame,
                      const paperoptions& /*options*/)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended side = sideof(frame);
    const extended height = side * halfroot3;
    struct point {
        extended x;
        extended y;
    };
    const point A{room.cx - side / 2, room.cy - height / 2};
    const point B{room.cx + side / 2, room.cy - height / 2};
    const point C{room.cx, room.cy + height / 2};
    // The point t of the way from p to q, t = k / 100.
    const auto between = [](const point& p, const point& q, int k) {
        return point{p.x + (q.x - p.x) * k / 100, p.y + (q.y - p.y) * k / 100};
    };
    // Both sets over one lattice: the fine lines end where the heavy ones
    // do. A and B share their height, so every line across (c) lies at one
    // height, the a and b lines start on the base, and the a line of k ends
    // as high as the b line of k; each height is worked out once.
    // xs: A, B, C, then for each k the ends cl, cr, ab, ac, ba, bc;
    // ys: the base, C, then for each k the heights of cl and of ac.
    const auto along = [](extended p, extended q, int k) { return p + (q - p) * k / 100; };
    std::vector<extended> xs(3 + 6 * 99);
    std::vector<extended> ys(2 + 2 * 99);
    xs[0] = A.x;
    xs[1] = B.x;
    xs[2] = C.x;
    ys[0] = A.y;
    ys[1] = C.y;
    for (int k = 1; k < 100; ++k) {
        extended* x = &xs[3 + 6 * static_cast<std::size_t>(k - 1)];
        x[0] = along(A.x, C.x, k);
        x[1] = along(B.x, C.x, k);
        x[2] = along(B.x, A.x, k);
        x[3] = along(C.x, A.x, k);
        x[4] = along(A.x, B.x, k);
        x[5] = along(C.x, B.x, k);
        extended* y = &ys[2 + 2 * static_cast<std::size_t>(k - 1)];
        y[0] = along(A.y, C.y, k);
        y[1] = along(C.y, A.y, k);
    }
    std::vector<surface::latticeline> heavy = {{0, 0, 1, 0}, {1, 0, 2, 1}, {2, 1, 0, 0}};
    std::vector<surface::latticeline> fine;
    heavy.reserve(3 + 3 * 9);
    fine.reserve(3 * 90);
    for (std::uint32_t k = 1; k < 100; ++k) {
        auto& set = k % 10 == 0 ? heavy : fine;
        const std::uint32_t x = 3 + 6 * (k - 1);
        const std::uint32_t y = 2 + 2 * (k - 1);
        // c = k %: across, from the left side to the right.
        set.push_back({x, y, x + 1, y});
        // a = k %: from the base to the left side, parallel to the right side.
        set.push_back({x + 2, 0, x + 3, y + 1});
        // b = k %: from the base to the right side, parallel to the left side.
        set.push_back({x + 4, 0, x + 5, y + 1});
    }
    frame.begin(pdf);
    pdf.drawlatticelines(color, xs, ys, heavy);
    // Each label's centre stands off its side by half its height and a
    // millimetre, along the extension of its line.
    const extended off = (scales::digitheight(labelsize) / 2 + 0.1L) / halfroot3;
    const figures::turn up(figures::pi / 3);
    const figures::turn down(-figures::pi / 3);
    for (int k = 10; k < 100; k += 10) {
        const std::string text = std::to_string(k);
        const point ab = between(B, A, k);  // a on the base, its line going down to the right
        figures::centredlabel(pdf, color, text, ab.x + off / 2, ab.y - off * halfroot3, labelsize);
        const point bc = between(C, B, k);  // b on the right side, its line going up to the right
        figures::centredlabel(pdf, color, text, bc.x + off / 2, bc.y + off * halfroot3, labelsize,
                              down);
        const point ca = between(A, C, k);  // c on the left side, its line going left
        figures::centredlabel(pdf, color, text, ca.x - off, ca.y, labelsize, up);
    }
    pdf.linewidth(0.01L);
    pdf.drawlatticelines(color, xs, ys, fine);
    pdf.enddoc();
}

}  // namespace tarvelin
