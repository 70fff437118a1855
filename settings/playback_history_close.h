#pragma once
// The settings' part of closing the player.
#include <cstdint>

// The last save of the settings (which notes the playhead of the clip on
// screen in the playback history), then the history's last write, in that
// order, so the final playhead reaches "playback_history.json" whether or not
// "qj-history" was already stopped. False when the settings file could not be
// written (SettingsSaveProblem() says why).
bool SaveSettingsAtClose(int32_t playhead);
