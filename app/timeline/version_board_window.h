#pragma once
// The Version Board tab and the Versions menu joined to the player: its rows,
// the row on screen, loading, playing and the automation clients that hear
// "media-request".
#include <cstdint>
#include <functional>
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"

struct PlayerLoop;

// The drawer the timeline calls for the tab's body. Main thread.
std::function<void()> VersionBoardDrawer(PlayerLoop& loop);

// The Versions menu's entries for the row on screen (asked while it is open).
std::vector<MenuEntry> VersionMenuEntries();

// Carries out the choice of entry `index`: plays the version (adding its
// path as a row first when needed) or asks the pipeline for it.
void PickVersionMenuEntry(PlayerLoop& loop, int32_t index);

// Other versions of the shot on screen, looked for beside its file.
void FileVersionsFromDisk(PlayerLoop& loop);
