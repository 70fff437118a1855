#pragma once
// The timeline under the viewer: a fixed window across the bottom of the main
// window holding the timeline panel (its tabs, the playback toolbar row with
// the frame counter, the header with the start and end labels, the range
// strip that scrubs, the track rows and the playhead), wired to the live
// playhead, the in and out points and the clip on screen. The playback
// toolbar's controls are the toolbar row's skin; what the user clicks there
// is reported in the tick record and carried out by the caller. Main thread.
#include <cstdint>
#include <functional>

#include "app/shared_state/main_loop_state.h"
#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_sources.h"
#include "ui/shell/playback_toolbar.h"

// What the toolbar row draws from and reports, one tick at a time.
struct TimelineToolbarTick {
    PlaybackToolbarModel model;
    PlaybackToolbarOutput out;
};

// The window's height at an interface scale (0 or less counts as 1). It is
// the same with compare on or off: the viewer/timeline split stays put.
float TimelineHeight(float ui_scale);

// The timeline folded to one line with the notes' marks on its scrub bar, at
// either interface level; false when the level's timeline is not folded.
bool DrawOneLineTimelineWithMarks(PlayerContext& context);

// Installs the timeline's readers of the player, the strip's scrub and the
// toolbar row bound to `state` and `tick`, which must outlive the timeline's use.
void ConnectTimeline(MainLoopState& state, TimelineToolbarTick& tick, TimelineSources sources);

// Draws the window, `height` high, at the bottom of the main viewport from
// `left_edge` (the media panel's column) to the right, `reveal` of it showing
// (it slides down out of the window as reveal falls to 0). The
// timeline's in and out points start from the state's, and a change the
// timeline makes goes back into the state. `in_window` runs inside the
// window after its content, told whether the copy button was clicked.
void DrawTimelineWindow(MainLoopState& state, PlayerContext& context, float height, float reveal = 1.0f,
                        float left_edge = 0.0f, const std::function<void(bool copy_pressed)>& in_window = {});

// The in and out points as the timeline shows them, for a clip of `frame_count`
// frames, and the state after the timeline moved them from `before` to `after`.
struct PlaybackRange;
PlaybackRange TimelineRangeOf(const MainLoopState& state, int64_t frame_count);
// A press that began on the timeline window (a scrub, a range handle) is
// still held, as of the last frame drawn: while the panels auto-hide it keeps
// the timeline in, so a drag that strays above it does not lose it.
bool TimelineStripHeld();

void TakeTimelineRange(MainLoopState& state, const PlaybackRange& before, const PlaybackRange& after);
