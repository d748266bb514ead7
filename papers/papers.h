// The graph papers: each draws one whole document into a writer in one
// colour, and each has a fixed file name under which its button saves it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pdf/pdfgen.h"

using drawpaper = void (*)(tpdf& pdf, TColor color);

// What a paper can be asked for beyond its colour; 0 leaves a count the
// paper's own.
struct paperoptions {
    int decades = 0;        // its logarithmic scale; loglog's vertical one
    int acrossdecades = 0;  // loglog's horizontal scale
};
using drawpaperwith = void (*)(tpdf& pdf, TColor color, const paperoptions& options);

// Decades a logarithmic scale can have.
inline constexpr int fewestdecades = 1;
inline constexpr int mostdecades = 6;

struct paperkind {
    std::string_view name;      // as the command-line tool calls it
    std::string_view filename;  // the file its button writes
    drawpaper draw;             // the paper as it always is
    drawpaperwith drawwith;     // the same with options
    int decadescales;           // how many decade counts it takes: 0, 1 or 2 (loglog)
};

// The four papers of the window's buttons, in their order: what the tool's
// word all has always meant.
std::span<const paperkind> allpapers();
// Those four and then every other paper.
std::span<const paperkind> everypaper();

// nullptr when no paper has that name.
const paperkind* findpaper(std::string_view name);

// begindoc, drawing and enddoc: the whole document, not saved.
void drawmillimeterpaper(tpdf& pdf, TColor color);
void drawlogpaper(tpdf& pdf, TColor color);
void drawloglogpaper(tpdf& pdf, TColor color);
void drawnormalpaper(tpdf& pdf, TColor color);
void drawlognormalpaper(tpdf& pdf, TColor color, int decades = 3);
void drawweibullpaper(tpdf& pdf, TColor color, int decades = 3);
void drawgumbelpaper(tpdf& pdf, TColor color);
// The logarithmic papers with other decade counts (1 to 6); their own counts
// (4 up; 3 across and 4 up) give their own documents byte for byte.
void drawlogdecades(tpdf& pdf, TColor color, int decades);
void drawloglogdecades(tpdf& pdf, TColor color, int across, int up);

// A button's work: a writer of its own, the document drawn in color,
// enddoc, savetofile(filename), and the writer freed. dialogs nullptr uses
// defaultdialogs().
void makepaper(const paperkind& paper, TColor color, const std::string& filename,
               UserDialogs* dialogs = nullptr);
void makepaper(const paperkind& paper, TColor color, const paperoptions& options,
               const std::string& filename, UserDialogs* dialogs = nullptr);

// The handler forms the window calls: each saves under its fixed name.
void millimeterpaper(TColor color, UserDialogs* dialogs = nullptr);
void logpaper(TColor color, UserDialogs* dialogs = nullptr);
void loglogpaper(TColor color, UserDialogs* dialogs = nullptr);
void normalpaper(TColor color, UserDialogs* dialogs = nullptr);
