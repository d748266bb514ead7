// Dot grid: dots of a stated diameter at a pitch in both directions, 5 mm
// and 0.5 mm by default, as many as the room inside the margin holds,
// centred on the page. Each dot is a filled circle about its lattice point.
#include <cmath>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

struct dotgrid {
    extended pitch;     // world cm
    extended diameter;  // world cm
    int across;         // pitches between the outer dots
    int up;
};

dotgrid dotsof(const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended pitch = (options.pitch != 0 ? options.pitch : owndotpitch) / 10;
    const extended diameter = (options.dot != 0 ? options.dot : owndotdiameter) / 10;
    // The dots themselves stay inside the margin.
    const auto count = [&](extended half) {
        return figures::floorcount((2 * half - diameter) / pitch + 1e-9L);
    };
    return {pitch, diameter, count(room.halfwidth), count(room.halfheight)};
}

}  // namespace

void checkdotpaper(const pageframe& frame, const paperoptions& options)
{
    const dotgrid grid = dotsof(frame, options);
    const extended pitch = grid.pitch * 10;
    const extended diameter = grid.diameter * 10;
    checkpitch("dots", pitch, finestdotpitch, true, frame);
    if (diameter < smallestdot || diameter > pitch / 2) {
        throw pageerror(refusal{refusalkind::dotsize,
                                requestfield::dot,
                                {mmtext(diameter), mmtext(smallestdot), mmtext(pitch / 2)}});
    }
    checkpitch("dots", pitch, 0, grid.across >= 1 && grid.up >= 1, frame);
}

void drawdotpaper(surface& pdf, TColor color, const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const dotgrid grid = dotsof(frame, options);
    const figures::sheet room = figures::sheetof(frame);
    frame.begin(pdf);
    // The outline adds half the line's width to each dot: a hairline.
    pdf.linewidth(0.01L);
    std::vector<extended> xs;
    std::vector<extended> ys;
    for (int i = 0; i <= grid.across; ++i) {
        xs.push_back(room.cx + static_cast<extended>(2 * i - grid.across) * grid.pitch / 2);
    }
    for (int j = 0; j <= grid.up; ++j) {
        ys.push_back(room.cy + static_cast<extended>(2 * j - grid.up) * grid.pitch / 2);
    }
    // Row by row from the bottom, each from the left.
    pdf.drawdots(color, xs, ys, grid.diameter);
    pdf.enddoc();
}

}  // namespace tarvelin
