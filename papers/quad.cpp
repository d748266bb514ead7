// Engineering quad paper: 4, 5, 8 or 10 squares to the inch in whole inches,
// heavy lines every inch, centred on the page. A line is an exact multiple
// of the square from the page's centre, so on the page five to the inch lie
// 14.4 pt apart to the last written digit.
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "papers/kept.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended inch = 2.54L;  // world centimetres

struct quadgrid {
    int perinch;
    int across;  // whole inches
    int up;
};

quadgrid quadof(const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    return {options.perinch != 0 ? options.perinch : ownperinch,
            figures::floorcount(2 * room.halfwidth / inch + 1e-9L),
            figures::floorcount(2 * room.halfheight / inch + 1e-9L)};
}

// The positions of every square's line, centre + (i - count / 2) * square:
// the heavy ones (every inch) and the fine ones between, in one table.
struct places {
    std::vector<extended> all;  // the heavy ones, then the fine ones
    std::size_t heavycount;
    [[nodiscard]] std::span<const extended> heavy() const { return {all.data(), heavycount}; }
    [[nodiscard]] std::span<const extended> fine() const
    {
        return std::span<const extended>(all).subspan(heavycount);
    }
};
places lineplaces(extended centre, int perinch, int inches)
{
    const int count = perinch * inches;
    places at{std::vector<extended>(static_cast<std::size_t>(count) + 1),
              static_cast<std::size_t>(inches) + 1};
    // Into their places with no call in the loop, so that the constants
    // stay in the x87 registers.
    const extended step = 2 * perinch;
    extended* heavy = at.all.data();
    extended* fine = heavy + at.heavycount;
    for (int i = 0; i <= count; ++i) {
        *(i % perinch == 0 ? heavy++ : fine++) =
            centre + static_cast<extended>(2 * i - count) * inch / step;
    }
    return at;
}

// Both axes' lines, kept for the last few layouts: the same page asked for
// again spares the extended arithmetic of every place (and each of its
// 80-bit stores, which cost more than the rest of a line).
struct quadkey {
    int perinch;
    int across;
    int up;
    int fieldwidth;  // which the sheet's centre comes from
    int fieldheight;

    bool operator==(const quadkey&) const = default;
};
struct quadplaces {
    places across;
    places up;
};
std::shared_ptr<const quadplaces> placesfor(const quadkey& key, const figures::sheet& room)
{
    static auto* const kept = new keptlayouts<quadkey, quadplaces>;
    return kept->get(key, [&] {
        return std::make_shared<const quadplaces>(
            quadplaces{lineplaces(room.cx, key.perinch, key.across),
                       lineplaces(room.cy, key.perinch, key.up)});
    });
}

}  // namespace

bool validperinch(int n)
{
    return n == 4 || n == 5 || n == 8 || n == 10;
}

void checkquadpaper(const pageframe& frame, const paperoptions& options)
{
    const quadgrid grid = quadof(frame, options);
    if (!validperinch(grid.perinch)) {
        throw pageerror(refusal{
            refusalkind::badperinch, requestfield::perinch, {std::to_string(grid.perinch)}});
    }
    if (grid.across < 1 || grid.up < 1) {
        refusefigure("quad", 25.4L, 25.4L, frame);
    }
}

void drawquadpaper(surface& pdf, TColor color, const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const quadgrid grid = quadof(frame, options);
    const figures::sheet room = figures::sheetof(frame);
    const extended left = room.cx - static_cast<extended>(grid.across) * inch / 2;
    const extended right = room.cx + static_cast<extended>(grid.across) * inch / 2;
    const extended bottom = room.cy - static_cast<extended>(grid.up) * inch / 2;
    const extended top = room.cy + static_cast<extended>(grid.up) * inch / 2;
    const std::shared_ptr<const quadplaces> lines =
        placesfor({grid.perinch, grid.across, grid.up, frame.fieldwidth, frame.fieldheight}, room);
    const places& across = lines->across;
    const places& up = lines->up;
    frame.begin(pdf);
    pdf.drawverticals(color, solidline, across.heavy(), bottom, top);
    pdf.drawhorizontals(color, solidline, left, right, up.heavy());
    pdf.linewidth(0.01L);
    pdf.drawverticals(color, solidline, across.fine(), bottom, top);
    pdf.drawhorizontals(color, solidline, left, right, up.fine());
    pdf.enddoc();
}

}  // namespace tarvelin
