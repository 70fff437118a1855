#pragma once
// The Version Board tab joined to the player: its rows, the row on screen,
// loading, playing and the automation clients that hear "media-request".
#include <functional>

struct PlayerLoop;

// The drawer the timeline calls for the tab's body. Main thread.
std::function<void()> VersionBoardDrawer(PlayerLoop& loop);
