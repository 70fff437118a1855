/*
 * Once a downloaded update is ready, counts down while the player is idle, then saves the session
 * and closes the window so the update can install. TickUpdateRestart drives this: it finishes a
 * reopen after an earlier update, notices a cancelled close, then runs the countdown. The steps
 * share the flags in OneClick() and the clock in Countdown(), and ReadyUpdatePhase turns those
 * flags into the phase to show. When the session cannot be kept or a write fails, the update is
 * deferred to the next ordinary close.
 */
#include "app/windows/update_restart_step.h"
#include "media/cache/playing_or_switching.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "app/shared_state/startup_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/windows/update_interface.h"
#include "app/launch/resume_offer_standing.h"
#include "export/export_queue.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/profile_folder.h"
#include "maintenance/launch_handoff.h"
#include "maintenance/update_install.h"
#include "model/tracking_metadata_json.h"
#include "platform/main_thread.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/notes_fingerprint.h"
#include "settings/session_config.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// `ends` has meaning only while `countdown_running` is set. It is a steady-clock time, so setting
// the system clock neither shortens nor stretches the countdown.
struct CountdownClock {
    Clock::time_point ends{};
    bool close_asked = false;  // the window was asked to close for the install
};
CountdownClock& Countdown() {
    static CountdownClock clock;
    DOVRANE_MAIN_THREAD_STATIC(clock);
    return clock;
}

bool DownloadReady() { return LatestDownload().ready; }

bool ExportRunning() {
    for (const ExportTask& task : CopyExportTasks())
        if (task.state == kTaskRunning) return true;
    return false;
}

// A person at work: typing into a field, or holding a button anywhere but
// over the banner (pressing its own buttons does not stop the countdown).
bool PersonAtWork() {
    // ImGui::GetIO needs a current context; without one there is no input to read, so no one
    // counts as at work.
    if (ImGui::GetCurrentContext() == nullptr) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput) return true;
    const bool held = io.MouseDown[0] || io.MouseDown[1] || io.MouseDown[2];
    return held && !PointOverUpdateBanner(io.MousePos.x, io.MousePos.y);
}

// Idle: nothing plays or switches, no session, export, restore of the last
// session or drop waiting for a decision, and no one types or holds a button
// away from the banner.
bool PlayerIdle(const MainLoopState& state, const SessionState& session, const StartupFacts& startup) {
    const bool drop_waiting = state.drop.pending.pending || state.drop.import_directory.open_request;
    return !IsPlayingOrSwitching() && !session.session_active && !ExportRunning() &&
           !startup.first_playlist.restore_pending && !drop_waiting && !PersonAtWork();
}

// Ends a countdown or a close in progress. Nothing in these functions clears `deferred` again, so
// once it is set StartOrRunCountdown returns at its first check. `install_requested` is left as it
// was.
void Defer(OneClickState& one_click) {
    one_click.countdown_running = false;
    one_click.closing = false;
    one_click.deferred = true;
}

// False when the profile folder is not found or the file's time cannot be read; `time` must not be
// used then.
bool ProfileWriteTime(fs::file_time_type& time) {
    std::string profile, error;
    if (!FindProfileFolder(profile, error)) return false;
    std::error_code failed;
    time = fs::last_write_time(profile + "/session_config.json", failed);
    return !failed;
}

// `closing` stops further countdowns and `close_asked` makes NoticeCloseGivenUp watch the outcome.
// GLFW only records the request here; the main loop acts on it later.
void AskWindowToClose(GLFWwindow* window) {
    OneClick().closing = true;
    Countdown().close_asked = true;
    if (window != nullptr) glfwSetWindowShouldClose(window, 1);
}

// The restart keeps the session: profile saved, marker written, window closed.
void RestartKeepingTheSession(const MainLoopState& state, const StartupFacts& startup, GLFWwindow* window) {
    OneClickState& one_click = OneClick();
    one_click.session_kept_why.clear();
    fs::file_time_type before{}, after{};
    // The save is judged by the file's write time. If a profile existed and its time is the same
    // afterwards, the save counts as failed; if none existed before, it is enough that one can be
    // read now.
    const bool had_profile = ProfileWriteTime(before);
    SaveSessionConfig(state.current_frame);
    if (!ProfileWriteTime(after) || (had_profile && after == before)) {
        Defer(one_click);
        WriteWarningLog("[Update] the profile could not be written: no restart, the update installs at the close");
        return;
    }
    one_click.review_unsaved_at_request = ReviewUnsaved() && startup.review_dir.empty();
    const bool restore_waiting = startup.first_playlist.restore_pending || ResumeOfferStands();
    // With an earlier session still waiting to be restored and an empty playlist, the restart goes
    // on without a marker. In all other cases the marker is required, and failing to write it
    // stops the restart.
    if (!(restore_waiting && Playlist().size() == 0)) {
        std::string error;
        const std::string folder = EnsureUpdatesFolder(error);
        if (folder.empty() || !WriteRestoreMarker(folder, one_click.review_unsaved_at_request, CurrentPlaylistFile())) {
            one_click.review_unsaved_at_request = false;
            Defer(one_click);
            WriteWarningLog(
                "[Update] the restore marker could not be written: no restart, the update installs at the close");
            return;
        }
        one_click.marker_written = true;
    }
    // Set only after the profile and marker steps have passed, so a failed attempt returns without
    // having requested an install.
    one_click.close_unattended = true;
    one_click.install_requested = true;
    one_click.countdown_running = false;
    WriteInfoLog(std::string("[Update] restarting to install: the session is kept for the reopen") +
                 (one_click.review_unsaved_at_request ? " (its review unsaved)" : ""));
    AskWindowToClose(window);
}

// The remaining time turns negative once `ends` has passed.
CountdownShown CountdownNow() {
    return ShowCountdown(std::chrono::duration<double>(Countdown().ends - Clock::now()).count());
}

void StartOrRunCountdown(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                         GLFWwindow* window) {
    OneClickState& one_click = OneClick();
    if (one_click.deferred || one_click.closing || !DownloadReady()) return;
    if (!PlayerIdle(state, session, startup)) {
        one_click.countdown_running = false;  // starts again from the top once idle
        return;
    }
    if (!one_click.countdown_running) {
        // Checked only when a countdown starts, not on each tick; BeginUpdateRestartAndInstall
        // collects the facts again at 0, since rows or notes may have changed meanwhile.
        if (!CheckRestoreEligibility(startup)) {
            Defer(one_click);
            return;
        }
        one_click.countdown_running = true;
        Countdown().ends = Clock::now() + std::chrono::seconds(kRestartCountdownSeconds);
        WriteInfoLog("[Update] the update is ready: restarting to install in " +
                     std::to_string(kRestartCountdownSeconds) + " s");
    }
    // Also reached on the tick that starts the countdown, so the banner has its number from the
    // first frame.
    const CountdownShown shown = CountdownNow();
    one_click.countdown_seconds = shown.seconds;
    if (one_click.countdown_seconds <= 0) {
        WriteInfoLog("[Update] the countdown reached 0");
        // `now` is false: if the session can no longer be kept, the update is deferred instead of
        // closing the player on its own.
        BeginUpdateRestartAndInstall(state, session, startup, window, false);
        return;
    }
    // A frame exactly when the banner's number changes, even with nothing else to wake the loop.
    RequestRedrawAt(glfwGetTime() + shown.next_change);
}

// A close asked for the install that a guard cancelled: the install waits
// for the next close, and the marker written for this one must not survive.
void NoticeCloseGivenUp(const MainLoopState& state, GLFWwindow* window) {
    OneClickState& one_click = OneClick();
    // `state.quit` means the close is going through, so the marker and the install request must
    // stay.
    if (!Countdown().close_asked || state.quit) return;
    // The window's close flag is still set, so the request has not been turned down yet.
    if (window != nullptr && glfwWindowShouldClose(window) == GLFW_TRUE) return;
    Countdown().close_asked = false;
    // Only a marker written for this restart is removed. Left in place, it would describe a
    // session that went on changing after the cancelled close.
    if (one_click.close_unattended && one_click.marker_written) {
        std::string error;
        const std::string folder = EnsureUpdatesFolder(error);
        std::error_code ignored;
        if (!folder.empty()) fs::remove(folder + "/" + kRestoreMarkerFile, ignored);
    }
    one_click.marker_written = false;
    one_click.close_unattended = false;
    one_click.install_requested = false;
    Defer(one_click);
    WriteInfoLog("[Update] the close was given up: the update installs at the close");
}

// The session the start reopened takes back the marker's playlist file.
void FinishReopenAfterUpdate(const StartupFacts& startup) {
    AfterUpdateRestoreState& after = AfterUpdateRestore();
    // Phase 1 waits for the restore to end and phase 2 is done, so the work below runs once.
    if (after.restore_phase != 1) return;
    if (startup.first_playlist.restore_pending) {
        after.restore_seen = true;
        return;
    }
    after.restore_phase = 2;
    // No restore was ever seen pending, so no session came back that the playlist file could
    // belong to.
    if (!after.restore_seen) return;
    struct stat info {};
    // The file may have been moved or deleted since the marker was written; the current playlist
    // file is then left alone.
    if (!after.playlist_path.empty() && ::stat(after.playlist_path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        SetCurrentPlaylistFile(after.playlist_path);
    WriteInfoLog(std::string("[Update] the session is restored as it was left") +
                 (after.review_unsaved ? ", its review unsaved" : ""));
}

}  // namespace

// Both must hold: a changed playlist whose notes still match the baseline is not an unsaved
// review.
bool ReviewUnsaved() { return PlaylistUnsavedChanges().dirty != 0 && NotesChangedSinceBaseline(); }

RestoreFacts CollectRestoreFacts(const StartupFacts& startup) {
    RestoreFacts facts;
    facts.single_shot = startup.singleshot_child;
    facts.review_dir = !startup.review_dir.empty();
    {
        // The lock covers only the walk over the rows and is released before ReviewUnsaved runs.
        std::lock_guard lock(Playlist().RowMutex);
        for (const PlaylistItem& row : Playlist().rows()) {
            // The counts overlap: three rows, one of them without a path but with tracking data,
            // and another with both, give 3 rows, 1 without media and 2 with tracker data.
            ++facts.rows;
            if (row.path.empty()) ++facts.rows_without_media;
            if (TrackingHasAny(row.x_tracking)) ++facts.rows_with_tracker_data;
        }
    }
    facts.review_unsaved = ReviewUnsaved() && !facts.review_dir;
    facts.other_player_possible = !IsPrimaryPlayer();
    return facts;
}

bool CheckRestoreEligibility(const StartupFacts& startup) {
    OneClickState& one_click = OneClick();
    // An empty reason means the session can be kept. The text is stored as well as logged, so it
    // remains available after the refusal.
    one_click.session_kept_why = SessionNotKeptReason(CollectRestoreFacts(startup));
    if (one_click.session_kept_why.empty()) return true;
    WriteInfoLog("[Update] no countdown (" + one_click.session_kept_why + "): the update installs at the close");
    return false;
}

// Keeps the session whenever possible, whatever `now` is. `now` matters only when it cannot be
// kept: true closes for the install anyway, false defers.
void BeginUpdateRestartAndInstall(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                                  GLFWwindow* window, bool now) {
    OneClickState& one_click = OneClick();
    const std::string reason = SessionNotKeptReason(CollectRestoreFacts(startup));
    if (reason.empty()) {
        RestartKeepingTheSession(state, startup, window);
        return;
    }
    one_click.session_kept_why = reason;
    if (now) {
        // Nothing of the review is left unsaved in this build, so the close follows at once.
        WriteInfoLog("[Update] Restart now (" + reason + "): the review is saved, then the player closes");
        CloseForInstallIfReady(session, window);
        return;
    }
    Defer(one_click);
    WriteInfoLog("[Update] no restart (" + reason + "): the update installs at the close");
}

// Closes without writing a restore marker or setting `close_unattended`. When it gives up, it
// changes no flags.
void CloseForInstallIfReady(const SessionState& session, GLFWwindow* window) {
    if (!DownloadReady() || session.session_active) {
        WriteInfoLog("[Update] Restart and install given up: a review session runs, or the installer is not ready");
        return;
    }
    OneClick().install_requested = true;
    AskWindowToClose(window);
}

// The cancelled-close check comes before the countdown, so a close requested by this tick's
// countdown is first examined on the next tick, after the main loop has had a chance to handle it.
void TickUpdateRestart(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                       GLFWwindow* window) {
    FinishReopenAfterUpdate(startup);
    NoticeCloseGivenUp(state, window);
    StartOrRunCountdown(state, session, startup, window);
}

OneClickPhase ReadyUpdatePhase(const MainLoopState& state, const SessionState& session, const StartupFacts& startup) {
    const OneClickState& one_click = OneClick();
    // Tested first because CloseForInstallIfReady leaves `countdown_running` as it is, so both
    // flags can be set while the window closes.
    if (one_click.closing) return OneClickPhase::Closing;
    if (one_click.deferred) return OneClickPhase::Deferred;
    if (one_click.countdown_running) return OneClickPhase::Countdown;
    return PlayerIdle(state, session, startup) ? OneClickPhase::Ready : OneClickPhase::Waiting;
}

void DeferUpdateToClose() { Defer(OneClick()); }
