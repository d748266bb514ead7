// What a paper draws on. A paper talks only to this interface; the PDF
// writer (tpdf, pdf/pdfgen.h) is the reference surface, whose documents are
// pinned byte for byte, and every other output (SVG, a printer, a preview)
// is one more surface that puts the same drawing at the same places.
//
// Coordinates are the world of begindoc's window; widths, sizes and the
// page are in the writer's units, so that a surface reproduces the PDF.
// The calls are coarse where graph paper spends its time: a set of lines
// along one axis is one call, not one call a line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pdf/colors.h"
#include "pdf/extended.h"

namespace tarvelin {

// The dash of a line: drawline's and the line sets' second argument.
inline constexpr bool solidline = false;
inline constexpr bool dashedline = true;

// The fonts labels are written in, by the writer's resource names.
namespace fonts {
inline constexpr char helvetica[] = "F5";
inline constexpr char helveticabold[] = "F6";
// Greek letters by the Symbol font's own codes: 'b' beta, 'h' eta, 's'
// sigma, 'm' mu. A page that writes them says so first (symbolownencoding).
inline constexpr char symbol[] = "F13";
}  // namespace fonts

// The geometry of drawdots' dots, in the order every surface writes it.
struct dotshape {
    // The quarter's control factor, 4/3 (sqrt 2 - 1).
    static constexpr extended factor = 0.55228474983079339840L;
    // Extended precision is the caller's.
    explicit dotshape(extended diameter) : r(diameter / 2), kr(factor * r) {}
    extended r;
    extended kr;
    // A dot's points are x[i] about x of { x + r, x + kr, x, x - kr, x - r }
    // and y[j] about y of { y, y + kr, y + r, y - kr, y - r }: it starts at
    // (x[0], y[0]) and runs through these four curves, x, y, x, y, x, y.
    [[nodiscard]] std::array<extended, 5> xsabout(const extended& x) const
    {
        return {x + r, x + kr, x, x - kr, x - r};
    }
    [[nodiscard]] std::array<extended, 5> ysabout(const extended& y) const
    {
        return {y, y + kr, y + r, y - kr, y - r};
    }
    // The five of every centre in turn: xsabout's, or ysabout's when !across.
    [[nodiscard]] std::vector<extended> placesabout(std::span<const extended> centres,
                                                    bool across) const
    {
        std::vector<extended> places;
        places.reserve(5 * centres.size());
        for (const extended& c : centres) {
            const std::array<extended, 5> five = across ? xsabout(c) : ysabout(c);
            places.insert(places.end(), five.begin(), five.end());
        }
        return places;
    }
    static constexpr int curves[4][6] = {
        {0, 1, 1, 2, 2, 2}, {3, 2, 4, 1, 4, 0}, {4, 3, 3, 4, 2, 4}, {1, 4, 0, 3, 0, 0}};
};

// drawdots one path at a time through startpath, addcurvetopath and
// endpath of to; extended precision is the caller's.
template <typename Paths>
void dotsonebyone(Paths& to, TColor color, std::span<const extended> xs,
                  std::span<const extended> ys, extended diameter)
{
    const dotshape dot(diameter);
    for (const extended& cy : ys) {
        for (const extended& cx : xs) {
            const std::array<extended, 5> x = dot.xsabout(cx);
            const std::array<extended, 5> y = dot.ysabout(cy);
            to.startpath(color, color, x[0], y[0]);
            for (const auto& c : dotshape::curves) {
                to.addcurvetopath(x[c[0]], y[c[1]], x[c[2]], y[c[3]], x[c[4]], y[c[5]]);
            }
            to.endpath(true, true);
        }
    }
}

// The points of a figure about the origin, for the calls that draw it
// scaled and moved: each in extended, and as the double it rounds to
// (static_cast<double>), which a surface may work from where a bound shows
// that the double is enough, instead of converting every point on every
// page. Made once, drawn on many pages.
//
// A point may also carry offsets that do not scale: then it is drawn at
// (cx + r x) + offset x, and likewise in y (a label's start from its
// centre, say).
class unitpoints {
public:
    unitpoints() = default;
    // xs and ys as long as each other, and the offsets, when there are any,
    // as long as they are.
    unitpoints(std::vector<extended> xs, std::vector<extended> ys);
    unitpoints(std::vector<extended> xs, std::vector<extended> ys, std::vector<extended> xoffsets,
               std::vector<extended> yoffsets);
    [[nodiscard]] std::size_t size() const { return x.size(); }
    [[nodiscard]] std::span<const extended> xs() const { return x; }
    [[nodiscard]] std::span<const extended> ys() const { return y; }
    [[nodiscard]] std::span<const double> dxs() const { return dx; }
    [[nodiscard]] std::span<const double> dys() const { return dy; }
    // The offsets and their doubles, empty when there are none.
    [[nodiscard]] std::span<const extended> xoffsets() const { return ox; }
    [[nodiscard]] std::span<const extended> yoffsets() const { return oy; }
    [[nodiscard]] std::span<const double> dxoffsets() const { return dox; }
    [[nodiscard]] std::span<const double> dyoffsets() const { return doy; }
    // The largest offset's size in either axis, 0 when there are none.
    [[nodiscard]] double largestxoffset() const { return largestox; }
    [[nodiscard]] double largestyoffset() const { return largestoy; }
    // Where point i is drawn about (cx, cy) at radius r: the one formula
    // every surface uses. Extended precision is the caller's.
    [[nodiscard]] extended xat(const extended& cx, const extended& r, std::size_t i) const
    {
        return ox.empty() ? cx + r * x[i] : (cx + r * x[i]) + ox[i];
    }
    [[nodiscard]] extended yat(const extended& cy, const extended& r, std::size_t i) const
    {
        return oy.empty() ? cy + r * y[i] : (cy + r * y[i]) + oy[i];
    }

private:
    std::vector<extended> x;
    std::vector<extended> y;
    std::vector<double> dx;
    std::vector<double> dy;
    std::vector<extended> ox;
    std::vector<extended> oy;
    std::vector<double> dox;
    std::vector<double> doy;
    double largestox = 0;
    double largestoy = 0;
};

class surface {
public:
    surface() = default;
    virtual ~surface() = default;
    surface(const surface&) = delete;
    surface& operator=(const surface&) = delete;

    // A new page of width by height (3.6 units to the millimetre) showing
    // the world from xleft to xright and from ybottom to ytop; the line
    // width is 2 again, colours black. Whatever was drawn before is gone.
    virtual void begindoc(extended width, extended height, extended xleft, extended xright,
                          extended ybottom, extended ytop) = 0;
    // The next page writes Greek letters in fonts::symbol by their own
    // codes. The PDF surface then gives that font no WinAnsiEncoding, under
    // which renderers find none of its glyphs; a surface that writes text
    // by its characters has nothing to do.
    virtual void symbolownencoding(bool /*own*/) {}
    // The width of the lines that follow, in tenths of a millimetre; 0.01
    // is the device's thinnest line.
    virtual void linewidth(extended width) = 0;
    virtual void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                          extended y2) = 0;
    // drawline from (x, y1) to (x, y2) for every x of xs, in order.
    virtual void drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                               extended y2) = 0;
    // drawline from (x1, y) to (x2, y) for every y of ys, in order.
    virtual void drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                                 std::span<const extended> ys) = 0;
    // A path: startpath, any lineto and addcurvetopath, endpath. A closed
    // path goes back to its start; a filled one is filled in fillcolor and
    // stroked in strokecolor.
    virtual void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y) = 0;
    virtual void lineto(extended x, extended y) = 0;
    virtual void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                                extended y3) = 0;
    virtual void endpath(bool closed, bool filled) = 0;
    // addcurvetopath(xs[3i], ys[3i], xs[3i + 1], ys[3i + 1], xs[3i + 2],
    // ys[3i + 2]) for each i in turn: the curves of a whole arc at once. xs
    // and ys are as long, a multiple of three.
    virtual void addcurvestopath(std::span<const extended> xs, std::span<const extended> ys);
    // addcurvestopath of the points (cx + r ux[i], cy + r uy[i]), each
    // worked out in extended as written: the curves of a circle about
    // (cx, cy) of radius r from those of the unit circle. A surface can work
    // the points out straight into its own form.
    virtual void addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                                       std::span<const extended> ux, std::span<const extended> uy);
    // A path about (cx, cy) of radius r from a unit figure: startpath at
    // its first point, then addcurvetopath through the rest (three points a
    // curve), each point where unitpoints::xat and yat put it; nothing for
    // an empty figure.
    virtual void scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx,
                            const extended& cy, const extended& r, const unitpoints& path);
    // Many such paths, each ended: scaledpath of each figure in turn, then
    // endpath(closed, filled), so that a surface can work out the points of
    // all of them together.
    struct scaledfigure {
        extended cx;
        extended cy;
        extended r;
        const unitpoints* path;
        bool closed;
        bool filled;
    };
    virtual void scaledpaths(TColor strokecolor, TColor fillcolor,
                             std::span<const scaledfigure> figures);
    // Solid lines between points of a lattice of positions: line k from
    // (xs[lines[k].x1], ys[lines[k].y1]) to (xs[lines[k].x2], ys[lines[k].y2]),
    // exactly drawline of each in order. Each position is named once, so a
    // surface can work it out once for all the lines that meet there.
    struct latticeline {
        std::uint32_t x1;
        std::uint32_t y1;
        std::uint32_t x2;
        std::uint32_t y2;
    };
    virtual void drawlatticelines(TColor color, std::span<const extended> xs,
                                  std::span<const extended> ys, std::span<const latticeline> lines);
    // drawlatticelines of points on circles about (cx, cy): group g's
    // points are those of its unit points at its radius (unitpoints::xat
    // and yat, in extended), and the lattice's positions are every group's
    // points in turn (an x and a y index are the same point's).
    struct scaledgroup {
        extended r;
        const unitpoints* units;
    };
    virtual void drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                        std::span<const scaledgroup> groups,
                                        std::span<const latticeline> lines);
    // A filled dot of the given diameter about (x, y) for every y of ys and,
    // within each, every x of xs: a closed path of four quarter circles from
    // the dot's rightmost point counter-clockwise (control factor
    // 4/3 (sqrt 2 - 1)), filled and stroked in color. Nothing for an empty
    // set.
    virtual void drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          extended diameter);
    // The lines and labels of a scale in one call: each mark exactly the
    // drawline or the textout it stands for, in order, failures included,
    // its points by index into xs and ys as for drawlatticelines, so that a
    // surface can work out the positions of a whole scale together. The
    // texts and fonts are the caller's, kept for the call.
    struct scalemark {
        const std::string* text;  // a label's, or nullptr for a line
        const std::string* font;
        std::uint32_t x1;  // a label is written at (xs[x1], ys[y1])
        std::uint32_t y1;
        std::uint32_t x2;
        std::uint32_t y2;
        TColor color;
        bool dashed;
        std::int32_t size;
        extended angle;
    };
    virtual void drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                                std::span<const scalemark> marks);
    // drawscalemarks at points of circles about (cx, cy): the positions
    // are the groups' points, as drawscaledlatticelines puts them.
    virtual void drawscaledmarks(const extended& cx, const extended& cy,
                                 std::span<const scaledgroup> groups,
                                 std::span<const scalemark> marks);
    // Filled shapes: stroked in strokecolor, filled in fillcolor when filled.
    virtual void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy,
                                extended r, TColor fillcolor) = 0;
    virtual void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                           extended y2, TColor fillcolor) = 0;
    // A label with its baseline starting at (x, y), size in points, turned
    // by angle radians; font one of fonts:: (any of the writer's F1 to F14
    // on the PDF surface).
    virtual void textout(const std::string& text, const std::string& font, extended x, extended y,
                         std::int32_t size, TColor color, extended angle) = 0;
    // The page is complete.
    virtual void enddoc() = 0;
};

// The positions of the scaled calls' groups in turn, appended to xs and ys.
void scaledpositions(const extended& cx, const extended& cy,
                     std::span<const surface::scaledgroup> groups, std::vector<extended>& xs,
                     std::vector<extended>& ys);

}  // namespace tarvelin
