// Results of the 80-bit extended arithmetic itself: digits that only the x87
// unit at 64-bit precision gives. These tests stay out of the valgrind pass
// (label "extended"), whose emulation computes long double in 64 bits and
// has no precision control.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "papers/papers.h"
#include "pdf/pdfgen.h"
#include "stats/icnorm.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

using lines = std::vector<std::string>;

// Fifteen significant digits, no trailing zeros, locale-free.
std::string digits15(double v)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

// The lines appended to pdf since it had before of them.
lines since(const tpdf& pdf, std::size_t before)
{
    const auto& all = pdf.linelist();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

#if defined(__x86_64__) || defined(__i386__)
constexpr bool hasx87 = true;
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
#else
constexpr bool hasx87 = false;
class x87at53bits {
public:
    static std::uint16_t now() { return 0x0200; }
};
#endif

}  // namespace

TEST(InverseCumNorm, ReferenceValuesInAllThreeRegions)
{
    struct reference {
        double p;
        const char* quantile;
    };
    // Values of the approximation itself, not the exact quantiles.
    constexpr reference references[] = {
        {0.0001, "-3.7190164821251"}, {0.001, "-3.09023230470941"}, {0.01, "-2.32634787438803"},
        {0.025, "-1.95996398612042"}, {0.1, "-1.28155156414016"},   {0.25, "-0.674489750223422"},
        {0.75, "0.674489750223422"},  {0.975, "1.95996398612042"},  {0.98, "2.05374890900303"},
        {0.9999, "3.71901648212513"},
    };
    for (const reference& r : references) {
        EXPECT_EQ(digits15(InverseCumNorm(r.p)), r.quantile) << "p = " << r.p;
    }
}

// The doubles nearest the breakpoints lie just above the extended breakpoints:
// the lower one is central, the upper one is in the upper tail.
TEST(InverseCumNorm, BreakpointsAreComparedInExtendedPrecision)
{
    ASSERT_GT(static_cast<long double>(0.02425), 0.02425L);
    ASSERT_GT(static_cast<long double>(0.97575), 0.97575L);
    EXPECT_EQ(digits15(InverseCumNorm(0.02425)), "-1.97296104908493");
    EXPECT_EQ(digits15(InverseCumNorm(0.97575)), "1.97296105353096");
}

TEST(Writer, ZeroSizedWindowFailsOnThatAxis)
{
    const testutil::fixeddate date("0");
    tpdf pdf;
    pdf.begindoc(100, 100, 5, 5, 0, 1);
    const std::size_t before = pdf.linelist().size();
    EXPECT_THROW(pdf.moveto(6, 0.5L), EZeroDivide);
    EXPECT_THROW(pdf.moveto(5, 0.5L), EInvalidOp);  // 0 / 0
    EXPECT_TRUE(since(pdf, before).empty());
    pdf.linewidth(1);  // what needs no x still works
    EXPECT_EQ(since(pdf, before), lines{"0.2835 w"});
}

// Angles whose turns are below their precision cannot be stepped into range;
// they still give an arc on the ellipse.
TEST(Shapes, HugeAnglesFinishOnTheEllipse)
{
    const extended huge[] = {1e30L, -1e30L, 1e300L, LDBL_MAX, -LDBL_MAX};
    for (const extended a : huge) {
        tpdf pdf;
        pdf.begindoc(127, 127, -50, 50, -50, 50);  // page and world coordinates equal
        const std::size_t before = pdf.linelist().size();
        pdf.pie(clBlack, false, 0, 0, 10, 10, a, 0, 0);
        const lines got = since(pdf, before);
        ASSERT_EQ(got.size(), 6u) << a;
        std::istringstream second(got[1]);
        double x = 0;
        double y = 0;
        std::string op;
        second >> x >> y >> op;
        EXPECT_EQ(op, "l");
        EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-3) << a;
    }
}

// Every paper in the two reference colours, drawn with the unit at 53 bits:
// the writer sets the precision it needs and gives the caller's back.
TEST(Reference, EveryPaperDrawnWithTheX87At53BitsIsTheReferenceFile)
{
    if (!hasx87) {
        GTEST_SKIP() << "no x87 unit on this target";
    }
    const testutil::fixeddate date("0");
    for (const paperkind& paper : allpapers()) {
        for (const auto& [color, suffix] :
             {std::pair{clBlack, "-black.pdf"}, std::pair{TColor{0xCC6633}, "-3366cc.pdf"}}) {
            const std::string file = std::string(paper.name) + suffix;
            SCOPED_TRACE(file);
            const std::string expected =
                testutil::readfile(std::string(TARVELIN_TESTDATA) + "/" + file);
            ASSERT_GT(expected.size(), 10000u) << file << " is missing or cut short";
            std::string text;
            std::uint16_t after = 0;
            {
                const x87at53bits precision;
                const std::uint16_t before = x87at53bits::now();
                tpdf pdf;
                paper.draw(pdf, color);
                text = pdf.text();
                after = x87at53bits::now();
                EXPECT_EQ(after, before) << "the writer left the caller's control word changed";
            }
            EXPECT_EQ(after & 0x0300u, 0x0200u);
            EXPECT_EQ(text.size(), expected.size());
            EXPECT_TRUE(text == expected) << paper.name << " at 53 bits differs from " << file;
        }
    }
}

// Every paper, the ones without a button included, is the same document
// whether the caller left the unit at 64 or at 53 bits.
TEST(Reference, EveryPaperIsTheSameDocumentAt53Bits)
{
    if (!hasx87) {
        GTEST_SKIP() << "no x87 unit on this target";
    }
    const testutil::fixeddate date("0");
    for (const paperkind& paper : everypaper()) {
        for (const TColor color : {clBlack, TColor{0xCC6633}}) {
            SCOPED_TRACE(std::string(paper.name) + " " + std::to_string(color));
            tpdf at64;
            paper.draw(at64, color);
            std::string text;
            {
                const x87at53bits precision;
                tpdf at53;
                paper.draw(at53, color);
                text = at53.text();
            }
            EXPECT_GT(text.size(), 5000u);
            EXPECT_TRUE(text == at64.text()) << paper.name << " differs at 53 bits";
        }
    }
}

// A page drawn again after pages of other layouts, at either precision, is
// the page drawn first: what a paper keeps of a layout (the Weibull paper's
// scales, the quad paper's lines) is that layout's, whatever came between.
TEST(Reference, PapersOfLayoutsInTurnAreTheirFirstDocuments)
{
    const testutil::fixeddate date("0");
    struct layoutcase {
        const char* paper;
        TColor color;
        const char* size;
        paperoptions options;
        const char* file;  // its reference file, where there is one
    };
    paperoptions dutch;
    dutch.words.lang = language::dutch;
    const std::vector<layoutcase> cases = {
        {"weibull", clBlack, nullptr, {}, "weibull-black.pdf"},
        {"weibull", 0xCC6633, nullptr, {}, "weibull-3366cc.pdf"},
        {"weibull", 0xCC6633, "letter", {}, "weibull-letter.pdf"},
        {"weibull", 0xCC6633, "a5", {}, "weibull-a5.pdf"},
        {"weibull", 0xCC6633, nullptr, {.decades = 2}, nullptr},
        {"weibull", 0xCC6633, nullptr, dutch, nullptr},
        {"weibull", clBlack, "a5", dutch, nullptr},
        // The quad paper keeps its lines' places the same way: five
        // layouts, one more than it keeps.
        {"quad", clBlack, nullptr, {}, "quad-black.pdf"},
        {"quad", 0xCC6633, "a4", {}, "quad-a4.pdf"},
        {"quad", 0xCC6633, nullptr, {.perinch = 8}, "quad-8.pdf"},
        {"quad", clBlack, "a3", {.perinch = 10}, nullptr},
        {"quad", clBlack, "a5", {.perinch = 4}, nullptr},
    };
    const auto draw = [&](const layoutcase& c) {
        tpdf pdf;
        pageoptions page;
        if (c.size != nullptr) {
            page.size = parsepagesize(c.size);
        }
        findpaper(c.paper)->draw(pdf, c.color, page, c.options);
        return pdf.text();
    };
    std::vector<std::string> first(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        first[i] = draw(cases[i]);
        if (cases[i].file != nullptr) {
            EXPECT_TRUE(first[i] ==
                        testutil::readfile(std::string(TARVELIN_TESTDATA) + "/" + cases[i].file))
                << cases[i].file;
        }
    }
    // Then in turns that come back to a layout soon and late, in threads at
    // once, as a service's are. (Under MinGW too: a thread there that ends
    // runs its thread_local objects' destructors on storage already freed,
    // which is why the writer's per-thread memos have none.)
    const std::vector<std::size_t> order = {0, 1, 0, 2, 3, 0, 4,  5, 1,  6, 0, 2,  6, 3,  5,
                                            4, 1, 7, 8, 7, 9, 10, 7, 11, 8, 9, 10, 7, 11, 8};
    std::vector<std::vector<std::string>> drawn(4);
    const auto turns = [&](std::size_t t) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            // Each thread starts somewhere else in the turns.
            const std::size_t i = order[(k + 3 * t) % order.size()];
            if (hasx87 && k % 2 == 1) {
                const x87at53bits precision;
                drawn[t].push_back(draw(cases[i]));
            } else {
                drawn[t].push_back(draw(cases[i]));
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < drawn.size(); ++t) {
        threads.emplace_back(turns, t);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t t = 0; t < drawn.size(); ++t) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[(k + 3 * t) % order.size()];
            EXPECT_TRUE(drawn[t][k] == first[i])
                << "case " << i << ", thread " << t << ", turn " << k;
        }
    }
}

// A world x whose page value lies so close to a rounding tie that 53-bit
// arithmetic writes -47.9997: the text must not follow the caller's setting.
TEST(Reference, CoordinateNextToATieIsTheSameAt53Bits)
{
    if (!hasx87) {
        GTEST_SKIP() << "no x87 unit on this target";
    }
    const extended x = 0xf.5ca6ca03c4b09b8p-8L;
    lines content;
    {
        const x87at53bits precision;
        tpdf pdf;
        pdf.begindoc(127, 127, 0, 3, 0, 3);
        pdf.drawline(clBlack, false, x, 1, x, 2);
        pdf.enddoc();
        content = testutil::contentlines(pdf.text());
    }
    EXPECT_EQ(testutil::count(content, "-47.9998 -16.6667 m"), 1u);
    EXPECT_EQ(testutil::count(content, "-47.9998 16.6667 l"), 1u);
}
