#include "settings/session_config.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/toasts.h"
#include "platform/file_lock.h"
#include "platform/main_thread.h"
#include "settings/atomic_write.h"
#include "settings/interface_state_level.h"
#include "settings/last_session_object.h"
#include "settings/last_session_writer.h"
#include "settings/live_session_hooks.h"
#include "settings/preference_groups.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"

namespace {

bool g_config_existed_at_start = false;

nlohmann::json ParseSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("it could not be opened for reading");
    nlohmann::json settings = nlohmann::json::parse(in);  // throws on any syntax error
    // Anything but an object would be overwritten by the next save and lost:
    // treat it as damaged so that it is kept aside.
    if (!settings.is_object()) {
        throw std::runtime_error(std::string("its top level is ") + settings.type_name() + ", not an object");
    }
    return settings;
}

void SetAsideUnreadableFile(const std::string& path, const std::string& reason) {
    WriteWarningLog("[Session] session_config.json is unreadable (" + reason + ") -- starting with defaults.");
    const std::string corrupt_path = path + ".corrupt";
    std::error_code error;
    std::filesystem::rename(path, corrupt_path, error);
    if (!error) WriteInfoLog("[Session] The unreadable file was kept as " + corrupt_path);
}

}  // namespace

std::string SessionConfigPath() { return ProfileFile("session_config.json"); }

bool ConfigExistedAtStart() { return g_config_existed_at_start; }

const std::string& SavedByVersion() { return Preferences().saved_by_version; }

void LoadSessionConfig() {
    const std::string path = SessionConfigPath();
    if (path.empty()) {
        WriteWarningLog("[Session] The settings cannot be read: no profile folder -- starting with defaults.");
        return;
    }

    // First, on its own: the first-installation question depends on whether the file exists at all.
    ReadInterfaceLevelAtStart(path);

    std::error_code error;
    g_config_existed_at_start = std::filesystem::exists(path, error);
    if (!g_config_existed_at_start) {
        // First run: every preference keeps its static default; the GPU decode
        // switches are settled from an empty object (all off, none chosen).
        ReadPreferenceGroup(PreferenceGroup::GpuDecode, nlohmann::json::object());
        return;
    }

    try {
        ReadPreferences(ParseSettingsFile(path));
    } catch (const std::exception& failure) {
        SetAsideUnreadableFile(path, failure.what());
    }
}

namespace {
std::atomic<int32_t>& CurrentFrameRecord() {
    static std::atomic<int32_t> frame{-1};
    return frame;
}
}  // namespace

void NoteCurrentFrame(int32_t frame) { CurrentFrameRecord().store(frame < 0 ? -1 : frame); }

int32_t KnownCurrentFrame() { return CurrentFrameRecord().load(); }

bool SaveSessionConfigNow() {
    const int32_t frame = KnownCurrentFrame();
    return SaveSessionConfig(frame < 0 ? 0 : frame);
}

namespace {

std::mutex& SaveProblemLock() {
    static std::mutex lock;
    return lock;
}

std::string& SaveProblemText() {
    static std::string& text = *new std::string;
    DOVRANE_MAIN_THREAD_STATIC(text);
    return text;
}

// The user asked for a change that now lives only in memory: say so on
// screen as well as to whoever asked, who reads SettingsSaveProblem().
bool NoteSaveOutcome(bool saved, const std::string& problem) {
    {
        std::lock_guard<std::mutex> hold(SaveProblemLock());
        SaveProblemText() = saved ? std::string() : (problem.empty() ? std::string("unknown failure") : problem);
    }
    if (!saved) {
        PushToast("The settings could not be saved (" + SettingsSaveProblem() +
                      "). The change holds until the player closes.",
                  kToastFailureColour);
    }
    return saved;
}

}  // namespace

std::string SettingsSaveProblem() {
    std::lock_guard<std::mutex> hold(SaveProblemLock());
    return SaveProblemText();
}

std::string SettingsNotSavedReason() { return "the settings could not be saved: " + SettingsSaveProblem(); }

bool SaveSessionConfig(int32_t playhead) {
    const std::string path = SessionConfigPath();
    if (path.empty()) return NoteSaveOutcome(false, "the player runs without a profile folder");

    const LiveSessionHooks& hooks = CurrentLiveSessionHooks();
    nlohmann::json settings = nlohmann::json::object();
    bool keep_loaded_session = false;
    try {
        // Built from memory only: a key this version does not write disappears.
        WritePreferences(settings);
        settings[kLastSessionKey] = BuildLastSession(playhead);

        if (hooks.set_aside_last_session_if_replaced) hooks.set_aside_last_session_if_replaced();

        // A session that was offered but neither restored nor replaced must
        // survive any number of saves.
        keep_loaded_session = ResumeOfferStillStandsOverEmptyPlaylist();
        if (keep_loaded_session) {
            if (LastSessionObject().is_null()) settings.erase(kLastSessionKey);
            else
                settings[kLastSessionKey] = LastSessionObject();
        }
    } catch (const std::exception& error) {
        // Saves run from interface callbacks: a failure must never end the program.
        WriteErrorLog(std::string("[Session] The settings were not saved: ") + error.what());
        return NoteSaveOutcome(false, error.what());
    }

    {
        // A single-shot child may rewrite this file's paint tools at the same moment.
        const ExclusiveFileLock lock(path + ".lock");
        std::string problem;
        if (!WriteFileAtomically(path, settings, &problem)) return NoteSaveOutcome(false, problem);
    }

    if (!keep_loaded_session && hooks.save_thumb_cache) hooks.save_thumb_cache(path);
    RememberCurrentClipPosition(playhead);
    return NoteSaveOutcome(true, {});
}
