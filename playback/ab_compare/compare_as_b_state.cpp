/*
 * Keeps one record of the running compare request for the whole process, and ends its selection
 * when a request of another kind arrives.
 */
#include "playback/ab_compare/compare_as_b_state.h"

#include "foundation/debug_log.h"
#include "platform/main_thread.h"

int32_t CompareModeOfReason(const std::string& reason) {
    if (reason == "selection") return kCompareModeSelection;
    if (reason == "selection_next" || reason == "selection_prev") return kCompareModeSelectionStep;
    return kCompareModeRow;
}

CompareAsBState& CompareAsB() {
    // Allocated once and not deleted here, so references to the record stay valid during static
    // destruction at exit.
    static auto* const state = new CompareAsBState();
    DOVRANE_MAIN_THREAD_STATIC(state);
    return *state;
}

void ResetCompareSelection(int32_t compare_mode) {
    CompareAsBState& state = CompareAsB();
    // An empty row list means that no selection runs, so an ordinary load returns here without
    // logging an end.
    if (state.compare_selection.empty()) return;
    if (compare_mode == kCompareModeSelection || compare_mode == kCompareModeSelectionStep) return;
    state.compare_selection.clear();
    state.selection_reason.clear();
    WriteInfoLog(std::string("[A/B] ") + "Compare Selection" + " ends: Up and Down step B's versions again");
}

std::string StepTrackBHelp(bool next) {
    return std::string("In A/B: the ") + (next ? "next" : "previous") + " version of B's shot onto B.\nDuring " +
           "Compare Selection" + ": the picked shot " + (next ? "above" : "below") +
           " in the list onto B instead, at the same frame; B's versions are then chosen in the Version Board.";
}
