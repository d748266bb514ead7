// The page writer's machinery behind tpdf: the document's line buffer, the
// two page axes, the colour cache and the text matrix. Internal to the core;
// callers use pdf/pdfgen.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/axis.h"
#include "pdf/colors.h"
#include "pdf/extended.h"
#include "pdf/surface.h"

namespace tarvelin {

// Where each line of the document ends: the offset just past its CR LF.
// Every drawing operation appends to it, so the append is a compare and a
// store inline, and only growing is a call.
class lineoffsets {
public:
    [[gnu::always_inline]] void push_back(std::size_t end)
    {
        if (count == room) [[unlikely]] {
            grow(count + 1);
        }
        ends[count++] = end;
    }
    // Room for n more ends, counted already, for the caller to fill in: in
    // a loop that writes the document's bytes, whose stores may be to any
    // object, the slots' address stays in a register where push_back would
    // load the count again for every line.
    [[gnu::always_inline]] std::size_t* append(std::size_t n)
    {
        if (room - count < n) [[unlikely]] {
            grow(count + n);
        }
        std::size_t* const slots = ends.get() + count;
        count += n;
        return slots;
    }
    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] std::size_t operator[](std::size_t i) const { return ends[i]; }
    void clear() { count = 0; }
    void reserve(std::size_t n)
    {
        if (n > room) {
            grow(n);
        }
    }

private:
    void grow(std::size_t atleast);

    std::unique_ptr<std::size_t[]> ends;
    std::size_t count = 0;
    std::size_t room = 0;
};

class pagewriter {
public:
    pagewriter() = default;
    pagewriter(const pagewriter&) = delete;
    pagewriter& operator=(const pagewriter&) = delete;

    // The path and line operations take their numbers by reference: tpdf
    // hands on its own arguments, and copying extended values costs more
    // than the rest of the call.
    void moveto(const extended& x, const extended& y);
    void lineto(const extended& x, const extended& y);
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3);
    // surface::addcurvestopath: the texts of all the curves' points worked
    // out together, then the lines copied together from them.
    void addcurvestopath(std::span<const extended> xs, std::span<const extended> ys);
    // surface::addscaledcurvestopath: as addcurvestopath, the points worked
    // out straight into the doubles the texts are made from. False, with
    // nothing written, where a point fails.
    bool addscaledcurvestopath(const extended& cx, const extended& cy, const extended& r,
                               std::span<const extended> ux, std::span<const extended> uy);
    // surface::scaledpath: the texts of the path's points worked out in one
    // batch from the figure's doubles, then its lines as startpath and
    // addscaledcurvestopath write them. False, with nothing written, where
    // a point fails: the caller then makes the calls it stands for.
    bool scaledpath(TColor strokecolor, TColor fillcolor, const extended& cx, const extended& cy,
                    const extended& r, const unitpoints& path);
    // surface::scaledpaths likewise, the points of all the paths in one batch.
    bool scaledpaths(TColor strokecolor, TColor fillcolor,
                     std::span<const surface::scaledfigure> figures, bool ended = true);
    void startpath(TColor strokecolor, TColor fillcolor, const extended& x, const extended& y);
    void endpath(bool closed, bool filled);
    void circlebyradius(TColor strokecolor, bool filled, extended cx, extended cy, extended r,
                        TColor fillcolor);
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
                 std::int32_t size, TColor color, extended angle);
    void textout2(const std::string& text, const std::string& font, extended x, extended y,
                  extended rise, std::int32_t size, TColor color, extended angle);
    void begindoc(extended width, extended height, extended xleft, extended xright,
                  extended ybottom, extended ytop);
    // See tpdf::symbolownencoding.
    bool ownsymbol = false;
    void linewidth(extended width);
    void drawline(TColor color, bool dashed, const extended& x1, const extended& y1,
                  const extended& x2, const extended& y2);
    // drawline for each value in turn: at x = value from y = from to y = to
    // when vertical, otherwise at y = value from x = from to x = to.
    void drawlines(TColor color, bool dashed, bool vertical, std::span<const extended> values,
                   const extended& from, const extended& to);
    // surface::drawlatticelines and surface::drawdots: the texts of every
    // position once, then the lines copied together from them.
    void drawlatticelines(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                          std::span<const surface::latticeline> lines);
    // surface::drawscaledlatticelines: the groups' texts from their doubles,
    // then the lines as drawlatticelines copies them. False, with nothing
    // written, where a position fails or the first line changes the colour.
    bool drawscaledlatticelines(TColor color, const extended& cx, const extended& cy,
                                std::span<const surface::scaledgroup> groups,
                                std::span<const surface::latticeline> lines);
    void drawdots(TColor color, std::span<const extended> xs, std::span<const extended> ys,
                  const extended& diameter);
    // surface::drawscalemarks: the texts of every position together, then
    // each line and label as drawline and textout write it.
    void drawscalemarks(std::span<const extended> xs, std::span<const extended> ys,
                        std::span<const surface::scalemark> marks);
    // surface::drawscaledmarks: the groups' texts from their doubles, then
    // the marks as drawscalemarks writes them. False, with nothing written,
    // where a label or a position would fail.
    bool drawscaledmarks(const extended& cx, const extended& cy,
                         std::span<const surface::scaledgroup> groups,
                         std::span<const surface::scalemark> marks);
    void drawvector(TColor color, extended x, extended y, extended dx, extended dy);
    void addlinetopath(const extended& x1, const extended& y1, const extended& x2,
                       const extended& y2);
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor);
    void enddoc();
    void clear();

    // The lines without their CR LF, copied out of the buffer when asked
    // for; the copy is kept and grows with the document.
    [[nodiscard]] const std::vector<std::string>& linelist();
    // The document's bytes as they stand.
    [[nodiscard]] std::string_view document() const { return {buffer.get(), used}; }

private:
    void addline(std::string_view line);
    // The coordinate texts of positions on one axis for the lattice calls,
    // each worked out once for every line or dot that uses it. The last set
    // is kept for the page: a paper draws its heavy and its fine lines over
    // the same lattice.
    class latticetexts {
    public:
        // Makes the texts of worlds, or keeps them where worlds are the
        // values of last time; throws what the axis throws for the first
        // position that fails.
        void make(const pageaxis& axis, std::span<const extended> worlds);
        // The texts of c + r * units[i] (pageaxis::writescaled), kept for
        // nothing: the next make works its values out again.
        void makescaled(const pageaxis& axis, const extended& c, const extended& r,
                        std::span<const extended> units);
        // The texts of runs of units (pageaxis::writescaledruns), kept for
        // nothing as makescaled's.
        void makeruns(const pageaxis& axis, std::span<const pageaxis::scaledrun> runs);
        void forget() { worlds.clear(); }
        // Copies text i to out, 16 bytes whatever its length (out has the
        // room), and returns its end.
        [[gnu::always_inline]] char* put(char* out, std::size_t i) const
        {
            return tables().put(out, i);
        }
        // put through the tables' places held in locals, for the loops that
        // copy many lines: the places are then not read again after every
        // byte stored.
        struct view {
            const char (*texts)[pageaxis::textroom];
            const std::uint8_t* lengths;
            [[gnu::always_inline]] char* put(char* out, std::size_t i) const
            {
                std::memcpy(out, texts[i], 16);
                return out + lengths[i];
            }
        };
        [[nodiscard]] view tables() const { return {texts.get(), lengths.get()}; }
        [[nodiscard]] const char* text(std::size_t i) const { return texts[i]; }
        [[nodiscard]] std::uint8_t length(std::size_t i) const { return lengths[i]; }

    private:
        void reserve(std::size_t n);   // room for the texts of n values
        std::vector<extended> worlds;  // empty when nothing is kept
        std::unique_ptr<char[][pageaxis::textroom]> texts;
        std::unique_ptr<std::uint8_t[]> lengths;
        std::size_t room = 0;
    };
    latticetexts xlattice;
    latticetexts ylattice;
    latticetexts xcurves;  // addcurvestopath's, apart from the lattice's
    latticetexts ycurves;
    // The lines of count curves from the texts of xcurves and ycurves,
    // from text first on.
    void writecurves(std::size_t count, std::size_t first = 0);
    // The lines of drawlatticelines from the texts of xlattice and ylattice.
    void writelatticelines(std::span<const surface::latticeline> lines);
    // The texts of the groups' points into xtexts and ytexts; false where
    // one fails.
    bool makegroups(latticetexts& xtexts, latticetexts& ytexts, const extended& cx,
                    const extended& cy, std::span<const surface::scaledgroup> groups);
    // The texts of xruns and yruns into xtexts and ytexts; false, with
    // both forgotten, where one fails.
    bool makeruns(latticetexts& xtexts, latticetexts& ytexts);
    // Whether every label of marks is one the writer writes; and the marks
    // from the texts of xmarks and ymarks.
    static bool markswritable(std::span<const surface::scalemark> marks);
    void writemarks(std::span<const surface::scalemark> marks);
    // The runs of the scaled calls, kept for their room.
    std::vector<pageaxis::scaledrun> xruns;
    std::vector<pageaxis::scaledrun> yruns;
    latticetexts xmarks;  // drawscalemarks'
    latticetexts ymarks;
    [[nodiscard]] std::string xtext(extended x) const;
    [[nodiscard]] std::string ytext(extended y) const;
    // The page positions that xtext and ytext write.
    [[nodiscard]] extended xpage(extended x) const;
    [[nodiscard]] extended ypage(extended y) const;
    // Where the next length bytes go; grows the buffer when needed.
    char* room(std::size_t length);
    void grow(std::size_t length);  // room's slow part: a buffer with room for length more
    // Writes the path line "x y op" in page coordinates with its CR LF at out,
    // which has pointroom bytes of room, and returns its end. Path lines are
    // written into the buffer's free room first and added by commitline once
    // every number of the operation is known.
    static constexpr std::size_t pointroom = 72;
    char* writepoint(char* out, const extended& x, const extended& y, char op);
    // "x y" at out, which has 2 * pageaxis::textroom + 1 bytes of room.
    char* writecoordinates(char* out, const extended& x, const extended& y);
    // The path lines "x1 y1 m" and "x2 y2 l" with their CR LFs at out, which
    // has 2 * pointroom bytes of room; returns the end of the first line
    // and sets second to the end of the second. The four numbers are worked
    // out at once where the processor can (pdf/axisbatch.h).
    char* writeline(char* out, const extended& x1, const extended& y1, const extended& x2,
                    const extended& y2, char*& second);
    // writeline's two steps: the texts of the four numbers into slots 0 to
    // 3, then the two path lines put together from texts of 16 bytes each.
    void linetexts(const extended& x1, const extended& y1, const extended& x2, const extended& y2,
                   char (*texts)[pageaxis::textroom], std::uint8_t* lengths);
    static char* putline(char* out, const char* const (&texts)[4], const std::uint8_t (&lengths)[4],
                         char*& second);
    // drawline from the texts of its numbers.
    void strokeline(TColor color, bool dashed, const char* const (&texts)[4],
                    const std::uint8_t (&lengths)[4]);
    // strokeline where a dash or a colour line goes first.
    void strokeafterchange(TColor color, bool dashed, const char* const (&texts)[4],
                           const std::uint8_t (&lengths)[4]);
    // Adds whole lines at once: their text with every CR LF, and the offset
    // in text just past each line.
    void addlines(std::string_view text, const std::vector<std::uint32_t>& ends);
    // Adds the line that was written ahead from start, just past the counted
    // bytes, to end.
    void commitline(const char* start, const char* end);
    class lineslots;

    // Colour cache: the lines that switch to these colours, empty where the
    // cached colour is already the one asked for. Nothing is changed yet.
    // The views stay good until the next call of the same one.
    [[nodiscard]] std::string_view strokechange(TColor color);
    [[nodiscard]] std::string_view fillchange(TColor color);
    // The stroke or fill line of a colour ("0 G", "1 0 0 rg"), kept for the
    // last two colours asked for of each: labels and lines switch between
    // the same few, and working the fractions out again each time costs
    // more than the lookup.
    struct knowncolor {
        TColor color = 0;
        bool known = false;
        std::string line;
    };
    struct knowncolors {
        knowncolor colors[2];
        unsigned next = 0;
    };
    static const std::string& colorline(knowncolors& known, TColor color, bool fill);
    knowncolors strokelines;
    knowncolors filllines;
    void applycolors(std::string_view strokeline, TColor stroke, std::string_view fillline,
                     TColor fill);
    void writetext(const std::string& text, const std::string& font, extended x, extended y,
                   const std::string* riseline, std::int32_t size, TColor color, extended angle);
    // writetext from the text of the label's position, "x y", its font and
    // angle good.
    void puttext(const std::string& text, const std::string& font, std::string_view point,
                 const std::string* riseline, std::int32_t size, TColor color,
                 const extended& angle);
    // Shape lines are worked out in full before any is appended, so that an
    // operation that throws leaves the document and the colour cache alone.
    [[nodiscard]] std::string pointtext(extended x, extended y) const;
    [[nodiscard]] std::string curvetext(extended x1, extended y1, extended x2, extended y2,
                                        extended x3, extended y3) const;
    // The colour lines the cache asks for, then the path's lines.
    void writepath(TColor strokecolor, TColor fillcolor, std::vector<std::string>& path);
    // The figure arcpath draws: the open arc, closed by its chord, or the
    // slice to the centre.
    enum class arckind { arc, chord, pie };
    void arcpath(TColor strokecolor, bool filled, extended cx, extended cy, extended rx,
                 extended ry, extended startangle, extended endangle, TColor fillcolor,
                 arckind kind);
    struct arcshape {
        extended cx, cy, rx, ry, k;
    };
    [[nodiscard]] std::string arcsegment(extended ca, extended sa, extended cb, extended sb,
                                         const arcshape& shape) const;
    void rotatepoints(extended (&px)[13], extended (&py)[13], extended cx, extended cy,
                      extended angle) const;

    // The document exactly as saved, every line with its CR LF, in the
    // first used bytes of buffer, and the offset just past each line's CR LF.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t used = 0;
    lineoffsets lineends;
    std::vector<std::string> linecopy;  // linelist's lines, extended as it is asked
    extended matrixangle = 0;           // the last text angle but 0, and its matrix numbers,
    std::string_view matrixtext;        // in one of the two below
    char matrixchars[48] = {};
    std::string matrixlonger;
    std::string headtext;  // a label's "BT" and font lines, for this font and size
    std::string headfont;
    std::int32_t headsize = 0;
    pageaxis xaxis;
    pageaxis yaxis;
    axisbatch::pointmaps pointlanes;  // x, y, x, y of the two axes' double mappings
    // The cross-reference table and the trailer, for objects 1 to
    // offsets.size() at offsets.
    void writexref(std::span<const std::size_t> offsets);
    // Where begindoc put the frame's object headers 1 to 20, and enddoc the
    // 21st; good while framed, from begindoc to the enddoc or clear after it.
    std::size_t frameheaders[22] = {};
    bool framed = false;
    long long streamstart = 0;   // byte offset at which the content stream's data begins
    std::size_t streamline = 0;  // index of the first content line
    TColor currentstroke = 0;    // the colours the page is drawing in now
    TColor currentfill = 0;
};

}  // namespace tarvelin
