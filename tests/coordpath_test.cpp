// Coordinates are mostly decided from a double-precision estimate of the page
// value; these tests hold that route to the extended arithmetic, on random
// windows and on values built to lie next to a rounding tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pdf/axis.h"
#include "pdf/axisbatch.h"
#include "pdf/fixedpoint.h"
#include "pdf/numtext.h"
#include "pdf/pdfgen.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

// The error bound a caller gives for a double that was rounded from v once.
double oneroundingerror(long double v)
{
    return 0x1p-52 * std::fabs(static_cast<double>(v)) + 1e-300;
}

TEST(ApproxCoord, DecidesOnlyWhatTheExtendedValueWould)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> exponent(-7, 6);
    std::uniform_int_distribution<int> digits(0, 9999999);
    std::uniform_int_distribution<int> nudge(-40, 40);
    long tried = 0;
    long decided = 0;
    int failures = 0;
    for (int i = 0; i < 400000; ++i) {
        long double v = 0;
        if (i % 2 == 0) {
            v = std::pow(10.0L, static_cast<long double>(exponent(random)));
        } else {
            // Next to a tie: half a unit of the last kept digit, nudged by a
            // few units of the double that estimates it.
            const long double tie = (digits(random) + 0.5L) / 10000;
            v = tie + nudge(random) * 0x1p-52L * tie;
        }
        if (i % 3 == 0) {
            v = -v;
        }
        char buf[numbertextroom];
        const double estimate = static_cast<double>(v);
        const char* end = approxcoordchars(buf, estimate, oneroundingerror(v));
        ++tried;
        if (end == nullptr) {
            continue;
        }
        ++decided;
        const std::string got(static_cast<const char*>(buf), end);
        const std::string want = coordtext(v);
        if (got != want && ++failures <= 10) {
            ADD_FAILURE() << std::hexfloat << v << ": approx \"" << got << "\", exact \"" << want
                          << "\"";
        }
    }
    EXPECT_EQ(failures, 0);
    // The estimate must settle nearly every value, or it saves nothing.
    EXPECT_GT(decided, tried * 9 / 10);
}

TEST(ApproxCoord, LeavesOpenWhatItCannotDecide)
{
    char buf[numbertextroom];
    const double nan = std::nan("");
    EXPECT_EQ(approxcoordchars(buf, nan, 0), nullptr);
    EXPECT_EQ(approxcoordchars(buf, INFINITY, 0), nullptr);
    EXPECT_EQ(approxcoordchars(buf, 1.0, nan), nullptr);
    EXPECT_EQ(approxcoordchars(buf, 1e6, 0), nullptr);          // the scientific form's range
    EXPECT_EQ(approxcoordchars(buf, 1e-5, 1e-12), nullptr);     // either side of the "0" threshold
    EXPECT_EQ(approxcoordchars(buf, 0.00005, 1e-12), nullptr);  // a tie at the last decimal
    EXPECT_EQ(approxcoordchars(buf, 1.0, 1e-5), nullptr);       // an estimate too rough to use
    const char* end = approxcoordchars(buf, -240.94488, 1e-12);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(buf), end), "-240.9450");
}

// The coordinate text of the axis's extended mapping, without the memo and
// the double-precision estimate.
std::string expectedcoord(long double world, long double low, long double high,
                          long double pagesize)
{
    return coordtext(pageaxis(low, high, pagesize).page(world));
}

TEST(ApproxCoord, WriterMatchesTheExtendedMappingOnRandomWindows)
{
    testutil::fixeddate date;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> edge(-100, 100);
    std::uniform_real_distribution<double> size(10, 2000);
    std::uniform_int_distribution<int> digits(-4000000, 4000000);
    std::uniform_int_distribution<int> nudge(-40, 40);
    int failures = 0;
    for (int window = 0; window < 200; ++window) {
        const long double width = size(random);
        const long double height = size(random);
        long double xleft = edge(random) / 3;
        long double xright = edge(random) / 7;
        if (xleft == xright) {
            xright += 1;
        }
        const long double ybottom = edge(random) / 11;
        const long double ytop = ybottom + size(random) / 13;
        tpdf pdf;
        pdf.begindoc(width, height, xleft, xright, ybottom, ytop);
        const long double pagewidth = width * 10 / 12.7L;
        const long double pageheight = height * 10 / 12.7L;
        for (int i = 0; i < 200; ++i) {
            long double x = 0;
            if (i % 2 == 0) {
                x = xleft + (xright - xleft) * (i / 200.0L);
            } else {
                // A world x whose page value lies next to a tie.
                const long double target = (digits(random) + 0.5L) / 10000;
                x = target * (xright - xleft) / pagewidth + (xright + xleft) / 2;
                x += nudge(random) * 0x1p-60L * std::fabs(x);
            }
            const long double y = ybottom + (ytop - ybottom) * (i / 211.0L);
            const std::string point = expectedcoord(x, xleft, xright, pagewidth) + " " +
                                      expectedcoord(y, ybottom, ytop, pageheight);
            // A point on its own, and as both ends of a line (whose four
            // numbers go through the batch route where there is one).
            const std::size_t before = pdf.linelist().size();
            pdf.moveto(x, y);
            pdf.drawline(clBlack, solidline, x, y, xleft, y);
            pdf.drawline(clBlack, solidline, xright, ybottom, x, y);
            const std::vector<std::string> want = {
                point + " m", point + " m",
                expectedcoord(xleft, xleft, xright, pagewidth) + " " +
                    expectedcoord(y, ybottom, ytop, pageheight) + " l",
                expectedcoord(xright, xleft, xright, pagewidth) + " " +
                    expectedcoord(ybottom, ybottom, ytop, pageheight) + " m",
                point + " l"};
            const std::vector<std::string>& lines = pdf.linelist();
            std::vector<std::string> got;
            for (std::size_t k = before; k < lines.size(); ++k) {
                if (lines[k].ends_with(" m") || lines[k].ends_with(" l")) {
                    got.push_back(lines[k]);  // the colour and stroke lines left out
                }
            }
            if (got != want && ++failures <= 10) {
                ADD_FAILURE() << "window " << window << " x " << std::hexfloat << x << ": \""
                              << testing::PrintToString(got) << "\" against \""
                              << testing::PrintToString(want) << "\"";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The batch's doubles, made from the values' bits in vector registers: the
// x87 conversion's double wherever that is normal, rounded to nearest with
// ties to even (a dropped half with an even and with an odd last kept bit,
// just under and over half, a carry into the next power of two), and NaN
// for every value the route must leave to the scalar one (zero, subnormal
// and huge doubles, infinities, NaN, an encoding without its leading bit),
// NaN or the infinity the x87 store gives.
TEST(ApproxCoord, BatchDoublesAreTheX87Conversion)
{
    const auto withbits = [](std::uint64_t significand, std::uint16_t top) {
        long double v = 0;
        std::memcpy(&v, &significand, 8);
        std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &top, 2);
        return v;
    };
    std::vector<long double> values;
    for (const std::uint16_t top : {0x3FFF, 0xBFFF, 0x4005, 0x3FF0, 0x3C01, 0x43FE}) {
        for (const std::uint64_t low :
             {0x000, 0x3FF, 0x400, 0x401, 0x7FF, 0xC00, 0xBFF, 0xC01, 0x800, 0x001}) {
            values.push_back(withbits(0x8000000000000000 | low, top));
            values.push_back(withbits(0xA5A5A5A5A5A5A000 | low, top));
            values.push_back(withbits(0xFFFFFFFFFFFFF800 | low, top));
        }
    }
    const std::vector<long double> scalarones = {
        0.0L,
        -0.0L,
        0x1p-1030L,
        -0x1p-1023L,
        0x1p1024L,
        std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
        withbits(0x4000000000000000, 0x3FFF),  // no leading bit
        withbits(0xFFFFFFFFFFFFFC00, 0x43FE),  // rounds up past the largest double
        std::numeric_limits<long double>::denorm_min()};
    const std::size_t normal = values.size();
    values.insert(values.end(), scalarones.begin(), scalarones.end());
    values.resize((values.size() + 3) & ~std::size_t{3}, 1.0L);
    std::vector<long double> shuffled = values;
    std::mt19937_64 random(24);
    for (const axisbatch::width w : {axisbatch::width::four, axisbatch::width::eight}) {
        if (!axisbatch::available(w)) {
            continue;
        }
        for (int round = 0; round < 3; ++round) {
            std::vector<double> got(shuffled.size());
            axisbatch::todoubles(shuffled.data(), shuffled.size(), got.data(), w);
            for (std::size_t i = 0; i < shuffled.size(); ++i) {
                const double want = static_cast<double>(shuffled[i]);
                const bool scalar =
                    !std::isnormal(want) ||
                    std::find_if(scalarones.begin(), scalarones.end(), [&](long double s) {
                        return std::memcmp(&s, &shuffled[i], 10) == 0;
                    }) != scalarones.end();
                if (scalar) {
                    EXPECT_FALSE(std::isfinite(got[i])) << std::hexfloat << shuffled[i];
                } else {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]),
                              std::bit_cast<std::uint64_t>(want))
                        << std::hexfloat << shuffled[i];
                }
            }
            std::shuffle(shuffled.begin(), shuffled.end(), random);
        }
    }
    EXPECT_GT(normal, 100U);
}

// Many values at once (the line sets' route, four at a time in vector
// registers where the processor has them): every text as the extended
// mapping's, on random windows, next to ties, at the magnitudes where the
// number of decimals kept changes and at the edges of the settled range.
TEST(ApproxCoord, BatchMatchesTheExtendedMapping)
{
    if (!axisbatch::available()) {
        std::cout << "no AVX2 here: the batch falls back to one value at a time\n";
    }
    if (!axisbatch::available(axisbatch::width::eight)) {
        std::cout << "no AVX-512 here: eight lanes at a time not tried\n";
    }
    int routes = 0;  // windows and widths in which a vector route settled anything
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> edge(-100, 100);
    std::uniform_real_distribution<double> size(10, 20000);
    std::uniform_int_distribution<int> digits(-9999999, 9999999);
    std::uniform_int_distribution<int> nudge(-40, 40);
    std::uniform_int_distribution<int> pick(0, 9);
    constexpr long double edges[] = {0,         1e-5L,     5e-5L,     99.99995L, 100,
                                     999.9995L, 1000,      9999.995L, 1e4L,      99999.95L,
                                     1e5L,      998999.5L, 999000,    1e6L};
    int failures = 0;
    std::size_t checked = 0;
    for (int window = 0; window < 300; ++window) {
        const long double low = edge(random) / 3;
        long double high = low + size(random) / (window % 2 == 0 ? 7 : 0.01L);
        const long double pagesize = size(random) * (window % 3 == 0 ? 100 : 1);
        pageaxis axis(low, high, pagesize);
        const auto worldof = [&](long double page) {
            return page * (high - low) / pagesize + (high + low) / 2;
        };
        std::vector<long double> worlds(64 + window % 7);
        for (long double& w : worlds) {
            switch (pick(random)) {
                case 0:
                case 1:
                case 2:
                    w = low + (high - low) * (digits(random) / 9999999.0L);
                    break;
                case 3:
                case 4:
                case 5: {
                    // Next to a tie of the last kept digit, at any magnitude.
                    const long double scale =
                        std::pow(10.0L, static_cast<long double>(pick(random) % 6));
                    const long double tie = (digits(random) + 0.5L) / 10000 * scale;
                    w = worldof(tie) + nudge(random) * 0x1p-60L * std::fabs(worldof(tie));
                    break;
                }
                default: {
                    const long double e =
                        edges[static_cast<std::size_t>(digits(random) & 0xFFFF) % std::size(edges)];
                    w = worldof(digits(random) % 2 == 0 ? e : -e) * (1 + nudge(random) * 0x1p-62L);
                }
            }
        }
        char texts[80][pageaxis::textroom];
        std::uint8_t lengths[80];
        std::vector<std::string> want;
        for (long double& w : worlds) {
            const long double page = axis.page(w);
            if (!(std::fabs(page) < 999999)) {
                w = low;  // the scientific form's range, which the writer refuses
            }
            want.push_back(pdfcoordtext(axis.page(w)));
        }
        checked += worlds.size();
        axis.writeall(worlds, texts, lengths);
        for (std::size_t i = 0; i < worlds.size(); ++i) {
            const std::string got(texts[i], lengths[i]);
            if (got != want[i] && ++failures <= 10) {
                ADD_FAILURE() << "window " << window << " world " << std::hexfloat << worlds[i]
                              << ": \"" << got << "\" against \"" << want[i] << "\"";
            }
        }
        // Each width the processor has, whichever writeall chose: the lanes
        // each settles must hold the same texts.
        for (const axisbatch::width w : {axisbatch::width::four, axisbatch::width::eight}) {
            if (!axisbatch::available(w)) {
                continue;
            }
            const std::size_t n = std::min<std::size_t>(64, worlds.size()) & ~std::size_t{3};
            const std::uint64_t settled =
                axisbatch::writemany(worlds.data(), n, axis.doublemapping(), texts, lengths, w);
            routes += settled != 0 ? 1 : 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::string got(texts[i], lengths[i]);
                if ((settled >> i & 1) != 0 && got != want[i] && ++failures <= 10) {
                    ADD_FAILURE() << (w == axisbatch::width::four ? "four" : "eight")
                                  << " lanes, window " << window << " world " << std::hexfloat
                                  << worlds[i] << ": \"" << got << "\" against \"" << want[i]
                                  << "\"";
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(checked, 300U * 64);
    const int widths = (axisbatch::available(axisbatch::width::four) ? 1 : 0) +
                       (axisbatch::available(axisbatch::width::eight) ? 1 : 0);
    EXPECT_GT(routes, 250 * widths);
}

}  // namespace
