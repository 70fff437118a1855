#pragma once
// The viewer's notices drawn over the picture each frame, inside the viewer's
// window, and what they looked like for the automation's report. Main thread.
#include <string>

#include "playback/panels/session_ui_rect.h"
#include "ui/overlay_geometry.h"

class RAMCache;
struct ClipFacts;
struct MainLoopState;

// B's part of the picture on screen while compare is on and track B holds
// nothing: the whole picture for B alone, the bounds of the picture's B side
// of the wipe line for the wipe; not drawn otherwise.
SessionUiRect TrackBEmptySide(const MainLoopState& state, bool track_b_empty);

// The notices due for the picture (8-bit cache while grading, alpha not
// loaded, layers, the posted notice) drawn inside the viewer window, and the
// choice made in them carried out. `track_b_empty_side` (TrackBEmptySide)
// carries the track-B card when drawn.
void DrawViewerOverlays(const MainLoopState& loop_state, const ClipFacts& facts, RAMCache* ram_cache,
                        const SessionUiRect& track_b_empty_side = {});

// The notices' cards (or their pill) as drawn in this or the last frame;
// empty when none shows.
ScreenRect ViewerNoticesStack();

// The "viewer_notices" report of the last frame, as JSON text; empty before one was drawn.
std::string ViewerNoticesReportText();
