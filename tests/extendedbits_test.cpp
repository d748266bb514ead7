// The coordinate memo rounds a world value to a double from its bits in
// integers; these tests hold that to the x87 unit's own conversion.
#include "pdf/extendedbits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct bits {
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
};

bits of(long double v)
{
    bits b;
    std::memcpy(&b.significand, &v, 8);
    std::memcpy(&b.top, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return b;
}

long double from(bits b)
{
    long double v = 0;
    std::memcpy(&v, &b.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &b.top, 2);
    return v;
}

// Equal as doubles bit for bit, so that NaNs and the sign of zero count.
void expectconverts(long double v)
{
    const bits b = of(v);
    const double got = tarvelin::extendedtodouble(b.significand, b.top, v);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got),
              std::bit_cast<std::uint64_t>(static_cast<double>(v)))
        << std::hexfloat << v;
}

TEST(ExtendedBits, RoundsAsTheX87UnitDoes)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    for (const long double v : {0.0L,
                                -0.0L,
                                1.0L,
                                -1.0L,
                                0.1L,
                                1.0L / 3,
                                -2.0L / 3,
                                19.0L,
                                538.58267716535433071L,
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::min(),
                                std::numeric_limits<long double>::denorm_min(),
                                0x1p-1022L,
                                0x1p-1023L,
                                0x1p-1075L,
                                0x1.fffffffffffff8p1023L,  // rounds up past the largest double
                                0x1.fffffffffffff7fep1023L,
                                inf,
                                -inf,
                                std::numeric_limits<long double>::quiet_NaN()}) {
        expectconverts(v);
    }
    // Next to the halfway point between two doubles, both ways, and the carry
    // out of a fraction of ones into the exponent.
    for (const std::uint64_t low :
         {0x3FFull, 0x400ull, 0x401ull, 0x7FFull, 0xBFFull, 0xC00ull, 0xC01ull}) {
        for (const std::uint64_t high :
             {0x8000000000000000ull, 0xFFFFFFFFFFFFF000ull, 0xA5A5A5A5A5A5A000ull}) {
            for (const std::uint16_t top : {std::uint16_t{0x3FFF}, std::uint16_t{0xC005},
                                            std::uint16_t{0x3C01}, std::uint16_t{0x43FE}}) {
                expectconverts(from({high | low, top}));
            }
        }
    }
    // Bits without the leading one that the x87 unit sets itself.
    expectconverts(from({0x4000000000000000ull, 0x3FFF}));
}

TEST(ExtendedBits, RandomValuesOfEveryMagnitude)
{
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> exponent(0x3C00 - 80, 0x43FF + 80);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        const bits b{random() | 0x8000000000000000ull,
                     static_cast<std::uint16_t>(exponent(random) | (i % 2 == 0 ? 0 : 0x8000))};
        const long double v = from(b);
        const double got = tarvelin::extendedtodouble(b.significand, b.top, v);
        if (std::bit_cast<std::uint64_t>(got) !=
            std::bit_cast<std::uint64_t>(static_cast<double>(v))) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << v;
        }
    }
}

}  // namespace

namespace {

// What the x87 unit says of a value, next to what its bits say: every
// encoding, the ones it holds invalid (unnormals, pseudo-infinities and
// pseudo-NaNs, without the leading bit) and pseudo-denormals included.
TEST(ExtendedBits, ZeroAndFiniteAsTheX87UnitTellsThem)
{
    std::vector<long double> values = {0.0L,
                                       -0.0L,
                                       1.0L,
                                       -1.5707963267948966193L,
                                       std::numeric_limits<long double>::max(),
                                       std::numeric_limits<long double>::min(),
                                       std::numeric_limits<long double>::denorm_min(),
                                       std::numeric_limits<long double>::infinity(),
                                       -std::numeric_limits<long double>::infinity(),
                                       std::numeric_limits<long double>::quiet_NaN()};
    for (const std::uint16_t top : {0x0000, 0x8000, 0x0001, 0x3FFF, 0x7FFE, 0x7FFF, 0xFFFF}) {
        for (const std::uint64_t significand : {0x0ULL, 0x1ULL, 0x4000000000000000ULL,
                                                0x8000000000000000ULL, 0xC000000000000001ULL}) {
            values.push_back(from({significand, top}));
        }
    }
    for (const long double v : values) {
        const bits b = of(v);
        SCOPED_TRACE(testing::Message() << std::hex << b.top << " " << b.significand);
        EXPECT_EQ(tarvelin::nonzero(v), v != 0);
        EXPECT_EQ(tarvelin::finitevalue(v), static_cast<bool>(std::isfinite(v)));
    }
}

}  // namespace
