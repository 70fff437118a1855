#include "app/preload/slow_decode_tiers.h"

#include <gtest/gtest.h>

namespace {

// A clip played at 30 fps while the playlist does not fit RAM; `at` moves the
// clock and the timing follows the limit the rules set.
struct Playback {
    SlowDecodeClipState state;
    SlowDecodeInputs in;
    Playback() {
        in.playing = true;
        in.managed = true;
        in.fit_scale = 1.0f;
        in.fps = 30.0;
        in.timing_valid = true;
        in.frames_skipped = true;
        in.setup_identity = 7;
    }
    SlowDecodeEvent At(double now, double ms) {
        in.now = now;
        in.ms_per_frame = ms;
        in.timing_scale = std::min(state.limit, in.fit_scale);
        return StepClipDecodeTier(state, in);
    }
};

TEST(StepClipDecodeTier, StepsDownAndUndoesALowerTierThatIsNoFaster) {
    Playback p;
    EXPECT_EQ(p.At(0.0, 45.0).kind, kSlowDecodeNone);
    const SlowDecodeEvent down = p.At(2.0, 45.0);
    EXPECT_EQ(down.kind, kSlowDecodeDown);
    EXPECT_FLOAT_EQ(down.after, 0.5f);
    EXPECT_EQ(SlowDecodeNoticeText(down, 30.0), "Decode too slow for 30 fps: switched to 1/2");
    EXPECT_EQ(p.At(4.0, 40.0).kind, kSlowDecodeNone);  // still settling
    const SlowDecodeEvent back = p.At(5.1, 40.0);      // 40 is not 25 % faster than 45
    EXPECT_EQ(back.kind, kSlowDecodeBackNoGain);
    EXPECT_FLOAT_EQ(back.after, 1.0f);
    EXPECT_EQ(SlowDecodeNoticeText(back, 30.0), "1/2 decoded no faster: back to 1/1");
    // No gain: never lowered again for this clip.
    for (double t = 6.0; t < 20.0; t += 1.0) EXPECT_EQ(p.At(t, 45.0).kind, kSlowDecodeNone);
    EXPECT_FLOAT_EQ(p.state.limit, 1.0f);
}

TEST(StepClipDecodeTier, KeepsAFasterStepGoesBackUpAndUndoesAFailedRise) {
    Playback p;
    p.At(0.0, 45.0);
    ASSERT_EQ(p.At(2.0, 45.0).kind, kSlowDecodeDown);
    EXPECT_EQ(p.At(5.1, 30.0).kind, kSlowDecodeNone);  // kept: 30 ms is fast enough a gain
    EXPECT_DOUBLE_EQ(p.state.history.back().ms_after, 30.0);
    // At 1/2 now 15 ms: 15 x 45 / 30 = 22.5 ms predicted for 1/1, within 0.8 of 33.3 ms.
    p.in.frames_skipped = false;
    EXPECT_EQ(p.At(6.0, 15.0).kind, kSlowDecodeNone);
    const SlowDecodeEvent up = p.At(16.0, 15.0);
    EXPECT_EQ(up.kind, kSlowDecodeUp);
    EXPECT_FLOAT_EQ(up.after, 1.0f);
    p.in.frames_skipped = true;
    const SlowDecodeEvent failed = p.At(19.1, 45.0);
    EXPECT_EQ(failed.kind, kSlowDecodeUpFailed);
    EXPECT_FLOAT_EQ(failed.after, 0.5f);
    EXPECT_EQ(SlowDecodeNoticeText(failed, 30.0), "Decode too slow for 30 fps at 1/1: back to 1/2");
    // Up failed: no further rise however fast.
    p.in.frames_skipped = false;
    for (double t = 20.0; t < 40.0; t += 1.0) EXPECT_EQ(p.At(t, 5.0).kind, kSlowDecodeNone);
    EXPECT_FLOAT_EQ(p.state.limit, 0.5f);
}

TEST(StepClipDecodeTier, LeavesFixedFittingAndLowestClipsAlone) {
    {
        Playback p;  // a fixed tier: never managed, nothing released either
        p.in.managed = false;
        for (double t = 0.0; t < 5.0; t += 0.5) EXPECT_EQ(p.At(t, 90.0).kind, kSlowDecodeNone);
    }
    {
        Playback p;  // the playlist fits RAM: not judged
        p.in.fits = true;
        for (double t = 0.0; t < 5.0; t += 0.5) EXPECT_EQ(p.At(t, 90.0).kind, kSlowDecodeNone);
    }
    {
        Playback p;  // Smart RAM-Fit already at 1/8
        p.in.fit_scale = 0.125f;
        for (double t = 0.0; t < 5.0; t += 0.5) EXPECT_EQ(p.At(t, 90.0).kind, kSlowDecodeNone);
    }
}

TEST(StepClipDecodeTier, ReleasesWhenNoLongerManagedAndRestartsOnANewSetup) {
    Playback p;
    p.At(0.0, 45.0);
    ASSERT_EQ(p.At(2.0, 45.0).kind, kSlowDecodeDown);
    p.in.setup_identity = 8;  // hardware decoding switched
    const SlowDecodeEvent changed = p.At(2.5, 45.0);
    EXPECT_EQ(changed.kind, kSlowDecodeSetupChanged);
    EXPECT_EQ(SlowDecodeNoticeText(changed, 30.0), "Decode setup changed: back to 1/1, measuring again");
    p.At(3.0, 45.0);
    ASSERT_EQ(p.At(5.0, 45.0).kind, kSlowDecodeDown);
    p.in.managed = false;  // the setting went Off
    const SlowDecodeEvent released = p.At(5.5, 45.0);
    EXPECT_EQ(released.kind, kSlowDecodeReleased);
    EXPECT_FLOAT_EQ(p.state.limit, 1.0f);
}

TEST(SlowDecodeTexts, WarningAndLogLine) {
    EXPECT_EQ(DecodeTooSlowText(45.0, 30.0), "Decode too slow for 30 fps (45 ms per frame)");
    EXPECT_EQ(DecodeTooSlowText(50.4, 23.976), "Decode too slow for 23.976 fps (50 ms per frame)");
    const SlowDecodeEvent down{kSlowDecodeDown, 1.0f, 0.5f, 45.0};
    EXPECT_EQ(SlowDecodeLogLine(down, 30.0), "[SlowDecode] down: 1/1 -> 1/2 at 45.0 ms per frame (33.3 ms at 30 fps)");
}

}  // namespace
