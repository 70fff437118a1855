#pragma once
// The windows the Window menu switches beside the main panels: the "Review
// Session" strip over the viewer, the "Session Review" panel (floating,
// first 350 x 400) and the Version Board tab of the timeline. Each follows
// the interface level's rule for windows opened at the Essential level.
// Main thread.
#include <nlohmann/json_fwd.hpp>

#include "app/session/window/session_windows_shown.h"

struct MainLoopState;
struct SessionState;

// Each interface frame after the dock tree; none in full screen.
void DrawSessionReviewWindow(SessionState& session, MainLoopState& state, bool full_screen);

// Window › Versions: at the Complete level the Version Board tab comes and
// goes; at the Essential level it opens a copy of the timeline on that tab.
bool VersionBoardShown();
void ShowVersionBoard(bool shown);
void ChooseVersionBoardMenuItem(float ui_scale);

// "status" › "level_windows": "review_session", "session_review" and
// "version_board" as shown, with the Session Review panel's last drawing.
nlohmann::json LevelWindowsJson();
