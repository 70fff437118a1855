#pragma once
// The contact sheet's preferences: the look of its cards and the free positions
// the user gave them on the canvas.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kContactSheetCardWidthKey = "contact_sheet_card_w";
inline constexpr const char* kContactSheetLabelsKey = "contact_sheet_labels";
inline constexpr const char* kContactSheetBadgesKey = "contact_sheet_badges";
inline constexpr const char* kContactSheetStoryboardKey = "contact_sheet_storyboard";
inline constexpr const char* kContactSheetStoryboardModeKey = "contact_sheet_storyboard_mode";
inline constexpr const char* kContactSheetPositionsKey = "contact_sheet_positions";
inline constexpr const char* kContactSheetLayoutCenteredKey = "contact_sheet_layout_centered";

struct ContactSheetSettings {
    float card_w = 220.0f;  // card width in pixels at interface scale 1
    bool labels = true;
    bool badges = true;
    bool storyboard = false;
    int32_t storyboard_mode = 0;

    bool operator==(const ContactSheetSettings&) const = default;
};

// `contact_sheet_card_w` (a number), `contact_sheet_labels`, `contact_sheet_badges`,
// `contact_sheet_storyboard` (true or false) and `contact_sheet_storyboard_mode`
// (an integer), each taken when it holds that kind; the others keep `current`.
ContactSheetSettings ReadContactSheetSettings(const nlohmann::json& settings, ContactSheetSettings current);
void WriteContactSheetSettings(nlohmann::json& settings, const ContactSheetSettings& contact_sheet);

struct ContactSheetPoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const ContactSheetPoint&) const = default;
};

// Element name (a row's media path) to its position on the canvas.
using ContactSheetCardPositions = std::map<std::string, ContactSheetPoint>;

// Adds or updates every element of the `contact_sheet_positions` object.
// Positions saved before the layout was centred (`contact_sheet_layout_centered`
// not true) are moved 12 pixels left. A value that is not an object, an
// element that is not one, or an `x` or `y` that is not a number leaves the
// whole member out (the map keeps what it held) and logs one line naming it.
void ReadContactSheetPositions(const nlohmann::json& settings, ContactSheetCardPositions& positions);
// Keeps at most `limit` positions (10,000 in the player): entries of paths not
// in `live` (the playlist's paths) leave first, in name order; live ones are
// dropped only when the live paths alone pass the limit.
inline constexpr size_t kContactSheetPositionLimit = 10000;
void TrimContactSheetPositions(ContactSheetCardPositions& positions, const std::set<std::string>& live, size_t limit);
// The whole map as `contact_sheet_positions`, and `contact_sheet_layout_centered` true.
void WriteContactSheetPositions(nlohmann::json& settings, const ContactSheetCardPositions& positions);
