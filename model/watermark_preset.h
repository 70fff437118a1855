#pragma once
// Named watermark presets: what a preset stores of the viewer's watermark (no
// on/off switch and no older five-place position), its legibility words, and the
// `watermark_presets` array of the settings file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// How the watermark stays readable on any picture. The settings file stores the
// word; the order of the values is the order of these words.
enum WatermarkLegibility : int32_t {
    kLegibilityOff = 0,
    kLegibilityOutline = 1,
    kLegibilityShadow = 2,
};

// "off" for 0, "outline" for 1, "shadow" for any other value.
const char* LegibilityWord(int32_t legibility);
// ASCII letter case ignored; false (value untouched) for any other word.
bool ParseLegibilityWord(std::string_view word, int32_t& legibility);

struct WatermarkPresetSettings {
    int32_t type = 0;    // 0 text, 1 picture logo
    int32_t source = 0;  // 0 the user's information, 1 the custom text
    bool show_name = true;
    bool show_email = true;
    bool show_ip = true;
    bool show_time = true;
    std::string custom_text = "CONFIDENTIAL";
    std::string image_path;
    int32_t pos_mode = 1;  // 0 fixed, 1 floating, 2 tiled
    int32_t cell = 6;      // 0..8, row by row from the top left
    float scale = 1.0f;
    float opacity = 0.25f;
    float tile_angle = -30.0f;  // degrees
    float tile_spacing = 2.0f;
    int32_t legibility = kLegibilityShadow;

    // Every member equal; floats compared exactly, so a NaN is never equal.
    bool operator==(const WatermarkPresetSettings&) const = default;
};

struct WatermarkPreset {
    std::string name;
    WatermarkPresetSettings settings;

    bool operator==(const WatermarkPreset&) const = default;
};

// One object per preset in list order: `name`, then the settings members under
// their own names, the legibility as its word.
nlohmann::json WatermarkPresetsToJson(const std::vector<WatermarkPreset>& presets);

// The presets of a `watermark_presets` array: an element counts when it is an
// object whose `name` is a text that is not empty; each settings member is taken
// when it holds the right kind (others keep the preset defaults). Anything but
// an array gives an empty list.
std::vector<WatermarkPreset> WatermarkPresetsFromJson(const nlohmann::json& value);
