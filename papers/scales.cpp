#include "papers/scales.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "pdf/numtext.h"
#include "pdf/turn.h"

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

namespace {

// Helvetica's advance widths from its standard metrics, in thousandths of
// the size, for the printable ASCII characters from the space on.
constexpr std::array<int, 95> helveticaascii = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // sp to /
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p to ~
};

// The Greek letters the papers write, as UTF-8, with their code in the
// Symbol font and its advance width there.
struct greekletter {
    std::string_view utf8;
    char code;
    int width;
};
constexpr std::array<greekletter, 4> greek = {{
    {"\u03b2", 'b', 549},  // beta
    {"\u03b7", 'h', 603},  // eta
    {"\u03c3", 's', 603},  // sigma
    {"\u03bc", 'm', 576},  // mu
}};

// The width of one UTF-8 character in Helvetica: en dash and the common
// width for any other character outside ASCII.
// The width of a one-byte character; the common width for a control byte.
int byteunits(unsigned char c)
{
    return c >= 32 && c < 127 ? helveticaascii[c - 32] : 556;
}

int helveticaunits(std::string_view character)
{
    return character.size() == 1 ? byteunits(static_cast<unsigned char>(character[0])) : 556;
}

std::size_t utf8length(unsigned char lead)
{
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The Greek letter the papers write at text[i], length bytes long, or none.
const greekletter* greekat(std::string_view text, std::size_t i, std::size_t length)
{
    // Every one of them is two bytes, led by 0xCE or 0xCF.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length != 2 || (lead != 0xCE && lead != 0xCF)) {
        return nullptr;
    }
    const std::string_view character = text.substr(i, length);
    const auto letter = std::find_if(greek.begin(), greek.end(),
                                     [&](const greekletter& g) { return g.utf8 == character; });
    return letter != greek.end() ? &*letter : nullptr;
}

// The text cut into runs of one font: each(symbol, text, units) for
// Helvetica, whose run is a piece of the text itself, or Symbol for the Greek
// letters, whose run is in Symbol's codes; units is the run's width in
// thousandths of the size. Nothing is allocated: the labels are many.
template <typename Each>
void forruns(std::string_view text, Each each)
{
    const auto lengthat = [&](std::size_t i) {
        return std::min(utf8length(static_cast<unsigned char>(text[i])), text.size() - i);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        int units = 0;
        for (std::size_t length = 0; i < text.size(); i += length) {
            const auto lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80) {
                // Most of a label: one byte, never Greek.
                length = 1;
                units += byteunits(lead);
                continue;
            }
            length = lengthat(i);
            if (greekat(text, i, length) != nullptr) {
                break;
            }
            units += helveticaunits(text.substr(i, length));
        }
        if (i > start) {
            each(false, text.substr(start, i - start), units);
        }
        // The Symbol run: its codes are one byte a letter, and there are
        // seldom more than one or two.
        std::string codes;
        units = 0;
        while (i < text.size()) {
            const std::size_t length = lengthat(i);
            const greekletter* letter = greekat(text, i, length);
            if (letter == nullptr) {
                break;
            }
            codes += letter->code;
            units += letter->width;
            i += length;
        }
        if (!codes.empty()) {
            each(true, std::string_view(codes), units);
        }
    }
}

extended units(int thousandths, int size)
{
    return static_cast<extended>(thousandths) * size / 1000 * 2.54L / 72;
}

}  // namespace

std::vector<double> between(std::span<const steprun> runs, std::span<const double> labelled)
{
    std::vector<double> out;
    for (const steprun& r : runs) {
        for (int v = r.from + r.step; v < r.to; v += r.step) {
            const double value = static_cast<double>(v) / 1000;
            if (std::find(labelled.begin(), labelled.end(), value) == labelled.end()) {
                out.push_back(value);
            }
        }
    }
    return out;
}

extended helveticawidth(std::string_view text, int size)
{
    int total = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            total += byteunits(lead);
            ++i;
            continue;
        }
        const std::size_t length =
            std::min(utf8length(static_cast<unsigned char>(text[i])), text.size() - i);
        total += helveticaunits(text.substr(i, length));
        i += length;
    }
    return units(total, size);
}

extended labelwidth(std::string_view text, int size)
{
    int total = 0;
    forruns(text, [&](bool, std::string_view, int runits) { total += runits; });
    return units(total, size);
}

bool hasgreek(std::string_view text)
{
    bool any = false;
    forruns(text, [&](bool symbol, std::string_view, int) { any = any || symbol; });
    return any;
}

void drawheading(surface& pdf, TColor color, extended left, extended right, extended y,
                 std::string_view name, std::string_view guidance)
{
    const extended guidancewidth = labelwidth(guidance, 7);
    const bool beside = labelwidth(name, 10) + 0.5L + guidancewidth <= right - left;
    writelabel(pdf, name, left, beside ? y : y + headingstack, 10, color);
    writelabel(pdf, guidance, right - guidancewidth, y, 7, color);
}

void centredtitle(surface& pdf, TColor color, std::string_view text, extended x, extended y,
                  int size, extended angle)
{
    const extended half = labelwidth(text, size) / 2;
    const turn t = turnof(angle);
    writelabel(pdf, text, x - half * t.cos, y - half * t.sin, size, color, angle);
}

void writelabel(surface& pdf, std::string_view text, extended x, extended y, int size, TColor color,
                extended angle)
{
    const turn t = turnof(angle);
    std::string piece;
    forruns(text, [&](bool isgreek, std::string_view run, int runits) {
        piece.assign(run);
        pdf.textout(piece, isgreek ? symbolfont : helveticafont, x, y, size, color, angle);
        const extended advance = units(runits, size);
        x += advance * t.cos;
        y += advance * t.sin;
    });
}

extended digitheight(int size)
{
    return 0.703L * size * 2.54L / 72;
}

namespace {

// fittinglabels one label at a time against every label kept before it.
std::vector<bool> fitonebyone(std::span<const scalelabel> labels,
                              std::span<const std::size_t> order, std::span<const extended> ends,
                              extended gap)
{
    std::vector<bool> kept(labels.size(), false);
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

}  // namespace

std::vector<bool> fittinglabels(std::span<const scalelabel> labels, int size, extended gap)
{
    constexpr std::size_t most = 64;
    std::array<extended, most> onstack;
    std::vector<extended> many;
    std::span<extended> widths(onstack.data(), std::min(labels.size(), most));
    if (labels.size() > most) {
        many.resize(labels.size());
        widths = many;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        widths[i] = helveticawidth(labels[i].text, size);
    }
    return fittinglabels(labels, widths, gap);
}

std::vector<bool> fittinglabels(std::span<const scalelabel> labels,
                                std::span<const extended> widths, extended gap)
{
    // A scale has a few dozen labels at most: their order and ends fit on
    // the stack, and a longer list takes the general route.
    constexpr std::size_t most = 64;
    if (labels.size() > most) {
        std::vector<std::size_t> order(labels.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return labels[a].rank < labels[b].rank;
        });
        std::vector<extended> ends(labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            ends[i] = labels[i].start + widths[i];
        }
        return fitonebyone(labels, order, ends, gap);
    }
    const std::size_t n = labels.size();
    // Lower ranks first, labels of one rank in their order: an insertion sort,
    // stable as the list is short.
    std::array<std::size_t, most> order;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = i;
        for (; k > 0 && labels[order[k - 1]].rank > labels[i].rank; --k) {
            order[k] = order[k - 1];
        }
        order[k] = i;
    }
    std::array<extended, most> ends;
    bool ordered = gap >= 0;
    for (std::size_t i = 0; i < n; ++i) {
        ends[i] = labels[i].start + widths[i];
        ordered = ordered && ends[i] >= labels[i].start;
    }
    if (!ordered) {
        return fitonebyone(labels, std::span(order.data(), n), std::span(ends.data(), n), gap);
    }
    // Every label ends where it starts or after, and the gap is not
    // negative: the labels kept never overlap, so sorted by start they are
    // sorted by end too. A new one is clear of all of them when those whose
    // end (plus the gap) lies before its start come first and the next one
    // starts after its end (plus the gap): the same answer as testing it
    // against each, found by halving.
    std::vector<bool> kept(n, false);
    // The labels kept so far by start (and end), and each one's end plus the
    // gap, worked out once. Only the indices move: the x87 unit copies an
    // extended value slowly.
    std::array<std::size_t, most> placed;
    std::array<extended, most> reach;
    std::size_t count = 0;
    for (std::size_t o = 0; o < n; ++o) {
        const std::size_t i = order[o];
        const extended from = labels[i].start;
        const extended to = ends[i];
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (reach[placed[middle]] <= from) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low < count && !(to + gap <= labels[placed[low]].start)) {
            continue;
        }
        // Those before it end before it, those from low on start after it:
        // its place in the order is low.
        kept[i] = true;
        reach[i] = to + gap;
        std::copy_backward(placed.begin() + static_cast<std::ptrdiff_t>(low),
                           placed.begin() + static_cast<std::ptrdiff_t>(count),
                           placed.begin() + static_cast<std::ptrdiff_t>(count + 1));
        placed[low] = i;
        ++count;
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
