// The coarse calls one by one, for the surfaces that have no faster route:
// each is exactly the fine calls it stands for.
#include "pdf/surface.h"

#include <algorithm>
#include <utility>

#include "pdf/x87.h"

namespace tarvelin {

void surface::drawlatticelines(TColor color, std::span<const extended> xs,
                               std::span<const extended> ys, std::span<const latticeline> lines)
{
    for (const latticeline& l : lines) {
        drawline(color, solidline, xs[l.x1], ys[l.y1], xs[l.x2], ys[l.y2]);
    }
}

void surface::drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                             std::span<const scalemark> marks)
{
    for (const scalemark& m : marks) {
        if (m.text != nullptr) {
            textout(*m.text, *m.font, xs[m.x1], ys[m.y1], m.size, m.color, m.angle);
        } else {
            drawline(m.color, m.dashed, xs[m.x1], ys[m.y1], xs[m.x2], ys[m.y2]);
        }
    }
}

void surface::addcurvestopath(std::span<const extended> xs, std::span<const extended> ys)
{
    for (std::size_t i = 0; i + 2 < xs.size(); i += 3) {
        addcurvetopath(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2]);
    }
}

void surface::addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                                    std::span<const extended> ux, std::span<const extended> uy)
{
    const tarvelin::extendedprecision precision;
    // A few curves at a time, worked out with no call in the loop.
    constexpr std::size_t most = 96;  // 32 curves
    extended xs[most];
    extended ys[most];
    const std::size_t n = std::min(ux.size(), uy.size()) / 3 * 3;
    for (std::size_t first = 0; first < n; first += most) {
        const std::size_t m = std::min(most, n - first);
        for (std::size_t i = 0; i < m; ++i) {
            xs[i] = cx + r * ux[first + i];
            ys[i] = cy + r * uy[first + i];
        }
        addcurvestopath({xs, m}, {ys, m});
    }
}

unitpoints::unitpoints(std::vector<extended> xs, std::vector<extended> ys)
    : x(std::move(xs)), y(std::move(ys))
{
    y.resize(x.size());
    dx.reserve(x.size());
    dy.reserve(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        dx.push_back(static_cast<double>(x[i]));
        dy.push_back(static_cast<double>(y[i]));
    }
}

void surface::scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx,
                         const extended& cy, const extended& r, const unitpoints& path)
{
    const tarvelin::extendedprecision precision;
    if (path.size() == 0) {
        return;
    }
    startpath(strokecolor, fillcolor, cx + r * path.xs()[0], cy + r * path.ys()[0]);
    addscaledcurvestopath(cx, cy, r, path.xs().subspan(1), path.ys().subspan(1));
}

void surface::scaledpaths(TColor strokecolor, TColor fillcolor,
                          std::span<const scaledfigure> figures)
{
    for (const scaledfigure& f : figures) {
        scaledpath(strokecolor, fillcolor, f.cx, f.cy, f.r, *f.path);
        endpath(f.closed, f.filled);
    }
}

void surface::drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                     std::span<const scaledgroup> groups,
                                     std::span<const latticeline> lines)
{
    const tarvelin::extendedprecision precision;
    std::vector<extended> xs;
    std::vector<extended> ys;
    for (const scaledgroup& g : groups) {
        for (std::size_t i = 0; i < g.units->size(); ++i) {
            xs.push_back(cx + g.r * g.units->xs()[i]);
            ys.push_back(cy + g.r * g.units->ys()[i]);
        }
    }
    drawlatticelines(color, xs, ys, lines);
}

void surface::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                       extended diameter)
{
    const tarvelin::extendedprecision precision;
    dotsonebyone(*this, color, xs, ys, diameter);
}

}  // namespace tarvelin
