// Whole documents pinned byte for byte against reference files, so that no
// change to the writer can move a single byte of a paper unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Every paper in a grey and in a colour with three different channels, whole:
// tests/data/regenerate wrote these files.
struct referencecase {
    const char* paper;
    TColor color;
    const char* file;
};

// gtest would otherwise print the case as raw bytes, padding included.
void PrintTo(const referencecase& c, std::ostream* os)
{
    *os << c.file;
}

class ReferenceDocument : public testing::TestWithParam<referencecase> {};

TEST_P(ReferenceDocument, DrawnInMemoryIsTheReferenceFile)
{
    const referencecase& c = GetParam();
    const testutil::fixeddate date("0");
    const std::string expected = reference(c.file);
    ASSERT_GT(expected.size(), 10000u) << c.file << " is missing or cut short";
    tpdf pdf;
    findpaper(c.paper)->draw(pdf, c.color);
    const std::string text = pdf.text();
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << c.paper << " differs from " << c.file;
}

#if defined(__x86_64__) || defined(__i386__)
// The x87 control word with its precision control set to 53-bit significands,
// as Windows sets it by default and as a library may leave it.
class x87at53bits {
public:
    x87at53bits()
    {
        asm volatile("fnstcw %0" : "=m"(saved) : : "memory");
        const std::uint16_t word = static_cast<std::uint16_t>((saved & ~0x0300u) | 0x0200u);
        asm volatile("fldcw %0" : : "m"(word) : "memory");
    }
    ~x87at53bits() { asm volatile("fldcw %0" : : "m"(saved) : "memory"); }
    x87at53bits(const x87at53bits&) = delete;
    x87at53bits& operator=(const x87at53bits&) = delete;
    static std::uint16_t now()
    {
        std::uint16_t word = 0;
        asm volatile("fnstcw %0" : "=m"(word) : : "memory");
        return word;
    }

private:
    std::uint16_t saved = 0;
};
#endif

TEST_P(ReferenceDocument, DrawnWithTheX87At53BitsIsTheReferenceFile)
{
#if defined(__x86_64__) || defined(__i386__)
    const referencecase& c = GetParam();
    const testutil::fixeddate date("0");
    const std::string expected = reference(c.file);
    ASSERT_GT(expected.size(), 10000u) << c.file << " is missing or cut short";
    std::string text;
    std::uint16_t after = 0;
    {
        const x87at53bits precision;
        const std::uint16_t before = x87at53bits::now();
        tpdf pdf;
        findpaper(c.paper)->draw(pdf, c.color);
        text = pdf.text();
        after = x87at53bits::now();
        EXPECT_EQ(after, before) << "the writer left the caller's control word changed";
    }
    EXPECT_EQ(after & 0x0300u, 0x0200u);
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << c.paper << " at 53 bits differs from " << c.file;
#else
    GTEST_SKIP() << "no x87 unit on this target";
#endif
}

// A world x whose page value lies so close to a rounding tie that 53-bit
// arithmetic writes -47.9997: the text must not follow the caller's setting.
TEST(Reference, CoordinateNextToATieIsTheSameAt53Bits)
{
#if defined(__x86_64__) || defined(__i386__)
    const extended x = 0xf.5ca6ca03c4b09b8p-8L;
    std::vector<std::string> lines;
    {
        const x87at53bits precision;
        tpdf pdf;
        pdf.begindoc(127, 127, 0, 3, 0, 3);
        pdf.drawline(clBlack, false, x, 1, x, 2);
        pdf.enddoc();
        lines = testutil::contentlines(pdf.text());
    }
    EXPECT_EQ(testutil::count(lines, "-47.9998 -16.6667 m"), 1u);
    EXPECT_EQ(testutil::count(lines, "-47.9998 16.6667 l"), 1u);
#else
    GTEST_SKIP() << "no x87 unit on this target";
#endif
}

TEST_P(ReferenceDocument, TheReferenceFilePassesQpdf)
{
    EXPECT_EQ(testutil::qpdfproblems(std::string(TARVELIN_TESTDATA) + "/" + GetParam().file), "");
}

// #3366CC on the web is red 0x33, green 0x66, blue 0xCC: red in the low byte.
INSTANTIATE_TEST_SUITE_P(
    EveryPaper, ReferenceDocument,
    testing::Values(referencecase{"millimeter", clBlack, "millimeter-black.pdf"},
                    referencecase{"millimeter", 0xCC6633, "millimeter-3366cc.pdf"},
                    referencecase{"log", clBlack, "log-black.pdf"},
                    referencecase{"log", 0xCC6633, "log-3366cc.pdf"},
                    referencecase{"loglog", clBlack, "loglog-black.pdf"},
                    referencecase{"loglog", 0xCC6633, "loglog-3366cc.pdf"},
                    referencecase{"normal", clBlack, "normal-black.pdf"},
                    referencecase{"normal", 0xCC6633, "normal-3366cc.pdf"}),
    [](const testing::TestParamInfo<referencecase>& test) {
        std::string name = test.param.file;
        name = name.substr(0, name.find('.'));
        name.erase(name.find('-'), 1);
        return name;
    });
