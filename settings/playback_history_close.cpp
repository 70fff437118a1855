#include "settings/playback_history_close.h"

#include "settings/playback_history_writer.h"
#include "settings/session_config.h"

void SaveSettingsAtClose(int32_t playhead) {
    SaveSessionConfig(playhead);
    SavePlaybackHistoryAtClose();
}
