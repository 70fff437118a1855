/*
 * Converts the framing guides between a record, a packed word and a JSON object. JSON is first
 * read into a FramingGuidesChange, which checks the kind of each member, and
 * ApplyFramingGuidesChange then checks the values and works on a copy, so a refusal at either step
 * leaves the caller's guides as they were. Stored documents take the same path from the defaults,
 * without the check for unknown keys. Unpacking a word refuses nothing and brings odd values into
 * range instead.
 */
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
// A name's position is its mask number, the one packed into the word and passed to
// FramingMaskAspect, so the order must not change.
constexpr std::array<std::string_view, kLastFramingMask + 1> kMaskNames = {"none", "1.85", "2.39",
                                                                           "16:9", "4:3",  "1:1"};
constexpr std::array<std::string_view, 7> kGuideKeys = {"cmd",        "id",           "off",    "mask",
                                                        "safe_areas", "center_cross", "opacity"};

// An absent member is a success that leaves the field empty, which lets a change tell "not given"
// from false.
bool ReadGuideBool(const json& value, const char* key, std::optional<bool>& field, std::string& error) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("'") + key + "' must be a boolean";
        return false;
    }
    field = it->get<bool>();
    return true;
}

const char* const kMaskRefusal = "'mask' must be one of none, 1.85, 2.39, 16:9, 4:3, 1:1";
const char* const kOpacityRefusal = "'opacity' must be a number from 0 to 100";

bool Refused(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// A document's members as a change, each of its kind; the words of a wrong
// kind are those of a wrong value.
bool ReadGuidesChange(const json& value, FramingGuidesChange& change, std::string& error) {
    std::optional<bool> off;
    if (!ReadGuideBool(value, "off", off, error)) return false;
    change.off = off.value_or(false);
    if (auto it = value.find("mask"); it != value.end()) {
        if (!it->is_string()) return Refused(error, kMaskRefusal);
        change.mask = it->get<std::string>();
    }
    if (!ReadGuideBool(value, "safe_areas", change.safe_areas, error) ||
        !ReadGuideBool(value, "center_cross", change.center_cross, error))
        return false;
    if (auto it = value.find("opacity"); it != value.end()) {
        // Only the kind is checked here; the range is left to ApplyFramingGuidesChange.
        if (!it->is_number()) return Refused(error, kOpacityRefusal);
        change.opacity = it->get<double>();
    }
    return true;
}

}  // namespace

// Mask 2 with safe areas on, no cross and opacity 60 packs as 2 + 8 + 60 * 256 = 15370.
uint32_t FramingGuidesWord(const FramingGuides& guides) {
    uint32_t word = guides.mask & kMaskBits;
    if (guides.safe_areas) word |= kSafeAreasBit;
    if (guides.center_cross) word |= kCentreCrossBit;
    // Clamping before the cast matters: a negative opacity would otherwise set the high bits of
    // the word.
    return word | (static_cast<uint32_t>(std::clamp(guides.opacity, 0, kMostOpacity)) << 8);
}

FramingGuides FramingGuidesOfWord(uint32_t word) {
    FramingGuides guides;
    // Three bits can hold 6 and 7, which name no mask, so they read as none.
    guides.mask = (word & kMaskBits) <= kLastFramingMask ? word & kMaskBits : 0;
    guides.safe_areas = (word & kSafeAreasBit) != 0;
    guides.center_cross = (word & kCentreCrossBit) != 0;
    guides.opacity = std::min<int32_t>(static_cast<int32_t>((word >> 8) & 0x7Fu), kMostOpacity);
    return guides;
}

// The word 0 counts as different, because it carries opacity 0 while the default is 60.
bool FramingGuidesDifferFromDefaults(uint32_t word) { return FramingGuidesOfWord(word) != FramingGuides{}; }

bool ApplyFramingGuidesChange(FramingGuides& guides, const FramingGuidesChange& change, std::string& error) {
    FramingGuides changed = guides;
    // This runs before the members are applied, so "off" together with mask "1.85" leaves just
    // that mask on. The opacity is not touched by "off".
    if (change.off) changed.mask = 0, changed.safe_areas = false, changed.center_cross = false;
    if (change.mask) {
        // "off" is a second spelling of "none"; it is translated here because the name list does
        // not hold it.
        const std::string_view name = *change.mask == "off" ? "none" : std::string_view(*change.mask);
        auto found = std::find(kMaskNames.begin(), kMaskNames.end(), name);
        if (found == kMaskNames.end()) return Refused(error, kMaskRefusal);
        changed.mask = static_cast<uint32_t>(found - kMaskNames.begin());
    }
    changed.safe_areas = change.safe_areas.value_or(changed.safe_areas);
    changed.center_cross = change.center_cross.value_or(changed.center_cross);
    if (change.opacity) {
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // too. It also means lround sees only 0 to 100; 59.5 becomes 60.
        if (!(*change.opacity >= 0.0 && *change.opacity <= kMostOpacity)) return Refused(error, kOpacityRefusal);
        changed.opacity = static_cast<int32_t>(std::lround(*change.opacity));
    }
    guides = changed;
    return true;
}

std::string UnknownGuidesMember(const std::string& key) {
    if (std::find(kGuideKeys.begin(), kGuideKeys.end(), key) != kGuideKeys.end()) return {};
    return "unknown field '" + key + "' (expected off, mask, safe_areas, center_cross, opacity)";
}

bool ParseFramingGuides(FramingGuides& guides, const json& value, std::string& error, bool strict) {
    if (!value.is_object()) {
        error = "the guides must be an object";
        return false;
    }
    if (strict)
        for (auto it = value.begin(); it != value.end(); ++it)
            if (error = UnknownGuidesMember(it.key()); !error.empty()) return false;
    FramingGuidesChange change;
    return ReadGuidesChange(value, change, error) && ApplyFramingGuidesChange(guides, change, error);
}

FramingGuides FramingGuidesFromJson(const json& document) {
    FramingGuides guides;
    if (!document.is_object()) return guides;
    auto it = document.find("framing_guides");
    if (it == document.end()) return guides;
    std::string error;
    FramingGuides read;
    // One refused member drops the whole object: a valid mask beside an opacity of 150 still
    // yields the defaults.
    return ParseFramingGuides(read, *it, error, false) ? read : guides;
}

json FramingGuidesToJson(const FramingGuides& guides) {
    // An out-of-range mask is written as "none", which keeps the index into kMaskNames in bounds.
    const uint32_t mask = guides.mask <= kLastFramingMask ? guides.mask : 0;
    // "on" is derived from the other members and is not read back. A strict parse refuses it as an
    // unknown field, so this object is to be read with strict off.
    return {{"on", mask != 0 || guides.safe_areas || guides.center_cross},
            {"mask", std::string(kMaskNames[mask])},
            {"safe_areas", guides.safe_areas},
            {"center_cross", guides.center_cross},
            {"opacity", guides.opacity}};
}
