#include "papers/scales.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "pdf/numtext.h"

namespace tarvelin::scales {

extended weibully(extended f)
{
    return std::log(-std::log1p(-f));
}

extended gumbely(extended f)
{
    return -std::log(-std::log(f));
}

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

const std::vector<extended>& finelogs()
{
    // Each value an integer over 10, 5 or 2, never a running sum; the whole
    // numbers among them are main lines already.
    static const std::vector<extended> logs = [] {
        std::vector<extended> l;
        const auto add = [&](int from, int to, int over) {
            for (int j = from; j <= to; ++j) {
                if (j % over != 0) {
                    l.push_back(std::log10(static_cast<extended>(j) / over));
                }
            }
        };
        add(11, 29, 10);
        add(16, 24, 5);
        add(11, 19, 2);
        return l;
    }();
    return logs;
}

extended helveticawidth(std::string_view text, int size)
{
    // Helvetica's advance widths in thousandths of the size: the characters
    // labels use, and the font's common width for any other.
    int units = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            units += 556;
        } else if (c == '.' || c == ' ' || c == 't') {
            units += 278;
        } else if (c == '-') {
            units += 333;
        } else if (c == 'E') {
            units += 667;
        } else {
            units += 556;
        }
    }
    return static_cast<extended>(units) * size / 1000 * 2.54L / 72;
}

extended digitheight(int size)
{
    return 0.703L * size * 2.54L / 72;
}

std::vector<bool> fittinglabels(std::span<const scalelabel> labels, int size, extended gap)
{
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].rank < labels[b].rank; });
    std::vector<extended> ends(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ends[i] = labels[i].start + helveticawidth(labels[i].text, size);
    }
    std::vector<bool> kept(labels.size(), false);
    // Only the labels kept so far can be in the way.
    std::vector<std::size_t> placed;
    placed.reserve(labels.size());
    for (const std::size_t i : order) {
        const extended from = labels[i].start;
        const extended to = ends[i];
        const bool clear = std::all_of(placed.begin(), placed.end(), [&](std::size_t j) {
            return to + gap <= labels[j].start || ends[j] + gap <= from;
        });
        if (clear) {
            kept[i] = true;
            placed.push_back(i);
        }
    }
    return kept;
}

std::array<bool, 10> decadelabels(extended decadelength, int size, extended offset, bool centred,
                                  extended gap)
{
    // The decade's end matters most, then 2 and 5, then 3.
    static constexpr std::array<int, 10> rank = {9, 1, 2, 3, 1, 3, 3, 3, 3, 0};
    std::vector<scalelabel> labels;
    labels.reserve(9);
    for (int n = 2; n <= 10; ++n) {
        const std::string& text = decadetexts()[static_cast<std::size_t>(n - 1)];
        const extended place = mainlogs()[static_cast<std::size_t>(n - 1)] * decadelength;
        const extended start = place + offset - (centred ? helveticawidth(text, size) / 2 : 0);
        labels.push_back({text, start, rank[static_cast<std::size_t>(n - 1)]});
    }
    const std::vector<bool> kept = fittinglabels(labels, size, gap);
    std::array<bool, 10> out{};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out[i + 1] = kept[i];
    }
    return out;
}

const std::array<std::string, 10>& decadetexts()
{
    static const auto texts = [] {
        std::array<std::string, 10> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i] = std::to_string(i + 1);
        }
        return t;
    }();
    return texts;
}

std::string numbertext(double value)
{
    return floattostr(value);
}

}  // namespace tarvelin::scales
