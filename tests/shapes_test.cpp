// Curves, rectangles, arrows, circles, ellipses, arcs, chords and pies: the
// exact lines they write, the colour cache, their failures, and where they
// land on a rendered page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdfgen.h"
#include "testutil.h"

namespace {

using lines = std::vector<std::string>;

constexpr extended twopi = 6.283185307179586477L;
constexpr extended pi = twopi / 2;
constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;
constexpr TColor green = 0x00FF00;

// The lines one call appends.
lines appended(tpdf& pdf, const std::function<void(tpdf&)>& draw)
{
    const std::size_t before = pdf.linelist().size();
    draw(pdf);
    const auto& all = pdf.linelist();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

// A page of 100 by 100 points on which page and world coordinates are equal.
void unitpage(tpdf& pdf)
{
    pdf.begindoc(127, 127, -50, 50, -50, 50);
}

struct example {
    const char* name;
    std::function<void(tpdf&)> draw;
    lines expected;
};

const lines circle10 = {
    "0 10.0000 m",
    "5.5228 10.0000 10.0000 5.5228 10.0000 0 c",
    "10.0000 -5.5228 5.5228 -10.0000 0 -10.0000 c",
    "-5.5228 -10.0000 -10.0000 -5.5228 -10.0000 0 c",
    "-10.0000 5.5228 -5.5228 10.0000 0 10.0000 c",
    "s",
};

const lines ellipse20by10 = {
    "-20.0000 0 m",
    "-20.0000 5.5228 -11.0457 10.0000 0 10.0000 c",
    "11.0457 10.0000 20.0000 5.5228 20.0000 0 c",
    "20.0000 -5.5228 11.0457 -10.0000 0 -10.0000 c",
    "-11.0457 -10.0000 -20.0000 -5.5228 -20.0000 0 c",
    "s",
};

// Start 0, end 2pi: three segments of 2pi/3, k = 4/3 tan(pi/6).
const lines wholeellipse = {
    "10.0000 0 m",
    "10.0000 7.6980 1.6667 12.5093 -5.0000 8.6603 c",
    "-11.6667 4.8113 -11.6667 -4.8113 -5.0000 -8.6603 c",
    "1.6667 -12.5093 10.0000 -7.6980 10.0000 0 c",
};

lines with(lines head, const lines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<example> examples()
{
    return {
        {"drawvector",
         [](tpdf& p) { p.drawvector(clBlack, 0, 0, 30, 40); },
         {"1 g", "0 0 m", "30.0000 40.0000 l", "27.6667 39.6667 l", "30.0000 40.0000 m",
          "30.3333 37.6667 l", "S"}},
        {"circlebyradius", [](tpdf& p) { p.circlebyradius(clBlack, false, 0, 0, 10, clBlack); },
         circle10},
        {"circle through a point", [](tpdf& p) { p.circle(clBlack, false, 0, 0, 6, -8, clBlack); },
         circle10},
        {"filled circle", [](tpdf& p) { p.circlebyradius(clBlack, true, 0, 0, 10, clBlack); },
         with(lines(circle10.begin(), circle10.end() - 1), {"b"})},
        {"ellips, corners given as upper right and lower left",
         [](tpdf& p) { p.ellips(clBlack, false, 20, 10, -20, -10, clBlack); }, ellipse20by10},
        {"ellips, corners given as lower left and upper right",
         [](tpdf& p) { p.ellips(clBlack, false, -20, -10, 20, 10, clBlack); }, ellipse20by10},
        {"ellips, corners given as lower right and upper left",
         [](tpdf& p) { p.ellips(clBlack, false, 20, -10, -20, 10, clBlack); }, ellipse20by10},
        {"rotatedellips at 0",
         [](tpdf& p) { p.rotatedellips(clBlack, false, 20, 10, -20, -10, clBlack, 0); },
         ellipse20by10},
        {"rotatedellips at a quarter turn",
         [](tpdf& p) { p.rotatedellips(clBlack, false, -20, -10, 20, 10, clBlack, pi / 2); },
         {"0 20.0000 m", "5.5228 20.0000 10.0000 11.0457 10.0000 0 c",
          "10.0000 -11.0457 5.5228 -20.0000 0 -20.0000 c",
          "-5.5228 -20.0000 -10.0000 -11.0457 -10.0000 0 c",
          "-10.0000 11.0457 -5.5228 20.0000 0 20.0000 c", "s"}},
        {"arc of a quarter",
         [](tpdf& p) { p.arc(clBlack, 0, 0, 10, 10, 0, pi / 2); },
         {"1 g", "10.0000 0 m", "10.0000 1.7554 9.5379 3.4798 8.6603 5.0000 c",
          "7.7826 6.5202 6.5202 7.7826 5.0000 8.6603 c", "3.4798 9.5379 1.7554 10.0000 0 10.0000 c",
          "S"}},
        {"pie from -pi/2 to 0",
         [](tpdf& p) { p.pie(clBlack, false, 0, 0, 20, 10, -pi / 2, 0, clBlack); },
         {"0 0 m", "0 -10.0000 l", "3.5107 -10.0000 6.9596 -9.5379 10.0000 -8.6603 c",
          "13.0404 -7.7826 15.5651 -6.5202 17.3205 -5.0000 c",
          "19.0759 -3.4798 20.0000 -1.7554 20.0000 0 c", "s"}},
        {"chord through angle 0",
         [](tpdf& p) { p.chord(clBlack, false, 0, 0, 10, 10, 3 * pi / 2, pi / 2, clBlack); },
         {"0 -10.0000 m", "3.5727 -10.0000 6.8739 -8.0940 8.6603 -5.0000 c",
          "10.4466 -1.9060 10.4466 1.9060 8.6603 5.0000 c",
          "6.8739 8.0940 3.5727 10.0000 0 10.0000 c", "s"}},
        {"whole ellipse as an arc", [](tpdf& p) { p.arc(clBlack, 0, 0, 10, 10, 0, twopi); },
         with(with({"1 g"}, wholeellipse), {"S"})},
        {"whole ellipse as a chord",
         [](tpdf& p) { p.chord(clBlack, false, 0, 0, 10, 10, 0, twopi, clBlack); },
         with(wholeellipse, {"s"})},
        {"filled pie", [](tpdf& p) { p.pie(clBlack, true, 0, 0, 10, 10, 0, twopi, clBlack); },
         with(with({"0 0 m", "10.0000 0 l"}, lines(wholeellipse.begin() + 1, wholeellipse.end())),
              {"b"})},
        {"addcurvetopath",
         [](tpdf& p) { p.addcurvetopath(5.5228L, 10, 10, 5.5228L, 10, 0.000001L); },
         {"5.5228 10.0000 10.0000 5.5228 10.0000 0 c"}},
        {"rectangle",
         [](tpdf& p) { p.rectangle(clBlack, true, -10, -5, 30, 15, clBlack); },
         {"-10.0000 -5.0000 40.0000 20.0000 re", "B"}},
        {"rectangle given from its upper right corner",
         [](tpdf& p) { p.rectangle(clBlack, false, 30, 15, -10, -5, clBlack); },
         {"30.0000 15.0000 -40.0000 -20.0000 re", "S"}},
        {"rectangle of zero size",
         [](tpdf& p) { p.rectangle(clBlack, false, 1, 2, 1, 2, clBlack); },
         {"1.0000 2.0000 0 0 re", "S"}},
    };
}

TEST(Shapes, WorkedExamplesLineForLine)
{
    for (const example& e : examples()) {
        tpdf pdf;
        unitpage(pdf);
        EXPECT_EQ(appended(pdf, e.draw), e.expected) << e.name;
    }
}

TEST(Shapes, EmptySweepsWriteNothing)
{
    const std::pair<extended, extended> sweeps[] = {{1, 1}, {0, 0}, {twopi, 0}, {-twopi, 0}};
    for (const auto& [start, end] : sweeps) {
        tpdf pdf;
        unitpage(pdf);
        pdf.rectangle(red, false, 0, 0, 1, 1, blue);  // colours the cache would change
        EXPECT_TRUE(
            appended(pdf, [&](tpdf& p) { p.arc(clBlack, 0, 0, 10, 10, start, end); }).empty())
            << start << " " << end;
        EXPECT_TRUE(appended(pdf, [&](tpdf& p) {
                        p.chord(clBlack, true, 0, 0, 10, 10, start, end, 0);
                    }).empty());
        EXPECT_TRUE(appended(pdf, [&](tpdf& p) {
                        p.pie(clBlack, true, 0, 0, 10, 10, start, end, 0);
                    }).empty());
    }
}

// The first control point of an arc from 0 lies k times the radius above its start.
TEST(Shapes, ControlPointFactorOfEachSweep)
{
    const struct {
        extended end;
        const char* controly;  // 1000 k
    } cases[] = {{pi / 2, "175.5370"}, {pi, "357.2660"}, {twopi, "769.8000"}};
    for (const auto& c : cases) {
        tpdf pdf;
        unitpage(pdf);
        const lines got =
            appended(pdf, [&](tpdf& p) { p.arc(clBlack, 0, 0, 1000, 1000, 0, c.end); });
        ASSERT_EQ(got.size(), 6u);
        std::istringstream first(got[2]);
        std::string x;
        std::string y;
        first >> x >> y;
        EXPECT_EQ(x, "1000.0000");
        EXPECT_EQ(y, c.controly) << c.end;
    }
}

TEST(Shapes, AnglesOutsideOneTurnAreTheSameAnglesInside)
{
    const struct {
        extended start, end, instart, inend;
    } cases[] = {
        {-pi / 2, pi / 2, 3 * pi / 2, pi / 2},
        {0, 7 * pi / 2, 0, 3 * pi / 2},
        {1 + 100 * twopi, 2, 1, 2},
        {1, 2 - 1000 * twopi, 1, 2},
        // Far beyond stepping whole turns: reduced by the exact remainder.
        {1 + 1e6L * twopi, 2, 1, 2},
        {1, 2 - 1e7L * twopi, 1, 2},
        // A whole positive number of turns stays a whole turn, as with stepping.
        {0, std::ldexp(twopi, 70), 0, twopi},
    };
    for (const auto& c : cases) {
        tpdf pdf;
        unitpage(pdf);
        const lines got = appended(
            pdf, [&](tpdf& p) { p.chord(clBlack, false, 0, 0, 10, 10, c.start, c.end, 0); });
        const lines want = appended(
            pdf, [&](tpdf& p) { p.chord(clBlack, false, 0, 0, 10, 10, c.instart, c.inend, 0); });
        EXPECT_EQ(got.size(), 5u);
        EXPECT_EQ(got, want) << c.start << " " << c.end;
    }
}

TEST(Shapes, NonFiniteAnglesThrowAndAppendNothing)
{
    const extended nan = std::numeric_limits<extended>::quiet_NaN();
    const extended inf = std::numeric_limits<extended>::infinity();
    for (const extended bad : {nan, inf, -inf}) {
        const std::function<void(tpdf&)> calls[] = {
            [&](tpdf& p) { p.arc(red, 0, 0, 10, 10, bad, 1); },
            [&](tpdf& p) { p.arc(red, 0, 0, 10, 10, 1, bad); },
            [&](tpdf& p) { p.chord(red, true, 0, 0, 10, 10, bad, 1, blue); },
            [&](tpdf& p) { p.pie(red, true, 0, 0, 10, 10, 1, bad, blue); },
            [&](tpdf& p) { p.rotatedellips(red, true, 0, 0, 10, 10, blue, bad); },
        };
        for (const auto& call : calls) {
            tpdf pdf;
            unitpage(pdf);
            const std::size_t before = pdf.linelist().size();
            EXPECT_THROW(call(pdf), EInvalidOp);
            EXPECT_EQ(pdf.linelist().size(), before);
            // The cache is untouched: the next rectangle in those colours writes both.
            EXPECT_EQ(
                appended(pdf, [](tpdf& p) { p.rectangle(red, true, 0, 0, 1, 1, blue); }).size(),
                4u);
        }
    }
}

TEST(Shapes, ArrowWithoutDisplacementThrowsAndAppendsNothing)
{
    tpdf pdf;
    unitpage(pdf);
    const std::size_t before = pdf.linelist().size();
    EXPECT_THROW(pdf.drawvector(red, 5, 5, 0, 0), EInvalidOp);
    EXPECT_EQ(pdf.linelist().size(), before);
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.drawvector(red, 5, 5, 1, 0); }).front(), "1 0 0 RG");
}

TEST(Shapes, CoordinatesThatAreNotFiniteThrowAndAppendNothing)
{
    const extended nan = std::numeric_limits<extended>::quiet_NaN();
    const extended big = LDBL_MAX;
    const std::function<void(tpdf&)> calls[] = {
        [&](tpdf& p) { p.rectangle(red, true, 0, 0, nan, 1, blue); },
        [&](tpdf& p) { p.rectangle(red, true, -big, 0, big, 1, blue); },
        [&](tpdf& p) { p.drawvector(red, 0, 0, 1, nan); },
        [&](tpdf& p) { p.circlebyradius(red, true, 0, 0, nan, blue); },
        [&](tpdf& p) { p.circle(red, true, -big, 0, big, 0, blue); },
        [&](tpdf& p) { p.ellips(red, true, 0, 0, 10, nan, blue); },
        [&](tpdf& p) { p.pie(red, true, nan, 0, 10, 10, 0, 1, blue); },
        [&](tpdf& p) { p.addcurvetopath(0, 0, 1, 1, nan, 2); },
    };
    for (const auto& call : calls) {
        tpdf pdf;
        unitpage(pdf);
        const std::size_t before = pdf.linelist().size();
        EXPECT_THROW(call(pdf), EMathError);
        EXPECT_EQ(pdf.linelist().size(), before);
        EXPECT_EQ(appended(pdf, [](tpdf& p) { p.rectangle(red, true, 0, 0, 1, 1, blue); }).size(),
                  4u);
    }
}

TEST(Shapes, LinesEachOperationAppends)
{
    // After a black drawline the cache holds a black stroke and a white fill.
    const struct {
        const char* name;
        std::function<void(tpdf&)> draw;
        std::size_t count;
        std::size_t moves;
        const char* painted;  // the last line, empty where the caller ends the path
    } cases[] = {
        {"addcurvetopath", [](tpdf& p) { p.addcurvetopath(1, 2, 3, 4, 5, 6); }, 1, 0, ""},
        {"rectangle", [](tpdf& p) { p.rectangle(clBlack, true, 1, 2, 3, 4, clWhite); }, 2, 0, "B"},
        {"rectangle in new colours", [](tpdf& p) { p.rectangle(red, false, 1, 2, 3, 4, blue); }, 4,
         0, "S"},
        {"drawvector", [](tpdf& p) { p.drawvector(clBlack, 1, 2, 3, 4); }, 6, 2, "S"},
        {"drawvector in red", [](tpdf& p) { p.drawvector(red, 1, 2, 3, 4); }, 7, 2, "S"},
        {"circlebyradius", [](tpdf& p) { p.circlebyradius(red, true, 0, 0, 5, blue); }, 8, 1, "b"},
        {"circle", [](tpdf& p) { p.circle(clBlack, false, 0, 0, 3, 4, clWhite); }, 6, 1, "s"},
        {"ellips", [](tpdf& p) { p.ellips(red, false, 0, 0, 3, 4, clWhite); }, 7, 1, "s"},
        {"rotatedellips", [](tpdf& p) { p.rotatedellips(clBlack, true, 0, 0, 3, 4, blue, 1); }, 7,
         1, "b"},
        {"arc", [](tpdf& p) { p.arc(clBlack, 0, 0, 3, 4, 0, 1); }, 5, 1, "S"},
        {"chord", [](tpdf& p) { p.chord(red, true, 0, 0, 3, 4, 0, 1, blue); }, 7, 1, "b"},
        {"pie", [](tpdf& p) { p.pie(clBlack, false, 0, 0, 3, 4, 0, 1, clWhite); }, 6, 1, "s"},
    };
    for (const auto& c : cases) {
        tpdf pdf;
        unitpage(pdf);
        pdf.drawline(clBlack, false, 0, 0, 1, 1);
        const lines got = appended(pdf, c.draw);
        ASSERT_EQ(got.size(), c.count) << c.name;
        EXPECT_EQ(testutil::countending(got, " m"), c.moves) << c.name;
        if (*c.painted != 0) {
            EXPECT_EQ(got.back(), c.painted) << c.name;
        }
    }
}

TEST(Shapes, RectangleKeepsTheColourCache)
{
    tpdf pdf;
    unitpage(pdf);
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.rectangle(red, true, 0, 0, 10, 10, blue); }),
              (lines{"1 0 0 RG", "0 0 1 rg", "0 0 10.0000 10.0000 re", "B"}));
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.rectangle(red, false, 0, 0, 10, 10, blue); }),
              (lines{"0 0 10.0000 10.0000 re", "S"}));
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.rectangle(red, false, 0, 0, 10, 10, green); }),
              (lines{"0 1 0 rg", "0 0 10.0000 10.0000 re", "S"}));
    // The stroke colour is red already; the line only needs its white fill.
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.drawline(red, false, 0, 0, 1, 1); }),
              (lines{"1 g", "0 0 m", "1.0000 1.0000 l", "S"}));
}

TEST(Shapes, ArrowAndArcLeaveWhiteAsTheFillColour)
{
    tpdf pdf;
    unitpage(pdf);
    const lines arrow = appended(pdf, [](tpdf& p) { p.drawvector(red, 0, 0, 10, 0); });
    EXPECT_EQ(lines(arrow.begin(), arrow.begin() + 2), (lines{"1 0 0 RG", "1 g"}));
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.startpath(red, clWhite, 1, 1); }),
              (lines{"1.0000 1.0000 m"}));

    pdf.rectangle(red, true, 0, 0, 1, 1, blue);
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.arc(red, 0, 0, 10, 10, 0, 1); }).front(), "1 g");
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.arc(red, 0, 0, 10, 10, 0, 1); }).front(),
              "10.0000 0 m");
    EXPECT_EQ(appended(pdf, [](tpdf& p) { p.startpath(red, clWhite, 1, 1); }),
              (lines{"1.0000 1.0000 m"}));
}

// Arrow heads keep their size in fractions of the window, whatever the arrow's length.
TEST(Shapes, ArrowHeadOnTheLogarithmicWindow)
{
    tpdf pdf;
    pdf.begindoc(684, 1044, 0, 19, 0, 29);
    tpdf ref;
    ref.begindoc(684, 1044, 0, 19, 0, 29);
    auto point = [&](extended x, extended y) {
        const lines l = appended(ref, [&](tpdf& p) { p.moveto(x, y); });
        return l.front().substr(0, l.front().size() - 2);
    };
    const lines shortarrow = appended(pdf, [](tpdf& p) { p.drawvector(clBlack, 5, 5, 4, 0); });
    const lines longarrow = appended(pdf, [](tpdf& p) { p.drawvector(clBlack, 5, 5, 8, 0); });
    EXPECT_EQ(shortarrow, (lines{"1 g", point(5, 5) + " m", point(9, 5) + " l",
                                 point(9 - 19.0L / 60, 5 + 29.0L / 60) + " l", point(9, 5) + " m",
                                 point(9 - 19.0L / 60, 5 - 29.0L / 60) + " l", "S"}));
    EXPECT_EQ(longarrow, (lines{point(5, 5) + " m", point(13, 5) + " l",
                                point(13 - 19.0L / 60, 5 + 29.0L / 60) + " l", point(13, 5) + " m",
                                point(13 - 19.0L / 60, 5 - 29.0L / 60) + " l", "S"}));
}

// ---- Rendered geometry ----

constexpr int dpi = 144;

// A window of 20 by 10 world units on a page of 200 by 100 points, 20 pixels
// to the unit, with either axis reversed as the case asks.
struct window {
    const char* name;
    extended xleft, xright, ybottom, ytop;

    // Pixel position of a world point, in continuous device coordinates.
    [[nodiscard]] double px(extended x) const
    {
        return static_cast<double>((x - xleft) / (xright - xleft) * 200) * dpi / 72;
    }
    [[nodiscard]] double py(extended y) const
    {
        return static_cast<double>((ytop - y) / (ytop - ybottom) * 100) * dpi / 72;
    }
};

const window windows[] = {
    {"plain", 0, 20, 0, 10},
    {"x reversed", 20, 0, 0, 10},
    {"y reversed", 0, 20, 10, 0},
};

testutil::grayimage rendered(const std::function<void(tpdf&)>& draw, const window& w)
{
    tpdf pdf;
    pdf.begindoc(254, 127, w.xleft, w.xright, w.ybottom, w.ytop);
    pdf.linewidth(0.01);
    draw(pdf);
    pdf.enddoc();
    testutil::tempdir dir;
    const std::string file = dir.file("page.pdf");
    testutil::writefile(file, pdf.text());
    return testutil::render(file, dpi);
}

// Continuous positions of the dark runs' centres.
std::vector<double> centres(const std::vector<testutil::darkrun>& runs)
{
    std::vector<double> out;
    for (const auto& r : runs) {
        out.push_back(r.centre + 0.5);
    }
    return out;
}

void expectnear(std::vector<double> got, std::vector<double> want, const std::string& what)
{
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1.0) << what << " #" << i;
    }
}

TEST(ShapesRendered, RectangleRunsFromCornerToCorner)
{
    for (const window& w : windows) {
        const auto image =
            rendered([](tpdf& p) { p.rectangle(clBlack, false, 12, 8, 4, 3, clWhite); }, w);
        ASSERT_EQ(image.width, 400);
        ASSERT_EQ(image.height, 200);
        expectnear(centres(testutil::darkrunsinrow(image, static_cast<int>(w.py(5.5)))),
                   {w.px(4), w.px(12)}, std::string(w.name) + " row");
        expectnear(centres(testutil::darkrunsincolumn(image, static_cast<int>(w.px(7.3)))),
                   {w.py(3), w.py(8)}, std::string(w.name) + " column");
    }
}

TEST(ShapesRendered, FilledCircleHasItsRadius)
{
    for (const window& w : windows) {
        const auto image =
            rendered([](tpdf& p) { p.circlebyradius(clBlack, true, 7, 4, 3, clBlack); }, w);
        const auto row = testutil::darkrunsinrow(image, static_cast<int>(w.py(4)));
        ASSERT_EQ(row.size(), 1u) << w.name;
        const double left = row[0].centre + 0.5 - row[0].width / 2.0;
        const double right = row[0].centre + 0.5 + row[0].width / 2.0;
        expectnear({left, right}, {w.px(4), w.px(10)}, std::string(w.name) + " row");
        const auto column = testutil::darkrunsincolumn(image, static_cast<int>(w.px(7)));
        ASSERT_EQ(column.size(), 1u) << w.name;
        const double top = column[0].centre + 0.5 - column[0].width / 2.0;
        const double bottom = column[0].centre + 0.5 + column[0].width / 2.0;
        expectnear({top, bottom}, {w.py(1), w.py(7)}, std::string(w.name) + " column");
    }
}

// A quarter arc from angle 0 to pi/2 about (7, 4), radius 3: it starts at
// (10, 4) going towards +y and ends at (7, 7) coming from +x.
TEST(ShapesRendered, ArcEndsWhereItsAnglesSay)
{
    const extended step = 0.15L;  // three pixels
    for (const window& w : windows) {
        const auto image = rendered([](tpdf& p) { p.arc(clBlack, 7, 4, 3, 3, 0, pi / 2); }, w);
        expectnear(centres(testutil::darkrunsinrow(image, static_cast<int>(w.py(4 + step)))),
                   {w.px(10)}, std::string(w.name) + " beside the start");
        EXPECT_TRUE(testutil::darkrunsinrow(image, static_cast<int>(w.py(4 - step))).empty())
            << w.name << " past the start";
        expectnear(centres(testutil::darkrunsincolumn(image, static_cast<int>(w.px(7 + step)))),
                   {w.py(7)}, std::string(w.name) + " beside the end");
        EXPECT_TRUE(testutil::darkrunsincolumn(image, static_cast<int>(w.px(7 - step))).empty())
            << w.name << " past the end";
    }
}

// One page with every operation, in several colours, filled and not.
TEST(ShapesDocument, EveryOperationOnOnePagePassesQpdf)
{
    testutil::fixeddate date;
    tpdf pdf;
    pdf.begindoc(1900, 2900, 0, 19, 0, 29);
    pdf.drawline(clBlack, true, 1, 1, 18, 1);
    pdf.startpath(red, clWhite, 1, 2);
    pdf.addcurvetopath(3, 4, 5, 0, 7, 2);
    pdf.lineto(9, 3);
    pdf.endpath(false, false);
    pdf.moveto(10, 2);
    pdf.addlinetopath(10, 2, 12, 3);
    pdf.endpath(false, false);
    pdf.rectangle(blue, true, 1, 4, 6, 8, green);
    pdf.rectangle(red, false, 18, 8, 13, 4, green);
    pdf.drawvector(green, 2, 10, 4, 2);
    pdf.drawvector(red, 17, 12, -3, -2);
    pdf.circlebyradius(clBlack, false, 4, 15, 2, clWhite);
    pdf.circle(red, true, 10, 15, 11, 16, blue);
    pdf.ellips(blue, false, 13, 13, 18, 17, clWhite);
    pdf.rotatedellips(green, true, 2, 18, 7, 21, red, 0.5);
    pdf.arc(blue, 12, 20, 3, 2, 0, 3 * pi / 2);
    pdf.chord(red, true, 4, 25, 2, 2, pi / 4, pi, 0x808080);
    pdf.chord(clBlack, false, 10, 25, 2, 3, 3 * pi / 2, pi / 2, clWhite);
    pdf.pie(blue, true, 16, 25, 2, 2, -pi / 2, 0, green);
    pdf.pie(green, false, 16, 20, 1, 2, 0, twopi, clWhite);
    pdf.linewidth(0.01);
    pdf.textout("12.5", "F5", 1, 28, 8, clBlack, 0);
    pdf.textout2("3", "F9", 5, 28, 2, 7, red, pi / 2);
    pdf.enddoc();

    const lines content = testutil::contentlines(pdf.text());
    EXPECT_EQ(testutil::countending(content, " c"), 1u + 4 * 4 + 3 * 5);
    EXPECT_EQ(testutil::countending(content, " re"), 2u);

    testutil::tempdir dir;
    const std::string file = dir.file("shapes.pdf");
    testutil::writefile(file, pdf.text());
    EXPECT_EQ(testutil::qpdfproblems(file), "");
    const auto image = testutil::render(file, 36);
    EXPECT_GT(image.width, 0);
}

}  // namespace
