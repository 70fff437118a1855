#pragma once
// Restarting to install a downloaded update. When the update is ready and the
// player idle, the banner counts down; at 0 (or on "Restart Now") the session
// is saved, the restore marker is written beside the update and the window
// closes; the waiter installs and starts the player again, which reopens the
// session from the marker. A session that cannot be kept as it is defers the
// install to the user's own close instead.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kRestoreMarkerFile[] = "restore_session.txt";
inline constexpr int32_t kRestartCountdownSeconds = 10;

// The countdown as the banner shows it: the seconds left rounded up, and how
// long until that number changes (the fraction left, or a whole second).
struct CountdownShown {
    int32_t seconds = 0;
    double next_change = 0.0;
};
CountdownShown ShowCountdown(double remaining_seconds);

struct RestoreFacts {
    bool single_shot = false;
    bool review_dir = false;
    uint64_t rows = 0;
    uint64_t rows_without_media = 0;
    uint64_t rows_with_tracker_data = 0;
    bool review_unsaved = false;
    bool other_player_possible = false;
};

// Why the session cannot be reopened as it is after the restart; empty when it can.
std::string SessionNotKeptReason(const RestoreFacts& facts);

// The one-click update's progress through the restart; main thread only.
struct OneClickState {
    bool countdown_running = false;
    int32_t countdown_seconds = -1;  // seconds left; -1 while no countdown is shown
    bool closing = false;
    bool deferred = false;
    bool install_requested = false;
    bool close_unattended = false;
    bool review_unsaved_at_request = false;
    bool marker_written = false;
    std::string session_kept_why;
};
OneClickState& OneClick();

enum class OneClickPhase : int32_t {
    Offer = 0,
    Downloading = 1,
    Paused = 2,
    Ready = 3,
    Failed = 4,
    Closing = 5,
    Waiting = 6,
    Countdown = 7,
    Deferred = 8,
};
// The phase's word as scripts read it ("offer" ... "deferred"); an unknown value reads "offer".
const char* OneClickPhaseName(OneClickPhase phase);

enum class UpdateNoticeAction : int32_t { None = 0, Download = 1, Update = 2, RestartNow = 3, TryAgain = 4 };

struct UpdateNotice {
    std::string text;
    UpdateNoticeAction action = UpdateNoticeAction::None;
    std::string action_label;
    bool second_defers = false;
    std::string second_label = "Later";
};

// What the update banner shows for a phase of the one-click update.
UpdateNotice UpdateNoticeContent(bool offered, int32_t phase, int32_t percent, const std::string& failure_text,
                                 const std::string& ordinary_text, int32_t seconds_left);

// Replaces the marker in `updates_folder` durably; false when it could not be written.
bool WriteRestoreMarker(const std::string& updates_folder, bool review_unsaved, const std::string& playlist_path);

// Whether the waiter is to start the player again, and with what.
struct UpdateHandOffPlan {
    bool wanted = false;
    bool reopen = false;
    std::vector<std::string> player_args;
};
UpdateHandOffPlan PlanUpdateHandOff(bool wanted, const std::vector<std::string>& pending_files, bool ipc_port_given,
                                    int32_t port, bool install_requested);

// The marker the last run left, as read at this start (see TakeUpdateOutcomeAtStart).
struct AfterUpdateRestoreState {
    bool restore = false;
    bool review_unsaved = false;
    std::string playlist_path;
    bool restore_seen = false;  // the start's session restore was seen running
    int32_t restore_phase = 0;  // 0 nothing to do, 1 waiting for the start's session restore, 2 done
};
AfterUpdateRestoreState& AfterUpdateRestore();

// True (with a log line) when this start follows a restart to install that
// asked for the session to be reopened.
bool ReopenedAfterUpdate();
