// The Cache & Performance tab's texts and the RAM limit its controls ask for.
#include <gtest/gtest.h>

#include "ui/inspector/cache_inspector_view.h"

// The limit is brought down to the machine's size before the step is added, and the result is then
// kept from 1 to that size. With 40 of 32 and step -1, 40 becomes 32 and then 31; stepping first
// would give 39, cut to 32, and the press would seem to do only half its work.
TEST(CacheInspectorView, RamLimitControlsStayWithinOneAndTheMachine) {
    struct Case {
        int32_t limit, max, step, asked;
    };
    for (const Case& c :
         {Case{16, 32, -1, 15}, Case{16, 32, 1, 17}, Case{32, 32, 1, 32},  // "+" never passes the machine
          Case{40, 32, -1, 31},                                            // above the machine: from the machine
          Case{1, 1, -1, 1}, Case{1, 1, 1, 1}, Case{0, 8, -1, 1}}) {       // never below 1
        EXPECT_EQ(RamLimitStep(c.limit, c.max, c.step), c.asked) << c.limit << " of " << c.max << " step " << c.step;
    }
}

// The resolution is named only for tier 4, so tier 1 at 0.5 leaves the bare label.
TEST(CacheInspectorView, ResolutionAndSettingsTexts) {
    EXPECT_EQ(DecodeResolutionText(1, 0.5f), "Decode resolution");
    EXPECT_EQ(DecodeResolutionText(4, 1.0f), "Decode resolution · Smart active: full res");
    EXPECT_EQ(DecodeResolutionText(4, 0.5f), "Decode resolution · Smart active: half res");
    EXPECT_EQ(DecodeResolutionText(4, 0.25f), "Decode resolution · Smart active: quarter res");
    EXPECT_EQ(DecodeResolutionText(4, 0.125f), "Decode resolution · Smart active: eighth res");
    // A VRAM limit of 0 reads as auto, and the disk size of 50 is dropped because its switch is
    // off.
    EXPECT_EQ(CacheSettingsBriefText(16, false, 48, 0, false, 50),
              "RAM 16 GB · preload off · look-ahead 48 · VRAM auto · disk cache off");
    EXPECT_EQ(CacheSettingsBriefText(8, true, 24, 4, true, 100),
              "RAM 8 GB · preload on · look-ahead 24 · VRAM 4 GB · disk cache 100 GB");
    // The text appears only when the flag is set and the two tiers differ in name. Tiers 4 and 9
    // share one name, so that pair gives nothing.
    EXPECT_EQ(DecodePolicyEffectText(true, 4, 1), "In effect: Smart RAM-Fit (Essential decides how clips decode)");
    EXPECT_EQ(DecodePolicyEffectText(true, 4, 4), "");
    EXPECT_EQ(DecodePolicyEffectText(true, 4, 9), "");  // a tier above 4 is named Smart RAM-Fit too
    EXPECT_EQ(DecodePolicyEffectText(false, 1, 2), "");
}

namespace {
// The 64-bit type matters: 12 * kGiB, used below, does not fit in 32 bits.
constexpr uint64_t kGiB = 1ull << 30;
}

TEST(CacheInspectorView, MemoryCardLines) {
    EXPECT_EQ(HeldLineText(true, true, 9 * kGiB + kGiB / 2, 2 * kGiB),
              "Held at 9.5 GB: only 2.0 GB left free on the computer.\nClose other apps to give the player more.");
    EXPECT_EQ(HeldLineText(false, true, 9 * kGiB, 2 * kGiB), "");  // the machine is not known
    EXPECT_EQ(HeldLineText(true, false, 9 * kGiB, 2 * kGiB), "");
    // Nothing held gives no line, even with both flags set.
    EXPECT_EQ(HeldLineText(true, true, 0, 2 * kGiB), "");

    // The limit asks for more than the free memory and the player's own together.
    EXPECT_EQ(RamLimitWarningText(true, 16, 32, 10 * kGiB, 5 * kGiB), "Windows will use the disk: slower, may crash.");
    // The comparison is strict: 15 GB is exactly the 10 free plus the player's own 5, so it
    // passes, while 16 warns.
    EXPECT_EQ(RamLimitWarningText(true, 15, 32, 10 * kGiB, 5 * kGiB), "");
    EXPECT_EQ(RamLimitWarningText(true, 32, 32, 1 * kGiB, 0), "");  // Auto: the player keeps what others need
    EXPECT_EQ(RamLimitWarningText(false, 16, 32, 0, 0), "");

    // 8294400 / 1048576 is 7.91, shown as 7.9. An eighth of a GiB is exactly 0.125 and has to
    // print as 0.12, so rounding halves up would fail here.
    EXPECT_EQ(MemoryFooterText(8294400, kGiB / 8, kGiB * 2, 59.6f),
              "Active display texture 7.9 MB · recycled buffers 0.12 / 2.00 GB · UI 60 fps");
    // A negative frame rate is shown as 0.
    EXPECT_EQ(MemoryFooterText(0, 0, 0, -3.0f),
              "Active display texture 0.0 MB · recycled buffers 0.00 / 0.00 GB · UI 0 fps");
}

// One set of facts is changed step by step, so each block relies on what the earlier ones left in
// it. The expected texts are picked by row index, which makes the order of the rows part of what
// is checked.
TEST(CacheInspectorView, DetailsRows) {
    EXPECT_EQ(FormatWithThousands(0), "0");
    EXPECT_EQ(FormatWithThousands(999), "999");
    EXPECT_EQ(FormatWithThousands(1000), "1,000");
    EXPECT_EQ(FormatWithThousands(-1234567), "-1,234,567");
    // The magnitude of INT64_MIN is one more than INT64_MAX, so negating it as a signed value
    // would overflow.
    EXPECT_EQ(FormatWithThousands(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(RamFitStateText(2, 0), "Does not fit, even at 1/8");
    EXPECT_EQ(RamFitStateText(3, 1), "1 clip not measured yet");
    // A negative count is raised to 0 and takes the plural.
    EXPECT_EQ(RamFitStateText(3, -2), "0 clips not measured yet");

    CacheInspectorDetailFacts f;
    f.ui_fps = 59.6f;
    f.display_texture_bytes = 8294400;
    f.recycled_bytes = kGiB / 4;
    f.recycled_capacity = 2 * kGiB;
    f.track_a_bytes = 3 * kGiB;
    f.track_b_bytes = kGiB;
    f.ab_compare = true;
    f.clip_known = true;
    f.clip_frames_in_ram = 1500;  // more than the clip: kept within it
    f.clip_frame_count = 1200;
    // A negative thread count shows as 0 in the last row.
    f.decode_threads = -1;
    auto values = CacheInspectorDetailTexts(f);
    EXPECT_EQ(values[0], "60 fps");
    EXPECT_EQ(values[1], "7.9 MB");
    EXPECT_EQ(values[2], "0.25 / 2.00 GB");
    EXPECT_EQ(values[3], "A 3.0 GB · B 1.0 GB");
    EXPECT_EQ(values[4], "1,200 / 1,200 frames · 100 %");
    EXPECT_EQ(values[5], "No playlist");
    EXPECT_EQ(values[6], "0");

    f.clip_frames_in_ram = 400;
    f.plan_known = true;
    f.plan_state = 1;
    f.need_bytes = 12 * kGiB;
    f.budget_bytes = 10 * kGiB;
    values = CacheInspectorDetailTexts(f);
    EXPECT_EQ(values[4], "400 / 1,200 frames · 33 %");
    EXPECT_EQ(values[5], "Fits if fixed clips go lower · 12.0 / 10.0 GB");
    // Without a known length the row drops the total and the percentage, so there is no division
    // by 0.
    f.clip_frame_count = 0;
    EXPECT_EQ(CacheInspectorDetailTexts(f)[4], "400 frames");
    f.clip_frames_in_ram = 1;
    EXPECT_EQ(CacheInspectorDetailTexts(f)[4], "1 frame");
    f.clip_frame_count = 1;
    EXPECT_EQ(CacheInspectorDetailTexts(f)[4], "1 / 1 frame \xC2\xB7 100 %");
    EXPECT_EQ(DiskCacheCountsText(1, 2500), "Written 1 frame, skipped 2,500 cheaper to re-decode.");
    EXPECT_EQ(DiskCacheCountsText(0, 0), "Written 0 frames, skipped 0 cheaper to re-decode.");
    // The frame counts and B's bytes are still set here. The two flags alone must hide them.
    f.clip_known = false;
    f.ab_compare = false;
    values = CacheInspectorDetailTexts(f);
    EXPECT_EQ(values[4], "No clip on screen");
    EXPECT_EQ(values[3], "A 3.0 GB");
}
