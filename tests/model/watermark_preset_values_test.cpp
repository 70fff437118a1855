// Watermark presets against the working copy: a preset keeps what is in
// force and gives it back, renames stay unique, an unchosen preset is refused.
#include <gtest/gtest.h>

#include "model/watermark_preset_values.h"

namespace {

TEST(WatermarkPresetValues, APresetGivesBackWhatItTookButNotTheSwitch) {
    PreferenceValues values;
    values.watermark_type = 1;
    values.watermark_custom_text = "FOR REVIEW";
    values.watermark_cell = 3;
    values.watermark_opacity = 0.6f;
    values.watermark_legibility = kLegibilityOutline;
    const WatermarkPresetSettings taken = WatermarkSettingsOf(values);
    PreferenceValues other;
    // The switch is turned off before the preset goes on and has to be off afterwards; the
    // settings compared above it do not include it.
    other.show_watermark = false;
    ApplyWatermarkPreset(other, taken);
    EXPECT_EQ(WatermarkSettingsOf(other), taken);
    EXPECT_FALSE(other.show_watermark);
    EXPECT_EQ(other.watermark_custom_text, "FOR REVIEW");
}

TEST(WatermarkPresetValues, RenameUpdateAndDeleteKeepTheListsRules) {
    std::vector<WatermarkPreset> presets;
    ASSERT_EQ(AddWatermarkPreset(presets, "Client", {}), WatermarkPresetResult::Done);
    ASSERT_EQ(AddWatermarkPreset(presets, "Internal", {}), WatermarkPresetResult::Done);
    // Surrounding spaces and letter case are ignored, so this collides with "Client" at index 0. A
    // refused rename changes nothing: the entry is still "Internal" when it is read at the end.
    EXPECT_EQ(RenameWatermarkPreset(presets, 1, "  client "), WatermarkPresetResult::NameTaken);
    EXPECT_EQ(RenameWatermarkPreset(presets, 0, "CLIENT"), WatermarkPresetResult::Done) << "its own name in other letters";
    EXPECT_EQ(presets[0].name, "CLIENT");
    // Nothing is left once the spaces are trimmed, which counts as no name rather than as a taken
    // one.
    EXPECT_EQ(RenameWatermarkPreset(presets, 1, "   "), WatermarkPresetResult::NoName);
    EXPECT_EQ(RenameWatermarkPreset(presets, 5, "Gone"), WatermarkPresetResult::NoneChosen);
    WatermarkPresetSettings tiled;
    tiled.pos_mode = 2;
    EXPECT_EQ(UpdateWatermarkPreset(presets, 1, tiled), WatermarkPresetResult::Done);
    EXPECT_EQ(presets[1].settings.pos_mode, 2);
    // A negative index means no choice, the same as one past the end.
    EXPECT_EQ(UpdateWatermarkPreset(presets, -1, tiled), WatermarkPresetResult::NoneChosen);
    EXPECT_EQ(DeleteWatermarkPreset(presets, 0), WatermarkPresetResult::Done);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Internal");
    // Index 1 was valid until the delete moved "Internal" down to 0; an index kept from before a
    // delete has to be looked up again.
    EXPECT_EQ(DeleteWatermarkPreset(presets, 1), WatermarkPresetResult::NoneChosen);
}

}  // namespace
