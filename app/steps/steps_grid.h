#pragma once
// The Steps view's layout display: every step's pane at once, all at the
// frame with the number on screen, playing in lockstep with the playlist on
// screen. Panes show frames decoded by the pane worker; a probe finds the
// lengths of rows read from files; a wait gate holds the playhead while a
// pane's next frame is on its way. Main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "versions/steps_wait_gate.h"

struct MainLoopState;
class PlaylistManager;
struct PlaylistItem;

struct StepsPaneState {
    int32_t step = -1;
    int32_t row = -1;
    int32_t wanted = -1;
    int32_t drawn = -1;
    std::string state = "none";  // "none", "held" or "exact"
    std::array<float, 4> box{};
};

// Draws the grid in the space left in the window being drawn.
void DrawStepsGrid(const MainLoopState& state, PlaylistManager* playlist, int32_t line);
// The grid was drawn within the last two interface frames.
bool StepsGridDrawnLately();
// The layout display is open and drawn: the picture gives the viewer to it.
bool StepsGridShown();
const std::vector<StepsPaneState>& StepsPaneStates();

// The cached row snapshot of a step's line, or null.
std::shared_ptr<const PlaylistItem> StepsPaneItem(PlaylistManager* playlist, int32_t step, int32_t line);

// Starts length probes ("qj-steps-probe") for the line's rows of unknown length.
void StartStepsProbe(int32_t line);
// Writes the lengths found back into the stack; once a frame.
void TakeStepsProbeResults();

// Hold the playhead this tick: a pane's next frame has not arrived.
bool StepsGridWaitGate(MainLoopState& state, bool playing, int32_t frame);
const StepsWaitGate& TheStepsWaitGate();
// The grid shows and was drawn lately: playback steps one frame a tick.
bool GridPlaying();

// What the grid holds in memory: its grade tables and pane pictures.
uint64_t StepsGridMemoryBytes();

// Everything the grid holds goes: pane pictures, tables and items.
void DropStepsGrid();
