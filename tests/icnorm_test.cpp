#include "stats/icnorm.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "pdf/matherror.h"

namespace {

// Fifteen significant digits, no trailing zeros, locale-free.
std::string digits15(double v)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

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

}  // namespace

TEST(InverseCumNorm, ReferenceValuesInAllThreeRegions)
{
    for (const reference& r : references) {
        EXPECT_EQ(digits15(InverseCumNorm(r.p)), r.quantile) << "p = " << r.p;
    }
}

TEST(InverseCumNorm, HalfGivesExactlyZero)
{
    EXPECT_EQ(InverseCumNorm(0.5), 0.0);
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

TEST(InverseCumNorm, ArgumentsOutsideTheOpenUnitIntervalThrow)
{
    const double outside[] = {0.0,
                              -0.0,
                              1.0,
                              -0.25,
                              1.5,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (const double p : outside) {
        try {
            InverseCumNorm(p);
            ADD_FAILURE() << "no exception for p = " << p;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), "Inverse Cum Norm argument must be in range 0<p<1");
            EXPECT_NE(dynamic_cast<const EMathError*>(&e), nullptr);
        } catch (...) {
            ADD_FAILURE() << "wrong exception type for p = " << p;
        }
    }
}

// Just inside the interval the tails still give finite results.
TEST(InverseCumNorm, SmallestAndLargestArgumentsAreFinite)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double below1 = std::nextafter(1.0, 0.0);
    EXPECT_TRUE(std::isfinite(InverseCumNorm(tiny)));
    EXPECT_LT(InverseCumNorm(tiny), -30);
    EXPECT_TRUE(std::isfinite(InverseCumNorm(below1)));
    EXPECT_GT(InverseCumNorm(below1), 8);
}
