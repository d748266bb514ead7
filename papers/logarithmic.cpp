// Logarithmic and double-logarithmic paper on a portrait page, world x from
// 0 at the left edge to 19 at the right, y from 0 at the bottom to 29: one
// world unit is one centimetre. The vertical scale has four decades of
// 6.75 cm from y = 1 to 28; the double-logarithmic paper adds a horizontal
// scale of three decades of 5.675 cm from x = 1.
#include <array>
#include <cmath>
#include <string>

#include "papers/grid.h"
#include "papers/papers.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

// The extended pi/2: vertical labels read upwards.
constexpr extended upwards = 1.5707963267948966193L;

// Height of value v (1 to 10) in decade d, evaluated in this order, from
// the common logarithm of v.
extended decadey(extended logv, int d)
{
    return (logv + d) * 27 / 24 * 6 + 1;
}

// Place of value v in decade d of the horizontal scale. The factor is 22.7,
// so the three decades span 17.025 cm.
extended decadex(extended logv, int d)
{
    return (logv + d) * 22.7L / 24 * 6 + 1;
}

// The common logarithms of the main values 1 to 10, by n - 1. Every decade
// uses the same ones, so they are worked out once.
const std::array<extended, 10>& mainlogs()
{
    static const std::array<extended, 10> logs = [] {
        std::array<extended, 10> l{};
        for (int n = 1; n <= 10; ++n) {
            l[static_cast<std::size_t>(n - 1)] = std::log10(static_cast<extended>(n));
        }
        return l;
    }();
    return logs;
}

// The common logarithms of the 40 fine values of a decade, in their order:
// 1.0 to 3.0 by tenths, 3.2 to 5.0 by fifths, 5.5 to 9.5 by halves, each an
// integer over 10, 5 or 2, never a running sum.
const std::array<extended, 40>& finelogs()
{
    static const std::array<extended, 40> logs = [] {
        std::array<extended, 40> l{};
        std::size_t i = 0;
        for (int j = 10; j <= 30; ++j) {
            l[i++] = std::log10(static_cast<extended>(j) / 10);
        }
        for (int j = 16; j <= 25; ++j) {
            l[i++] = std::log10(static_cast<extended>(j) / 5);
        }
        for (int j = 11; j <= 19; ++j) {
            l[i++] = std::log10(static_cast<extended>(j) / 2);
        }
        return l;
    }();
    return logs;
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
            const extended y = decadey(mainlogs()[static_cast<std::size_t>(n - 1)], d);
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
        for (const extended logv : finelogs()) {
            const extended y = decadey(logv, d);
            pdf.drawline(color, false, 1, y, 18, y);
        }
    }
}

// Main vertical lines, reaching 0.2 cm below the grid, labelled along the bottom.
void horizontalscalemain(tpdf& pdf, TColor color)
{
    for (int d = 0; d <= 2; ++d) {
        for (int n = 1; n <= 10; ++n) {
            const extended x = decadex(mainlogs()[static_cast<std::size_t>(n - 1)], d);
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
        for (const extended logv : finelogs()) {
            const extended x = decadex(logv, d);
            pdf.drawline(color, false, x, 1, x, 28);
        }
    }
}

}  // namespace

void drawlogpaper(tpdf& pdf, TColor color)
{
    const tarvelin::extendedprecision precision;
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
    const tarvelin::extendedprecision precision;
    pdf.begindoc(684, 1044, 0, 19, 0, 29);
    horizontalscalemain(pdf, color);
    verticalscalemain(pdf, color);
    pdf.linewidth(0.01L);
    verticalscalefine(pdf, color);
    horizontalscalefine(pdf, color);
    pdf.enddoc();
}

}  // namespace tarvelin
