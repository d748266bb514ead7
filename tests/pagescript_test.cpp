// The benchmarks' peer libraries draw our pages from a list of steps read
// back out of our own documents. These tests hold that list to the document:
// every paper, in black and in a colour, written back from the steps line by
// line, must give the content stream it was read from, numbers compared as
// values.
#include "bench/pagescript.h"

#include <gtest/gtest.h>

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "papers/callernames.h"
#include "papers/papers.h"

namespace {

// A number as its shortest round-trip text, so "0.5000" and "0.5" agree.
std::string value(double v)
{
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// One content line with each number token in that form; other tokens, and
// a label's literal, as they are.
std::string normalized(std::string_view line)
{
    if (!line.empty() && line.front() == '(') {
        return std::string(line);
    }
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        const std::string_view word = line.substr(i, end - i);
        double v = 0;
        const auto [ptr, error] = std::from_chars(word.data(), word.data() + word.size(), v);
        out += !out.empty() ? " " : "";
        out +=
            error == std::errc() && ptr == word.data() + word.size() ? value(v) : std::string(word);
        i = end + 1;
    }
    return out;
}

// The content stream's lines after the centring, normalized.
std::vector<std::string> contentlines(const std::string& document)
{
    const std::size_t start = document.find("\r\nstream\r\n") + 10;
    const std::size_t end = document.find("\r\nendstream\r\n");
    std::vector<std::string> lines;
    std::string_view content(document.data() + start, end - start);
    content.remove_prefix(content.find("\r\n") + 2);  // the cm line
    while (!content.empty()) {
        const std::size_t eol = content.find("\r\n");
        lines.push_back(normalized(content.substr(0, eol)));
        content.remove_prefix(eol == std::string_view::npos ? content.size() : eol + 2);
    }
    return lines;
}

// Writes the steps back as content lines.
struct writer {
    std::vector<std::string> lines;

    std::string colour(const bench::pagecolor& c, const char* gray, const char* rgb)
    {
        if (c.gray) {
            return value(c.red) + gray;
        }
        return value(c.red) + " " + value(c.green) + " " + value(c.blue) + rgb;
    }
    void width(double w) { lines.push_back(value(w) + " w"); }
    void stroke(const bench::pagecolor& c) { lines.push_back(colour(c, " G", " RG")); }
    void fill(const bench::pagecolor& c) { lines.push_back(colour(c, " g", " rg")); }
    void dash(bool on) { lines.emplace_back(on ? "[2 2] 0 d" : "[] 0 d"); }
    void line(double x1, double y1, double x2, double y2)
    {
        lines.push_back(value(x1) + " " + value(y1) + " m");
        lines.push_back(value(x2) + " " + value(y2) + " l");
        lines.push_back("S");
    }
    void drawpath(const bench::pagestep& s)
    {
        for (const bench::pathpart& p : s.parts) {
            std::string text;
            for (int i = 0; i < (p.op == 'c' ? 6 : 2); ++i) {
                text += value(p.v[i]) + " ";
            }
            lines.push_back(text + p.op);
        }
        lines.emplace_back(1, s.paint);
    }
    void text(const bench::pagestep& s)
    {
        const double* m = s.value;
        lines.push_back("BT");
        lines.push_back(std::string(s.symbol ? "/F13 " : "/F5 ") + std::to_string(s.size) + " Tf");
        if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) {
            lines.push_back(value(m[4]) + " " + value(m[5]) + " Td");
        } else {
            std::string matrix;
            for (int i = 0; i < 6; ++i) {
                matrix += value(m[i]) + " ";
            }
            lines.push_back(matrix + "Tm");
        }
        std::string shown = "(";
        for (const char c : s.text) {
            if (c == '\\' || c == '(' || c == ')') {
                shown += '\\';
            }
            shown += c;
        }
        lines.push_back(shown + ") Tj");
        lines.push_back("ET");
    }
};

TEST(PageScript, EveryPaperReadsBackToItsContentStream)
{
    for (const tarvelin::paperkind& paper : tarvelin::everypaper()) {
        for (const TColor color : {clBlack, TColor{0x336699}}) {
            SCOPED_TRACE(std::string(paper.name) + (color == clBlack ? " black" : " blue"));
            tpdf pdf;
            paper.draw(pdf, color);
            const std::string document = pdf.text();
            const bench::pagescript script = bench::readpage(document);
            writer back;
            bench::replay(script, back);
            EXPECT_EQ(back.lines, contentlines(document));
            EXPECT_GT(script.lines, 80U);
            // The peers centre the page as the cm line does, to its six digits.
            EXPECT_NEAR(script.originx * 2, script.width, 1e-3);
            EXPECT_NEAR(script.originy * 2, script.height, 1e-3);
        }
    }
}

TEST(PageScript, RefusesWhatItCannotReplay)
{
    tpdf pdf;
    pdf.begindoc(100, 100, 0, 1, 0, 1);
    pdf.textout("tab\there", "F5", 0, 0, 8, clBlack, 0);  // an octal escape
    pdf.enddoc();
    EXPECT_THROW(bench::readpage(pdf.text()), std::runtime_error);

    pdf.begindoc(100, 100, 0, 1, 0, 1);
    pdf.textout("bold", "F6", 0, 0, 8, clBlack, 0);  // a font the peers are not given
    pdf.enddoc();
    EXPECT_THROW(bench::readpage(pdf.text()), std::runtime_error);

    // Curves are read, as one path of four, and replayed only by a sink that draws paths.
    pdf.begindoc(100, 100, 0, 1, 0, 1);
    pdf.circle(clBlack, false, 0.5L, 0.5L, 0.7L, 0.5L, clWhite);
    pdf.enddoc();
    const bench::pagescript circle = bench::readpage(pdf.text());
    EXPECT_EQ(circle.lines, 4U);
    struct linesonly {
        void width(double) {}
        void stroke(const bench::pagecolor&) {}
        void fill(const bench::pagecolor&) {}
        void line(double, double, double, double) {}
        void text(const bench::pagestep&) {}
    } sink;
    EXPECT_THROW(bench::replay(circle, sink), std::runtime_error);

    EXPECT_THROW(bench::readpage("not a document"), std::runtime_error);
}

// cairo and Qt take the labels as UTF-8: the papers' en dash (WinAnsi 0x96)
// and their Symbol letters must come out as the characters they show.
TEST(PageScript, LabelsInUtf8)
{
    EXPECT_EQ(bench::labelutf8("1 \x96 F (%)", false), "1 \u2013 F (%)");
    EXPECT_EQ(bench::labelutf8("\xb5m \xe9", false), "\u00b5m \u00e9");
    EXPECT_EQ(bench::labelutf8("b", true), "\u03b2");
    EXPECT_EQ(bench::labelutf8("hsm", true), "\u03b7\u03c3\u03bc");
    EXPECT_THROW(bench::labelutf8("\x81", false), std::runtime_error);
    EXPECT_THROW(bench::labelutf8("B", true), std::runtime_error);

    tpdf pdf;
    pdf.begindoc(100, 100, 0, 1, 0, 1);
    pdf.textout("a \u2013 b", "F5", 0, 0, 8, clBlack, 0);
    pdf.enddoc();
    EXPECT_EQ(bench::readpage(pdf.text()).steps.back().utf8, "a \u2013 b");
}

}  // namespace
