// Log-normal probability paper on a landscape page, world x from 0 at the
// left edge to 29, y from 0 at the bottom to 19: one world unit is one
// centimetre. Across, the normal paper's probability scale with its labels
// below and the mirrored labels above; up, decades of a logarithmic scale
// from y = 1 to 18, each with the lines and labels 2 ... 10 of the
// logarithmic paper. A log-normal distribution is a straight line here.
#include <string>

#include "papers/papers.h"
#include "papers/probability.h"
#include "papers/scales.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"

namespace {

constexpr extended left = 1;
constexpr extended right = 28;
constexpr extended bottom = 1;
constexpr extended top = 18;
constexpr int decadelabelsize = 8;

// The extended pi/2: vertical labels read upwards.
constexpr extended upwards = 1.5707963267948966193L;

}  // namespace

void drawlognormalpaper(tpdf& pdf, TColor color, int decades)
{
    const tarvelin::extendedprecision precision;
    using namespace probability;
    const scales::decadescale v{bottom, top, decades};
    // A label starts 0.1 cm below its line and runs upwards.
    const auto shown =
        scales::decadelabels((top - bottom) / decades, decadelabelsize, -0.1L, false);

    pdf.begindoc(1044, 684, 0, 29, 0, 19);
    // Main decade lines, reaching 0.2 cm left of the grid.
    for (int d = 0; d < decades; ++d) {
        for (int n = d == 0 ? 1 : 2; n <= 10; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            const extended y = v.at(scales::mainlogs()[i] + d);
            pdf.drawline(color, false, 0.8L, y, right, y);
            if (n != 1 && shown[i]) {
                pdf.textout(std::to_string(n), "F5", 0.7L, y - 0.1L, decadelabelsize, color,
                            upwards);
            }
        }
    }
    for (const double percent : labelled) {
        const double a = place(static_cast<double>(static_cast<extended>(percent) / 100));
        pdf.drawline(color, false, a, 0.85L, a, 18.15L);
        const std::string text = floattostr(percent);
        const extended shift = 0.05L * static_cast<extended>(text.size());
        pdf.textout(text, "F5", a - shift, 0.5L, 7, color, 0);
        pdf.textout(text, "F5", mirrored(a) - shift, 18.3L, 7, color, 0);
    }
    pdf.linewidth(0.01L);
    for (int d = 0; d < decades; ++d) {
        for (const extended logv : scales::finelogs()) {
            const extended y = v.at(logv + d);
            pdf.drawline(color, false, left, y, right, y);
        }
    }
    formiddleprobabilities([&](double p) {
        const double a = place(p);
        pdf.drawline(color, false, a, bottom, a, top);
    });
    forpairedprobabilities([&](double p) {
        const double a = place(p);
        pdf.drawline(color, false, a, bottom, a, top);
        pdf.drawline(color, false, mirrored(a), bottom, mirrored(a), top);
    });
    pdf.enddoc();
}
