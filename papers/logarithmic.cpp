// Logarithmic and double-logarithmic paper on a portrait page, world x from
// 0 at the left edge to 19 at the right, y from 0 at the bottom to 29: one
// world unit is one centimetre. The vertical scale has four decades of
// 6.75 cm from y = 1 to 28; the double-logarithmic paper adds a horizontal
// scale of three decades of 5.675 cm from x = 1.
#include <cmath>
#include <string>

#include "papers/grid.h"
#include "papers/papers.h"

namespace {

// The extended pi/2: vertical labels read upwards.
constexpr extended upwards = 1.5707963267948966193L;

// Height of value v (1 to 10) in decade d, evaluated in this order.
extended decadey(extended v, int d)
{
    return (std::log10(v) + d) * 27 / 24 * 6 + 1;
}

// Place of value v in decade d of the horizontal scale. The factor is 22.7,
// so the three decades span 17.025 cm.
extended decadex(extended v, int d)
{
    return (std::log10(v) + d) * 22.7L / 24 * 6 + 1;
}

// The 40 fine values of a decade, each an integer over 10, 5 or 2, never a
// running sum: 1.0 to 3.0 by tenths, 3.2 to 5.0 by fifths, 5.5 to 9.5 by halves.
template <typename Line>
void forfinevalues(Line line)
{
    for (int j = 10; j <= 30; ++j) {
        line(static_cast<extended>(j) / 10);
    }
    for (int j = 16; j <= 25; ++j) {
        line(static_cast<extended>(j) / 5);
    }
    for (int j = 11; j <= 19; ++j) {
        line(static_cast<extended>(j) / 2);
    }
}

// Integer text, free of any locale.
std::string label(int n)
{
    return std::to_string(n);
}

// Main horizontal lines, reaching 0.2 cm left of the grid; each decade is
// labelled 2 to 10 and the label follows its line.
void verticalscalemain(tpdf& pdf, TColor color)
{
    for (int d = 0; d <= 3; ++d) {
        for (int n = 1; n <= 10; ++n) {
            const extended y = decadey(n, d);
            pdf.drawline(color, false, 0.8L, y, 18, y);
            if (n != 1) {
                pdf.textout(label(n), "F5", 0.7L, y - 0.1L, 8, color, upwards);
            }
        }
    }
}

void verticalscalefine(tpdf& pdf, TColor color)
{
    for (int d = 0; d <= 3; ++d) {
        forfinevalues([&](extended v) {
            const extended y = decadey(v, d);
            pdf.drawline(color, false, 1, y, 18, y);
        });
    }
}

// Main vertical lines, reaching 0.2 cm below the grid, labelled along the bottom.
void horizontalscalemain(tpdf& pdf, TColor color)
{
    for (int d = 0; d <= 2; ++d) {
        for (int n = 1; n <= 10; ++n) {
            const extended x = decadex(n, d);
            pdf.drawline(color, false, x, 0.8L, x, 28);
            if (n != 1) {
                pdf.textout(label(n), "F5", x - 0.1L, 0.5L, 8, color, 0);
            }
        }
    }
}

void horizontalscalefine(tpdf& pdf, TColor color)
{
    for (int d = 0; d <= 2; ++d) {
        forfinevalues([&](extended v) {
            const extended x = decadex(v, d);
            pdf.drawline(color, false, x, 1, x, 28);
        });
    }
}

}  // namespace

void drawlogpaper(tpdf& pdf, TColor color)
{
    pdf.begindoc(684, 1044, 0, 19, 0, 29);
    centimetreverticals(pdf, color);
    verticalscalemain(pdf, color);
    pdf.linewidth(0.01L);
    millimetreverticals(pdf, color);
    verticalscalefine(pdf, color);
    pdf.enddoc();
}

void drawloglogpaper(tpdf& pdf, TColor color)
{
    pdf.begindoc(684, 1044, 0, 19, 0, 29);
    horizontalscalemain(pdf, color);
    verticalscalemain(pdf, color);
    pdf.linewidth(0.01L);
    verticalscalefine(pdf, color);
    horizontalscalefine(pdf, color);
    pdf.enddoc();
}
