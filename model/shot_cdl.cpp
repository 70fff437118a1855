#include "model/shot_cdl.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/cdl_values_json.h"

namespace {

bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 32 || c == 127) return true;
    }
    return false;
}

// Reads an optional text member; the error names the key and what was wrong.
bool ReadCheckedText(const nlohmann::json& object, const char* key, std::string& out,
                     std::string& error) {
    const auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string()) {
        error = std::string(key) + " is not a string";
        return false;
    }
    const auto& text = found->get_ref<const std::string&>();
    // Well-formed UTF-8 is exactly what the sanitiser gives back unchanged.
    if (SanitizeUtf8(text) != text) {
        error = std::string(key) + " is not UTF-8";
        return false;
    }
    if (HasControlCharacter(text)) {
        error = std::string(key) + " has a control character";
        return false;
    }
    out = text;
    return true;
}

}  // namespace

bool ShotCdl::operator==(const ShotCdl& other) const {
    if (present != other.present) return false;
    if (key != other.key) return false;
    if (!present) return true;
    return on == other.on && values == other.values && id == other.id && source == other.source;
}

nlohmann::json CdlStateToJson(const ShotCdl& cdl) {
    if (!cdl.present) return nullptr;
    nlohmann::json object = CdlValuesToJson(cdl.values);
    // The source may be a file name, which need not be UTF-8 on this system.
    if (!cdl.id.empty()) object["id"] = SanitizeUtf8(cdl.id);
    if (!cdl.source.empty()) object["source"] = SanitizeUtf8(cdl.source);
    if (!cdl.on) object["on"] = false;
    return object;
}

std::string ReadShotCdlJson(const nlohmann::json& value, ShotCdl& target) {
    ShotCdl read;
    std::string error = CdlValuesFromJson(value, read.values);
    if (!error.empty()) return error;
    if (!ReadCheckedText(value, "id", read.id, error) ||
        !ReadCheckedText(value, "source", read.source, error)) {
        return error;
    }
    if (const auto found = value.find("on"); found != value.end()) {
        if (!found->is_boolean()) return "on is not true or false";
        read.on = found->get<bool>();
    }
    read.present = true;
    target = read;
    return {};
}

std::string RefuseCdlMessage(const ShotCdl& cdl) {
    if (!cdl.present) return {};
    const auto triple = [](const std::array<double, 3>& v, int precision) {
        char text[96];
        std::snprintf(text, sizeof text, "%.*f %.*f %.*f", precision, v[0], precision, v[1], precision, v[2]);
        return std::string(text);
    };
    std::string line = "CDL";
    if (!cdl.id.empty()) line += " " + cdl.id;
    if (!cdl.source.empty()) line += " (" + cdl.source + ")";
    char saturation[32];
    std::snprintf(saturation, sizeof saturation, "%.2f", cdl.values.saturation);
    line += ": slope " + triple(cdl.values.slope, 2) + " \xC2\xB7 offset " + triple(cdl.values.offset, 3) +
            " \xC2\xB7 power " + triple(cdl.values.power, 2) + " \xC2\xB7 sat " + saturation;
    if (!cdl.on) line += ", not applied";
    return line;
}

bool CdlValues::HasEffect(const ShotCdl& cdl) { return cdl.present && cdl.on && !(cdl.values == CdlValues{}); }
