#include "papers/grid.h"

namespace tarvelin {

void centimetreverticals(tpdf& pdf, TColor color)
{
    for (int i = 1; i <= 18; ++i) {
        pdf.drawline(color, false, i, 1, i, 28);
    }
}

void millimetreverticals(tpdf& pdf, TColor color)
{
    // Each position is the integer over ten, never a running sum of steps.
    for (int i = 10; i <= 180; ++i) {
        const extended x = static_cast<extended>(i) / 10;
        pdf.drawline(color, false, x, 1, x, 28);
    }
}

}  // namespace tarvelin
