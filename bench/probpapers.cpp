// The log-normal, Weibull and Gumbel papers: each built whole in memory by
// the page writer, and, where libharu is found, the same lines and labels
// drawn by libharu. libharu is given every line, text and state change of
// our document already worked out in page points, so it does less than the
// page writer, which works each one out from the paper's scales.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "papers/papers.h"

#ifdef TARVELIN_BENCH_HARU
#include <hpdf.h>
#endif

using namespace tarvelin;

namespace {

// Each name must be one that findpaper knows, since the pointer it gives is dereferenced when the
// benchmark runs.
constexpr const char* newpapers[] = {"lognormal", "weibull", "gumbel"};

void paperinmemory(benchmark::State& state, const paperkind* paper)
{
    // Each call of the lambda makes a new tpdf, so the measured work covers setting up the writer,
    // drawing the paper and fetching its text, and nothing carries over from one document to the
    // next.
    measuredocument(state, [paper] {
        tpdf pdf;
        paper->draw(pdf, clBlack);
        return pdf.text();
    });
}

#ifdef TARVELIN_BENCH_HARU

// One operation of a content stream, its numbers read beforehand.
struct operation {
    enum kind { concat, width, gray, rgb, dash, solid, line, text } what;
    // Filled by kind: concat and text use six as a matrix, line holds x1 y1 x2 y2, rgb three,
    // width and gray the first; dash and solid use none.
    double v[6];
    bool fill;  // gray and rgb: the fill colour, not the stroke colour
    int size;
    std::string chars;
};

// Plain data without ties to the document it was read from, so one replay can be drawn again and
// again.
struct replay {
    double pagewidth;
    double pageheight;
    std::vector<operation> operations;
};

std::vector<double> numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> out;
    double v = 0;
    while (in >> v) {
        out.push_back(v);
    }
    return out;
}

bool endswith(const std::string& s, const std::string& tail)
{
    // The length is tested first, as the subtraction would wrap round on a shorter string. The
    // tails passed in begin with a space, which keeps " g" from matching a line that ends in "
    // rg".
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The lines and labels of the paper's own document, in its order.
replay operationsof(const paperkind& paper)
{
    tpdf pdf;
    paper.draw(pdf, clBlack);
    const std::string doc = pdf.text();
    replay r{};
    const auto box = doc.find("/MediaBox [");
    // Takes what stands between the brackets, 11 being the length of "/MediaBox [". From "0 0 595
    // 842" the entries 2 and 3 are the width and height; at() throws if they are missing.
    const auto corners = numbers(doc.substr(box + 11, doc.find(']', box) - box - 11));
    r.pagewidth = corners.at(2);
    r.pageheight = corners.at(3);
    const auto begin = doc.find("stream\r\n") + 8;
    std::istringstream in(doc.substr(begin, doc.find("endstream") - begin));
    std::string l;
    // A label is spread over several lines of the stream, so font size and place gather here until
    // Tj shows the text.
    operation pending{};
    double mx = 0;
    double my = 0;
    while (std::getline(in, l)) {
        // The stream's lines end in "\r\n" and getline takes off only the "\n"; a "\r" left behind
        // would defeat the tests on line endings below.
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        const auto n = numbers(l);
        operation o{};
        if (endswith(l, " cm")) {
            o.what = operation::concat;
            std::copy(n.begin(), n.begin() + 6, o.v);
        } else if (endswith(l, " w")) {
            o.what = operation::width;
            o.v[0] = n.at(0);
        } else if (endswith(l, " g") || endswith(l, " G")) {
            o.what = operation::gray;
            o.v[0] = n.at(0);
            o.fill = endswith(l, " g");
        } else if (endswith(l, " rg") || endswith(l, " RG")) {
            o.what = operation::rgb;
            std::copy(n.begin(), n.begin() + 3, o.v);
            o.fill = endswith(l, " rg");
        } else if (l == "[2 2] 0 d") {
            o.what = operation::dash;
        } else if (l == "[] 0 d") {
            o.what = operation::solid;
        } else if (endswith(l, " m") && n.size() == 2) {
            // A move gives no operation of its own: it is kept as the start for the l line that
            // follows, since one line operation holds both ends.
            mx = n[0];
            my = n[1];
            continue;
        } else if (endswith(l, " l")) {
            o.what = operation::line;
            o.v[0] = mx;
            o.v[1] = my;
            o.v[2] = n.at(0);
            o.v[3] = n.at(1);
        } else if (endswith(l, " Tf")) {
            pending = {};
            pending.what = operation::text;
            // The line begins with the font's name, at which numbers would stop, so it is read
            // from the first space on: "/F5 8 Tf" gives 8.
            pending.size = static_cast<int>(numbers(l.substr(l.find(' '))).at(0));
            continue;
        } else if (endswith(l, " Td")) {
            // Td gives only a shift, so the rest of the matrix is set to the identity and an
            // upright label goes the same way as one placed by Tm.
            pending.v[0] = 1;
            pending.v[3] = 1;
            pending.v[4] = n.at(0);
            pending.v[5] = n.at(1);
            continue;
        } else if (endswith(l, " Tm")) {
            std::copy(n.begin(), n.begin() + 6, pending.v);
            continue;
        } else if (endswith(l, " Tj")) {
            // Takes the bytes between the first parenthesis and the last. In "(10) Tj" the last is
            // at 3, so two characters from 1 on give "10".
            pending.chars = l.substr(1, l.rfind(')') - 1);
            o = pending;
        } else {
            // BT, ET and S end up here. They need no operation, because harudocument opens and
            // closes each text object and strokes each line itself.
            continue;
        }
        r.operations.push_back(o);
    }
    return r;
}

// Turns libharu's errors into exceptions, which is why harudocument does not test what the single
// calls return.
void HPDF_STDCALL haruerror(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    throw std::runtime_error("libharu error " + std::to_string(error) + " (detail " +
                             std::to_string(detail) + ")");
}

// HPDF_REAL is a float, so coordinates are narrowed from double; the cast makes that plain at each
// call.
HPDF_REAL real(double v)
{
    return static_cast<HPDF_REAL>(v);
}

std::string harudocument(const replay& r)
{
    HPDF_Doc doc = HPDF_New(haruerror, nullptr);
    if (doc == nullptr) {
        throw std::runtime_error("libharu cannot make a document");
    }
    std::string out;
    try {
        // Left uncompressed like the page writer's own stream, which operationsof reads as plain
        // text, so that neither side pays for deflating.
        HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, real(r.pagewidth));
        HPDF_Page_SetHeight(page, real(r.pageheight));
        // Fetched once for the whole page. The handle belongs to doc and goes with it.
        HPDF_Font helvetica = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
        const HPDF_UINT16 pattern[] = {2, 2};
        for (const operation& o : r.operations) {
            switch (o.what) {
                case operation::concat:
                    HPDF_Page_Concat(page, real(o.v[0]), real(o.v[1]), real(o.v[2]), real(o.v[3]),
                                     real(o.v[4]), real(o.v[5]));
                    break;
                case operation::width:
                    HPDF_Page_SetLineWidth(page, real(o.v[0]));
                    break;
                case operation::gray:
                    if (o.fill) {
                        HPDF_Page_SetGrayFill(page, real(o.v[0]));
                    } else {
                        HPDF_Page_SetGrayStroke(page, real(o.v[0]));
                    }
                    break;
                case operation::rgb:
                    if (o.fill) {
                        HPDF_Page_SetRGBFill(page, real(o.v[0]), real(o.v[1]), real(o.v[2]));
                    } else {
                        HPDF_Page_SetRGBStroke(page, real(o.v[0]), real(o.v[1]), real(o.v[2]));
                    }
                    break;
                case operation::dash:
                    HPDF_Page_SetDash(page, pattern, 2, 0);
                    break;
                case operation::solid:
                    // No pattern and a count of 0 bring back solid lines.
                    HPDF_Page_SetDash(page, nullptr, 0, 0);
                    break;
                case operation::line:
                    // Each line is a path of its own, stroked at once, so a later change of width,
                    // colour or dash cannot reach it.
                    HPDF_Page_MoveTo(page, real(o.v[0]), real(o.v[1]));
                    HPDF_Page_LineTo(page, real(o.v[2]), real(o.v[3]));
                    HPDF_Page_Stroke(page);
                    break;
                case operation::text:
                    // The text matrix and the text itself are allowed only between BeginText and
                    // EndText, so each label gets its own pair.
                    HPDF_Page_BeginText(page);
                    HPDF_Page_SetFontAndSize(page, helvetica, real(o.size));
                    HPDF_Page_SetTextMatrix(page, real(o.v[0]), real(o.v[1]), real(o.v[2]),
                                            real(o.v[3]), real(o.v[4]), real(o.v[5]));
                    HPDF_Page_ShowText(page, o.chars.c_str());
                    HPDF_Page_EndText(page);
                    break;
            }
        }
        // Writes the document into a stream held by doc. Its size is asked for first to make room
        // in out; the read then sets size to the bytes it delivered, and out is cut to that.
        HPDF_SaveToStream(doc);
        HPDF_UINT32 size = HPDF_GetStreamSize(doc);
        out.resize(size);
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        out.resize(size);
    } catch (...) {
        // Covers errors thrown by haruerror and a failed allocation alike: doc is a bare handle
        // without a destructor, so it has to be freed before the exception goes on.
        HPDF_Free(doc);
        throw;
    }
    HPDF_Free(doc);
    return out;
}

void harupaper(benchmark::State& state, const paperkind* paper)
{
    // Worked out before the measuring starts, so drawing and parsing our document do not count
    // against libharu. The lambda holds r by reference, so r must live until measuredocument
    // returns.
    const replay r = operationsof(*paper);
    measuredocument(state, [&r] { return harudocument(r); });
}

#endif

// Registered as the program starts, beside the benchmarks of the other
// sources.
const bool registered = [] {
    for (const char* name : newpapers) {
        // This runs during static initialisation, before main, so whatever findpaper reads must be
        // ready by then.
        const paperkind* paper = findpaper(name);
        benchmark::RegisterBenchmark((std::string("paper/") + name).c_str(), paperinmemory, paper)
            ->Unit(benchmark::kMicrosecond);
#ifdef TARVELIN_BENCH_HARU
        benchmark::RegisterBenchmark((std::string("peer/libharu/") + name).c_str(), harupaper,
                                     paper)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    // The value has no meaning; it lets the lambda initialise a constant, which is what makes it
    // run.
    return true;
}();

}  // namespace
