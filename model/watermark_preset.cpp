/*
 * Converts watermark presets to and from JSON and keeps the rules of the preset list. When
 * reading, each element starts from the default settings, takes over the members that hold a
 * fitting value, and then goes through AddWatermarkPreset, so a settings file obeys the same name
 * and size rules as any other add. Names are normalised both when they are stored and when they
 * are looked up, which lets the search compare like with like.
 */
#include "model/watermark_preset.h"

#include "model/watermark_preset_names.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

// The pointer refers into `object`, so it is valid only while that value lives and is not changed.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Only JSON true and false count; a 0 or 1 leaves the value as it was.
void TakeBool(const nlohmann::json& object, const char* key, bool& value) {
    const nlohmann::json* member = Member(object, key);
    if (member != nullptr && member->is_boolean()) value = member->get<bool>();
}

void TakeText(const nlohmann::json& object, const char* key, std::string& value) {
    const nlohmann::json* member = Member(object, key);
    if (member != nullptr && member->is_string()) value = member->get<std::string>();
}

// A whole number: an integer, or a finite number without a fraction, within lo..hi.
void TakeWhole(const nlohmann::json& object, const char* key, int32_t& value, int32_t lo, int32_t hi) {
    const nlohmann::json* member = Member(object, key);
    if (member == nullptr || !member->is_number()) return;
    // Compared as a double so that a huge unsigned value cannot wrap into range.
    const double number = member->get<double>();
    // 2.0 passes as 2, while 2.5 is refused. The range must be checked before the cast, because
    // casting a double that does not fit int32_t is undefined behaviour.
    if (!std::isfinite(number) || number != std::trunc(number) || number < lo || number > hi) return;
    value = static_cast<int32_t>(number);
}

// A finite number within lo..hi; above lo only when `above_lo`.
void TakeNumber(const nlohmann::json& object, const char* key, float& value, double lo, double hi,
                bool above_lo = false) {
    const nlohmann::json* member = Member(object, key);
    if (member == nullptr || !member->is_number()) return;
    const double number = member->get<double>();
    // The finite test is needed because a NaN makes each of the comparisons false and would pass
    // them. With `above_lo`, as for the scale, 0 is refused and 0.01 is taken.
    if (!std::isfinite(number) || number > hi || number < lo || (above_lo && number == lo)) return;
    value = static_cast<float>(number);
}

// Members are judged one by one, so a bad one does not spoil the rest: {"cell": 9, "opacity": 0.5}
// keeps the default cell 6 and takes the opacity 0.5.
WatermarkPresetSettings PresetSettingsFromJson(const nlohmann::json& object) {
    WatermarkPresetSettings settings;
    TakeWhole(object, "type", settings.type, 0, 1);
    TakeWhole(object, "source", settings.source, 0, 1);
    TakeBool(object, "show_name", settings.show_name);
    TakeBool(object, "show_email", settings.show_email);
    TakeBool(object, "show_ip", settings.show_ip);
    TakeBool(object, "show_time", settings.show_time);
    TakeText(object, "custom_text", settings.custom_text);
    TakeText(object, "image_path", settings.image_path);
    TakeWhole(object, "pos_mode", settings.pos_mode, 0, 2);
    TakeWhole(object, "cell", settings.cell, 0, 8);
    TakeNumber(object, "scale", settings.scale, 0.0, 10.0, true);
    TakeNumber(object, "opacity", settings.opacity, 0.0, 1.0);
    TakeNumber(object, "tile_angle", settings.tile_angle, -90.0, 90.0);
    TakeNumber(object, "tile_spacing", settings.tile_spacing, 0.5, 8.0);
    const nlohmann::json* legibility = Member(object, "legibility");
    // The result of the parse can be ignored: an unknown word leaves the default, shadow, in
    // place.
    if (legibility != nullptr && legibility->is_string())
        ParseLegibilityWord(legibility->get_ref<const std::string&>(), settings.legibility);
    return settings;
}

// Only these four ASCII characters count, independent of the locale, so trimming cannot remove a
// byte of a multi-byte UTF-8 character.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimSpace(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsAsciiSpace(text[begin])) ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// Counted in bytes, not characters: a name of two-byte characters holds at most 32 of them.
constexpr std::size_t kPresetNameBytes = 64;

}  // namespace

const char* LegibilityWord(int32_t legibility) {
    switch (legibility) {
        case kLegibilityOff: return "off";
        case kLegibilityOutline: return "outline";
        default: return "shadow";
    }
}

bool ParseLegibilityWord(std::string_view word, int32_t& legibility) {
    const std::string lower = ToLowerAscii(word);
    if (lower == "off") legibility = kLegibilityOff;
    else if (lower == "outline")
        legibility = kLegibilityOutline;
    else if (lower == "shadow")
        legibility = kLegibilityShadow;
    else
        return false;
    return true;
}

nlohmann::json WatermarkPresetsToJson(const std::vector<WatermarkPreset>& presets) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    nlohmann::json array = nlohmann::json::array();
    for (const WatermarkPreset& preset : presets) {
        const WatermarkPresetSettings& s = preset.settings;
        // The keys must stay the same as those PresetSettingsFromJson reads; a member written
        // under another key would return to its default at the next load.
        array.push_back({
            {"name", preset.name},
            {"type", s.type},
            {"source", s.source},
            {"show_name", s.show_name},
            {"show_email", s.show_email},
            {"show_ip", s.show_ip},
            {"show_time", s.show_time},
            {"custom_text", s.custom_text},
            {"image_path", s.image_path},
            {"pos_mode", s.pos_mode},
            {"cell", s.cell},
            {"scale", s.scale},
            {"opacity", s.opacity},
            {"tile_angle", s.tile_angle},
            {"tile_spacing", s.tile_spacing},
            {"legibility", LegibilityWord(s.legibility)},
        });
    }
    return array;
}

std::vector<WatermarkPreset> WatermarkPresetsFromJson(const nlohmann::json& value) {
    std::vector<WatermarkPreset> presets;
    if (!value.is_array()) return presets;
    for (const nlohmann::json& element : value) {
        if (!element.is_object()) continue;
        const nlohmann::json* name = Member(element, "name");
        if (name == nullptr || !name->is_string()) continue;
        // The result is ignored on purpose of the loop going on: a refused element is dropped and
        // the later ones are still read. Of "Client" followed by " client ", the first is kept.
        AddWatermarkPreset(presets, name->get_ref<const std::string&>(), PresetSettingsFromJson(element));
    }
    return presets;
}

std::string NormalizeWatermarkPresetName(std::string_view name) {
    std::string trimmed = TrimSpace(name);
    if (trimmed.size() <= kPresetNameBytes) return trimmed;
    // trimmed[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx), the cut would split a character, so it moves back. With 63 ASCII letters and one
    // two-byte character, 65 bytes in all, byte 64 is a continuation byte and the cut moves to 63.
    std::size_t cut = kPresetNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(trimmed[cut]) & 0xC0) == 0x80) --cut;
    // Trimmed again because the cut may leave a space at the end. Normalising the result once more
    // therefore changes nothing.
    return TrimSpace(std::string_view(trimmed).substr(0, cut));
}

// The stored names are lowered but not normalised here, so whoever puts a name in the list must
// normalise it first, as AddWatermarkPreset does. An empty name matches nothing.
int32_t FindWatermarkPreset(const std::vector<WatermarkPreset>& presets, std::string_view name) {
    const std::string wanted = ToLowerAscii(NormalizeWatermarkPresetName(name));
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (ToLowerAscii(presets[i].name) == wanted) return static_cast<int32_t>(i);
    return -1;
}

// The order of the checks decides which refusal is reported: a taken name in a full list gives
// NameTaken, not ListFull. The list changes only when the result is Done.
WatermarkPresetResult AddWatermarkPreset(std::vector<WatermarkPreset>& presets, std::string_view name,
                                         const WatermarkPresetSettings& settings) {
    const std::string normalized = NormalizeWatermarkPresetName(name);
    if (normalized.empty()) return WatermarkPresetResult::NoName;
    if (FindWatermarkPreset(presets, normalized) >= 0) return WatermarkPresetResult::NameTaken;
    if (presets.size() >= kMostWatermarkPresets) return WatermarkPresetResult::ListFull;
    presets.push_back({normalized, settings});
    return WatermarkPresetResult::Done;
}

const char* WatermarkPresetMessage(WatermarkPresetResult result) {
    switch (result) {
        case WatermarkPresetResult::NoName: return "Type a name first.";
        case WatermarkPresetResult::NameTaken: return "A preset already has that name.";
        case WatermarkPresetResult::NoneChosen: return "Choose a preset first.";
        // The number is written out in the text and must be changed together with
        // kMostWatermarkPresets.
        case WatermarkPresetResult::ListFull: return "The list is full (32 presets).";
        case WatermarkPresetResult::Done: break;
    }
    return "";
}
