// Log-normal probability paper on a landscape page, world x growing to the
// right, y upwards: one world unit is one centimetre, and the field runs
// from (1, 1) to (1 + fieldwidth, 1 + fieldheight). Across, the normal
// paper's probability scale with its labels below and the mirrored labels
// above, and below them the standard normal variate z from -3 to 3 with the
// lines of z = -1 and 1 (15.9 % and 84.1 %) dashed, so that sigma is read
// off without arithmetic; up, decades of a logarithmic scale over the
// field's height, each with the lines and labels 2 ... 10 of the
// logarithmic paper. A log-normal distribution is a straight line here.
#include <string>
#include <vector>

#include "papers/papers.h"
#include "papers/probability.h"
#include "papers/scales.h"
#include "pdf/numtext.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

constexpr int decadelabelsize = 8;
constexpr int owndecades = 3;
constexpr int labelsize = 7;

// The extended pi/2: vertical labels read upwards.
constexpr extended upwards = 1.5707963267948966193L;

// The z scale's line, below the titles of the labels under the field.
constexpr extended zline = -0.2L;

// z from -3 to 3: whole units labelled, halves and tenths as shorter ticks,
// so that every tick is a whole unit or an equal step between two.
void drawzscale(surface& pdf, TColor color, const probability::probabilityscale& scale)
{
    const auto at = [&](int tenths) {
        return scale.centre + static_cast<extended>(tenths) / 10 * scale.scale;
    };
    pdf.drawline(color, solidline, at(-30), zline, at(30), zline);
    for (int z = -3; z <= 3; ++z) {
        const extended x = at(10 * z);
        pdf.drawline(color, solidline, x, zline, x, zline - 0.2L);
        const std::string text = z < 0 ? "\u2013" + std::to_string(-z) : std::to_string(z);
        scales::centredtitle(pdf, color, text, x, zline - 0.5L, labelsize);
    }
}

void drawzticks(surface& pdf, TColor color, const probability::probabilityscale& scale)
{
    scales::drawtenthticks(pdf, color, -30, 30, zline, 0.08L, 0.14L, [&](int i) {
        return scale.centre + static_cast<extended>(i) / 10 * scale.scale;
    });
}

}  // namespace

void drawlognormalpaperwith(surface& pdf, TColor color, const pageframe& frame,
                            const paperoptions& options)
{
    using namespace probability;
    const tarvelin::extendedprecision precision;
    const int decades = options.decades;
    const extended left = 1;
    const extended right = 1 + frame.fieldwidth;
    const extended bottom = 1;
    const extended top = 1 + frame.fieldheight;
    const probabilityscale scale = scalefor(frame);
    const scales::decadescale v{bottom, top, decades};
    // A label starts 0.1 cm below its line and runs upwards.
    const auto decadeshown =
        scales::decadelabels((top - bottom) / decades, decadelabelsize, -0.1L, false);
    const shownlabels shown = probability::fittinglabels(scale);

    pdf.symbolownencoding(true);
    frame.begin(pdf);
    // Main decade lines, reaching 0.2 cm left of the grid; their labels run
    // upwards, 0.05 cm left of them.
    const scales::decadelines how = {
        .up = true,
        .from = 0.8L,
        .to = right,
        .eachdecadeone = false,
        .labelat = 0.75L,
        .offset = -0.1L,
        .centred = false,
        .size = decadelabelsize,
        .angle = upwards,
    };
    scales::drawdecadelines(pdf, color, decades, how, decadeshown,
                            [&](extended logv, int d) { return v.at(logv + d); });
    drawheavylines(pdf, color, scale, top, shown);
    // z = -1 and 1, dashed across the field, with their percentages in the
    // row of the title below the field.
    for (const int z : {-1, 1}) {
        const extended x = scale.centre + z * scale.scale;
        pdf.drawline(color, dashedline, x, bottom, x, top);
        scales::centredtitle(pdf, color, z < 0 ? "15.9" : "84.1", x, 0.1L, labelsize);
    }
    drawzscale(pdf, color, scale);
    const normaltitles& titles = titlesfor(true, options.words.lang);
    drawtitles(pdf, color, frame, titles);
    scales::centredtitle(pdf, color, titles.z, 1 + static_cast<extended>(frame.fieldwidth) / 2,
                         zline - 0.85L);
    pdf.linewidth(0.01L);
    // The thin lines in two sets, one per axis, in the order drawn one by one.
    std::vector<extended> ys;
    ys.reserve(static_cast<std::size_t>(decades) * scales::finelogs().size());
    for (int d = 0; d < decades; ++d) {
        for (const extended logv : scales::finelogs()) {
            ys.push_back(v.at(logv + d));
        }
    }
    pdf.drawhorizontals(color, solidline, left, right, ys);
    drawthinlines(pdf, color, scale, bottom, top, true);
    drawzticks(pdf, color, scale);
    pdf.enddoc();
}

void drawlognormalpaperin(surface& pdf, TColor color, const pageframe& frame)
{
    paperoptions options;
    options.decades = owndecades;
    drawlognormalpaperwith(pdf, color, frame, options);
}

void drawlognormalpaper(surface& pdf, TColor color, int decades)
{
    findpaper("lognormal")->draw(pdf, color, {}, {decades, 0});
}

}  // namespace tarvelin
