// Gumbel (extreme-value) paper on a landscape page, world x growing to the
// right, y upwards: one world unit is one centimetre, and the field runs
// from (1, 1) to (1 + fieldwidth, 1 + fieldheight). Across, the reduced
// variate y = -ln(-ln F) from -2 to 7 over the field's width (3 cm a unit
// on the paper's own page). Below the field the lines of the
// non-exceedance probability F, in percent like every other probability
// paper, and under them the reduced variate's own scale; above it the same
// lines read as exceedance probabilities 1 - F = 1/T, and over those the
// return periods T = 1 / (1 - F) in years. Up, a millimetre grid for the
// variable.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "papers/grid.h"
#include "papers/papers.h"
#include "papers/scales.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr extended lowesty = -2;
constexpr extended highesty = 7;

// F in percent: every run starts and ends at a labelled line, and a user
// reading linearly between two neighbours errs by less than 0.2 mm.
constexpr std::array<double, 18> labelled = {
    1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 99, 99.5, 99.8, 99.9,
};
constexpr std::array<scales::steprun, 11> fruns = {{
    {1000, 2000, 200},
    {2000, 5000, 500},
    {5000, 10000, 1000},
    {10000, 20000, 2000},
    {20000, 80000, 5000},
    {80000, 95000, 1000},
    {95000, 98000, 500},
    {98000, 99000, 200},
    {99000, 99500, 100},
    {99500, 99800, 50},
    {99800, 99900, 20},
}};

// The return periods, labelled, and between them the fine ticks where the
// scale is stretched; none between 2, 2.33 and 2.5, where no equal step
// meets both ends and none is needed. The label 2.33, the mean of the
// annual maxima, stands a row higher than its neighbours.
constexpr std::array<double, 22> returnperiods = {
    1.01, 1.05, 1.11, 1.25, 1.5, 2,  2.33, 2.5, 3,   4,   5,
    10,   20,   25,   30,   40,  50, 100,  200, 250, 500, 1000,
};
constexpr double raisedperiod = 2.33;
constexpr std::array<scales::steprun, 15> truns = {{
    {1010, 1050, 5},
    {1050, 1110, 20},
    {1110, 1250, 20},
    {1250, 1500, 50},
    {1500, 2000, 100},
    {2500, 3000, 100},
    {3000, 5000, 500},
    {5000, 10000, 1000},
    {10000, 20000, 2000},
    {20000, 30000, 1000},
    {30000, 50000, 2000},
    {50000, 100000, 5000},
    {100000, 250000, 10000},
    {250000, 500000, 25000},
    {500000, 1000000, 50000},
}};

constexpr int labelsize = 7;
constexpr int scalesize = 6;  // the rows above the field, where values lie closer

struct gumbeltexts {
    std::string_view name;
    std::string_view guidance;
    std::string_view f;
    std::string_view y;
    std::string_view exceedance;
    std::string_view t;
};
constexpr gumbeltexts english = {
    "Gumbel probability paper", "plotting positions m/(n + 1)", "non-exceedance probability F (%)",
    "reduced variate y",        "exceedance probability (%)",   "return period T (years)",
};
constexpr gumbeltexts dutch = {
    "Gumbel-waarschijnlijkheidspapier", "plotposities m/(n + 1)",  "onderschrijdingskans F (%)",
    "gereduceerde variabele y",         "overschrijdingskans (%)", "herhalingstijd T (jaren)",
};

// The field's edges and the place of a reduced variate.
struct layout {
    extended left;
    extended right;
    extended bottom;
    extended top;
    [[nodiscard]] extended place(extended y) const
    {
        return left + (y - lowesty) * (right - left) / (highesty - lowesty);
    }
};

// A label with its width, worked out once.
struct sizedlabel {
    std::string text;
    extended width;
};

sizedlabel sized(std::string text, int size)
{
    const extended width = scales::helveticawidth(text, size);
    return {std::move(text), width};
}

extended returny(double t)
{
    return scales::gumbely(1 - 1 / static_cast<extended>(t));
}

// What every Gumbel page shares, worked out once: the reduced variate of
// each F line and return period, and the labels with their widths.
struct gumbeltables {
    std::array<extended, labelled.size()> labelledy;
    std::array<sizedlabel, labelled.size()> ftext;
    std::array<sizedlabel, labelled.size()> exceedancetext;
    std::array<extended, returnperiods.size()> returny;
    std::array<sizedlabel, returnperiods.size()> returntext;
    std::vector<extended> unlabelledy;
    std::vector<extended> finereturny;
};

const gumbeltables& tables()
{
    static const gumbeltables t = [] {
        const tarvelin::extendedprecision precision;
        gumbeltables g;
        for (std::size_t i = 0; i < labelled.size(); ++i) {
            g.labelledy[i] = scales::gumbely(static_cast<extended>(labelled[i]) / 100);
            g.ftext[i] = sized(scales::numbertext(labelled[i]), labelsize);
            // 100 - F to the labels' one decimal, without a binary remainder.
            const double exceedance =
                static_cast<double>(std::llround(1000 - labelled[i] * 10)) / 10;
            g.exceedancetext[i] = sized(scales::numbertext(exceedance), scalesize);
        }
        for (std::size_t i = 0; i < returnperiods.size(); ++i) {
            g.returny[i] = returny(returnperiods[i]);
            g.returntext[i] = sized(scales::numbertext(returnperiods[i]), scalesize);
        }
        for (const double f : scales::between(fruns, labelled)) {
            g.unlabelledy.push_back(scales::gumbely(static_cast<extended>(f) / 100));
        }
        for (const double period : scales::between(truns, returnperiods)) {
            g.finereturny.push_back(returny(period));
        }
        return g;
    }();
    return t;
}

// The reduced variate's own scale, below the F labels and their title.
constexpr extended axis = -0.15L;
// Above the field: the exceedance labels, their title, the T scale's line.
constexpr extended exceedancerow = 0.3L;
constexpr extended tline = 0.95L;

// A label centred under or over its line.
void centredlabel(surface& pdf, TColor color, const sizedlabel& label, extended x, extended y,
                  int size)
{
    pdf.textout(label.text, scales::helveticafont, x - label.width / 2, y, size, color, 0);
}

void drawtitles(surface& pdf, TColor color, const layout& l, const gumbeltexts& texts)
{
    const extended middle = (l.left + l.right) / 2;
    scales::centredtitle(pdf, color, texts.f, middle, 0.1L);
    scales::centredtitle(pdf, color, texts.y, middle, axis - 0.85L);
    scales::centredtitle(pdf, color, texts.exceedance, middle, l.top + 0.62L, scalesize);
    scales::centredtitle(pdf, color, texts.t, middle, l.top + tline + 0.75L);
    scales::drawheading(pdf, color, l.left, l.right, l.top + tline + 1.2L, texts.name,
                        texts.guidance);
}

}  // namespace

void drawgumbelpaperwith(surface& pdf, TColor color, const pageframe& frame,
                         const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const layout l{1, static_cast<extended>(1 + frame.fieldwidth), 1,
                   static_cast<extended>(1 + frame.fieldheight)};
    const gumbeltexts& texts =
        scales::inlanguage(options.words.lang == language::dutch, english, dutch);
    frame.begin(pdf);
    pdf.drawhorizontals(color, solidline, l.left, l.right,
                        wholepositions(1, 1 + frame.fieldheight));
    // The grid's ends, y = -2 and y = 7.
    const std::array<extended, 2> ends{l.left, l.right};
    pdf.drawverticals(color, solidline, ends, l.bottom, l.top);
    const gumbeltables& t = tables();
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const extended x = l.place(t.labelledy[i]);
        pdf.drawline(color, solidline, x, l.bottom - 0.2L, x, l.top + 0.15L);
        centredlabel(pdf, color, t.ftext[i], x, l.bottom - 0.5L, labelsize);
        centredlabel(pdf, color, t.exceedancetext[i], x, l.top + exceedancerow, scalesize);
    }
    const extended tbase = l.top + tline;
    pdf.drawline(color, solidline, l.place(t.returny.front()), tbase, l.place(t.returny.back()),
                 tbase);
    for (std::size_t i = 0; i < returnperiods.size(); ++i) {
        const extended x = l.place(t.returny[i]);
        const extended raise = returnperiods[i] == raisedperiod ? 0.25L : 0;
        pdf.drawline(color, solidline, x, tbase, x, tbase + 0.2L + raise);
        centredlabel(pdf, color, t.returntext[i], x, tbase + 0.3L + raise, scalesize);
    }
    // The reduced variate's own scale.
    pdf.drawline(color, solidline, l.left, axis, l.right, axis);
    for (int y = static_cast<int>(lowesty); y <= static_cast<int>(highesty); ++y) {
        const extended x = l.place(y);
        pdf.drawline(color, solidline, x, axis, x, axis - 0.2L);
        const std::string text = y < 0 ? "\u2013" + std::to_string(-y) : std::to_string(y);
        scales::centredtitle(pdf, color, text, x, axis - 0.5L, labelsize);
    }
    drawtitles(pdf, color, l, texts);
    pdf.linewidth(0.01L);
    std::vector<extended> tenths;
    for (int i = static_cast<int>(l.bottom) * 10; i <= static_cast<int>(l.top) * 10; ++i) {
        if (i % 10 != 0) {
            tenths.push_back(static_cast<extended>(i) / 10);
        }
    }
    pdf.drawhorizontals(color, solidline, l.left, l.right, tenths);
    std::vector<extended> xs;
    xs.reserve(t.unlabelledy.size());
    for (const extended y : t.unlabelledy) {
        xs.push_back(l.place(y));
    }
    pdf.drawverticals(color, solidline, xs, l.bottom, l.top);
    xs.clear();
    for (const extended y : t.finereturny) {
        xs.push_back(l.place(y));
    }
    pdf.drawverticals(color, solidline, xs, tbase, tbase + 0.1L);
    scales::drawtenthticks(pdf, color, static_cast<int>(lowesty) * 10,
                           static_cast<int>(highesty) * 10, axis, 0.1L, 0.15L,
                           [&](int i) { return l.place(static_cast<extended>(i) / 10); });
    pdf.enddoc();
}

void drawgumbelpaperin(surface& pdf, TColor color, const pageframe& frame)
{
    drawgumbelpaperwith(pdf, color, frame, {});
}

void drawgumbelpaper(surface& pdf, TColor color)
{
    findpaper("gumbel")->draw(pdf, color);
}

}  // namespace tarvelin
