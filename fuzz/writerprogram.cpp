#include "fuzz/writerprogram.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz/bytereader.h"
#include "fuzz/pdfcheck.h"
#include "pdf/numtext.h"
#include "pdf/pdfgen.h"
#include "pdf/savefile.h"
#include "pdf/x87.h"
#include "svg/svgsurface.h"

using namespace tarvelin;

namespace {

using lines = std::vector<std::string>;

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "writer fault: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The writer's values from the bytes: numbers, texts, fonts and colours
// with the cases that matter to a page more likely.
class decoder : public fuzzing::bytereader {
public:
    using bytereader::bytereader;

    bool flag() { return (byte() & 1) != 0; }

    extended number()
    {
        using ld = std::numeric_limits<extended>;
        using d = std::numeric_limits<double>;
        static constexpr std::array<extended, 24> edges = {
            999999.4999L,
            999999.5L,
            1e6L,
            -999999.5L,
            1e-5L,
            0.99999e-5L,
            -1e-5L,
            5e-5L,
            4.9999e-5L,
            0.00005L,
            1e5L,
            99999.99995L,
            12.7L,
            -12.7L,
            1044,
            684,
            19,
            29,
            0.5L,
            1e18L,
            1e-18L,
            3.14159265358979323846L,
            2147483648.0L,
            9.2233720368547758e18L,
        };
        const std::uint8_t kind = byte();
        switch (kind % 16) {
            case 0:
                return ld::quiet_NaN();
            case 1:
                return ld::infinity();
            case 2:
                return -ld::infinity();
            case 3:
                return 0.0L;
            case 4:
                return -0.0L;
            case 5:
                return (kind & 0x10) != 0 ? ld::max() : -ld::max();
            case 6:
                return (kind & 0x10) != 0 ? ld::denorm_min() : ld::min();
            case 7:
                return static_cast<extended>(static_cast<std::int8_t>(byte()));
            case 8:
                return static_cast<extended>(raw<std::int16_t>()) / 100;
            case 9:
                return static_cast<extended>(raw<double>());
            case 10:
                // Any 80-bit pattern, pseudo-NaNs and unnormals included.
                return raw<extended>(10);
            case 11: {
                const int exponent = static_cast<int>(byte()) - 128;
                const extended sign = (kind & 0x10) != 0 ? -1 : 1;
                return sign * std::pow(10.0L, static_cast<extended>(exponent));
            }
            case 12:
                return edges[byte() % edges.size()] * ((kind & 0x10) != 0 ? -1 : 1);
            case 13:
                return static_cast<extended>(raw<float>());
            case 14: {
                static constexpr std::array<double, 6> doubles = {
                    d::max(), d::min(), d::denorm_min(), d::signaling_NaN(), d::epsilon(), 1e300};
                return doubles[byte() % doubles.size()] * ((kind & 0x10) != 0 ? -1 : 1);
            }
            default:
                return static_cast<extended>(byte());
        }
    }

    // Any bytes, with the pieces that matter to a PDF more likely; 0xFF
    // takes the next byte as it is.
    std::string text()
    {
        using namespace std::string_view_literals;
        static constexpr std::array<std::string_view, 15> pieces = {
            "("sv,         ")"sv,
            "\\"sv,        "obj"sv,
            "endstream"sv, "endobj"sv,
            "stream"sv,    "\r\n"sv,
            "%%EOF"sv,     "\xE2\x82\xAC"sv,
            "\xC3"sv,      "\xF0\x9F\x98\x80"sv,
            "1 0 obj"sv,   ")) Tj ET"sv,
            "\0"sv,
        };
        const std::size_t length = byte() % 48;
        std::string out;
        for (std::size_t i = 0; i < length && !done(); ++i) {
            const std::uint8_t b = byte();
            if (b == 0xFF) {
                out += static_cast<char>(byte());
            } else if (b >= 0xF0) {
                out += pieces[b - 0xF0];
            } else {
                out += static_cast<char>(b);
            }
        }
        return out;
    }

    std::string font()
    {
        static constexpr std::array<const char*, 12> wrong = {
            "", "F0", "F15", "f1", "F01", "F1 ", "/F1", "F5\n", "Helvetica", "F1 12 Tf", "F", "F-1",
        };
        const std::uint8_t b = byte();
        if (b < 200) {
            return "F" + std::to_string(1 + b % 14);
        }
        if (b < 240) {
            return wrong[b % wrong.size()];
        }
        return text();
    }

    TColor color()
    {
        static constexpr std::array<TColor, 8> common = {
            clBlack,    clWhite, 0x808080, 0x0000FF, clBtnFace, clWindowText, systemcolorbit | 0xFF,
            0xFF000000,
        };
        switch (byte() % 4) {
            case 0:
                return raw<TColor>();
            case 1:
                return systemcolorbit | byte();
            case 2:
                return common[byte() % common.size()];
            default:
                return static_cast<TColor>(byte()) * 0x010101u;
        }
    }

    std::int32_t fontsize()
    {
        return (byte() & 1) != 0 ? raw<std::int32_t>() : static_cast<std::int32_t>(byte() % 40);
    }
};

bool isascii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// What the document should show: the strings of the successful text calls,
// where the input makes the shown bytes known (plain ASCII comes out as it went in).
struct expectation {
    std::vector<std::optional<std::string>> texts;
};

enum class kind { math, font, none };

// What a call may do besides appending lines or throwing a math error.
enum allowed : unsigned {
    mathonly = 0,
    refusefont = 1,   // throw EInvalidFont
    drawnothing = 2,  // return having appended nothing (an arc of no sweep)
};

// One call: it must append at least one line and leave the earlier ones alone,
// or throw a documented error and leave the buffer exactly as it was.
bool call(tpdf& pdf, const char* name, bool replaces, const std::function<void()>& body,
          unsigned also = mathonly)
{
    const bool mayrefusefont = (also & refusefont) != 0;
    const lines before = pdf.linelist();
    kind thrown = kind::none;
    try {
        body();
    } catch (const EMathError&) {
        thrown = kind::math;
    } catch (const EInvalidFont&) {
        if (!mayrefusefont) {
            fault(std::string(name) + " threw EInvalidFont");
        }
        thrown = kind::font;
    } catch (const std::exception& e) {
        fault(std::string(name) + " threw an undocumented exception: " + e.what());
    } catch (...) {
        fault(std::string(name) + " threw something that is not an exception");
    }
    const lines& after = pdf.linelist();
    if (thrown != kind::none) {
        if (after != before) {
            fault(std::string(name) + " threw after changing the buffer");
        }
        return false;
    }
    const std::size_t kept = replaces ? 0 : before.size();
    if ((also & drawnothing) != 0 && after == before) {
        return true;
    }
    if (after.size() <= kept) {
        fault(std::string(name) + " succeeded and appended nothing");
    }
    if (!replaces && !std::equal(before.begin(), before.end(), after.begin())) {
        fault(std::string(name) + " changed lines it did not append");
    }
    for (std::size_t i = kept; i < after.size(); ++i) {
        if (after[i].find_first_of("\r\n") != std::string::npos) {
            fault(std::string(name) + " appended a line with a line break inside: " + after[i]);
        }
    }
    return true;
}

void checkdocument(const tpdf& pdf, const expectation& expected)
{
    if (const std::string problem = pdfproblems(pdf.text(), expected.texts); !problem.empty()) {
        fault(problem);
    }
}

// Every call of the surface interface goes to the SVG surface too: there it
// must succeed or throw a documented error and leave the document as it was.
svgsurface* svg = nullptr;

void onsvg(const char* name, const std::function<void(svgsurface&)>& body)
{
    const std::string before = svg->text();
    try {
        body(*svg);
        return;
    } catch (const EMathError&) {
    } catch (const EInvalidFont&) {
    } catch (const std::exception& e) {
        fault(std::string("the SVG surface's ") + name +
              " threw an undocumented exception: " + e.what());
    } catch (...) {
        fault(std::string("the SVG surface's ") + name +
              " threw something that is not an exception");
    }
    if (svg->text() != before) {
        fault(std::string("the SVG surface's ") + name + " threw after changing the document");
    }
}

// A scratch folder of this process for the SVG saves.
const std::filesystem::path& scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvelin-svgfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fault("no scratch folder for the SVG saves");
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The SVG document is well-formed XML with an svg root, and a save of it
// that fails leaves no file behind.
void checksvg()
{
    const std::string text = svg->text();
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "page.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        fault("an SVG document is not well-formed XML: " + text.substr(0, 2000));
    }
    const xmlNode* root = xmlDocGetRootElement(doc);
    const bool isroot =
        root != nullptr && std::string_view(reinterpret_cast<const char*>(root->name)) == "svg";
    xmlFreeDoc(doc);
    if (!isroot) {
        fault("an SVG document's root is not svg");
    }
    // The target is a folder: the document is written beside it and cannot
    // be renamed over it, and nothing of it may stay behind.
    namespace fs = std::filesystem;
    const fs::path target = scratch() / "page.svg";
    fs::create_directory(target);
    bool failed = false;
    try {
        replacefile(target.string(), text);
    } catch (const std::system_error&) {
        failed = true;
    }
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(scratch())) {
        static_cast<void>(e);
        ++entries;
    }
    if (!failed || entries != 1 || !fs::is_empty(target)) {
        fault("a failed SVG save left a file behind, or did not fail");
    }
}

constexpr std::size_t maxcalls = 200;
constexpr int maxdocuments = 4;
// Lines the runs of one input may draw in all: enough for a document of some
// 45 KB, past the writer's first 32 KB buffer, few enough to keep inputs fast.
constexpr std::size_t maxrunlines = 800;
std::size_t runlinesleft = maxrunlines;

// What a call threw, by kind: the line sets must throw what drawline throws.
template <typename F>
kind outcomeof(F&& body)
{
    try {
        body();
    } catch (const EMathError&) {
        return kind::math;
    } catch (const EInvalidFont&) {
        return kind::font;
    } catch (const std::exception& e) {
        fault(std::string("a set of lines threw an undocumented exception: ") + e.what());
    } catch (...) {
        fault("a set of lines threw something that is not an exception");
    }
    return kind::none;
}

// A set of lines along one axis, drawn by drawverticals or drawhorizontals in
// a document of its own and by drawline one line at a time in a second one:
// both must end with the same lines, the same error and the same document.
void checklineset(decoder& in)
{
    const extended w = in.number(), h = in.number(), l = in.number(), r = in.number(),
                   b = in.number(), t = in.number();
    const bool vertical = in.flag(), dashed = in.flag();
    const TColor c = in.color();
    const extended from = in.number(), to = in.number();
    // Mostly sets near the writer's batch of 64, sometimes a few hundred.
    const std::size_t wanted = in.byte() % 2 != 0 ? in.byte() % 160 : in.word() % 400;
    const std::size_t count = std::min(wanted, runlinesleft);
    runlinesleft -= count;
    std::vector<extended> values(count);
    for (extended& v : values) {
        v = in.number();
    }
    tpdf batched;
    tpdf single;
    const auto open = [&](tpdf& pdf) { pdf.begindoc(w, h, l, r, b, t); };
    const kind openedbatched = outcomeof([&] { open(batched); });
    const kind openedsingle = outcomeof([&] { open(single); });
    if (openedbatched != openedsingle) {
        fault("begindoc gave two outcomes for one window");
    }
    if (openedbatched != kind::none) {
        batched.begindoc(684, 1044, 0, 19, 0, 29);
        single.begindoc(684, 1044, 0, 19, 0, 29);
    }
    const kind setthrew = outcomeof([&] {
        if (vertical) {
            batched.drawverticals(c, dashed, values, from, to);
        } else {
            batched.drawhorizontals(c, dashed, from, to, values);
        }
    });
    onsvg("line set", [&](svgsurface& s) {
        if (vertical) {
            s.drawverticals(c, dashed, values, from, to);
        } else {
            s.drawhorizontals(c, dashed, from, to, values);
        }
    });
    const kind linesthrew = outcomeof([&] {
        for (const extended v : values) {
            if (vertical) {
                single.drawline(c, dashed, v, from, v, to);
            } else {
                single.drawline(c, dashed, from, v, to, v);
            }
        }
    });
    const char* name = vertical ? "drawverticals" : "drawhorizontals";
    if (setthrew != linesthrew) {
        fault(std::string(name) + " and drawline line by line threw differently");
    }
    if (batched.linelist() != single.linelist()) {
        fault(std::string(name) + " wrote other lines than drawline line by line");
    }
    if (setthrew == kind::none) {
        const kind endedbatched = outcomeof([&] { batched.enddoc(); });
        const kind endedsingle = outcomeof([&] { single.enddoc(); });
        if (endedbatched != endedsingle || batched.text() != single.text()) {
            fault(std::string(name) + " made another document than drawline line by line");
        }
    }
}

// One of the coarse calls (drawlatticelines, drawdots, addcurvestopath,
// addscaledcurvestopath, drawscalemarks, scaledpaths,
// drawscaledlatticelines or drawscaledmarks), drawn twice over the same tables in a document of its
// own, and the calls it stands for one by one in a second: both must end
// with the same lines, the same error and the same document.
void checkcoarse(decoder& in)
{
    const extended w = in.number(), h = in.number(), l = in.number(), r = in.number(),
                   b = in.number(), t = in.number();
    const int which = in.byte() % 8;
    const TColor c = in.color();
    const std::size_t xcount = 1 + in.byte() % 24;
    const std::size_t ycount = 1 + in.byte() % 24;
    std::vector<extended> xs(xcount);
    std::vector<extended> ys(ycount);
    for (extended& v : xs) {
        v = in.number();
    }
    for (extended& v : ys) {
        v = in.number();
    }
    const std::size_t count = std::min<std::size_t>(in.byte() % 80, runlinesleft);
    runlinesleft -= count;
    std::vector<surface::latticeline> set(count);
    for (surface::latticeline& line : set) {
        line = {static_cast<std::uint32_t>(in.byte() % xcount),
                static_cast<std::uint32_t>(in.byte() % ycount),
                static_cast<std::uint32_t>(in.byte() % xcount),
                static_cast<std::uint32_t>(in.byte() % ycount)};
    }
    const extended diameter = in.number();
    // The curves through the tables' points in turn.
    const std::size_t points = 3 * (std::min(xcount, ycount) / 3);
    const std::span<const extended> cxs(xs.data(), points);
    const std::span<const extended> cys(ys.data(), points);
    static constexpr std::array<const char*, 8> names = {
        "drawlatticelines", "drawdots",    "addcurvestopath",        "addscaledcurvestopath",
        "drawscalemarks",   "scaledpaths", "drawscaledlatticelines", "drawscaledmarks"};
    // The lines as a scale's marks, some of them labels (in a font the page
    // may not have, at the diameter as an angle), dashed and in two colours,
    // all by the lines' own indices.
    static const std::array<std::string, 4> texts = {"2", "(10)", "\u03b2", ""};
    static const std::array<std::string, 3> fonts = {"F5", "F13", "F15"};
    std::vector<surface::scalemark> marks;
    for (const surface::latticeline& line : set) {
        surface::scalemark m{nullptr,
                             nullptr,
                             line.x1,
                             line.y1,
                             line.x2,
                             line.y2,
                             line.y1 % 2 == 0 ? c : clBlack,
                             line.x2 % 5 == 0,
                             7,
                             line.x1 % 4 == 1 ? diameter : 0};
        if ((line.x1 + line.y2) % 3 == 0) {
            m.text = &texts[line.y2 % texts.size()];
            m.font = &fonts[line.x2 % 7 == 6 ? 2 : line.x2 % 2];
        }
        marks.push_back(m);
    }
    // The scaled curves about the tables' first point, the diameter their
    // radius.
    const extended& cx = xs[0];
    const extended& cy = ys[0];
    // The tables' points as a unit figure, with the tables backwards as
    // its offsets for every other size of them: scaledpaths draws it about
    // that point and about the second, and an empty one;
    // drawscaledlatticelines and drawscaledmarks put it at two radii, the
    // diameter and the first y, the lines' and marks' indices over both.
    const std::size_t unitcount = std::min(xcount, ycount);
    const bool offsets = (xcount + ycount) % 2 == 0;
    const unitpoints units(std::vector<extended>(xs.begin(), xs.begin() + unitcount),
                           std::vector<extended>(ys.begin(), ys.begin() + unitcount),
                           offsets ? std::vector<extended>(ys.rbegin(), ys.rbegin() + unitcount)
                                   : std::vector<extended>{},
                           offsets ? std::vector<extended>(xs.rbegin(), xs.rbegin() + unitcount)
                                   : std::vector<extended>{});
    const unitpoints none;
    const std::vector<surface::scaledfigure> figures = {
        {cx, cy, diameter, &units, false, false},
        {xs[xcount / 2], ys[ycount / 2], ys[0], &units, true, diameter > 1},
        {cx, cy, 1, &none, true, false}};
    const std::vector<surface::scaledgroup> groups = {{diameter, &units}, {ys[0], &units}};
    std::vector<surface::latticeline> grouplines;
    for (const surface::latticeline& line : set) {
        const auto at = [&](std::uint32_t i) {
            return static_cast<std::uint32_t>(i % (2 * unitcount));
        };
        grouplines.push_back({at(line.x1), at(line.y1), at(line.x2), at(line.y2)});
    }
    std::vector<surface::scalemark> groupmarks = marks;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        groupmarks[i].x1 = grouplines[i].x1;
        groupmarks[i].y1 = grouplines[i].y1;
        groupmarks[i].x2 = grouplines[i].x2;
        groupmarks[i].y2 = grouplines[i].y2;
    }
    tpdf coarse;
    tpdf fine;
    const auto open = [&](tpdf& pdf) { pdf.begindoc(w, h, l, r, b, t); };
    const kind openedcoarse = outcomeof([&] { open(coarse); });
    const kind openedfine = outcomeof([&] { open(fine); });
    if (openedcoarse != openedfine) {
        fault("begindoc gave two outcomes for one window");
    }
    if (openedcoarse != kind::none) {
        coarse.begindoc(684, 1044, 0, 19, 0, 29);
        fine.begindoc(684, 1044, 0, 19, 0, 29);
    }
    // Twice: the second time over the texts the first kept.
    const auto draw = [&](surface& s) {
        for (int time = 0; time < 2; ++time) {
            if (which == 0) {
                s.drawlatticelines(c, xs, ys, set);
            } else if (which == 1) {
                s.drawdots(c, xs, std::span(ys).first(std::min<std::size_t>(ycount, 4)), diameter);
            } else if (which == 2) {
                s.startpath(c, clWhite, 1, 1);
                s.addcurvestopath(cxs, cys);
                s.endpath(false, false);
            } else if (which == 3) {
                s.startpath(c, clWhite, 1, 1);
                s.addscaledcurvestopath(cx, cy, diameter, cxs, cys);
                s.endpath(false, false);
            } else if (which == 4) {
                s.drawscalemarks(xs, ys, marks);
            } else if (which == 5) {
                s.scaledpaths(c, diameter > 2 ? c : clWhite, figures);
            } else if (which == 6) {
                s.drawscaledlatticelines(c, cx, cy, groups, grouplines);
            } else {
                s.drawscaledmarks(cx, cy, groups, groupmarks);
            }
        }
    };
    const kind coarsethrew = outcomeof([&] { draw(coarse); });
    // On the SVG surface too, which keeps its lines before a failing one as
    // the PDF writer does: only what it throws is checked here, its
    // document at the end.
    try {
        draw(*svg);
    } catch (const EMathError&) {
    } catch (const EInvalidFont&) {  // a scale mark's label in a font the page has not
    } catch (const std::exception& e) {
        fault(std::string("the SVG surface's ") + names[which] +
              " threw an undocumented exception: " + e.what());
    }
    const kind finethrew = outcomeof([&] {
        for (int time = 0; time < 2; ++time) {
            if (which == 0) {
                for (const surface::latticeline& line : set) {
                    fine.drawline(c, solidline, xs[line.x1], ys[line.y1], xs[line.x2], ys[line.y2]);
                }
            } else if (which == 1) {
                dotsonebyone(fine, c, xs, std::span(ys).first(std::min<std::size_t>(ycount, 4)),
                             diameter);
            } else if (which == 2) {
                fine.startpath(c, clWhite, 1, 1);
                for (std::size_t i = 0; i < points; i += 3) {
                    fine.addcurvetopath(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2]);
                }
                fine.endpath(false, false);
            } else if (which == 4) {
                for (const surface::scalemark& m : marks) {
                    if (m.text != nullptr) {
                        fine.textout(*m.text, *m.font, xs[m.x1], ys[m.y1], m.size, m.color,
                                     m.angle);
                    } else {
                        fine.drawline(m.color, m.dashed, xs[m.x1], ys[m.y1], xs[m.x2], ys[m.y2]);
                    }
                }
            } else if (which == 5) {
                const tarvelin::extendedprecision precision;
                for (const surface::scaledfigure& f : figures) {
                    const auto x = [&](std::size_t i) -> extended {
                        return offsets ? (f.cx + f.r * f.path->xs()[i]) + f.path->xoffsets()[i]
                                       : f.cx + f.r * f.path->xs()[i];
                    };
                    const auto y = [&](std::size_t i) -> extended {
                        return offsets ? (f.cy + f.r * f.path->ys()[i]) + f.path->yoffsets()[i]
                                       : f.cy + f.r * f.path->ys()[i];
                    };
                    if (f.path->size() != 0) {
                        fine.startpath(c, diameter > 2 ? c : clWhite, x(0), y(0));
                        for (std::size_t i = 1; i + 2 < f.path->size(); i += 3) {
                            fine.addcurvetopath(x(i), y(i), x(i + 1), y(i + 1), x(i + 2), y(i + 2));
                        }
                    }
                    fine.endpath(f.closed, f.filled);
                }
            } else if (which == 6 || which == 7) {
                const tarvelin::extendedprecision precision;
                std::vector<extended> gx;
                std::vector<extended> gy;
                for (const surface::scaledgroup& g : groups) {
                    for (std::size_t i = 0; i < unitcount; ++i) {
                        const extended x = cx + g.r * units.xs()[i];
                        const extended y = cy + g.r * units.ys()[i];
                        gx.push_back(offsets ? x + units.xoffsets()[i] : x);
                        gy.push_back(offsets ? y + units.yoffsets()[i] : y);
                    }
                }
                if (which == 6) {
                    for (const surface::latticeline& line : grouplines) {
                        fine.drawline(c, solidline, gx[line.x1], gy[line.y1], gx[line.x2],
                                      gy[line.y2]);
                    }
                } else {
                    for (const surface::scalemark& m : groupmarks) {
                        if (m.text != nullptr) {
                            fine.textout(*m.text, *m.font, gx[m.x1], gy[m.y1], m.size, m.color,
                                         m.angle);
                        } else {
                            fine.drawline(m.color, m.dashed, gx[m.x1], gy[m.y1], gx[m.x2],
                                          gy[m.y2]);
                        }
                    }
                }
            } else {
                const tarvelin::extendedprecision precision;
                fine.startpath(c, clWhite, 1, 1);
                const auto x = [&](std::size_t i) -> extended { return cx + diameter * xs[i]; };
                const auto y = [&](std::size_t i) -> extended { return cy + diameter * ys[i]; };
                for (std::size_t i = 0; i < points; i += 3) {
                    fine.addcurvetopath(x(i), y(i), x(i + 1), y(i + 1), x(i + 2), y(i + 2));
                }
                fine.endpath(false, false);
            }
        }
    });
    const std::string name = names[which];
    if (coarsethrew != finethrew) {
        fault(name + " and the calls it stands for threw differently");
    }
    if (coarse.linelist() != fine.linelist()) {
        fault(name + " wrote other lines than the calls it stands for");
    }
    if (coarsethrew == kind::none) {
        const kind endedcoarse = outcomeof([&] { coarse.enddoc(); });
        const kind endedfine = outcomeof([&] { fine.enddoc(); });
        if (endedcoarse != endedfine || coarse.text() != fine.text()) {
            fault(name + " made another document than the calls it stands for");
        }
    }
}

void runops(tpdf& pdf, decoder& in, expectation& expected)
{
    for (std::size_t n = 0; n < maxcalls && !in.done(); ++n) {
        const std::uint8_t op = in.byte();
        if (op == 0xFF) {
            return;  // this document ends here
        }
        if (op == 0xFE) {
            // A label as the papers write one: a number's text, then textout.
            const extended v = in.number();
            const bool general = in.flag();
            const extended x = in.number(), y = in.number();
            const std::int32_t size = in.fontsize();
            const TColor c = in.color();
            std::string text;
            const bool ok =
                call(pdf, general ? "textout of floattostr" : "textout of coordtext", false, [&] {
                    text = general ? floattostr(static_cast<double>(v)) : coordtext(v);
                    pdf.textout(text, "F5", x, y, size, c, 0);
                });
            onsvg("textout", [&](svgsurface& s) {
                s.textout(general ? floattostr(static_cast<double>(v)) : coordtext(v), "F5", x, y,
                          size, c, 0);
            });
            if (ok) {
                expected.texts.emplace_back(text);
            }
            continue;
        }
        if (op == 0xFC) {
            checklineset(in);
            continue;
        }
        if (op == 0xFB) {
            checkcoarse(in);
            continue;
        }
        if (op == 0xFD) {
            // A run of lines as long as a paper's grid, so that documents
            // outgrow the writer's first buffer.
            const std::size_t count =
                std::min<std::size_t>(1 + in.raw<std::uint16_t>() % 1024, runlinesleft);
            runlinesleft -= count;
            const TColor c = in.color();
            const extended x = in.number(), y = in.number(), dx = in.number(), dy = in.number();
            call(
                pdf, "a run of drawline", false,
                [&] {
                    for (std::size_t i = 0; i < count; ++i) {
                        const std::size_t had = pdf.linelist().size();
                        const auto k = static_cast<extended>(i);
                        try {
                            pdf.drawline(c, (i & 1) != 0, x + k * dx, y, x + k * dx, y + dy);
                        } catch (const EMathError&) {
                            if (pdf.linelist().size() != had) {
                                fault("drawline threw after appending lines");
                            }
                        }
                    }
                },
                drawnothing);
            for (std::size_t i = 0; i < count; ++i) {
                const auto k = static_cast<extended>(i);
                onsvg("drawline", [&](svgsurface& s) {
                    s.drawline(c, (i & 1) != 0, x + k * dx, y, x + k * dx, y + dy);
                });
            }
            continue;
        }
        switch (op % 20) {
            case 0: {
                const extended x = in.number(), y = in.number();
                call(pdf, "moveto", false, [&] { pdf.moveto(x, y); });
                break;
            }
            case 1: {
                const extended x = in.number(), y = in.number();
                call(pdf, "lineto", false, [&] { pdf.lineto(x, y); });
                onsvg("lineto", [&](svgsurface& s) { s.lineto(x, y); });
                break;
            }
            case 2: {
                const extended x1 = in.number(), y1 = in.number(), x2 = in.number(),
                               y2 = in.number();
                call(pdf, "addlinetopath", false, [&] { pdf.addlinetopath(x1, y1, x2, y2); });
                break;
            }
            case 3: {
                const TColor s = in.color(), f = in.color();
                const extended x = in.number(), y = in.number();
                call(pdf, "startpath", false, [&] { pdf.startpath(s, f, x, y); });
                onsvg("startpath", [&](svgsurface& v) { v.startpath(s, f, x, y); });
                break;
            }
            case 4: {
                const bool closed = in.flag(), filled = in.flag();
                call(pdf, "endpath", false, [&] { pdf.endpath(closed, filled); });
                onsvg("endpath", [&](svgsurface& s) { s.endpath(closed, filled); });
                break;
            }
            case 5: {
                const TColor c = in.color();
                const bool dashed = in.flag();
                const extended x1 = in.number(), y1 = in.number(), x2 = in.number(),
                               y2 = in.number();
                call(pdf, "drawline", false, [&] { pdf.drawline(c, dashed, x1, y1, x2, y2); });
                onsvg("drawline", [&](svgsurface& s) { s.drawline(c, dashed, x1, y1, x2, y2); });
                break;
            }
            case 6: {
                const extended w = in.number();
                call(pdf, "linewidth", false, [&] { pdf.linewidth(w); });
                onsvg("linewidth", [&](svgsurface& s) { s.linewidth(w); });
                break;
            }
            case 7:
            case 8: {
                const bool second = op % 20 == 8;
                const std::string text = in.text(), font = in.font();
                const extended x = in.number(), y = in.number();
                const extended rise = second ? in.number() : 0;
                const std::int32_t size = in.fontsize();
                const TColor c = in.color();
                const extended angle = (in.byte() & 1) != 0 ? in.number() : 0;
                const bool ok = call(
                    pdf, second ? "textout2" : "textout", false,
                    [&] {
                        if (second) {
                            pdf.textout2(text, font, x, y, rise, size, c, angle);
                        } else {
                            pdf.textout(text, font, x, y, size, c, angle);
                        }
                    },
                    refusefont);
                if (ok) {
                    expected.texts.push_back(isascii(text) ? std::optional(text) : std::nullopt);
                }
                onsvg("textout",
                      [&](svgsurface& s) { s.textout(text, font, x, y, size, c, angle); });
                break;
            }
            case 9: {
                // A new document in the middle discards the old one.
                const extended w = in.number(), h = in.number(), l = in.number(), r = in.number(),
                               b = in.number(), t = in.number();
                if (call(pdf, "begindoc", true, [&] { pdf.begindoc(w, h, l, r, b, t); })) {
                    expected = {};
                }
                onsvg("begindoc", [&](svgsurface& s) { s.begindoc(w, h, l, r, b, t); });
                break;
            }
#ifdef TARVELIN_HAVE_SHAPES
            case 10: {
                const extended x1 = in.number(), y1 = in.number(), x2 = in.number(),
                               y2 = in.number(), x3 = in.number(), y3 = in.number();
                call(pdf, "addcurvetopath", false,
                     [&] { pdf.addcurvetopath(x1, y1, x2, y2, x3, y3); });
                onsvg("addcurvetopath",
                      [&](svgsurface& s) { s.addcurvetopath(x1, y1, x2, y2, x3, y3); });
                break;
            }
            case 11: {
                const TColor s = in.color();
                const bool filled = in.flag();
                const extended x1 = in.number(), y1 = in.number(), x2 = in.number(),
                               y2 = in.number();
                const TColor f = in.color();
                call(pdf, "rectangle", false, [&] { pdf.rectangle(s, filled, x1, y1, x2, y2, f); });
                onsvg("rectangle",
                      [&](svgsurface& v) { v.rectangle(s, filled, x1, y1, x2, y2, f); });
                break;
            }
            case 12: {
                const TColor c = in.color();
                const extended x = in.number(), y = in.number(), dx = in.number(), dy = in.number();
                call(pdf, "drawvector", false, [&] { pdf.drawvector(c, x, y, dx, dy); });
                break;
            }
            case 13: {
                const TColor s = in.color();
                const bool filled = in.flag();
                const extended cx = in.number(), cy = in.number(), r = in.number();
                const TColor f = in.color();
                call(pdf, "circlebyradius", false,
                     [&] { pdf.circlebyradius(s, filled, cx, cy, r, f); });
                onsvg("circlebyradius",
                      [&](svgsurface& v) { v.circlebyradius(s, filled, cx, cy, r, f); });
                break;
            }
            case 14: {
                const TColor s = in.color();
                const bool filled = in.flag();
                const extended cx = in.number(), cy = in.number(), px = in.number(),
                               py = in.number();
                const TColor f = in.color();
                call(pdf, "circle", false, [&] { pdf.circle(s, filled, cx, cy, px, py, f); });
                break;
            }
            case 15:
            case 16: {
                const bool rotated = op % 20 == 16;
                const TColor s = in.color();
                const bool filled = in.flag();
                const extended x1 = in.number(), y1 = in.number(), x2 = in.number(),
                               y2 = in.number();
                const TColor f = in.color();
                const extended angle = rotated ? in.number() : 0;
                call(pdf, rotated ? "rotatedellips" : "ellips", false, [&] {
                    if (rotated) {
                        pdf.rotatedellips(s, filled, x1, y1, x2, y2, f, angle);
                    } else {
                        pdf.ellips(s, filled, x1, y1, x2, y2, f);
                    }
                });
                break;
            }
            case 17:
            case 18:
            case 19: {
                const int which = op % 20 - 17;
                const TColor s = in.color();
                const bool filled = in.flag();
                const extended cx = in.number(), cy = in.number(), rx = in.number(),
                               ry = in.number(), a0 = in.number(), a1 = in.number();
                const TColor f = in.color();
                static constexpr std::array<const char*, 3> names = {"arc", "chord", "pie"};
                call(
                    pdf, names[which], false,
                    [&] {
                        if (which == 0) {
                            pdf.arc(s, cx, cy, rx, ry, a0, a1);
                        } else if (which == 1) {
                            pdf.chord(s, filled, cx, cy, rx, ry, a0, a1, f);
                        } else {
                            pdf.pie(s, filled, cx, cy, rx, ry, a0, a1, f);
                        }
                    },
                    drawnothing);
                break;
            }
#endif
            default:
                break;
        }
    }
}

}  // namespace

void runwriterprogram(const std::uint8_t* data, std::size_t size)
{
    decoder in(data, size);
    runlinesleft = maxrunlines;
    tpdf pdf;
    svgsurface svgpage;
    svg = &svgpage;
    for (int document = 0; document < maxdocuments && (document == 0 || !in.done()); ++document) {
        if (document > 0 && in.flag()) {
            pdf.clear();
            if (!pdf.linelist().empty()) {
                fault("clear left lines in the buffer");
            }
        }
        const extended w = in.number(), h = in.number(), l = in.number(), r = in.number(),
                       b = in.number(), t = in.number();
        if (!call(pdf, "begindoc", true, [&] { pdf.begindoc(w, h, l, r, b, t); })) {
            // The writer refused the window; go on with one it takes, so the
            // program still has a document to draw into.
            call(pdf, "begindoc", true, [&] { pdf.begindoc(684, 1044, 0, 19, 0, 29); });
        }
        onsvg("begindoc", [&](svgsurface& s) { s.begindoc(w, h, l, r, b, t); });
        expectation expected;
        runops(pdf, in, expected);
        call(pdf, "enddoc", false, [&] { pdf.enddoc(); });
        onsvg("enddoc", [&](svgsurface& s) { s.enddoc(); });
        checkdocument(pdf, expected);
        checksvg();
    }
}
