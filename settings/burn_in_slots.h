#pragma once
// The texts drawn in the six places around a picture (the viewer's info bar and
// export burn-ins), their scale and their background band, with the JSON object
// that carries them (the `info_bar` preference).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum BurnInSlot : int {
    kBurnInTopLeft = 0,
    kBurnInTopCenter = 1,
    kBurnInTopRight = 2,
    kBurnInBottomLeft = 3,
    kBurnInBottomCenter = 4,
    kBurnInBottomRight = 5,
    kBurnInSlotCount = 6,
};

struct BurnInSpec {
    // Slot templates in BurnInSlot order; tokens are separated by two blanks.
    std::array<std::string, kBurnInSlotCount> slots{"{clip}  {version}", "",
                                                    "{user}  {date}",    "{frame}  {timecode}",
                                                    "{status}",          "{resolution}  {fps} fps  {display_space}"};
    float scale = 1.0f;
    bool background = true;

    bool operator==(const BurnInSpec&) const = default;

    // Six empty slots, scale 1 and the background on.
    static BurnInSpec Empty();
};

// The slot a name stands for, ASCII letter case ignored: "top_left", "topleft"
// or "tl", and so on for the six; -1 for anything else.
int BurnInSlotIndex(std::string_view name);

// Reads the object into `spec`: each slot name with a text sets that slot,
// "scale" is taken when a number and "background" when true or false,
// "enabled" is accepted and ignored; the name of every other key is added to
// `unknown_keys`. A value that is not an object leaves the slots as they were.
void BurnInSpecFromJson(std::vector<std::string>& unknown_keys, const nlohmann::json& object, BurnInSpec& spec);
// The six slots under their placement names, "scale" and "background".
nlohmann::json BurnInSpecToJson(const BurnInSpec& spec);
