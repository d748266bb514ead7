// Normal probability paper on a landscape page, world x from 0 at the left
// edge to 29 at the right, y from 0 at the bottom to 19: one world unit is
// one centimetre. The place of a probability is proportional to its normal
// quantile, centred on x = 14.5; the vertical scale is linear.
#include <array>
#include <string>

#include "papers/papers.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"
#include "stats/icnorm.h"

namespace tarvelin {

namespace {

// 13.5 / 3.719: the quantiles of 0.01 % and 99.99 % lie 13.5 cm from the centre.
constexpr extended scale = 3.6300080666845926324L;

// The labelled percentages. 0.5 is here but 99.5 is not.
constexpr std::array<double, 24> labelled = {
    0.01, 0.05, 0.1, 0.2, 0.5, 1,  2,  5,  10,   20,   30,    40,
    50,   60,   70,  80,  90,  95, 98, 99, 99.8, 99.9, 99.95, 99.99,
};

// World x of probability p, kept as a double from which every later use starts.
double place(double p)
{
    return static_cast<double>(static_cast<extended>(InverseCumNorm(p)) * scale + 14.5L);
}

// The place of 1 - p, by symmetry about x = 14.5.
extended mirrored(double a)
{
    return 29 - static_cast<extended>(a);
}

// An integer over a power of ten, divided in extended, then made a double.
double fraction(int numerator, int denominator)
{
    return static_cast<double>(static_cast<extended>(numerator) / denominator);
}

// Every probability drawn at its place and at the mirrored place, in order.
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

}  // namespace

void drawnormalpaper(tpdf& pdf, TColor color)
{
    const tarvelin::extendedprecision precision;
    pdf.begindoc(1044, 684, 0, 29, 0, 19);
    for (int i = 1; i <= 18; ++i) {
        pdf.drawline(color, false, 1, i, 28, i);
    }
    // Heavy lines 0.15 cm beyond the grid, labelled below and, at the
    // mirrored place where they read as the complement, above. Labels are
    // centred by 0.05 cm per character.
    for (const double percent : labelled) {
        const double a = place(static_cast<double>(static_cast<extended>(percent) / 100));
        pdf.drawline(color, false, a, 0.85L, a, 18.15L);
        const std::string text = floattostr(percent);
        const extended shift = 0.05L * static_cast<extended>(text.size());
        pdf.textout(text, "F5", a - shift, 0.5L, 7, color, 0);
        pdf.textout(text, "F5", mirrored(a) - shift, 18.3L, 7, color, 0);
    }
    pdf.linewidth(0.01L);
    for (int i = 10; i <= 180; ++i) {
        const extended y = static_cast<extended>(i) / 10;
        pdf.drawline(color, false, 1, y, 28, y);
    }
    for (int i = 11; i <= 39; ++i) {
        const double a = place(fraction(2 * i, 100));
        pdf.drawline(color, false, a, 1, a, 18);
    }
    forpairedprobabilities([&](double p) {
        const double a = place(p);
        pdf.drawline(color, false, a, 1, a, 18);
        pdf.drawline(color, false, mirrored(a), 1, mirrored(a), 18);
    });
    pdf.enddoc();
}

}  // namespace tarvelin
