#pragma once
// The rules of watermark preset names: trimmed and cut to 64 bytes, unique
// without regard to ASCII case, at most 32 presets. The settings file's
// reader keeps to them too: an empty, repeated or 33rd name is dropped, and
// values out of range keep the preset defaults.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/watermark_preset.h"

inline constexpr std::size_t kMostWatermarkPresets = 32;

enum class WatermarkPresetResult : int32_t { Done = 0, NoName = 1, NameTaken = 2, NoneChosen = 3, ListFull = 4 };

// "Type a name first." and the other refusals; empty for Done.
const char* WatermarkPresetMessage(WatermarkPresetResult result);

// Blanks, tabs and line ends trimmed; cut to 64 bytes at a character boundary.
std::string NormalizeWatermarkPresetName(std::string_view name);
// The preset of that normalised name, ASCII case ignored; -1 when none.
int32_t FindWatermarkPreset(const std::vector<WatermarkPreset>& presets, std::string_view name);
// Appends the preset under its normalised name unless the name is empty or
// taken, or the list is full.
WatermarkPresetResult AddWatermarkPreset(std::vector<WatermarkPreset>& presets, std::string_view name,
                                         const WatermarkPresetSettings& settings);
