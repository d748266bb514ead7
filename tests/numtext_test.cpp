#include "pdf/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "pdf/colors.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

TEST(ColorPart, Fractions)
{
    const struct {
        unsigned value;
        const char* text;
    } cases[] = {{0, "0"},       {1, "0.004"},   {51, "0.2"},   {128, "0.502"}, {255, "1"},
                 {127, "0.498"}, {254, "0.996"}, {64, "0.251"}, {204, "0.8"},   {102, "0.4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(colorpart(c.value), c.text) << c.value;
    }
}

// #3366CC on the web: red 0x33 in the low byte of the colour value.
TEST(ColorChannels, RedIsTheLowByte)
{
    EXPECT_EQ(fromweb(0x3366CC), 0xCC6633u);
    const rgbchannels c = channelsof(0xCC6633);
    EXPECT_EQ(c.red, 0x33u);
    EXPECT_EQ(c.green, 0x66u);
    EXPECT_EQ(c.blue, 0xCCu);
    EXPECT_EQ(fromchannels(0x33, 0x66, 0xCC), 0xCC6633u);
    EXPECT_EQ(channelsof(colortorgb(clWindowText)).red, 0u);
}

TEST(NumberTexts, IgnoreTheProcessLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!testutil::setcommalocale()) {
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
