/*
 * Checks the record of preference values and the watermark presets it carries: defaults, copies
 * and moves, the order of the dictation menu, and the presets' JSON form. TwoPresets builds the
 * pair that the copy, move and round-trip tests compare against. The first-start values are kept
 * outside any single test, so the test that sets them puts a default record back before it ends.
 */
#include "settings/preference_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/watermark_preset.h"

using nlohmann::json;

namespace {

// The first preset changes only its opacity, the second its text and legibility, so a round trip
// has to carry changed and default members alike. Each call builds new values that a test may
// alter.
std::vector<WatermarkPreset> TwoPresets() {
    WatermarkPreset client{"Client", {}};
    client.settings.opacity = 0.5f;
    WatermarkPreset internal{"Internal", {}};
    internal.settings.custom_text = "INTERNAL";
    internal.settings.legibility = kLegibilityOff;
    return {client, internal};
}

}  // namespace

TEST(PreferenceValuesTest, ADefaultRecordHoldsTheRecordDefaults) {
    const PreferenceValues values;
    EXPECT_EQ(values.watermark_custom_text, "CONFIDENTIAL");
    // 0.25, like -30, 2 and 24 below, is exact in binary floating point, so plain equality is
    // enough.
    EXPECT_EQ(values.watermark_opacity, 0.25f);
    EXPECT_EQ(values.watermark_layout.tile_angle, -30.0f);
    EXPECT_EQ(values.watermark_layout.tile_spacing, 2.0f);
    EXPECT_EQ(values.watermark_layout.cell, 6);
    EXPECT_EQ(values.watermark_layout.legibility, 2);
    EXPECT_EQ(values.ram_limit_gb, 16);
    EXPECT_EQ(values.disk_cache_max_gb, 50);
    EXPECT_EQ(values.cache_bit_depth, 8);
    EXPECT_EQ(values.video_lookahead_frames, 48);
    EXPECT_EQ(values.tracker_cache_days, 7);
    EXPECT_EQ(values.default_start_number, 1001);
    EXPECT_EQ(values.sequence_default_fps, 24.0f);
    EXPECT_FALSE(values.show_watermark);  // shared with the live settings: a fresh profile's
    EXPECT_EQ(values.ab_label_mode, 1);
    EXPECT_FALSE(values.disk_cache_clear_on_exit);
    EXPECT_EQ(values.slow_decode_tier, 1);
}

TEST(PreferenceValuesTest, CopiesAreIndependentAndMovesEmptyOnlyTextsAndLists) {
    PreferenceValues original;
    original.watermark_presets = TwoPresets();
    original.info_bar.slots[0] = "{clip}";
    original.user_name = "Ada";
    original.ram_limit_gb = 24;

    PreferenceValues copy = original;
    // ASSERT and not EXPECT, since the next line indexes the list.
    ASSERT_EQ(copy.watermark_presets.size(), 2u);
    copy.watermark_presets[0].name = "Changed";
    copy.info_bar.slots[0] = "{shot}";
    EXPECT_EQ(original.watermark_presets[0].name, "Client");
    EXPECT_EQ(original.info_bar.slots[0], "{clip}");
    EXPECT_NE(copy, original);

    PreferenceValues moved = std::move(original);
    EXPECT_EQ(moved.watermark_presets, TwoPresets());
    // The moved-from record is read on purpose: moving an integer only copies it, while the text
    // and the list are expected to be empty afterwards.
    EXPECT_EQ(original.ram_limit_gb, 24);  // scalars stay
    EXPECT_TRUE(original.user_name.empty());
    EXPECT_TRUE(original.watermark_presets.empty());
}

TEST(PreferenceValuesTest, DictationMenuPositions) {
    // Codes 1 and 2 trade places in the menu: code 2 stands at position 1 and code 1 at position
    // 2. Codes without an entry, here 9 and -1, go to position 0.
    const std::pair<int32_t, int32_t> code_to_position[] = {{0, 0}, {2, 1}, {1, 2}, {3, 3}, {4, 4}, {9, 0}, {-1, 0}};
    for (const auto& [code, position] : code_to_position) EXPECT_EQ(DictationLanguagePosition(code), position) << code;
    EXPECT_EQ(DictationLanguageAtPosition(1), 2);
    // Position 5 lies past the last entry and gives code 0.
    EXPECT_EQ(DictationLanguageAtPosition(5), 0);
}

TEST(PreferenceValuesTest, FirstStartValuesAreKeptForTheRun) {
    PreferenceValues captured;
    captured.show_watermark = false;
    KeepFirstStartPreferenceValues(captured);
    EXPECT_FALSE(FirstStartPreferenceValues().show_watermark);
    // Replaces the captured record, which would otherwise stay visible to later tests in the same
    // process.
    KeepFirstStartPreferenceValues({});
}

TEST(WatermarkPresetTest, PresetsSurviveTheirJsonFormAndCompareExactly) {
    const std::vector<WatermarkPreset> presets = TwoPresets();
    const json array = WatermarkPresetsToJson(presets);
    EXPECT_EQ(array[1]["legibility"], "off");
    // This preset never set its legibility, yet the word is written: default values are stored
    // too.
    EXPECT_EQ(array[0]["legibility"], "shadow");
    EXPECT_EQ(WatermarkPresetsFromJson(array), presets);

    WatermarkPresetSettings nan;
    nan.scale = std::nanf("");
    // NaN is unequal even to itself, so the comparison must go by value; comparing bytes would
    // call these equal.
    EXPECT_FALSE(nan == nan);
}

TEST(WatermarkPresetTest, ElementsWithoutANameOrOfTheWrongKindAreSkipped) {
    // The first element has a name and survives its unreadable cell and legibility, which take
    // their defaults, while its show_ip is read. The others lack a usable name or are no object.
    const json stored = {
        {{"name", "Kept"}, {"cell", "middle"}, {"legibility", "glow"}, {"show_ip", false}},
        {{"name", ""}},
        {{"opacity", 0.5}},
        "Loose",
        {{"name", 3}},
    };
    const std::vector<WatermarkPreset> presets = WatermarkPresetsFromJson(stored);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Kept");
    EXPECT_EQ(presets[0].settings.cell, 6);
    EXPECT_EQ(presets[0].settings.legibility, kLegibilityShadow);
    EXPECT_FALSE(presets[0].settings.show_ip);
    EXPECT_TRUE(WatermarkPresetsFromJson({{"name", "Kept"}}).empty());  // an object, not a list
}

TEST(WatermarkPresetTest, LegibilityWordsInOrder) {
    EXPECT_STREQ(LegibilityWord(0), "off");
    EXPECT_STREQ(LegibilityWord(1), "outline");
    EXPECT_STREQ(LegibilityWord(2), "shadow");
    // A number outside 0 to 2 gets the word of the default.
    EXPECT_STREQ(LegibilityWord(7), "shadow");
    int32_t legibility = 2;
    EXPECT_TRUE(ParseLegibilityWord("Outline", legibility));
    EXPECT_EQ(legibility, 1);
    // A refused word leaves the 1 from the successful parse before it.
    EXPECT_FALSE(ParseLegibilityWord("glow", legibility));
    EXPECT_EQ(legibility, 1);
}
