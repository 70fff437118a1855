#pragma once
// What the decision bars of the playlist panel and the Review Notes tab show:
// each button's label with the key that sets it, the tooltip that says what
// a press does, whether there is a shot to set and which decision it has.
// The bars are drawn every frame, so the model is kept and rebuilt only when
// something it shows changed.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/key_binding.h"
#include "playlist/decision_counts.h"
#include "ui/decision_summary_bar.h"

// The commands whose keys label the columns, in column order: "Mark Not
// Approved, Then Next Shot", "Mark Pending, ..." and "Mark Approved, ...".
inline constexpr std::array<int32_t, 3> kDecisionColumnCommand{91, 92, 93};
inline constexpr std::array<const char*, 3> kDecisionColumnName{"Not Approved", "Pending", "Approved"};

// What the targets of a click depend on.
struct DecisionSummaryInputs {
    int32_t picked_rows = 0;  // `PickedRowCount`
    int32_t current_row = -1;
    int32_t row_count = 0;
    int32_t current_decision = 0;  // of the current row
    float scale = 1.0f;

    bool operator==(const DecisionSummaryInputs&) const = default;
};

// The shortcut text of a command's chord in the primary key map, else in the
// secondary one; empty when neither binds it. Main thread.
std::string DecisionKeyText(int32_t command);

// What a press of the column setting `status` does for `shot_count` shots.
std::string BulkDecisionTooltip(int32_t status, int32_t shot_count);

// The model from the inputs, the columns' key texts and the counts.
DecisionSummaryModel BuildDecisionSummaryModel(const DecisionSummaryInputs& inputs,
                                               const std::array<std::string, 3>& key_texts,
                                               const DecisionCountsRecord& counts, bool detail_row);

// The model of the process playlist, its picks, the row on screen and the key
// maps as they are now, kept in one slot per `detail_row` and rebuilt when
// any of those, the keyboard layout or the scale changed. Main thread.
const DecisionSummaryModel& DecisionSummaryBarModel(bool detail_row, float scale);
