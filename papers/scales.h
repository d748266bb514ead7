// What the probability papers share: the transforms that make a distribution
// a straight line, logarithmic decades, and labels placed by their real width.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/surface.h"

namespace tarvelin::scales {

// The fonts' names as the surfaces take them, made once: the papers write
// many labels.
inline const std::string helveticafont = fonts::helvetica;
inline const std::string symbolfont = fonts::symbol;

// Weibull paper: Y = ln(-ln(1 - F)); a Weibull distribution is
// Y = beta * (ln t - ln eta) there.
extended weibully(extended f);
// Gumbel paper: the reduced variate y = -ln(-ln F).
extended gumbely(extended f);

// The common logarithms of the main values 1 to 10 of a decade, by n - 1.
const std::array<extended, 10>& mainlogs();
// The common logarithms of the fine values of a decade that do not fall on a
// main line: 1.1 to 2.9 by tenths, 3.2 to 4.8 by fifths, 5.5 to 9.5 by halves.
const std::vector<extended>& finelogs();

// A logarithmic scale of decades from one world place to another.
struct decadescale {
    extended from;
    extended to;
    int decades;
    // The length of one decade, divided out once: every line of the scale
    // needs it.
    extended perdecade = (to - from) / decades;
    // The place of a value whose common logarithm is logv, counted from the
    // scale's first value.
    [[nodiscard]] extended at(extended logv) const { return from + logv * perdecade; }
};

// A run of lines in equal steps from one labelled value to another, in
// thousandths of the scale's unit, so that no value is a running sum.
struct steprun {
    int from;
    int to;
    int step;
};
// The values of the runs strictly between their ends, each the nearest
// double to its decimal value, in order, leaving out those labelled (their
// lines are drawn with their labels).
std::vector<double> between(std::span<const steprun> runs, std::span<const double> labelled);

// Width of a text in Helvetica at size points, in centimetres (the world
// unit of every paper), from the font's standard metrics; the text is UTF-8.
extended helveticawidth(std::string_view text, int size);

// A label in UTF-8 written in Helvetica, its Greek letters (beta, eta,
// sigma, mu) through the Symbol font as real glyphs: the writer must have
// begun the document with tpdf::symbolownencoding(true) when it has any.
void writelabel(surface& pdf, std::string_view text, extended x, extended y, int size, TColor color,
                extended angle = 0);
// Its width as writelabel writes it, in centimetres.
extended labelwidth(std::string_view text, int size);
// Whether it has letters that go through Symbol.
bool hasgreek(std::string_view text);
// Height of Helvetica's digits above the baseline, in centimetres.
extended digitheight(int size);

// One label on a scale: its text, where it starts along the scale, and how
// much it matters (0 most).
struct scalelabel {
    std::string_view text;  // kept by the caller while the labels are fitted
    extended start;
    int rank;
};
// Which labels can be written without touching a neighbour, each covering
// its Helvetica width at size points from its start: labels of a lower rank
// go first, and those that would come nearer than gap to one already kept
// are left out. The answer is by index into labels.
std::vector<bool> fittinglabels(std::span<const scalelabel> labels, int size, extended gap);
// The same with each label's width given, by index, in centimetres.
std::vector<bool> fittinglabels(std::span<const scalelabel> labels,
                                std::span<const extended> widths, extended gap);

// Room between two labels that a reader, and a PDF reader's text
// extraction, sees as two words: half a millimetre.
inline constexpr extended separation = 0.05L;

// The decade labels 2 ... 10 that fit a decade of the given length, each
// starting offset from its line, less half its width when centred, and
// none nearer than gap to another, by n - 1 (1 is never labelled). Every
// decade of a scale is the same, so one answer serves them all; with room
// enough that is every label.
std::array<bool, 10> decadelabels(extended decadelength, int size, extended offset, bool centred,
                                  extended gap = separation);

// A paper's heading above everything else: its name at the left end, in
// 10 points, and its line of plotting guidance ending at the right end, in 7,
// on one line where the field is wide enough, else the name headingstack
// higher.
inline constexpr extended headingstack = 0.35L;
void drawheading(surface& pdf, TColor color, extended left, extended right, extended y,
                 std::string_view name, std::string_view guidance);
// A title of size points centred on x.
void centredtitle(surface& pdf, TColor color, std::string_view text, extended x, extended y,
                  int size = 7, extended angle = 0);

// Of two texts, the one in the language asked for.
template <typename Text>
const Text& inlanguage(bool dutch, const Text& english, const Text& nederlands)
{
    return dutch ? nederlands : english;
}

// The texts of the decade labels 1 to 10, by n - 1.
const std::array<std::string, 10>& decadetexts();

// How a logarithmic scale's main lines and decade labels are drawn.
struct decadelines {
    bool up;        // the scale runs up, so its lines are horizontal
    extended from;  // where each line starts and ends across the scale
    extended to;
    bool eachdecadeone;  // every decade draws its line 1, not only the first
    extended labelat;    // the labels' baseline or left edge across the scale
    extended offset;     // a label's start from its line along the scale
    bool centred;        // less half the label's width
    int size;            // points
    extended angle;
};

// The main lines 1 to 10 of every decade, value v of decade d at place(log
// v, d) in the paper's own arithmetic, and the labels 2 to 10 that shown
// keeps (decadelabels), each after its line.
template <typename Place>
void drawdecadelines(surface& pdf, TColor color, int decades, const decadelines& how,
                     const std::array<bool, 10>& shown, Place place)
{
    for (int d = 0; d < decades; ++d) {
        for (int n = d == 0 || how.eachdecadeone ? 1 : 2; n <= 10; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            const extended at = place(mainlogs()[i], d);
            if (how.up) {
                pdf.drawline(color, solidline, how.from, at, how.to, at);
            } else {
                pdf.drawline(color, solidline, at, how.from, at, how.to);
            }
            if (n == 1 || !shown[i]) {
                continue;
            }
            const std::string& text = decadetexts()[i];
            const extended start =
                at + how.offset - (how.centred ? helveticawidth(text, how.size) / 2 : 0);
            if (how.up) {
                pdf.textout(text, helveticafont, how.labelat, start, how.size, color, how.angle);
            } else {
                pdf.textout(text, helveticafont, start, how.labelat, how.size, color, how.angle);
            }
        }
    }
}

// Ticks down from y at the tenths from tenth first to tenth last but the
// whole units, the tenth i at place(i): the halves halflength long, the
// others shortlength. The ticks between two halves are one line set.
template <typename Place>
void drawtenthticks(surface& pdf, TColor color, int first, int last, extended y,
                    extended shortlength, extended halflength, Place place)
{
    std::vector<extended> xs;
    xs.reserve(4);
    for (int i = first; i <= last;) {
        if (i % 10 == 0) {
            ++i;
            continue;
        }
        const bool half = i % 5 == 0;
        xs.clear();
        do {
            xs.push_back(place(i));
            ++i;
        } while (!half && i % 5 != 0 && i <= last);
        pdf.drawverticals(color, solidline, xs, y, y - (half ? halflength : shortlength));
    }
}

// A value's label as the papers write numbers: at most 15 digits, no
// trailing zeros, '.' whatever the locale.
std::string numbertext(double value);

}  // namespace tarvelin::scales
