/*
 * Turns grade looks into named JSON files and back. A save cleans the name, derives a file name
 * from it, builds the JSON and replaces the target file; a read takes the whole text, parses it
 * without exceptions and accepts either a bundle or a single preset. Different names can lead to
 * the same file name, which is why imports are renamed against both names and files, and why
 * PresetSharingFile exists. Nothing is cached here: the functions work on their arguments and the
 * disk, and report failures through their return values and error texts.
 */
#include "colour/colour_presets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "colour/grade_json.h"
#include "foundation/json_text.h"
#include "foundation/profile_folder.h"
#include "platform/files.h"
#include "platform/regular_file_reader.h"

namespace {

using nlohmann::json;

// Both limits count bytes, not characters. The file limit applies before a "_" prefix and ".json"
// are added, so the longest file name is 1 + 64 + 5 = 70 bytes.
constexpr size_t kPresetNameBytes = 80;
constexpr size_t kPresetFileNameBytes = 64;
constexpr int kPresetIndent = 2;

std::string TrimSpaces(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string TrimEnd(std::string text, const char* chars) {
    const size_t last = text.find_last_not_of(chars);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool IsFileNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '.' || c == '_';
}

// Windows keeps these names for devices in either letter case, so the copy is raised to capitals
// first. "com1" matches; "COM0" and "COM10" do not.
bool IsReservedDeviceName(std::string stem) {
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// Whatever the JSON holds, the mask and both colour spaces go back to neutral, so applying a
// preset read from disk brings only the look and not another clip's spaces.
GradingParams LookOf(const json& grade) {
    GradingParams read = GradeFromJson(grade);
    const GradingParams neutral;
    read.mask = neutral.mask;
    read.input_space = neutral.input_space;
    read.display_space = neutral.display_space;
    return read;
}

void SetText(std::string* out, const std::string& text) {
    if (out) *out = text;
}

// The whole of a regular file of at most the preset limit; a FIFO or a
// device is refused without waiting on it.
bool ReadPresetText(const std::string& path, std::string& text, std::string& error) {
    RegularFileReader reader;
    if (!reader.Open(path)) {
        error = "cannot open the file";
        return false;
    }
    // Checked before the resize, so the size of a file cannot force a huge allocation.
    if (reader.Size() > kPresetFileLimitBytes) {
        error = "larger than 4 MiB";
        return false;
    }
    text.resize(static_cast<size_t>(reader.Size()));
    // An empty file skips the read and succeeds with empty text, which the caller's parse then
    // refuses as not JSON.
    if (!text.empty() && !reader.ReadExactAt(0, text.data(), text.size())) {
        error = "cannot open the file";
        return false;
    }
    return true;
}

// Equal folded names fall through to the plain byte comparison, so "B" sorts before "b" and
// distinct names never tie; a name that is the start of another comes first.
bool NameLess(const ColorPreset& a, const ColorPreset& b) {
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const int fa = fold(static_cast<unsigned char>(a.name[i])), fb = fold(static_cast<unsigned char>(b.name[i]));
        if (fa != fb) return fa < fb;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

}  // namespace

std::string CleanPresetName(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) != 127) kept += c;
    kept = TrimSpaces(std::move(kept));
    if (kept.size() > kPresetNameBytes) {
        // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With a
        // two-byte character at bytes 79 and 80, the cut moves from 80 to 79 and the character
        // goes whole.
        size_t cut = kPresetNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
        kept.resize(cut);
    }
    // The cut may have left a space at the end.
    return TrimEnd(std::move(kept), " ");
}

// Several names can share a result: "a/b" and "a:b" both give "a_b.json". Callers that must not
// write over another preset have to compare file names, not just names.
std::string PresetFileName(const std::string& name) {
    std::string file;
    for (const char c : CleanPresetName(name)) file += IsFileNameByte(static_cast<unsigned char>(c)) ? c : '_';
    // Drops one dot of a pair until no pair is left: "a...b" becomes "a.b".
    for (size_t at = file.find(".."); at != std::string::npos; at = file.find("..")) file.erase(at, 1);
    const size_t start = file.find_first_not_of(". ");
    file = start == std::string::npos ? std::string() : file.substr(start);
    // Cutting at any byte is fine here, since only ASCII is left after the replacement above. The
    // trim has to follow, as the cut can expose a dot or space at the end.
    if (file.size() > kPresetFileNameBytes) file.resize(kPresetFileNameBytes);
    file = TrimEnd(std::move(file), ". ");
    if (file.empty()) file = "preset";
    // Windows reserves a device name even with an extension, so the part before the first dot is
    // tested: "con.look" becomes "_con.look.json".
    if (IsReservedDeviceName(file.substr(0, file.find('.')))) file = "_" + file;
    return file + ".json";
}

std::string ColorPresetFilePath(const std::string& folder, const std::string& name) {
    const std::string file = PresetFileName(name);
    if (file.find_first_of("/\\:") != std::string::npos || file.find("..") != std::string::npos) return {};
    const std::filesystem::path joined = std::filesystem::path(folder) / file;
    // Confirms that the file lands directly in `folder`. The comparison needs `folder` without a
    // trailing slash; with one, the parent path differs and the result is empty.
    if (joined.parent_path() != std::filesystem::path(folder)) return {};
    return joined.string();
}

// Names are compared byte for byte. With "Warm" and "Warm 2" in the list, "Warm" gives "Warm 3".
std::string UniquePresetName(const std::vector<std::string>& existing, const std::string& wanted) {
    std::string base = CleanPresetName(wanted);
    if (base.empty()) base = "Preset";
    const auto taken = [&](const std::string& name) {
        return std::find(existing.begin(), existing.end(), name) != existing.end();
    };
    if (!taken(base)) return base;
    for (int n = 2; n <= 999; ++n) {
        const std::string candidate = base + " " + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
    return base;
}

std::vector<ColorPreset> NameImportedPresets(const std::vector<ColorPreset>& kept, std::vector<ColorPreset> incoming) {
    std::vector<std::string> names, files;
    for (const ColorPreset& preset : kept) {
        names.push_back(preset.name);
        files.push_back(PresetFileName(preset.name));
    }
    const auto file_taken = [&](const std::string& name) {
        return std::find(files.begin(), files.end(), PresetFileName(name)) != files.end();
    };
    for (ColorPreset& preset : incoming) {
        // A fresh copy for each preset: names refused only because of their file stay available to
        // later presets.
        std::vector<std::string> refused = names;
        std::string name = UniquePresetName(refused, preset.name);
        // A free name whose file is another preset's: refuse it too and ask again.
        for (int tries = 0; file_taken(name) && tries < 1000; ++tries) {
            refused.push_back(name);
            name = UniquePresetName(refused, preset.name);
        }
        preset.name = name;
        // Recorded at once, so two incoming presets of the same name also end up apart.
        names.push_back(name);
        files.push_back(PresetFileName(name));
    }
    return incoming;
}

std::string PresetSharingFile(const std::vector<ColorPreset>& kept, const std::string& name) {
    const std::string clean = CleanPresetName(name), file = PresetFileName(name);
    // A preset of the same cleaned name is passed over, because saving it again is a replacement
    // and not a clash.
    for (const ColorPreset& preset : kept)
        if (preset.name != clean && PresetFileName(preset.name) == file) return preset.name;
    return {};
}

json WriteColorPreset(const ColorPreset& preset) {
    return {{"format", "dovrane-color-preset"},
            {"version", 1},
            {"name", CleanPresetName(preset.name)},
            {"grade", GradeToJson(preset.grade, /*look_form=*/true)}};
}

json WriteColorPresetBundle(const std::vector<ColorPreset>& presets) {
    json list = json::array();
    for (const ColorPreset& preset : presets) list.push_back(WriteColorPreset(preset));
    return {{"format", "dovrane-color-presets"}, {"version", 1}, {"presets", std::move(list)}};
}

// `preset` is written only after all checks pass, so a refusal leaves it as it was. A missing
// grade is no refusal: it reads as the neutral look.
bool ReadColorPreset(const json& value, ColorPreset& preset, std::string* error) {
    if (!value.is_object() || !value.contains("format") || value["format"] != "dovrane-color-preset") {
        SetText(error, "not a Dovrane Review color preset");
        return false;
    }
    const std::string name =
        value.contains("name") && value["name"].is_string() ? CleanPresetName(value["name"].get<std::string>()) : "";
    if (name.empty()) {
        SetText(error, "a preset without a name");
        return false;
    }
    preset.name = name;
    preset.grade = value.contains("grade") ? LookOf(value["grade"]) : GradingParams{};
    return true;
}

std::vector<ColorPreset> ReadColorPresetBundle(const json& value, std::string* error, int32_t* skipped) {
    std::vector<ColorPreset> presets;
    // Anything that is not a bundle is tried as a single preset. This path, like the one for a
    // missing list, leaves `skipped` unset, so callers set it beforehand.
    if (!value.is_object() || !value.contains("format") || value["format"] != "dovrane-color-presets") {
        ColorPreset one;
        if (ReadColorPreset(value, one, error)) presets.push_back(std::move(one));
        return presets;
    }
    if (!value.contains("presets") || !value["presets"].is_array()) {
        SetText(error, "an export without its list of presets");
        return presets;
    }
    int32_t passed = 0;
    for (const json& entry : value["presets"]) {
        ColorPreset one;
        // Entries past the limit count as skipped like unreadable ones: 1003 good entries give
        // 1000 presets and 3 skipped. The null drops the reason for each single entry.
        if (static_cast<int32_t>(presets.size()) < kPresetImportLimit && ReadColorPreset(entry, one, nullptr))
            presets.push_back(std::move(one));
        else
            ++passed;
    }
    if (skipped) *skipped = passed;
    if (presets.empty()) SetText(error, "no preset could be read");
    return presets;
}

std::string ColorPresetsFolder() {
    std::string folder, error;
    FindProfileFolder(folder, error);  // a folder that cannot be made fails at the save, with its text
    return folder + "/color_presets";
}

std::string ColorPresetsFolderPath() { return ProfileFolderPath() + "/color_presets"; }

std::vector<ColorPreset> ReadColorPresetFile(const std::string& path, std::string* error, int32_t* skipped) {
    std::string text, reason;
    if (!ReadPresetText(path, text, reason)) {
        SetText(error, reason);
        return {};
    }
    const json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        SetText(error, "not JSON");
        return {};
    }
    return ReadColorPresetBundle(value, error, skipped);
}

// A folder that cannot be opened gives an empty list, and an error midway ends the scan with what
// was found so far. Unreadable files are passed over without a word.
std::vector<ColorPreset> ReadColorPresetsFolder(const std::string& folder) {
    std::vector<ColorPreset> list;
    std::error_code code;
    std::filesystem::directory_iterator it(folder, code), end;
    for (; !code && it != end; it.increment(code)) {
        std::error_code type_code;
        if (!it->is_regular_file(type_code) || it->path().extension() != ".json") continue;
        // A bundle lying in the folder adds its presets too, since the reader takes both forms.
        for (ColorPreset& preset : ReadColorPresetFile(it->path().string(), nullptr, nullptr)) {
            const bool known = std::any_of(list.begin(), list.end(),
                                           [&](const ColorPreset& kept) { return kept.name == preset.name; });
            if (!known) list.push_back(std::move(preset));
        }
    }
    std::sort(list.begin(), list.end(), NameLess);
    return list;
}

// `error` is written only on failure.
bool WriteJsonFileAtomically(const std::string& path, const json& document, std::string& error) {
    const FileReplaceResult result = ReplaceFileDurably(path, JsonText(document, kPresetIndent));
    switch (result.failure) {
        case FileReplaceFailure::None: return true;
        case FileReplaceFailure::OpenTemporary:
            error = "cannot write in " + std::filesystem::path(path).parent_path().string();
            break;
        case FileReplaceFailure::WriteTemporary: error = "the write failed"; break;
        case FileReplaceFailure::ReplaceTarget:
            error = "cannot replace " + std::filesystem::path(path).filename().string();
            break;
    }
    return false;
}

bool SaveColorPresetFile(const std::string& folder, const ColorPreset& preset, std::string& error) {
    ColorPreset clean = preset;
    clean.name = CleanPresetName(preset.name);
    if (clean.name.empty()) {
        error = "a preset needs a name";
        return false;
    }
    const std::string path = ColorPresetFilePath(folder, clean.name);
    if (path.empty()) {
        error = "not a name a file can have";
        return false;
    }
    std::error_code code;
    // The error code is not looked at: a folder that could not be made shows up as the failure of
    // the write below.
    std::filesystem::create_directories(folder, code);
    return WriteJsonFileAtomically(path, WriteColorPreset(clean), error);
}
