// The normal probability scale that the normal and the log-normal paper
// share: the place of a probability is proportional to its normal quantile,
// centred on the field, 0.01 % and 99.99 % at the field's ends, with its
// labelled and its fine probabilities.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "papers/page.h"
#include "papers/papers.h"
#include "pdf/pdfgen.h"
#include "stats/icnorm.h"

namespace tarvelin::probability {

// 13.5 / 3.719: the quantiles of 0.01 % and 99.99 % lie 13.5 cm from the
// centre of the field on the paper's own page.
inline constexpr extended ownscale = 3.6300080666845926324L;

// InverseCumNorm(p), from a table for the probabilities the papers draw.
inline double quantile(double p);

// The probability scale of one field: its centre and its centimetres per
// unit of the quantile.
struct probabilityscale {
    extended centre;
    extended scale;

    // World x of probability p, kept as a double from which every later use starts.
    [[nodiscard]] double place(double p) const { return atquantile(quantile(p)); }
    // The same from p's normal quantile q.
    [[nodiscard]] double atquantile(double q) const
    {
        return static_cast<double>(static_cast<extended>(q) * scale + centre);
    }

    // The place of 1 - p, by symmetry about the centre.
    [[nodiscard]] extended mirrored(double a) const
    {
        return 2 * centre - static_cast<extended>(a);
    }
};

inline probabilityscale scalefor(const pageframe& frame)
{
    const extended half = static_cast<extended>(frame.fieldwidth) / 2;
    return {1 + half, frame.ownpage && frame.fieldwidth == 27 ? ownscale : half / 3.719L};
}

// The labelled percentages. 0.5 is here but 99.5 is not.
inline constexpr std::array<double, 24> labelled = {
    0.01, 0.05, 0.1, 0.2, 0.5, 1,  2,  5,  10,   20,   30,    40,
    50,   60,   70,  80,  90,  95, 98, 99, 99.8, 99.9, 99.95, 99.99,
};

// How much each label matters when a small page has no room for all: 0
// must be shown, and a page without room for those is refused; the others
// go highest first. Each one that may go leaves its line in a run of equal
// steps between two labels that stay (0.05 between 0.01 and 0.1 by 0.01,
// 0.5 between 0.2 and 1 by 0.1, 5 and 10 between 2 and 20 by 1, 30 to 70
// between 20 and 80 by 2, 90 and 95 between 80 and 98 by 1).
inline constexpr std::array<int, 24> labelrank = {
    0, 3, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 1, 2, 2, 0, 1, 2, 0, 0, 0, 0, 3, 0,
};

// The labels kept on a page, by index into labelled: those below the field,
// read as F, and those above it at the mirrored places, read as 1 - F.
struct shownlabels {
    std::vector<bool> below;
    std::vector<bool> above;
    // Whether every label of rank 0 is among them.
    [[nodiscard]] bool complete() const;
};
shownlabels fittinglabels(const probabilityscale& scale);

// The smallest field width, in whole centimetres, on which the labels of
// rank 0 fit: the same for the normal and the log-normal paper.
int smallestfieldwidth();

// The probability scale's heavy lines from 0.85 to top + 0.15, labelled
// below and, at the mirrored place, above, as far as shown says; then, in
// drawthinlines, its thin lines from bottom to top.
void drawheavylines(surface& pdf, TColor color, const probabilityscale& scale, extended top,
                    const shownlabels& shown);
// With halves, also 2.5, 3.5 and 4.5 and their mirror images, so that the
// steps from 2 to 5 are halves: a reader placing a value between two lines
// then errs by less than 0.2 mm there too.
void drawthinlines(surface& pdf, TColor color, const probabilityscale& scale, extended bottom,
                   extended top, bool halves = false);

// What the normal and the log-normal paper say of themselves.
struct normaltitles {
    std::string_view name;
    std::string_view guidance;
    std::string_view below;     // the labels below the field
    std::string_view above;     // the mirrored labels above it
    std::string_view vertical;  // empty for the normal paper's linear scale
    std::string_view z;         // the log-normal paper's standard-normal scale
};
const normaltitles& titlesfor(bool lognormal, language lang);
// The heading 1.05 cm above the field, the title of the mirrored labels
// 0.62 above it, centred, with the vertical scale's at its left end, and the
// title of the labels below it at 0.1.
void drawtitles(surface& pdf, TColor color, const pageframe& frame, const normaltitles& titles);

// An integer over a power of ten, divided in extended, then made a double.
inline double fraction(int numerator, int denominator)
{
    return static_cast<double>(static_cast<extended>(numerator) / denominator);
}

// The fine probabilities of the middle, 0.22 to 0.78, each drawn once.
template <typename Line>
void formiddleprobabilities(Line line)
{
    for (int i = 11; i <= 39; ++i) {
        line(fraction(2 * i, 100));
    }
}

// Every other fine probability, drawn at its place and at the mirrored
// place, in order.
template <typename Line>
void forpairedprobabilities(Line line)
{
    for (int i = 3; i <= 20; ++i) {
        line(fraction(i, 100));
    }
    for (int i = 6; i <= 9; ++i) {
        line(fraction(2 * i, 1000));
    }
    for (int i = 3; i <= 9; ++i) {
        line(fraction(i, 1000));
    }
    for (int i = 2; i <= 9; ++i) {
        line(fraction(i, 10000));
    }
    line(0.0015);
}

// The quantiles are the same for every field and page, and one costs more
// than the line it places: those of the probabilities above are worked out
// once, any other each time.
inline double quantile(double p)
{
    struct known {
        double p;
        double quantile;
    };
    static const std::vector<known> table = [] {
        std::vector<known> t;
        const auto add = [&](double q) { t.push_back({q, InverseCumNorm(q)}); };
        for (const double percent : labelled) {
            add(static_cast<double>(static_cast<extended>(percent) / 100));
        }
        formiddleprobabilities(add);
        forpairedprobabilities(add);
        // The log-normal paper's halves between the paired lines.
        for (const int thousandths : {25, 35, 45}) {
            add(fraction(thousandths, 1000));
        }
        std::sort(t.begin(), t.end(), [](const known& a, const known& b) { return a.p < b.p; });
        return t;
    }();
    const auto at = std::lower_bound(table.begin(), table.end(), p,
                                     [](const known& k, double v) { return k.p < v; });
    if (at != table.end() && at->p == p) {
        return at->quantile;
    }
    return InverseCumNorm(p);
}

}  // namespace tarvelin::probability
