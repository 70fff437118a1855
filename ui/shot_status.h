#pragma once
// What the three decision buttons of the media tabs and the Review Notes tab
// show: each button's label with the key that sets it, the tooltip that says
// what a press does, whether there is a shot to set and which decision it has.
#include <array>
#include <cstdint>
#include <string>

#include "playlist/decision_counts.h"

// Buttons in drawing order: Not Approved, Pending, Approved.
inline constexpr std::array<int32_t, 3> kShotStatusButtonDecision{2, 0, 1};
inline constexpr std::array<int32_t, 3> kShotStatusButtonCommand{91, 92, 93};  // "Mark ..., Then Next Shot"
inline constexpr std::array<const char*, 3> kShotStatusButtonName{"Not Approved", "Pending", "Approved"};

// What the buttons depend on; a panel rebuilds its record when these change.
struct ShotStatusInputs {
    bool notes_panel = false;      // the Review Notes tab (else a media tab)
    int32_t selected_rows = 0;     // picked rows when two or more are picked
    int32_t current_row = -1;
    int32_t row_count = 0;
    int32_t current_decision = 0;  // of the current row
    float scale = 1.0f;

    bool operator==(const ShotStatusInputs&) const = default;
};

struct ShotStatus {
    float scale = 1.0f;
    std::array<std::string, 3> labels;
    std::array<std::string, 3> tooltips;
    bool has_target = false;  // two or more picked rows, or a current row
    int32_t current = -1;     // the current row's decision when it alone is the target, else -1
    DecisionCountsRecord counts;
    bool notes_panel = false;
};

// The shortcut text of a command's chord in the primary key map, else in the
// secondary one; empty when neither binds it. Main thread.
std::string DecisionKeyText(int32_t command);

// What a press of the button named `name` does for `targets` shots.
std::string DecisionTooltip(int32_t targets, const std::string& name);

// The record from the inputs, the buttons' key texts and the counts.
ShotStatus BuildShotStatusWith(const ShotStatusInputs& inputs, const std::array<std::string, 3>& key_texts,
                               const DecisionCountsRecord& counts);

// The same with the key maps as they are now. Main thread.
ShotStatus BuildShotStatus(const ShotStatusInputs& inputs, const DecisionCountsRecord& counts);

class PlaylistManager;

// The inputs as the playlist, its picks and the row on screen are now.
// Main thread.
ShotStatusInputs CurrentShotStatusInputs(const PlaylistManager& playlist, bool notes_panel, float scale);
