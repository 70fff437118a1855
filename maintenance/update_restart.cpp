/*
 * Decides how the player closes, reopens and informs the user around installing an update. Most
 * functions work on facts and numbers handed in and return a reason, a notice or a plan;
 * WriteRestoreMarker writes a file and ReopenedAfterUpdate logs. OneClick and AfterUpdateRestore
 * each hand out one shared object meant for the main thread. The restore state must be filled
 * before ReopenedAfterUpdate is asked, since that just reads its flag.
 */
#include "maintenance/update_restart.h"

#include <algorithm>
#include <cmath>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "settings/previous_session_marker.h"

// The first fact that applies supplies the reason, and empty text means that nothing stands
// against restoring. Having no rows matters just when the review is unsaved.
std::string SessionNotKeptReason(const RestoreFacts& facts) {
    if (facts.single_shot) return "a single shot's session is never restored";
    if (facts.review_dir) return "--review-dir: the pipeline's launch";
    if (facts.rows_without_media > 0) return "a row without media would be left out";
    if (facts.rows_with_tracker_data > 0) return "a row's tracker ids are kept by the .qjl only";
    if (facts.other_player_possible) return "another player may write the profile before the reopen";
    if (facts.rows == 0 && facts.review_unsaved) return "no row to restore the unsaved review with";
    return {};
}

OneClickState& OneClick() {
    static OneClickState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

UpdateNotice UpdateNoticeContent(bool offered, int32_t phase, int32_t percent, const std::string& failure_text,
                                 const std::string& ordinary_text, int32_t seconds_left) {
    UpdateNotice notice;
    // Without an offer the phase, percent and failure text are ignored, and the notice leads to a
    // plain download.
    if (!offered) {
        notice.text = ordinary_text;
        notice.action = UpdateNoticeAction::Download;
        notice.action_label = "Download";
        return notice;
    }
    const std::string percent_text = std::to_string(std::clamp(percent, 0, 100)) + " %";
    const auto defer_second = [&notice] {
        notice.second_defers = true;
        notice.second_label = "Not Now";
    };
    switch (static_cast<OneClickPhase>(phase)) {
        case OneClickPhase::Offer:
            notice.text = ordinary_text;
            notice.action = UpdateNoticeAction::Update;
            notice.action_label = "Update";
            break;
        case OneClickPhase::Downloading: notice.text = "Downloading the update... " + percent_text; break;
        case OneClickPhase::Paused:
            notice.text = "The download waits for the playback to stop (" + percent_text + ")";
            break;
        case OneClickPhase::Ready:
        case OneClickPhase::Waiting:
            notice.text = "The update is ready: it installs once the player is idle";
            defer_second();
            break;
        case OneClickPhase::Failed:
            notice.text = "The update could not be downloaded: " + failure_text;
            notice.action = UpdateNoticeAction::TryAgain;
            notice.action_label = "Try Again";
            break;
        case OneClickPhase::Closing: notice.text = "Closing to install the update..."; break;
        case OneClickPhase::Countdown:
            notice.text = "Restarting to install in " + std::to_string(std::max(seconds_left, 0)) + " s";
            notice.action = UpdateNoticeAction::RestartNow;
            notice.action_label = "Restart Now";
            defer_second();
            break;
        case OneClickPhase::Deferred:
            notice.text = "The update installs when you close Dovrane Review";
            notice.action = UpdateNoticeAction::RestartNow;
            notice.action_label = "Restart Now";
            break;
        // A number outside the known phases leaves the notice as constructed, with no text set
        // here.
        default: break;
    }
    return notice;
}

bool WriteRestoreMarker(const std::string& updates_folder, bool review_unsaved, const std::string& playlist_path) {
    // Written as a whole or not at all: a close killed half-way must not
    // leave a marker that reopens the wrong thing.
    return ReplaceFileDurably(updates_folder + "/" + kRestoreMarkerFile,
                              RestoreMarkerText(review_unsaved, playlist_path), FileAccess::OwnerOnly)
        .Succeeded();
}

UpdateHandOffPlan PlanUpdateHandOff(bool wanted, const std::vector<std::string>& pending_files, bool ipc_port_given,
                                    int32_t port, bool install_requested) {
    UpdateHandOffPlan plan;
    // The option goes before the files: port 9000 with one pending file gives --ipc-port, 9000 and
    // then the path.
    if (ipc_port_given) plan.player_args = {"--ipc-port", std::to_string(port)};
    plan.player_args.insert(plan.player_args.end(), pending_files.begin(), pending_files.end());
    plan.wanted = wanted;
    // Being wanted does not reopen the player by itself; an install must have been requested or
    // files must be waiting.
    plan.reopen = wanted && (install_requested || !pending_files.empty());
    return plan;
}

AfterUpdateRestoreState& AfterUpdateRestore() {
    static AfterUpdateRestoreState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

bool ReopenedAfterUpdate() {
    if (!AfterUpdateRestore().restore) return false;
    WriteInfoLog("[Update] reopened after the update: the last session is restored without asking");
    return true;
}

CountdownShown ShowCountdown(double remaining_seconds) {
    // Written as a negated comparison so that NaN ends the countdown too.
    if (!(remaining_seconds > 0.0)) return {};
    const double whole = std::floor(remaining_seconds);
    const double fraction = remaining_seconds - whole;
    // 2.25 seconds show as 3 with a fraction of 0.25. At exactly 2.0 the remainder is 0, so 1.0 is
    // given: the second shown as 2 has just begun.
    return {static_cast<int32_t>(std::ceil(remaining_seconds)), fraction > 0.0 ? fraction : 1.0};
}

const char* OneClickPhaseName(OneClickPhase phase) {
    // The order must follow the numbers of OneClickPhase, as the value is used as the index; a new
    // phase needs a name here and a larger bound below.
    static const char* const kNames[] = {"offer",   "downloading", "paused",    "ready",   "failed",
                                         "closing", "waiting",     "countdown", "deferred"};
    const auto index = static_cast<int32_t>(phase);
    return index >= 0 && index < 9 ? kNames[index] : "offer";
}
