// drawverticals and drawhorizontals write a set of lines faster than one
// drawline call each; these tests hold them to exactly that route, failures
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "papers/grid.h"
#include "pdf/pdfgen.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

struct window {
    long double width, height, xleft, xright, ybottom, ytop;
};

struct lineset {
    const char* name;
    window page;
    std::vector<long double> values;
    long double from, to;
    TColor color = clBlack;
    bool dashed = false;
    bool fails = false;
};

struct outcome {
    std::string document;
    std::vector<std::string> lines;
    std::string error;  // the type of what was thrown, empty when nothing was
};

template <typename Draw>
outcome drawn(const lineset& set, Draw draw)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    const window& w = set.page;
    pdf.begindoc(w.width, w.height, w.xleft, w.xright, w.ybottom, w.ytop);
    outcome result;
    try {
        draw(pdf);
    } catch (const std::exception& e) {
        result.error = typeid(e).name();
    }
    // Drawn on after a failure: what the writer kept must be the same too.
    pdf.drawline(clBlack, false, 1, 2, 3, 4);
    pdf.enddoc();
    result.document = pdf.text();
    result.lines = pdf.linelist();
    return result;
}

std::vector<long double> tenths(int first, int last)
{
    std::vector<long double> v;
    for (int i = first; i <= last; ++i) {
        v.push_back(static_cast<long double>(i) / 10);
    }
    return v;
}

// World values whose page coordinate on the x axis of w (or the y axis) lies
// within a few units of the last place of a rounding tie of the text, so that
// the short route cannot decide them.
std::vector<long double> neartie(const window& w, bool vertical)
{
    const long double size = ((vertical ? w.width : w.height) * 10) / 12.7L;
    const long double low = vertical ? w.xleft : w.ybottom;
    const long double high = vertical ? w.xright : w.ytop;
    std::mt19937_64 random(41);
    std::uniform_int_distribution<int> digits(-2000000, 2000000);
    std::uniform_int_distribution<int> nudge(-3, 3);
    std::vector<long double> v;
    for (int i = 0; i < 150; ++i) {
        const long double tie = (digits(random) + 0.5L) / 10000;
        const long double world = tie * (high - low) / size + (high + low) / 2;
        v.push_back(world + nudge(random) * 0x1p-62L * world);
    }
    return v;
}

std::vector<lineset> cases()
{
    const window own{684, 1044, 19, 0, 0, 29};
    const window odd{500, 700, -2.5L, 31.7L, 3.3L, -8.1L};
    std::vector<lineset> sets;
    sets.push_back({"millimetre tenths", own, tenths(10, 280), 1, 18});
    sets.push_back({"one value", own, {4}, 1, 28});
    sets.push_back({"none", own, {}, 1, 28});
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-3, 35);
    lineset scattered{"scattered", odd, {}, -1.25L, 30.5L};
    for (int i = 0; i < 300; ++i) {
        scattered.values.push_back(spread(random));
    }
    sets.push_back(scattered);
    scattered.name = "scattered, repeated";
    scattered.values.insert(scattered.values.end(), scattered.values.begin(),
                            scattered.values.begin() + 100);
    sets.push_back(scattered);
    lineset red{"a colour that changes", own, tenths(10, 40), 1, 28, 0x0000FF};  // red
    sets.push_back(red);
    lineset dashed{"dashed", own, tenths(10, 40), 1, 28, clBlack, true};
    sets.push_back(dashed);
    const long double huge = std::numeric_limits<long double>::max() / 4;
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    // Failing past the first batch, so that lines of it are already written.
    std::vector<long double> failing = tenths(10, 180);
    failing[100] = huge;
    sets.push_back({"overflow on line 101", own, failing, 1, 28, clBlack, false, true});
    failing[100] = nan;
    sets.push_back({"NaN on line 101", own, failing, 1, 28, clBlack, false, true});
    failing[100] = -inf;
    sets.push_back({"infinity on line 101", own, failing, 1, 28, clBlack, false, true});
    sets.push_back({"a failing end", own, tenths(10, 30), 1, huge, clBlack, false, true});
    sets.push_back({"a NaN end", own, tenths(10, 30), nan, 3, clBlack, false, true});
    return sets;
}

}  // namespace

TEST(LineSet, WritesWhatDrawlineWritesLineByLine)
{
    for (const lineset& set : cases()) {
        for (const bool vertical : {true, false}) {
            SCOPED_TRACE(std::string(set.name) + (vertical ? ", vertical" : ", horizontal"));
            const outcome fast = drawn(set, [&](tpdf& pdf) {
                if (vertical) {
                    pdf.drawverticals(set.color, set.dashed, set.values, set.from, set.to);
                } else {
                    pdf.drawhorizontals(set.color, set.dashed, set.from, set.to, set.values);
                }
            });
            const outcome single = drawn(set, [&](tpdf& pdf) {
                for (const long double v : set.values) {
                    if (vertical) {
                        pdf.drawline(set.color, set.dashed, v, set.from, v, set.to);
                    } else {
                        pdf.drawline(set.color, set.dashed, set.from, v, set.to, v);
                    }
                }
            });
            EXPECT_EQ(!single.error.empty(), set.fails);
            EXPECT_EQ(fast.error, single.error);
            EXPECT_EQ(fast.document, single.document);
            EXPECT_EQ(fast.lines, single.lines);
        }
    }
}

TEST(LineSet, NearTiesTakeTheExtendedRoute)
{
    const window w{500, 700, -2.5L, 31.7L, 3.3L, -8.1L};
    for (const bool vertical : {true, false}) {
        const lineset set{"near ties", w, neartie(w, vertical), 1, 2};
        const outcome fast = drawn(set, [&](tpdf& pdf) {
            if (vertical) {
                pdf.drawverticals(clBlack, false, set.values, 1, 2);
            } else {
                pdf.drawhorizontals(clBlack, false, 1, 2, set.values);
            }
        });
        const outcome single = drawn(set, [&](tpdf& pdf) {
            for (const long double v : set.values) {
                if (vertical) {
                    pdf.drawline(clBlack, false, v, 1, v, 2);
                } else {
                    pdf.drawline(clBlack, false, 1, v, 2, v);
                }
            }
        });
        EXPECT_EQ(fast.error, "");
        EXPECT_EQ(fast.document, single.document);
        EXPECT_EQ(fast.lines, single.lines);
    }
}

// The grid's tenths come partly from a table made once: every one must be
// the integer over ten, in and past the table and on both sides of zero.
TEST(TenthPositions, AreTheIntegerOverTen)
{
    for (const auto& [first, last] : {std::pair{-20, 5100}, std::pair{10, 280}, std::pair{0, 1023},
                                      std::pair{7, 7}, std::pair{5, 4}}) {
        const std::vector<long double> got = tenthpositions(first, last);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(std::max(0, last - first + 1)));
        for (int i = first; i <= last; ++i) {
            const long double want = static_cast<long double>(i) / 10;
            const long double& have = got[static_cast<std::size_t>(i - first)];
            EXPECT_EQ(std::memcmp(&have, &want, 10), 0) << i;
        }
    }
}
