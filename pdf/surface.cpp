// The coarse calls one by one, for the surfaces that have no faster route:
// each is exactly the fine calls it stands for.
#include "pdf/surface.h"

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

void surface::drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                       extended diameter)
{
    const tarvelin::extendedprecision precision;
    dotsonebyone(*this, color, xs, ys, diameter);
}

}  // namespace tarvelin
