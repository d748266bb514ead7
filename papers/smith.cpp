// The Smith chart of normalised impedance z = r + jx, drawn in the plane of
// the reflection coefficient G = (z - 1) / (z + 1) with the unit circle of
// radius R (whole half centimetres) about a centre above the page's centre:
//
// - the circle of resistance r has its centre at (r / (1 + r), 0) and radius
//   1 / (1 + r); the arc of reactance x its centre at (1, 1 / x) and radius
//   1 / |x|, inside the unit circle;
// - finer values reach only to the next coarser line of the other kind, as
//   on the classic chart (the extents table below); the values 0.2, 0.5, 1,
//   2, 5, 10, 20 and 50 go all the way;
// - labels: r along the real axis, x inside the rim; outside it the angle of
//   G in degrees and two rings of wavelengths, toward the generator
//   (clockwise, outer) and toward the load (counter-clockwise, inner), both
//   from 0 at the left;
// - below, a ruler of |G| and the VSWR (1 + |G|) / (1 - |G|) from the
//   centre to the rim, to carry a radius over;
// - with admittance, the same lines mirrored (conductance and susceptance)
//   in a lighter colour.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "papers/figurepapers.h"
#include "papers/figures.h"
#include "papers/scales.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended ringroom = 1.15L;  // the outer scales
constexpr extended rulerroom = 2.1L;  // the ruler and its legend below
constexpr extended smallestradius = 4;
constexpr int labelsize = 6;
constexpr int full = 0;  // an extent: the whole way

// Values in hundredths and how far each line reaches in the other kind
// (hundredths too, full for the whole way).
struct valueline {
    int hundredths;
    int extent;
};
constexpr valueline values[] = {
    {5, 100},     {15, 100},    {25, 100},   {35, 100},  {45, 100},   {55, 100},   {65, 100},
    {75, 100},    {85, 100},    {95, 100},   {10, 200},  {30, 200},   {40, 200},   {60, 200},
    {70, 200},    {80, 200},    {90, 200},   {120, 500}, {140, 500},  {160, 500},  {180, 500},
    {300, 1000},  {400, 1000},  {20, full},  {50, full}, {100, full}, {200, full}, {500, full},
    {1000, full}, {2000, full}, {5000, full}};
// Those labelled along the real axis and the rim.
constexpr int labelled[] = {10,  20,  30,  40,  50,  60,  70,  80,   90,   100, 120,
                            140, 160, 180, 200, 300, 400, 500, 1000, 2000, 5000};

struct chart {
    extended R;   // the unit circle's radius
    extended ox;  // its centre
    extended oy;
};

chart chartof(const pageframe& frame)
{
    const tarvelin::extendedprecision precision;
    const figures::sheet room = figures::sheetof(frame);
    const extended fit =
        std::min(room.halfwidth - ringroom, room.halfheight - ringroom - rulerroom / 2);
    return {std::floor(2 * fit + 1e-9L) / 2, room.cx, room.cy + rulerroom / 2};
}

extended hundredths(int h)
{
    return static_cast<extended>(h) / 100;
}

struct gamma {
    extended u;
    extended v;
};
// G of z = r + jx.
gamma reflection(extended r, extended x)
{
    const extended den = (r + 1) * (r + 1) + x * x;
    return {(r * r + x * x - 1) / den, 2 * x / den};
}

extended radians(extended degrees)
{
    return degrees * figures::pi / 180;
}

// A label on a ring: its text, where it sits (the cosine and sine of its
// angle a), the turn of its text, tangent to the ring (a quarter back or
// on, whose cosine and sine are those of a swapped), and its offset from
// its centre at that turn.
struct ringlabel {
    std::string text;
    figures::cosine at;
    figures::turn along;
    figures::labeloffset offset;
};
ringlabel ringlabelof(std::string text, extended a)
{
    const figures::cosine cs = figures::cosandsine(a);
    const auto [c, s] = cs;
    const figures::turn along = s >= 0 ? figures::turn(a - figures::pi / 2, s, -c)
                                       : figures::turn(a + figures::pi / 2, -s, c);
    const figures::labeloffset offset = figures::offsetfor(text, labelsize, along);
    return {std::move(text), cs, along, offset};
}

// The resistance (or, mirrored, conductance) circle r over |x| <= extent:
// its centre and radius in R, and its arc.
struct resistancearc {
    extended c;
    extended rad;
    bool closed;
    figures::arcsteps steps;
};
resistancearc resistanceof(extended r, int extent, bool mirrored)
{
    const extended c = r / (1 + r);
    const extended rad = 1 / (1 + r);
    extended from = 0;
    extended to = 2 * figures::pi;
    if (extent != full) {
        const gamma g = reflection(r, hundredths(extent));
        from = std::atan2(g.v, g.u - c);
        to = 2 * figures::pi - from;
    }
    // Mirrored, G -> -G: the centre to the left, the angles turned half round.
    return {c, rad, extent == full,
            mirrored ? figures::stepsof(from + figures::pi, to + figures::pi)
                     : figures::stepsof(from, to)};
}

// The reactance (or susceptance) arcs +x and -x from the rim to r = extent:
// their radius in R, +x above the axis counter-clockwise, -x its mirror
// image clockwise.
struct reactancearcs {
    extended rad;
    figures::arcsteps above;
    figures::arcsteps below;
};
reactancearcs reactanceof(extended x, int extent, bool mirrored)
{
    const extended rad = 1 / x;
    const gamma rim = reflection(0, x);
    const extended from = std::atan2(rim.v - rad, rim.u - 1);
    extended to = -figures::pi / 2;
    if (extent != full) {
        const gamma g = reflection(hundredths(extent), x);
        to = std::atan2(g.v - rad, g.u - 1);
    }
    while (to < from) {
        to += 2 * figures::pi;
    }
    const extended turn = mirrored ? figures::pi : 0;
    return {rad, figures::stepsof(from + turn, to + turn),
            figures::stepsof(-from + turn, -to + turn)};
}

// A value labelled along the real axis and at the rim, both ways.
struct rimlabel {
    int hundredths;
    std::string text;
    extended r;
    extended width;                // of text
    figures::labeloffset upright;  // of text along the real axis, reading up
    ringlabel plus;
    ringlabel minus;
};

// The circle the wavelengths' ticks stand either side of, from R.
extended waveringof(extended R)
{
    return R + 0.8L;
}

// The radii the outer ticks reach, from the chart's radius R, in the
// order of chartangles' groups of ends: the rim; the degrees' three
// lengths (every ten, five, one); the wavelengths' two either side of their
// circle (every 0.01, then between).
constexpr int tickgroups = 8;
std::array<extended, tickgroups> tickradii(extended R)
{
    const extended wavering = waveringof(R);
    return {R,
            R + 0.18L,
            R + 0.12L,
            R + 0.08L,
            wavering - 0.1L,
            wavering + 0.1L,
            wavering - 0.06L,
            wavering + 0.06L};
}

// What depends on the chart's angles only, the same on every page: the
// arcs' steps, the outer ticks' and the labels' cosines and sines, and the
// labels' texts. Worked out once; a page scales and moves them.
struct chartangles {
    std::vector<resistancearc> resistances[2];  // drawn, mirrored
    std::vector<reactancearcs> reactances[2];
    // The outer ticks' ends: the points of each radius they reach, and
    // the ticks between them in order, by index into the groups of
    // tickradii in turn.
    std::vector<unitpoints> tickends;
    std::vector<surface::latticeline> ticks;
    std::vector<ringlabel> degreelabels;  // -170 to 180 degrees
    std::vector<ringlabel> generator;     // the outer ring of wavelengths
    std::vector<ringlabel> load;          // the inner
    figures::turn up{figures::pi / 2};
    std::vector<rimlabel> rim;
};

const chartangles& anglesofchart();

// The chart's labels as scale marks, in the order they are written, and
// the points they are written at in groups of one radius each (labelradii):
// each point a unit vector and the label's offset from its centre to its
// start, turned as the label is. The colour is the page's.
constexpr int labelgroups = 6;
struct chartlabels {
    std::vector<unitpoints> points;
    std::vector<surface::scalemark> marks;
};
// The radii of chartlabels' groups from the chart's radius R: the angle's
// ring, the two rings of wavelengths, the rim's x both ways, and the real
// axis's r (whose points are their places on the axis, in R).
std::array<extended, labelgroups> labelradii(extended R)
{
    const extended wavering = waveringof(R);
    return {R + 0.32L, wavering + 0.2L, wavering - 0.2L, R - 0.18L, R - 0.18L, R};
}

const chartlabels& labelsofchart()
{
    static const chartlabels made = [] {
        const tarvelin::extendedprecision precision;
        const chartangles& angles = anglesofchart();
        struct group {
            std::vector<extended> xs, ys, xoffsets, yoffsets;
        };
        std::array<group, labelgroups> groups;
        // Each mark's group and its index there, made into indices over all
        // groups once they are complete.
        std::vector<std::pair<int, std::uint32_t>> at;
        chartlabels t;
        const auto add = [&](int g, const std::string& text, extended ux, extended uy, extended ox,
                             extended oy, const figures::turn& along) {
            group& to = groups[static_cast<std::size_t>(g)];
            at.emplace_back(g, static_cast<std::uint32_t>(to.xs.size()));
            to.xs.push_back(ux);
            to.ys.push_back(uy);
            to.xoffsets.push_back(ox);
            to.yoffsets.push_back(oy);
            t.marks.push_back({&text, &scales::helveticafont, 0, 0, 0, 0, clBlack, false, labelsize,
                               along.angle});
        };
        // A ring's label centred on its point: its start is the centre less
        // the turned half width, plus the turned half height.
        const auto ring = [&](int g, const ringlabel& l) {
            add(g, l.text, l.at.c, l.at.s, l.offset.hs - l.offset.wc, -l.offset.ws - l.offset.hc,
                l.along);
        };
        for (const ringlabel& l : angles.degreelabels) {
            ring(0, l);
        }
        for (std::size_t k = 0; k < angles.generator.size(); ++k) {
            ring(1, angles.generator[k]);
            ring(2, angles.load[k]);
        }
        // r along the real axis, left of its circle's crossing and reading
        // up; x inside the rim where its arcs meet it.
        const extended h = scales::digitheight(labelsize);
        for (const rimlabel& v : angles.rim) {
            const extended r = v.r;
            const figures::labeloffset& o = v.upright;
            add(5, v.text, (r - 1) / (r + 1), 0, (-h / 2 - 0.04L) - o.wc + o.hs,
                (0.06L + v.width / 2) - o.ws - o.hc, angles.up);
            // 50 meets the rim 2.3 degrees from the axis, too near its neighbours.
            if (v.hundredths != 5000) {
                ring(3, v.plus);
                ring(4, v.minus);
            }
        }
        std::uint32_t first[labelgroups] = {};
        for (int g = 1; g < labelgroups; ++g) {
            first[g] = first[g - 1] + static_cast<std::uint32_t>(groups[g - 1].xs.size());
        }
        for (std::size_t i = 0; i < t.marks.size(); ++i) {
            const std::uint32_t k = first[at[i].first] + at[i].second;
            t.marks[i].x1 = t.marks[i].y1 = t.marks[i].x2 = t.marks[i].y2 = k;
        }
        for (group& g : groups) {
            t.points.emplace_back(std::move(g.xs), std::move(g.ys), std::move(g.xoffsets),
                                  std::move(g.yoffsets));
        }
        return t;
    }();
    return made;
}

const chartangles& anglesofchart()
{
    static const chartangles made = [] {
        const tarvelin::extendedprecision precision;
        chartangles t;
        for (const bool mirrored : {false, true}) {
            for (const valueline& line : values) {
                t.resistances[mirrored].push_back(
                    resistanceof(hundredths(line.hundredths), line.extent, mirrored));
            }
            for (const valueline& line : values) {
                t.reactances[mirrored].push_back(
                    reactanceof(hundredths(line.hundredths), line.extent, mirrored));
            }
        }
        // Each tick from the rim to one of three lengths every degree (its
        // cosine and sine from the table), and either way of the
        // wavelengths' circle to one of two every 0.005: one group of ends
        // for each radius.
        std::vector<extended> xs[tickgroups];
        std::vector<extended> ys[tickgroups];
        const auto end = [&](int group, const figures::cosine& cs) {
            const auto at = static_cast<std::uint32_t>(xs[group].size());
            xs[group].push_back(cs.c);
            ys[group].push_back(cs.s);
            return at;
        };
        struct tickends {
            int from;
            std::uint32_t at;
            int to;
            std::uint32_t till;
        };
        std::vector<tickends> ends;
        for (int d = -179; d <= 180; ++d) {
            const figures::cosine cs{figures::cosdegrees(d), figures::sindegrees(d)};
            const int group = d % 10 == 0 ? 1 : d % 5 == 0 ? 2 : 3;
            ends.push_back({0, end(0, cs), group, end(group, cs)});
        }
        for (int k = 0; k < 100; ++k) {
            const figures::cosine cs = figures::cosandsine(radians(180 - 3.6L * k));
            const int group = k % 2 == 0 ? 4 : 6;
            ends.push_back({group, end(group, cs), group + 1, end(group + 1, cs)});
        }
        std::uint32_t first[tickgroups] = {};
        for (int g = 1; g < tickgroups; ++g) {
            first[g] = first[g - 1] + static_cast<std::uint32_t>(xs[g - 1].size());
        }
        for (const tickends& e : ends) {
            const std::uint32_t a = first[e.from] + e.at;
            const std::uint32_t b = first[e.to] + e.till;
            t.ticks.push_back({a, a, b, b});
        }
        for (int g = 0; g < tickgroups; ++g) {
            t.tickends.emplace_back(std::move(xs[g]), std::move(ys[g]));
        }
        for (int d = -170; d <= 180; d += 10) {
            t.degreelabels.push_back(ringlabelof(std::to_string(d), radians(d)));
        }
        for (int k = 0; k < 50; ++k) {
            const std::string text = k == 0 ? "0" : scales::numbertext(k / 100.0);
            t.generator.push_back(ringlabelof(text, radians(180 - 7.2L * k)));
            t.load.push_back(ringlabelof(text, radians(180 + 7.2L * k)));
        }
        for (const int v : labelled) {
            const std::string text = scales::numbertext(static_cast<double>(hundredths(v)));
            const gamma g = reflection(0, hundredths(v));
            const extended a = std::atan2(g.v, g.u);
            t.rim.push_back({v, text, hundredths(v), scales::helveticawidth(text, labelsize),
                             figures::offsetfor(text, labelsize, t.up), ringlabelof(text, a),
                             ringlabelof("-" + text, -a)});
        }
        return t;
    }();
    return made;
}

class smithpainter {
public:
    smithpainter(surface& to, const chart& c) : pdf(to), ch(c) {}

    void lines(TColor color, bool mirrored)
    {
        const chartangles& angles = anglesofchart();
        const extended sign = mirrored ? -1 : 1;
        // All of them in one call, the surface working out their points together.
        std::vector<surface::scaledfigure> arcs;
        arcs.reserve(angles.resistances[mirrored].size() + 2 * angles.reactances[mirrored].size());
        for (const resistancearc& a : angles.resistances[mirrored]) {
            arcs.push_back(
                {ch.ox + sign * a.c * ch.R, ch.oy, a.rad * ch.R, &a.steps.path, a.closed, false});
        }
        for (const reactancearcs& a : angles.reactances[mirrored]) {
            const extended x = ch.ox + sign * ch.R;
            const extended rad = a.rad * ch.R;
            arcs.push_back({x, ch.oy + sign * a.rad * ch.R, rad, &a.above.path, false, false});
            arcs.push_back({x, ch.oy - sign * a.rad * ch.R, rad, &a.below.path, false, false});
        }
        pdf.scaledpaths(color, clWhite, arcs);
    }

private:
    surface& pdf;
    chart ch;
};

}  // namespace

void checksmithchart(const pageframe& frame, const paperoptions& /*options*/)
{
    if (chartof(frame).R < smallestradius) {
        const extended across = 20 * (smallestradius + ringroom);
        refusefigure("smith", across, across + 10 * rulerroom, frame);
    }
}

void drawsmithchart(surface& pdf, TColor color, const pageframe& frame, const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const chart ch = chartof(frame);
    const extended R = ch.R;
    smithpainter paint(pdf, ch);
    frame.begin(pdf);
    if (options.admittance) {
        pdf.linewidth(0.5L);
        paint.lines(figures::lighter(color), true);
    }
    // The unit circle (r = 0) and the real axis (x = 0), heavy.
    pdf.linewidth(2);
    figures::circle(pdf, color, ch.ox, ch.oy, R);
    pdf.drawline(color, solidline, ch.ox - R, ch.oy, ch.ox + R, ch.oy);
    pdf.linewidth(1);
    paint.lines(color, false);

    // The outer scales: the angle of G every degree, its circle, and the
    // wavelengths' circle with ticks every 0.005 on both sides.
    const chartangles& angles = anglesofchart();
    const std::array<extended, tickgroups> radii = tickradii(R);
    std::array<surface::scaledgroup, tickgroups> groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g] = {radii[g], &angles.tickends[g]};
    }
    const extended wavering = waveringof(R);
    pdf.linewidth(0.5L);
    pdf.drawscaledlatticelines(color, ch.ox, ch.oy, groups, angles.ticks);
    const extended rings[] = {R + 0.5L, wavering};
    figures::circles(pdf, color, ch.ox, ch.oy, rings);
    // The labels in one call, in the page's colour.
    const chartlabels& chartmarks = labelsofchart();
    const std::array<extended, labelgroups> labelat = labelradii(R);
    std::array<surface::scaledgroup, labelgroups> labelplaces;
    for (std::size_t g = 0; g < labelplaces.size(); ++g) {
        labelplaces[g] = {labelat[g], &chartmarks.points[g]};
    }
    std::vector<surface::scalemark> marks = chartmarks.marks;
    for (surface::scalemark& m : marks) {
        m.color = color;
    }
    pdf.drawscaledmarks(ch.ox, ch.oy, labelplaces, marks);

    // The ruler: |G| below the line, the VSWR above, from the centre to the rim.
    const extended y = ch.oy - R - ringroom - 0.55L;
    figures::segmentrun rule;
    rule.add(ch.ox, y, ch.ox + R, y);
    for (int k = 0; k <= 20; ++k) {
        const extended x = ch.ox + R * k / 20;
        rule.add(x, y, x, y - (k % 2 == 0 ? 0.15L : 0.08L));
        if (k % 2 == 0) {
            figures::centredlabel(pdf, color, scales::numbertext(k / 20.0), x, y - 0.32L,
                                  labelsize);
        }
    }
    static constexpr double vswr[] = {1, 1.2, 1.4, 1.6, 1.8, 2, 2.5, 3, 4, 5, 6, 8, 10, 20, 50};
    std::vector<std::string> texts;
    std::vector<scales::scalelabel> wanted;
    for (const double s : vswr) {
        texts.push_back(scales::numbertext(s));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const extended s = vswr[i];
        const extended x = ch.ox + R * (s - 1) / (s + 1);
        rule.add(x, y, x, y + 0.15L);
        wanted.push_back({texts[i], x - scales::helveticawidth(texts[i], labelsize) / 2,
                          s == std::floor(s) ? 0 : 1});
    }
    const std::vector<bool> shown = scales::fittinglabels(wanted, labelsize, scales::separation);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (shown[i]) {
            figures::centredlabel(pdf, color, texts[i], ch.ox + R * (vswr[i] - 1) / (vswr[i] + 1),
                                  y + 0.32L, labelsize);
        }
    }
    rule.draw(pdf, color);
    const extended legendx = ch.ox - R - ringroom;
    const auto legend = [&](const std::string& text, extended at) {
        pdf.textout(text, fonts::helvetica, legendx, at, labelsize, color, 0);
    };
    legend("VSWR", y + 0.25L);
    legend("|reflection coefficient|", y - 0.39L);
    legend("Outer ring: wavelengths toward generator, clockwise", y - 0.8L);
    legend("next ring: wavelengths toward load, counter-clockwise", y - 1.1L);
    legend("inner ring: angle of reflection coefficient, degrees", y - 1.4L);
    pdf.enddoc();
}

}  // namespace tarvelin
