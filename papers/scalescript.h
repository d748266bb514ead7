// A paper's scales drawn once into a script and played onto any surface
// after: their lines, labels, line sets and line widths in world
// coordinates, as the paper drew them. A scale's lines and labels take
// turns, so no line set can take them, and one by one each waits for the
// last to be written: played, each run of them is one
// surface::drawscalemarks call, its positions named once. The surface does
// all of its own work every time it is played onto, so a page played from a
// script is exactly the page drawn call by call, failures included; the
// script only spares the paper its own arithmetic where a page of the same
// layout comes again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pdf/surface.h"

namespace tarvelin {

class scalescript final : public surface {
public:
    scalescript() = default;

    // The drawing, in the order it came, onto on.
    void drawon(surface& on) const;

    void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2,
                  extended y2) override;
    void textout(const std::string& text, const std::string& font, extended x, extended y,
                 std::int32_t size, TColor color, extended angle) override;
    void drawverticals(TColor color, bool dashed, std::span<const extended> xs, extended y1,
                       extended y2) override;
    void drawhorizontals(TColor color, bool dashed, extended x1, extended x2,
                         std::span<const extended> ys) override;
    void linewidth(extended width) override;

    // A script holds scales only: the page, its fonts, paths and shapes are
    // drawn on the surface itself. These throw std::logic_error.
    void symbolownencoding(bool own) override;
    void begindoc(extended width, extended height, extended xleft, extended xright,
                  extended ybottom, extended ytop) override;
    void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y) override;
    void lineto(extended x, extended y) override;
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3) override;
    void endpath(bool closed, bool filled) override;
    void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                        TColor fillcolor) override;
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor) override;
    void enddoc() override;

private:
    enum class kind : std::uint8_t { marks, verticals, horizontals, width };
    struct step {
        kind what;
        // marks: the run's marks, and its positions in xs and ys; a line
        // set: its values in values.
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t xfirst = 0;
        std::size_t xcount = 0;
        std::size_t yfirst = 0;
        std::size_t ycount = 0;
        // A line set's ends across, or the line width in from.
        extended from = 0;
        extended to = 0;
        TColor color = 0;
        bool dashed = false;
    };
    // The run of marks the next mark joins, begun when the last step is not one.
    step& marksrun();
    // m added to run, which holds every position so far.
    void added(step& run, const scalemark& m);
    // The index of a position within the run's part of table.
    static std::uint32_t place(
        std::vector<extended>& table, std::size_t first,
        std::map<std::pair<std::uint64_t, std::uint16_t>, std::uint32_t>& known,
        const extended& value);
    const std::string& kept(const std::string& text);

    std::vector<step> steps;
    std::vector<scalemark> marks;
    std::vector<extended> xs;
    std::vector<extended> ys;
    std::vector<extended> values;
    // The labels' texts and fonts, each once; a map does not move them.
    std::map<std::string, int, std::less<>> strings;
    // The current run's positions by their bits.
    std::map<std::pair<std::uint64_t, std::uint16_t>, std::uint32_t> knownx;
    std::map<std::pair<std::uint64_t, std::uint16_t>, std::uint32_t> knowny;
};

}  // namespace tarvelin
