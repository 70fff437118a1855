#pragma once
// The Steps view: one line of the Steps stack, the same shot of every step.
// The playlist on screen plays on track A; the step shown against it goes on
// track B through the main loop's pending-drop hand-over, and the A/B compare
// shows the two alone, wiped or differenced. The view borrows track B and
// the compare settings while it is open and gives them back when it closes.
// Main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shared_state/steps/steps_view_state.h"
#include "versions/steps_stack.h"

struct MainLoopState;
class PlaylistManager;
class RAMCache;

// What the view wants of track B for a line.
struct StepsTrackBPlan {
    bool active = false;
    int32_t step = -1;
    std::string path;
    int32_t mode = 0;  // 0 track A only, 1 track B alone, 2 the wipe, 3 the difference
    bool has_b = false;
    bool sound_a = true;
    bool sound_b = false;
    bool missing = false;
};

// The stack display's plan: the current step against the clock step; when
// they are one, track B holds the step before it (step 1 for the first).
StepsTrackBPlan StepsBPlanStack(const StepsStack& stack, int32_t line, int32_t look);

// The layout display's plan: track B holds the first step (heard) when the
// clock step is another; the grid draws every pane itself.
StepsTrackBPlan StepsBPlanGrid(const StepsStack& stack, int32_t line);

// The per-frame work, whichever view is shown: takes finished loads, and
// while the Steps view is shown refreshes the clock step, draws the bar and
// puts the wanted step on track B. The view mode's per-frame hook.
void StepsViewFrame(MainLoopState& state, PlaylistManager* playlist, RAMCache* cache);

// "A/B: Next/Previous Version on B" while the view is on: the next or
// previous step (round the stack).
void StepsKeyNextStep(int32_t by);

// Rows of the playlist on screen, under its lock.
std::vector<StepsStack::Row> RowsOfPlaylistOnScreen(PlaylistManager* playlist);
// The playlist on screen as a step ("current"), named by its rows or "Current".
StepsStack::Step StepFromPlaylistOnScreen(PlaylistManager* playlist);

// Track B's movie path or the first frame of its sequence; empty when none.
std::string TrackBPathNow();
// Both `path` and TrackBPathNow are not empty and give the same frame key.
bool IsPathOnTrackB(const std::string& path);

// The feature's refusals: `StepsRefusal`, a "[Steps] " log line and a toast.
void RefuseSteps(const std::string& text, const std::string& toast_prefix);

// Replaces the stack with the steps found by name for the playlist on
// screen; false with `message` (the stack unchanged).
bool FindStepsByName(PlaylistManager* playlist, std::string& message);
// Picks the row of a request among `count` rows: the refusal text, or empty
// with `row` set.
using StepsRowReader = std::function<std::string(int32_t count, int32_t& row)>;
// The "steps-of" answer for the row `read_row` picks on the playlist on screen.
std::string StepsOfRowAnswer(PlaylistManager* playlist, const StepsRowReader& read_row);
