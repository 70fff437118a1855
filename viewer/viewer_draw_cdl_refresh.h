#pragma once
// Refreshing the main draw state's CDL fields before each draw of the main
// picture. Which CDL applies (the current row's, track B's row's, the session
// pilot's) is decided by the grading and session code above this floor, which
// installs the refresher at start; until then the CDL fields stay as the main
// loop set them.
#include <functional>

// Runs the installed refresher, if any. Main thread, inside the draw.
void UpdateViewerCdlState();

// Installs (or, with an empty function, removes) the refresher.
void SetViewerCdlStateUpdater(std::function<void()> updater);
