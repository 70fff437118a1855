#include "model/shot_cdl.h"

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
