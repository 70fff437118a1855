#pragma once
// The viewer's notices drawn over the picture each frame, inside the viewer's
// window, and what they looked like for the automation's report. Main thread.
#include <string>

#include "playback/session_ui_rect.h"

struct MainLoopState;

// B's part of the picture on screen while compare is on and track B holds
// nothing: the whole picture for B alone, the bounds of the picture's B side
// of the wipe line for the wipe; not drawn otherwise.
SessionUiRect TrackBEmptySide(const MainLoopState& state, bool track_b_empty);

// `track_b_empty_side` (TrackBEmptySide) carries the track-B card when drawn.
void DrawViewerNoticesPass(const MainLoopState& state, const SessionUiRect& track_b_empty_side = {});

// The "viewer_notices" report of the last frame, as JSON text; empty before one was drawn.
std::string ViewerNoticesReportText();
