#pragma once
// The onion skin of the paint tools: how many drawn frames before and after the
// current one show through, how strongly, and whether they are tinted.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct OnionSkin {
    int32_t before = 2;
    int32_t after = 2;
    float opacity = 0.5f;
    bool tint = true;

    bool operator==(const OnionSkin&) const = default;
};

// The `onion_skin` object: `before` and `after` when integers, `opacity` when a
// number, `tint` when true or false; every other member keeps `current`. A value
// that is not an object gives `current` unchanged.
OnionSkin OnionSkinFromJson(const nlohmann::json& value, OnionSkin current);
// All four members, always.
nlohmann::json OnionSkinToJson(const OnionSkin& onion_skin);
