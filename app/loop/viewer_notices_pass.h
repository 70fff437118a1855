#pragma once
// The viewer's notices drawn over the picture each frame, inside the viewer's
// window, and what they looked like for the automation's report. Main thread.
#include <string>

struct MainLoopState;

void DrawViewerNoticesPass(const MainLoopState& state);

// The "viewer_notices" report of the last frame, as JSON text; empty before one was drawn.
std::string ViewerNoticesReportText();

// The "inspector_cache_ui" report: no inspector window is drawn in this build,
// so it tells the level and the theme with no views.
std::string InspectorCacheReportText();
