#include "pdf/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "pdf/matherror.h"

using namespace tarvelin;

namespace {

struct numbercase {
    long double value;
    const char* fixed;
};

TEST(FixedText, WorkedExamples)
{
    const numbercase cases[] = {
        {0.0L, "0.0000"},
        {-0.0L, "0.0000"},
        {538.58267L, "538.5830"},
        {0.566929L, "0.5669"},
        {0.0028346L, "0.0028"},
        {-269.29134L, "-269.2910"},
        {0.00005L, "0.0001"},
        {-0.00005L, "-0.0001"},
        {-0.00004L, "0.0000"},
        {0.00004L, "0.0000"},
        {0.000001L, "0.0000"},  // below 1e-5: nothing kept
        {1234567.0L, "1.23457E6"},
        {-1234567.0L, "-1.23457E6"},
        {1000000.0L, "1E6"},
        {999999.5L, "1E6"},      // the carry makes seven digits
        {999999.4L, "999999.0000"},
        {9.99996L, "10.0000"},   // a carry out of the first digit
        {0.99995L, "1.0000"},
        {0.00995L, "0.0100"},
        {100.0L, "100.0000"},
        {12.34565L, "12.3457"},  // half away from zero at the fifth significant digit
        {-12.34565L, "-12.3457"},
        {411.02362L, "411.0240"},
        {822.04724L, "822.0470"},
        {240.94488L, "240.9450"},
        {1.0L, "1.0000"},
        {-1.0L, "-1.0000"},
        {2.5e7L, "2.5E7"},
        {1.5e300L, "1.5E300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedtext(c.value), c.fixed) << "value " << static_cast<double>(c.value);
    }
}

TEST(FixedText, RoundsTheEighteenDigitDecimal)
{
    // 0.00015 is not exact in binary; its 18-digit decimal still ends in 5 at
    // the rounding place, so it rounds up.
    EXPECT_EQ(fixedtext(0.00015L), "0.0002");
    EXPECT_EQ(fixedtext(0.1L), "0.1000");
    // The tiny negative cosine of the extended quarter turn.
    EXPECT_EQ(fixedtext(std::cos(1.5707963267948966193L)), "0.0000");
}

TEST(FixedText, NotFiniteIsAMathError)
{
    EXPECT_THROW(fixedtext(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(fixedtext(std::numeric_limits<long double>::infinity()), EMathError);
    EXPECT_THROW(coordtext(-std::numeric_limits<long double>::infinity()), EMathError);
}

TEST(CoordText, ZeroThreshold)
{
    const numbercase cases[] = {
        {0.0L, "0"},
        {0.000009L, "0"},
        {-0.000009L, "0"},
        {0.00001L, "0.0000"},
        {0.00004L, "0.0000"},
        {-0.00004L, "0.0000"},
        {-0.00005L, "-0.0001"},
        {240.94488L, "240.9450"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coordtext(c.value), c.fixed) << "value " << static_cast<double>(c.value);
    }
}

TEST(ColorPart, Fractions)
{
    const struct {
        unsigned value;
        const char* text;
    } cases[] = {{0, "0"},       {1, "0.004"},   {51, "0.2"},   {128, "0.502"},
                 {255, "1"},     {127, "0.498"}, {254, "0.996"}, {64, "0.251"},
                 {204, "0.8"},   {102, "0.4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(colorpart(c.value), c.text) << c.value;
    }
}

TEST(NumberTexts, IgnoreTheProcessLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps makes it)";
    }
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    EXPECT_EQ(fixedtext(538.58267L), "538.5830");
    EXPECT_EQ(fixedtext(1234567.0L), "1.23457E6");
    EXPECT_EQ(coordtext(-0.00005L), "-0.0001");
    EXPECT_EQ(colorpart(128), "0.502");
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
