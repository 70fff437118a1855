#pragma once
// The bar of review decisions: three buttons (Not Approved, Pending,
// Approved) that set a decision, painted by the decision colours, with an
// optional detail row whose strip is split in proportion to the counts. A
// pure view: the caller builds the model and acts on the clicked status.
#include <array>
#include <cstdint>
#include <string>

#include "playback/panels/session_ui_rect.h"
#include "playlist/decision_counts.h"

// Columns in drawing order and the decision each one sets.
inline constexpr std::array<int32_t, 3> kDecisionSummaryColumnStatus{2, 0, 1};

struct DecisionSummaryModel {
    float scale = 1.0f;
    // In column order: Not Approved, Pending, Approved.
    std::array<std::string, 3> column_labels{"Not Approved", "Pending", "Approved"};
    // The key text that starts each label ("" none): drawn as a key cap, so
    // "1" reads as the key that sets the decision, never as its count.
    std::array<std::string, 3> column_keys;
    std::array<std::string, 3> column_tooltips;
    bool enabled = false;
    int32_t active_status = -1;  // the decision shown as selected; -1 none
    DecisionCountsRecord counts;
    bool detail_row = false;
};

struct DecisionSummaryOutput {
    int32_t clicked_status = -1;  // the decision of the clicked column; -1 none
    SessionUiRect bar;
    SessionUiRect not_approved;
    SessionUiRect pending;
    SessionUiRect approved;
    SessionUiRect detail_text;
    SessionUiRect strip;
    // Each column's key cap, in column order; not drawn for a key-less column
    // or one too narrow for more than its icon.
    std::array<SessionUiRect, 3> key_caps{};
    // The key's cap in the tooltip of a column that shows its icon, not its name, while
    // the pointer is on it; not drawn otherwise.
    SessionUiRect tooltip_key_cap;
};

namespace DecisionSummaryBar {
// round(28 s) + 2 round(6 s); the detail row adds round(12 s) + round(6 s) +
// round(8 s) + round(6 s). A scale not above 0 counts as 1.
float Height(const DecisionSummaryModel& model);
}  // namespace DecisionSummaryBar

// Draws the bar at the cursor across `available_width` and leaves the cursor
// below it.
DecisionSummaryOutput DrawDecisionSummaryBar(const DecisionSummaryModel& model, float available_width);
