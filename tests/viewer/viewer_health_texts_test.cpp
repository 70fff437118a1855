// The verdict on decoding and the texts the user reads from it.
#include <gtest/gtest.h>

#include "viewer/decode_health.h"

namespace {

// The time per call is half the time per frame, so a text built from the wrong one of the two
// would show: Measured(36.0) must read 36 ms, not 18. The 40 samples come back in the meter's
// tooltip, and a scale left at 1 reads as 1/1.
DecodeTrackHealth Measured(double ms, float scale = 1.0f) {
    DecodeTrackHealth track;
    track.valid = true;
    track.ms_per_frame = ms;
    track.ms_per_call = ms / 2.0;
    track.samples = 40;
    track.scale = scale;
    return track;
}

TEST(DecodeHealth, TheVerdictTakesTheFirstRuleThatApplies) {
    DecodeHealth health;
    health.fps = 24.0;
    health.track_b = Measured(100.0);
    EXPECT_EQ(DecodeVerdict(health), 3);  // B alone, compare off: nothing measured
    health.track_a = Measured(10.0);
    EXPECT_EQ(DecodeVerdict(health), 0);
    health.compare_on = true;
    EXPECT_EQ(DecodeVerdict(health), 1);  // B is over the 41.7 ms budget
    health.frames_skipped = true;
    EXPECT_EQ(DecodeVerdict(health), 2);
    health = DecodeHealth();
    health.track_a = Measured(500.0);
    EXPECT_EQ(DecodeVerdict(health), 0);  // no rate, no budget
    // The flag alone is enough for verdict 1, although without a rate there is no budget to hold
    // the 500 ms against.
    health.too_slow = true;
    EXPECT_EQ(DecodeVerdict(health), 1);
    EXPECT_EQ(DecodeVerdictSentence(0, 23.976), "Decoding keeps up with 23.976 fps.");
    EXPECT_EQ(DecodeVerdictSentence(2, 24.0), "Too slow for 24 fps: frames are being skipped.");
    EXPECT_EQ(DecodeVerdictSentence(7, 24.0), "Nothing being decoded (in RAM, or paused).");
}

TEST(DecodeHealth, NumbersAreWrittenShort) {
    const std::pair<double, const char*> rates[] = {{30.0, "30"}, {23.976, "23.976"}, {29.97, "29.97"}};
    for (const auto& [fps, text] : rates) EXPECT_EQ(FpsText(fps), text);
    // One decimal below 100 and whole numbers from there: 99.94 rounds to 99.9, while 99.95 would
    // round up to 100.0 and so loses its decimal. A zero decimal is dropped, a negative time reads
    // as 0, and 7.25, exactly halfway, goes to the even digit.
    const std::pair<double, const char*> times[] = {{99.94, "99.9"}, {99.95, "100"}, {-3.0, "0"},
                                                    {12.0, "12"},    {0.0, "0"},     {7.25, "7.2"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(FormatMs(ms), text) << ms;
    EXPECT_EQ(PlaybackSinceOpenText(1234567, 5, 0, 40.4),
              "Since the clip opened: 1,234,567 due \u00B7 5 late \u00B7 0 lost \u00B7 longest loop 40 ms");
}

TEST(DecodeHealth, TheMeterFillsAgainstTheBudget) {
    const DecodeMeterRow idle = MakeDecodeMeterRow(false, DecodeTrackHealth{}, 24.0);
    EXPECT_EQ(idle.value, "nothing being decoded (in RAM, or paused)");
    EXPECT_EQ(idle.level, 3);
    // The budget at 24 fps is 1000 / 24 = 41.67 ms, so 36 ms fills about 0.864 of it: still
    // inside, but near enough for level 1. The 50 ms further down are over it and give level 2.
    const DecodeMeterRow near = MakeDecodeMeterRow(true, Measured(36.0, 0.5f), 24.0);
    EXPECT_EQ(near.label, "Decode B");
    EXPECT_EQ(near.value, "36 ms / frame \u00B7 budget 41.7 ms \u00B7 at 1/2");
    EXPECT_EQ(near.level, 1);
    EXPECT_NEAR(near.fraction, 36.0 / (1000.0 / 24.0), 1e-5);
    EXPECT_NE(near.tooltip.find("(40 frames)"), std::string::npos);
    EXPECT_EQ(MakeDecodeMeterRow(false, Measured(50.0), 24.0).level, 2);
    // Without a rate the level is the same 3 as for an idle track, but the measured time stays in
    // the text and just the budget part goes.
    const DecodeMeterRow no_rate = MakeDecodeMeterRow(false, Measured(50.0), 0.0);
    EXPECT_EQ(no_rate.level, 3);
    EXPECT_EQ(no_rate.value, "50 ms / frame \u00B7 at 1/1");
}

TEST(DecodeHealth, TheHeadsUpLineAndTierNotes) {
    DecodeHealth health;
    health.fps = 24.0;
    health.track_a = Measured(60.0);
    // Starts as true so that the first call has to write false itself. The 60 ms are over the 41.7
    // ms budget, yet the warning follows the too_slow flag and not the numbers.
    bool warn = true;
    EXPECT_EQ(DecodeHudText(health, warn), "Decode 60 ms/frame");
    EXPECT_FALSE(warn);
    health.too_slow = health.frames_skipped = true;
    health.lowering_off = true;
    EXPECT_EQ(DecodeHudText(health, warn), "Decode 60 ms/frame, too slow for 24 fps");
    EXPECT_TRUE(warn);
    ASSERT_EQ(DecodeTierNotes(health).size(), 1u);
    EXPECT_EQ(DecodeTierNotes(health)[0].text,
              "Lowering the tier when too slow is Off (Preferences > Cache & Performance).");

    health.rule_active = true;
    health.base_scale = 1.0f;
    health.tier_cap = 0.5f;
    health.last_change_notice = "down to 1/2";
    health.seconds_since_change = 12.0;
    EXPECT_EQ(DecodeHudText(health, warn), "Decode 60 ms/frame, too slow for 24 fps - lowered to 1/2 (Auto)");
    // lowering_off is still set from above, but its note is not among these two: with the rule
    // active and the tier lowered, the other notes are given instead.
    const std::vector<DecodeTierNote> notes = DecodeTierNotes(health);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "Lowered to 1/2 for speed (Smart RAM-Fit: 1/1)");
    EXPECT_EQ(notes[0].kind, 1);
    EXPECT_EQ(notes[1].text, "Last: down to 1/2 (12 s ago)");
    EXPECT_TRUE(notes[1].last);
    health.tier_cap = 0.9995f;  // within 0.001 of the base: not lowered
    health.seconds_since_change = -1.0;
    EXPECT_TRUE(DecodeTierNotes(health).size() <= 1u);
}

}  // namespace
