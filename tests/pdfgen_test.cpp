#include "pdf/pdfgen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "papers/callernames.h"
#include "testutil.h"

namespace {

using testutil::contentlines;
using testutil::count;
using testutil::splitlines;

using lines = std::vector<std::string>;

// The lines an operation appended to the writer.
class recorder {
public:
    explicit recorder(tpdf& writer) : pdf(writer), mark(writer.linelist().size()) {}
    lines appended()
    {
        const auto& all = pdf.linelist();
        lines out(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
        mark = all.size();
        return out;
    }

private:
    tpdf& pdf;
    std::size_t mark;
};

// A window in which page coordinates equal world coordinates.
void unitwindow(tpdf& pdf)
{
    pdf.begindoc(127, 127, -50, 50, -50, 50);
}

class Writer : public ::testing::Test {
protected:
    testutil::fixeddate date;
    tpdf pdf;
};

TEST_F(Writer, EmptyPortraitDocumentFrame)
{
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    pdf.enddoc();
    const std::string doc = pdf.text();
    const lines all = splitlines(doc);

    const lines head = {"%PDF-1.1",
                        "%\xE2\xE3\xCF\xD3",
                        "1 0 obj",
                        "<<",
                        "/CreationDate (D:19700101000000)",
                        "/Producer (Zolvyr)",
                        ">>",
                        "endobj",
                        "2 0 obj",
                        "<<",
                        "/Type /Catalog",
                        "/Pages 3 0 R",
                        ">>",
                        "endobj",
                        "3 0 obj",
                        "<<",
                        "/Type /Pages",
                        "/Count 1",
                        "/MediaBox [0 0 538.5830 822.0470]",
                        "/Kids [ 19 0 R ]",
                        ">>",
                        "endobj",
                        "4 0 obj",
                        "<<",
                        "/Type /Font",
                        "/Subtype /Type1",
                        "/Name /F1",
                        "/BaseFont /Courier",
                        "/Encoding /WinAnsiEncoding",
                        ">>",
                        "endobj"};
    ASSERT_GE(all.size(), head.size());
    EXPECT_EQ(lines(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    // The fourteen fonts, each with its resource name and the same encoding.
    const char* basefonts[] = {
        "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
        "Symbol",      "ZapfDingbats"};
    for (int f = 0; f < 14; ++f) {
        const std::size_t at = 22 + static_cast<std::size_t>(f) * 9;
        EXPECT_EQ(all[at], std::to_string(f + 4) + " 0 obj");
        EXPECT_EQ(all[at + 4], "/Name /F" + std::to_string(f + 1));
        EXPECT_EQ(all[at + 5], std::string("/BaseFont /") + basefonts[f]);
        EXPECT_EQ(all[at + 6], "/Encoding /WinAnsiEncoding");
    }
    const lines tail = {"18 0 obj",
                        "<<",
                        "/Font <<",
                        "/F1 4 0 R",
                        "/F2 5 0 R",
                        "/F3 6 0 R",
                        "/F4 7 0 R",
                        "/F5 8 0 R",
                        "/F6 9 0 R",
                        "/F7 10 0 R",
                        "/F8 11 0 R",
                        "/F9 12 0 R",
                        "/F10 13 0 R",
                        "/F11 14 0 R",
                        "/F12 15 0 R",
                        "/F13 16 0 R",
                        "/F14 17 0 R",
                        ">>",
                        "/ProcSet [ /PDF /Text ]",
                        ">>",
                        "endobj",
                        "19 0 obj",
                        "<<",
                        "/Type /Page",
                        "/Parent 3 0 R",
                        "/Resources 18 0 R",
                        "/Contents 20 0 R",
                        ">>",
                        "endobj",
                        "20 0 obj",
                        "<<",
                        "/Length 21 0 R",
                        ">>",
                        "stream",
                        "1 0 0 1 269.2910 411.0240 cm",
                        "0.5669 w",
                        "endstream",
                        "endobj",
                        "21 0 obj",
                        "40",
                        "endobj",
                        "xref",
                        "0 22",
                        "0000000000 65535 f"};
    const auto at = std::find(all.begin(), all.end(), "18 0 obj");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(lines(at, at + static_cast<std::ptrdiff_t>(tail.size())), tail);

    EXPECT_EQ(doc.find("1 0 obj"), 17u);
    EXPECT_EQ(doc.substr(doc.size() - 7), "%%EOF\r\n");
    EXPECT_EQ(count(all, "/Info 1 0 R "), 1u);
    EXPECT_EQ(count(all, "/Size 22"), 1u);
}

// Every cross-reference entry and startxref against the real byte offsets.
void expectxrefmatches(const std::string& doc)
{
    const lines all = splitlines(doc);
    const auto xref = std::find(all.begin(), all.end(), "xref");
    ASSERT_NE(xref, all.end());
    ASSERT_EQ(*(xref + 1), "0 22");
    for (int n = 1; n <= 21; ++n) {
        const std::string entry = *(xref + 2 + n);
        ASSERT_EQ(entry.size(), 18u);
        EXPECT_EQ(entry.substr(10), " 00000 n");
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        const std::string header = std::to_string(n) + " 0 obj\r\n";
        EXPECT_EQ(doc.compare(offset, header.size(), header), 0) << "object " << n;
        EXPECT_TRUE(offset == 0 || doc.compare(offset - 2, 2, "\r\n") == 0);
    }
    const auto startxref = std::find(all.begin(), all.end(), "startxref");
    ASSERT_NE(startxref, all.end());
    EXPECT_EQ(doc.compare(std::stoul(*(startxref + 1)), 6, "xref\r\n"), 0);
}

TEST_F(Writer, CrossReferenceOffsetsAreExact)
{
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    for (int i = 0; i < 50; ++i) {
        pdf.drawline(static_cast<TColor>(i * 0x10305), i % 2 == 0, i, 1, i, 28);
    }
    pdf.textout("not an obj header: 1 0 obj", "F5", 3, 3, 8, 0x0000FF, 0);
    pdf.enddoc();
    expectxrefmatches(pdf.text());

    // The stream length counts every content line with its CR LF.
    const std::string doc = pdf.text();
    const std::size_t data = doc.find("stream\r\n") + 8;
    const std::size_t end = doc.find("endstream\r\n");
    const lines all = splitlines(doc);
    const auto length = std::find(all.begin(), all.end(), "21 0 obj") + 1;
    EXPECT_EQ(std::stoul(*length), end - data);
}

TEST_F(Writer, LandscapeSizes)
{
    pdf.begindoc(1044, 684, 0, 29, 0, 19);
    pdf.enddoc();
    const lines all = splitlines(pdf.text());
    EXPECT_EQ(count(all, "/MediaBox [0 0 822.0470 538.5830]"), 1u);
    EXPECT_EQ(count(all, "1 0 0 1 411.0240 269.2910 cm"), 1u);
    expectxrefmatches(pdf.text());
}

TEST_F(Writer, BegindocTwiceStartsAfresh)
{
    tpdf fresh;
    fresh.begindoc(684, 1044, 19, 0, 0, 29);
    fresh.drawline(0, false, 1, 1, 2, 2);
    fresh.enddoc();

    pdf.begindoc(100, 100, 0, 1, 0, 1);
    pdf.drawline(0x00FF00, false, 0.1L, 0.1L, 0.2L, 0.2L);
    pdf.textout("x", "F1", 0.5L, 0.5L, 12, 0x123456, 0);
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    // The cache is back at black: the black line writes only the white fill.
    pdf.drawline(0, false, 1, 1, 2, 2);
    pdf.enddoc();
    EXPECT_EQ(pdf.text(), fresh.text());
}

TEST_F(Writer, ClearEmptiesTheBuffer)
{
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    pdf.clear();
    EXPECT_TRUE(pdf.linelist().empty());
    EXPECT_EQ(pdf.text(), "");
}

TEST_F(Writer, CoordinateMapping)
{
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    recorder r(pdf);
    const struct {
        extended x, y;
        const char* line;
    } cases[] = {
        {1, 1, "240.9450 -382.6770 m"},
        {9.5L, 14.5L, "0 0 m"},            // the centre writes "0"
        {19, 0, "-269.2910 -411.0240 m"},  // the left and bottom edges
        {0, 29, "269.2910 411.0240 m"},
        {-1, 30, "297.6380 439.3700 m"},  // outside the window: not clipped
    };
    for (const auto& c : cases) {
        pdf.moveto(c.x, c.y);
        EXPECT_EQ(r.appended(), lines{c.line});
    }
    pdf.lineto(1.1L, 28);
    EXPECT_EQ(r.appended(), lines{"238.1100 382.6770 l"});
    pdf.addlinetopath(1, 1, 18, 1);
    EXPECT_EQ(r.appended(), (lines{"240.9450 -382.6770 m", "-240.9450 -382.6770 l"}));
}

TEST_F(Writer, StrokeAndFillColours)
{
    unitwindow(pdf);
    recorder r(pdf);
    const struct {
        TColor color;
        const char* stroke;
        const char* fill;
    } cases[] = {
        {0xFFFFFF, "1 G", "1 g"},
        {0x808080, "0.502 G", "0.502 g"},
        {0x0000FF, "1 0 0 RG", "1 0 0 rg"},
        {0xFF0000, "0 0 1 RG", "0 0 1 rg"},
        {0x336699, "0.6 0.4 0.2 RG", "0.6 0.4 0.2 rg"},
        {0x01000000, "0 G", "0 g"},         // the top byte is ignored
        {clBtnFace, "0.941 G", "0.941 g"},  // a system colour resolves to RGB
    };
    // Twice: the writer keeps the lines of recent colours, and a colour that
    // comes back after others must give the same lines again.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            pdf.startpath(c.color, c.color, 0, 0);
            EXPECT_EQ(r.appended(), (lines{c.stroke, c.fill, "0 0 m"})) << std::hex << c.color;
        }
    }
}

TEST_F(Writer, ColourCache)
{
    unitwindow(pdf);
    recorder r(pdf);
    pdf.startpath(0, 0, 1, 1);  // black is the page's starting colour
    EXPECT_EQ(r.appended(), lines{"1.0000 1.0000 m"});
    pdf.startpath(0x0000FF, 0x00FF00, 1, 1);
    EXPECT_EQ(r.appended(), (lines{"1 0 0 RG", "0 1 0 rg", "1.0000 1.0000 m"}));
    pdf.startpath(0x0000FF, 0x00FF00, 1, 1);
    EXPECT_EQ(r.appended(), lines{"1.0000 1.0000 m"});
    pdf.startpath(0x0000FF, 0xFFFFFF, 1, 1);  // only the fill changes
    EXPECT_EQ(r.appended(), (lines{"1 g", "1.0000 1.0000 m"}));
    // A system colour and the colour it stands for are different keys.
    pdf.startpath(clBtnFace, 0xFFFFFF, 1, 1);
    EXPECT_EQ(r.appended(), (lines{"0.941 G", "1.0000 1.0000 m"}));
    pdf.startpath(0xF0F0F0, 0xFFFFFF, 1, 1);
    EXPECT_EQ(r.appended(), (lines{"0.941 G", "1.0000 1.0000 m"}));
}

TEST_F(Writer, EndpathLetters)
{
    unitwindow(pdf);
    recorder r(pdf);
    const struct {
        bool closed, filled;
        const char* letter;
    } cases[] = {{false, false, "S"}, {false, true, "B"}, {true, false, "s"}, {true, true, "b"}};
    for (const auto& c : cases) {
        pdf.endpath(c.closed, c.filled);
        EXPECT_EQ(r.appended(), lines{c.letter});
    }
}

TEST_F(Writer, Drawline)
{
    unitwindow(pdf);
    recorder r(pdf);
    pdf.drawline(0, false, 0, 0, 30, 40);
    EXPECT_EQ(r.appended(), (lines{"1 g", "0 0 m", "30.0000 40.0000 l", "S"}));
    pdf.drawline(0, false, 1, 2, 3, 4);
    EXPECT_EQ(r.appended(), (lines{"1.0000 2.0000 m", "3.0000 4.0000 l", "S"}));
    pdf.drawline(0x0000FF, true, 1, 2, 3, 4);
    EXPECT_EQ(r.appended(), (lines{"[2 2] 0 d", "1 0 0 RG", "1.0000 2.0000 m", "3.0000 4.0000 l",
                                   "S", "[] 0 d"}));
}

TEST_F(Writer, Linewidth)
{
    unitwindow(pdf);
    recorder r(pdf);
    const struct {
        extended width;
        const char* line;
    } cases[] = {
        {2, "0.5669 w"}, {0.01L, "0.0028 w"}, {1, "0.2835 w"}, {0, "0.0000 w"}, {-2, "-0.5669 w"}};
    for (const auto& c : cases) {
        pdf.linewidth(c.width);
        EXPECT_EQ(r.appended(), lines{c.line});
    }
}

TEST_F(Writer, TextObjects)
{
    unitwindow(pdf);
    recorder r(pdf);
    pdf.textout("2", "F5", 10, 20, 8, 0, 0);
    EXPECT_EQ(r.appended(), (lines{"BT", "/F5 8 Tf", "10.0000 20.0000 Td", "(2) Tj", "ET"}));
    // A quarter turn in extended precision: the cosine prints without a sign.
    pdf.textout("10", "F5", 10, 20, 8, 0, 1.5707963267948966193L);
    EXPECT_EQ(r.appended(),
              (lines{"BT", "/F5 8 Tf", "0.0000 1.0000 -1.0000 0.0000 10.0000 20.0000 Tm", "(10) Tj",
                     "ET"}));
    // Any angle but exactly 0 writes a matrix, however small.
    pdf.textout("", "F1", 0, 0, 12, 0, 1e-9L);
    EXPECT_EQ(r.appended(),
              (lines{"BT", "/F1 12 Tf", "1.0000 0.0000 0.0000 1.0000 0 0 Tm", "() Tj", "ET"}));
    // Clockwise: the sine column is negative.
    pdf.textout("a", "F9", 0, 0, 7, 0, -0.5L);
    EXPECT_EQ(r.appended()[2], "0.8776 -0.4794 0.4794 0.8776 0 0 Tm");
    pdf.textout2("r", "F14", 1, 1, 0, 9, 0, 0);
    EXPECT_EQ(r.appended(),
              (lines{"BT", "/F14 9 Tf", "1.0000 1.0000 Td", "0.0000 Ts", "(r) Tj", "ET"}));
    pdf.textout2("r", "F2", 1, 1, -3.25L, 9, 0, 0);
    EXPECT_EQ(r.appended()[3], "-3.2500 Ts");
    // The font line follows the size as well as the font, there and back.
    pdf.textout("s", "F2", 1, 1, 10, 0, 0);
    EXPECT_EQ(r.appended()[1], "/F2 10 Tf");
    pdf.textout("s", "F2", 1, 1, 9, 0, 0);
    EXPECT_EQ(r.appended()[1], "/F2 9 Tf");
}

// A turned label's matrix is kept for the angles that came before: after
// more angles than it keeps, in any order, each label still gets its own.
TEST_F(Writer, TurnedLabelsKeepTheirOwnMatrixOverManyAngles)
{
    unitwindow(pdf);
    recorder r(pdf);
    std::vector<long double> angles;
    for (int i = 1; i <= 1500; ++i) {
        angles.push_back(0.00419L * i - 3.1L);
    }
    const auto matrixof = [&](long double a) {
        pdf.textout("x", "F5", 0, 0, 6, 0, a);
        return r.appended().at(2);
    };
    std::vector<std::string> first;
    for (const long double a : angles) {
        first.push_back(matrixof(a));
        char want[80];
        std::snprintf(want, sizeof want, "%.4Lf %.4Lf %.4Lf %.4Lf 0 0 Tm", std::cos(a), std::sin(a),
                      -std::sin(a), std::cos(a));
        EXPECT_EQ(first.back(), want) << static_cast<double>(a);
    }
    // Backwards, then every seventh: kept ones and ones pushed out since.
    for (std::size_t i = angles.size(); i-- > 0;) {
        EXPECT_EQ(matrixof(angles[i]), first[i]) << i;
    }
    for (std::size_t i = 0; i < angles.size(); i += 7) {
        EXPECT_EQ(matrixof(angles[i]), first[i]) << i;
        EXPECT_EQ(matrixof(angles[angles.size() - 1 - i]), first[angles.size() - 1 - i]) << i;
    }
}

TEST_F(Writer, TextColourGoesThroughTheFillCache)
{
    unitwindow(pdf);
    recorder r(pdf);
    pdf.drawline(0x0000FF, false, 0, 0, 1, 1);  // stroke red, fill white
    r.appended();
    pdf.textout("a", "F5", 0, 0, 8, 0x0000FF, 0);
    EXPECT_EQ(r.appended().front(), "1 0 0 rg");
    pdf.textout("b", "F5", 0, 0, 8, 0x0000FF, 0);
    EXPECT_EQ(r.appended().front(), "BT");
    // Text sets only the fill colour: the stroke stays red, so no stroke line.
    pdf.drawline(0x0000FF, false, 0, 0, 1, 1);
    EXPECT_EQ(r.appended().front(), "1 g");
}

TEST_F(Writer, TextIsEscapedAndEncoded)
{
    unitwindow(pdf);
    recorder r(pdf);
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a(b)c", "(a\\(b\\)c) Tj"},
        {"back\\slash", "(back\\\\slash) Tj"},
        {") Tj ET 0 0 m 500 500 l S BT (", "(\\) Tj ET 0 0 m 500 500 l S BT \\() Tj"},
        {"line\nbreak\r", "(line\\012break\\015) Tj"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "(caf\xE9 \x80) Tj"},  // é and € in WinAnsi
        {"\xE2\x88\x9A \xF0\x9F\x98\x80", "(? ?) Tj"},      // no WinAnsi code
        {"\xFF\xFE", "(?\?) Tj"},                           // not UTF-8
    };
    // Over and over, in turns longer and shorter than the writer keeps texts
    // for: each label has its own literal whatever came before.
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            pdf.textout(c.text, "F5", 0, 0, 8, 0, 0);
            EXPECT_EQ(r.appended()[3], c.shown) << c.text;
        }
        for (int k = 0; k < 4 + 4 * round; ++k) {
            pdf.textout("(" + std::to_string(k) + ")", "F5", 0, 0, 8, 0, 0);
            EXPECT_EQ(r.appended()[3], "(\\(" + std::to_string(k) + "\\)) Tj");
        }
    }
}

TEST_F(Writer, UnknownFontIsRefusedAndAppendsNothing)
{
    unitwindow(pdf);
    recorder r(pdf);
    for (const char* font : {"F0", "F15", "f5", "Helvetica", "F5 99 Tf", "", "F5\n"}) {
        EXPECT_THROW(pdf.textout("x", font, 0, 0, 8, 0x00FF00, 0), EInvalidFont) << font;
        EXPECT_TRUE(r.appended().empty());
    }
    // The refused call left the cache alone: green is still a change.
    pdf.textout("x", "F5", 0, 0, 8, 0x00FF00, 0);
    EXPECT_EQ(r.appended().front(), "0 1 0 rg");
}

TEST_F(Writer, NonFiniteNumbersThrowBeforeAppending)
{
    const extended nan = std::numeric_limits<extended>::quiet_NaN();
    const extended inf = std::numeric_limits<extended>::infinity();
    unitwindow(pdf);
    recorder r(pdf);
    EXPECT_THROW(pdf.moveto(nan, 0), EMathError);
    EXPECT_THROW(pdf.lineto(0, inf), EMathError);
    EXPECT_THROW(pdf.addlinetopath(0, 0, 1, nan), EMathError);
    EXPECT_THROW(pdf.startpath(0x0000FF, 0x0000FF, 0, nan), EMathError);
    EXPECT_THROW(pdf.drawline(0x0000FF, true, 0, 0, -inf, 0), EMathError);
    EXPECT_THROW(pdf.linewidth(nan), EMathError);
    EXPECT_THROW(pdf.linewidth(std::numeric_limits<extended>::max()), EOverflow);
    EXPECT_THROW(pdf.textout("x", "F5", 0, 0, 8, 0x0000FF, inf), EMathError);
    EXPECT_THROW(pdf.textout2("x", "F5", 0, 0, nan, 8, 0x0000FF, 0), EMathError);
    // Finite input whose page value overflows.
    EXPECT_THROW(pdf.moveto(std::numeric_limits<extended>::max(), 0), EOverflow);
    EXPECT_TRUE(r.appended().empty());
    // None of them touched the colour cache.
    pdf.drawline(0x0000FF, false, 0, 0, 1, 1);
    EXPECT_EQ(r.appended().front(), "1 0 0 RG");

    const std::string before = pdf.text();
    EXPECT_THROW(pdf.begindoc(nan, 100, 0, 1, 0, 1), EMathError);
    EXPECT_EQ(pdf.text(), before);
}

// From a million on the fixed text takes the form 1E6, which is no PDF
// number: viewers read "1E6 0 m" as an unknown operator and a broken move.
TEST_F(Writer, NumbersAMillionOrMoreAreRefusedBeforeAppending)
{
    unitwindow(pdf);
    recorder r(pdf);
    EXPECT_THROW(pdf.moveto(999999.5L, 0), EOverflow);  // rounds up to a million
    EXPECT_THROW(pdf.lineto(0, -1234567), EOverflow);
    EXPECT_THROW(pdf.drawline(0x0000FF, true, 0, 0, 1, 2e6L), EOverflow);
    EXPECT_THROW(pdf.startpath(0x0000FF, 0x0000FF, 1e6L, 0), EOverflow);
    EXPECT_THROW(pdf.linewidth(1e6L * 254 / 72), EOverflow);
    EXPECT_THROW(pdf.textout("x", "F5", 0, 3e7L, 8, 0x0000FF, 0), EOverflow);
    EXPECT_THROW(pdf.textout2("x", "F5", 0, 0, 1e6L, 8, 0x0000FF, 0), EOverflow);
    // Both corners can be written, the width between them cannot.
    EXPECT_THROW(pdf.rectangle(0x0000FF, true, -999999, 0, 999999, 1, 0x0000FF), EOverflow);
    EXPECT_TRUE(r.appended().empty());
    pdf.drawline(0x0000FF, false, 0, 0, 1, 1);  // the cache was not touched
    EXPECT_EQ(r.appended().front(), "1 0 0 RG");

    // The largest numbers that are still written come out as plain decimals.
    pdf.moveto(999999.4L, -999999.4L);
    pdf.linewidth(999999.4L * 254 / 72);
    EXPECT_EQ(r.appended(), (lines{"999999.0000 -999999.0000 m", "999999.0000 w"}));

    const std::string before = pdf.text();
    EXPECT_THROW(pdf.begindoc(1.27e6L, 100, 0, 1, 0, 1), EOverflow);  // a million points wide
    EXPECT_EQ(pdf.text(), before);

    pdf.endpath(false, false);
    pdf.enddoc();
    testutil::tempdir dir;
    testutil::writefile(dir.file("edge.pdf"), pdf.text());
    EXPECT_EQ(testutil::qpdfproblems(dir.file("edge.pdf")), "");
}

TEST_F(Writer, SameBytesUnderACommaLocale)
{
    const auto draw = [](tpdf& p) {
        p.begindoc(684, 1044, 0, 19, 0, 29);
        p.drawline(0x336699, true, 0.8L, 3.03195L, 18, 3.03195L);
        p.linewidth(0.01L);
        p.textout("0.5", "F5", 0.7L, 2.93195L, 8, 0x336699, 1.5707963267948966193L);
        p.textout2("x", "F5", 1, 1, 2.5L, 8, 0x336699, 0);
        p.enddoc();
    };
    draw(pdf);
    const std::string inc = pdf.text();
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    tpdf other;
    draw(other);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(other.text(), inc);
}

TEST(CreationDate, FollowsSourceDateEpoch)
{
    {
        testutil::fixeddate date("1700000000");  // 2023-11-14 22:13:20 UTC
        tpdf pdf;
        pdf.begindoc(684, 1044, 19, 0, 0, 29);
        EXPECT_EQ(pdf.linelist()[4], "/CreationDate (D:20231114221320)");
    }
    for (const char* bad : {"", "1.5", "12abc", "-1", " 5", "99999999999999999999"}) {
        testutil::fixeddate date(bad);
        tpdf pdf;
        EXPECT_THROW(pdf.begindoc(684, 1044, 19, 0, 0, 29), std::runtime_error) << bad;
        EXPECT_TRUE(pdf.linelist().empty());
    }
}

TEST(CreationDate, LocalTimeWithoutSourceDateEpoch)
{
    testutil::fixeddate date;
    ::unsetenv("SOURCE_DATE_EPOCH");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    const std::string line = pdf.linelist()[4];
    ASSERT_EQ(line.size(), std::string("/CreationDate (D:YYYYMMDDHHMMSS)").size());
    EXPECT_EQ(line.substr(0, 17), "/CreationDate (D:");
    EXPECT_EQ(line.find_first_not_of("0123456789", 17), 31u);
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    EXPECT_EQ(line.substr(17, 4), std::to_string(parts.tm_year + 1900));
}

}  // namespace
