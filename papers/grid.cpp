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
    for (int i = 10; i <= 180; ++i) {
        pdf.drawline(color, false, tenths()[static_cast<std::size_t>(i)], 1,
                     tenths()[static_cast<std::size_t>(i)], 28);
    }
}

const std::array<extended, 281>& tenths()
{
    static const std::array<extended, 281> values = [] {
        std::array<extended, 281> v{};
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = static_cast<extended>(i) / 10;
        }
        return v;
    }();
    return values;
}

}  // namespace tarvelin
