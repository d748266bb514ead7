// The number texts of the document: known values, and the short route of
// fixedtext checked against the general 18-digit route on millions of
// values, ties and boundaries above all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pdf/fixedpoint.h"
#include "pdf/matherror.h"
#include "pdf/numtext.h"

using namespace tarvelin;

namespace {

struct textcase {
    long double value;
    const char* text;
};

// Builds an extended value from its parts: sign, biased exponent, significand.
long double extendedfrom(bool negative, unsigned exponent, std::uint64_t significand)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    const unsigned top = (negative ? 0x8000u : 0u) | (exponent & 0x7FFFu);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double v = 0;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

class crosscheck {
public:
    void check(long double v)
    {
        if (!std::isfinite(v)) {
            return;
        }
        ++checked;
        const std::string general = fixedtextgeneral(v);
        const std::string fast = fixedtext(v);
        const std::string coord = coordtext(v);
        const std::string coordexpected = std::fabs(v) < 1e-5L ? "0" : general;
        if (fast != general || coord != coordexpected) {
            if (++failures <= 20) {
                ADD_FAILURE() << "value " << std::hexfloat << v << " (" << std::defaultfloat
                              << static_cast<double>(v) << "): fixedtext \"" << fast
                              << "\", general \"" << general << "\", coordtext \"" << coord << "\"";
            }
        }
    }
    // v and its neighbours up to steps representable values either side.
    void around(long double v, int steps)
    {
        long double up = v;
        long double down = v;
        check(v);
        for (int i = 0; i < steps; ++i) {
            up = std::nextafter(up, std::numeric_limits<long double>::infinity());
            down = std::nextafter(down, -std::numeric_limits<long double>::infinity());
            check(up);
            check(down);
        }
    }
    long long checked = 0;
    long long failures = 0;
};

}  // namespace

// The one table of fixed number texts: every route must give these.
TEST(FixedText, KnownValues)
{
    const std::vector<textcase> cases = {
        {0, "0.0000"},
        {-0.0L, "0.0000"},
        {538.58267L, "538.5830"},
        {0.566929L, "0.5669"},
        {0.0028346L, "0.0028"},
        {-269.29134L, "-269.2910"},
        {240.94488L, "240.9450"},
        {-382.67717L, "-382.6770"},
        {411.02362L, "411.0240"},
        {822.04724L, "822.0470"},
        {0.00005L, "0.0001"},
        {-0.00005L, "-0.0001"},
        {-0.00004L, "0.0000"},
        {0.00004L, "0.0000"},
        {0.00001L, "0.0000"},
        {0.000009L, "0.0000"},
        {0.000001L, "0.0000"},  // below 1e-5: nothing kept
        {1, "1.0000"},
        {-1, "-1.0000"},
        {1.5L, "1.5000"},
        {9.99996L, "10.0000"},  // a carry out of the first digit
        {0.99995L, "1.0000"},
        {0.00995L, "0.0100"},
        {12.34565L, "12.3457"},  // half away from zero at the fifth significant digit
        {-12.34565L, "-12.3457"},
        {99.99995L, "100.0000"},
        {99.99994L, "99.9999"},
        {100, "100.0000"},
        {12345.678L, "12345.7000"},
        {123456.78L, "123457.0000"},
        {999999.4L, "999999.0000"},
        {999999.5L, "1E6"},  // the carry makes seven digits
        {1e6L, "1E6"},
        {1234567, "1.23457E6"},
        {-1234567, "-1.23457E6"},
        {2.5e7L, "2.5E7"},
        {2.5e10L, "2.5E10"},
        {1.5e300L, "1.5E300"},
    };
    for (const textcase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(fixedtext(c.value), c.text);
        EXPECT_EQ(fixedtextgeneral(c.value), c.text);
        char buf[numbertextroom];
        EXPECT_EQ(std::string(buf, fixedchars(buf, c.value)), c.text);
        // The document's form refuses the scientific one.
        if (std::strchr(c.text, 'E') == nullptr) {
            EXPECT_EQ(pdffixedtext(c.value), c.text);
        } else {
            EXPECT_THROW(pdffixedtext(c.value), EOverflow);
        }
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

// Coordinates are "0" only below 1e-5 in magnitude.
TEST(FixedText, CoordinateTextIsZeroOnlyBelowOneHundredThousandth)
{
    const std::vector<textcase> cases = {
        {0, "0"},
        {-0.0L, "0"},
        {0.000009L, "0"},
        {-0.000009L, "0"},
        {0.00001L, "0.0000"},
        {0.00004L, "0.0000"},
        {-0.00004L, "0.0000"},
        {-0.00005L, "-0.0001"},
        {240.94488L, "240.9450"},
    };
    for (const textcase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(coordtext(c.value), c.text);
        EXPECT_EQ(pdfcoordtext(c.value), c.text);
        char buf[numbertextroom];
        EXPECT_EQ(std::string(buf, coordchars(buf, c.value)), c.text);
    }
}

TEST(FixedText, NotFiniteIsAnInvalidOperation)
{
    for (const long double v : {std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity()}) {
        EXPECT_THROW(fixedtext(v), EInvalidOp);
        EXPECT_THROW(fixedtextgeneral(v), EInvalidOp);
        EXPECT_THROW(coordtext(v), EInvalidOp);
        char buf[numbertextroom];
        EXPECT_THROW(fixedchars(buf, v), EInvalidOp);
        EXPECT_THROW(coordchars(buf, v), EInvalidOp);
    }
}

TEST(FixedText, CharsWriteTheSameTextAsTheStrings)
{
    for (const long double v : {0.0L, 1.5L, -269.29134L, 0.000009L, 1234567.0L, -1e4000L}) {
        char buf[numbertextroom];
        EXPECT_EQ(std::string(buf, fixedchars(buf, v)), fixedtext(v));
        EXPECT_EQ(std::string(buf, coordchars(buf, v)), coordtext(v));
    }
}

TEST(FixedText, ShortRouteMatchesGeneralRouteOnRandomValues)
{
    crosscheck c;
    std::mt19937_64 random(20240611);
    // Any bit pattern: every exponent, denormals included.
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = random();
        const auto exponent = static_cast<unsigned>(random() % 0x7FFF);
        const std::uint64_t significand = exponent == 0 ? bits >> 1 : bits | (1ULL << 63);
        c.check(extendedfrom((random() & 1) != 0, exponent, significand));
    }
    // Magnitudes where documents live, spread evenly over the decades.
    std::uniform_real_distribution<double> decade(-7, 7);
    for (int i = 0; i < 1500000; ++i) {
        const long double v = std::pow(10.0L, static_cast<long double>(decade(random)));
        const long double jitter = static_cast<long double>(random()) * 0x1p-64L;
        c.check((random() & 1) != 0 ? v * (1 + jitter * 0x1p-20L) : -v);
    }
    // Page coordinates as the writer works them out.
    std::uniform_int_distribution<int> tenths(-3000, 3000);
    for (int i = 0; i < 200000; ++i) {
        const long double world = static_cast<long double>(tenths(random)) / 10;
        c.check((world - 9.5L) * ((684 * 10) / 12.7L) / -19);
        c.check((world - 14.5L) * ((1044 * 10) / 12.7L) / 29);
    }
    EXPECT_EQ(c.failures, 0) << "of " << c.checked;
}

TEST(FixedText, ShortRouteMatchesGeneralRouteOnTiesAndBoundaries)
{
    crosscheck c;
    std::mt19937_64 random(5);
    // Halfway cases k.5 at the last kept digit of every decade, with the
    // representable values around them.
    const long double scales[] = {1e-4L, 1e-4L, 1e-4L, 1e-3L, 1e-2L, 1e-1L, 1};
    const std::uint32_t limits[] = {1000, 100000, 1000000, 1000000, 1000000, 1000000, 1000000};
    for (int d = 0; d < 7; ++d) {
        for (int i = 0; i < 20000; ++i) {
            const auto k = static_cast<long double>(random() % limits[d]);
            const long double v = (k + 0.5L) * scales[d];
            c.around(v, 3);
            c.around(-v, 1);
            // The same tie read from its decimal text, which may round the other way.
            const std::string text = std::to_string(static_cast<unsigned long long>(k)) + "5";
            c.check(std::strtold(text.c_str(), nullptr) * scales[d] / 10);
        }
    }
    // Where the number of decimals, the zero text or the form changes.
    for (const long double b :
         {1e-6L,     1e-5L, 5e-5L,     1e-4L,     1.5e-4L,   1e-3L,     1e-2L,
          0.1L,      1.0L,  10.0L,     99.99995L, 100.0L,    999.9995L, 1000.0L,
          9999.995L, 1e4L,  99999.95L, 1e5L,      999998.5L, 999999.0L, 999999.5L,
          1e6L,      1e7L,  1e18L,     1e19L,     0x1p63L,   0x1p64L}) {
        c.around(b, 300);
        c.around(-b, 300);
    }
    // The extremes of the type.
    const long double tiny = std::numeric_limits<long double>::denorm_min();
    const long double least = std::numeric_limits<long double>::min();
    const long double most = std::numeric_limits<long double>::max();
    for (const long double v : {tiny, least, most, -tiny, -least, -most, -0.0L, 0.0L}) {
        c.around(v, 50);
    }
    EXPECT_EQ(c.failures, 0) << "of " << c.checked;
    EXPECT_GT(c.checked, 1000000);
}
