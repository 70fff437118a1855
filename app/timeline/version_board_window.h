#pragma once
// The Version Board tab and the Versions menu joined to the player: its rows,
// the row on screen, loading, playing and the automation clients that hear
// "media-request".
#include <cstdint>
#include <functional>
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"

class IpcServer;
class PlaylistManager;
struct MainLoopState;

// The drawer the timeline calls for the tab's body. Main thread.
std::function<void()> VersionBoardDrawer(MainLoopState& state, IpcServer& ipc, std::function<void(int32_t)> load_row);

// The Versions menu's entries for the row on screen (asked while it is open).
std::vector<MenuEntry> VersionMenuEntries();

// Carries out the choice of entry `index`: plays the version (adding its
// path as a row first when needed) or asks the pipeline for it.
void PickVersionMenuEntry(IpcServer& ipc, const std::function<void(int32_t)>& load_row, int32_t index);

// Other versions of the shot on screen, looked for beside its file.
void FileVersionsFromDisk(const MainLoopState& state, PlaylistManager* playlist);
