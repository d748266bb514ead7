// What the probability papers' tests read their documents with: the lines
// and labels of a content stream, the fits of samples to a straight line,
// the rendered page, the words pdftotext finds, every variant of the papers
// and the tool run on them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run.h"
#include "papers/papers.h"
#include "stats/icnorm.h"
#include "testutil.h"

namespace probpapers {

using namespace tarvelin;

constexpr double pointspercm = 72 / 2.54;
constexpr double heavy = 0.5669;
constexpr double hair = 0.0028;

// One stroked line of the content stream, in points from the page centre.
struct segment {
    double x1, y1, x2, y2;
    double width;
    bool dashed;
    [[nodiscard]] bool vertical() const { return x1 == x2; }
    [[nodiscard]] bool horizontal() const { return y1 == y2; }
    [[nodiscard]] double length() const { return std::hypot(x2 - x1, y2 - y1); }
};

// One text of the content stream, and the line drawn last before it.
struct label {
    std::string text;
    double x, y;
    int size;
    bool upwards;
    std::optional<std::size_t> after;
};

struct drawing {
    std::vector<segment> lines;
    std::vector<label> labels;
};

using testutil::endswith;
using testutil::operands;

// A label as a scale's value: the writer's en dash (0x96) is a minus, the
// Symbol font's b is beta, and texts that are no value nor a name the tests
// look for (the papers' titles) are none.
inline std::optional<std::string> scaletext(std::string text, bool symbol)
{
    if (symbol) {
        return text == "b" ? std::optional<std::string>("beta") : std::nullopt;
    }
    if (text == "E") {
        return text;
    }
    if (!text.empty() && text[0] == '\x96') {
        text = "-" + text.substr(1);
    }
    std::size_t used = 0;
    try {
        static_cast<void>(std::stod(text, &used));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return used == text.size() ? std::optional<std::string>(text) : std::nullopt;
}

// Reads back what the page shows: the lines with their width and dash, the
// labels of its scales with their place, font size and direction.
inline drawing readback(const std::string& document)
{
    drawing d;
    double width = 0;
    bool dashed = false;
    double mx = 0, my = 0, lx = 0, ly = 0;
    label text{};
    bool symbol = false;
    for (const std::string& l : testutil::contentlines(document)) {
        if (endswith(l, " w")) {
            width = operands(l).at(0);
        } else if (l == "[2 2] 0 d") {
            dashed = true;
        } else if (l == "[] 0 d") {
            dashed = false;
        } else if (endswith(l, " m") && l.find("BT") == std::string::npos) {
            const auto n = operands(l);
            mx = n.at(0);
            my = n.at(1);
        } else if (endswith(l, " l")) {
            const auto n = operands(l);
            lx = n.at(0);
            ly = n.at(1);
        } else if (l == "S") {
            d.lines.push_back({mx, my, lx, ly, width, dashed});
        } else if (l == "BT") {
            text = {};
            if (!d.lines.empty()) {
                text.after = d.lines.size() - 1;
            }
        } else if (endswith(l, " Tf")) {
            text.size = static_cast<int>(operands(l.substr(l.find(' '))).at(0));
            symbol = l.rfind("/F13 ", 0) == 0;
        } else if (endswith(l, " Td")) {
            const auto n = operands(l);
            text.x = n.at(0);
            text.y = n.at(1);
        } else if (endswith(l, " Tm")) {
            const auto n = operands(l);
            text.upwards = n.at(0) == 0 && n.at(1) == 1;
            text.x = n.at(4);
            text.y = n.at(5);
        } else if (endswith(l, " Tj")) {
            text.text = l.substr(1, l.rfind(')') - 1);
        } else if (l == "ET") {
            if (const auto value = scaletext(text.text, symbol)) {
                text.text = *value;
                d.labels.push_back(text);
            }
        }
    }
    return d;
}

inline drawing drawn(const std::function<void(tpdf&)>& draw)
{
    tpdf pdf;
    draw(pdf);
    return readback(pdf.text());
}

struct sample {
    double g;   // the transformed value
    double at;  // its place on the page, in points
};

// Fits at = a + b g over the samples and gives the largest distance of any
// sample from the fitted line, in points.
inline double worstresidual(const std::vector<sample>& s, double* slope = nullptr)
{
    double sg = 0, sa = 0, sgg = 0, sga = 0;
    for (const sample& p : s) {
        sg += p.g;
        sa += p.at;
        sgg += p.g * p.g;
        sga += p.g * p.at;
    }
    const double n = static_cast<double>(s.size());
    const double b = (n * sga - sg * sa) / (n * sgg - sg * sg);
    const double a = (sa - b * sg) / n;
    double worst = 0;
    for (const sample& p : s) {
        worst = std::max(worst, std::abs(a + b * p.g - p.at));
    }
    if (slope != nullptr) {
        *slope = b;
    }
    return worst;
}

inline double percentvalue(const std::string& text)
{
    return std::stod(text) / 100;
}

inline double weibully(double f)
{
    return std::log(-std::log1p(-f));
}

inline double gumbely(double f)
{
    return -std::log(-std::log(f));
}

// The Weibull paper's 63.2 % is the line of the scale parameter, F = 1 - 1/e.
inline double weibullf(const std::string& text)
{
    return text == "63.2" ? -std::expm1(-1.0) : percentvalue(text);
}

// Decade labels 2 ... 10 in drawing order, with the decade they are in: the
// decades are drawn one after the other, each ending with its 10.
inline std::vector<sample> decadesamples(const drawing& d,
                                         const std::function<bool(const label&)>& pick, bool across)
{
    std::vector<sample> s;
    int decade = 0;
    for (const label& l : d.labels) {
        if (!pick(l) || !l.after) {
            continue;
        }
        const segment& line = d.lines[*l.after];
        const double n = std::stod(l.text);
        s.push_back({std::log(n) + decade * std::log(10.0), across ? line.x1 : line.y1});
        if (l.text == "10") {
            ++decade;
        }
    }
    return s;
}

// Values a user knows the ruling of one decade by: main lines 1 to 10, fine
// lines by tenths to 3, by fifths to 5, by halves to 10.
inline std::vector<double> decaderuling(int decades, double first)
{
    std::set<double> values;
    for (int d = 0; d < decades; ++d) {
        const double p = first * std::pow(10.0, d);
        for (int n = 1; n <= 10; ++n) {
            values.insert(n * p);
        }
        for (int j = 11; j <= 29; ++j) {
            values.insert(j / 10.0 * p);
        }
        for (int j = 16; j <= 24; ++j) {
            values.insert(j / 5.0 * p);
        }
        for (int j = 11; j <= 19; ++j) {
            values.insert(j / 2.0 * p);
        }
    }
    // Equal values from different sums are one line.
    std::vector<double> out;
    for (const double v : values) {
        if (out.empty() || std::abs(v / out.back() - 1) > 1e-9) {
            out.push_back(v);
        }
    }
    return out;
}

// A scale read as a user reads it: the ruled lines at their known values,
// and a value between two lines placed in proportion between them.
struct ruledscale {
    std::vector<double> values;
    std::vector<double> places;
    [[nodiscard]] double place(double v) const
    {
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (v <= values[i]) {
                const double t = (v - values[i - 1]) / (values[i] - values[i - 1]);
                return places[i - 1] + t * (places[i] - places[i - 1]);
            }
        }
        ADD_FAILURE() << v << " is beyond the scale";
        return 0;
    }
};

inline ruledscale ruled(std::vector<double> places, std::vector<double> values)
{
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places.size(), values.size()) << "lines of the scale against its ruling";
    places.resize(std::min(places.size(), values.size()));
    values.resize(places.size());
    return {values, places};
}

// The place of a labelled line.
inline std::optional<double> labelledplace(const drawing& d, const std::string& text,
                                           const std::function<bool(const label&)>& pick,
                                           bool across)
{
    for (const label& l : d.labels) {
        if (l.text == text && pick(l) && l.after) {
            const segment& line = d.lines[*l.after];
            return across ? line.x1 : line.y1;
        }
    }
    return std::nullopt;
}

// The largest distance of the points from the straight line fitted to them.
inline double offline(const std::vector<std::pair<double, double>>& points)
{
    std::vector<sample> s;
    for (const auto& [x, y] : points) {
        s.push_back({x, y});
    }
    double slope = 0;
    const double vertical = worstresidual(s, &slope);
    return vertical / std::sqrt(1 + slope * slope);
}

const double quantileprobabilities[] = {0.01, 0.10, 0.50, 0.90, 0.99};
const char* const quantilelabels[] = {"1", "10", "50", "90", "99"};

inline bool below(const label& l)
{
    return !l.upwards && l.y < 0;
}

constexpr int dpi = 254;

// Page points from the centre to pixels from the top left corner.
inline double pixelx(const testutil::grayimage& page, double x)
{
    return page.width / 2.0 + x * dpi / 72;
}

inline double pixely(const testutil::grayimage& page, double y)
{
    return page.height / 2.0 - y * dpi / 72;
}

inline bool havetool(const char* tool)
{
    return testutil::run(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

inline testutil::grayimage renderedpage(const testutil::tempdir& dir, const std::string& name,
                                        const std::function<void(tpdf&)>& draw, drawing& lines)
{
    tpdf pdf;
    draw(pdf);
    lines = readback(pdf.text());
    const std::string path = dir.file(name + ".pdf");
    testutil::writefile(path, pdf.text());
    return testutil::render(path, dpi);
}

// The run of dark pixels in the row nearest to a place, if any is within 2 px.
inline std::optional<testutil::darkrun> runnear(const std::vector<testutil::darkrun>& runs,
                                                double at)
{
    std::optional<testutil::darkrun> best;
    for (const testutil::darkrun& r : runs) {
        if (std::abs(r.centre - at) <= 2 &&
            (!best || std::abs(r.centre - at) < std::abs(best->centre - at))) {
            best = r;
        }
    }
    return best;
}

// Share of dark pixels along a row from one column to another.
inline double darkshare(const testutil::grayimage& page, int row, int from, int to)
{
    int dark = 0;
    for (int x = from; x < to; ++x) {
        dark += page.at(x, row) < 128 ? 1 : 0;
    }
    return static_cast<double>(dark) / (to - from);
}

// The row of a horizontal line: the darkest of the rows it may cover.
inline int linerow(const testutil::grayimage& page, double y, int from, int to)
{
    const int centre = static_cast<int>(std::lround(pixely(page, y)));
    int best = centre;
    for (int r = centre - 2; r <= centre + 2; ++r) {
        if (darkshare(page, r, from, to) > darkshare(page, best, from, to)) {
            best = r;
        }
    }
    return best;
}

struct word {
    std::string text;
    double xmin, ymin, xmax, ymax;
};

struct textpage {
    double width = 0, height = 0;
    std::vector<word> words;
};

inline double attribute(const std::string& line, const std::string& name)
{
    const auto at = line.find(name + "=\"");
    return at == std::string::npos ? NAN : std::stod(line.substr(at + name.size() + 2));
}

// The words pdftotext finds, in the order they are drawn.
inline textpage wordsof(const std::string& path)
{
    const auto r = testutil::run("pdftotext -raw -bbox " + testutil::shellquote(path) + " -");
    EXPECT_EQ(r.status, 0) << r.output;
    textpage page;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) {
            page.width = attribute(line, "width");
            page.height = attribute(line, "height");
        } else if (const auto open = line.find("<word "); open != std::string::npos) {
            const auto start = line.find('>', open) + 1;
            page.words.push_back({line.substr(start, line.find("</word>") - start),
                                  attribute(line, "xMin"), attribute(line, "yMin"),
                                  attribute(line, "xMax"), attribute(line, "yMax")});
        }
    }
    return page;
}

// A word as readback gives the label: pdftotext gives the writer's en dash
// and the Symbol font's beta as UTF-8.
inline std::string readas(std::string text)
{
    if (text.rfind("\u2013", 0) == 0) {
        text = "-" + text.substr(std::string_view("\u2013").size());
    }
    return text == "\u03b2" ? "beta" : text;
}

struct variant {
    std::string name;
    const paperkind* paper;
    paperoptions options;
    pageoptions page;
    double margin;  // points kept free of ink; 0 on a paper's own page

    void draw(tpdf& pdf, TColor colour) const { paper->draw(pdf, colour, page, options); }
};

// Every paper as it is and at every decade count it takes, on its own page,
// on A5 and on Letter, where it fits.
inline std::vector<variant> variants()
{
    std::vector<variant> v;
    const std::pair<const char*, pageoptions> pages[] = {
        {"", {}},
        {"-a5", {parsepagesize("a5"), {}, {}}},
        {"-letter", {parsepagesize("letter"), {}, {}}}};
    for (const auto& [size, page] : pages) {
        const double margin = page.ownpage() ? 0 : defaultmargin * pointspercm / 10;
        for (const paperkind& p : everypaper()) {
            std::vector<std::pair<std::string, paperoptions>> counts = {{"", {}}};
            for (int n = 1; n <= 6 && p.decadescales() > 0; ++n) {
                counts.push_back({"-" + std::to_string(n), {n, n}});
                if (p.decadescales() == 2) {
                    counts.push_back(
                        {"-" + std::to_string(n) + "x" + std::to_string(7 - n), {7 - n, n}});
                }
            }
            // The probability papers' titles in Dutch too, and the normal
            // paper with its titles.
            if (p.drawwith != nullptr) {
                paperoptions dutch;
                dutch.words.lang = language::dutch;
                dutch.titles = true;
                counts.push_back({p.titledfield != nullptr ? "-titles-nl" : "-nl", dutch});
            }
            for (const auto& [count, options] : counts) {
                try {
                    static_cast<void>(p.frame(page, options));
                } catch (const pageerror&) {
                    continue;
                }
                v.push_back({std::string(p.name) + count + size, &p, options, page, margin});
            }
        }
    }
    return v;
}

struct clirun {
    int status;
    std::string out;
    std::string err;
};

inline clirun tool(const testutil::tempdir& dir, std::vector<std::string> args)
{
    testutil::fixeddate date;
    args.insert(args.begin(), {"-d", dir.path()});
    std::ostringstream out;
    std::ostringstream err;
    const int status = runcli(args, out, err, [](const std::string&) { return true; });
    return {status, out.str(), err.str()};
}

}  // namespace probpapers
