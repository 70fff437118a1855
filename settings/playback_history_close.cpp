/*
 * Saves the settings first and the history last, and returns just the first result.
 */
#include "settings/playback_history_close.h"

#include "settings/playback_history_writer.h"
#include "settings/session_config.h"

bool SaveSettingsAtClose(int32_t playhead) {
    const bool saved = SaveSessionConfig(playhead);
    SavePlaybackHistoryAtClose();
    return saved;
}
