#pragma once
// The onion skin of the paint tools: how many drawn frames before and after the
// current one show through, how strongly, and whether they are tinted.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct OnionSkinSettings {
    int32_t before = 2;
    int32_t after = 2;
    float opacity = 0.5f;
    bool tint = true;

    bool operator==(const OnionSkinSettings&) const = default;
};

// The `onion_skin` object: `before` and `after` when integers, `opacity` when a
// number, `tint` when true or false; every other member keeps `current`. A value
// that is not an object gives `current` unchanged.
OnionSkinSettings ReadOnionSkinSettings(const nlohmann::json& value, OnionSkinSettings current);
// All four members, always.
nlohmann::json OnionSkinSettingsToJson(const OnionSkinSettings& onion_skin);
