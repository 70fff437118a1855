#pragma once
// Colour presets: a named grade look kept across shots, one JSON file each
// in the profile's "color_presets" folder, exchanged as one bundle file. The
// names, file names and the two JSON forms live here; reading a file never
// blocks and never throws. Reading errors come back as texts.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"

struct ColorPreset {
    std::string name;     // always cleaned
    GradingParams grade;  // a look: mask and both spaces stay neutral
};

// Control bytes out, spaces trimmed, at most 80 bytes cut on a character.
std::string CleanPresetName(const std::string& text);
// The preset's file name inside the folder, never empty; ends in ".json".
std::string PresetFileName(const std::string& name);
// folder + "/" + file name, or empty when the name cannot give a file there.
std::string ColorPresetFilePath(const std::string& folder, const std::string& name);
// A clean name not in `existing`: base, base 2 ... base 999 (else base).
std::string UniquePresetName(const std::vector<std::string>& existing, const std::string& wanted);

// The presets of an import, each renamed with UniquePresetName until neither
// its name nor its file name is taken by a kept preset or an earlier one.
std::vector<ColorPreset> NameImportedPresets(const std::vector<ColorPreset>& kept, std::vector<ColorPreset> incoming);
// The kept preset other than `name` whose file `name` would write over, or "".
std::string PresetSharingFile(const std::vector<ColorPreset>& kept, const std::string& name);

nlohmann::json WriteColorPreset(const ColorPreset& preset);
nlohmann::json WriteColorPresetBundle(const std::vector<ColorPreset>& presets);
bool ReadColorPreset(const nlohmann::json& value, ColorPreset& preset, std::string* error);
// A bundle's presets or a single preset; `skipped` counts unreadable entries.
std::vector<ColorPreset> ReadColorPresetBundle(const nlohmann::json& value, std::string* error, int32_t* skipped);

// The files. A preset file or bundle is at most 4 MiB, read only when it is
// a regular file (a FIFO or a device is refused, never waited on).
inline constexpr uint64_t kPresetFileLimitBytes = 4u << 20;
// An import keeps at most this many presets; the rest are counted as skipped.
inline constexpr int32_t kPresetImportLimit = 1000;

std::string ColorPresetsFolder();  // ProfileFolder() + "/color_presets"
// The same name without making the profile folder or touching the disk.
std::string ColorPresetsFolderPath();
std::vector<ColorPreset> ReadColorPresetFile(const std::string& path, std::string* error, int32_t* skipped);
// Every ".json" regular file directly in the folder, names unique (first
// met wins), sorted by name with ASCII case folded, then by bytes.
std::vector<ColorPreset> ReadColorPresetsFolder(const std::string& folder);
// Writes the preset's file atomically, creating the folder when needed.
bool SaveColorPresetFile(const std::string& folder, const ColorPreset& preset, std::string& error);
bool WriteJsonFileAtomically(const std::string& path, const nlohmann::json& document, std::string& error);
