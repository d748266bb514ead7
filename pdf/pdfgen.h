// The page writer: builds a one-page PDF 1.1 document as a list of text
// lines in memory, in the caller's world coordinates, and saves it. The
// machinery behind it is in pdf/pagewriter.h, internal to the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/colors.h"
#include "pdf/extended.h"
#include "pdf/matherror.h"
#include "pdf/surface.h"

namespace tarvelin {

class pagewriter;

// The reference surface: the drawing as a PDF document.
class tpdf : public surface {
public:
    tpdf();
    ~tpdf() override;
    tpdf(const tpdf&) = delete;
    tpdf& operator=(const tpdf&) = delete;

    void moveto(extended x, extended y);
    void lineto(extended x, extended y) override;
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3) override;
    void addcurvestopath(std::span<const extended> xs, std::span<const extended> ys) override;
    void addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                               std::span<const extended> ux, std::span<const extended> uy) override;
    // Saves the document and tells the user, through the dialogs of the
    // layer above the core (ui/saveflow.h), which defines it: a program that
    // saves this way links tarvelin_ui.
    void savetofile(const std::string& filename);
    void scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx, const extended& cy,
                    const extended& r, const unitpoints& path) override;
    void scaledpaths(TColor strokecolor, TColor fillcolor,
                     std::span<const scaledfigure> figures) override;
    void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y) override;
    void endpath(bool closed, bool filled) override;
    void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                        TColor fillcolor) override;
    void circle(TColor strokecolor, bool filled, extended cx, extended cy, extended px, extended py,
                TColor fillcolor);
    void ellips(TColor strokecolor, bool filled, extended x1, extended y1, extended x2, extended y2,
                TColor fillcolor);
    void rotatedellips(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                       extended y2, TColor fillcolor, extended angle);
    void arc(TColor strokecolor, extended cx, extended cy, extended rx, extended ry,
             extended startangle, extended endangle);
    void chord(TColor strokecolor, bool filled, extended cx, extended cy, extended rx, extended ry,
               extended startangle, extended endangle, TColor fillcolor);
    void pie(TColor strokecolor, bool filled, extended cx, extended cy, extended rx, extended ry,
             extended startangle, extended endangle, TColor fillcolor);
    void textout(const std::string& text, const std::string& font, extended x, extended y,
                 std::int32_t size, TColor color, extended angle) override;
    void textout2(const std::string& text, const std::string& font, extended x, extended y,
                  extended rise, std::int32_t size, TColor color, extended angle);
    void begindoc(extended width, extended height, extended xleft, extended xright,
                  extended ybottom, extended ytop) override;
    // For the next document begun: the Symbol font (F13) without
    // WinAnsiEncoding, so that its codes are its own glyphs ('b' beta, 'h'
    // eta, 's' sigma) in every viewer. Every other document keeps the
    // encoding line every font has always had.
    void symbolownencoding(bool own) override;
    void linewidth(extended width) override;
    void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                  extended y2) override;
    // Many lines along one axis, in order: from (x, y1) to (x, y2) for every
    // x of xs, or from (x1, y) to (x2, y) for every y of ys. The document is
    // exactly the one drawline writes for each line in turn, failures
    // included; it is only made faster, as graph paper draws hundreds.
    void drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                       extended y2) override;
    void drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                         std::span<const extended> ys) override;
    void drawlatticelines(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          std::span<const latticeline> lines) override;
    void drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                std::span<const scaledgroup> groups,
                                std::span<const latticeline> lines) override;
    void drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                  extended diameter) override;
    void drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                        std::span<const scalemark> marks) override;
    void drawscaledmarks(const extended& cx, const extended& cy,
                         std::span<const scaledgroup> groups,
                         std::span<const scalemark> marks) override;
    void drawvector(TColor color, extended x, extended y, extended dx, extended dy);
    void addlinetopath(extended x1, extended y1, extended x2, extended y2);
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor) override;
    void enddoc() override;
    void clear();

    // Exactly the bytes savetofile writes: every line followed by CR LF.
    [[nodiscard]] std::string text() const;
    // The same bytes in place, until the writer changes.
    [[nodiscard]] std::string_view document() const;
    // The lines without their CR LF, copied out of the buffer when asked for.
    [[nodiscard]] const std::vector<std::string>& linelist() const;

private:
    std::unique_ptr<pagewriter> writer;
};

}  // namespace tarvelin
