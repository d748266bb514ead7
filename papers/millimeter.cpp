// Millimetre paper: a 17 by 27 cm grid on a portrait page, heavy lines every
// centimetre and hairlines every millimetre. World x runs from 19 at the
// left edge to 0 at the right, so one world unit is one centimetre.
#include "papers/grid.h"
#include "papers/papers.h"
#include "pdf/x87.h"

namespace tarvelin {

void drawmillimeterpaper(tpdf& pdf, TColor color)
{
    const tarvelin::extendedprecision precision;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    centimetreverticals(pdf, color);
    for (int i = 1; i <= 28; ++i) {
        pdf.drawline(color, false, 1, i, 18, i);
    }
    pdf.linewidth(0.01L);
    millimetreverticals(pdf, color);
    for (int i = 10; i <= 280; ++i) {
        const extended y = static_cast<extended>(i) / 10;
        pdf.drawline(color, false, 1, y, 18, y);
    }
    pdf.enddoc();
}

}  // namespace tarvelin
