// The papers of plane figures read back from their documents: every lattice
// point, circle and arc where its formula puts it, labels at their values,
// apart and on the page, and the options' refusals.
#include "papers/figurepapers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pagegeometry.h"
#include "papers/figures.h"
#include "pdf/x87.h"
#include "testutil.h"

using namespace tarvelin;
using namespace pagegeometry;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double ptpercm = 72 / 2.54;
// Lattice points and curves within this of their exact places, in points.
constexpr double exact = 0.002;

drawn drawnpaper(const char* name, const char* size = nullptr, const paperoptions& options = {})
{
    pageoptions page;
    if (size != nullptr) {
        page.size = parsepagesize(size);
    }
    tpdf pdf;
    findpaper(name)->draw(pdf, clBlack, page, options);
    return readback(pdf.text());
}

// A Smith chart's real axis: the one horizontal line as long as the chart
// is wide; nullptr when there is none.
const segment* realaxis(const drawn& d)
{
    const segment* axis = nullptr;
    for (const segment& s : d.segments) {
        if (s.horizontal() && (axis == nullptr || s.x2 - s.x1 > axis->x2 - axis->x1)) {
            axis = &s;
        }
    }
    return axis;
}

// The drawn paper's room inside the 10 mm margin, in points from the page's centre.
double halfroom(double mediaside)
{
    return mediaside / 2 - 10 * ptpermm;
}

// How far v is from the nearest multiple of step.
double offgrid(double v, double step)
{
    return std::fabs(v - std::round(v / step) * step);
}

// The largest distance of a path's points from the circle about (cx, cy) of
// radius r, sampled along every segment.
double worstfrom(const curvepath& p, double cx, double cy, double r)
{
    double worst = 0;
    for (const bezier& z : p.curves) {
        for (int i = 0; i <= 16; ++i) {
            const auto [x, y] = z.at(i / 16.0);
            worst = std::max(worst, std::fabs(std::hypot(x - cx, y - cy) - r));
        }
    }
    return worst;
}

const char* const sizes[] = {nullptr, "letter", "a4", "a5"};

}  // namespace

TEST(QuadPaper, LinesAreWholeSquaresFromThePageCentreAndInchLinesHeavy)
{
    for (const int perinch : {4, 5, 8, 10}) {
        for (const char* size : sizes) {
            paperoptions options;
            options.perinch = perinch;
            const drawn d = drawnpaper("quad", size, options);
            const std::string what =
                std::to_string(perinch) + " per inch on " + (size ? size : "its own page");
            std::vector<double> xs;
            std::vector<double> ys;
            for (const segment& s : d.segments) {
                ASSERT_TRUE(s.vertical() || s.horizontal()) << what;
                (s.vertical() ? xs : ys).push_back(s.vertical() ? s.x1 : s.y1);
            }
            const double square = 72.0 / perinch;
            for (const auto& [places, side] : {std::pair{uniquesorted(xs), d.mediawidth},
                                               std::pair{uniquesorted(ys), d.mediaheight}}) {
                ASSERT_GE(places.size(), static_cast<std::size_t>(perinch + 1)) << what;
                EXPECT_EQ((places.size() - 1) % perinch, 0u) << what << ": not whole inches";
                for (std::size_t i = 1; i < places.size(); ++i) {
                    // To the last written digit: the four decimals of i squares.
                    EXPECT_NEAR(places[i] - places[i - 1], square, 1e-9) << what;
                }
                EXPECT_NEAR((places.front() + places.back()) / 2, side / 2, 1e-9) << what;
                EXPECT_LE(places.back() - places.front(), 2 * halfroom(side) + 1e-9) << what;
                // Another inch would not have fitted.
                EXPECT_GT(places.back() - places.front() + 72, 2 * halfroom(side)) << what;
            }
        }
    }
    // Five to the inch: 14.4 pt.
    const drawn own = drawnpaper("quad");
    EXPECT_NEAR(own.mediawidth, 612, 0.001);
    EXPECT_NEAR(own.mediaheight, 792, 0.001);
}

TEST(QuadPaper, InchLinesAre254PixelsApartAt254Dpi)
{
    const testutil::tempdir dir;
    tpdf pdf;
    findpaper("quad")->draw(pdf, clBlack);
    testutil::writefile(dir.file("quad.pdf"), pdf.text());
    const testutil::grayimage image = testutil::render(dir.file("quad.pdf"), 254);
    for (const bool across : {true, false}) {
        const auto runs = across ? testutil::darkrunsinrow(image, image.height / 2 + 7)
                                 : testutil::darkrunsincolumn(image, image.width / 2 + 7);
        // Every line a run, the heavy ones every fifth from the first.
        ASSERT_EQ((runs.size() - 1) % 5, 0u) << (across ? "across" : "up");
        ASSERT_GE(runs.size(), 36u);
        for (std::size_t i = 5; i < runs.size(); i += 5) {
            EXPECT_NEAR(runs[i].centre - runs[i - 5].centre, 254, 1) << (across ? "across" : "up");
        }
        for (std::size_t i = 1; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].centre - runs[i - 1].centre, 50.8, 1);
        }
    }
}

TEST(DotPaper, EveryDotIsARoundDotOnItsLatticePoint)
{
    struct dotcase {
        const char* size;
        double pitch;
        double dot;
    };
    for (const dotcase& c : {dotcase{nullptr, 0, 0}, dotcase{"letter", 6.35, 0.8},
                             dotcase{"a5", 1, 0.5}, dotcase{"a3", 12.5, 3}}) {
        paperoptions options;
        options.pitch = c.pitch;
        options.dot = c.dot;
        const drawn d = drawnpaper("dots", c.size, options);
        const double pitch = (c.pitch != 0 ? c.pitch : owndotpitch) * ptpermm;
        const double r = (c.dot != 0 ? c.dot : owndotdiameter) / 2 * ptpermm;
        ASSERT_FALSE(d.paths.empty());
        std::vector<std::pair<double, double>> centres;
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        for (const curvepath& p : d.paths) {
            ASSERT_EQ(p.curves.size(), 4u);
            EXPECT_EQ(p.paint, "b");
            // The ends of the four quarters: top, left, bottom, right.
            const double cx = (p.curves[1].x[3] + p.curves[3].x[3]) / 2;
            const double cy = (p.curves[0].y[3] + p.curves[2].y[3]) / 2;
            // Radius and roundness: the quarter's factor keeps within 0.03 % of r.
            EXPECT_LE(worstfrom(p, cx, cy, r), r * 3e-4 + exact);
            centres.emplace_back(cx, cy);
            minx = std::min(minx, cx);
            maxx = std::max(maxx, cx);
            miny = std::min(miny, cy);
            maxy = std::max(maxy, cy);
        }
        std::set<std::pair<long, long>> seen;
        for (const auto& [cx, cy] : centres) {
            EXPECT_LE(offgrid(cx - minx, pitch), exact);
            EXPECT_LE(offgrid(cy - miny, pitch), exact);
            seen.insert({std::lround((cx - minx) / pitch), std::lround((cy - miny) / pitch)});
        }
        EXPECT_EQ(seen.size(), d.paths.size()) << "a dot drawn twice";
        // A full lattice, centred, inside the margin.
        const double nx = std::round((maxx - minx) / pitch);
        const double ny = std::round((maxy - miny) / pitch);
        EXPECT_EQ(static_cast<double>(d.paths.size()), (nx + 1) * (ny + 1));
        EXPECT_NEAR((minx + maxx) / 2, d.mediawidth / 2, exact);
        EXPECT_NEAR((miny + maxy) / 2, d.mediaheight / 2, exact);
        EXPECT_NEAR(maxx - minx, nx * pitch, exact);
        EXPECT_NEAR(maxy - miny, ny * pitch, exact);
        EXPECT_LE(maxx + r, d.mediawidth / 2 + halfroom(d.mediawidth) + exact);
        EXPECT_GT(maxx - minx + pitch + 2 * r, 2 * halfroom(d.mediawidth));
    }
}

TEST(IsometricPaper, EveryLineRunsAtItsAngleFromLatticePointToLatticePoint)
{
    for (const char* size : sizes) {
        for (const double mm : {0.0, 2.0, 7.5}) {
            paperoptions options;
            options.pitch = mm;
            const drawn d = drawnpaper("isometric", size, options);
            const double pitch = (mm != 0 ? mm : ownisometricpitch) * ptpermm;
            const double a = pitch * std::sqrt(3.0) / 2;
            const double ox = d.mediawidth / 2;
            const double oy = d.mediaheight / 2;
            // Point (j, m) is at (j a, (m + j / 2) pitch) from the page's centre.
            const auto onlattice = [&](double x, double y) {
                const double j = std::round((x - ox) / a);
                const double m = (y - oy) / pitch - j / 2;
                return std::fabs(x - ox - j * a) <= exact &&
                       std::fabs((m - std::round(m)) * pitch) <= exact;
            };
            std::map<int, int> angles;
            for (const segment& s : d.segments) {
                EXPECT_TRUE(onlattice(s.x1, s.y1) && onlattice(s.x2, s.y2))
                    << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2;
                const double deg = std::atan2(s.y2 - s.y1, s.x2 - s.x1) * 180 / pi;
                const int whole = static_cast<int>(std::lround(deg < 0 ? deg + 180 : deg)) % 180;
                // As near as the ends' four decimals allow.
                const double slack = 2 * exact / std::hypot(s.x2 - s.x1, s.y2 - s.y1) * 180 / pi;
                EXPECT_NEAR(std::fmod(deg + 180, 180), whole == 0 ? 0 : whole, slack);
                ++angles[whole];
                EXPECT_LE(std::fabs(s.x1 - ox), halfroom(d.mediawidth) + exact);
                EXPECT_LE(std::fabs(s.y2 - oy), halfroom(d.mediaheight) + exact);
            }
            EXPECT_EQ(angles.size(), 3u);
            EXPECT_GT(angles[30], 0);
            EXPECT_GT(angles[90], 0);
            EXPECT_GT(angles[150], 0);
        }
    }
}

TEST(HexPaper, EveryEdgeOnceFromCornerToCornerOfItsCells)
{
    for (const char* size : sizes) {
        for (const double mm : {0.0, 3.0, 25.4}) {
            paperoptions options;
            options.pitch = mm;
            const drawn d = drawnpaper("hex", size, options);
            const double pitch = (mm != 0 ? mm : ownhexpitch) * ptpermm;
            const double side = pitch / std::sqrt(3.0);
            // Corners on a lattice of half a pitch across and half a side up,
            // measured from the lowest leftmost corner.
            double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
            for (const segment& s : d.segments) {
                minx = std::min({minx, s.x1, s.x2});
                miny = std::min({miny, s.y1, s.y2});
                maxx = std::max({maxx, s.x1, s.x2});
                maxy = std::max({maxy, s.y1, s.y2});
            }
            EXPECT_NEAR((minx + maxx) / 2, d.mediawidth / 2, exact);
            EXPECT_NEAR((miny + maxy) / 2, d.mediaheight / 2, exact);
            EXPECT_LE(maxx - minx, 2 * halfroom(d.mediawidth) + exact);
            EXPECT_LE(maxy - miny, 2 * halfroom(d.mediaheight) + exact);
            std::set<std::array<long, 4>> edges;
            for (const segment& s : d.segments) {
                for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
                    EXPECT_LE(offgrid(x - minx, pitch / 2), exact);
                    EXPECT_LE(offgrid(y - miny, side / 2), exact);
                }
                EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), side, exact);
                std::array<long, 4> e = {
                    std::lround((s.x1 - minx) / pitch * 2), std::lround((s.y1 - miny) / side * 2),
                    std::lround((s.x2 - minx) / pitch * 2), std::lround((s.y2 - miny) / side * 2)};
                if (std::pair{e[2], e[3]} < std::pair{e[0], e[1]}) {
                    e = {e[2], e[3], e[0], e[1]};
                }
                EXPECT_TRUE(edges.insert(e).second) << "an edge drawn twice";
            }
            EXPECT_GT(edges.size(), 6u);
        }
    }
}

TEST(PolarPaper, CirclesAboutTheCentreRaysEveryDegreeAndLabelsAtTheirAngles)
{
    for (const char* size : sizes) {
        for (const bool up : {false, true}) {
            for (const int decades : {0, 2}) {
                paperoptions options;
                options.zeroup = up;
                options.decades = decades;
                const drawn d = drawnpaper("polar", size, options);
                const std::string what = std::string(size ? size : "own") + (up ? " up" : "") +
                                         " decades " + std::to_string(decades);
                const double ox = d.mediawidth / 2;
                const double oy = d.mediaheight / 2;
                std::vector<double> radii;
                for (const curvepath& p : d.paths) {
                    const double r = std::hypot(p.curves[0].x[0] - ox, p.curves[0].y[0] - oy);
                    EXPECT_LE(worstfrom(p, ox, oy, r),
                              exact + r * static_cast<double>(
                                              figures::segmenterror(figures::longestsegment)))
                        << what;
                    radii.push_back(r);
                }
                std::sort(radii.begin(), radii.end());
                const double outer = radii.back();
                EXPECT_LE(offgrid(outer, ptpercm), exact) << what << ": whole centimetres";
                if (decades == 0) {
                    ASSERT_EQ(radii.size(),
                              static_cast<std::size_t>(std::lround(outer / ptpercm * 2)));
                    for (std::size_t i = 0; i < radii.size(); ++i) {
                        EXPECT_NEAR(radii[i], (i + 1) * ptpercm / 2, exact) << what;
                    }
                } else {
                    ASSERT_EQ(radii.size(), 9u * decades) << what;  // 2 to 9 and 10 each
                    for (std::size_t i = 0; i < radii.size(); ++i) {
                        const double v = static_cast<double>(i % 9 + 2) * std::pow(10, i / 9);
                        // i % 9 == 8 is the decade's end, 10 of its decade.
                        EXPECT_NEAR(radii[i], outer * std::log10(v) / decades, exact) << what;
                    }
                }
                // 360 rays, one a degree, pointing at the centre, to the outer circle.
                std::set<long> rays;
                for (const segment& s : d.segments) {
                    const long v = std::lround(std::atan2(s.y2 - oy, s.x2 - ox) * 180 / pi);
                    const double c = std::cos(v * pi / 180);
                    const double n = std::sin(v * pi / 180);
                    EXPECT_NEAR(std::hypot(s.x2 - ox, s.y2 - oy), outer, exact) << what;
                    // Both ends on the ray of a whole degree.
                    for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
                        EXPECT_LE(std::fabs(-n * (x - ox) + c * (y - oy)), exact) << what << v;
                        EXPECT_GE(c * (x - ox) + n * (y - oy), -exact) << what << v;
                    }
                    rays.insert((v + 360) % 360);
                }
                EXPECT_EQ(rays.size(), 360u) << what;
                // The angle labels' centres on their rays, counted from right or up.
                int angles = 0;
                for (const shown& t : d.texts) {
                    const auto box = textbox(t);
                    const double cx = (box[0].first + box[2].first) / 2 - ox;
                    const double cy = (box[0].second + box[2].second) / 2 - oy;
                    if (std::hypot(cx, cy) > outer) {
                        const double a = std::atan2(cy, cx) * 180 / pi - (up ? 90 : 0);
                        EXPECT_LE(offgrid(a - std::stod(t.text), 360), 0.5)
                            << what << " " << t.text;
                        ++angles;
                    }
                }
                EXPECT_EQ(angles, 36) << what;
                expectlabelsapart(d, what);
            }
        }
    }
}

TEST(TernaryPaper, LinesEveryPercentBetweenTheSidesAndLabelsOnTheirLines)
{
    for (const char* size : sizes) {
        const drawn d = drawnpaper("ternary", size);
        // The corners: the longest lines are the sides.
        double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
        for (const segment& s : d.segments) {
            minx = std::min({minx, s.x1, s.x2});
            miny = std::min({miny, s.y1, s.y2});
            maxx = std::max({maxx, s.x1, s.x2});
            maxy = std::max({maxy, s.y1, s.y2});
        }
        const double side = maxx - minx;
        EXPECT_LE(offgrid(side, ptpercm), exact) << "whole centimetres";
        EXPECT_NEAR(maxy - miny, side * std::sqrt(3.0) / 2, exact);
        EXPECT_NEAR((minx + maxx) / 2, d.mediawidth / 2, exact);
        EXPECT_NEAR((miny + maxy) / 2, d.mediaheight / 2, exact);
        const double ax = minx, ay = miny, bx = maxx, cx = (minx + maxx) / 2, cy = maxy;
        // Parts of a point: c from its height, b and a from the other two sides.
        const auto parts = [&](double x, double y) {
            const double c = (y - ay) / (cy - ay);
            const double b = ((x - ax) - c * (cx - ax)) / (bx - ax);
            return std::array<double, 3>{1 - b - c, b, c};
        };
        std::array<std::set<long>, 3> lines;
        for (const segment& s : d.segments) {
            const auto p = parts(s.x1, s.y1);
            const auto q = parts(s.x2, s.y2);
            int constant = -1;
            for (int k = 0; k < 3; ++k) {
                if (std::fabs(p[k] - q[k]) * side < exact) {
                    constant = k;
                }
            }
            ASSERT_GE(constant, 0) << "a line of no constant part";
            EXPECT_LE(offgrid(p[constant] * side, side / 100), exact);
            // Both ends on a side: some other part zero.
            for (const auto& e : {p, q}) {
                EXPECT_LE(std::min({std::fabs(e[0]), std::fabs(e[1]), std::fabs(e[2])}) * side,
                          exact);
            }
            lines[constant].insert(std::lround(p[constant] * 100));
        }
        for (const auto& set : lines) {
            EXPECT_GE(set.size(), 99u);
        }
        // Nine labels a side, each on the extension of its line.
        ASSERT_EQ(d.texts.size(), 27u);
        for (const shown& t : d.texts) {
            const auto box = textbox(t);
            const auto p =
                parts((box[0].first + box[2].first) / 2, (box[0].second + box[2].second) / 2);
            const double v = std::stod(t.text) / 100;
            // Outside the triangle, one part negative, and one of the others its value.
            EXPECT_LT(std::min({p[0], p[1], p[2]}), 0) << t.text;
            EXPECT_TRUE(std::fabs(p[0] - v) < 1e-3 || std::fabs(p[1] - v) < 1e-3 ||
                        std::fabs(p[2] - v) < 1e-3)
                << t.text;
        }
        expectlabelsapart(d, size ? size : "own");
    }
}

namespace {

struct circleformula {
    double cx, cy, r;  // in the chart's units, the unit circle's radius 1
};

// G of z = r + jx.
std::pair<double, double> reflection(double r, double x)
{
    const double den = (r + 1) * (r + 1) + x * x;
    return {(r * r + x * x - 1) / den, 2 * x / den};
}

}  // namespace

TEST(SmithChart, EveryCircleAndArcIsItsFormulasAndEndsAtItsCoarserLine)
{
    for (const char* size : sizes) {
        for (const bool admittance : {false, true}) {
            paperoptions options;
            options.admittance = admittance;
            const drawn d = drawnpaper("smith", size, options);
            const std::string what = std::string(size ? size : "own") + (admittance ? " y" : "");
            const segment* axis = realaxis(d);
            ASSERT_NE(axis, nullptr);
            const double R = (axis->x2 - axis->x1) / 2;
            const double ox = (axis->x1 + axis->x2) / 2;
            const double oy = axis->y1;
            EXPECT_NEAR(ox, d.mediawidth / 2, exact) << what;
            EXPECT_LE(offgrid(R, ptpercm / 2), exact) << what;
            const double tolerance =
                exact + R * 4 * static_cast<double>(figures::segmenterror(figures::longestsegment));
            // Every curve is one of the formulas' circles: the unit circle, a
            // constant resistance or reactance one (mirrored for admittance),
            // or a ring of the outer scales about the centre.
            std::vector<std::pair<std::string, circleformula>> formulas = {
                {"unit", {0, 0, 1}},
                {"ring", {0, 0, 1 + 0.5 * ptpercm / R}},
                {"ring", {0, 0, 1 + 0.8 * ptpercm / R}}};
            const int hundredths[] = {5,   10,  15,  20,  25,  30,  35,   40,   45,  50,  55,
                                      60,  65,  70,  75,  80,  85,  90,   95,   100, 120, 140,
                                      160, 180, 200, 300, 400, 500, 1000, 2000, 5000};
            for (const int h : hundredths) {
                const double v = h / 100.0;
                for (const double sign :
                     admittance ? std::vector<double>{1, -1} : std::vector<double>{1}) {
                    const std::string kind = sign > 0 ? "" : "mirrored ";
                    formulas.push_back(
                        {kind + "r " + std::to_string(v), {sign * v / (1 + v), 0, 1 / (1 + v)}});
                    formulas.push_back({kind + "x " + std::to_string(v), {sign, sign / v, 1 / v}});
                    formulas.push_back(
                        {kind + "x -" + std::to_string(v), {sign, -sign / v, 1 / v}});
                }
            }
            std::map<std::string, int> found;
            double worst = 0;
            for (const curvepath& p : d.paths) {
                std::string match;
                double best = 1e9;
                for (const auto& [name, f] : formulas) {
                    const double e = worstfrom(p, ox + f.cx * R, oy + f.cy * R, f.r * R);
                    if (e < best) {
                        best = e;
                        match = name;
                    }
                }
                EXPECT_LE(best, tolerance)
                    << what << ": a curve on no formula's circle, nearest " << match;
                worst = std::max(worst, best);
                ++found[match];
                // Inside the unit circle, the rings apart.
                if (match != "ring") {
                    for (const bezier& z : p.curves) {
                        for (int i = 0; i <= 4; ++i) {
                            const auto [x, y] = z.at(i / 4.0);
                            EXPECT_LE(std::hypot(x - ox, y - oy), R + tolerance) << what << match;
                        }
                    }
                }
            }
            // Under a hundredth of a millimetre, curve and rounding together.
            EXPECT_LT(worst, 0.01 * ptpermm) << what;
            EXPECT_EQ(found["unit"], 1) << what;
            for (const int h : hundredths) {
                const std::string v = std::to_string(h / 100.0);
                EXPECT_EQ(found["r " + v], 1) << what << " r " << v;
                EXPECT_EQ(found["x " + v], 1) << what << " x " << v;
                EXPECT_EQ(found["x -" + v], 1) << what << " x -" << v;
                if (admittance) {
                    EXPECT_EQ(found["mirrored r " + v], 1) << what;
                    EXPECT_EQ(found["mirrored x " + v], 1) << what;
                }
            }
            // A fine resistance circle ends on the reactance arc of its extent:
            // r = 0.05 reaches x = +-1, r = 0.1 reaches x = +-2.
            for (const auto& [r, x] : {std::pair{0.05, 1.0}, std::pair{0.1, 2.0},
                                       std::pair{1.2, 5.0}, std::pair{3.0, 10.0}}) {
                const auto [u, v] = reflection(r, x);
                bool ends = false;
                for (const curvepath& p : d.paths) {
                    const auto [sx, sy] = p.curves.front().at(0);
                    const auto [ex, ey] = p.curves.back().at(1);
                    ends = ends || (std::hypot(sx - ox - u * R, sy - oy - v * R) < exact &&
                                    std::hypot(ex - ox - u * R, ey - oy + v * R) < exact);
                }
                EXPECT_TRUE(ends) << what << ": r " << r << " does not end at x " << x;
            }
            expectlabelsapart(d, what);
        }
    }
}

TEST(SmithChart, LabelsAtTheirValuesAlongTheAxisAndTheRim)
{
    const drawn d = drawnpaper("smith");
    const segment* axis = realaxis(d);
    ASSERT_NE(axis, nullptr);
    const double R = (axis->x2 - axis->x1) / 2;
    const double ox = (axis->x1 + axis->x2) / 2;
    const double oy = axis->y1;
    int onaxis = 0;
    int onrim = 0;
    for (const shown& t : d.texts) {
        const auto box = textbox(t);
        const double x = (box[0].first + box[2].first) / 2 - ox;
        const double y = (box[0].second + box[2].second) / 2 - oy;
        if (t.s == 1 && std::fabs(y) < 0.5 * ptpercm) {
            // Just left of where the r circle crosses the axis.
            const double r = std::stod(t.text);
            const double at = R * (r - 1) / (r + 1);
            EXPECT_GT(x, at - 0.2 * ptpercm) << t.text;
            EXPECT_LT(x, at) << t.text;
            ++onaxis;
        } else if (std::hypot(x, y) < R && std::hypot(x, y) > R - 0.3 * ptpercm) {
            // On the ray to where the x arc meets the rim.
            const double v = std::stod(t.text);
            const auto [u, w] = reflection(0, v);
            EXPECT_NEAR(std::atan2(y, x), std::atan2(w, u), 0.02) << t.text;
            ++onrim;
        }
    }
    EXPECT_EQ(onaxis, 21);
    EXPECT_EQ(onrim, 40);  // 50 left out at the rim, too near 20
}

TEST(SmithChart, UnitCircleRendersAsACircleToAPixel)
{
    const testutil::tempdir dir;
    tpdf pdf;
    findpaper("smith")->draw(pdf, clBlack);
    testutil::writefile(dir.file("smith.pdf"), pdf.text());
    const drawn d = readback(pdf.text());
    const segment* axis = realaxis(d);
    ASSERT_NE(axis, nullptr);
    const testutil::grayimage image = testutil::render(dir.file("smith.pdf"), 254);
    const double scale = 254 / 72.0;
    const double ox = (axis->x1 + axis->x2) / 2 * scale;
    const double oy = (d.mediaheight - axis->y1) * scale;
    const double R = (axis->x2 - axis->x1) / 2 * scale;
    // Inward from just outside the circle, half way between two degree
    // ticks: the first dark pixel is the circle's outer edge, half its 0.57 pt
    // line (a pixel) outside the radius. Inside, arcs run into it.
    std::vector<double> radii;
    std::string missed;
    // Not within 5 degrees of G = 1, where every resistance circle touches it.
    for (int k = 5; k < 355; ++k) {
        const double a = (k + 0.5) * pi / 180;
        for (double r = R + 12; r > R - 12; r -= 0.125) {
            const int x = static_cast<int>(std::floor(ox + r * std::cos(a)));
            const int y = static_cast<int>(std::floor(oy - r * std::sin(a)));
            const bool dark = image.at(x, y) < 128;
            if (dark) {
                radii.push_back(r - 0.5669 / 2 * scale);
                break;
            }
        }
        if (radii.size() != static_cast<std::size_t>(k - 4)) {
            missed += " " + std::to_string(k);
            radii.resize(static_cast<std::size_t>(k - 4), R);
        }
    }
    EXPECT_EQ(missed, "") << "no circle found inward at these degrees";
    // Round to a pixel either way of its mean, which is the radius to the
    // pixel a rasteriser without smoothing may add at an edge.
    double mean = 0;
    for (const double r : radii) {
        mean += r / static_cast<double>(radii.size());
    }
    for (const double r : radii) {
        EXPECT_NEAR(r, mean, 1) << "not a circle to a pixel";
    }
    EXPECT_NEAR(mean, R + 0.5, 1);
}

TEST(FigurePapers, OptionsThatDoNotFitAreRefusedNamingTheValue)
{
    struct refusal {
        const char* paper;
        const char* size;
        paperoptions options;
        const char* says;
    };
    const auto with = [](auto set) {
        paperoptions o;
        set(o);
        return o;
    };
    const refusal cases[] = {
        {"quad", nullptr, with([](paperoptions& o) { o.perinch = 3; }), "bad count \"3\""},
        {"dots", nullptr, with([](paperoptions& o) { o.pitch = 0.5; }),
         "dots paper, 0.5 mm, is finer than the finest, 1 mm"},
        {"dots", nullptr, with([](paperoptions& o) { o.pitch = 300; }),
         "dots paper, 300 mm, does not fit once"},
        {"dots", nullptr, with([](paperoptions& o) { o.dot = 3; }), "a dot of 3 mm"},
        {"isometric", nullptr, with([](paperoptions& o) { o.pitch = 1.5; }),
         "isometric paper, 1.5 mm, is finer than the finest, 2 mm"},
        {"isometric", "a5", with([](paperoptions& o) { o.pitch = 200; }),
         "isometric paper, 200 mm, does not fit once"},
        {"hex", nullptr, with([](paperoptions& o) { o.pitch = 2.9; }),
         "hex paper, 2.9 mm, is finer than the finest, 3 mm"},
        {"hex", nullptr, with([](paperoptions& o) { o.pitch = 2540; }),
         "hex paper, 2540 mm, does not fit once"},
        {"polar", "60x60", {}, "no room for polar paper: it needs 72 x 72 mm"},
        {"ternary", "80x80", {}, "no room for ternary paper: it needs 112 x 98.6 mm"},
        {"smith", "a5", with([](paperoptions& o) { o.pitch = 0; }), nullptr},
        {"smith", "90x90", {}, "no room for smith paper: it needs 103 x 124 mm"},
    };
    for (const refusal& c : cases) {
        pageoptions page;
        if (c.size != nullptr) {
            page.size = parsepagesize(c.size);
        }
        if (c.says == nullptr) {
            EXPECT_NO_THROW(static_cast<void>(findpaper(c.paper)->frame(page, c.options)));
            continue;
        }
        try {
            static_cast<void>(findpaper(c.paper)->frame(page, c.options));
            ADD_FAILURE() << c.paper << ": not refused";
        } catch (const pageerror& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    for (const auto& [text, says] : {std::pair{"0", "\"0\" is zero"},
                                     {"0mm", "is zero"},
                                     {"5furlong", "is not a length"},
                                     {"1e9mm", "is not a length"},
                                     {"5", "has no unit"},
                                     {"9999mm", "longer than"},
                                     {"-5mm", "is not a length"},
                                     {"", "is not a length"}}) {
        try {
            static_cast<void>(parselength(text, requestfield::pitch, "--pitch"));
            ADD_FAILURE() << text << " taken";
        } catch (const pageerror& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("--pitch", 0), 0u) << e.what();
        }
    }
    EXPECT_NEAR(static_cast<double>(parselength("0.25in", requestfield::pitch, "--pitch")), 6.35,
                1e-12);
    EXPECT_NEAR(static_cast<double>(parselength("0.5CM", requestfield::pitch, "--pitch")), 5,
                1e-12);
    EXPECT_NEAR(static_cast<double>(parselength("5mm", requestfield::pitch, "--pitch")), 5, 1e-12);
}

// The figure papers' cosine and sine past pi/4 take their own quarter-turn
// reduction: within an ulp or two of the library's everywhere the papers go
// (a few turns either way), and exactly the library's within pi/4. The sign
// at the half and whole turns decides which way a label reads.
TEST(FigureTrigonometry, CosineAndSineAreTheLibrarysToTheLastBitOrTwo)
{
    const tarvelin::extendedprecision precision;
    const auto close = [](long double got, long double want) {
        const long double ulp = std::nextafter(std::fabs(want), 1.0L / 0.0L) - std::fabs(want);
        return std::fabs(got - want) <= 2 * std::max(ulp, 0x1p-70L);
    };
    int differing = 0;
    for (int i = -40000; i <= 40000; ++i) {
        const long double a = static_cast<long double>(i) * 0.00023L + 0.0000001L * (i % 7);
        const figures::cosine got = figures::cosandsine(a);
        ASSERT_TRUE(close(got.c, std::cos(a)) && close(got.s, std::sin(a))) << a;
        if (std::fabs(a) <= figures::pi / 4) {
            ASSERT_EQ(got.c, std::cos(a)) << a;
            ASSERT_EQ(got.s, std::sin(a)) << a;
        }
        differing += got.c != std::cos(a) || got.s != std::sin(a) ? 1 : 0;
    }
    // Most agree to the bit; those that do not are off in the last place.
    EXPECT_LT(differing, 40000);
    for (const long double turn : {-4.0L, -2.0L, -1.0L, 1.0L, 2.0L, 3.0L, 4.0L}) {
        const long double a = turn * figures::pi;
        const figures::cosine got = figures::cosandsine(a);
        EXPECT_EQ(std::signbit(got.s), std::signbit(std::sin(a))) << a;
        EXPECT_EQ(got.c, std::cos(a)) << a;
    }
    // Far out, the library itself.
    EXPECT_EQ(figures::cosandsine(1e12L).s, std::sin(1e12L));
}

namespace {

// The grid counts' floor, at and beside whole numbers, where a double rounds
// an extended value up to the next whole number or down onto it.
TEST(FloorCount, IsTheFloorOfTheExtendedValue)
{
    const tarvelin::extendedprecision precision;
    std::vector<long double> values = {0, 0.5L, 1, -0.5L, -1, -2.5L, 2147483646.5L};
    for (const long double n : {1.0L, 7.0L, 8.0L, 29.0L, 1000.0L, 65536.0L, 2147483646.0L}) {
        for (const long double x : {n, std::nextafter(n, 0.0L), std::nextafter(n, 1e10L),
                                    n - 1e-18L * n, n + 1e-18L * n}) {
            values.push_back(x);
        }
    }
    for (const long double x : values) {
        EXPECT_EQ(figures::floorcount(x), static_cast<int>(std::floor(x))) << std::hexfloat << x;
    }
}

}  // namespace
