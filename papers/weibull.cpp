// Weibull paper on a portrait page, world x growing to the right, y
// upwards: one world unit is one centimetre, and the field runs from (1, 1)
// to (1 + fieldwidth, 1 + fieldheight). Across, a logarithmic scale of t;
// up, Y = ln(-ln(1 - F)) from -7 to 2, labelled in F on the left and in Y
// on the right. A Weibull distribution is a straight line whose slope gives
// its shape beta: the line drawn through the estimation point parallel to it
// meets the beta scale above the grid at that beta. F = 63.2 % (Y = 0),
// where t is the scale eta, is dashed.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "papers/kept.h"
#include "papers/papers.h"
#include "papers/scales.h"
#include "papers/scalescript.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr int owndecades = 3;
constexpr extended lowesty = -7;
constexpr extended highesty = 2;

// The F labels, in percent, and between them the lines a user reads values
// from, in equal steps from one label to the next: 0.02 from 0.1 to 0.2,
// 0.05 to 0.5, 0.1 to 2, 0.5 to 5, 1 to 10, 2 to 20, 5 to 50, none on
// either side of 63.2, 5 from 70 to 90, 1 to 98, 0.2 to 99 and 0.1 to 99.9.
// Linear reading between two neighbours then errs by less than 0.2 mm.
constexpr std::array<double, 20> labelled = {
    0.1, 0.2, 0.5, 1, 2, 3, 5, 10, 20, 30, 40, 50, 63.2, 70, 80, 90, 95, 98, 99, 99.9,
};
constexpr std::array<scales::steprun, 11> fsteps = {{
    {100, 200, 20},
    {200, 500, 50},
    {500, 2000, 100},
    {2000, 5000, 500},
    {5000, 10000, 1000},
    {10000, 20000, 2000},
    {20000, 50000, 5000},
    {70000, 90000, 5000},
    {90000, 98000, 1000},
    {98000, 99000, 200},
    {99000, 99900, 100},
}};

// The beta scale's marks; rank 0 are labelled first when room is short.
struct betamark {
    double beta;
    int rank;
};
constexpr std::array<betamark, 22> betamarks = {{
    {0.5, 0}, {0.6, 2}, {0.7, 1}, {0.8, 2}, {0.9, 2}, {1, 0},   {1.2, 2}, {1.4, 2},
    {1.6, 2}, {1.8, 2}, {2, 0},   {2.5, 1}, {3, 1},   {3.5, 2}, {4, 1},   {4.5, 2},
    {5, 0},   {6, 2},   {7, 2},   {8, 2},   {9, 2},   {10, 1},
}};

constexpr int labelsize = 7;
constexpr int decadelabelsize = 8;

// The scale's name, a real beta through the Symbol font.
constexpr std::string_view betaname = "\u03b2";

struct weibulltexts {
    std::string_view name;
    std::string_view guidance;
    std::string_view f;
    std::string_view y;
    std::string_view t;
    // The data block's fields.
    std::array<std::string_view, 6> fields;
};
constexpr weibulltexts english = {
    "Weibull probability paper",
    "median ranks (i \u2013 0.3)/(n + 0.4)",
    "cumulative failures F (%)",
    "ln(\u2013ln(1 \u2013 F))",
    "time t",
    {"test", "part", "date", "n", "\u03b2", "\u03b7"},
};
constexpr weibulltexts dutch = {
    "Weibull-waarschijnlijkheidspapier",
    "mediaanrangen (i \u2013 0,3)/(n + 0,4)",
    "cumulatieve uitval F (%)",
    "ln(\u2013ln(1 \u2013 F))",
    "tijd t",
    {"test", "onderdeel", "datum", "n", "\u03b2", "\u03b7"},
};

struct layout {
    extended left;
    extended right;
    extended bottom;
    extended top;
    scales::decadescale t;
    extended yunit;  // centimetres per unit of Y
    extended xunit;  // centimetres per unit of ln t

    extended yheight(extended y) const { return bottom + (y - lowesty) * yunit; }
};

layout makelayout(int fieldwidth, int fieldheight, int decades)
{
    const extended right = 1 + fieldwidth;
    const extended top = 1 + fieldheight;
    layout l{1, right, 1, top, {1, right, decades}, (top - 1) / (highesty - lowesty), 0};
    l.xunit = (right - 1) / (decades * std::log(static_cast<extended>(10)));
    return l;
}

// F from a percentage; the 63.2 % line is exactly where Y = 0.
extended fraction(double percent)
{
    if (percent == 63.2) {
        return 1 - std::exp(static_cast<extended>(-1));
    }
    return static_cast<extended>(percent) / 100;
}

// What every Weibull page shares, worked out once: Y of each F line, and
// the labels' texts with their widths.
struct weibulltables {
    std::array<extended, labelled.size()> labelledy;
    std::array<std::string, labelled.size()> labelledtext;
    std::array<extended, labelled.size()> labelledwidth;
    std::vector<extended> unlabelledy;
    std::array<std::string, betamarks.size()> betatext;
    std::array<extended, betamarks.size()> betawidth;
    // The tenths of Y between its whole units, for the short lines on the right.
    std::vector<extended> tenths;
};

const weibulltables& tables()
{
    static const weibulltables t = [] {
        const tarvelin::extendedprecision precision;
        weibulltables w;
        for (std::size_t i = 0; i < labelled.size(); ++i) {
            w.labelledy[i] = scales::weibully(fraction(labelled[i]));
            w.labelledtext[i] = scales::numbertext(labelled[i]);
            w.labelledwidth[i] = scales::helveticawidth(w.labelledtext[i], labelsize);
        }
        for (const double value : scales::between(fsteps, labelled)) {
            w.unlabelledy.push_back(scales::weibully(fraction(value)));
        }
        for (std::size_t i = 0; i < betamarks.size(); ++i) {
            w.betatext[i] = scales::numbertext(betamarks[i].beta);
            w.betawidth[i] = scales::helveticawidth(w.betatext[i], labelsize);
        }
        for (int i = static_cast<int>(lowesty) * 10; i <= static_cast<int>(highesty) * 10; ++i) {
            if (i % 10 != 0) {
                w.tenths.push_back(static_cast<extended>(i) / 10);
            }
        }
        return w;
    }();
    return t;
}

void tscalemain(surface& pdf, TColor color, const layout& l)
{
    const extended decade = (l.right - l.left) / l.t.decades;
    const auto shown = scales::decadelabels(decade, decadelabelsize, 0, true);
    const scales::decadelines how = {
        .up = false,
        .from = 0.8L,
        .to = l.top,
        .eachdecadeone = false,
        .labelat = 0.5L,
        .offset = 0,
        .centred = true,
        .size = decadelabelsize,
        .angle = 0,
    };
    scales::drawdecadelines(pdf, color, l.t.decades, how, shown,
                            [&](extended logv, int d) { return l.t.at(logv + d); });
}

void tscalefine(surface& pdf, TColor color, const layout& l)
{
    std::vector<extended> xs;
    xs.reserve(static_cast<std::size_t>(l.t.decades) * scales::finelogs().size());
    for (int d = 0; d < l.t.decades; ++d) {
        for (const extended logv : scales::finelogs()) {
            xs.push_back(l.t.at(logv + d));
        }
    }
    pdf.drawverticals(color, solidline, xs, l.bottom, l.top);
}

// The F lines reach 0.2 cm left of the grid, their labels end 0.3 cm
// before it, centred on the line's height.
void fscalemain(surface& pdf, TColor color, const layout& l)
{
    const extended lift = scales::digitheight(labelsize) / 2;
    const weibulltables& t = tables();
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const extended y = l.yheight(t.labelledy[i]);
        pdf.drawline(color, labelled[i] == 63.2, 0.8L, y, l.right, y);
        pdf.textout(t.labelledtext[i], scales::helveticafont, 0.7L - t.labelledwidth[i], y - lift,
                    labelsize, color, 0);
    }
}

void fscalefine(surface& pdf, TColor color, const layout& l)
{
    std::vector<extended> ys;
    ys.reserve(tables().unlabelledy.size());
    for (const extended value : tables().unlabelledy) {
        ys.push_back(l.yheight(value));
    }
    pdf.drawhorizontals(color, solidline, l.left, l.right, ys);
}

// Y itself on the right: whole units labelled, tenths as short hairlines.
void yscalemain(surface& pdf, TColor color, const layout& l)
{
    const extended lift = scales::digitheight(labelsize) / 2;
    for (int y = static_cast<int>(lowesty); y <= static_cast<int>(highesty); ++y) {
        const extended h = l.yheight(y);
        pdf.drawline(color, solidline, l.right, h, l.right + 0.25L, h);
        pdf.textout(std::to_string(y), scales::helveticafont, l.right + 0.35L, h - lift, labelsize,
                    color, 0);
    }
}

void yscalefine(surface& pdf, TColor color, const layout& l)
{
    std::vector<extended> hs;
    hs.reserve(tables().tenths.size());
    for (const extended y : tables().tenths) {
        hs.push_back(l.yheight(y));
    }
    pdf.drawhorizontals(color, solidline, l.right, l.right + 0.12L, hs);
}

// The beta scale: a line of beta through the estimation point E rises
// beta * yunit for every xunit across, so it meets the scale's line, rise
// above E, at rise * xunit / (beta * yunit) to the right of E. The rise is
// chosen so that beta = 0.5 lands near the grid's right end.
struct betascale {
    extended x;  // E
    extended y;
    extended line;  // height of the scale's line
    extended rise;
    // Where each mark meets the line, worked out once: every step of the
    // scale needs them.
    std::array<extended, betamarks.size()> marks;
};

betascale makebetascale(const layout& l)
{
    betascale b{l.left + 0.5L, 0, l.top + 0.7L, 0, {}};
    b.rise = std::min((l.right - 0.5L - b.x) * 0.5L * l.yunit / l.xunit, b.line - l.bottom - 1);
    b.y = b.line - b.rise;
    for (std::size_t i = 0; i < betamarks.size(); ++i) {
        b.marks[i] = b.x + b.rise * l.xunit / (static_cast<extended>(betamarks[i].beta) * l.yunit);
    }
    return b;
}

void betascalemain(surface& pdf, TColor color, const layout& l, const betascale& b,
                   const std::vector<bool>& shown)
{
    // Only marks inside the grid's width are drawn.
    extended first = l.right;
    extended last = l.left;
    for (const extended x : b.marks) {
        if (x <= l.right) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    pdf.drawline(color, solidline, first, b.line, last, b.line);
    scales::writelabel(pdf, betaname, first - 0.3L - scales::labelwidth(betaname, labelsize),
                       b.line + 0.35L, labelsize, color);
    for (std::size_t i = 0; i < betamarks.size(); ++i) {
        const extended x = b.marks[i];
        if (x <= l.right && shown[i]) {
            pdf.drawline(color, solidline, x, b.line, x, b.line + 0.25L);
            const weibulltables& t = tables();
            pdf.textout(t.betatext[i], scales::helveticafont, x - t.betawidth[i] / 2,
                        b.line + 0.35L, labelsize, color, 0);
        }
    }
    // E: a cross of 0.4 cm, named.
    pdf.drawline(color, solidline, b.x - 0.2L, b.y, b.x + 0.2L, b.y);
    pdf.drawline(color, solidline, b.x, b.y - 0.2L, b.x, b.y + 0.2L);
    pdf.textout("E", scales::helveticafont, b.x + 0.1L, b.y + 0.1L, labelsize, color, 0);
}

void betascalefine(surface& pdf, TColor color, const layout& l, const betascale& b,
                   const std::vector<bool>& shown)
{
    std::vector<extended> xs;
    for (std::size_t i = 0; i < betamarks.size(); ++i) {
        const extended x = b.marks[i];
        if (x <= l.right && !shown[i]) {
            xs.push_back(x);
        }
    }
    pdf.drawverticals(color, solidline, xs, b.line, b.line + 0.15L);
}

// The heading above the beta scale, the F scale's title upwards left of its
// labels, Y's right of its labels, t's below its labels.
void drawtitles(surface& pdf, TColor color, const layout& l, const weibulltexts& texts)
{
    constexpr extended upwards = 1.5707963267948966193L;
    const extended middle = (l.bottom + l.top) / 2;
    scales::drawheading(pdf, color, l.left, l.right, l.top + 1.65L, texts.name, texts.guidance);
    scales::centredtitle(pdf, color, texts.f, 0.05L, middle, labelsize, upwards);
    scales::centredtitle(pdf, color, texts.y, l.right + 1.1L, middle, labelsize, upwards);
    scales::centredtitle(pdf, color, texts.t, (l.left + l.right) / 2, 0.05L, labelsize);
}

// The data block below everything: one row of six fields the width of the
// grid, each named in its upper left corner.
void datablock(surface& pdf, TColor color, const layout& l, const weibulltexts& texts)
{
    constexpr extended low = -0.95L;
    constexpr extended high = -0.25L;
    constexpr int namesize = 6;
    const std::array<extended, 2> edges{low, high};
    pdf.drawhorizontals(color, solidline, l.left, l.right, edges);
    const extended width = (l.right - l.left) / static_cast<extended>(texts.fields.size());
    std::vector<extended> sides;
    for (std::size_t i = 0; i <= texts.fields.size(); ++i) {
        sides.push_back(i == texts.fields.size() ? l.right
                                                 : l.left + width * static_cast<extended>(i));
    }
    pdf.drawverticals(color, solidline, sides, low, high);
    for (std::size_t i = 0; i < texts.fields.size(); ++i) {
        scales::writelabel(pdf, texts.fields[i], sides[i] + 0.08L, high - 0.22L, namesize, color);
    }
}

std::vector<bool> betalabels(const layout& l, const betascale& b)
{
    const weibulltables& t = tables();
    std::vector<scales::scalelabel> labels;
    labels.reserve(betamarks.size());
    for (std::size_t i = 0; i < betamarks.size(); ++i) {
        const betamark& m = betamarks[i];
        const extended x = b.marks[i];
        // Marks beyond the grid are never labelled.
        labels.push_back({t.betatext[i], x - t.betawidth[i] / 2, x <= l.right ? m.rank : 1000});
    }
    std::vector<bool> shown = scales::fittinglabels(labels, labelsize, 0.1L);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = shown[i] && labels[i].rank < 1000;
    }
    return shown;
}

}  // namespace

namespace {

// Everything the scales of a page depend on.
struct scaleskey {
    int fieldwidth;
    int fieldheight;
    int decades;
    bool dutch;
    TColor color;

    bool operator==(const scaleskey&) const = default;
};

// The page's scales and texts, in the order they are drawn.
void drawscales(surface& pdf, const scaleskey& key)
{
    const TColor color = key.color;
    const layout l = makelayout(key.fieldwidth, key.fieldheight, key.decades);
    const betascale b = makebetascale(l);
    const std::vector<bool> shown = betalabels(l, b);
    const weibulltexts& texts = scales::inlanguage(key.dutch, english, dutch);
    tscalemain(pdf, color, l);
    // The grid's lower and upper edges, Y = -7 and Y = 2.
    const std::array<extended, 2> edges{l.bottom, l.top};
    pdf.drawhorizontals(color, solidline, l.left, l.right, edges);
    fscalemain(pdf, color, l);
    yscalemain(pdf, color, l);
    betascalemain(pdf, color, l, b, shown);
    drawtitles(pdf, color, l, texts);
    datablock(pdf, color, l, texts);
    pdf.linewidth(0.01L);
    tscalefine(pdf, color, l);
    fscalefine(pdf, color, l);
    yscalefine(pdf, color, l);
    betascalefine(pdf, color, l, b, shown);
}

// The scales of the last few layouts asked for, each drawn once into a
// script. Extended precision is the caller's.
std::shared_ptr<const scalescript> scalesfor(const scaleskey& key)
{
    static auto* const scripts = new keptlayouts<scaleskey, scalescript>;
    return scripts->get(key, [&] {
        auto script = std::make_shared<scalescript>();
        drawscales(*script, key);
        return std::shared_ptr<const scalescript>(std::move(script));
    });
}

}  // namespace

void drawweibullpaperwith(surface& pdf, TColor color, const pageframe& frame,
                          const paperoptions& options)
{
    const tarvelin::extendedprecision precision;
    const std::shared_ptr<const scalescript> scales =
        scalesfor({frame.fieldwidth, frame.fieldheight, options.decades,
                   options.words.lang == language::dutch, color});
    pdf.symbolownencoding(true);
    frame.begin(pdf);
    scales->drawon(pdf);
    pdf.enddoc();
}

void drawweibullpaperin(surface& pdf, TColor color, const pageframe& frame)
{
    paperoptions options;
    options.decades = owndecades;
    drawweibullpaperwith(pdf, color, frame, options);
}

void drawweibullpaper(surface& pdf, TColor color, int decades)
{
    findpaper("weibull")->draw(pdf, color, {}, {decades, 0});
}

}  // namespace tarvelin
