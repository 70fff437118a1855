#pragma once
// The timeline's track rows on the running player: each row's header (the
// track's switches, the graded track, track B's pin, replace and clear) and
// its lane, where track B's lane marks the frames the difference band found
// to differ and an empty B asks for a clip. Main thread.
struct MainLoopState;
struct TimelinePanelHooks;

// Fills the panel's track_row hook; the rows act on `state`.
void ConnectTimelineTrackRows(MainLoopState& state, TimelinePanelHooks& hooks);
