#pragma once
// The Export window's menu of presets in groups: the built-in presets of
// review, master, plate and client deliveries under their headings, other
// built-in ones under "OTHER" and the user's own under "CUSTOM".
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_presets.h"

// One entry of the window's preset list: the built-in presets come first.
struct ExportPresetEntry {
    ExportPreset preset;
    bool user = false;
};

struct ExportPresetGroup {
    std::string name;
    std::vector<int32_t> indices;  // into the preset list
};

// The groups that hold at least one preset, in menu order: "REVIEW",
// "MASTER", "PLATES", "CLIENT", "OTHER", "CUSTOM". A user preset never joins
// a built-in heading, even under a built-in id; "CUSTOM" is sorted by id
// without regard to case.
std::vector<ExportPresetGroup> GroupExportPresets(const std::vector<ExportPresetEntry>& presets);
