// The logarithmic and the probability papers rendered by pdftoppm: their
// scales measured on the page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "papers/papers.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

struct logpapercase {
    const char* name;
    drawpaper draw;
};

const logpapercase logpapers[] = {{"log", drawlogpaper}, {"loglog", drawloglogpaper}};

}  // namespace

// 254 dpi: one millimetre is ten pixels.
namespace {

constexpr int dpi = 254;

// Page rows of the distinct main horizontal lines, top first: y = Y(v, d) cm.
std::vector<double> mainrows()
{
    std::vector<double> rows;
    for (int d = 3; d >= 0; --d) {
        for (int n = (d == 3 ? 10 : 9); n >= 1; --n) {
            const double y = (std::log10(n) + d) * 27 / 24 * 6 + 1;
            rows.push_back((29 - y) * 100);
        }
    }
    return rows;
}

std::vector<double> maincolumns()
{
    std::vector<double> columns;
    for (int d = 0; d <= 2; ++d) {
        for (int n = 1; n <= (d == 2 ? 10 : 9); ++n) {
            columns.push_back(((std::log10(n) + d) * 22.7 / 24 * 6 + 1) * 100);
        }
    }
    return columns;
}

// The middle of a heavy (2 px) run is half a pixel after its centre pixel index.
void expectheavyruns(const std::vector<testutil::darkrun>& runs, const std::vector<double>& at,
                     double decadelength, std::size_t linesperdecade)
{
    ASSERT_EQ(runs.size(), at.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_NEAR(runs[i].centre + 0.5, at[i], 1.0) << "line " << i;
        EXPECT_GE(runs[i].width, 2) << "line " << i;
    }
    for (std::size_t i = linesperdecade; i < runs.size(); i += linesperdecade) {
        EXPECT_NEAR(std::fabs(runs[i].centre - runs[i - linesperdecade].centre), decadelength, 1.0);
    }
}

}  // namespace

TEST(LogPapers, RenderedDecadesAreWhereTheScaleSays)
{
    testutil::fixeddate date;
    testutil::tempdir dir;
    for (const logpapercase& f : logpapers) {
        SCOPED_TRACE(f.name);
        tpdf pdf;
        f.draw(pdf, clBlack);
        const std::string path = dir.file(std::string(f.name) + ".pdf");
        testutil::writefile(path, pdf.text());
        const testutil::grayimage page = testutil::render(path, dpi);
        ASSERT_NEAR(page.width, 1900, 1);
        ASSERT_NEAR(page.height, 2900, 1);
        // x = 0.9 cm: only the main horizontal lines reach left of the grid.
        expectheavyruns(testutil::darkrunsincolumn(page, 90), mainrows(), 675, 9);
        if (f.draw == drawloglogpaper) {
            // y = 0.9 cm: only the main vertical lines reach below the grid.
            expectheavyruns(testutil::darkrunsinrow(page, 2810), maincolumns(), 567.5, 9);
        }
    }
}

TEST(NormalPaper, RenderedScaleIsSymmetricAboutThePageCentre)
{
    testutil::fixeddate date;
    testutil::tempdir dir;
    tpdf pdf;
    drawnormalpaper(pdf, clBlack);
    const std::string path = dir.file("normaal.pdf");
    testutil::writefile(path, pdf.text());
    const testutil::grayimage page = testutil::render(path, 254);
    ASSERT_NEAR(page.width, 2900, 1);
    ASSERT_NEAR(page.height, 1900, 1);

    // y = 0.9 cm: only the 24 heavy labelled lines reach below the grid.
    const auto runs = testutil::darkrunsinrow(page, 1900 - 90);
    ASSERT_EQ(runs.size(), 24u);
    for (const testutil::darkrun& r : runs) {
        EXPECT_GE(r.width, 2);
    }
    // A heavy run of two pixels is centred half a pixel after its first pixel's index.
    const double centre = page.width / 2.0;
    const double fifty = runs[12].centre + 0.5;
    const double one = runs[5].centre + 0.5;
    const double ninetynine = runs[19].centre + 0.5;
    EXPECT_NEAR(fifty, 1450, 1.0);
    EXPECT_NEAR(fifty, centre, 1.0);
    EXPECT_NEAR(one, 605.534, 1.0);
    EXPECT_NEAR(ninetynine, 2294.466, 1.0);
    EXPECT_NEAR((one + ninetynine) / 2, centre, 1.0);
    EXPECT_NEAR(ninetynine - fifty, fifty - one, 1.0);
}
