#pragma once
// The running Compare as B and Compare Selection, process-wide, main thread:
// which kind of compare request is under way, the rows a Compare Selection
// steps B through, and the word of its last step. Every load of track B asks
// ResetCompareSelection with the mode under way, so a load from anywhere but
// a selection step ends a running Compare Selection.
#include <cstdint>
#include <string>
#include <vector>

// Modes of compare requests.
inline constexpr int32_t kCompareModeSelection = 0;      // "selection": a Compare Selection starts
inline constexpr int32_t kCompareModeSelectionStep = 1;  // "selection_next", "selection_prev"
inline constexpr int32_t kCompareModeRow = 2;            // any other Compare as B
inline constexpr int32_t kCompareModeNone = 3;           // no Compare as B under way

struct CompareAsBState {
    int32_t compare_mode = kCompareModeNone;
    std::vector<std::string> compare_selection;  // media paths of the rows (copies); empty when none runs
    std::string selection_reason;                // the last step's word; empty once the selection ends
};

// The mode of a compare request word: "selection" starts a Compare
// Selection, "selection_next" and "selection_prev" step inside it, any
// other word is a plain Compare as B.
int32_t CompareModeOfReason(const std::string& reason);

// The process's record (main thread).
CompareAsBState& CompareAsB();

// Keeps a running Compare Selection for modes 0 and 1 and ends it for any
// other mode: the rows and the reason word are emptied and the end is logged.
// Nothing happens while no selection runs.
void ResetCompareSelection(int32_t compare_mode);

// The keymap window's help for "A/B: Next Version on B" (`next`) and
// "A/B: Previous Version on B": what the key does in A/B and during a
// Compare Selection.
std::string StepTrackBHelp(bool next);
