// Normal probability paper on a landscape page, world x from 0 at the left
// edge to 29 at the right, y from 0 at the bottom to 19: one world unit is
// one centimetre. The place of a probability is proportional to its normal
// quantile, centred on x = 14.5; the vertical scale is linear.
#include <string>

#include "papers/papers.h"
#include "papers/probability.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"

using namespace probability;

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
    formiddleprobabilities([&](double p) {
        const double a = place(p);
        pdf.drawline(color, false, a, 1, a, 18);
    });
    forpairedprobabilities([&](double p) {
        const double a = place(p);
        pdf.drawline(color, false, a, 1, a, 18);
        pdf.drawline(color, false, mirrored(a), 1, mirrored(a), 18);
    });
    pdf.enddoc();
}
