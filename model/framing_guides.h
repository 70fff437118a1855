#pragma once
// The playlist's framing guides (aspect mask, safe areas, centre cross) as a
// record, packed into the playlist's one word, and as their JSON object.
#include <cstdint>
#include <optional>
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

// A change to the guides as a request or a document names it: "off" takes
// every guide away first, then each member given replaces its guide.
struct FramingGuidesChange {
    bool off = false;
    std::optional<std::string> mask;  // a mask's name, "none" or "off"
    std::optional<bool> safe_areas;
    std::optional<bool> center_cross;
    std::optional<double> opacity;  // percent, rounded
};

// Applies a change to `guides`; false with the reason (a mask it does not
// name, an opacity outside 0 to 100), and then nothing is changed.
bool ApplyFramingGuidesChange(FramingGuides& guides, const FramingGuidesChange& change, std::string& error);
// The refusal of a member a guides request does not take; empty for one it
// takes ("cmd" and "id" among them).
std::string UnknownGuidesMember(const std::string& key);

// Applies a guides object to `guides`; false with the reason when refused,
// and then nothing is changed. `strict` refuses the keys UnknownGuidesMember
// refuses.
bool ParseFramingGuides(FramingGuides& guides, const nlohmann::json& value, std::string& error, bool strict);
// The "framing_guides" member of a settings or playlist document, read from
// the defaults; the defaults when it is absent or refused.
FramingGuides FramingGuidesFromJson(const nlohmann::json& document);
// "on", "mask" (name or "none"), "safe_areas", "center_cross", "opacity".
nlohmann::json FramingGuidesToJson(const FramingGuides& guides);
