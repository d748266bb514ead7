// drawlatticelines, drawdots, addcurvestopath and drawscalemarks stand for
// drawline, for each dot's path, for addcurvetopath and for drawline and
// textout one call at a time; on every surface they write exactly that,
// failures included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "papers/scalescript.h"
#include "pdf/pdfgen.h"
#include "svg/svgsurface.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double inf = std::numeric_limits<long double>::infinity();
// Two colours of the page: BGR, as TColor is.
constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;

struct outcome {
    std::string document;
    std::string error;  // the type of what was thrown, empty when nothing was

    bool operator==(const outcome&) const = default;
};

// The drawing on a fresh page of surface S, carried on after a failure: what
// the surface kept must be the same too.
template <typename S, typename Draw>
outcome drawn(Draw draw)
{
    const testutil::fixeddate date("0");
    S page;
    page.begindoc(2100, 2970, 0, 21, 0, 29.7L);
    outcome result;
    try {
        draw(page);
    } catch (const std::exception& e) {
        result.error = typeid(e).name();
    }
    page.drawline(clBlack, solidline, 1, 2, 3, 4);
    page.enddoc();
    result.document = page.text();
    return result;
}

struct latticecase {
    const char* name;
    std::vector<long double> xs;
    std::vector<long double> ys;
    bool fails;
};

std::vector<latticecase> latticecases()
{
    const std::vector<long double> xs = {1, 2.5L, 3.75L, 10.125L, 20.0625L};
    const std::vector<long double> ys = {0.5L, 7, 14.3L, 29};
    std::vector<latticecase> cases = {{"plain", xs, ys, false}};
    // A position that fails where the third line first uses it; one that no
    // line uses fails nothing.
    std::vector<long double> failing = xs;
    failing[4] = nan;
    cases.push_back({"NaN on the third line", failing, ys, true});
    std::vector<long double> unused = ys;
    unused.push_back(inf);
    cases.push_back({"an unused infinity", xs, unused, false});
    return cases;
}

const std::vector<surface::latticeline> latticelines = {{0, 0, 1, 1}, {1, 2, 3, 3}, {2, 0, 4, 3},
                                                        {0, 3, 3, 0}, {3, 1, 3, 2}, {4, 1, 2, 2}};

template <typename S>
void latticelinescase(const latticecase& c)
{
    // Three sets over the same lattice: the first in a new colour, the next
    // two in the page's, across a line width, and one over another lattice.
    std::vector<long double> other = c.xs;
    other[0] = 1.5L;
    const auto coarse = [&](surface& page) {
        page.drawlatticelines(red, c.xs, c.ys, latticelines);
        page.drawlatticelines(red, c.xs, c.ys, latticelines);
        page.linewidth(0.01L);
        page.drawlatticelines(red, c.xs, c.ys, latticelines);
        page.drawlatticelines(red, other, c.ys, latticelines);
    };
    const auto fine = [&](surface& page) {
        const auto one = [&](const std::vector<long double>& xs) {
            for (const surface::latticeline& l : latticelines) {
                page.drawline(red, solidline, xs[l.x1], c.ys[l.y1], xs[l.x2], c.ys[l.y2]);
            }
        };
        one(c.xs);
        one(c.xs);
        page.linewidth(0.01L);
        one(c.xs);
        one(other);
    };
    const outcome expected = drawn<S>(fine);
    EXPECT_EQ(drawn<S>(coarse), expected) << c.name;
    EXPECT_EQ(!expected.error.empty(), c.fails) << c.name;
}

TEST(LatticeLines, WriteWhatDrawlineWritesLineByLine)
{
    for (const latticecase& c : latticecases()) {
        latticelinescase<tpdf>(c);
        latticelinescase<svgsurface>(c);
    }
}

// The texts a surface keeps for a lattice are its page's: on the next page,
// of another window, the same positions are somewhere else.
template <typename S>
void nextpagecase()
{
    const latticecase c = latticecases().front();
    const auto page = [&](S& on, long double right) {
        on.begindoc(2100, 2970, 0, right, 0, 29.7L);
        on.drawlatticelines(red, c.xs, c.ys, latticelines);
        on.enddoc();
        return on.text();
    };
    const testutil::fixeddate date("0");
    S twice;
    page(twice, 21);
    S once;
    EXPECT_EQ(page(twice, 42), page(once, 42));
}

TEST(LatticeLines, AreDrawnAfreshOnTheNextPage)
{
    nextpagecase<tpdf>();
    nextpagecase<svgsurface>();
}

// A dot as the dot paper drew it before it had drawdots.
void finedot(surface& page, TColor color, long double cx, long double cy, long double d)
{
    constexpr long double k = 0.55228474983079339840L;
    const long double r = d / 2;
    const long double kr = k * r;
    page.startpath(color, color, cx + r, cy);
    page.addcurvetopath(cx + r, cy + kr, cx + kr, cy + r, cx, cy + r);
    page.addcurvetopath(cx - kr, cy + r, cx - r, cy + kr, cx - r, cy);
    page.addcurvetopath(cx - r, cy - kr, cx - kr, cy - r, cx, cy - r);
    page.addcurvetopath(cx + kr, cy - r, cx + r, cy - kr, cx + r, cy);
    page.endpath(true, true);
}

template <typename S>
void dotscase(const latticecase& c, long double diameter)
{
    const auto coarse = [&](surface& page) {
        page.drawdots(blue, c.xs, c.ys, diameter);
        page.drawdots(blue, {}, c.ys, diameter);
        page.drawdots(red, c.xs, std::span(c.ys).first(1), diameter);
    };
    const auto fine = [&](surface& page) {
        for (const long double y : c.ys) {
            for (const long double x : c.xs) {
                finedot(page, blue, x, y, diameter);
            }
        }
        for (const long double x : c.xs) {
            finedot(page, red, x, c.ys[0], diameter);
        }
    };
    EXPECT_EQ(drawn<S>(coarse), drawn<S>(fine)) << c.name << " diameter " << diameter;
}

TEST(Dots, WriteWhatTheirPathsWriteOneByOne)
{
    for (const latticecase& c : latticecases()) {
        for (const long double diameter : {0.05L, 0.3L, inf}) {
            dotscase<tpdf>(c, diameter);
            dotscase<svgsurface>(c, diameter);
        }
    }
}

template <typename S>
void curvescase(const latticecase& c)
{
    // The curves through the lattice's points in turn, three to a curve.
    std::vector<long double> xs;
    std::vector<long double> ys;
    for (std::size_t i = 0; i < 9; ++i) {
        xs.push_back(c.xs[i % c.xs.size()]);
        ys.push_back(c.ys[(2 * i) % c.ys.size()]);
    }
    const auto coarse = [&](surface& page) {
        page.startpath(red, clWhite, 1, 1);
        page.addcurvestopath(xs, ys);
        page.addcurvestopath(std::span(xs).first(3), std::span(ys).first(3));
        page.endpath(false, false);
    };
    const auto fine = [&](surface& page) {
        page.startpath(red, clWhite, 1, 1);
        for (std::size_t i = 0; i < xs.size(); i += 3) {
            page.addcurvetopath(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2]);
        }
        page.addcurvetopath(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]);
        page.endpath(false, false);
    };
    EXPECT_EQ(drawn<S>(coarse), drawn<S>(fine)) << c.name;
}

TEST(Curves, WriteWhatAddcurvetopathWritesOneByOne)
{
    for (const latticecase& c : latticecases()) {
        curvescase<tpdf>(c);
        curvescase<svgsurface>(c);
    }
}

// addscaledcurvestopath stands for addcurvestopath of its points: across
// more than one batch, through the centre (page 0, which the batch leaves to
// the one-value route), and where a point fails (a radius or a unit point
// that is no number, a radius too large for the page), the same document
// and the same error.
template <typename S>
void scaledcurvescase(long double cx, long double cy, long double r,
                      const std::vector<long double>& ux, const std::vector<long double>& uy,
                      const char* name)
{
    const auto scaled = [&](surface& page) {
        page.startpath(red, clWhite, 1, 1);
        page.addscaledcurvestopath(cx, cy, r, ux, uy);
        page.endpath(false, false);
    };
    const auto points = [&](surface& page) {
        std::vector<long double> xs;
        std::vector<long double> ys;
        for (std::size_t i = 0; i < ux.size(); ++i) {
            xs.push_back(cx + r * ux[i]);
            ys.push_back(cy + r * uy[i]);
        }
        page.startpath(red, clWhite, 1, 1);
        page.addcurvestopath(xs, ys);
        page.endpath(false, false);
    };
    EXPECT_EQ(drawn<S>(scaled), drawn<S>(points)) << name;
}

TEST(Curves, ScaledWriteWhatTheirPointsWrite)
{
    std::vector<long double> ux;
    std::vector<long double> uy;
    for (int i = 0; i < 150; ++i) {
        const long double a = 0.0421L * i;
        ux.push_back(i % 10 == 0 ? 0 : std::cos(a) * (1 + 0.01L * (i % 7)));
        uy.push_back(i % 15 == 0 ? 0 : std::sin(a));
    }
    // Unit points whose page values lie on a tie of the last kept digit,
    // within far less than the batch's error bound: their texts come from
    // the extended values themselves.
    std::vector<long double> tiex;
    std::vector<long double> tiey;
    const long double pagewidth = 2100 * 10 / 12.7L;
    const long double pageheight = 2970 * 10 / 12.7L;
    for (int i = -4; i < 5; ++i) {
        tiex.push_back((i + 0.23455L) * 21 / pagewidth);
        tiey.push_back((2 * i + 0.00005L) * 29.7L / pageheight);
    }
    std::vector<long double> failing = ux;
    failing[100] = nan;
    struct scaledcase {
        const char* name;
        long double r;
        const std::vector<long double>* ux;
    };
    for (const scaledcase& c :
         {scaledcase{"150 points", 4.25L, &ux}, scaledcase{"a NaN point", 4.25L, &failing},
          scaledcase{"a NaN radius", nan, &ux},
          scaledcase{"a radius past the page", 1e300L, &ux}}) {
        scaledcurvescase<tpdf>(10.5L, 14.85L, c.r, *c.ux, uy, c.name);
        scaledcurvescase<svgsurface>(10.5L, 14.85L, c.r, *c.ux, uy, c.name);
    }
    scaledcurvescase<tpdf>(10.5L, 14.85L, 1, tiex, tiey, "ties");
}

// The figures drawn scaled from unit points stand for their points one call
// at a time: scaledpaths for startpath, addcurvetopath and endpath of each
// figure in turn, drawscaledlatticelines for drawline of each line. The
// writer works the points out in double under a widened bound; values on
// and near a tie of the last kept digit must still come out as the
// extended points' texts.
struct unitset {
    std::vector<unitpoints> units;
};

// Arcs of 1 + 3k points, k from 0 to 16: runs of every length, across the
// writer's batches of 64 values and their tails of one to three.
unitpoints arcpoints(int curves, long double turn)
{
    std::vector<long double> xs;
    std::vector<long double> ys;
    for (int i = 0; i <= 3 * curves; ++i) {
        xs.push_back(std::cos(turn + 0.13L * i) * (1 + 0.01L * (i % 5)));
        ys.push_back(std::sin(turn + 0.13L * i));
    }
    return {xs, ys};
}

// Unit points whose page values, at centre (cx, cy) and radius r, are a tie
// of the fourth decimal (page units from the page's centre) or a little
// either side of one: from 1e-13, about the double route's own error, to
// 1e-5. A centre far off the page makes that error larger: its values
// cancel.
unitpoints tiepoints(long double cx, long double cy, long double r)
{
    const long double xratio = 2100 * 10 / 12.7L / 21;
    const long double yratio = 2970 * 10 / 12.7L / 29.7L;
    std::vector<long double> xs;
    std::vector<long double> ys;
    int k = -40;
    for (const long double off :
         {0.0L, 1e-13L, -1e-13L, 3e-12L, -3e-12L, 1e-10L, -1e-10L, 1e-7L, -1e-7L, 1e-5L, -1e-5L}) {
        for (int i = 0; i < 3; ++i, k += 7) {
            const long double px = k + 0.23455L + off;
            const long double py = 2 * k + 0.00005L - off;
            xs.push_back((10.5L + px / xratio - cx) / r);
            ys.push_back((14.85L + py / yratio - cy) / r);
        }
    }
    xs.push_back(xs.front());
    ys.push_back(ys.front());
    return {xs, ys};
}

void finefigures(surface& page, TColor stroke, TColor fill,
                 std::span<const surface::scaledfigure> figures)
{
    for (const surface::scaledfigure& f : figures) {
        const auto xs = f.path->xs();
        const auto ys = f.path->ys();
        const auto ox = f.path->xoffsets();
        const auto oy = f.path->yoffsets();
        const auto x = [&](std::size_t i) -> long double {
            return ox.empty() ? f.cx + f.r * xs[i] : (f.cx + f.r * xs[i]) + ox[i];
        };
        const auto y = [&](std::size_t i) -> long double {
            return oy.empty() ? f.cy + f.r * ys[i] : (f.cy + f.r * ys[i]) + oy[i];
        };
        if (!xs.empty()) {
            page.startpath(stroke, fill, x(0), y(0));
            for (std::size_t i = 1; i + 2 < xs.size(); i += 3) {
                page.addcurvetopath(x(i), y(i), x(i + 1), y(i + 1), x(i + 2), y(i + 2));
            }
        }
        page.endpath(f.closed, f.filled);
    }
}

template <typename S>
void scaledfigurescase(const char* name, const std::vector<surface::scaledfigure>& figures,
                       bool fails)
{
    const auto coarse = [&](surface& page) {
        page.scaledpaths(red, clWhite, figures);
        page.scaledpaths(red, blue, figures);
        const surface::scaledfigure& f = figures[0];
        page.scaledpath(red, blue, f.cx, f.cy, f.r, *f.path);
        page.endpath(f.closed, f.filled);
    };
    const auto fine = [&](surface& page) {
        finefigures(page, red, clWhite, figures);
        finefigures(page, red, blue, figures);
        finefigures(page, red, blue, std::span(figures).first(1));
    };
    const outcome expected = drawn<S>(fine);
    EXPECT_EQ(drawn<S>(coarse), expected) << name;
    EXPECT_EQ(!expected.error.empty(), fails) << name;
}

TEST(ScaledFigures, WriteWhatTheirPointsWriteOneByOne)
{
    std::vector<unitpoints> arcs;
    for (int k = 0; k <= 16; ++k) {
        arcs.push_back(arcpoints(k, 0.3L * k));
    }
    const unitpoints empty;
    std::vector<surface::scaledfigure> many;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const long double j = static_cast<long double>(i);
        many.push_back(
            {10.5L + 0.25L * j, 14.85L - 0.5L * j, 1 + 0.37L * j, &arcs[i], i % 2 == 0, false});
    }
    many.push_back({3, 4, 2, &empty, true, true});
    // Points with offsets that do not scale, as a label's start has.
    std::vector<long double> offsets;
    for (std::size_t i = 0; i < arcs[7].size(); ++i) {
        offsets.push_back(0.0173L * static_cast<long double>(i) - 0.1L);
    }
    const unitpoints offset({arcs[7].xs().begin(), arcs[7].xs().end()},
                            {arcs[7].ys().begin(), arcs[7].ys().end()}, offsets, offsets);
    many.push_back({8.25L, 19.5L, 2.75L, &offset, false, false});
    struct tiecentre {
        long double cx;
        long double cy;
        long double r;
    };
    std::vector<unitpoints> ties;
    const tiecentre centres[] = {{10.5L, 14.85L, 1},
                                 {3.25L, 20.1L, 4.25L},
                                 {17.9L, 2.2L, 0.37L},
                                 // far off the page: its values cancel
                                 {1000.25L, -700.5L, 990.125L}};
    for (const tiecentre& c : centres) {
        ties.push_back(tiepoints(c.cx, c.cy, c.r));
    }
    std::vector<surface::scaledfigure> tied;
    for (std::size_t i = 0; i < ties.size(); ++i) {
        tied.push_back({centres[i].cx, centres[i].cy, centres[i].r, &ties[i], false, false});
    }
    std::vector<long double> failingx = {arcs[5].xs().begin(), arcs[5].xs().end()};
    failingx[7] = nan;
    const unitpoints failing(failingx, {arcs[5].ys().begin(), arcs[5].ys().end()});
    const auto with = [&](std::size_t at, surface::scaledfigure f) {
        std::vector<surface::scaledfigure> all = many;
        all[at] = f;
        return all;
    };
    struct figurescase {
        const char* name;
        std::vector<surface::scaledfigure> figures;
        bool fails;
    };
    for (const figurescase& c : {
             figurescase{"arcs of every length and an empty path", many, false},
             figurescase{"ties of the last digit", tied, false},
             figurescase{"a NaN point in the sixth",
                         with(5, {10.5L, 14.85L, 3, &failing, false, false}), true},
             figurescase{"a NaN radius in the third",
                         with(2, {10.5L, 14.85L, nan, &arcs[2], false, false}), true},
             figurescase{"a radius past the page",
                         with(9, {10.5L, 14.85L, 1e300L, &arcs[9], false, false}), true},
             figurescase{"an infinite centre", with(12, {inf, 14.85L, 1, &arcs[12], false, false}),
                         true},
         }) {
        scaledfigurescase<tpdf>(c.name, c.figures, c.fails);
        scaledfigurescase<svgsurface>(c.name, c.figures, c.fails);
    }
}

template <typename S>
void scaledlatticecase(const char* name, long double cx, long double cy,
                       const std::vector<surface::scaledgroup>& groups,
                       const std::vector<surface::latticeline>& lines, bool fails)
{
    const auto coarse = [&](surface& page) {
        // In a new colour first, then in the page's.
        page.drawscaledlatticelines(red, cx, cy, groups, lines);
        page.drawscaledlatticelines(red, cx, cy, groups, lines);
    };
    const auto fine = [&](surface& page) {
        std::vector<long double> xs;
        std::vector<long double> ys;
        for (const surface::scaledgroup& g : groups) {
            for (std::size_t i = 0; i < g.units->size(); ++i) {
                xs.push_back(cx + g.r * g.units->xs()[i]);
                ys.push_back(cy + g.r * g.units->ys()[i]);
            }
        }
        for (int twice = 0; twice < 2; ++twice) {
            for (const surface::latticeline& l : lines) {
                page.drawline(red, solidline, xs[l.x1], ys[l.y1], xs[l.x2], ys[l.y2]);
            }
        }
    };
    const outcome expected = drawn<S>(fine);
    EXPECT_EQ(drawn<S>(coarse), expected) << name;
    EXPECT_EQ(!expected.error.empty(), fails) << name;
}

TEST(ScaledLattice, WritesWhatDrawlineWritesLineByLine)
{
    // Ticks on a dial: every group's points at its own radius, lines from
    // the first group's to each other's, and one between two others.
    std::vector<unitpoints> sets = {arcpoints(21, 0), arcpoints(2, 0.4L), arcpoints(1, 1.1L),
                                    tiepoints(10.5L, 14.85L, 2.5L)};
    std::vector<surface::latticeline> lines;
    std::uint32_t first = 0;
    for (std::size_t g = 1; g < sets.size(); ++g) {
        first += static_cast<std::uint32_t>(sets[g - 1].size());
        for (std::uint32_t i = 0; i < sets[g].size(); ++i) {
            lines.push_back({i, i, first + i, first + i});
        }
    }
    lines.push_back({first, first + 1, first - 1, first - 2});
    const std::vector<surface::scaledgroup> groups = {
        {4, &sets[0]}, {4.5L, &sets[1]}, {5, &sets[2]}, {2.5L, &sets[3]}};
    std::vector<surface::scaledgroup> nanradius = groups;
    nanradius[2].r = nan;
    std::vector<surface::scaledgroup> unused = groups;
    const unitpoints beyond({inf}, {0});
    unused.push_back({1, &beyond});
    scaledlatticecase<tpdf>("dial", 10.5L, 14.85L, groups, lines, false);
    scaledlatticecase<svgsurface>("dial", 10.5L, 14.85L, groups, lines, false);
    scaledlatticecase<tpdf>("a NaN radius", 10.5L, 14.85L, nanradius, lines, true);
    scaledlatticecase<tpdf>("an unused infinity", 10.5L, 14.85L, unused, lines, false);
    scaledlatticecase<tpdf>("an infinite centre", inf, 14.85L, groups, lines, true);
}

struct markscase {
    const char* name;
    std::vector<long double> xs;
    std::vector<long double> ys;
    std::string font;
    long double angle;
    bool fails;
};

std::vector<markscase> markscases()
{
    const latticecase plain = latticecases().front();
    std::vector<markscase> cases = {{"plain", plain.xs, plain.ys, "F5", 0, false},
                                    {"turned labels", plain.xs, plain.ys, "F13", 1.25L, false}};
    // A position that fails at the fourth mark, one that no mark uses, a
    // label in a font the page has not and one at an angle that is no number.
    std::vector<long double> failing = plain.ys;
    failing[3] = nan;
    cases.push_back({"NaN at the fourth mark", plain.xs, failing, "F5", 0, true});
    std::vector<long double> unused = plain.xs;
    unused.push_back(inf);
    cases.push_back({"an unused infinity", unused, plain.ys, "F5", 0, false});
    cases.push_back({"an unknown font", plain.xs, plain.ys, "F15", 0, true});
    cases.push_back({"an infinite angle", plain.xs, plain.ys, "F5", inf, true});
    return cases;
}

// What drawscalemarks stands for: each mark as drawline or textout writes
// it, at (x(i), y(i)) for its indices.
template <typename X, typename Y>
void marksonebyone(surface& page, std::span<const surface::scalemark> marks, const X& x, const Y& y)
{
    for (const surface::scalemark& m : marks) {
        if (m.text != nullptr) {
            page.textout(*m.text, *m.font, x(m.x1), y(m.y1), m.size, m.color, m.angle);
        } else {
            page.drawline(m.color, m.dashed, x(m.x1), y(m.y1), x(m.x2), y(m.y2));
        }
    }
}

// The coarse call's drawing is the fine calls' on surface S, failures
// included; on the PDF writer the case fails exactly where it should.
template <typename S, typename Coarse, typename Fine>
void expectmarks(const markscase& c, const Coarse& coarse, const Fine& fine)
{
    const outcome expected = drawn<S>(fine);
    EXPECT_EQ(drawn<S>(coarse), expected) << c.name;
    if constexpr (std::is_same_v<S, tpdf>) {
        EXPECT_EQ(!expected.error.empty(), c.fails) << c.name;
    }
}

template <typename S>
void scalemarkscase(const markscase& c)
{
    // Lines and labels taking turns as a scale's do, in two colours, a line
    // dashed, labels in two fonts; the second label comes at the mark each
    // failing case fails.
    const std::string helvetica = "F5";
    const std::vector<std::string> texts = {"10", "(2)", "\u03b2 \u2013 1"};
    using mark = surface::scalemark;
    const std::vector<mark> marks = {
        {nullptr, nullptr, 0, 0, 0, 2, red, solidline, 0, 0},
        {&texts[0], &helvetica, 1, 1, 1, 1, red, solidline, 7, 0},
        {nullptr, nullptr, 1, 0, 1, 2, red, solidline, 0, 0},
        {&texts[1], &c.font, 2, 3, 2, 3, blue, solidline, 8, c.angle},
        {nullptr, nullptr, 2, 0, 3, 3, red, dashedline, 0, 0},
        {nullptr, nullptr, 3, 0, 4, 3, red, solidline, 0, 0},
        {&texts[2], &helvetica, 4, 2, 4, 2, red, solidline, 7, 0},
        {&texts[2], &helvetica, 0, 1, 0, 1, red, solidline, 7, c.angle},
        {nullptr, nullptr, 4, 0, 0, 3, red, solidline, 0, 0},
    };
    const auto coarse = [&](surface& page) {
        page.drawscalemarks(c.xs, c.ys, marks);
        page.drawscalemarks(c.xs, c.ys, std::span(marks).first(3));
        page.drawscalemarks(c.xs, c.ys, {});
    };
    const auto fine = [&](surface& page) {
        for (const std::size_t n : {marks.size(), std::size_t{3}}) {
            marksonebyone(
                page, std::span(marks).first(n), [&](std::uint32_t i) { return c.xs[i]; },
                [&](std::uint32_t i) { return c.ys[i]; });
        }
    };
    expectmarks<S>(c, coarse, fine);
}

TEST(ScaleMarks, WriteWhatDrawlineAndTextoutWriteOneByOne)
{
    for (const markscase& c : markscases()) {
        scalemarkscase<tpdf>(c);
        scalemarkscase<svgsurface>(c);
    }
}

// drawscaledmarks stands for drawscalemarks at its groups' points, each
// (cx + r u) + offset: the same marks over a lattice's values as unit
// points with offsets, at two radii, a label at the second.
template <typename S>
void scaledmarkscase(const markscase& c)
{
    const std::size_t n = std::max(c.xs.size(), c.ys.size());
    std::vector<long double> ux(n, 0.25L);
    std::vector<long double> uy(n, 0.5L);
    std::vector<long double> ox;
    std::vector<long double> oy;
    for (std::size_t i = 0; i < n; ++i) {
        ux[i] = i < c.xs.size() ? c.xs[i] / 7 : ux[i];
        uy[i] = i < c.ys.size() ? c.ys[i] / 9 : uy[i];
        ox.push_back(0.013L * static_cast<long double>(i));
        oy.push_back(-0.021L * static_cast<long double>(i));
    }
    const unitpoints units(ux, uy, ox, oy);
    const std::vector<surface::scaledgroup> groups = {{0.8L, &units}, {1.3L, &units}};
    const long double cx = 10.5L;
    const long double cy = 14.85L;
    const std::string helvetica = "F5";
    const std::string text = "0.25";
    using mark = surface::scalemark;
    const auto second = static_cast<std::uint32_t>(n + 1);
    const std::vector<mark> marks = {
        {nullptr, nullptr, 0, 0, 0, 2, red, solidline, 0, 0},
        {&text, &helvetica, second, second, second, second, red, solidline, 7, 0.5L},
        {&text, &c.font, 2, 3, 2, 3, blue, solidline, 8, c.angle},
        {nullptr, nullptr, 3, 0, second, 3, red, dashedline, 0, 0},
        {&text, &helvetica, 4, 2, 4, 2, red, solidline, 7, c.angle},
    };
    const auto coarse = [&](surface& page) { page.drawscaledmarks(cx, cy, groups, marks); };
    const auto fine = [&](surface& page) {
        const auto x = [&](std::uint32_t i) -> long double {
            const surface::scaledgroup& g = groups[i / n];
            return (cx + g.r * ux[i % n]) + ox[i % n];
        };
        const auto y = [&](std::uint32_t i) -> long double {
            const surface::scaledgroup& g = groups[i / n];
            return (cy + g.r * uy[i % n]) + oy[i % n];
        };
        marksonebyone(page, marks, x, y);
    };
    expectmarks<S>(c, coarse, fine);
}

TEST(ScaledMarks, WriteWhatDrawscalemarksWritesAtTheirPoints)
{
    for (const markscase& c : markscases()) {
        scaledmarkscase<tpdf>(c);
        scaledmarkscase<svgsurface>(c);
    }
}

// A scale's drawing, played from a script, is the drawing made call by call.
template <typename S>
void scriptcase(const markscase& c)
{
    const std::string helvetica = "F5";
    const auto draw = [&](surface& page) {
        page.drawline(red, solidline, c.xs[0], c.ys[0], c.xs[1], c.ys[2]);
        page.textout("10", helvetica, c.xs[1], c.ys[1], 7, red, 0);
        page.drawline(red, dashedline, c.xs[1], c.ys[0], c.xs[1], c.ys[2]);
        page.textout("(2)", c.font, c.xs[2], c.ys[3], 8, blue, c.angle);
        page.drawverticals(red, solidline, std::span(c.xs).first(3), c.ys[0], c.ys[1]);
        page.linewidth(0.01L);
        page.drawhorizontals(blue, solidline, c.xs[1], c.xs[2], c.ys);
        page.drawline(red, solidline, c.xs[2], c.ys[0], c.xs[0], c.ys[3]);
        page.textout("\u03b2", c.font, c.xs[0], c.ys[1], 7, red, c.angle);
        page.textout("\u03b2", c.font, c.xs[0], c.ys[1], 7, red, c.angle);
    };
    scalescript script;
    draw(script);
    EXPECT_EQ(drawn<S>([&](surface& page) { script.drawon(page); }), drawn<S>(draw)) << c.name;
}

TEST(ScaleScript, PlaysTheDrawingItHolds)
{
    for (const markscase& c : markscases()) {
        scriptcase<tpdf>(c);
        scriptcase<svgsurface>(c);
    }
}

TEST(ScaleScript, HoldsNoPageNorPathNorShape)
{
    scalescript script;
    EXPECT_THROW(script.begindoc(2100, 2970, 0, 21, 0, 29.7L), std::logic_error);
    EXPECT_THROW(script.symbolownencoding(true), std::logic_error);
    EXPECT_THROW(script.startpath(red, red, 1, 1), std::logic_error);
    EXPECT_THROW(script.lineto(1, 1), std::logic_error);
    EXPECT_THROW(script.addcurvetopath(1, 1, 2, 2, 3, 3), std::logic_error);
    EXPECT_THROW(script.endpath(false, false), std::logic_error);
    EXPECT_THROW(script.circlebyradius(red, false, 1, 1, 1, red), std::logic_error);
    EXPECT_THROW(script.rectangle(red, false, 1, 1, 2, 2, red), std::logic_error);
    EXPECT_THROW(script.enddoc(), std::logic_error);
}

}  // namespace
