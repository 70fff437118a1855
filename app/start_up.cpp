#include "app/start_up.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "platform/threads.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "settings/last_session_object.h"
#include "settings/live_session_hooks.h"
#include "settings/playback_history_close.h"
#include "settings/playback_history_store.h"
#include "settings/playback_history_writer.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"

namespace {

constexpr const char* kPlayerVersion = "1.0.0630";

void LogProfileMigration() {
    const FolderMigrationReport& report = MigrateProfileOnce();
    if (!report.text.empty()) WriteDebugLog(report.text);
}

std::string DescribeProfileFolder() {
    std::string folder, error;
    return FindProfileFolder(folder, error) ? folder : error;
}

// What a settings save reads of the live player. Until the playlist and the
// start screen exist, nothing replaces the last session: its offer stands, so
// every save keeps it exactly as it was loaded.
void InstallLiveSessionHooks() {
    LiveSessionHooks hooks;
    hooks.resume_offer_present = [] { return !LastSessionObject().is_null(); };
    hooks.remember_clip_position = RememberClipPosition;
    SetLiveSessionHooks(std::move(hooks));
}

void LogLaunchFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        WriteDebugLog("[Startup] launch file: " + file + " (playback arrives with the main loop; nothing is opened yet)");
}

// The close steps, in order: the settings, then the playback history (so the
// final playhead reaches it); the log flush is last so no final line is lost.
void CloseDown(int32_t playhead) {
    SaveSettingsAtClose(playhead);
    WriteDebugLog("[Startup] closed cleanly");
    FlushDebugLog();
}

}  // namespace

int RunPlayer(int argc, char** argv) {
    SetCurrentThreadName("qj-main");
    std::vector<std::string> files(argv + (argc > 0 ? 1 : 0), argv + argc);

    LogProfileMigration();
    WriteDebugLog(std::string("[Startup] Dovrane Review ") + kPlayerVersion + ", profile folder " + DescribeProfileFolder());
    LoadRecentLists();
    StartPlaybackHistory();
    InstallGpuDecodePreferences();
    InstallLiveSessionHooks();
    LoadSessionConfig();
    LogLaunchFiles(files);
    CloseDown(0);
    return 0;
}
