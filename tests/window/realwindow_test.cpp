// The real program under a bare X server, clicked with the real mouse.
#include <gtest/gtest.h>

#include "scripted.h"
#include "testutil.h"

namespace {

TEST(RealWindow, FirstButtonClickedWithTheMouseSavesMillimeterPaper)
{
    if (testutil::run("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const testutil::tempdir dir;
    const auto result =
        testutil::run("cd " + testutil::shellquote(dir.path()) + " && timeout 60 " + xvfbrun() +
                      " sh " + testutil::shellquote(TARVELIN_CLICKSCRIPT) + " " +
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
    const auto result =
        testutil::run("cd " + testutil::shellquote(dir.path()) + " && timeout 60 " + xvfbrun() +
                      " sh " + testutil::shellquote(TARVELIN_PREVIEWSCRIPT) + " " +
                      testutil::shellquote(TARVELIN_APP) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("preview: Voorbeeld: millimeterpapier\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("still running\n"), std::string::npos) << result.output;
    EXPECT_TRUE(dir.entries().empty());
}

// Letter picked in the size chooser, the millimetre button clicked, Return at
// the report and Escape at the question: the tool's document for that size.
TEST(RealWindow, LetterThenTheMillimetreButtonWritesTheToolsLetterDocument)
{
    if (testutil::run("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const testutil::tempdir dir;
    const testutil::tempdir tool;
    const auto result = testutil::run("cd " + testutil::shellquote(dir.path()) +
                                      " && SOURCE_DATE_EPOCH=1700000000 timeout 60 " + xvfbrun() +
                                      " sh " + testutil::shellquote(TARVELIN_LETTERSCRIPT) + " " +
                                      testutil::shellquote(TARVELIN_APP) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("answered the question\nstill running\n"), std::string::npos)
        << result.output;
    ASSERT_EQ(dir.entries(), std::vector<std::string>{"millimeter-letter.pdf"});
    const auto cli = testutil::run("SOURCE_DATE_EPOCH=1700000000 " +
                                   testutil::shellquote(TARVELIN_CLI) + " --size letter -d " +
                                   testutil::shellquote(tool.path()) + " millimeter 2>&1");
    ASSERT_EQ(cli.status, 0) << cli.output;
    EXPECT_EQ(testutil::readfile(dir.file("millimeter-letter.pdf")),
              testutil::readfile(tool.file("millimeter-letter.pdf")));
}

}  // namespace
