// The graph papers: each draws one whole document into a writer in one
// colour, on its own page or on any other (papers/page.h), and each has a
// file name under which its button saves it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "papers/dataplot.h"
#include "papers/messages.h"
#include "papers/page.h"
#include "pdf/pdfgen.h"

namespace tarvelin {

// A paper on its own page, exactly as it has always been drawn.
using drawpaper = void (*)(surface& pdf, TColor color);
// A paper in any frame: begindoc, drawing and enddoc.
using drawpaperin = void (*)(surface& pdf, TColor color, const pageframe& frame);

// The language of a page's own text, the probability papers' titles among
// it: "en" or "nl". Throws pageerror (unknownlanguage).
language parselanguage(std::string_view text);

// What a paper can be asked for beyond its colour; 0 leaves a count the
// paper's own.
struct paperoptions {
    int decades = 0;          // its logarithmic scale; loglog's vertical one; polar's radius
    int acrossdecades = 0;    // loglog's horizontal scale
    int perinch = 0;          // quad: squares to the inch
    extended pitch = 0;       // dots, isometric, hex: the lattice's pitch in mm
    extended dot = 0;         // dots: their diameter in mm
    bool zeroup = false;      // polar: 0 degrees up instead of to the right
    bool admittance = false;  // smith: the admittance circles as well
    // The normal paper's titles, which its own document has never had; the
    // other probability papers always have theirs.
    bool titles = false;
    // A sample drawn over a probability paper; its decades, when decades
    // is 0, are those that hold the sample.
    std::shared_ptr<const datarequest> data = nullptr;
    pagewords words{};  // the language of the page's own text
};
// A paper whose page has text of its own, in the words asked for.
using drawpaperwords = void (*)(surface& pdf, TColor color, const pageframe& frame,
                                const pagewords& words);
// A paper with options (decades, titles) in any frame, its decade counts
// filled in: decades its one logarithmic scale's, or loglog's vertical one,
// acrossdecades loglog's horizontal one.
using drawpaperwith = void (*)(surface& pdf, TColor color, const pageframe& frame,
                               const paperoptions& options);

// A paper of plane figures (papers/figurepapers.h) checks its options
// against the frame before it is drawn (with drawpaperwith).
using checkfigure = void (*)(const pageframe& frame, const paperoptions& options);

// The options beyond colour and page a paper takes, as bits.
enum paperoption : unsigned {
    takesdecades = 1,  // polar's logarithmic radius (the log papers go by their counts)
    takesperinch = 2,
    takespitch = 4,
    takesdot = 8,
    takeszero = 16,
    takesadmittance = 32,
};

// Decades a logarithmic scale can have.
inline constexpr int fewestdecades = 1;
inline constexpr int mostdecades = 6;

// The logarithmic scales a paper has, with its own decade counts: across
// for a horizontal scale, up for a vertical one, 0 where there is none.
struct decadeoptions {
    int across = 0;
    int up = 0;
};

// One paper: everything the tool, the windows, the manual and the
// completions know of it. A row names its fields, as the table in
// papers.cpp does.
struct paperkind {
    std::string_view name = {};          // as the command-line tool calls it
    std::string_view filename = {};      // the file its button writes, on its own page
    std::string_view dutchtitle = {};    // as the window's chooser shows it in Dutch
    std::string_view englishtitle = {};  // ... and in English
    std::string_view description = {};   // one line, as the manual describes it
    std::string_view summary = {};       // a few words, as the shell completions say it
    drawpaperin drawin = nullptr;
    paperfield field{};
    // Its options beyond colour and page.
    decadeoptions decades{};
    drawpaperwords drawwords = nullptr;  // set where the page has text of its own
    // The probability papers: the drawing with titles in a language, and
    // the normal paper's field when it has titles; the papers of plane
    // figures: the drawing with their options.
    drawpaperwith drawwith = nullptr;
    const paperfield* titledfield = nullptr;
    // Papers of plane figures: their check of the options against the
    // frame, and which options they take (paperoption bits).
    checkfigure check = nullptr;
    unsigned takes = 0;

    // How many decade counts it takes: 0, 1, or 2 for loglog.
    [[nodiscard]] int decadescales() const;
    // The frame on that page; throws pageerror when the page has no room,
    // also for decades shorter than 2 cm, or when the options do not fit it.
    [[nodiscard]] pageframe frame(const pageoptions& page, const paperoptions& options = {}) const;
    // begindoc, drawing and enddoc on that page.
    void draw(surface& pdf, TColor color, const pageoptions& page = {},
              const paperoptions& options = {}) const;
    // The same in a frame worked out before.
    void drawon(surface& pdf, TColor color, const pageframe& frame,
                const paperoptions& options = {}) const;
    // The file name with the decade counts in it when they are not the
    // paper's own, and the size when a size was chosen: millimeter-letter.pdf,
    // logpap-216x279mm.pdf, logpap-2dec-a4.pdf, dubbellogpap-2x3dec.pdf.
    [[nodiscard]] std::string filenamefor(const pageoptions& page,
                                          const paperoptions& options = {}) const;
};

// The four papers of the window's buttons, in their order: what the tool's
// word all has always meant. A new paper is a row in the table in papers.cpp.
std::span<const paperkind> allpapers();
// Those four, the other probability and logarithmic papers, then the papers
// of plane figures: every paper.
std::span<const paperkind> everypaper();

// For tests: a row added after every other paper for the scope, so that a
// test can follow a new paper to every list made from the registry.
class addedpaper {
public:
    explicit addedpaper(const paperkind& row);
    ~addedpaper();
    addedpaper(const addedpaper&) = delete;
    addedpaper& operator=(const addedpaper&) = delete;
};

// The calibration page, "calibration": two rulers to measure a print by. Not
// among allpapers(), so "all" and the window's buttons leave it out, but
// findpaper finds it.
const paperkind& calibrationpage();

// The printer's correction from the calibration page's rulers as measured
// on a print of it made with these page options (their size and margin; a
// correction in them is ignored). Throws pageerror naming a measured length
// and its ruler's nominal length when one is more than 5 % off.
calibration measuredcalibration(const measuredrulers& measured, const pageoptions& page);

// The sample of options.data on the paper in that frame, worked out whole:
// throws dataerror for a sample the paper cannot show. Only for a paper
// that plots data (paperfamily).
sampleplot plotsample(const paperkind& paper, const pageframe& frame, const paperoptions& options);

// nullptr when no paper has that name.
const paperkind* findpaper(std::string_view name);

// begindoc, drawing and enddoc: the whole document on the paper's own page, not saved.
void drawmillimeterpaper(surface& pdf, TColor color);
void drawlogpaper(surface& pdf, TColor color);
void drawloglogpaper(surface& pdf, TColor color);
void drawnormalpaper(surface& pdf, TColor color);
void drawlognormalpaper(surface& pdf, TColor color, int decades = 3);
void drawweibullpaper(surface& pdf, TColor color, int decades = 3);
void drawgumbelpaper(surface& pdf, TColor color);
// The double-logarithmic paper with other decade counts (1 to 6) on its own
// page; its own counts (3 across and 4 up) give its own document byte for
// byte.
void drawloglogdecades(surface& pdf, TColor color, int across, int up);

// The same in any frame.
void drawmillimeterpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawlogpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawloglogpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawnormalpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawlognormalpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawweibullpaperin(surface& pdf, TColor color, const pageframe& frame);
void drawgumbelpaperin(surface& pdf, TColor color, const pageframe& frame);
// With their decade counts.
void drawlogpaperwith(surface& pdf, TColor color, const pageframe& frame,
                      const paperoptions& options);
void drawloglogpaperwith(surface& pdf, TColor color, const pageframe& frame,
                         const paperoptions& options);
void drawnormalpaperwith(surface& pdf, TColor color, const pageframe& frame,
                         const paperoptions& options);
void drawlognormalpaperwith(surface& pdf, TColor color, const pageframe& frame,
                            const paperoptions& options);
void drawweibullpaperwith(surface& pdf, TColor color, const pageframe& frame,
                          const paperoptions& options);
void drawgumbelpaperwith(surface& pdf, TColor color, const pageframe& frame,
                         const paperoptions& options);
void drawcalibrationpagein(surface& pdf, TColor color, const pageframe& frame);
void drawcalibrationpagewords(surface& pdf, TColor color, const pageframe& frame,
                              const pagewords& words);

}  // namespace tarvelin
