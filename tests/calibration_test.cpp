// The calibration page and the correction measured on it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "pagegeometry.h"
#include "papers/papers.h"
#include "process.h"
#include "testutil.h"

namespace {

using namespace tarvelin;

using namespace pagegeometry;

std::string drawnon(const paperkind& paper, const pageoptions& page)
{
    const testutil::fixeddate date;
    tpdf pdf;
    paper.draw(pdf, clBlack, page);
    return pdf.text();
}

// The places of the ticks of the bottom ruler (vertical lines reaching below
// the ruler's line) and of the side ruler (horizontal ones reaching left of it).
struct rulers {
    segment bottom{};
    segment side{};
    std::vector<double> bottomticks;
    std::vector<double> sideticks;
};

rulers readrulers(const drawn& d)
{
    rulers r;
    // The rulers' own lines come first.
    if (d.segments.size() < 2) {
        ADD_FAILURE() << "no rulers drawn";
        return r;
    }
    r.bottom = d.segments[0];
    r.side = d.segments[1];
    for (std::size_t i = 2; i < d.segments.size(); ++i) {
        const segment& s = d.segments[i];
        if (s.vertical() && std::fabs(s.y1 - r.bottom.y1) < 1e-6 && s.y2 < s.y1) {
            r.bottomticks.push_back(s.x1);
        } else if (s.horizontal() && std::fabs(s.x1 - r.side.x1) < 1e-6 && s.x2 < s.x1) {
            r.sideticks.push_back(s.y1);
        }
    }
    return r;
}

// Each ruler is as long as its text says, to 0.001 pt, its millimetre ticks
// true from end to end, and nothing crosses the margin.
TEST(CalibrationPage, RulersAreAsLongAsTheyClaim)
{
    const testutil::tempdir dir;
    for (const char* size : {"", "a5", "a4", "letter", "tabloid", "191x289.2", "300x200"}) {
        SCOPED_TRACE(size);
        pageoptions page;
        if (*size != '\0') {
            page.size = parsepagesize(size);
        }
        const paperkind& paper = *findpaper("calibration");
        const std::string path = dir.file(paper.filenamefor(page));
        testutil::writefile(path, drawnon(paper, page));
        EXPECT_EQ(testutil::qpdfproblems(path), "");

        const std::string text =
            testutil::run("pdftotext " + testutil::shellquote(path) + " -").output;
        std::smatch m;
        const std::string flat = std::regex_replace(text, std::regex("\\s+"), " ");
        ASSERT_TRUE(std::regex_search(
            flat, m,
            std::regex("The ruler along the bottom is (\\d+) mm long, 0 to (\\d+) cm; the ruler up "
                       "the left side is (\\d+) mm long, 0 to (\\d+) cm\\.")))
            << flat;
        const double across = std::stod(m[1]);
        const double along = std::stod(m[3]);
        EXPECT_EQ(std::stod(m[2]) * 10, across);
        EXPECT_EQ(std::stod(m[4]) * 10, along);
        EXPECT_NE(flat.find("--measured " + m[1].str() + "," + m[3].str()), std::string::npos);

        const drawn d = readback(testutil::readfile(path));
        const rulers r = readrulers(d);
        ASSERT_TRUE(r.bottom.horizontal());
        ASSERT_TRUE(r.side.vertical());
        EXPECT_NEAR(std::fabs(r.bottom.x2 - r.bottom.x1), across * ptpermm, 0.001);
        EXPECT_NEAR(std::fabs(r.side.y2 - r.side.y1), along * ptpermm, 0.001);
        // They meet at their 0.
        EXPECT_NEAR(r.bottom.x1, r.side.x1, 1e-6);
        EXPECT_NEAR(r.bottom.y1, r.side.y1, 1e-6);
        const auto bottomticks = uniquesorted(r.bottomticks);
        const auto sideticks = uniquesorted(r.sideticks);
        EXPECT_EQ(bottomticks.size(), static_cast<std::size_t>(across) + 1);
        EXPECT_EQ(sideticks.size(), static_cast<std::size_t>(along) + 1);
        expectmillimetregrid(bottomticks, d.mediawidth, "bottom ruler");
        expectmillimetregrid(sideticks, d.mediaheight, "side ruler");

        const double margin = 10 * ptpermm - 0.01;
        for (const segment& s : d.segments) {
            for (const double x : {s.x1, s.x2}) {
                ASSERT_TRUE(x >= margin && x <= d.mediawidth - margin) << x;
            }
            for (const double y : {s.y1, s.y2}) {
                ASSERT_TRUE(y >= margin && y <= d.mediaheight - margin) << y;
            }
        }
        for (const word& w : pdfwords(path)) {
            EXPECT_TRUE(w.xmin >= margin && w.xmax <= d.mediawidth - margin && w.ymin >= margin &&
                        w.ymax <= d.mediaheight - margin)
                << w.text << " at " << w.xmin << " " << w.ymin;
        }
    }
}

// Rulers of 150 and 250 mm printed as 149.4 and 251.0: every paper is drawn
// larger across and smaller along by those ratios, on the sheet's axes.
TEST(CalibrationPage, MeasuredLengthsCorrectEveryPaper)
{
    pageoptions page;
    page.size = parsepagesize("191x289.2");
    const pageframe ruler = findpaper("calibration")->frame(page);
    ASSERT_EQ(ruler.fieldwidth, 15);
    ASSERT_EQ(ruler.fieldheight, 25);
    page.correction = measuredcalibration({149.4L, 251.0L}, page);
    EXPECT_NEAR(static_cast<double>(page.correction.across), 150 / 149.4, 1e-15);
    EXPECT_NEAR(static_cast<double>(page.correction.along), 250 / 251.0, 1e-15);
    const double acrosspitch = ptpermm * 150 / 149.4;
    const double alongpitch = ptpermm * 250 / 251.0;

    std::vector<double> xs;
    std::vector<double> ys;
    const auto split = [&](const drawn& d) {
        xs.clear();
        ys.clear();
        for (const segment& s : d.segments) {
            (s.vertical() ? xs : ys).push_back(s.vertical() ? s.x1 : s.y1);
        }
        xs = uniquesorted(xs);
        ys = uniquesorted(ys);
    };
    const drawn mm = readback(drawnon(*findpaper("millimeter"), page));
    split(mm);
    expectmillimetregrid(xs, mm.mediawidth, "millimetre verticals", acrosspitch);
    expectmillimetregrid(ys, mm.mediaheight, "millimetre horizontals", alongpitch);
    // Still inside the margin: fewer centimetres fit across.
    EXPECT_GE(xs.front(), 10 * ptpermm - 0.01);
    EXPECT_LE(xs.back(), mm.mediawidth - 10 * ptpermm + 0.01);

    // The normal paper's page is landscape: the sheet's short side is its height.
    pageoptions landscape = page;
    landscape.size = parsepagesize("289.2x191");
    const drawn normal = readback(drawnon(*findpaper("normal"), landscape));
    std::vector<double> horizontals;
    for (const segment& s : normal.segments) {
        if (s.horizontal()) {
            horizontals.push_back(s.y1);
        }
    }
    expectmillimetregrid(uniquesorted(horizontals), normal.mediaheight, "normal horizontals",
                         acrosspitch);

    // The calibration page drawn with the correction measures true again.
    const drawn again = readback(drawnon(*findpaper("calibration"), page));
    const rulers r = readrulers(again);
    EXPECT_NEAR(std::fabs(r.bottom.x2 - r.bottom.x1), 140 * acrosspitch, 0.001);
}

TEST(CalibrationPage, ImplausibleMeasurementsAreRefused)
{
    pageoptions page;
    page.size = parsepagesize("191x289.2");
    const struct {
        measuredrulers measured;
        const char* says;
    } cases[] = {
        {{0, 250}, "the measured length 0 mm is not a positive length"},
        {{-150, 250}, "the measured length -150 mm is not a positive length"},
        {{std::nanl(""), 250}, "is not a positive length"},
        {{135, 250}, "the measured length 135 mm is more than 5 % off the ruler's 150 mm"},
        {{150, 275}, "the measured length 275 mm is more than 5 % off the ruler's 250 mm"},
        {{150, 225}, "225 mm is more than 5 % off the ruler's 250 mm"},
    };
    for (const auto& c : cases) {
        try {
            static_cast<void>(measuredcalibration(c.measured, page));
            ADD_FAILURE() << "accepted " << c.says;
        } catch (const pageerror& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(static_cast<void>(measuredcalibration({142.6L, 262.4L}, page)));
}

struct result {
    int status;
    std::string out;
    std::string err;
};

result runcli(const testutil::tempdir& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), TARVELIN_CLI);
    testutil::childprocess cli(args, {dir.path(), {"SOURCE_DATE_EPOCH=0"}, false, {}});
    const int status = cli.wait();
    return {status, cli.out(), cli.err()};
}

TEST(CalibrationCli, MakesThePageAndRefusesBadMeasurements)
{
    {
        const testutil::tempdir dir;
        const result r = runcli(dir, {"calibration"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Succesfully saved calibration.pdf.\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"calibration.pdf"});
        // "all" is the graph papers only.
        const testutil::tempdir other;
        EXPECT_EQ(runcli(other, {"all"}).status, 0);
        EXPECT_EQ(other.entries().size(), allpapers().size());
        for (const std::string& name : other.entries()) {
            EXPECT_EQ(name.find("calibration"), std::string::npos);
        }
    }
    {
        const testutil::tempdir dir;
        const result r =
            runcli(dir, {"--size", "191x289.2", "--measured", "149.4,251.0", "millimeter"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"millimeter-191x289.2mm.pdf"});
    }
    for (const char* bad : {"0,250", "-150,250", "nan,250", "135,250", "150,275", "150", "150,",
                            "150;250", "1e2,250"}) {
        const testutil::tempdir dir;
        const result r = runcli(dir, {"--size", "191x289.2", "--measured", bad, "millimeter"});
        SCOPED_TRACE(bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(dir.entries().empty());
        const std::string value(bad);
        const std::string first = value.substr(0, value.find(','));
        const bool named =
            r.err.find("\"" + value + "\"") != std::string::npos ||
            r.err.find(" " + first + " mm") != std::string::npos ||
            r.err.find(" " + value.substr(value.find(',') + 1) + " mm") != std::string::npos;
        EXPECT_TRUE(named) << r.err;
    }
}

}  // namespace
