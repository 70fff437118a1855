#pragma once
// Named, ready export jobs: fourteen built into the program and the user's
// own files in the profile folder's "export_presets".
#include <string>
#include <vector>

#include "export/export_job.h"

struct ExportPreset {
    std::string name;
    ExportJob job;
};

std::vector<ExportPreset> BuiltInExportPresets();
// The profile folder + "/export_presets"; not created here.
std::string ExportPresetsFolder();
// Every valid "<name>.json" of the folder, in listing order. A file that is
// not JSON, holds a bad value or has a name that could not be a preset's is
// logged ("[Export] preset ... ignored: ...") and the others still load.
std::vector<ExportPreset> LoadUserExportPresets();
std::vector<ExportPreset> LoadUserExportPresetsFrom(const std::string& folder);
// Looks the name up, user presets first, then a built-in id or the label the
// Export window shows ("Dailies · ProRes LT", any letter case, the dot may be
// left out); a match replaces the whole job.
bool FindExportPreset(const std::string& name, const std::vector<ExportPreset>& user, ExportJob& job);
// Every name a preset may be asked by: the built-in ids with their labels,
// then the user's own, for a refusal to list.
std::string ExportPresetNamesText(const std::vector<ExportPreset>& user);
// The label of a built-in id; any other text unchanged.
std::string ExportPresetLabel(const std::string& id);
// "EXR · half · ZIP", "MOV · ProRes 422 HQ · PCM" ...
std::string ExportJobSummary(const ExportJob& job);
// Saves the job as the user preset `name` in `folder` (ExportPresetsFolder
// when empty): no media, output, range or watermark, written atomically and
// durably. False for a name that is not a usable preset name, or when the
// file cannot be written.
bool SaveExportPreset(const std::string& name, const ExportJob& job, const std::string& folder = {});
// False for an empty name and one with "/", "\", "..", or control bytes.
bool IsUsablePresetName(const std::string& name);
