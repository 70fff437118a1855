#pragma once
// The road of an update on this system: the signed manifest is checked on
// "qj-update", the archive it names is downloaded and verified on
// "qj-update-dl" into the private updates folder next to a copy of the
// waiter, and the close hands it to DovraneUpdateWaiter, which installs it
// after this player has ended. A per-user install (the program folder is the
// user's to replace) gets the one-click way; a system-wide one only the notice.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/update_manifest.h"

inline constexpr char kUpdateResultFile[] = "update_result.txt";
inline constexpr char kWaiterProgramName[] = "DovraneUpdateWaiter";

// The profile's "updates" folder, made 0700 and checked (owner, mode, no
// link); empty with `error` when unusable.
std::string EnsureUpdatesFolder(std::string& error);

enum class UpdateCheckState : int32_t { Idle = 0, Off = 1, Running = 2, UpToDate = 3, Available = 4, Failed = 5 };
namespace UpdateCheck {
// "idle", "off", "running", "up_to_date", "available" or "failed"; "idle" for any other value.
const char* StateName(UpdateCheckState state);

// The check's outcome, copied by value to every reader.
struct CheckSnapshot {
    UpdateCheckState state = UpdateCheckState::Idle;
    std::string manifest_url;  // where the manifest is read from; set when the check starts
    std::string latest;        // the manifest's version for this platform; empty unless read
    ManifestInfo manifest;
    std::string error;
    ReleaseNotesText notes;
    // Fixed at launch, before the check starts.
    std::string policy = "on";   // why the check runs or not: "on", "off_user", "off_env", ...
    bool test_manifest = false;  // a manifest served from this machine, checked with the test key
    // Whether such a manifest lets injected clicks start a download or an
    // install; nothing turns it on yet, so scripts never install by themselves.
    bool test_allows_injected_clicks = false;
};
}  // namespace UpdateCheck

// DOVRANE_UPDATE_MANIFEST_URL when set, else the maker's address.
std::string UpdateManifestUrl();

// Fetches the manifest and its ".sig" and checks the signature (the shipped
// key; a test's own key, `TestHooks::update_key_file`, only for a manifest
// served from this machine) before reading anything in it.
UpdateCheck::CheckSnapshot CheckForUpdate(const std::string& manifest_url, const std::string& current_version,
                                          const std::string& platform_key);

// The found version's release notes, from the manifest's own server only;
// unavailable when they cannot be had (never a failure of the check).
ReleaseNotesText FetchReleaseNotes(const std::string& manifest_url, const ManifestInfo& manifest);

// Whether the one-click way is offered for a found update, and why not.
struct OneClickDecision {
    bool offered = false;
    std::string reason;
};
OneClickDecision EvaluateOneClick(const UpdateCheck::CheckSnapshot& check, const std::string& program_folder,
                                  bool primary_player);

// The log line, tagged "[Update]", that tells how the check came out, given
// the launch's policy word and the running version.
std::string UpdateCheckResultLine(const UpdateCheck::CheckSnapshot& check, const std::string& policy,
                                  const std::string& running_version);

// How a download ended or stands: 0 none, 1 ok, 2 not the announced size,
// 3 not the announced SHA-256.
enum class DownloadVerdict : int32_t { None = 0, Ok = 1, SizeMismatch = 2, HashMismatch = 3 };
const char* DownloadVerdictName(DownloadVerdict verdict);
// Whether a downloaded installer is the announced one: 1 yes; 2 the announced
// size is 0 or not the file's; 3 the digest differs, or the announced one is
// not 64 hexadecimal digits (compared without regard to case).
int32_t CheckDownloadedInstaller(uint64_t actual_size, const std::string& actual_sha256, uint64_t expected_size,
                                 const std::string& expected_sha256);
// What the banner says of a failed download: the size or digest that did not
// match, else the error, else "no answer from the server".
std::string DownloadFailureReason(DownloadVerdict verdict, const std::string& error);
// received × 100 / total rounded down; 0 for no total, 100 once all is there.
int32_t DownloadPercent(uint64_t received, uint64_t total);

struct DownloadOutcome {
    bool ready = false;
    std::string archive_path;
    std::string waiter_copy;
    std::string error;
    bool reused = false;
    int32_t requests = 0;
    bool paused = false;    // waiting for the player to be free (the download runs on)
    uint64_t received = 0;  // bytes held so far
    uint64_t total = 0;     // the announced size
    DownloadVerdict verdict = DownloadVerdict::None;
    int32_t restarts = 0;  // a resumed request answered with the whole file
    int32_t pauses = 0;    // transfers stopped midway because the player became busy
};

// What the download asks of its owner. An empty `may_run` counts as true;
// `wait` blocks while paused (empty: sleep `pause_poll_ms`); `on_progress`
// gets the outcome at each pause, resume and change of the whole percent.
struct DownloadHooks {
    std::function<bool()> may_run;
    std::function<void(const DownloadOutcome&)> on_progress;
    std::function<void()> on_thread_start;
    std::function<void()> wait;
    int32_t pause_poll_ms = 200;
    int32_t retry_delay_ms = 1000;
};

// Downloads (resuming a ".part" file with HTTP ranges), checks size and
// SHA-256, names the archive and copies `waiter_source` beside it. While
// `may_run` answers false the transfer stops and waits; it resumes from the
// bytes already held.
DownloadOutcome DownloadUpdate(const ManifestInfo& manifest, const std::string& updates_folder,
                               const std::string& waiter_source, const std::atomic<bool>& cancel,
                               const DownloadHooks& hooks = {});

// ---- The player's process-wide update state --------------------------------

// Wakes the download worker to read its pause and cancel flags again.
void NudgeUpdateDownload();

// Records the launch's policy word and test-manifest flag in the snapshot;
// any word but "on" leaves the check off for good.
void SetUpdateCheckLaunch(const std::string& policy, bool test_manifest);
// Starts the check once on "qj-update" (its end wakes the main loop). A
// latest version the user set aside (`ignored_version` or older) is found
// available without its notes.
void StartUpdateCheckThread(const std::string& current_version, const std::string& ignored_version);
UpdateCheck::CheckSnapshot LatestUpdateCheck();
// The main loop's look at the check: takes and clears the result-changed
// flag (returned) and copies the snapshot into `copy` only when the change
// counter moved past `seen_changes`, which it then advances.
bool TakeUpdateCheckChange(uint64_t& seen_changes, UpdateCheck::CheckSnapshot& copy);
// Decides once per found update whether the one-click way is offered, logs it
// and keeps the answer for the download and the menus.
OneClickDecision DecideOneClickOffer(const UpdateCheck::CheckSnapshot& check);
// Starts the download of the found update on "qj-update-dl" when the
// one-click way is offered; false (with the reason logged) otherwise.
bool StartUpdateDownload();
DownloadOutcome LatestDownload();
// One consistent look at the offer and its download.
struct UpdateDownloadStatus {
    bool offered = false;      // the one-click way is offered for the found version
    bool downloading = false;  // the download runs
    DownloadOutcome outcome;   // the last download's end
};
UpdateDownloadStatus CurrentUpdateDownload();
// Asks a running download to stop (a version set aside).
void CancelUpdateDownload();
// Whether the running download may fetch now (the player is neither playing,
// switching clips nor in a review session); a change wakes a paused download.
void SetDownloadMayRun(bool may_run);
bool DownloadMayRun();
// True when the manifest is a test one: served from this machine and checked
// with a test's own key (`TestHooks::update_key_file`).
bool UpdateTestManifest();
// The maker's download page.
inline constexpr char kDownloadPageUrl[] = "https://updates.dovrane.com/download.html";

// The menu entry that starts the one-click update: "Download and Install
// <version>..." while one is offered and not downloaded yet; "" otherwise.
std::string InstallUpdateMenuLabel();

// At the close: when a verified update waits or a restart to install was
// asked for, starts the waiter's copy (after checking it against this
// program's own waiter). The waiter starts the player again only after a
// restart to install or when `pending_files` (handed over by other launches)
// wait; when it cannot start, such a player is started at once as it is.
// True when this close was an update hand-off (the caller then leaves the
// pending files alone); false when no update is to be installed.
bool StartUpdateWaiter(const std::vector<std::string>& pending_files);

// What the last install reported, as read at this start.
struct LastUpdateInstall {
    bool valid = false;
    std::string result;
    uint32_t exit_code = 0;
    std::string version;
};
LastUpdateInstall LastUpdateResult();

// At start: logs and removes the last install's result, takes and removes the
// restore marker (AfterUpdateRestore), removes leftover downloads and the
// program folder the last install set aside.
void TakeUpdateOutcomeAtStart();
