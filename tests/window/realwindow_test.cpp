// The real program under a bare X server, clicked with the real mouse.
#include <gtest/gtest.h>

#include "testutil.h"

namespace {

TEST(RealWindow, FirstButtonClickedWithTheMouseSavesMillimeterPaper)
{
    if (testutil::run("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const testutil::tempdir dir;
    const auto result = testutil::run("cd " + testutil::shellquote(dir.path()) +
                                      " && timeout 60 xvfb-run -a -s '-screen 0 1024x768x24' sh " +
                                      testutil::shellquote(TARVELIN_CLICKSCRIPT) + " " +
                                      testutil::shellquote(TARVELIN_APP) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("window: Tarvelin\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("answered the question\nstill running\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"millimeter.pdf"});
    EXPECT_EQ(testutil::qpdfproblems(dir.file("millimeter.pdf")), "");
}

TEST(RealWindow, PreviewButtonClickedWithTheMouseOpensThePreviewAndWritesNothing)
{
    if (testutil::run("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const testutil::tempdir dir;
    const auto result = testutil::run("cd " + testutil::shellquote(dir.path()) +
                                      " && timeout 60 xvfb-run -a -s '-screen 0 1024x768x24' sh " +
                                      testutil::shellquote(TARVELIN_PREVIEWSCRIPT) + " " +
                                      testutil::shellquote(TARVELIN_APP) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("preview: Voorbeeld: millimeterpapier\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("still running\n"), std::string::npos) << result.output;
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
