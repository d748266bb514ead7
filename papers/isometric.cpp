// Isometric paper: a triangular lattice of side pitch (5 mm by default),
// drawn as vertical lines and lines at 30 and 150 degrees through its points,
// heavier every fifth line, with a lattice point on the page's centre. Every
// line starts and ends on a lattice point: the vertical lines j = -J ... J are
// a = pitch * sqrt(3) / 2 apart, point (j, m) is at (j a, (m + j / 2) pitch),
// and the room is cut at whole pitches up and down (half a pitch less on the
// odd columns, whose points lie half way).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended halfroot3 = 0.86602540378443864676L;

struct isogrid {
    extended pitch;  // world cm
    int columns;     // J: vertical lines either side of the centre's
    int rows;        // K: pitches above and below the centre
};

isogrid isoof(const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended pitch = (options.pitch != 0 ? options.pitch : ownisometricpitch) / 10;
    return {pitch, figures::floorcount(room.halfwidth / (pitch * halfroot3) + 1e-9L),
            figures::floorcount(room.halfheight / pitch + 1e-9L)};
}

}  // namespace

void checkisometricpaper(const pageframe& frame, const paperoptions& options)
{
    const isogrid grid = isoof(frame, options);
    const extended pitch = grid.pitch * 10;
    checkpitch("isometric", pitch, finestisometricpitch, grid.columns >= 1 && grid.rows >= 1,
               frame);
}

void drawisometricpaper(surface& pdf, TColor color, const pageframe& frame,
                        const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const isogrid grid = isoof(frame, options);
    const figures::sheet room = figures::sheetof(frame);
    const int J = grid.columns;
    const int K = grid.rows;
    const extended a = grid.pitch * halfroot3;
    // Column j is xs[j + J]; half pitch h from the centre is ys[h + 2K].
    // Written into their places with no call in the loops, so that the
    // constants stay in the x87 registers.
    std::vector<extended> xs(2 * static_cast<std::size_t>(J) + 1);
    std::vector<extended> ys(4 * static_cast<std::size_t>(K) + 1);
    {
        const extended cx = room.cx;
        const extended cy = room.cy;
        const extended pitch = grid.pitch;
        for (int j = -J; j <= J; ++j) {
            xs[static_cast<std::size_t>(j + J)] = cx + static_cast<extended>(j) * a;
        }
        for (int halves = -2 * K; halves <= 2 * K; ++halves) {
            ys[static_cast<std::size_t>(halves + 2 * K)] =
                cy + static_cast<extended>(halves) * pitch / 2;
        }
    }
    const auto line = [&](int j1, int halves1, int j2, int halves2) {
        return surface::latticeline{
            static_cast<std::uint32_t>(j1 + J), static_cast<std::uint32_t>(halves1 + 2 * K),
            static_cast<std::uint32_t>(j2 + J), static_cast<std::uint32_t>(halves2 + 2 * K)};
    };
    // Vertical lines end on their last lattice points: K pitches out on even
    // columns, half a pitch less on odd ones.
    // The columns, and at most one line of each slope through each point of
    // the middle column and beyond: either kind has room for all of them,
    // and each is written through a pointer of its own, in the order drawn.
    const std::size_t most =
        2 * static_cast<std::size_t>(J) + 1 + 4 * static_cast<std::size_t>(K + J) + 2;
    const auto lines = std::make_unique_for_overwrite<surface::latticeline[]>(2 * most);
    surface::latticeline* heavyend = lines.get();
    surface::latticeline* fineend = lines.get() + most;
    for (int j = -J; j <= J; ++j) {
        const int reach = 2 * K - (j % 2 != 0 ? 1 : 0);
        *(j % 5 == 0 ? heavyend++ : fineend++) = line(j, -reach, j, reach);
    }
    // Sloped lines: rising y = (m + j / 2) pitch and falling y = (m - j / 2)
    // pitch, each over the columns j where it stays within K pitches.
    for (const int slope : {1, -1}) {
        for (int m = -K - J; m <= K + J; ++m) {
            // |m + slope j / 2| <= K, that is j from slope (-2K - 2m) to slope (2K - 2m).
            const int a1 = slope * (-2 * K - 2 * m);
            const int a2 = slope * (2 * K - 2 * m);
            const int lo = std::max(-J, std::min(a1, a2));
            const int hi = std::min(J, std::max(a1, a2));
            if (lo >= hi) {
                continue;
            }
            *(m % 5 == 0 ? heavyend++ : fineend++) =
                line(lo, 2 * m + slope * lo, hi, 2 * m + slope * hi);
        }
    }
    const std::span<const surface::latticeline> heavy(lines.get(), heavyend);
    const std::span<const surface::latticeline> fine(lines.get() + most, fineend);
    frame.begin(pdf);
    pdf.drawlatticelines(color, xs, ys, heavy);
    pdf.linewidth(0.01L);
    pdf.drawlatticelines(color, xs, ys, fine);
    pdf.enddoc();
}

}  // namespace tarvelin
