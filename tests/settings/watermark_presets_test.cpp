// The viewer watermark's presets: their names, the block's operations and
// their sentences, and the ranges the settings file is read within.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "settings/watermark_layout.h"
#include "settings/watermark_values.h"
#include "settings/watermark_preset_actions.h"

namespace watermark_presets_test {

using nlohmann::json;

TEST(WatermarkPresetNames, AreTrimmedCutAtACharacterAndMatchedWithoutCase) {
    EXPECT_EQ(NormalizeWatermarkPresetName(" \tClient\r\n"), "Client");
    EXPECT_EQ(NormalizeWatermarkPresetName(std::string(70, 'a')), std::string(64, 'a'));
    const std::string split = std::string(63, 'a') + "\xC3\xA9" + "tail";  // é spans bytes 64 and 65
    EXPECT_EQ(NormalizeWatermarkPresetName(split), std::string(63, 'a'));

    std::vector<WatermarkPreset> presets;
    EXPECT_EQ(AddWatermarkPreset(presets, "   ", {}), WatermarkPresetResult::NoName);
    EXPECT_EQ(AddWatermarkPreset(presets, " Client ", {}), WatermarkPresetResult::Done);
    EXPECT_EQ(AddWatermarkPreset(presets, "CLIENT", {}), WatermarkPresetResult::NameTaken);
    EXPECT_EQ(FindWatermarkPreset(presets, "client "), 0);
    EXPECT_EQ(FindWatermarkPreset(presets, ""), -1);
    for (int i = 1; i < 32; ++i)
        ASSERT_EQ(AddWatermarkPreset(presets, "p" + std::to_string(i), {}), WatermarkPresetResult::Done);
    EXPECT_EQ(AddWatermarkPreset(presets, "one more", {}), WatermarkPresetResult::ListFull);
    EXPECT_EQ(presets.size(), 32u);
}

TEST(WatermarkPresetNames, TheFileKeepsTheFirstOfAlikeNamesAndOnlyValuesInRange) {
    const json file = json::array({
        {{"name", "Client"},
         {"opacity", 1.5},
         {"cell", 40},
         {"scale", 0},
         {"tile_angle", 95},
         {"legibility", "Outline"}},
        {{"name", "client"}, {"opacity", 0.5}},
        {{"name", "Review"}, {"cell", 8.0}, {"scale", 10}, {"tile_spacing", 0.25}, {"pos_mode", 2}},
        {{"name", "  "}},
        "not a preset",
    });
    const std::vector<WatermarkPreset> presets = WatermarkPresetsFromJson(file);
    ASSERT_EQ(presets.size(), 2u);
    const WatermarkPresetSettings defaults;
    EXPECT_EQ(presets[0].settings.opacity, defaults.opacity);
    EXPECT_EQ(presets[0].settings.cell, defaults.cell);
    EXPECT_EQ(presets[0].settings.scale, defaults.scale);
    EXPECT_EQ(presets[0].settings.tile_angle, defaults.tile_angle);
    EXPECT_EQ(presets[0].settings.legibility, kLegibilityOutline);
    EXPECT_EQ(presets[1].settings.cell, 8);
    EXPECT_EQ(presets[1].settings.scale, 10.0f);
    EXPECT_EQ(presets[1].settings.tile_spacing, defaults.tile_spacing);
    EXPECT_EQ(presets[1].settings.pos_mode, 2);

    WatermarkLayout layout;
    std::vector<WatermarkPreset> kept;
    WatermarkLayoutFromJson({{"watermark_tile_angle", 120}, {"watermark_tile_spacing", 9}}, 2, layout, kept);
    EXPECT_EQ(layout.tile_angle, -30.0f);
    EXPECT_EQ(layout.tile_spacing, 2.0f);
    WatermarkLayoutFromJson({{"watermark_tile_angle", -90}, {"watermark_tile_spacing", 0.5}}, 2, layout, kept);
    EXPECT_EQ(layout.tile_angle, -90.0f);
    EXPECT_EQ(layout.tile_spacing, 0.5f);

    EXPECT_EQ(ClampTileAngle(NAN), -30.0f);
    EXPECT_EQ(ClampTileAngle(-200.0f), -90.0f);
    EXPECT_EQ(ClampTileSpacing(100.0f), 8.0f);
    EXPECT_EQ(ClampTileSpacing(INFINITY), 2.0f);
    EXPECT_EQ(FixedPositionOfCell(8), 3);
    EXPECT_EQ(FixedPositionOfCell(7), -1);
}

TEST(WatermarkPresetBlock, EachOperationChangesTheListAndSaysWhatHappened) {
    PreferenceValues values;
    WatermarkPresetBlock block;
    values.watermark_opacity = 0.6f;
    values.watermark_layout.cell = 2;
    block.name_field = "Client";
    SaveNewWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Saved.");
    EXPECT_EQ(block.selected, "Client");
    EXPECT_TRUE(block.name_field.empty());

    block.name_field = "client";
    SaveNewWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "A preset already has that name.");
    block.name_field = " ";
    SaveNewWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Type a name first.");
    block.name_field = "Internal";
    SaveNewWatermarkPreset(values, block);

    block.selected = "Client";
    block.name_field = "CLIENT";
    RenameSelectedWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Renamed.") << "a preset may change the case of its own name";
    EXPECT_EQ(values.watermark_presets[0].name, "CLIENT");
    block.name_field = "internal";
    RenameSelectedWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "A preset already has that name.");

    values.watermark_opacity = 0.1f;
    values.watermark_layout.cell = 4;
    values.watermark_fixed_pos = 0;
    block.selected = "client";
    ApplySelectedWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Applied.");
    EXPECT_EQ(values.watermark_opacity, 0.6f);
    EXPECT_EQ(values.watermark_layout.cell, 2);
    EXPECT_EQ(values.watermark_fixed_pos, 1) << "the top right cell's older position";

    DeleteSelectedWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Deleted.");
    ASSERT_EQ(values.watermark_presets.size(), 1u);
    EXPECT_EQ(values.watermark_presets[0].name, "Internal");
    UpdateSelectedWatermarkPreset(values, block);
    EXPECT_EQ(block.message, "Choose a preset first.");

    WatermarkPresetSettings long_texts;
    long_texts.custom_text = std::string(126, 'a') + "\xC3\xA9";  // the character spans bytes 127 and 128
    ApplyPresetSettings(long_texts, values);
    EXPECT_EQ(values.watermark_custom_text, std::string(126, 'a'));
}

}  // namespace watermark_presets_test
