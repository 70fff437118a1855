#pragma once
// The viewer's notices drawn over the picture each frame, inside the viewer's
// window, and what they looked like for the automation's report. Main thread.
#include <string>

void DrawViewerNoticesPass(float ui_scale);

// The "viewer_notices" report of the last frame, as JSON text; empty before one was drawn.
std::string ViewerNoticesReportText();
