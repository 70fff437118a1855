/*
 * Checks the playback toolbar's small text makers by exact strings: the frame counter, the
 * difference gain, the peak level and the timeline legend. The functions under test take plain
 * values and return text, so the tests need no set-up and no order.
 */
#include "playback/toolbar/frame_counter_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameCounterTexts, FrameNumbersOrTimecodeWithThePlaceInTheClip) {
    FrameCounterTexts texts = MakeFrameCounterTexts(1001, 0, 240, false, nullptr);
    EXPECT_EQ(texts.primary, "1001");
    // \xC2\xB7 is the middle dot in UTF-8. The space after it also ends the hex escape, which
    // would otherwise take in the digit that follows.
    EXPECT_EQ(texts.frame_tip, "frame 1001 \xC2\xB7 1 / 240");
    EXPECT_EQ(texts.combined, "1001 \xC2\xB7 1 / 240");

    const auto timecode = [](int64_t frame) { return "TC" + std::to_string(frame); };
    // First frame 1001 plus index 9 is frame 1010, while the place in the clip counts from one and
    // so reads 10.
    texts = MakeFrameCounterTexts(1001, 9, -3, true, timecode);
    EXPECT_EQ(texts.primary, "TC1010");
    EXPECT_EQ(texts.frame_tip, "frame 1010 \xC2\xB7 10 / 0") << "a negative count shows 0";
    EXPECT_EQ(texts.combined, "TC1010 \xC2\xB7 10 / 0");
    // Timecode asked for without a way to make it: the number.
    EXPECT_EQ(MakeFrameCounterTexts(0, 5, 10, true, nullptr).primary, "5");
    EXPECT_EQ(MakeFrameCounterTexts(0, 5, 10, false, timecode).primary, "5");
}

TEST(FrameCounterTexts, DifferenceGainLabelKeepsTheGainInRange) {
    EXPECT_EQ(DifferenceGainLabel(0), "x1");
    EXPECT_EQ(DifferenceGainLabel(4), "x4");
    EXPECT_EQ(DifferenceGainLabel(40), "x16");
}

TEST(FrameCounterTexts, GainInWholeDecibels) {
    EXPECT_EQ(PeakDbLabel(1.0f), "0 dB");
    // 20 x log10(0.5) is -6.02, shown as a whole 6 behind the minus sign U+2212, not a hyphen.
    EXPECT_EQ(PeakDbLabel(0.5f), "\u22126 dB");
    EXPECT_EQ(PeakDbLabel(2.0f), "+6 dB");
    EXPECT_EQ(PeakDbLabel(1.0f / 4096.0f), "\u2212\u221E dB") << "2^-12 counts as silence";
    EXPECT_EQ(PeakDbLabel(0.0f), "\u2212\u221E dB");
}

TEST(FrameCounterTexts, LegendTipsNameThePointsAndThePaintOverKeys) {
    const TimelineLegendTips tips = TimelineLegendTexts("1001", "1240", "Ctrl+Left / Ctrl+Right");
    EXPECT_EQ(tips.range_tip, "In 1001 \xC2\xB7 Out 1240 \xC2\xB7 right-click: set, type, reset, lock");
    EXPECT_EQ(tips.paint_tip, "paint-overs (Ctrl+Left / Ctrl+Right)");
    EXPECT_EQ(tips.cache_tip, "RAM cache");
}

}  // namespace
