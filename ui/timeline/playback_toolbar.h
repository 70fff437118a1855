#pragma once
// The playback toolbar row at the top of the Timeline tab: the timeline
// toolbar filled from the player's state, its hooks bound to the player's
// commands, and its results applied. The player installs the bindings at
// start; until then the toolbar shows the playhead, the loop mode and the
// compare state and draws no ordinary controls.
#include <cstdint>
#include <functional>

#include "playback/panels/player_context.h"
#include "playback/toolbar/timeline_toolbar_model.h"

struct PlaybackToolbarBindings {
    // Completes the model from the player's state (labels, shortcuts, checks,
    // tools); runs after the defaults are filled.
    std::function<void(TimelineToolbarModel& model, const PlayerContext& context)> fill_model;
    TimelineToolbarHooks hooks;
    // Runs the A/B command of a mode: 0 A alone, 1 wipe, 2 B alone, 3 difference.
    std::function<void(int32_t mode)> run_ab_mode;
    // The A/B control's right-click menu: opened over the control while
    // compare is on, drawn every frame (it shows only while open).
    std::function<void()> open_ab_menu;
    std::function<void()> draw_ab_menu;
};

void SetPlaybackToolbarBindings(PlaybackToolbarBindings bindings);
// Fills only the A/B menu's two bindings.
void SetPlaybackToolbarAbMenu(std::function<void()> open_menu, std::function<void()> draw_menu);

// The model from what the timeline knows: the scale, the loop mode, playing,
// the compare state, the counter texts (the current frame's label over the
// last frame's) and the one-line extras of the context.
TimelineToolbarModel DefaultPlaybackToolbarModel(const PlayerContext& context, int64_t frame_count);

// The A/B mode the toolbar shows for a compare state: 3 while the difference
// shows, else the view (0 A alone, 1 wipe, 2 B alone).
struct AbCompareState;
int32_t ToolbarAbMode(const AbCompareState& state);

// Draws the timeline toolbar in `width` and applies its results: a Ctrl+click
// on the counter flips the frame/timecode display, a chosen A/B mode runs its
// command, a chosen decision runs the one-line extras' action. Keeps the out
// record for the interface snapshot.
void RenderSkinPlaybackToolbar(PlayerContext& context, int64_t frame_count, float width);

// The row at the cursor: the toolbar across the available width (the one-line
// extras' width when they are present); records the interface frame and the
// y where content continues below the row.
void RenderPlaybackToolbar(PlayerContext& context, int64_t frame_count);
