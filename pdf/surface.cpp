// The coarse calls one by one, for the surfaces that have no faster route:
// each is exactly the fine calls it stands for.
#include "pdf/surface.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Each value as the double it rounds to.
std::vector<double> doublesof(const std::vector<extended>& values)
{
    std::vector<double> out;
    out.reserve(values.size());
    for (const extended& v : values) {
        out.push_back(static_cast<double>(v));
    }
    return out;
}

double largestof(const std::vector<double>& values)
{
    double most = 0;
    for (const double v : values) {
        most = std::max(most, std::fabs(v));  // a NaN leaves only its own value open
    }
    return most;
}

}  // namespace

unitpoints::unitpoints(std::vector<extended> xs, std::vector<extended> ys)
    : unitpoints(std::move(xs), std::move(ys), {}, {})
{
}

unitpoints::unitpoints(std::vector<extended> xs, std::vector<extended> ys,
                       std::vector<extended> xoffsets, std::vector<extended> yoffsets)
    : x(std::move(xs)), y(std::move(ys)), ox(std::move(xoffsets)), oy(std::move(yoffsets))
{
    y.resize(x.size());
    if (!ox.empty() || !oy.empty()) {
        ox.resize(x.size());
        oy.resize(x.size());
    }
    dx = doublesof(x);
    dy = doublesof(y);
    dox = doublesof(ox);
    doy = doublesof(oy);
    largestox = largestof(dox);
    largestoy = largestof(doy);
}

void surface::scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx,
                         const extended& cy, const extended& r, const unitpoints& path)
{
    const tarvelin::extendedprecision precision;
    if (path.size() == 0) {
        return;
    }
    startpath(strokecolor, fillcolor, path.xat(cx, r, 0), path.yat(cy, r, 0));
    if (path.xoffsets().empty()) {
        addscaledcurvestopath(cx, cy, r, path.xs().subspan(1), path.ys().subspan(1));
        return;
    }
    for (std::size_t i = 1; i + 2 < path.size(); i += 3) {
        addcurvetopath(path.xat(cx, r, i), path.yat(cy, r, i), path.xat(cx, r, i + 1),
                       path.yat(cy, r, i + 1), path.xat(cx, r, i + 2), path.yat(cy, r, i + 2));
    }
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
    std::vector<extended> xs;
    std::vector<extended> ys;
    scaledpositions(cx, cy, groups, xs, ys);
    drawlatticelines(color, xs, ys, lines);
}

void surface::drawscaledmarks(const extended& cx, const extended& cy,
                              std::span<const scaledgroup> groups, std::span<const scalemark> marks)
{
    std::vector<extended> xs;
    std::vector<extended> ys;
    scaledpositions(cx, cy, groups, xs, ys);
    drawscalemarks(xs, ys, marks);
}

void scaledpositions(const extended& cx, const extended& cy,
                     std::span<const surface::scaledgroup> groups, std::vector<extended>& xs,
                     std::vector<extended>& ys)
{
    const tarvelin::extendedprecision precision;
    for (const surface::scaledgroup& g : groups) {
        for (std::size_t i = 0; i < g.units->size(); ++i) {
            xs.push_back(g.units->xat(cx, g.r, i));
            ys.push_back(g.units->yat(cy, g.r, i));
        }
    }
}

void surface::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                       extended diameter)
{
    const tarvelin::extendedprecision precision;
    dotsonebyone(*this, color, xs, ys, diameter);
}

}  // namespace tarvelin
