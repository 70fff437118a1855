// Whether the Essential toolbar is reported as moved from its place.
#include <gtest/gtest.h>

#include <cmath>

#include "app/essential/essential_panels.h"

namespace {

TEST(EssentialOffset, OnlyAnExactZeroOffsetIsInPlace) {
    EXPECT_FALSE(IsOffsetMoved(0.0f, 0.0f));
    EXPECT_FALSE(IsOffsetMoved(-0.0f, 0.0f)) << "negative zero is still zero";
    EXPECT_TRUE(IsOffsetMoved(0.0f, 1e-6f));
    EXPECT_TRUE(IsOffsetMoved(-3.0f, 0.0f));
    EXPECT_TRUE(IsOffsetMoved(std::nanf(""), 0.0f)) << "a NaN counts as moved";
    EXPECT_TRUE(IsOffsetMoved(0.0f, std::nanf("")));
}

}  // namespace
