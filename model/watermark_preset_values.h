#pragma once
// Watermark presets against the preferences' working copy: what a preset
// takes from the current settings and gives back, and the list's rename,
// update and delete next to the add of watermark_preset_names.h.
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/preference_values.h"
#include "model/watermark_preset_names.h"

WatermarkPresetSettings WatermarkSettingsOf(const PreferenceValues& values);
// Puts the preset's settings in force; the on/off switch stays as it is.
void ApplyWatermarkPreset(PreferenceValues& values, const WatermarkPresetSettings& settings);

// The preset at `index` takes the new name (normalised, unique, not empty).
WatermarkPresetResult RenameWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index, std::string_view name);
// The preset at `index` takes `settings`; NoneChosen for an index outside the list.
WatermarkPresetResult UpdateWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index,
                                            const WatermarkPresetSettings& settings);
WatermarkPresetResult DeleteWatermarkPreset(std::vector<WatermarkPreset>& presets, int32_t index);
