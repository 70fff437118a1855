#include "model/shot_cdl.h"

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/utf8_prefix.h"
#include "model/cdl_values_json.h"

namespace {

bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 32 || c == 127) return true;
    }
    return false;
}

// An optional text member; "<key> is not a string" when it is not one.
bool ReadTextMember(const nlohmann::json& object, const char* key, std::string& out, std::string& error) {
    const auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string()) {
        error = std::string(key) + " is not a string";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

// The id becomes part of texts and lookups: a short, clean text.
std::string CheckCdlId(const std::string& id) { return CheckShortText(id); }

// The source names a file: only its name is kept. Its first 128 bytes are
// checked as a short text (so a cut through a character fails as not UTF-8),
// the whole as clean UTF-8; a long name is not refused but kept to 255 bytes.
std::string CheckAndCutCdlSource(std::string& source) {
    source = FileNameOf(source);
    if (!IsValidUtf8(source)) return "is not UTF-8";
    const std::string_view head = std::string_view(source).substr(0, kShortTextLimitBytes);
    if (std::string error = CheckShortText(head); !error.empty()) return error;
    if (HasControlCharacter(source)) return "has a control character";
    source = CutUtf8Prefix(source, kCdlSourceLimitBytes);
    return {};
}

bool ReadCheckedTexts(const nlohmann::json& object, ShotCdl& read, std::string& error) {
    if (!ReadTextMember(object, "id", read.id, error) || !ReadTextMember(object, "source", read.source, error))
        return false;
    if (std::string why = CheckCdlId(read.id); !why.empty()) {
        error = "id " + why;
        return false;
    }
    if (std::string why = CheckAndCutCdlSource(read.source); !why.empty()) {
        error = "source " + why;
        return false;
    }
    return true;
}

}  // namespace

bool ShotCdl::operator==(const ShotCdl& other) const {
    if (present != other.present) return false;
    if (refusal != other.refusal) return false;
    if (!present) return true;
    return on == other.on && values == other.values && id == other.id && source == other.source;
}

bool IsRareMemberDefault(const ShotCdl& cdl) {
    const ShotCdl unset;
    return !cdl.present && cdl.on && cdl.values == unset.values && cdl.id.empty() && cdl.source.empty() &&
           cdl.refusal.empty() && cdl.extra == unset.extra;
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
    if (!ReadCheckedTexts(value, read, error)) return error;
    if (const auto found = value.find("on"); found != value.end()) {
        if (!found->is_boolean()) return "on is not true or false";
        read.on = found->get<bool>();
    }
    read.present = true;
    target = read;
    return {};
}

std::string RefuseCdlMessage(const ShotCdl& cdl) {
    if (!cdl.present) return cdl.refusal.empty() ? std::string() : "CDL refused: " + cdl.refusal;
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
