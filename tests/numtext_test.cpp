#include <gtest/gtest.h>
#include "pdf/numtext.h"
TEST(Fixed, Smoke) { EXPECT_EQ(fixedtext(538.58267L), "538.5830"); }
