// The classic theme's Cache & Performance body: the precision and the
// 32-bit switch follow each other, the RAM limit is clamped to the machine,
// and the disk cache's controls go with its switch.
#include "ui/inspector/classic_cache_tab.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"
#include "ui/inspector/cache_inspector_view.h"

namespace {

// The classic meters read the same measures as the themed inspector, in their own units.
TEST(ClassicCacheTab, TheMetersShowTheThemedInspectorsMeasures) {
    CacheInspectorModel themed;
    themed.cache_bytes = 3ull << 30;
    themed.vram_used_bytes = 512ull << 20;
    themed.vram_budget_bytes = 2048ull << 20;
    themed.disk_used_bytes = 5ull << 30;
    themed.disk_frames_written = 120;
    themed.disk_frames_skipped = 7;
    ClassicCacheModel model;
    TakeThemedCacheFigures(model, themed);
    EXPECT_DOUBLE_EQ(model.ram_used_gb, 3.0);
    EXPECT_DOUBLE_EQ(model.vram_used_mb, 512.0);
    EXPECT_DOUBLE_EQ(model.vram_budget_mb, 2048.0);
    EXPECT_DOUBLE_EQ(model.disk_used_gb, 5.0);
    EXPECT_EQ(model.disk_written, 120u);
    EXPECT_EQ(model.disk_skipped, 7u);
}

TEST(ClassicCacheTab, ClampsTheRamLimitAndReportsOnlyRealChanges) {
    testsupport::HeadlessFrames frames(ImVec2(600.0f, 900.0f));
    ClassicCacheModel model;
    model.machine_gb = 32;
    model.values.ram_limit_gb = 64;
    ClassicCacheOutput out;
    frames.Step(ImVec2(-1, -1), false, [&] { out = DrawClassicCacheTab(model, 1.0f); });
    EXPECT_EQ(model.values.ram_limit_gb, 32);
    EXPECT_TRUE(out.settings_changed);
    frames.Step(ImVec2(-1, -1), false, [&] { out = DrawClassicCacheTab(model, 1.0f); });
    EXPECT_FALSE(out.settings_changed) << "nothing touched, nothing to save";
    EXPECT_EQ(out.tier_pick, -1);
}

TEST(ClassicCacheTab, ThirtyTwoBitsIsTheForcedDecodeAndTheDiskControlsFollowTheSwitch) {
    testsupport::HeadlessFrames frames(ImVec2(600.0f, 900.0f));
    for (const auto& [depth, floats] : {std::pair{32, true}, std::pair{16, false}, std::pair{8, false}}) {
        ClassicCacheModel model;
        model.values.cache_bit_depth = depth;
        model.values.cache_float = !floats;
        frames.Step(ImVec2(-1, -1), false, [&, &model = model] { DrawClassicCacheTab(model, 1.0f); });
        EXPECT_EQ(model.values.cache_float, floats) << depth;
    }
    // With the disk cache off its switch alone stands: the body ends four lines higher at least.
    float ends[2] = {0.0f, 0.0f};
    for (const bool disk : {true, false}) {
        ClassicCacheModel model;
        model.values.disk_cache_enabled = disk;
        frames.Step(ImVec2(-1, -1), false, [&, &model = model, disk = disk] {
            DrawClassicCacheTab(model, 1.0f);
            ends[disk ? 1 : 0] = ImGui::GetCursorPosY();
        });
    }
    EXPECT_GT(ends[1] - ends[0], 4.0f * ImGui::GetFrameHeight());
}

}  // namespace
