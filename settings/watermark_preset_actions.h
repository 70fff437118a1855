#pragma once
// The presets block of the viewer watermark: apply, save over, delete, save
// as new and rename, on the Preferences working copy, each leaving the
// sentence the block shows.
#include <string>

#include "settings/preference_values.h"
#include "model/watermark_preset_names.h"

struct WatermarkPresetBlock {
    std::string selected;    // the chosen preset's name; empty when none
    std::string name_field;  // the name typed for a new or renamed preset
    std::string message;     // "Saved.", "Type a name first." ...
};

// The fifteen fields a preset keeps, as the working copy holds them.
WatermarkPresetSettings PresetSettingsFromPreferences(const PreferenceValues& values);
// The preset's fields into the working copy; the older fixed position
// follows a corner or centre cell; the texts are cut to 127 and 255 bytes.
void ApplyPresetSettings(const WatermarkPresetSettings& settings, PreferenceValues& values);

void ApplySelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block);
void UpdateSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block);
void DeleteSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block);
void SaveNewWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block);
void RenameSelectedWatermarkPreset(PreferenceValues& values, WatermarkPresetBlock& block);
