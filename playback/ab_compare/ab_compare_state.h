#pragma once
// The one state of the A/B compare: whether it is on, which view shows, the
// two difference switches and their gain, the wipe line, and the flags that
// travel with the compare. Main thread only; the viewer, the labels, the
// difference band, the timeline and the automation channel read it each frame.
#include <cstdint>

#include "playback/ab_compare/ab_view.h"
#include "settings/interface_state_words.h"  // kAbLabelAlways .. kAbLabelNever

// The gains the automation channel accepts for the true difference.
inline constexpr int32_t kAbDifferenceGainMin = 1;
inline constexpr int32_t kAbDifferenceGainMax = 16;

struct AbCompareState {
    bool ab_mode = false;                        // compare is on
    AbView view = AbView::Wipe;                  // kept at the wipe while compare is off
    bool difference = false;                     // the wipe view shows A in gray, changes in colour
    bool true_difference = false;                // with `difference`: |A - B| per channel times the gain
    int32_t difference_gain = 1;                 // 1 to 16
    float wipe_position = 0.5f;                  // along the wipe axis, 0 to 1
    float wipe_angle = 0.0f;                     // degrees in [0, 360): 0 A left, 90 A top
    int32_t edit_target = 0;                     // the grading controls edit 0 A, 1 B
    bool pinned = false;                         // B stays when A moves to another row
    int32_t label_mode = kAbLabelOnInteraction;  // 0 "always", 1 "interaction", 2 "never"
    double label_interaction_time = 0.0;         // window-clock seconds of the last label interaction
};

// The word of the whole state: "true_difference" or "difference" while those
// show (compare on, the wipe view, the switches), otherwise AbViewName of the
// effective view. The automation answers and report and the session use it.
const char* AbViewWord(const AbCompareState& state);

// One main-loop step's upkeep: the view becomes the effective view, and both
// difference switches clear unless compare is on, the view is the wipe and
// `difference` is on, so `true_difference` never stays on by itself.
void SettleAbCompareState(AbCompareState& state);

// The A/B view commands of the command table.
enum class AbViewCommand {
    AAlone,      // "A/B View: A Alone"
    BAlone,      // "A/B View: B Alone"
    Wipe,        // "A/B View: Wipe (A and B)"
    Flip,        // "A/B View: Flip A / B"
    Difference,  // "A/B View: Difference (A in Gray, Changes in Color)"
};

// Applies a view command; ignored (false) while compare is off. Every view
// command clears the true difference; all but Difference clear `difference`.
bool ApplyAbViewCommand(AbCompareState& state, AbViewCommand command);

// Copies the label mode from the live settings, where it is kept
// ("ab_label_mode"): at start and after a reload. The labels read whether the
// clip's name follows the letter from the live settings themselves.
void LoadAbLabelOptions(AbCompareState& state);

// Sets the label mode in the state and in the live settings and stamps the
// interaction time; the caller saves the settings.
void SetAbLabelMode(AbCompareState& state, int32_t mode, double now);
