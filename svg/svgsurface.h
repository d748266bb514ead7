// The drawing as a standalone SVG 1.1 file: the second surface beside the
// PDF writer. The root's width and height are in millimetres with a viewBox
// of the same millimetres, so that every program opens the file at its true
// size; every line, shape and label is where the PDF of the same drawing
// has it, in millimetres from the page's top left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/surface.h"

namespace tarvelin {

// The width of the lines the PDF draws as the device's thinnest line (the
// papers' fine lines, linewidth 0.01): 0.1 mm, which shows on a screen and
// a plotter alike. Every line thinner than that is drawn this wide.
inline constexpr extended svghairline = 0.1L;

// The font families of the labels: Helvetica, or a font with its metrics.
inline constexpr std::string_view svgsansfamily = "Helvetica, Arial, 'Liberation Sans', sans-serif";

class svgsurface final : public surface {
public:
    svgsurface();

    void begindoc(extended width, extended height, extended xleft, extended xright,
                  extended ybottom, extended ytop) override;
    // The next page's Symbol labels are Greek letters by the font's codes:
    // they are written as the Unicode letters, in the labels' own family.
    void symbolownencoding(bool own) override;
    void linewidth(extended width) override;
    void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                  extended y2) override;
    void drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                       extended y2) override;
    void drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                         std::span<const extended> ys) override;
    void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y) override;
    void lineto(extended x, extended y) override;
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3) override;
    void endpath(bool closed, bool filled) override;
    void drawlatticelines(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          std::span<const latticeline> lines) override;
    void drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                  extended diameter) override;
    void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                        TColor fillcolor) override;
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor) override;
    void textout(const std::string& text, const std::string& font, extended x, extended y,
                 std::int32_t size, TColor color, extended angle) override;
    void enddoc() override;

    // The whole file as it stands: always a complete, well-formed document.
    [[nodiscard]] std::string text() const;
    // Replaces filename with text() through the one save flow: the same
    // atomic save, the same messages, the same viewer question as a PDF.
    // Defined above the core with tpdf's (ui/saveflow.cpp).
    void savetofile(const std::string& filename);

private:
    // What the open path element of lines is drawn with; lines of the same
    // kind one after another share one element.
    enum class element { none, lines, path };
    struct state {
        std::size_t size;
        element open;
        TColor color;
        bool dashed;
        bool pathfilled;
        TColor pathfill;
    };
    [[nodiscard]] state saved() const;
    void restore(const state& s);
    void closeelement();
    void openlines(TColor color, bool dashed);
    void openpath(TColor strokecolor);
    void point(char op, const extended& x, const extended& y);
    void number(double mm);
    // The texts of positions worked out once for a lattice call: slot i of
    // a numbertexts holds the text of value i.
    struct numbertexts {
        std::vector<char> chars;
        std::vector<std::uint32_t> ends;  // past each text in chars
        [[nodiscard]] std::string_view operator[](std::size_t i) const
        {
            const std::uint32_t start = i == 0 ? 0 : ends[i - 1];
            return {chars.data() + start, ends[i] - start};
        }
    };
    // Throws as number would, for the first value that fails.
    static void textsof(numbertexts& into, std::span<const double> mms);
    // The texts of drawlatticelines' positions on one axis, kept for the
    // page while the next set has the same positions: a paper draws its
    // heavy and its fine lines over the same lattice.
    struct latticetexts {
        std::vector<extended> worlds;  // empty when nothing is kept
        numbertexts texts;
        // Throws as number would, keeping nothing.
        template <typename Mm>
        void make(std::span<const extended> values, Mm mm);
    };
    latticetexts latticex;
    latticetexts latticey;
    void colour(TColor color);
    [[nodiscard]] double xmm(const extended& x) const;
    [[nodiscard]] double ymm(const extended& y) const;

    std::string head;  // the XML declaration and the root's opening
    std::string body;
    element open = element::none;
    TColor opencolor = 0;
    bool opendashed = false;
    bool pathfilled = false;
    TColor pathfill = 0;
    std::string widthtext = "0.2";  // the current stroke-width, mm
    bool nextgreek = false;         // symbolownencoding, for the next page
    bool greek = false;             // this page's
    // World to millimetres from the top left corner: mm = (w - middle) * scale + half.
    double xmiddle = 0;
    double xscale = 1;
    double xhalf = 0;
    double ymiddle = 0;
    double yscale = -1;
    double yhalf = 0;
};

}  // namespace tarvelin
