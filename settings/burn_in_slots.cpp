/*
 * Finds slots by name and carries their texts, the scale and the background flag to and from JSON.
 * Reading accepts several spellings through BurnInSlotIndex, while writing uses only the long
 * names.
 */
#include "settings/burn_in_slots.h"

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

// A name's position is its slot index, so this table and the next must keep the order of
// BurnInSlot.
constexpr std::array<const char*, kBurnInSlotCount> kSlotNames{"top_left",    "top_center",    "top_right",
                                                               "bottom_left", "bottom_center", "bottom_right"};
constexpr std::array<const char*, kBurnInSlotCount> kSlotShortNames{"tl", "tc", "tr", "bl", "bc", "br"};

std::string WithoutUnderscore(std::string_view name) {
    std::string joined;
    for (char c : name)
        if (c != '_') joined += c;
    return joined;
}

}  // namespace

// A default spec already holds templates, so each slot has to be cleared.
BurnInSpec BurnInSpec::Empty() {
    BurnInSpec spec;
    for (std::string& slot : spec.slots) slot.clear();
    return spec;
}

int BurnInSlotIndex(std::string_view name) {
    const std::string lower = ToLowerAscii(name);
    for (int slot = 0; slot < kBurnInSlotCount; ++slot) {
        // "Top_Left", "TopLeft" and "TL" all give 0.
        if (lower == kSlotNames[slot] || lower == kSlotShortNames[slot] || lower == WithoutUnderscore(kSlotNames[slot]))
            return slot;
    }
    return -1;
}

void BurnInSpecFromJson(std::vector<std::string>& unknown_keys, const nlohmann::json& object, BurnInSpec& spec) {
    if (!object.is_object()) return;
    // Keys come in sorted order, so when two spellings name one slot the later wins: "top_left"
    // over "tl".
    for (const auto& [key, value] : object.items()) {
        const int slot = BurnInSlotIndex(key);
        if (slot >= 0) {
            // A known key with a value of the wrong kind keeps the present setting and is not
            // reported as unknown.
            if (value.is_string()) spec.slots[slot] = value.get<std::string>();
        } else if (key == "scale") {
            if (value.is_number()) spec.scale = value.get<float>();
        } else if (key == "background") {
            if (value.is_boolean()) spec.background = value.get<bool>();
        } else if (key != "enabled") {
            unknown_keys.push_back(key);
        }
    }
}

nlohmann::json BurnInSpecToJson(const BurnInSpec& spec) {
    nlohmann::json object = nlohmann::json::object();
    for (int slot = 0; slot < kBurnInSlotCount; ++slot) object[kSlotNames[slot]] = spec.slots[slot];
    object["scale"] = spec.scale;
    object["background"] = spec.background;
    return object;
}
