/*
 * Carries an update from the manifest check to a verified archive, hands it to a separate waiter
 * process at the close, and clears up at the next start. The check thread publishes a snapshot,
 * the offer is decided from it, and the download thread turns its manifest into an archive plus a
 * waiter copy that the close checks again before use. Both threads meet the rest of the player in
 * one process-wide state: a mutex guards the snapshots, while the cancel and may-run flags are
 * atomics the transfer reads at each chunk. Network and file work runs outside that mutex, and
 * results are copied in whole, followed by a wake of the main loop.
 */
#include "maintenance/update_install.h"

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "maintenance/launch_handoff.h"
#include "maintenance/update_manifest_checks.h"
#include "maintenance/update_reads.h"
#include "maintenance/update_restart.h"
#include "net/http_url.h"
#include "platform/detached_process.h"
#include "platform/folders.h"
#include "platform/main_thread.h"
#include "platform/private_folder.h"
#include "platform/threads.h"
#include "settings/previous_session_marker.h"
#include "update-waiter/archive_install.h"
#include "update-waiter/waiter_formats.h"
#include "net/request_helpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace update_detail;

namespace {

namespace fs = std::filesystem;

// Bounds the failed transfers of one DownloadUpdate call. With 4, at most three retry waits fall
// between them, as the last failure does not sleep.
constexpr int kDownloadAttempts = 4;

// Builds the local name from the manifest: version "v2.1.0" with a URL path ending in ".tar.gz"
// gives "DovraneReview-2.1.0.tar.gz". The prefix must stay in step with TakeUpdateOutcomeAtStart,
// which finds leftover downloads by it.
std::string ArchiveFileName(const ManifestInfo& manifest) {
    std::string version;
    // Only digits and dots get through, so a slash in the manifest's version cannot lead the name
    // into another folder.
    for (char c : manifest.version)
        if ((c >= '0' && c <= '9') || c == '.') version += c;
    const std::string path = ParseHttpUrl(manifest.url).path;
    for (const char* extension : {".tar.gz", ".tgz", ".tar.xz", ".tar.zst", ".zip"}) {
        // The size test wants at least one character before the extension. A path with none of
        // these endings falls through to plain ".tar".
        if (path.size() > std::strlen(extension) && path.ends_with(extension))
            return "DovraneReview-" + version + extension;
    }
    return "DovraneReview-" + version + ".tar";
}

bool MayRun(const DownloadHooks& hooks) { return !hooks.may_run || hooks.may_run(); }

void Report(const DownloadHooks& hooks, const DownloadOutcome& outcome) {
    if (hooks.on_progress) hooks.on_progress(outcome);
}

// Appends the rest of the file from the ".part" size on; a server that
// ignores the range sends the whole file, which starts the part again. A
// player that becomes busy ends the transfer with `paused` set.
bool FetchInto(const std::string& url, const std::string& part, const std::atomic<bool>& cancel,
               const DownloadHooks& hooks, DownloadOutcome& outcome) {
    struct stat info {};
    // The size on disk, not an earlier count, decides where to resume, so bytes left by a broken
    // write are counted too. A missing file or a link counts as 0.
    const uint64_t have =
        ::lstat(part.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    // There is no O_TRUNC, because the bytes already held must survive the open. O_NOFOLLOW makes
    // the open fail when the name is a link.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        outcome.error = "the download file cannot be written (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    bool failed = false, started = false, too_many = false;
    outcome.received = have;
    // Starts from the percentage already held, so a resume reports nothing until the number moves.
    // With 250 of 1000 bytes held it starts at 25, and the first report comes once 260 are there.
    int32_t reported = DownloadPercent(have, outcome.total);
    HttpHeaders headers;
    if (have > 0) headers.emplace_back("Range", RangeHeaderValue(have));
    ++outcome.requests;
    // A server that ignores the range would append the whole file to the part.
    int32_t head_status = 0;
    const auto whole_again = [have, &head_status](int32_t status, const HttpHeaders&) {
        // Kept apart from the response, because the test for an ignored range further down needs
        // the status seen here.
        head_status = status;
        return !(have > 0 && status == 200);
    };
    const HttpResponse response = Get(
        url, headers,
        [&](const char* data, std::size_t size) {
            if (cancel) return false;
            // Asked before the chunk is written: a chunk that arrives as the player becomes busy
            // is dropped whole, and the next range request fetches it again.
            if (!MayRun(hooks)) {
                outcome.paused = true;
                return false;
            }
            // Also tested before the write, so the part never grows past the announced size. With
            // 90 of 100 bytes held, a chunk of 11 ends the transfer; a total of 0 switches the
            // test off.
            if (outcome.total > 0 && outcome.received + size > outcome.total) {
                too_many = true;
                return false;
            }
            // The descriptor was opened without O_APPEND and stands at offset 0. Without the seek
            // before the first write, a resumed transfer would overwrite the start of the part.
            if (!started) {
                started = true;
                ::lseek(fd, 0, SEEK_END);
            }
            // A short write counts as a failure like an error does, and once set the flag stays
            // set. The received count moves only after a full write.
            failed = failed || ::write(fd, data, size) != static_cast<ssize_t>(size);
            if (failed) return false;
            outcome.received += size;
            if (const int32_t percent = DownloadPercent(outcome.received, outcome.total); percent != reported) {
                reported = percent;
                Report(hooks, outcome);
            }
            return true;
        },
        whole_again);
    ::fsync(fd);
    ::close(fd);
    // Too many bytes is final: the part is dropped, and the SizeMismatch verdict makes
    // DownloadUpdate leave its loop instead of trying again.
    if (too_many) {
        ::unlink(part.c_str());
        outcome.received = 0;
        outcome.verdict = DownloadVerdict::SizeMismatch;
        outcome.error = "more bytes than announced";
        return false;
    }
    // Neither a pause nor a cancel is an error, so no text is set and the part stays on disk for a
    // later resume.
    if (outcome.paused || cancel) return false;
    const int32_t status = response.status;
    if (head_status == 200 && have > 0) {
        // The server ignored the range: start the part again on the next try.
        ::unlink(part.c_str());
        outcome.received = 0;
        // A restart also switches off the retry delay in DownloadUpdate, so the tries that follow
        // begin at once.
        ++outcome.restarts;
        outcome.error = "the server sent the whole file again";
        return false;
    }
    // 416 means the requested range cannot be served. Keeping the part would repeat the same
    // request, so it goes and the next try starts from byte 0.
    if (status == 416) {
        ::unlink(part.c_str());
        outcome.received = 0;
        outcome.error = "the server refused the resumed range";
        return false;
    }
    if ((status != 200 && status != 206) || failed) {
        outcome.error = status == 0 ? "the download stopped: " + response.error_message
                                    : "the server answered " + std::to_string(status);
        return false;
    }
    // True says only that the transfer ended well. Size and digest are still to be judged by
    // VerdictOfFile.
    return true;
}

// Holds a paused download until the player is free again or it is cancelled.
void WaitWhilePaused(const std::atomic<bool>& cancel, const DownloadHooks& hooks, DownloadOutcome& outcome) {
    outcome.paused = true;
    Report(hooks, outcome);
    // The wait may end by a timeout or by a nudge meant for something else, so both conditions are
    // read again after each one.
    while (!cancel && !MayRun(hooks)) {
        if (hooks.wait) hooks.wait();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(hooks.pause_poll_ms, 1)));
    }
    outcome.paused = false;
    Report(hooks, outcome);
}

// Replaces whatever copy an earlier download left. The data is synced before success is reported,
// since the close starts this file as a program.
bool CopyWaiter(const std::string& source, const std::string& copy, std::string& error) {
    ::unlink(copy.c_str());
    std::ifstream in(source, std::ios::binary);
    // After the unlink, O_EXCL insists on creating a new file, so a file or link that turns up at
    // the name in between makes the open fail. Mode 0700 lets the owner run the copy.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (!in || fd < 0) {
        if (fd >= 0) ::close(fd);
        error = "the update waiter could not be copied next to the update";
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) error = "the update waiter could not be copied next to the update";
    return written;
}

// The copy must be this user's own regular file with the very bytes of the
// waiter that came with this program.
bool WaiterCopyIsOurs(const std::string& copy, const std::string& source) {
    struct stat info {};
    // lstat looks at the name itself, so a link is turned down even when it points to a good file.
    if (::lstat(copy.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    const auto digest = [](const std::string& path, uint64_t& bytes) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return std::string();
        const std::string hex = Sha256OfOpenFile(fd, bytes);
        ::close(fd);
        return hex;
    };
    uint64_t copy_bytes = 0, source_bytes = 0;
    const std::string copy_digest = digest(copy, copy_bytes);
    // An unreadable file gives an empty digest. Without the first test, two unreadable files would
    // compare as equal.
    return !copy_digest.empty() && copy_digest == digest(source, source_bytes) && copy_bytes == source_bytes;
}

// ---- Process-wide state ----------------------------------------------------

struct UpdateState {
    // Guards the plain fields below. It is not recursive, so NudgeUpdateDownload, which takes it,
    // must be called with the lock released.
    std::mutex mutex;
    UpdateCheck::CheckSnapshot check;
    bool result_changed = false;  // a finished check nobody has logged yet
    uint64_t changes = 0;         // moves with every change of `check`
    DownloadOutcome download;
    bool one_click_offered = false;
    bool downloading = false;
    // Nothing sets this back to false: after a cancel, StartUpdateDownload refuses and the menu
    // label stays empty until the process ends.
    std::atomic<bool> cancel{false};
    std::atomic<bool> may_run{true};
    // Wakes a paused download when the player becomes free or it is cancelled.
    std::condition_variable wake_cv;
    // The flag behind wake_cv, set and cleared under the mutex. A nudge that comes before the
    // worker starts to wait is kept here rather than lost.
    bool wake = false;
};

// The first call creates the state, which C++ makes safe between threads, and it is deliberately
// not deleted.
UpdateState& UpdateStateSlot() {
    static UpdateState* state = new UpdateState;  // threads may outlive static destructors
    return *state;
}

std::string OwnWaiter() { return ExecutableFolder() + "/" + kWaiterProgramName; }

// Starts the copy in the updates folder, not the program's own waiter. Size and digest go along
// with the archive path, and the pid is the process whose end the waiter waits for.
bool StartWaiterCopy(const DownloadOutcome& download, const UpdateCheck::CheckSnapshot& check,
                     const std::string& folder, const UpdateHandOffPlan& plan, bool review_unsaved,
                     std::size_t pending_count) {
    WaiterOptions options;
    options.wait_pid = static_cast<uint32_t>(::getpid());
    options.installer = download.archive_path;
    options.sha256 = check.manifest.sha256;
    options.size = check.manifest.size;
    options.instdir = ExecutableFolder();
    options.relaunch = ExecutablePath();
    options.result = folder + "/" + kUpdateResultFile;
    options.version = check.manifest.version;
    options.player_args = plan.player_args;
    options.reopen = plan.reopen;
    options.review_unsaved = review_unsaved;
    std::vector<std::string> argv{download.waiter_copy};
    const std::vector<std::string> arguments = BuildWaiterArguments(options);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const DetachedStart start = StartDetachedProcess(argv, folder);
    if (!start.started) {
        WriteErrorLog("[Update] the waiter did not start (" + start.error + ")");
        return false;
    }
    WriteInfoLog("[Update] the update waiter installs " + options.version + " once this player has ended (pid " +
                 std::to_string(start.pid) + ")" +
                 (plan.reopen ? ", then starts it again with " + std::to_string(pending_count) + " file(s)"
                              : ", and does not start it again"));
    return true;
}

// The wish of a restart to install that the session be reopened; the marker
// is read once and removed whatever it holds.
void TakeRestoreMarker(const std::string& folder) {
    const std::string path = folder + "/" + kRestoreMarkerFile;
    struct stat info {};
    // With no marker, AfterUpdateRestore keeps what it holds; the fields below are written only
    // when something stands at the path.
    if (::lstat(path.c_str(), &info) != 0) return;
    // Anything but a regular file is read as an empty marker, yet it is still removed at the end,
    // so it cannot act on a later start.
    const RestoreMarker marker =
        S_ISREG(info.st_mode) ? ParseRestoreMarker(ReadSmallFile(path, 8192)) : RestoreMarker{};
    AfterUpdateRestoreState& after = AfterUpdateRestore();
    after.restore = marker.restore;
    after.review_unsaved = marker.review_unsaved;
    after.playlist_path = marker.playlist_path;
    after.restore_seen = false;
    after.restore_phase = marker.restore ? 1 : 0;
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

std::string EnsureUpdatesFolder(std::string& error) {
    std::string profile;
    if (!FindProfileFolder(profile, error)) return {};
    const std::string folder = profile + "/updates";
    // The folder is checked on each call, so the download, the close and the next start each find
    // out for themselves whether it is still usable.
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return {};
    }
    return folder;
}

// Runs on the caller's thread and blocks until the end, pauses included. `ready` is set last, so
// an outcome without it must not be installed, even when some of its paths are filled in.
DownloadOutcome DownloadUpdate(const ManifestInfo& manifest, const std::string& updates_folder,
                               const std::string& waiter_source, const std::atomic<bool>& cancel,
                               const DownloadHooks& hooks) {
    if (hooks.on_thread_start) hooks.on_thread_start();
    DownloadOutcome outcome;
    outcome.total = manifest.size;
    if (!IsAllowedDownloadUrl(manifest.url)) {
        outcome.error = "the update address is not https";
        return outcome;
    }
    const std::string target = updates_folder + "/" + ArchiveFileName(manifest);
    const std::string part = target + ".part";
    // An archive already there under its final name is used if it matches the manifest. The
    // transfer loop is then skipped and no request is made.
    outcome.reused = MatchesManifest(target, manifest);
    if (outcome.reused) outcome.received = manifest.size;
    // A pause is not a failed attempt: the next transfer resumes where it stopped.
    for (int attempt = 0; !outcome.reused && attempt < kDownloadAttempts && !cancel;) {
        if (!MayRun(hooks)) {
            WaitWhilePaused(cancel, hooks, outcome);
            continue;
        }
        // Text from an earlier try must go, because after the loop any error left here counts as a
        // failure, even if the last transfer went well.
        outcome.error.clear();
        if (!FetchInto(manifest.url, part, cancel, hooks, outcome)) {
            // A pause goes round the loop without raising `attempt`, so a player that is busy many
            // times does not use up the tries.
            if (outcome.paused) {
                ++outcome.pauses;
                WaitWhilePaused(cancel, hooks, outcome);
                continue;
            }
            if (outcome.verdict == DownloadVerdict::SizeMismatch) break;
            if (++attempt < kDownloadAttempts && !cancel && outcome.restarts == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max(hooks.retry_delay_ms, 0)));
            continue;
        }
        // Judged under the ".part" name; only a file that passes is renamed, so an unfinished
        // transfer never takes the final name here.
        outcome.verdict = VerdictOfFile(part, manifest);
        if (outcome.verdict == DownloadVerdict::Ok) {
            if (::rename(part.c_str(), target.c_str()) != 0) outcome.error = "the update could not be named";
            break;
        }
        ::unlink(part.c_str());
        // A complete file with the wrong content is not fetched again in this call. The part is
        // removed, so a later call starts from nothing.
        outcome.received = 0;
        outcome.error = "the download is not the update the manifest announced (size or SHA-256)";
        break;
    }
    if (outcome.reused) outcome.verdict = DownloadVerdict::Ok;
    // A cancel counts even when the last transfer succeeded, whereas a reused archive passes this
    // test regardless of the flag.
    if (!outcome.reused && (!outcome.error.empty() || cancel)) {
        if (outcome.error.empty()) outcome.error = "cancelled";
        Report(hooks, outcome);
        return outcome;
    }
    outcome.waiter_copy = updates_folder + "/" + kWaiterProgramName;
    if (!CopyWaiter(waiter_source, outcome.waiter_copy, outcome.error)) return outcome;
    outcome.archive_path = target;
    outcome.ready = true;
    return outcome;
}

void SetUpdateCheckLaunch(const std::string& policy, bool test_manifest) {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    UpdateCheck::CheckSnapshot& check = UpdateStateSlot().check;
    check.policy = policy;
    check.test_manifest = test_manifest;
    // Only Off is set here. With "on" the state stays as it was until StartUpdateCheckThread moves
    // it to Running.
    if (policy != "on") check.state = UpdateCheckState::Off;
    ++UpdateStateSlot().changes;
}

void StartUpdateCheckThread(const std::string& current_version, const std::string& ignored_version) {
    const std::string manifest_url = UpdateManifestUrl();
    {
        std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
        UpdateCheck::CheckSnapshot& check = UpdateStateSlot().check;
        // Set before the thread starts, so a reader sees Running at once and the worker's result
        // cannot be overwritten by it.
        check.state = UpdateCheckState::Running;
        check.manifest_url = manifest_url;
        UpdateStateSlot().result_changed = false;
        ++UpdateStateSlot().changes;
    }
    const std::string platform = PlatformKey(PlatformWord(), ExecutableFolder());
    StartOwnedThread("qj-update", [current_version, ignored_version, platform, manifest_url] {
        UpdateCheck::CheckSnapshot snapshot = CheckForUpdate(manifest_url, current_version, platform);
        // The state stays Available for a version set aside; what it loses is the fetch of its
        // release notes.
        if (snapshot.state == UpdateCheckState::Available && IsIgnoredVersion(snapshot.latest, ignored_version)) {
            WriteInfoLog("[Update] " + snapshot.latest + " is available but was set aside: not offered");
        } else if (snapshot.state == UpdateCheckState::Available) {
            snapshot.notes = FetchReleaseNotes(manifest_url, snapshot.manifest);
            (snapshot.notes.state == 1 ? WriteInfoLog : WriteWarningLog)(
                "[Update] the release notes of " + snapshot.latest +
                (snapshot.notes.state == 1 ? ": loaded (" + std::to_string(snapshot.notes.bytes) + " bytes" +
                                                 (snapshot.notes.cut ? ", cut for display)" : ")")
                                           : ": unavailable"));
        }
        {
            std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
            UpdateCheck::CheckSnapshot& check = UpdateStateSlot().check;
            // CheckForUpdate builds a new snapshot without these launch settings. They are carried
            // over from the shared one, or the assignment below would reset them.
            snapshot.policy = check.policy;
            snapshot.test_manifest = check.test_manifest;
            snapshot.test_allows_injected_clicks = check.test_allows_injected_clicks;
            check = snapshot;
            UpdateStateSlot().result_changed = true;
            ++UpdateStateSlot().changes;
        }
        RequestMainLoopWake(WakeReason::Other);
    });
}

// The returned flag and the copy are independent. If the launch settings and the start of the
// check moved the counter to 2, a caller with 0 gets a copy and now holds 2, yet is told false
// until the check has finished. The flag is cleared by whoever asks first, so it suits a single
// consumer.
bool TakeUpdateCheckChange(uint64_t& seen_changes, UpdateCheck::CheckSnapshot& copy) {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    const bool result_changed = UpdateStateSlot().result_changed;
    UpdateStateSlot().result_changed = false;
    if (UpdateStateSlot().changes != seen_changes) {
        copy = UpdateStateSlot().check;
        seen_changes = UpdateStateSlot().changes;
    }
    return result_changed;
}

OneClickDecision DecideOneClickOffer(const UpdateCheck::CheckSnapshot& check) {
    // Evaluated before the lock is taken; only the answer is stored under it. The stored offer
    // also needs the state to be Available.
    const OneClickDecision decision = EvaluateOneClick(check, ExecutableFolder(), IsPrimaryPlayer());
    WriteInfoLog(decision.offered ? std::string("[Update] one click: offered")
                                  : "[Update] one click: not offered (" + decision.reason + ")");
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    UpdateStateSlot().one_click_offered = check.state == UpdateCheckState::Available && decision.offered;
    return decision;
}

UpdateCheck::CheckSnapshot LatestUpdateCheck() {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    return UpdateStateSlot().check;
}

DownloadOutcome LatestDownload() {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    return UpdateStateSlot().download;
}

// All three values are read under one lock. Separate calls could pair an old offer with a newer
// download.
UpdateDownloadStatus CurrentUpdateDownload() {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    return {UpdateStateSlot().one_click_offered, UpdateStateSlot().downloading, UpdateStateSlot().download};
}

void NudgeUpdateDownload() {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    // The flag stays set until a wait consumes it. A nudge sent while nothing is paused makes the
    // next wait return at once, which costs one extra look at the conditions.
    UpdateStateSlot().wake = true;
    UpdateStateSlot().wake_cv.notify_all();
}

// A version set aside is neither downloaded further nor installed at the close.
void CancelUpdateDownload() {
    {
        std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
        UpdateStateSlot().cancel.store(true);
        // Withdraws an archive that is already finished too, so that StartUpdateWaiter does not
        // find it ready at the close.
        UpdateStateSlot().download.ready = false;
    }
    NudgeUpdateDownload();
}

void SetDownloadMayRun(bool may_run) {
    // exchange returns the former value, so repeating the same answer wakes nobody and takes no
    // lock.
    if (UpdateStateSlot().may_run.exchange(may_run) != may_run) NudgeUpdateDownload();
}

bool DownloadMayRun() { return UpdateStateSlot().may_run.load(); }

std::string InstallUpdateMenuLabel() {
    std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
    const UpdateState& state = UpdateStateSlot();
    if (!state.one_click_offered || state.downloading || state.download.ready || state.cancel) return {};
    return "Download and Install " + state.check.manifest.version + "...";
}

bool StartUpdateDownload() {
    UpdateState& state = UpdateStateSlot();
    const UpdateCheck::CheckSnapshot check = LatestUpdateCheck();
    // Evaluated afresh instead of trusting the stored offer, since the snapshot may have changed
    // since that was decided.
    const OneClickDecision one_click = EvaluateOneClick(check, ExecutableFolder(), IsPrimaryPlayer());
    std::string error;
    const std::string folder = one_click.offered ? EnsureUpdatesFolder(error) : std::string();
    if (!one_click.offered || folder.empty()) {
        WriteInfoLog("[Update] no one-click update: " + (one_click.offered ? error : one_click.reason));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The test and the setting of `downloading` share one lock, so two calls close together
        // cannot both start a worker on the same part file.
        if (state.downloading || state.download.ready || state.cancel) return false;
        state.downloading = true;
        state.download = DownloadOutcome{};
        state.download.total = check.manifest.size;
    }
    // The snapshot and the folder are captured by value, because the thread runs on after this
    // function has returned.
    StartOwnedThread("qj-update-dl", [check, folder] {
        DownloadHooks hooks;
        hooks.may_run = [] { return UpdateStateSlot().may_run.load(); };
        hooks.on_progress = [](const DownloadOutcome& progress) {
            {
                std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
                UpdateStateSlot().download = progress;
                // Progress must not look installable: only the final store at the end of the
                // thread can set `ready`.
                UpdateStateSlot().download.ready = false;
            }
            RequestMainLoopWake(WakeReason::Other);
        };
        // The player's own work comes first.
        hooks.on_thread_start = [] { [[maybe_unused]] const int niced = ::nice(5); };
        hooks.wait = [] {
            std::unique_lock<std::mutex> lock(UpdateStateSlot().mutex);
            // The 60 seconds are an upper bound on one wait. WaitWhilePaused then asks again, so
            // the pause itself can last much longer.
            UpdateStateSlot().wake_cv.wait_for(lock, std::chrono::seconds(60), [] { return UpdateStateSlot().wake; });
            UpdateStateSlot().wake = false;
        };
        const DownloadOutcome outcome =
            DownloadUpdate(check.manifest, folder, OwnWaiter(), UpdateStateSlot().cancel, hooks);
        (outcome.ready ? WriteInfoLog : WriteErrorLog)(
            outcome.ready ? "[Update] " + check.manifest.version +
                                " is downloaded and verified: it is installed when the player closes"
                          : "[Update] the download failed: " + outcome.error);
        FlushDebugLog();
        {
            std::lock_guard<std::mutex> lock(UpdateStateSlot().mutex);
            // The outcome and the end of `downloading` are stored together, so no reader finds the
            // download over with its result still lacking.
            UpdateStateSlot().download = outcome;
            UpdateStateSlot().downloading = false;
        }
        RequestMainLoopWake(WakeReason::Other);
    });
    return true;
}

// Works from copies of the download and the check, taken one after the other. It returns whether
// the close was a hand-off, not whether the waiter runs: a failed start still gives true.
bool StartUpdateWaiter(const std::vector<std::string>& pending_files) {
    const DownloadOutcome download = LatestDownload();
    const UpdateCheck::CheckSnapshot check = LatestUpdateCheck();
    const OneClickState& one_click = OneClick();
    const std::optional<int32_t> port = RecordedAutomationPort();
    const UpdateHandOffPlan plan = PlanUpdateHandOff(download.ready || one_click.install_requested, pending_files,
                                                     port.has_value(), port.value_or(0), one_click.install_requested);
    if (!plan.wanted) return false;
    bool started = false;
    if (download.ready) {
        std::string error;
        const std::string folder = EnsureUpdatesFolder(error);
        // Time has passed since the download, so the waiter copy and the archive are both checked
        // again right before use. One mismatch is enough to leave the update uninstalled.
        if (folder.empty() || !WaiterCopyIsOurs(download.waiter_copy, OwnWaiter()) ||
            !MatchesManifest(download.archive_path, check.manifest)) {
            WriteInfoLog("[Update] the update is not installed: its files changed after the download");
        } else {
            started = StartWaiterCopy(download, check, folder, plan, one_click.review_unsaved_at_request,
                                      pending_files.size());
        }
    } else {
        WriteInfoLog("[Update] the waiter did not start: the installer is not ready");
    }
    // Covers each way the waiter can fail to run: no ready download, changed files or a failed
    // start. The player that was to come back is then started without the update.
    if (plan.reopen && !started) {
        int pid = 0;
        std::string error;
        if (StartNewPlayer(plan.player_args, pid, error))
            WriteInfoLog("[Update] the player starts again as it is (pid " + std::to_string(pid) + ")");
        else
            WriteErrorLog("[Update] the player could not start again (" + error + ")");
    }
    return true;
}

LastUpdateInstall& LastInstallSlot() {
    static LastUpdateInstall last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    return last;
}

LastUpdateInstall LastUpdateResult() { return LastInstallSlot(); }

void TakeUpdateOutcomeAtStart() {
    std::string error;
    const std::string folder = EnsureUpdatesFolder(error);
    // Without a usable folder nothing further happens, and that includes the removal of the old
    // program folder below.
    if (folder.empty()) return;
    const std::string result_path = folder + "/" + kUpdateResultFile;
    const std::string content = ReadSmallFile(result_path, 512);
    if (!content.empty()) {
        const UpdateResult result = ReadUpdateResult(content);
        // An unreadable result leaves the slot as it was, so LastUpdateResult keeps `valid` false
        // unless a good result is read.
        if (result.valid) LastInstallSlot() = {true, result.result, result.exit_code, result.version};
        (result.valid ? WriteInfoLog : WriteWarningLog)(
            result.valid ? "[Update] the last install: " + result.result + " (version " + result.version +
                               ", exit code " + std::to_string(result.exit_code) + ")"
                         : std::string("[Update] the last install left an unreadable result"));
    }
    std::error_code ignored;
    // Removed whether or not it could be read, so one install is not reported again at the next
    // start.
    fs::remove(result_path, ignored);
    TakeRestoreMarker(folder);
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        // The prefix takes finished archives and ".part" files alike, so after this call no
        // earlier transfer is left to resume. The waiter's copy has another name and stays.
        if (name.rfind("DovraneReview-", 0) == 0 && entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    }
    // The program folder the last install set aside, now that its successor runs.
    const fs::path program = ExecutableFolder();
    // For a program folder "/home/me/Player" this matches siblings such as
    // "/home/me/Player.old-1".
    const std::string aside = program.filename().string() + ".old-";
    for (const auto& entry : fs::directory_iterator(program.parent_path(), ignored)) {
        // is_directory follows links, so the link test comes first to keep a link with a matching
        // name out of the removal.
        if (entry.path().filename().string().rfind(aside, 0) == 0 && !entry.is_symlink(ignored) &&
            entry.is_directory(ignored)) {
            fs::remove_all(entry.path(), ignored);
            WriteInfoLog("[Update] removed the previous version's folder " + entry.path().string());
        }
    }
}
