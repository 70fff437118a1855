#include "model/watermark_preset.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void TakeBool(const nlohmann::json& object, const char* key, bool& value) {
    const nlohmann::json* member = Member(object, key);
    if (member != nullptr && member->is_boolean()) value = member->get<bool>();
}

void TakeText(const nlohmann::json& object, const char* key, std::string& value) {
    const nlohmann::json* member = Member(object, key);
    if (member != nullptr && member->is_string()) value = member->get<std::string>();
}

void TakeInteger(const nlohmann::json& object, const char* key, int32_t& value) {
    const nlohmann::json* member = Member(object, key);
    if (member == nullptr || !member->is_number_integer()) return;
    // Compared as a double so that a huge unsigned value cannot wrap into range.
    const double number = member->get<double>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return;
    value = member->get<int32_t>();
}

void TakeNumber(const nlohmann::json& object, const char* key, float& value) {
    const nlohmann::json* member = Member(object, key);
    if (member != nullptr && member->is_number()) value = member->get<float>();
}

WatermarkPresetSettings PresetSettingsFromJson(const nlohmann::json& object) {
    WatermarkPresetSettings settings;
    TakeInteger(object, "type", settings.type);
    TakeInteger(object, "source", settings.source);
    TakeBool(object, "show_name", settings.show_name);
    TakeBool(object, "show_email", settings.show_email);
    TakeBool(object, "show_ip", settings.show_ip);
    TakeBool(object, "show_time", settings.show_time);
    TakeText(object, "custom_text", settings.custom_text);
    TakeText(object, "image_path", settings.image_path);
    TakeInteger(object, "pos_mode", settings.pos_mode);
    TakeInteger(object, "cell", settings.cell);
    TakeNumber(object, "scale", settings.scale);
    TakeNumber(object, "opacity", settings.opacity);
    TakeNumber(object, "tile_angle", settings.tile_angle);
    TakeNumber(object, "tile_spacing", settings.tile_spacing);
    const nlohmann::json* legibility = Member(object, "legibility");
    if (legibility != nullptr && legibility->is_string())
        ParseLegibilityWord(legibility->get_ref<const std::string&>(), settings.legibility);
    return settings;
}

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
    else if (lower == "outline") legibility = kLegibilityOutline;
    else if (lower == "shadow") legibility = kLegibilityShadow;
    else return false;
    return true;
}

nlohmann::json WatermarkPresetsToJson(const std::vector<WatermarkPreset>& presets) {
    nlohmann::json array = nlohmann::json::array();
    for (const WatermarkPreset& preset : presets) {
        const WatermarkPresetSettings& s = preset.settings;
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
        if (name == nullptr || !name->is_string() || name->get_ref<const std::string&>().empty()) continue;
        presets.push_back({name->get<std::string>(), PresetSettingsFromJson(element)});
    }
    return presets;
}
