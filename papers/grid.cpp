#include "papers/grid.h"

namespace tarvelin {

void centimetreverticals(tpdf& pdf, TColor color, int width, int height)
{
    const extended top = 1 + height;
    for (int i = 1; i <= 1 + width; ++i) {
        pdf.drawline(color, false, i, 1, i, top);
    }
}

void millimetreverticals(tpdf& pdf, TColor color, int width, int height)
{
    const extended top = 1 + height;
    // Each position is the integer over ten, never a running sum of steps.
    for (int i = 10; i <= 10 * (1 + width); ++i) {
        const extended x = static_cast<extended>(i) / 10;
        pdf.drawline(color, false, x, 1, x, top);
    }
}

}  // namespace tarvelin
