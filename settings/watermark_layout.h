#pragma once
// Where and how the viewer's watermark is laid out beyond its plain settings:
// the grid cell of a fixed watermark, the angle and spacing of tiled marks, the
// legibility aid, and the user's named presets.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/watermark_preset.h"

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kWatermarkCellKey = "watermark_cell";
inline constexpr const char* kWatermarkTileAngleKey = "watermark_tile_angle";
inline constexpr const char* kWatermarkTileSpacingKey = "watermark_tile_spacing";
inline constexpr const char* kWatermarkLegibilityKey = "watermark_legibility";
inline constexpr const char* kWatermarkPresetsKey = "watermark_presets";

struct WatermarkLayout {
    int32_t cell = 6;  // 0..8, a 3 by 3 grid row by row from the top left
    float tile_angle = -30.0f;
    float tile_spacing = 2.0f;
    int32_t legibility = kLegibilityShadow;

    bool operator==(const WatermarkLayout&) const = default;
};

// The grid cell of each of the five older fixed positions (top left, top right,
// bottom left, bottom right, centre): 0, 2, 6, 8, 4. Any other position gives
// the cell of bottom left.
int32_t CellOfFixedPosition(int32_t fixed_pos);

// Reads `watermark_cell` (an integer 0..8; when missing or refused, the cell of
// `fixed_pos`, so files of earlier versions keep their place),
// `watermark_tile_angle` and `watermark_tile_spacing` (numbers),
// `watermark_legibility` (a legibility word) and `watermark_presets` (an array
// replaces the whole list). A value of another kind is ignored like a missing
// key; nothing throws.
void WatermarkLayoutFromJson(const nlohmann::json& settings, int32_t fixed_pos, WatermarkLayout& layout,
                             std::vector<WatermarkPreset>& presets);
// Writes the five keys, the legibility as its word.
void WatermarkLayoutToJson(nlohmann::json& settings, const WatermarkLayout& layout,
                           const std::vector<WatermarkPreset>& presets);
