// The page writer's line buffer and its memo of coordinate texts: what they
// keep must never show in the document.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pdf/axis.h"
#include "pdf/numtext.h"
#include "pdf/pdfgen.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

// The page text of a world coordinate from the axis's extended mapping alone.
std::string pagetext(long double value, long double low, long double high, long double pagesize)
{
    return coordtext(pageaxis(low, high, pagesize).page(value));
}

std::vector<std::string> content(const tpdf& pdf)
{
    return testutil::contentlines(pdf.text());
}

}  // namespace

TEST(LineBuffer, PathLinesFollowTheWindowOfTheirOwnDocument)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 0, 19, 0, 29);
    pdf.drawline(clBlack, false, 1, 1, 2, 2);
    // The same world values again under another window.
    pdf.begindoc(100, 200, -5, 5, -1, 1);
    pdf.drawline(clBlack, false, 1, 1, 2, 2);
    pdf.enddoc();
    const long double width = (100 * 10) / 12.7L;
    const long double height = (200 * 10) / 12.7L;
    const std::vector<std::string> lines = content(pdf);
    const std::vector<std::string> expected = {
        "1 0 0 1 39.3701 78.7402 cm",
        "0.5669 w",
        "1 g",
        pagetext(1, -5, 5, width) + " " + pagetext(1, -1, 1, height) + " m",
        pagetext(2, -5, 5, width) + " " + pagetext(2, -1, 1, height) + " l",
        "S",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines[3], "7.8740 78.7402 m");
}

TEST(LineBuffer, RepeatedAndNewCoordinatesAllMapExactly)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    const long double width = (684 * 10) / 12.7L;
    const long double height = (1044 * 10) / 12.7L;
    // A small pool, so that values come back after others pushed them out.
    const long double pool[] = {1, 28, 0.1L, 9.5L, 14.5L, 18, 2.25L, -3, 1e-9L};
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::vector<std::string> expected = {"1 g"};
    for (int i = 0; i < 2000; ++i) {
        const long double x1 = pool[pick(random)];
        const long double y1 = pool[pick(random)];
        const long double x2 = i % 3 == 0 ? x1 : pool[pick(random)];
        const long double y2 = static_cast<long double>(i % 290) / 10;
        pdf.drawline(clBlack, false, x1, y1, x2, y2);
        expected.push_back(pagetext(x1, 19, 0, width) + " " + pagetext(y1, 0, 29, height) + " m");
        expected.push_back(pagetext(x2, 19, 0, width) + " " + pagetext(y2, 0, 29, height) + " l");
        expected.push_back("S");
    }
    pdf.enddoc();
    std::vector<std::string> lines = content(pdf);
    lines.erase(lines.begin(), lines.begin() + 2);  // centre and width
    EXPECT_EQ(lines, expected);
}

TEST(LineBuffer, AFailedCoordinateAddsNothingAndLeavesNoTrace)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    pdf.drawline(clBlack, false, 1, 1, 18, 1);
    const std::string before = pdf.text();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_THROW(pdf.drawline(clBlack, false, 5, 5, nan, 5), EInvalidOp);
    EXPECT_THROW(pdf.drawline(0xFF, true, 5, 5, 6, nan), EInvalidOp);
    EXPECT_THROW(pdf.moveto(nan, 1), EInvalidOp);
    EXPECT_EQ(pdf.text(), before);
    pdf.drawline(clBlack, false, 5, 5, 5, 5);
    const std::vector<std::string>& lines = pdf.linelist();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "127.5590 -269.2910 m");
    EXPECT_EQ(lines[lines.size() - 2], "127.5590 -269.2910 l");
}

TEST(LineBuffer, ColourAndDashLinesComeBeforeThePathTheyBelongTo)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    pdf.drawline(clBlack, false, 1, 1, 18, 1);
    pdf.drawline(clBlack, false, 1, 2, 18, 2);
    pdf.drawline(0x0000FF, false, 1, 3, 18, 3);
    pdf.drawline(0x0000FF, true, 1, 4, 18, 4);
    pdf.startpath(0x0000FF, 0x808080, 1, 5);
    pdf.lineto(18, 5);
    pdf.endpath(false, true);
    pdf.drawline(clBlack, false, 1, 6, 18, 6);
    const std::vector<std::string> expected = {
        "1 0 0 1 269.2910 411.0240 cm",
        "0.5669 w",
        "1 g",
        "240.9450 -382.6770 m",
        "-240.9450 -382.6770 l",
        "S",
        "240.9450 -354.3310 m",
        "-240.9450 -354.3310 l",
        "S",
        "1 0 0 RG",
        "240.9450 -325.9840 m",
        "-240.9450 -325.9840 l",
        "S",
        "[2 2] 0 d",
        "240.9450 -297.6380 m",
        "-240.9450 -297.6380 l",
        "S",
        "[] 0 d",
        "0.502 g",
        "240.9450 -269.2910 m",
        "-240.9450 -269.2910 l",
        "B",
        "0 G",
        "1 g",
        "240.9450 -240.9450 m",
        "-240.9450 -240.9450 l",
        "S",
    };
    const std::vector<std::string>& all = pdf.linelist();
    EXPECT_EQ(testutil::splitlines(pdf.text()), all);
    const std::vector<std::string> tail(all.end() - static_cast<long>(expected.size()), all.end());
    EXPECT_EQ(tail, expected);
}

TEST(LineBuffer, LineListFollowsClearAndNewLines)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    const std::size_t framelines = pdf.linelist().size();
    EXPECT_EQ(pdf.linelist().back(), "0.5669 w");
    pdf.clear();
    EXPECT_TRUE(pdf.linelist().empty());
    EXPECT_EQ(pdf.text(), "");
    pdf.moveto(9.5L, 14.5L);
    pdf.lineto(1, 1);
    EXPECT_EQ(pdf.linelist(), (std::vector<std::string>{"0 0 m", "240.9450 -382.6770 l"}));
    EXPECT_EQ(pdf.text(), "0 0 m\r\n240.9450 -382.6770 l\r\n");
    EXPECT_GT(framelines, 100u);
}

TEST(LineBuffer, EnddocOnAClearedWriterLooksOnlyAtWhatIsLeft)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(684, 1044, 19, 0, 0, 29);
    pdf.clear();
    pdf.enddoc();
    // Only enddoc's own lines remain, all outside any stream: the length
    // object's header is the one header found, and the table has one entry.
    const std::vector<std::string>& lines = pdf.linelist();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "endstream");
    EXPECT_EQ(lines[2], "21 0 obj");
    EXPECT_EQ(lines[5], "xref");
    EXPECT_EQ(lines[6], "0 2");
    EXPECT_EQ(lines[11], "/Size 2");
    EXPECT_EQ(lines[15], "startxref");
    EXPECT_EQ(lines[16], "44");  // the five lines before "xref"
}
