// Hexagonal paper: hexagons with vertical sides, pitch flat to flat (the
// distance from a cell's centre to its neighbours', 10 mm by default), as
// many rows and columns as the room inside the margin holds, centred on the
// page. Corners are counted on a lattice of half a pitch across and half a
// side up, so every edge is drawn once, from exact corner to exact corner.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended root3 = 1.7320508075688772935L;

struct hexgrid {
    extended pitch;  // world cm, flat to flat
    extended side;   // pitch / sqrt 3
    int columns;
    int rows;
};

hexgrid hexof(const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended pitch = (options.pitch != 0 ? options.pitch : ownhexpitch) / 10;
    const extended side = pitch / root3;
    // Rows of hexagons 1.5 sides apart reach 3 rows + 1 half sides up; with
    // more than one row every other row is moved half a pitch across.
    int rows = figures::floorcount((4 * room.halfheight / side - 1) / 3 + 1e-9L);
    int columns = figures::floorcount(2 * room.halfwidth / pitch - (rows > 1 ? 0.5L : 0) + 1e-9L);
    if (columns < 1 && rows > 1) {
        columns = figures::floorcount(2 * room.halfwidth / pitch + 1e-9L);
        rows = columns >= 1 ? 1 : rows;
    }
    return {pitch, side, columns, rows};
}

}  // namespace

void checkhexpaper(const pageframe& frame, const paperoptions& options)
{
    const hexgrid grid = hexof(frame, options);
    const extended pitch = grid.pitch * 10;
    checkpitch("hex", pitch, finesthexpitch, grid.columns >= 1 && grid.rows >= 1, frame);
}

void drawhexpaper(surface& pdf, TColor color, const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const hexgrid grid = hexof(frame, options);
    const figures::sheet room = figures::sheetof(frame);
    // A cell (column i, row r) has its centre at lattice (2i + r mod 2, 3r)
    // and its corners at (0, +-2) and (+-1, +-1) from there. The lattice
    // spans -1 ... 2 columns (+ 1 with an odd row) across and -2 ... 3 rows - 1
    // up.
    constexpr int xlow = -1;
    constexpr int ylow = -2;
    const int xcount = 2 * grid.columns + 2;
    const int ycount = 3 * grid.rows + 2;
    // Every edge once, from its left end (its lower one when upright),
    // bottom to top by that end, left to right, the shorter way up first.
    // Below the cells of row r, at height 3r - 2, lie the rising edges
    // (x, 3r - 2) to (x + 1, 3r - 1): the lower right sides of row r and the
    // upper left sides of row r - 1. At 3r - 1 start the falling edges
    // (x, 3r - 1) to (x + 1, 3r - 2), the lower left sides of row r and the
    // upper right sides of row r - 1, and the upright sides of row r, to
    // 3r + 1. Nothing else starts anywhere.
    std::vector<surface::latticeline> lines;
    std::vector<std::uint8_t> slanted(static_cast<std::size_t>(xcount) + 2);
    std::vector<std::uint8_t> upright(static_cast<std::size_t>(xcount) + 2);
    const auto cellx = [](int i, int r) { return 2 * i + (r % 2); };
    const auto mark = [&](std::vector<std::uint8_t>& at, int x) {
        at[static_cast<std::size_t>(x - xlow)] = 1;
    };
    const auto line = [](int x1, int y1, int x2, int y2) {
        return surface::latticeline{
            static_cast<std::uint32_t>(x1 - xlow), static_cast<std::uint32_t>(y1 - ylow),
            static_cast<std::uint32_t>(x2 - xlow), static_cast<std::uint32_t>(y2 - ylow)};
    };
    for (int r = 0; r <= grid.rows; ++r) {
        const bool here = r < grid.rows;  // row r, and row r - 1 below it
        const bool below = r > 0;
        std::fill(slanted.begin(), slanted.end(), 0);
        for (int i = 0; i < grid.columns; ++i) {
            if (here) {
                mark(slanted, cellx(i, r));
            }
            if (below) {
                mark(slanted, cellx(i, r - 1) - 1);
            }
        }
        for (int x = xlow; x < xlow + xcount; ++x) {
            if (slanted[static_cast<std::size_t>(x - xlow)] != 0) {
                lines.push_back(line(x, 3 * r - 2, x + 1, 3 * r - 1));
            }
        }
        std::fill(slanted.begin(), slanted.end(), 0);
        std::fill(upright.begin(), upright.end(), 0);
        for (int i = 0; i < grid.columns; ++i) {
            if (here) {
                mark(slanted, cellx(i, r) - 1);
                mark(upright, cellx(i, r) - 1);
                mark(upright, cellx(i, r) + 1);
            }
            if (below) {
                mark(slanted, cellx(i, r - 1));
            }
        }
        for (int x = xlow; x < xlow + xcount; ++x) {
            if (slanted[static_cast<std::size_t>(x - xlow)] != 0) {
                lines.push_back(line(x, 3 * r - 1, x + 1, 3 * r - 2));
            }
            if (upright[static_cast<std::size_t>(x - xlow)] != 0) {
                lines.push_back(line(x, 3 * r - 1, x, 3 * r + 1));
            }
        }
    }
    // The lattice's middle goes on the page's centre.
    const int twicemidx = 2 * grid.columns - 2 + (grid.rows > 1 ? 1 : 0);
    const int twicemidy = 3 * grid.rows - 3;
    std::vector<extended> xs;
    std::vector<extended> ys;
    for (int x = xlow; x < xlow + xcount; ++x) {
        xs.push_back(room.cx + static_cast<extended>(2 * x - twicemidx) * grid.pitch / 4);
    }
    for (int y = ylow; y < ylow + ycount; ++y) {
        ys.push_back(room.cy + static_cast<extended>(2 * y - twicemidy) * grid.side / 4);
    }
    frame.begin(pdf);
    pdf.linewidth(1);
    pdf.drawlatticelines(color, xs, ys, lines);
    pdf.enddoc();
}

}  // namespace tarvelin
