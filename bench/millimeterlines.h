// The millimetre paper's 488 lines in page points from the page centre,
// worked out exactly as the page writer does it, for the peer libraries to
// draw the same page.
#pragma once

namespace bench {

// Page size and line widths as the millimetre document writes them.
inline constexpr double pagewidth = 538.583;
inline constexpr double pageheight = 822.047;
inline constexpr double heavywidth = 0.5669;
inline constexpr double hairwidth = 0.0028;

// World window of the millimetre paper mapped onto the page, in extended
// precision and in the page writer's order of operations.
struct millimetermapping {
    long double width = (684 * 10) / 12.7L;
    long double height = (1044 * 10) / 12.7L;
    long double xleft = 19, xright = 0, ybottom = 0, ytop = 29;

    [[nodiscard]] double x(long double v) const
    {
        return static_cast<double>((v - (xright + xleft) / 2) * width / (xright - xleft));
    }
    [[nodiscard]] double y(long double v) const
    {
        return static_cast<double>((v - (ytop + ybottom) / 2) * height / (ytop - ybottom));
    }
};

// Calls sink.width(w) before each set of lines of a new width and
// sink.line(x1, y1, x2, y2) for each line, in the paper's order.
template <class Sink>
void drawmillimeterlines(Sink& sink)
{
    const millimetermapping m;
    auto line = [&](long double x1, long double y1, long double x2, long double y2) {
        sink.line(m.x(x1), m.y(y1), m.x(x2), m.y(y2));
    };
    sink.width(heavywidth);
    for (int i = 1; i <= 18; ++i) {
        line(i, 1, i, 28);
    }
    for (int i = 1; i <= 28; ++i) {
        line(1, i, 18, i);
    }
    sink.width(hairwidth);
    for (int i = 10; i <= 180; ++i) {
        const long double x = static_cast<long double>(i) / 10;
        line(x, 1, x, 28);
    }
    for (int i = 10; i <= 280; ++i) {
        const long double y = static_cast<long double>(i) / 10;
        line(1, y, 18, y);
    }
}

}  // namespace bench
