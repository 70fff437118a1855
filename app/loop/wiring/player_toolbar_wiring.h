#pragma once
// The playback toolbar joined to the player: what the toolbar shows of the
// player each tick, and its outputs (from the timeline, the window chrome,
// the viewport's menu and pointer, the presentation bar) carried out on it.
#include <functional>

struct PlaybackToolbarOutput;
struct PlayerLoop;
struct ToolbarSurroundings;

ToolbarSurroundings ToolbarSurroundingsOf(PlayerLoop& loop);

// Applies the output to the loop state and does what it asks besides: the
// row a skip reaches, the selection, watermark and paint bar buttons, and
// track B's chooser.
void ApplyToolbarOutput(PlayerLoop& loop, const PlaybackToolbarOutput& out);

// ApplyToolbarOutput on `loop`, for the features that press the toolbar's
// buttons without the toolbar (the viewport's menu and clicks, presentation).
std::function<void(const PlaybackToolbarOutput&)> ToolbarOutletOf(PlayerLoop& loop);
