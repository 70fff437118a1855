// The autosave of the playlist manager: changes only count while the autosave
// thread runs; its ticks batch them into one atomic write of "autosave.qjl".
#include <chrono>
#include <exception>
#include <mutex>
#include <string>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "playlist/autosave_text.h"
#include "playlist/playlist_manager.h"
#include "playlist/probe_delay.h"

namespace {

// Under a stream of changes the file is still written at least this often.
constexpr int64_t kLongestWaitNs = 2'000'000'000;

int64_t MonotonicNanoseconds(const SteadyNow& now) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now().time_since_epoch()).count();
}

// Failures are logged and shown once per run of failures, not at every tick
// (a build that keeps failing would otherwise log five lines a second); the
// next success arms the report again. All under autosave_write_mutex.
void ReportAutoSaveFailure(PlaylistManager& playlist, const std::string& log_line, const std::string& notice) {
    if (playlist.autosave_failure_reported) {
        WriteVerboseLog(log_line);
        return;
    }
    playlist.autosave_failure_reported = true;
    WriteErrorLog(log_line);
    if (playlist.autosave_hooks.notice) playlist.autosave_hooks.notice(notice);
}

void ReportAutoSaveSuccess(PlaylistManager& playlist) {
    if (!playlist.autosave_failure_reported) return;
    playlist.autosave_failure_reported = false;
    WriteInfoLog("[AutoSave] Wrote " + playlist.autosave_path + " again");
}

void ReportBuildFailure(PlaylistManager& playlist, const std::string& reason) {
    ReportAutoSaveFailure(playlist, "[AutoSave] Failed to build the autosave of " + playlist.autosave_path,
                          "The playlist could not be autosaved (" + reason +
                              "). The player keeps trying; save the playlist to a file to be safe.");
}

// Writes through a ".part" file, so the autosave is always a whole document.
void WriteAutoSaveText(PlaylistManager& playlist, const std::string& text) {
    ApplyTestProbeDelay();
    const FileReplaceResult result = ReplaceFileDurably(playlist.autosave_path, text, FileAccess::OwnerOnly, ".part");
    if (result.Succeeded()) {
        ReportAutoSaveSuccess(playlist);
        return;
    }
    ReportAutoSaveFailure(playlist, "[AutoSave] Could not write " + playlist.autosave_path,
                          "The playlist could not be autosaved to " + playlist.autosave_path + " (" + result.error +
                              "). Make that folder writable or free some disk space; the autosave "
                              "is tried again at the next change.");
}

}  // namespace

void PlaylistManager::AutoSave() {
    if (autosave_thread_on.load()) {
        change_count.fetch_add(1);
        return;
    }
    // No autosave thread: this process hands its files to a running player, exports
    // headless or is still starting. It writes at once, except for the final clear
    // of the destructor, which must not replace the autosave of another player or of
    // the last session by an empty playlist.
    std::lock_guard rows(RowMutex);
    if (shutting_down || autosave_path.empty() || !autosave_hooks.CanBuild()) return;
    std::string text;
    try {
        text = BuildWholeAutoSaveText(*this);
    } catch (const std::exception& error) {
        std::lock_guard write(autosave_write_mutex);
        ReportBuildFailure(*this, error.what());
        return;
    } catch (...) {
        std::lock_guard write(autosave_write_mutex);
        ReportBuildFailure(*this, "unknown error");
        return;
    }
    std::lock_guard write(autosave_write_mutex);
    try {
        WriteAutoSaveText(*this, text);
    } catch (const std::exception& error) {
        WriteErrorLog("[AutoSave] Failed to write " + autosave_path + ": " + error.what());
    } catch (...) {
        WriteErrorLog("[AutoSave] Failed to write " + autosave_path + " (unknown error)");
    }
}

void PlaylistManager::AutoSaveTick(bool force) {
    std::lock_guard write(autosave_write_mutex);
    const int64_t count = change_count.load();
    if (count == last_written_count) return;

    if (!force) {
        const int64_t now = MonotonicNanoseconds(autosave_hooks.now);
        if (last_seen_count == last_written_count) first_seen_time = now;
        const int64_t previous_seen = last_seen_count;
        last_seen_count = count;
        // Wait for a quiet tick, but not longer than the limit under a stream of changes.
        if (count != previous_seen && now - first_seen_time < kLongestWaitNs) return;
    }
    if (autosave_path.empty() || !autosave_hooks.CanBuild()) return;

    std::string text;
    try {
        bool gave_up = false;
        text = BuildAutoSaveText(*this, gave_up);
        if (gave_up) {
            // Rows were added, removed or moved meanwhile; the count moved too, so
            // a later tick builds again. Shutdown cannot wait for it.
            if (!force) return;
            text = BuildWholeAutoSaveText(*this);
        }
    } catch (const std::exception& error) {
        ReportBuildFailure(*this, error.what());
        return;
    } catch (...) {
        ReportBuildFailure(*this, "unknown error");
        return;
    }
    last_seen_count = count;
    last_written_count = count;
    try {
        WriteAutoSaveText(*this, text);
    } catch (...) {
        WriteErrorLog("[AutoSave] Failed to write " + autosave_path + " (deferred write)");
    }
}
