/*
 * Places the lines and labels of a normal probability scale on any field, and writes the titles
 * that go with them. Quantiles, label texts and label widths are worked out once, on first use,
 * and kept in function statics; a page then only multiplies by its scale and adds its centre. The
 * label choice comes first, because the heavy lines take its result to know which labels to write;
 * the thin lines and titles need nothing from it. Tables about labels are parallel to labelled, so
 * one index means the same percentage in each of them.
 */
#include "papers/probability.h"

#include <string>
#include <vector>

#include "papers/scales.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"

namespace tarvelin::probability {

namespace {

// The size for measuring as well as for writing the scale's labels: the choice of labels holds
// only while both use the same one.
constexpr int labelsize = 7;
// Room between two labels of a row: a quarter of a millimetre, which a PDF
// reader's text extraction still sees as two words at 7 points.
constexpr extended labelgap = 0.025L;

// The labels' texts, the same on every page, made once.
const std::array<std::string, labelled.size()>& percenttexts()
{
    static const auto texts = [] {
        std::array<std::string, labelled.size()> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i] = floattostr(labelled[i]);
        }
        return t;
    }();
    return texts;
}

// Their widths at the labels' size.
const std::array<extended, labelled.size()>& percentwidths()
{
    // Kept for the rest of the run, so the precision is set inside the initialiser rather than
    // left to whichever caller happens to come first.
    static const auto widths = [] {
        const tarvelin::extendedprecision precision;
        std::array<extended, labelled.size()> w;
        for (std::size_t i = 0; i < w.size(); ++i) {
            w[i] = scales::helveticawidth(percenttexts()[i], labelsize);
        }
        return w;
    }();
    return widths;
}

// Labels are centred by 0.05 cm per character, as they always were.
extended shift(const std::string& text)
{
    // Half of an assumed 0.1 cm a character, not of the measured width: 99.99 starts 0.25 cm left
    // of its line, 50 starts 0.1 cm left.
    return 0.05L * static_cast<extended>(text.size());
}

// The quantiles of a list of probabilities, in its order, from the table
// quantile() keeps: every page places the same lines.
template <typename For>
std::vector<double> quantilesof(For each)
{
    // The results stand in the order in which each hands over its probabilities; labelledplace
    // relies on that to find a quantile by its label's index.
    std::vector<double> out;
    each([&](double p) { out.push_back(quantile(p)); });
    return out;
}

const std::vector<double>& labelledquantiles()
{
    static const std::vector<double> q = quantilesof([](auto add) {
        for (const double percent : labelled) {
            // Divided in extended and then rounded to double, exactly as quantile() fills its
            // table. The lookup there compares with ==, so another way of dividing could miss the
            // entry and work the quantile out again.
            add(static_cast<double>(static_cast<extended>(percent) / 100));
        }
    });
    return q;
}

double labelledplace(const probabilityscale& scale, std::size_t i)
{
    return scale.atquantile(labelledquantiles()[i]);
}

}  // namespace

// A label of rank 0 must be there on both sides: one kept below the field but dropped above it
// still makes the page incomplete. Labels of other ranks are not looked at.
bool shownlabels::complete() const
{
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        if (labelrank[i] == 0 && (!below[i] || !above[i])) {
            return false;
        }
    }
    return true;
}

// Each row is fitted by itself, so a percentage can be shown below and left out above. The row
// above runs from right to left, since its places are mirrored: on a field 27 wide the centre is
// 14.5, and 0.01, at about 1 below, stands at about 28 above.
shownlabels fittinglabels(const probabilityscale& scale)
{
    const tarvelin::extendedprecision precision;
    std::array<scales::scalelabel, labelled.size()> below;
    std::array<scales::scalelabel, labelled.size()> above;
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const std::string& text = percenttexts()[i];
        const extended a = labelledplace(scale, i);
        below[i] = {text, a - shift(text), labelrank[i]};
        above[i] = {text, scale.mirrored(a) - shift(text), labelrank[i]};
    }
    return {scales::fittinglabels(below, percentwidths(), labelgap),
            scales::fittinglabels(above, percentwidths(), labelgap)};
}

// Tries widths from 1 cm upwards and keeps the first on which the labels of rank 0 all fit. Places
// spread with the width while the texts keep their size, so the search ends. Neighbours such as
// 99.8 and 99.9 ask for much of the room: their quantiles are 0.21 apart, about 0.5 cm on a field
// 18 wide.
int smallestfieldwidth()
{
    static const int smallest = [] {
        const tarvelin::extendedprecision precision;
        int width = 1;
        for (;; ++width) {
            const extended half = static_cast<extended>(width) / 2;
            // The field's left edge is at 1, so the centre is 1 + half; dividing by 3.719 puts
            // 0.01 % and 99.99 % at the two edges.
            if (fittinglabels({1 + half, half / 3.719L}).complete()) {
                return width;
            }
        }
    }();
    return smallest;
}

void drawheavylines(surface& pdf, TColor color, const probabilityscale& scale, extended top,
                    const shownlabels& shown)
{
    const extended heavytop = top + 0.15L;
    const extended labeltop = top + 0.3L;
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const double a = labelledplace(scale, i);
        // The field begins at 1, so the line sticks out 0.15 cm at either end, towards its labels.
        pdf.drawline(color, solidline, a, 0.85L, a, heavytop);
        const std::string& text = percenttexts()[i];
        if (shown.below[i]) {
            pdf.textout(text, scales::helveticafont, a - shift(text), 0.5L, labelsize, color, 0);
        }
        if (shown.above[i]) {
            // This label belongs to the line at the mirrored place, not to the one just drawn:
            // 99.8 is written above the 0.2 line. The 0.5 goes above 99.5, which has only a thin
            // line, and the heavy 0.5 line has no label above it.
            pdf.textout(text, scales::helveticafont, scale.mirrored(a) - shift(text), labeltop,
                        labelsize, color, 0);
        }
    }
}

void drawthinlines(surface& pdf, TColor color, const probabilityscale& scale, extended bottom,
                   extended top, bool halves)
{
    static const std::vector<double> middle =
        quantilesof([](auto add) { formiddleprobabilities(add); });
    static const std::vector<double> paired =
        quantilesof([](auto add) { forpairedprobabilities(add); });
    static const std::vector<double> halfway = quantilesof([](auto add) {
        for (const int thousandths : {25, 35, 45}) {
            add(fraction(thousandths, 1000));
        }
    });
    std::vector<extended> at;
    // Paired and halfway lines count twice, for their mirror images. The halves are counted even
    // when they are not asked for, which costs only a little room.
    at.reserve(middle.size() + 2 * (paired.size() + halfway.size()));
    // No mirroring here: the list runs from 0.22 to 0.78 and already holds both sides, so
    // mirroring would draw each line twice.
    for (const double q : middle) {
        at.push_back(scale.atquantile(q));
    }
    // Each paired line beside its mirror image.
    const auto withmirror = [&](const std::vector<double>& quantiles) {
        for (const double q : quantiles) {
            // Rounded to double first, so that the mirror image is taken from the very place where
            // the line is drawn.
            const double a = scale.atquantile(q);
            at.push_back(a);
            at.push_back(scale.mirrored(a));
        }
    };
    withmirror(paired);
    if (halves) {
        withmirror(halfway);
    }
    pdf.drawverticals(color, solidline, at, bottom, top);
}

// The titles are static because a reference to them is returned.
const normaltitles& titlesfor(bool lognormal, language lang)
{
    // By this rule the smallest of 10 values is plotted at 0.625 / 10.25, about 6.1 %.
    static constexpr std::string_view guidance = "plotting positions (i \u2013 0.375)/(n + 0.25)";
    static constexpr std::string_view plotregel = "plotposities (i \u2013 0,375)/(n + 0,25)";
    static constexpr normaltitles normal = {
        "Normal probability paper", guidance, "cumulative probability F (%)",
        "1 \u2013 F (%)",           "",       ""};
    static constexpr normaltitles normaal = {"Normaal-waarschijnlijkheidspapier",
                                             plotregel,
                                             "cumulatieve kans F (%)",
                                             "1 \u2013 F (%)",
                                             "",
                                             ""};
    static constexpr normaltitles lognormalen = {"Log-normal probability paper",
                                                 guidance,
                                                 "cumulative probability F (%)",
                                                 "1 \u2013 F (%)",
                                                 "x (logarithmic)",
                                                 "standard normal variate z (\u03c3)"};
    static constexpr normaltitles lognormaal = {"Lognormaal-waarschijnlijkheidspapier",
                                                plotregel,
                                                "cumulatieve kans F (%)",
                                                "1 \u2013 F (%)",
                                                "x (logaritmisch)",
                                                "standaardnormale variabele z (\u03c3)"};
    const bool dutch = lang == language::dutch;
    return lognormal ? scales::inlanguage(dutch, lognormalen, lognormaal)
                     : scales::inlanguage(dutch, normal, normaal);
}

void drawtitles(surface& pdf, TColor color, const pageframe& frame, const normaltitles& titles)
{
    const extended right = 1 + static_cast<extended>(frame.fieldwidth);
    const extended top = 1 + static_cast<extended>(frame.fieldheight);
    // The same centre as the probability scale's, 14.5 on a field 27 wide, so the titles stand in
    // the middle of their labels. The log-normal paper's z title is not written here.
    const extended middle = 1 + static_cast<extended>(frame.fieldwidth) / 2;
    scales::drawheading(pdf, color, 1, right, top + 1.05L, titles.name, titles.guidance);
    scales::centredtitle(pdf, color, titles.above, middle, top + 0.62L);
    scales::centredtitle(pdf, color, titles.below, middle, 0.1L);
    // Above the vertical scale, where a small page still has room.
    scales::writelabel(pdf, titles.vertical, 1, top + 0.62L, 7, color);
}

}  // namespace tarvelin::probability
