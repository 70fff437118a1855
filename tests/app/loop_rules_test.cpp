/*
 * Checks three main-loop decision rules on plain values, with no loop running; TakeTransportFrame
 * also writes to the timer it is given.
 */
#include "app/loop/loop_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopRules, ThePilotsFrameCancelsThePendingSeekOnlyWhenItIsAFrame) {
    double timer = 0.4;
    // -1 means no frame arrived, so the fallback 12 comes back.
    EXPECT_EQ(TakeTransportFrame(timer, -1, 12), 12);
    EXPECT_EQ(timer, 0.4) << "no frame: the seek still waits";
    // Frame 0 is a real frame: it wins over 12 and the timer goes from 0.4 to -1.
    EXPECT_EQ(TakeTransportFrame(timer, 0, 12), 0);
    EXPECT_EQ(timer, -1.0);
}

// The first call meets every condition; each later one breaks exactly one.
TEST(LoopRules, AHeldFrameIsReleasedOnlyWhilePlayingWithItsTextureAndNoHold) {
    EXPECT_TRUE(ReleaseHeldFrame(true, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(false, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, -1, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, true, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, false, false));
}

TEST(LoopRules, AKindFlipIsTheSamePathExactlyProbedAsTheOtherKind) {
    EXPECT_TRUE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/a.mov"));
    EXPECT_FALSE(SameClipKindFlipped(false, false, "/shots/a.mov", true, "/shots/a.mov")) << "rule off";
    EXPECT_FALSE(SameClipKindFlipped(true, true, "/shots/a.mov", true, "/shots/a.mov")) << "same kind";
    // The paths differ only in letter case, which is enough to make them different files.
    EXPECT_FALSE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/A.mov")) << "another file";
}

}  // namespace
