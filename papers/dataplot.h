// A user's sample on a probability paper: each failure as a point at its
// plotting position, the fitted line across the field, a box with the
// estimates and, when asked, the bounds at a confidence level. The sample is
// drawn over the paper on whatever surface the paper is drawn on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/surface.h"
#include "stats/fit.h"
#include "stats/positions.h"

namespace tarvelin {

struct paperkind;
struct pageframe;

// The sample and how it is to be shown: a field of a paper request.
struct datarequest {
    std::vector<observation> sample;
    std::string source;  // the file's name, or "standard input"
    positions method = positions::benard;
    fitmethod fit = fitmethod::rankregression;
    // The two-sided confidence level of the bounds, 0 < c < 1; 0 draws none.
    double confidence = 0;
};

// The paper's distribution; nullopt for a paper that has none.
std::optional<family> paperfamily(std::string_view papername);

// What the sample gives: the ranked failures and the fitted line.
struct sampleanalysis {
    family kind = family::weibull;
    long n = 0;
    std::vector<rankedfailure> points;
    fittedline line;
};

// Checks the sample against the paper (checksample) and fits it. Throws
// dataerror.
sampleanalysis analysesample(family kind, const datarequest& data);

// The lines of the estimates box, as the page and the window show them:
// the counts, the method and positions, the paper's own estimates, and the
// bounds drawn.
std::vector<std::string> estimatelines(const sampleanalysis& analysis, const datarequest& data);

// The value scale along the paper's value axis, from the field's start to
// its end: whole decades from 10^first on a logarithmic one, else low to
// high in round steps of a centimetre.
struct valueaxis {
    bool logarithmic = false;
    int first = 0;    // the common logarithm of the first decade's start
    int decades = 0;  // on a logarithmic axis
    extended low = 0;
    extended high = 0;
    extended step = 0;  // a linear axis's value per centimetre
};

// The decades that hold every value of the sample, 1 to mostdecades; 0
// for a paper whose value scale is not logarithmic. Throws dataerror when
// no count holds it.
int datadecades(family kind, const datarequest& data);

// The whole plot, worked out before the paper is drawn so that a value the
// scale cannot hold is refused (dataerror outsidescale, naming the value and
// the scale's ends) before anything is drawn.
class sampleplot {
public:
    sampleplot(const paperkind& paper, const pageframe& frame, int decades,
               std::shared_ptr<const datarequest> data);

    [[nodiscard]] const sampleanalysis& analysis() const { return fit; }
    [[nodiscard]] const valueaxis& axis() const { return values; }

    // The place of a value along the value axis, and of a probability
    // along the probability axis, in world centimetres.
    [[nodiscard]] extended valueplace(extended value) const;
    [[nodiscard]] extended probabilityplace(extended p) const;
    // Whether the value axis runs across (the Weibull paper) or up.
    [[nodiscard]] bool valueacross() const { return across; }

    // Draws the sample over the paper already drawn, before its enddoc.
    void draw(surface& pdf) const;

private:
    std::shared_ptr<const datarequest> data;
    sampleanalysis fit;
    valueaxis values;
    bool across = false;
    std::string paper;
    extended left = 0;
    extended right = 0;
    extended bottom = 0;
    extended top = 0;
    // The probability axis: the standard variate z at the field's two ends
    // along it, and for the normal papers their own scale's centre and unit.
    extended zlow = 0;
    extended zhigh = 0;
    extended centre = 0;
    extended unit = 0;

    void point(extended value, extended p, extended& x, extended& y) const;
};

// The surface a paper draws on when it carries a sample: every call goes on
// to the real surface, and enddoc draws the sample over the paper first.
class samplesurface : public surface {
public:
    samplesurface(surface& on, const sampleplot& sample) : target(on), plot(sample) {}

    void begindoc(extended width, extended height, extended xleft, extended xright,
                  extended ybottom, extended ytop) override
    {
        target.begindoc(width, height, xleft, xright, ybottom, ytop);
    }
    void symbolownencoding(bool own) override { target.symbolownencoding(own); }
    void linewidth(extended width) override { target.linewidth(width); }
    void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                  extended y2) override
    {
        target.drawline(color, dashed, x1, y1, x2, y2);
    }
    void drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                       extended y2) override
    {
        target.drawverticals(color, dashed, xs, y1, y2);
    }
    void drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                         std::span<const extended> ys) override
    {
        target.drawhorizontals(color, dashed, x1, x2, ys);
    }
    void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y) override
    {
        target.startpath(strokecolor, fillcolor, x, y);
    }
    void lineto(extended x, extended y) override { target.lineto(x, y); }
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3) override
    {
        target.addcurvetopath(x1, y1, x2, y2, x3, y3);
    }
    void endpath(bool closed, bool filled) override { target.endpath(closed, filled); }
    void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                        TColor fillcolor) override
    {
        target.circlebyradius(strokecolor, filled, cx, cy, r, fillcolor);
    }
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor) override
    {
        target.rectangle(strokecolor, filled, x1, y1, x2, y2, fillcolor);
    }
    void textout(const std::string& text, const std::string& font, extended x, extended y,
                 std::int32_t size, TColor color, extended angle) override
    {
        target.textout(text, font, x, y, size, color, angle);
    }
    void drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                        std::span<const scalemark> marks) override
    {
        target.drawscalemarks(xs, ys, marks);
    }
    void enddoc() override
    {
        plot.draw(target);
        target.enddoc();
    }

private:
    surface& target;
    const sampleplot& plot;
};

}  // namespace tarvelin
