// Normal probability paper on a landscape page, world x growing to the
// right, y upwards: one world unit is one centimetre. The place of a
// probability is proportional to its normal quantile, centred on the field
// (x = 14.5 on its own page, x from 0 to 29); 0.01 % and 99.99 % lie at the
// field's ends. The vertical scale is linear.
#include <array>
#include <string>

#include "papers/papers.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"
#include "stats/icnorm.h"

namespace tarvelin {

namespace {

// 13.5 / 3.719: the quantiles of 0.01 % and 99.99 % lie 13.5 cm from the
// centre of the field on the paper's own page.
constexpr extended ownscale = 3.6300080666845926324L;

// The probability scale of one field: its centre and its centimetres per
// unit of the quantile.
struct probabilityscale {
    extended centre;
    extended scale;

    // World x of probability p, kept as a double from which every later use starts.
    [[nodiscard]] double place(double p) const
    {
        return static_cast<double>(static_cast<extended>(InverseCumNorm(p)) * scale + centre);
    }

    // The place of 1 - p, by symmetry about the centre.
    [[nodiscard]] extended mirrored(double a) const
    {
        return 2 * centre - static_cast<extended>(a);
    }
};

probabilityscale scalefor(const pageframe& frame)
{
    const extended half = static_cast<extended>(frame.fieldwidth) / 2;
    return {1 + half, frame.ownpage ? ownscale : half / 3.719L};
}

// The labelled percentages. 0.5 is here but 99.5 is not.
constexpr std::array<double, 24> labelled = {
    0.01, 0.05, 0.1, 0.2, 0.5, 1,  2,  5,  10,   20,   30,    40,
    50,   60,   70,  80,  90,  95, 98, 99, 99.8, 99.9, 99.95, 99.99,
};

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

void drawnormalpaperin(tpdf& pdf, TColor color, const pageframe& frame)
{
    const tarvelin::extendedprecision precision;
    const probabilityscale scale = scalefor(frame);
    const extended right = 1 + frame.fieldwidth;
    const extended top = 1 + frame.fieldheight;
    frame.begin(pdf);
    for (int i = 1; i <= 1 + frame.fieldheight; ++i) {
        pdf.drawline(color, false, 1, i, right, i);
    }
    // Heavy lines 0.15 cm beyond the grid, labelled below and, at the
    // mirrored place where they read as the complement, above. Labels are
    // centred by 0.05 cm per character.
    const extended heavytop = top + 0.15L;
    const extended labeltop = top + 0.3L;
    for (const double percent : labelled) {
        const double a = scale.place(static_cast<double>(static_cast<extended>(percent) / 100));
        pdf.drawline(color, false, a, 0.85L, a, heavytop);
        const std::string text = floattostr(percent);
        const extended shift = 0.05L * static_cast<extended>(text.size());
        pdf.textout(text, "F5", a - shift, 0.5L, 7, color, 0);
        pdf.textout(text, "F5", scale.mirrored(a) - shift, labeltop, 7, color, 0);
    }
    pdf.linewidth(0.01L);
    for (int i = 10; i <= 10 * (1 + frame.fieldheight); ++i) {
        const extended y = static_cast<extended>(i) / 10;
        pdf.drawline(color, false, 1, y, right, y);
    }
    for (int i = 11; i <= 39; ++i) {
        const double a = scale.place(fraction(2 * i, 100));
        pdf.drawline(color, false, a, 1, a, top);
    }
    forpairedprobabilities([&](double p) {
        const double a = scale.place(p);
        const extended b = scale.mirrored(a);
        pdf.drawline(color, false, a, 1, a, top);
        pdf.drawline(color, false, b, 1, b, top);
    });
    pdf.enddoc();
}

void drawnormalpaper(tpdf& pdf, TColor color)
{
    findpaper("normal")->draw(pdf, color);
}

}  // namespace tarvelin
