#pragma once
// The playlist's framing guides (aspect mask, safe areas, centre cross) as a
// record, packed into the playlist's one word, and as their JSON object.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

inline constexpr uint32_t kLastFramingMask = 5;  // 1 "1.85", 2 "2.39", 3 "16:9", 4 "4:3", 5 "1:1"
inline constexpr int32_t kDefaultFramingOpacity = 60;

struct FramingGuides {
    uint32_t mask = 0;  // 0 none
    bool safe_areas = false;
    bool center_cross = false;
    int32_t opacity = kDefaultFramingOpacity;  // percent, 0 to 100

    bool operator==(const FramingGuides&) const = default;
};

// Bits 0-2 the mask, bit 3 safe areas, bit 4 centre cross, bits 8-14 the
// opacity clamped to 0..100.
uint32_t FramingGuidesWord(const FramingGuides& guides);
// A mask above 5 reads as none; an opacity above 100 as 100.
FramingGuides FramingGuidesOfWord(uint32_t word);
bool FramingGuidesDifferFromDefaults(uint32_t word);

// The mask after the menu's item `picked` is chosen: the current mask
// chosen again turns the mask off.
inline uint32_t FramingMaskPicked(uint32_t current, uint32_t picked) { return picked == current ? 0u : picked; }

// Applies a guides object to `guides`; false with the reason when refused,
// and then nothing is changed. `strict` refuses keys other than "cmd", "id",
// "off", "mask", "safe_areas", "center_cross" and "opacity".
bool ParseFramingGuides(FramingGuides& guides, const nlohmann::json& value, std::string& error, bool strict);
// The "framing_guides" member of a settings or playlist document, read from
// the defaults; the defaults when it is absent or refused.
FramingGuides FramingGuidesFromJson(const nlohmann::json& document);
// "on", "mask" (name or "none"), "safe_areas", "center_cross", "opacity".
nlohmann::json FramingGuidesToJson(const FramingGuides& guides);
