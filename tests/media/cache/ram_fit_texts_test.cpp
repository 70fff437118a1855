/*
 * Checks the exact wording and rounding of the RAM need, verdict and proxy ceiling texts.
 */
#include "media/cache/ram_fit_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(RamFitTextsTest, PartsRoundToOneDecimal) {
    const auto parts = RamFitNeedsText(12.34, 8.0);
    EXPECT_EQ(parts[0], "Needs ");
    EXPECT_EQ(parts[1], "12.3 GB");
    // The two escaped bytes are a middle dot in UTF-8.
    EXPECT_EQ(parts[2], " \xC2\xB7 8.0 GB available");
}

TEST(RamFitTextsTest, ExplanationSaysHowMuchIsOverAtLeastATenth) {
    // 12.34 - 8.0 = 4.34, shown as 4.3.
    EXPECT_EQ(RamFitVerdictText(true, 12.34, 8.0),
              "4.3 GB more than the RAM available: the frames past it are let go\n"
              "and read again from disk as they play (slower than from RAM).");
    // Only 0.02 is over, which would round to "0.0 GB more"; the text raises it to 0.1.
    EXPECT_EQ(RamFitVerdictText(true, 8.02, 8.0).substr(0, 7), "0.1 GB ");
    EXPECT_EQ(RamFitVerdictText(false, 2.0, 8.0), "Fits: every frame can stay in RAM once loaded.");
}

TEST(ProxyCeilingTextTest, NamesThePixelsOrNoCeiling) {
    EXPECT_EQ(ProxyCeilingText(1920), "<= 1920 px");
    EXPECT_EQ(ProxyCeilingText(0), "no ceiling");
    // Zero and negative widths both mean no ceiling.
    EXPECT_EQ(ProxyCeilingText(-5), "no ceiling");
}

}  // namespace
