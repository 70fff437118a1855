#pragma once
// The paint tools in the settings file: each tool's settings, the chosen tool,
// the shape kind, the eraser's size and the named presets under "paint_tools",
// and the onion skin under "onion_skin". Reading never fails: a member of the
// wrong type counts as absent and numbers are clamped into their ranges.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "review/annotations/paint_settings.h"

// What the settings file and a preset keep.
struct PaintToolsState {
    std::array<ToolSettings, 4> tools;
    int32_t tool = 0;  // 0..3
    int32_t circle = 0;
    float eraser_size = 0.0f;  // read only when has_eraser_size
    bool has_eraser_size = false;
};
bool PaintToolsStateEqual(const PaintToolsState& a, const PaintToolsState& b);

struct PaintPreset {
    std::string name;
    PaintToolsState state;
};
inline constexpr std::size_t kMostPaintPresets = 32;
std::vector<PaintPreset>& PaintPresets();

std::array<ToolSettings, 4> ReadToolSettingsTable(const nlohmann::json& tools, const ToolSettings& defaults);
PaintToolsState ReadPaintToolsState(const nlohmann::json& tools, const ToolSettings& defaults);
nlohmann::json PaintToolsStateToJson(const PaintToolsState& state);
// With "presets" when there are any.
nlohmann::json PaintToolsToJson(const PaintToolsState& state);
std::vector<PaintPreset> ReadPaintPresets(const nlohmann::json& presets, const ToolSettings& defaults);

// Blanks and tabs trimmed; at most 40 bytes, never splitting a character.
std::string NormalizePresetName(std::string_view name);
int32_t FindPaintPreset(std::string_view name);
std::string NextPresetName();
// 0 appended, 1 replaced in place, 2 empty name, 3 the list is full.
int32_t StorePaintPreset(std::string_view name, const PaintToolsState& state);

// The state of the moment, and putting a state (a preset's) into effect.
PaintToolsState SnapshotPaintTools();
void ApplyPaintToolsState(const PaintToolsState& state, int32_t& tool, const std::array<float, 4>& default_color);

// Takes "paint_tools" (from the user's own settings file first in a
// single-shot child) into the table, the shape kind and the presets.
void ApplyPaintToolsConfig(const nlohmann::json& paint_tools, int32_t current_tool,
                           const std::array<float, 4>& default_color);

// Copies "paint_tools" into the settings file at `path` (the user's own, for a
// single-shot child): under a lock on the file's sibling ".lock", read, change
// and written through a temporary name of its own, so a save of the user's own
// player never tears it. A missing or unreadable file is left alone. True when written.
bool KeepPaintToolsInProfile(const std::string& path, const nlohmann::json& paint_tools);
