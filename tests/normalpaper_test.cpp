#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "papers/papers.h"
#include "testutil.h"

using namespace tarvelin;

using testutil::contentlines;
using testutil::count;
using testutil::countending;

namespace {

std::vector<std::string> drawn(TColor color = clBlack)
{
    tpdf pdf;
    drawnormalpaper(pdf, color);
    return contentlines(pdf.text());
}

struct labelledline {
    const char* text;
    const char* line;   // page x of the line
    const char* lower;  // page x of the label below the grid
    const char* upper;  // page x of the label above it, at the mirrored place
};

// Page x in points from the centre, for each labelled percentage in order.
const labelledline labelled[] = {
    {"0.01", "-382.6790", "-388.3480", "377.0100"},
    {"0.05", "-338.5880", "-344.2570", "332.9190"},
    {"0.1", "-317.9780", "-322.2300", "313.7260"},
    {"0.2", "-296.1570", "-300.4090", "291.9050"},
    {"0.5", "-265.0470", "-269.2990", "260.7950"},
    {"1", "-239.3760", "-240.7940", "237.9590"},
    {"2", "-211.3260", "-212.7440", "209.9090"},
    {"5", "-169.2520", "-170.6690", "167.8350"},
    {"10", "-131.8690", "-134.7040", "129.0340"},
    {"20", "-86.6010", "-89.4357", "83.7664"},
    {"30", "-53.9597", "-56.7943", "51.1250"},
    {"40", "-26.0689", "-28.9035", "23.2342"},
    {"50", "0", "-2.8346", "-2.8346"},
    {"60", "26.0689", "23.2342", "-28.9035"},
    {"70", "53.9597", "51.1250", "-56.7943"},
    {"80", "86.6010", "83.7664", "-89.4357"},
    {"90", "131.8690", "129.0340", "-134.7040"},
    {"95", "169.2520", "166.4170", "-172.0870"},
    {"98", "211.3260", "208.4920", "-214.1610"},
    {"99", "239.3760", "236.5420", "-242.2110"},
    {"99.8", "296.1570", "290.4870", "-301.8260"},
    {"99.9", "317.9780", "312.3090", "-323.6480"},
    {"99.95", "338.5880", "331.5020", "-345.6750"},
    {"99.99", "382.6790", "375.5920", "-389.7650"},
};

std::string negated(const std::string& x)
{
    return x.front() == '-' ? x.substr(1) : "-" + x;
}

}  // namespace

TEST(NormalPaper, CountsOfLinesLabelsWidthsAndColours)
{
    const auto lines = drawn();
    EXPECT_EQ(count(lines, "S"), 318u);
    EXPECT_EQ(countending(lines, " m"), 318u);
    EXPECT_EQ(count(lines, "BT"), 48u);
    EXPECT_EQ(countending(lines, " Td"), 48u);
    EXPECT_EQ(countending(lines, " w"), 2u);
    EXPECT_EQ(count(lines, "1 g"), 25u);
    EXPECT_EQ(count(lines, "0 g"), 24u);
    EXPECT_EQ(countending(lines, " G") + countending(lines, " RG"), 0u);

    ASSERT_EQ(lines.at(1), "0.5669 w");
    const auto hair = std::find(lines.begin(), lines.end(), "0.0028 w");
    ASSERT_NE(hair, lines.end());
    EXPECT_EQ(*(hair - 1), "ET");
    EXPECT_EQ(std::count(lines.begin(), hair, "S"), 42);
    EXPECT_EQ(*(hair + 1), "1 g");
}

// Every labelled line, its label below the grid and the same text above it
// at the mirrored place, in table order.
TEST(NormalPaper, LabelledLinesWithBothLabels)
{
    std::vector<std::string> expected;
    bool first = true;
    for (const labelledline& l : labelled) {
        if (!first) {
            expected.push_back("1 g");
        }
        first = false;
        const std::string shown = std::string("(") + l.text + ") Tj";
        for (const std::string& s :
             {std::string(l.line) + " -245.1970 m", std::string(l.line) + " 245.1970 l",
              std::string("S"), std::string("0 g"), std::string("BT"), std::string("/F5 7 Tf"),
              std::string(l.lower) + " -255.1180 Td", shown, std::string("ET"), std::string("BT"),
              std::string("/F5 7 Tf"), std::string(l.upper) + " 249.4490 Td", shown,
              std::string("ET")}) {
            expected.push_back(s);
        }
    }
    expected.push_back("0.0028 w");

    const auto lines = drawn();
    const auto start = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(start, lines.end());
    ASSERT_GE(lines.end() - start, static_cast<long>(expected.size()));
    // Before it: the 18 horizontal centimetre lines, the last at y = 18.
    EXPECT_EQ(*(start - 2), "382.6770 240.9450 l");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(start[static_cast<long>(i)], expected[i]) << "line " << i;
    }
}

// Set E draws each probability at its place and then at the mirrored place.
TEST(NormalPaper, PairedHairlinesAreMirrorImages)
{
    const auto lines = drawn();
    // Page x of each vertical hairline, from y = 1 up to y = 18.
    std::vector<std::string> starts;
    const auto hair = std::find(lines.begin(), lines.end(), "0.0028 w");
    for (auto it = hair; it + 1 < lines.end(); ++it) {
        const std::string x = it->substr(0, it->find(' '));
        if (*it == x + " -240.9450 m" && it[1] == x + " 240.9450 l") {
            starts.push_back(x);
        }
    }
    ASSERT_EQ(starts.size(), 29u + 76u);
    const std::vector<std::string> paired(starts.end() - 76, starts.end());
    for (std::size_t i = 0; i < paired.size(); i += 2) {
        EXPECT_EQ(paired[i + 1], negated(paired[i])) << "pair " << i / 2;
        EXPECT_EQ(paired[i].front(), '-') << "pair " << i / 2;  // left of the centre first
    }
    // The first pair is 3 %, the last 0.15 %, just after 0.02 % to 0.09 %.
    EXPECT_EQ(paired.front(), "-193.5300");
    EXPECT_EQ(paired[paired.size() - 18], "-364.2670");
    EXPECT_EQ(paired.back(), "305.3740");
    // Set D's middle line, p = 0.5, is the centre.
    EXPECT_EQ(starts[14], "0");
}

TEST(NormalPaper, ColourReachesEveryLineAndLabel)
{
    constexpr TColor blue = 0xFF0000;
    const auto lines = drawn(blue);
    EXPECT_EQ(lines.at(2), "0 0 1 RG");
    EXPECT_EQ(lines.at(3), "1 g");
    EXPECT_EQ(count(lines, "0 0 1 RG"), 1u);
    EXPECT_EQ(count(lines, "0 0 1 rg"), 24u);
    EXPECT_EQ(count(lines, "1 g"), 25u);
}
