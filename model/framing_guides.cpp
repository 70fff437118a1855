#include "model/framing_guides.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr uint32_t kMaskBits = 0x7u;
constexpr uint32_t kSafeAreasBit = 1u << 3;
constexpr uint32_t kCentreCrossBit = 1u << 4;
constexpr int32_t kMostOpacity = 100;
constexpr std::array<std::string_view, kLastFramingMask + 1> kMaskNames = {"none", "1.85", "2.39",
                                                                           "16:9", "4:3",  "1:1"};
constexpr std::array<std::string_view, 7> kGuideKeys = {"cmd",        "id",           "off",    "mask",
                                                        "safe_areas", "center_cross", "opacity"};

bool ReadGuideBool(const json& value, const char* key, bool& field, std::string& error) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("'") + key + "' must be a boolean";
        return false;
    }
    field = it->get<bool>();
    return true;
}

bool ReadGuideMask(const json& value, uint32_t& mask, std::string& error) {
    auto it = value.find("mask");
    if (it == value.end()) return true;
    if (it->is_string()) {
        const std::string& name = it->get_ref<const std::string&>();
        auto found = std::find(kMaskNames.begin(), kMaskNames.end(), name == "off" ? "none" : name);
        if (found != kMaskNames.end()) {
            mask = static_cast<uint32_t>(found - kMaskNames.begin());
            return true;
        }
    }
    error = "'mask' must be one of none, 1.85, 2.39, 16:9, 4:3, 1:1";
    return false;
}

bool ReadGuideOpacity(const json& value, int32_t& opacity, std::string& error) {
    auto it = value.find("opacity");
    if (it == value.end()) return true;
    const double number = it->is_number() ? it->get<double>() : -1.0;
    if (!(number >= 0.0 && number <= kMostOpacity)) {
        error = "'opacity' must be a number from 0 to 100";
        return false;
    }
    opacity = static_cast<int32_t>(std::lround(number));
    return true;
}

}  // namespace

uint32_t FramingGuidesWord(const FramingGuides& guides) {
    uint32_t word = guides.mask & kMaskBits;
    if (guides.safe_areas) word |= kSafeAreasBit;
    if (guides.center_cross) word |= kCentreCrossBit;
    return word | (static_cast<uint32_t>(std::clamp(guides.opacity, 0, kMostOpacity)) << 8);
}

FramingGuides FramingGuidesOfWord(uint32_t word) {
    FramingGuides guides;
    guides.mask = (word & kMaskBits) <= kLastFramingMask ? word & kMaskBits : 0;
    guides.safe_areas = (word & kSafeAreasBit) != 0;
    guides.center_cross = (word & kCentreCrossBit) != 0;
    guides.opacity = std::min<int32_t>(static_cast<int32_t>((word >> 8) & 0x7Fu), kMostOpacity);
    return guides;
}

bool FramingGuidesDifferFromDefaults(uint32_t word) { return FramingGuidesOfWord(word) != FramingGuides{}; }

bool ParseFramingGuides(FramingGuides& guides, const json& value, std::string& error, bool strict) {
    if (!value.is_object()) {
        error = "the guides must be an object";
        return false;
    }
    if (strict) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::find(kGuideKeys.begin(), kGuideKeys.end(), it.key()) == kGuideKeys.end()) {
                error = "unknown field '" + it.key() + "' (expected off, mask, safe_areas, center_cross, opacity)";
                return false;
            }
        }
    }
    FramingGuides changed = guides;
    bool off = false;
    if (!ReadGuideBool(value, "off", off, error)) return false;
    if (off) changed.mask = 0, changed.safe_areas = false, changed.center_cross = false;
    if (!ReadGuideMask(value, changed.mask, error) || !ReadGuideBool(value, "safe_areas", changed.safe_areas, error) ||
        !ReadGuideBool(value, "center_cross", changed.center_cross, error) ||
        !ReadGuideOpacity(value, changed.opacity, error))
        return false;
    guides = changed;
    return true;
}

FramingGuides FramingGuidesFromJson(const json& document) {
    FramingGuides guides;
    if (!document.is_object()) return guides;
    auto it = document.find("framing_guides");
    if (it == document.end()) return guides;
    std::string error;
    FramingGuides read;
    return ParseFramingGuides(read, *it, error, false) ? read : guides;
}

json FramingGuidesToJson(const FramingGuides& guides) {
    const uint32_t mask = guides.mask <= kLastFramingMask ? guides.mask : 0;
    return {{"on", mask != 0 || guides.safe_areas || guides.center_cross},
            {"mask", std::string(kMaskNames[mask])},
            {"safe_areas", guides.safe_areas},
            {"center_cross", guides.center_cross},
            {"opacity", guides.opacity}};
}
