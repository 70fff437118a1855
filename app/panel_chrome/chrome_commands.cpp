/*
 * Asks IsCommandPressed about command 89 or 61, with false as its second argument, and keeps no
 * state.
 */
#include "app/panel_chrome/chrome_commands.h"

#include "ui/command_pressed.h"

namespace {
constexpr int32_t kCommandSavePlaylist = 61;
constexpr int32_t kCommandOpenFile = 89;
}  // namespace

bool OpenFileCommandFired() { return IsCommandPressed(kCommandOpenFile, false); }
bool SavePlaylistCommandFired() { return IsCommandPressed(kCommandSavePlaylist, false); }
