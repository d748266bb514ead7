// Whole documents pinned byte for byte against reference files, so that no
// change to the writer can move a single byte of a paper unnoticed.
#include <gtest/gtest.h>

#include <string>

#include "papers/papers.h"
#include "testutil.h"

namespace {

class silentdialogs : public UserDialogs {
public:
    void information(const std::string&) override {}
    Answer question(const std::string&) override { return Answer::no; }
    void error(const std::string& text) override { errors += text; }
    void opendocument(const std::string&) override {}
    std::string errors;
};

std::string reference(const std::string& name)
{
    return testutil::readfile(std::string(TARVELIN_TESTDATA) + "/" + name);
}

}  // namespace

TEST(Reference, MillimeterPaperInMemoryIsTheReferenceDocument)
{
    const testutil::fixeddate date("0");
    const std::string expected = reference("millimeter-black.pdf");
    ASSERT_EQ(expected.size(), 25510u);
    tpdf pdf;
    drawmillimeterpaper(pdf, clBlack);
    const std::string text = pdf.text();
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "the millimetre document differs from the reference";
}

TEST(Reference, MillimeterPaperSavedIsTheReferenceDocument)
{
    const testutil::fixeddate date("0");
    const testutil::tempdir dir;
    silentdialogs dialogs;
    makepaper(*findpaper("millimeter"), clBlack, dir.file("millimeter.pdf"), &dialogs);
    EXPECT_EQ(dialogs.errors, "");
    EXPECT_TRUE(testutil::readfile(dir.file("millimeter.pdf")) ==
                reference("millimeter-black.pdf"));
    EXPECT_EQ(testutil::qpdfproblems(dir.file("millimeter.pdf")), "");
}

TEST(Reference, TextIsTheLinesEachEndedByCrLf)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    drawmillimeterpaper(pdf, 0x3366CC);
    std::string joined;
    for (const std::string& line : pdf.linelist()) {
        joined += line;
        joined += "\r\n";
    }
    EXPECT_TRUE(pdf.text() == joined);
}
