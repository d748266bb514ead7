// The millimetre paper saved to a file, as qpdf reads it and as pdftoppm
// renders it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "papers/papers.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

class SavedMillimeterPaper : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new testutil::tempdir;
        testutil::fixeddate date;
        tpdf pdf;
        drawmillimeterpaper(pdf, clBlack);
        pdf.savetofile(dir->file("millimeter.pdf"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static testutil::tempdir* dir;
};
testutil::tempdir* SavedMillimeterPaper::dir = nullptr;

TEST_F(SavedMillimeterPaper, PassesQpdfCheck)
{
    EXPECT_EQ(testutil::qpdfproblems(dir->file("millimeter.pdf")), "");
}

// At 254 dpi one millimetre is ten pixels; heavy lines are two pixels wide
// and the hairlines one.
std::vector<double> heavycentres(const std::vector<testutil::darkrun>& runs)
{
    std::vector<double> centres;
    for (const auto& r : runs) {
        if (r.width >= 2) {
            centres.push_back(r.centre);
        }
    }
    return centres;
}

TEST_F(SavedMillimeterPaper, RenderedGridGeometry)
{
    const testutil::grayimage page = testutil::render(dir->file("millimeter.pdf"), 254);
    ASSERT_NEAR(page.width, 1900, 1);
    ASSERT_NEAR(page.height, 2900, 1);

    // A row between two millimetre lines, and a column likewise.
    const auto vertical = heavycentres(testutil::darkrunsinrow(page, 1445));
    const auto horizontal = heavycentres(testutil::darkrunsincolumn(page, 955));
    ASSERT_EQ(vertical.size(), 18u);
    ASSERT_EQ(horizontal.size(), 28u);
    for (std::size_t i = 1; i < vertical.size(); ++i) {
        EXPECT_NEAR(vertical[i] - vertical[i - 1], 100, 1) << "vertical line " << i;
    }
    for (std::size_t i = 1; i < horizontal.size(); ++i) {
        EXPECT_NEAR(horizontal[i] - horizontal[i - 1], 100, 1) << "horizontal line " << i;
    }
    EXPECT_NEAR(vertical.back() - vertical.front(), 1700, 1);
    EXPECT_NEAR(horizontal.back() - horizontal.front(), 2700, 1);
    // A margin of one centimetre on every side.
    EXPECT_NEAR(vertical.front(), 100, 1);
    EXPECT_NEAR(horizontal.front(), 100, 1);

    // Between two centimetre lines lie nine hairlines, a millimetre apart.
    const auto runs = testutil::darkrunsinrow(page, 1445);
    int hairlines = 0;
    for (const auto& r : runs) {
        if (r.width == 1 && r.centre > vertical[0] + 1 && r.centre < vertical[1] - 1) {
            EXPECT_NEAR(std::fmod(r.centre - vertical[0], 10.0), 0, 1);
            ++hairlines;
        }
    }
    EXPECT_EQ(hairlines, 9);
}

}  // namespace
