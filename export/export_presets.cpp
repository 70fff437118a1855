/*
 * Provides ready export jobs from two places, the constant table of built-in presets and JSON
 * files in a folder, and also names, describes and saves them. Both kinds pass through
 * ExportJobFromJson over a default ExportJob, so a preset needs to name only what it changes.
 * IsUsablePresetName guards both directions, because a preset's name is also its file name.
 * FindExportPreset searches the user's presets before the built-in ones.
 */
#include "export/export_presets.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "export/export_job_json.h"
#include "export/export_names.h"
#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/text.h"
#include "settings/atomic_write.h"

namespace {

const char* const kSeparator = " \u00b7 ";

// A label as a person may type it: any letter case, the middle dot or
// nothing between its parts, spaces run together.
std::string ShownNameKey(const std::string& text) {
    std::string key;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The middle dot takes two bytes in UTF-8, so two are compared; the extra step below skips
        // the second one.
        const bool dot = text.compare(at, 2, "\u00b7") == 0;
        if (dot) ++at;
        if (dot || text[at] == ' ' || text[at] == '\t') {
            // Adds at most one space for a whole run and none at the start: "Dailies · ProRes LT"
            // and "dailies  prores lt" both become "dailies prores lt".
            if (!key.empty() && key.back() != ' ') key += ' ';
            continue;
        }
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

void LoadPresetFile(const std::filesystem::path& file, std::vector<ExportPreset>& presets) {
    const std::string file_name = file.filename().string();
    const std::string name = file.stem().string();
    if (!IsUsablePresetName(name)) {
        WriteWarningLog("[Export] preset " + file_name +
                        " ignored: a preset name has no '/', '\\', '..' or control characters");
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return;
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(stream, nullptr, true, false);
    } catch (const nlohmann::json::exception& error) {
        WriteWarningLog("[Export] preset " + file_name + " is not valid JSON: " + error.what());
        return;
    }
    ExportJob job;
    std::vector<std::string> errors;
    ExportJobFromJson(value, job, errors);
    // ExportJobFromJson returns silently for an array or a bare number, so without this message
    // such a file would load as a preset full of defaults.
    if (!value.is_object()) errors.push_back("not a JSON object");
    // ExportJobFromJson clears start_number_auto whenever the key is present. A file that spells
    // out 1001 goes back to automatic numbering here, so this has to follow the read. An offset of
    // 0 is likewise treated as not given.
    if (job.start_number == 1001) job.start_number_auto = true;
    if (job.frame_offset == 0) job.frame_offset_given = false;
    // One bad value rejects the whole preset, and only the first message is logged.
    if (!errors.empty()) {
        WriteWarningLog("[Export] preset " + file_name + " ignored: " + errors.front());
        return;
    }
    // The file's name decides, whatever "preset" says inside, so renaming the file renames the
    // preset.
    job.preset = name;
    presets.push_back({name, std::move(job)});
}

}  // namespace

bool IsUsablePresetName(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        // char may be signed, which would turn the bytes of non-ASCII letters negative and have
        // them refused as control bytes. As unsigned they are 128 or more and pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return false;
    }
    return true;
}

bool SaveExportPreset(const std::string& name, const ExportJob& job, const std::string& folder) {
    // The name becomes a file name: one that could leave the folder is refused.
    if (!IsUsablePresetName(name)) return false;
    const std::string target = folder.empty() ? ExportPresetsFolder() : folder;
    std::error_code code;
    std::filesystem::create_directories(target, code);
    ExportJob copy = job;
    copy.source.clear();
    copy.output.clear();
    copy.in = -1;
    copy.out = -1;
    copy.preset = name;
    copy.watermark = ExportWatermark{};
    nlohmann::json document = ExportJobToJson(copy);
    // The key's mere presence would switch automatic numbering off when the preset is loaded. The
    // same goes for "frame_offset" and its flag.
    if (copy.start_number_auto) document.erase("start_number");
    if (!copy.frame_offset_given) document.erase("frame_offset");
    return WriteFileAtomically(target + "/" + name + ".json", document);
}

// Parses the table anew on each call and returns independent copies. Messages are dropped, so a
// mistyped value in kBuiltInExportPresets shows only as a field left at its default.
std::vector<ExportPreset> BuiltInExportPresets() {
    std::vector<ExportPreset> presets;
    for (const BuiltInExportPresetName& built_in : kBuiltInExportPresets) {
        ExportPreset preset{std::string(built_in.id), ExportJob{}};
        std::vector<std::string> ignored;
        ExportJobFromJson(nlohmann::json::parse(built_in.settings.begin(), built_in.settings.end()), preset.job,
                          ignored);
        preset.job.preset = built_in.id;
        presets.push_back(std::move(preset));
    }
    return presets;
}

std::string ExportPresetsFolder() {
    std::string folder, error;
    FindProfileFolder(folder, error);
    return folder + "/export_presets";
}

std::vector<ExportPreset> LoadUserExportPresets() { return LoadUserExportPresetsFrom(ExportPresetsFolder()); }

std::vector<ExportPreset> LoadUserExportPresetsFrom(const std::string& folder) {
    std::vector<ExportPreset> presets;
    std::error_code code;
    std::filesystem::directory_iterator entries(folder, code);
    // A folder that does not exist or cannot be opened gives an empty list without a log line, the
    // normal state before the first preset is saved.
    if (code) return presets;
    for (const auto& entry : entries) {
        if (entry.path().extension() == ".json" && entry.is_regular_file(code)) LoadPresetFile(entry.path(), presets);
    }
    return presets;
}

// A user preset must match exactly and hides a built-in one with the same id. Built-in labels are
// compared through ShownNameKey, so "client h.264" finds client_h264. Without a match job is left
// untouched.
bool FindExportPreset(const std::string& name, const std::vector<ExportPreset>& user, ExportJob& job) {
    for (const ExportPreset& preset : user) {
        if (preset.name == name) {
            job = preset.job;
            return true;
        }
    }
    const std::string shown = ShownNameKey(name);
    for (const ExportPreset& preset : BuiltInExportPresets()) {
        if (preset.name == name || ShownNameKey(ExportPresetLabel(preset.name)) == shown) {
            job = preset.job;
            return true;
        }
    }
    return false;
}

std::string ExportPresetNamesText(const std::vector<ExportPreset>& user) {
    std::string text;
    for (const BuiltInExportPresetName& built_in : kBuiltInExportPresets)
        text += (text.empty() ? "" : ", ") + std::string(built_in.id) + " (\"" + std::string(built_in.label) + "\")";
    // The comma comes first without a test, which relies on the built-in table not being empty.
    for (const ExportPreset& preset : user) text += ", " + preset.name;
    return text;
}

std::string ExportPresetLabel(const std::string& id) {
    for (const BuiltInExportPresetName& built_in : kBuiltInExportPresets) {
        if (id == built_in.id) return std::string(built_in.label);
    }
    return id;
}

std::string ExportJobSummary(const ExportJob& job) {
    const std::string sep = kSeparator;
    if (IsMovieExportFormat(job.format)) {
        std::string summary = ToUpperAscii(ExportFormatKey(job.format)) + sep + ExportCodecLabel(job.codec);
        if (job.audio == kAudioAac) return summary + sep + "AAC";
        // Any audio value other than none and AAC is shown as PCM.
        return job.audio == kAudioNone ? summary : summary + sep + "PCM";
    }
    const std::string compression = ToLowerAscii(job.compression);
    switch (job.format) {
        case kExportExr:
            return "EXR" + sep + (job.bit_depth == 32 ? "float" : "half") + sep +
                   ToUpperAscii(compression.empty() ? "zip" : compression);
        // A bit depth of 0 means none was chosen, and the text then shows 10 for DPX and 16 for
        // TIFF. EXR shows "float" for 32 and "half" for anything else.
        case kExportDpx: return "DPX" + sep + std::to_string(job.bit_depth ? job.bit_depth : 10) + "-bit";
        case kExportTiff:
            return "TIFF" + sep + std::to_string(job.bit_depth ? job.bit_depth : 16) + "-bit" + sep +
                   ToUpperAscii(compression.empty() ? "zip" : compression);
        case kExportJpg: return "JPEG" + sep + "q" + std::to_string(job.quality);
        case kExportPng: return "PNG" + sep + "8-bit";
        case kExportKvbx: {
            // An empty compression is shown as wavelet. The quality is added for wavelet and
            // HTJ2K, as in "KVBX · HTJ2K q92"; another profile, such as lossless, stands alone.
            const std::string profile = compression.empty() ? "wavelet" : compression;
            if (profile == "htj2k") return "KVBX" + sep + "HTJ2K q" + std::to_string(job.quality);
            if (profile == "wavelet") return "KVBX" + sep + "wavelet q" + std::to_string(job.quality);
            return "KVBX" + sep + profile;
        }
        default: return ToUpperAscii(ExportFormatKey(job.format));
    }
}
