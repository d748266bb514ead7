#include "papers/grid.h"

#include <algorithm>
#include <vector>

namespace tarvelin {

std::vector<extended> wholepositions(int first, int last)
{
    std::vector<extended> at;
    at.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        at.push_back(i);
    }
    return at;
}

std::vector<extended> tenthpositions(int first, int last)
{
    std::vector<extended> at;
    at.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    // Each position is the integer over ten, never a running sum of steps.
    for (int i = first; i <= last; ++i) {
        at.push_back(static_cast<extended>(i) / 10);
    }
    return at;
}

void centimetreverticals(tpdf& pdf, TColor color, int width, int height)
{
    pdf.drawverticals(color, false, wholepositions(1, 1 + width), 1, 1 + height);
}

void millimetreverticals(tpdf& pdf, TColor color, int width, int height)
{
    pdf.drawverticals(color, false, tenthpositions(10, 10 * (1 + width)), 1, 1 + height);
}

}  // namespace tarvelin
