// What the papers of plane figures share (quad, dots, isometric, hex, polar,
// ternary, smith): the room inside the margin they fill, circles and arcs as
// cubic Bezier segments of a bounded error, and whole degrees' cosines.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "papers/page.h"
#include "pdf/pdfgen.h"
#include "pdf/x87.h"

namespace tarvelin::figures {

// The page's room inside the margin in world centimetres, centred on the
// page's centre (cx, cy): it reaches halfwidth either side and halfheight up
// and down.
struct sheet {
    extended cx;
    extended cy;
    extended halfwidth;
    extended halfheight;
};
sheet sheetof(const pageframe& frame);

// No Bezier segment of an arc sweeps more than this: a quarter of a right
// angle, pi/8.
inline constexpr extended longestsegment = 0.39269908169872415481L;
// The largest distance of a segment of that sweep from the true circle, as a
// fraction of the radius: (2/27) sin^6(s/4) / cos^2(s/4) for sweep s, with
// the control factor (4/3) tan(s/4). For pi/8 it is 6.6e-8, under 0.00001 mm
// on the largest circle an A4 page holds.
extended segmenterror(extended sweep);

// The arc of the circle about (cx, cy) of radius r from angle a0 to a1
// (radians, counter-clockwise when a1 > a0, clockwise when a1 < a0), in
// segments of at most longestsegment. Starts a path at the arc's first point
// when start is set, else continues the path from it (which must be the
// current point).
void arc(surface& pdf, TColor color, extended cx, extended cy, extended r, extended a0, extended a1,
         bool start = true);
// An arc from a0 to a1 on the unit circle about the origin, divided as arc
// divides it: it depends on the angles only, so a figure whose arcs keep
// their angles on every page works it out once.
struct arcsteps {
    // The arc's first point, then the curves' points, three to a segment
    // (two control points and the end), as surface::scaledpath takes them.
    unitpoints path;
};
arcsteps stepsof(extended a0, extended a1);
// arc of the circle about (cx, cy) of radius r along steps made by stepsof.
void arc(surface& pdf, TColor color, extended cx, extended cy, extended r, const arcsteps& steps,
         bool start = true);
// A whole circle, stroked: one closed path.
void circle(surface& pdf, TColor color, extended cx, extended cy, extended r);
// circle of each radius in turn, in one call.
void circles(surface& pdf, TColor color, extended cx, extended cy, std::span<const extended> radii);

// cos and sin of a (radians), as std::cos and std::sin give them but for
// the last bit now and then: a is brought within pi/4 by whole quarter turns
// (of pi/2 to 128 bits) before the library's kernel sees it, which beyond
// pi/4 is what the library spends most of its time on. Extended precision
// is the caller's.
struct cosine {
    extended c;
    extended s;
};
cosine cosandsine(extended a);

// cos and sin of a whole number of degrees, exact at multiples of 90 and
// each the same value wherever the circle's symmetry makes them so.
extended cosdegrees(int degrees);
extended sindegrees(int degrees);

// Straight segments gathered one at a time and stroked as one path, each
// end stored once, where it is worked out.
class segmentrun {
public:
    void reserve(std::size_t segments);
    void add(extended x1, extended y1, extended x2, extended y2)
    {
        const auto at = static_cast<std::uint32_t>(xs.size());
        xs.push_back(x1);
        xs.push_back(x2);
        ys.push_back(y1);
        ys.push_back(y2);
        lines.push_back({at, at, at + 1, at + 1});
    }
    void draw(surface& pdf, TColor color) const;

private:
    std::vector<extended> xs;
    std::vector<extended> ys;
    std::vector<surface::latticeline> lines;
};

// A Helvetica label of the given size centred on (x, y), turned by angle
// (radians) about its centre.
void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, extended angle = 0);
// An angle with its cosine and sine, for labels that share it: worked out
// once instead of once a label.
struct turn {
    explicit turn(extended a);
    // An angle whose cosine and sine are known already.
    turn(extended a, extended cosine, extended sine) : angle(a), c(cosine), s(sine) {}
    extended angle;
    extended c;
    extended s;
};
void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, const turn& by);
// Where a label's start lies from its centre, turned: the products of its
// half width and half height with the turn's cosine and sine, the same for
// every place the label is put.
struct labeloffset {
    extended wc;
    extended ws;
    extended hc;
    extended hs;
};
labeloffset offsetfor(const std::string& text, int size, const turn& by);
// centredlabel with the label's offset worked out before.
void centredlabel(surface& pdf, TColor color, const std::string& text, extended x, extended y,
                  int size, const turn& by, const labeloffset& offset);

// static_cast<int>(std::floor(x)) for the counts of a grid, without the x87
// rounding mode's switches (floortoint).
inline int floorcount(extended x)
{
    return floortoint(x);
}

// pi in extended precision.
inline constexpr extended pi = 3.14159265358979323846L;

// A colour halfway to white, for the lighter lines of a second family.
TColor lighter(TColor color);

}  // namespace tarvelin::figures
