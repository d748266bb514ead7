// One of our pages as a list of drawing steps in page points, read back out
// of the content stream of our own document. Every peer library replays the
// same list, so each draws exactly the same lines, widths, colours and labels
// without a second copy of the papers' arithmetic. The list is made once,
// outside the timed loop: the peers are not charged for working out the
// coordinates, ours is.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A colour as the document sets it: one grey level, or red, green and blue.
struct pagecolor {
    bool gray = true;
    double red = 0, green = 0, blue = 0;  // 0 to 1; grey in all three
};

// One element of a path of several segments or curves: a move or a line
// to (x, y) in v[0], v[1], or a cubic Bezier curve through v[0] ... v[5].
struct pathpart {
    char op = 'm';  // 'm', 'l' or 'c'
    double v[6] = {};
};

struct pagestep {
    enum class kind { width, stroke, fill, dash, line, path, text };
    kind what = kind::width;
    // width: value[0]. dash: value[0] 1 for the writer's dash, 0 for solid.
    // line: x1 y1 x2 y2. text: the text matrix a b c d e f.
    double value[6] = {};
    pagecolor color;      // stroke and fill
    int size = 0;         // text: font size in points
    bool symbol = false;  // text in the Symbol font (a Greek letter), not Helvetica
    std::string text;     // text: the label, unescaped, in the font's own one-byte encoding
    // text: the same label in UTF-8 for the libraries that take Unicode text
    // (cairo, Qt): WinAnsi bytes as their characters, a Symbol letter as the
    // Greek letter it shows.
    std::string utf8;
    // path: its parts and how it is painted: 'S' stroked, 's' closed and
    // stroked, 'b' closed, filled and stroked.
    std::vector<pathpart> parts;
    char paint = 'S';
};

struct pagescript {
    double width = 0, height = 0;     // the media box, in points
    double originx = 0, originy = 0;  // where the page puts world (0, 0)
    std::vector<pagestep> steps;
    std::size_t lines = 0, labels = 0;
};

// The steps of document, which must be one of ours: one page, a centring
// "cm", then only widths, colours, the writer's dash and its end, "m l S"
// line paths, paths of moves, lines and curves ("m l c" painted "S", "s" or
// "b") and Helvetica or Symbol labels
// ("BT /F5 n Tf ... Td|Tm (text) Tj ET", /F13 for Symbol). Throws std::runtime_error naming
// the first line it does not know.
pagescript readpage(std::string_view document);

// A label's bytes in UTF-8: WinAnsi, or the Symbol font's Greek letters.
std::string labelutf8(std::string_view text, bool symbol);

// Our paper of that name drawn in black and read back.
pagescript paperscript(std::string_view paper);

// Calls move(x, y), line(x, y) and curve(x1, y1, x2, y2, x3, y3) for the
// parts of a path step, in order, then close() where the step closes it.
template <class Move, class Line, class Curve, class Close>
void forparts(const pagestep& s, Move move, Line line, Curve curve, Close close)
{
    for (const pathpart& p : s.parts) {
        const double* v = p.v;
        if (p.op == 'm') {
            move(v[0], v[1]);
        } else if (p.op == 'l') {
            line(v[0], v[1]);
        } else {
            curve(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
    }
    if (s.paint != 'S') {
        close();
    }
}

// Calls sink.width(w), sink.stroke(color), sink.fill(color), sink.dash(on),
// sink.line(x1, y1, x2, y2), sink.drawpath(step) and sink.text(step) in the
// page's order. A sink without dash() can replay only pages without dashed
// lines, one without drawpath() only pages without such paths.
template <class Sink>
void replay(const pagescript& script, Sink& sink)
{
    for (const pagestep& s : script.steps) {
        switch (s.what) {
            case pagestep::kind::width:
                sink.width(s.value[0]);
                break;
            case pagestep::kind::stroke:
                sink.stroke(s.color);
                break;
            case pagestep::kind::fill:
                sink.fill(s.color);
                break;
            case pagestep::kind::dash:
                if constexpr (requires { sink.dash(true); }) {
                    sink.dash(s.value[0] != 0);
                } else {
                    throw std::runtime_error("this replay draws no dashed lines");
                }
                break;
            case pagestep::kind::line:
                sink.line(s.value[0], s.value[1], s.value[2], s.value[3]);
                break;
            case pagestep::kind::path:
                if constexpr (requires { sink.drawpath(s); }) {
                    sink.drawpath(s);
                } else {
                    throw std::runtime_error("this replay draws no paths of curves");
                }
                break;
            case pagestep::kind::text:
                sink.text(s);
                break;
        }
    }
}

}  // namespace bench
