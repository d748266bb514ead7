#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "papers/papers.h"
#include "testutil.h"

using namespace tarvelin;

using testutil::contentlines;
using testutil::count;
using testutil::countending;

namespace {

std::vector<std::string> drawn(drawpaper draw, TColor color = clBlack)
{
    tpdf pdf;
    draw(pdf, color);
    return contentlines(pdf.text());
}

// Index of the first occurrence of the run of lines, or npos.
std::size_t find(const std::vector<std::string>& lines, const std::vector<std::string>& run)
{
    const auto at = std::search(lines.begin(), lines.end(), run.begin(), run.end());
    return at == lines.end() ? std::string::npos : static_cast<std::size_t>(at - lines.begin());
}

std::vector<std::string> labels(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& l : lines) {
        if (l.size() > 5 && l.front() == '(' && l.ends_with(") Tj")) {
            texts.push_back(l.substr(1, l.size() - 5));
        }
    }
    return texts;
}

// 2 to 10, once per decade.
std::vector<std::string> decadelabels(int decades)
{
    std::vector<std::string> texts;
    for (int d = 0; d < decades; ++d) {
        for (int n = 2; n <= 10; ++n) {
            texts.push_back(std::to_string(n));
        }
    }
    return texts;
}

struct paperfacts {
    const char* name;
    drawpaper draw;
    std::size_t strokes;
    std::size_t heavystrokes;  // before the switch to hairlines
    std::size_t labels;
    std::vector<std::string> labeltexts;
};

const std::vector<paperfacts>& logpapers()
{
    static const std::vector<paperfacts> facts = {
        {"log", drawlogpaper, 389, 58, 36, decadelabels(4)},
        {"loglog", drawloglogpaper, 350, 70, 63, decadelabels(3 + 4)},
    };
    return facts;
}

}  // namespace

TEST(LogPapers, CountsOfLinesLabelsWidthsAndColours)
{
    for (const paperfacts& f : logpapers()) {
        SCOPED_TRACE(f.name);
        const auto lines = drawn(f.draw);
        EXPECT_EQ(count(lines, "S"), f.strokes);
        EXPECT_EQ(countending(lines, " m"), f.strokes);
        EXPECT_EQ(countending(lines, " l"), f.strokes);
        EXPECT_EQ(count(lines, "BT"), f.labels);
        EXPECT_EQ(count(lines, "ET"), f.labels);
        EXPECT_EQ(countending(lines, " w"), 2u);
        EXPECT_EQ(count(lines, "1 g"), f.labels + 1);
        EXPECT_EQ(count(lines, "0 g"), f.labels);
        EXPECT_EQ(countending(lines, " G") + countending(lines, " RG"), 0u);
        EXPECT_EQ(labels(lines), f.labeltexts);

        // The hairline width follows the last label of the heavy lines.
        ASSERT_EQ(lines.at(1), "0.5669 w");
        const auto hair = std::find(lines.begin(), lines.end(), "0.0028 w");
        ASSERT_NE(hair, lines.end());
        EXPECT_EQ(*(hair - 1), "ET");
        EXPECT_EQ(std::count(lines.begin(), hair, "S"), static_cast<long>(f.heavystrokes));
        EXPECT_EQ(std::count(hair, lines.end(), "BT"), 0);
    }
}

TEST(LogPapers, ColourReachesEveryLineAndLabel)
{
    constexpr TColor red = 0x0000FF;
    for (const paperfacts& f : logpapers()) {
        SCOPED_TRACE(f.name);
        const auto lines = drawn(f.draw, red);
        EXPECT_EQ(lines.at(2), "1 0 0 RG");
        EXPECT_EQ(lines.at(3), "1 g");
        EXPECT_EQ(count(lines, "1 0 0 RG"), 1u);
        EXPECT_EQ(count(lines, "1 0 0 rg"), f.labels);
        EXPECT_EQ(count(lines, "0 g"), 0u);
    }
}

// Set B, decade 0, n = 2: the line from x = 0.8 and its upward label.
TEST(LogPaper, SecondMainLineAndItsLabel)
{
    const auto lines = drawn(drawlogpaper);
    const std::vector<std::string> expected = {
        "S",  // the n = 1 line before it has no label: the fill colour stays white
        "-246.6140 -325.0790 m",
        "240.9450 -325.0790 l",
        "S",
        "0 g",
        "BT",
        "/F5 8 Tf",
        "0.0000 1.0000 -1.0000 0.0000 -249.4490 -327.9130 Tm",
        "(2) Tj",
        "ET",
        "1 g",
        "-246.6140 -291.3850 m",
    };
    EXPECT_NE(find(lines, expected), std::string::npos);
}

TEST(LogPaper, TopMainLineMeetsTheEndsOfTheVerticals)
{
    const auto lines = drawn(drawlogpaper);
    EXPECT_NE(find(lines, {"-246.6140 382.6770 m", "240.9450 382.6770 l", "S"}), std::string::npos);
    // First line of the document: the leftmost centimetre line, x = 1.
    EXPECT_NE(find(lines, {"0.5669 w", "1 g", "-240.9450 -382.6770 m", "-240.9450 382.6770 l"}),
              std::string::npos);
}

// Set E, decade 0, n = 2, then the label and the next line's colour.
TEST(LogLogPaper, SecondMainVerticalAndItsLabel)
{
    const auto lines = drawn(drawloglogpaper);
    const std::vector<std::string> expected = {
        "-192.5190 -388.3460 m",
        "-192.5190 382.6770 l",
        "S",
        "0 g",
        "BT",
        "/F5 8 Tf",
        "-195.3540 -396.8500 Td",
        "(2) Tj",
        "ET",
        "1 g",
    };
    EXPECT_NE(find(lines, expected), std::string::npos);
}

// The horizontal scale spans 17.025 cm: its last line stands right of the
// ends of the horizontal lines at x = 18.
TEST(LogLogPaper, LastMainVerticalIsBeyondTheHorizontals)
{
    const auto lines = drawn(drawloglogpaper);
    EXPECT_NE(find(lines, {"241.6540 -388.3460 m", "241.6540 382.6770 l", "S", "0 g"}),
              std::string::npos);
    EXPECT_GT(count(lines, "240.9450 -382.6770 l"), 0u);
    EXPECT_EQ(countending(lines, "241.6540 382.6770 l"), 1u);
}
