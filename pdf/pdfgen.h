// The page writer: builds a one-page PDF 1.1 document as a list of text
// lines in memory, in the caller's world coordinates, and saves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/colors.h"
#include "pdf/dialogs.h"
#include "pdf/matherror.h"

using extended = long double;

class tpdf {
public:
    // dialogs: where savetofile reports; nullptr uses defaultdialogs().
    explicit tpdf(UserDialogs* dialogs = nullptr);
    virtual ~tpdf();
    tpdf(const tpdf&) = delete;
    tpdf& operator=(const tpdf&) = delete;

    void moveto(extended x, extended y);
    void lineto(extended x, extended y);
    void addcurvetopath(extended x1, extended y1, extended x2, extended y2, extended x3,
                        extended y3);
    void savetofile(const std::string& filename);
    void startpath(TColor strokecolor, TColor fillcolor, extended x, extended y);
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
    void linewidth(extended width);
    void drawline(TColor color, bool dashed, extended x1, extended y1, extended x2, extended y2);
    void drawvector(TColor color, extended x, extended y, extended dx, extended dy);
    void addlinetopath(extended x1, extended y1, extended x2, extended y2);
    void rectangle(TColor strokecolor, bool filled, extended x1, extended y1, extended x2,
                   extended y2, TColor fillcolor);
    void enddoc();
    void clear();

    // Exactly the bytes savetofile writes: every line followed by CR LF.
    [[nodiscard]] std::string text() const;
    // The lines without their CR LF, copied out of the buffer when asked for.
    [[nodiscard]] const std::vector<std::string>& linelist() const;

private:
    void addline(std::string_view line);
    [[nodiscard]] std::string xtext(extended x) const;
    [[nodiscard]] std::string ytext(extended y) const;
    // The page positions that xtext and ytext write.
    [[nodiscard]] extended xpage(extended x) const;
    [[nodiscard]] extended ypage(extended y) const;
    // Where the next length bytes go; grows the buffer when needed.
    char* room(std::size_t length);
    // Writes the path line "x y op" in page coordinates with its CR LF at out,
    // which has pointroom bytes of room, and returns its end. Path lines are
    // written into the buffer's free room first and added by commitline once
    // every number of the operation is known.
    static constexpr std::size_t pointroom = 72;
    char* writepoint(char* out, const extended& x, const extended& y, char op) const;
    // Adds whole lines at once: their text with every CR LF, and the offset
    // in text just past each line.
    void addlines(std::string_view text, const std::vector<std::uint32_t>& ends);
    // Adds the line that was written at the end of the buffer and ends at end.
    void commitline(const char* end);

    // The page texts of the last few world values of one axis: graph paper
    // draws from and to the same few positions over and over. begindoc
    // empties both, as the mapping changes.
    struct coordmemo {
        static constexpr std::uint64_t unused = 1 << 16;  // no value's top is this
        struct entry {
            std::uint64_t significand = 0;  // the world value's bits
            std::uint64_t top = unused;     // its sign and exponent
            char text[16] = {};
            std::size_t length = 0;
        };
        entry entries[4];
        unsigned next = 0;  // the entry to replace next
        // The axis's mapping in double precision, page = (world - middle) *
        // ratio: most texts follow from it without the extended arithmetic.
        double middle = 0;
        double ratio = 0;
        // How far that may be from the extended value: relativeerror times
        // ((|world| + |middle| + 1e-290) * |ratio| + |page|), kept in parts.
        static constexpr double relativeerror = 8 * 0x1p-53;
        double worlderror = 0;
        double fixederror = 0;
        void setaxis(extended low, extended high, extended pagesize);
    };
    // Extended values go by reference here: copying them costs more than the lookup.
    char* writecoord(char* out, coordmemo& memo, const extended& world, const extended& low,
                     const extended& high, const extended& pagesize) const;
    // The text of a coordinate from the extended arithmetic, for the values
    // whose text the double-precision estimate leaves open.
    static char* exactcoord(char* out, const extended& world, const extended& low,
                            const extended& high, const extended& pagesize);
    // writecoord for a value not in the memo: works the text out and keeps it.
    char* newcoord(char* out, coordmemo& memo, const extended& world, std::uint64_t significand,
                   std::uint16_t top, const extended& low, const extended& high,
                   const extended& pagesize) const;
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
    const std::string& colorline(knowncolors& known, TColor color, bool fill);
    knowncolors strokelines;
    knowncolors filllines;
    void applycolors(std::string_view strokeline, TColor stroke, std::string_view fillline,
                     TColor fill);
    void writetext(const std::string& text, const std::string& font, extended x, extended y,
                   const std::string* riseline, std::int32_t size, TColor color, extended angle);
    // Shape lines are worked out in full before any is appended, so that an
    // operation that throws leaves the document and the colour cache alone.
    [[nodiscard]] std::string pointtext(extended x, extended y) const;
    [[nodiscard]] std::string curvetext(extended x1, extended y1, extended x2, extended y2,
                                        extended x3, extended y3) const;
    // The colour lines the cache asks for, then the path's lines.
    void writepath(TColor strokecolor, TColor fillcolor, std::vector<std::string>& path);
    void arcpath(TColor strokecolor, bool filled, extended cx, extended cy, extended rx,
                 extended ry, extended startangle, extended endangle, TColor fillcolor,
                 const std::string& kind);
    struct arcshape {
        extended cx, cy, rx, ry, k;
    };
    [[nodiscard]] std::string arcsegment(extended ca, extended sa, extended cb, extended sb,
                                         const arcshape& shape) const;
    void rotatepoints(extended (&px)[13], extended (&py)[13], extended cx, extended cy,
                      extended angle) const;
    static void swapvalues(extended& a, extended& b);

    // The document exactly as saved, every line with its CR LF, in the
    // first used bytes of buffer, and the offset just past each line's CR LF.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::vector<std::size_t> lineends;
    mutable std::vector<std::string> linecopy;  // linelist's lines, extended as it is asked
    extended matrixangle = 0;                   // the last text angle but 0, and its matrix numbers
    std::string matrixtext;
    mutable coordmemo xmemo;
    mutable coordmemo ymemo;
    long long streamstart = 0;   // byte offset at which the content stream's data begins
    std::size_t streamline = 0;  // index of the first content line
    extended pagewidth = 0;
    extended pageheight = 0;
    extended xleft = 0;
    extended xright = 0;
    extended ybottom = 0;
    extended ytop = 0;
    TColor strokecolor = 0;
    TColor fillcolor = 0;
    UserDialogs* dialogs;
};
