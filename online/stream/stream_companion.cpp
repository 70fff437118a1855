/*
 * Keeps a dovrane-stream child process running while the stream is wanted. Start, RequestStop and
 * Shutdown record the wish under mu_ and wake a supervisor thread, whose loop compares it with the
 * child it has and then launches, reaps, stops or waits. A second thread reads the child's stderr
 * into the log and picks out the encoder name. Snapshot copies the shared state out under the same
 * mutex, and StateText turns a status record into the word and sentence to show. Configure must
 * come before the first Start, since the supervisor reads the paths and the log sink without the
 * lock.
 */
#include "online/stream/stream_companion.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "foundation/redaction.h"
#include "platform/companion_children.h"
#include "platform/main_thread.h"
#include "platform/worker_pool.h"

// What belongs to one launched child. The reader thread holds a plain pointer to this record, so
// the reader has to be joined before the descriptors are closed and the record is freed.
struct CompanionProcess {
    Child child;
    int stderr_fd = -1;                  // taken out of `child`: only the reader's join may close it
    int stop_fd = -1;                    // an eventfd: written when the reader must give up
    std::unique_ptr<WorkerPool> reader;  // the one thread reading the child's stderr
    std::atomic<bool> reader_finished{false};
};

namespace {

// Counts on the steady clock, so Supervise can turn a deadline back into a steady_clock time point
// and a change of the system time does not disturb the delays.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigitAt(const std::string& text, size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

// "YYYY/MM/DD HH:MM:SS" at `at`.
bool StampAt(const std::string& line, size_t at) {
    static const char kForm[] = "dddd/dd/dd dd:dd:dd";
    // The form is 19 characters long; checking the length once keeps the loop inside the line.
    if (line.size() < at + 19) return false;
    for (size_t i = 0; i < 19; ++i) {
        const char want = kForm[i];
        const char got = line[at + i];
        if (want == 'd' ? !std::isdigit(static_cast<unsigned char>(got)) : got != want) return false;
    }
    return true;
}

// Where the text after an optional time stamp and its blanks begins; npos when
// what looks like a stamp is not one.
size_t SkipStamp(const std::string& line, size_t at) {
    if (!StampAt(line, at)) return at;
    size_t end = at + 19;
    // A third digit after the seconds means the text merely resembles a stamp.
    if (IsDigitAt(line, end)) return std::string::npos;
    if (end < line.size() && line[end] == '.') {
        size_t digits = 0;
        while (IsDigitAt(line, end + 1 + digits)) ++digits;
        // One to six fraction digits are accepted: with a stamp at 0, ".123456" moves the end from
        // 19 to 26, while a seventh digit rejects the line.
        if (digits < 1 || digits > 6) return std::string::npos;
        end += 1 + digits;
    }
    if (end >= line.size() || !IsBlank(line[end])) return std::string::npos;
    while (end < line.size() && IsBlank(line[end])) ++end;
    return end;
}

// Waits until the reader is done or `wait_ms` passed, then wakes a reader
// still blocked (a grandchild may hold the pipe open) and joins it.
void JoinOutputReader(CompanionProcess& process, int64_t wait_ms) {
    if (!process.reader) return;
    // The reader normally ends by itself when the pipe closes, so it gets wait_ms, checked in
    // steps of 10 ms, to log the last lines before it is told to give up.
    for (int64_t waited = 0; waited < wait_ms && !process.reader_finished.load(); waited += 10) usleep(10 * 1000);
    if (!process.reader_finished.load() && process.stop_fd >= 0) {
        const uint64_t one = 1;
        (void)!write(process.stop_fd, &one, sizeof one);
    }
    JoinAndRelease(process.reader);
}

}  // namespace

std::string FormatSeconds(int64_t nanoseconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(nanoseconds) / 1e9);
    return text;
}

std::string NoEncoderMessage(const std::string& runtime) {
    return "no usable H.264 encoder on this computer (dovrane-stream exited with code 3 after " + runtime +
           "); not restarted: switch the stream off and on again once a video driver is installed";
}

std::string RelayBaseFromSessionAddress(const std::string& address) {
    if (address.size() < 6) return "";
    std::string scheme = address.substr(0, 6);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "wss://") return "";
    const std::string rest = address.substr(6);
    // The host ends at the first slash, question mark or hash, so "host:8443/a?b" leaves
    // "host:8443" with its port. With none of these the whole rest is the host.
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    return host.empty() ? "" : "https://" + host;
}

// Finds the encoder name in a log line with an optional time stamp and an optional bracketed tag,
// for example "x264" in "[info] Encoder: x264 ready". On false the caller's string is left as it
// was.
bool StripCompanionLogStamp(const std::string& line, std::string& encoder) {
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    at = SkipStamp(line, at);
    if (at == std::string::npos) return false;
    if (at < line.size() && line[at] == '[') {
        const auto close = line.find(']', at);
        if (close == std::string::npos) return false;
        at = close + 1;
        while (at < line.size() && IsBlank(line[at])) ++at;
    }
    // The position is at most the line's length here, so the subtraction cannot wrap around.
    if (line.size() - at < 8) return false;
    std::string word = line.substr(at, 8);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word != "encoder:") return false;
    at += 8;
    while (at < line.size() && IsBlank(line[at])) ++at;
    const size_t end = line.find_first_of(" \t\r\n", at);
    const std::string name = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (name.empty()) return false;
    // The name comes from the child's output, so its length is capped before it reaches the status
    // text.
    encoder = name.substr(0, 80);
    return true;
}

int64_t CompanionRestartDelayMs(int32_t restart_count) {
    // The delay doubles from 1 s: counts 1 to 5 give 1, 2, 4, 8 and 16 s, and 6 would give 32 s
    // but is cut to 30. Clamping keeps the shift between 0 and 5 however high the count climbs.
    const int32_t n = std::clamp(restart_count, 1, 6);
    return std::min<int64_t>(int64_t{1000} << (n - 1), 30000);
}

const char* CompanionStateWord(StreamCompanionState state) {
    switch (state) {
        case StreamCompanionState::NotBundled: return "not_bundled";
        case StreamCompanionState::Starting: return "starting";
        case StreamCompanionState::Running: return "running";
        case StreamCompanionState::Restarting: return "restarting";
        case StreamCompanionState::Error: return "error";
        default: return "stopped";
    }
}

StreamCompanion& TheStreamCompanion() {
    static StreamCompanion companion;
    DOVRANE_MAIN_THREAD_STATIC(companion);
    return companion;
}

StreamCompanion::StreamCompanion() = default;
StreamCompanion::~StreamCompanion() { Shutdown(); }

void StreamCompanion::Configure(const std::string& companion_path, const std::string& ffmpeg_path,
                                const std::string& stream_folder, LogSink log_sink) {
    companion_path_ = companion_path;
    ffmpeg_path_ = ffmpeg_path;
    stream_folder_ = stream_folder;
    log_sink_ = std::move(log_sink);
    available_.exchange(IsRegularFile(companion_path_));
    {
        std::lock_guard lock(mu_);
        state_ = IdleState();
    }
    // A file with this process's own id is a leftover from an earlier process, since no companion
    // has been started yet.
    SweepStaleCredentialsFiles(stream_folder_, static_cast<uint32_t>(getpid()));
    configured_ = true;
}

StreamCompanionState StreamCompanion::IdleState() const {
    return available_.load() ? StreamCompanionState::Stopped : StreamCompanionState::NotBundled;
}

void StreamCompanion::Log(const std::string& line) const {
    // The supervisor and the reader thread both come through here, so the sink has to cope with
    // calls from either.
    if (log_sink_) log_sink_(line);
}

// Takes the current wish and may be called again and again with the same values: only a real
// difference raises change_count_ and wakes the supervisor. A different config or token makes the
// supervisor stop the running child and launch a new one.
void StreamCompanion::Start(bool wanted, const StreamCompanionConfig& config, const CompanionCredentials& credentials,
                            uint32_t attached_pid) {
    if (!wanted && !active_) return;
    std::unique_lock lock(mu_);
    if (closing_) return;
    // Set even when nothing else changed and without a wake-up; while a child runs, the supervisor
    // looks again about every 100 ms and picks it up.
    attached_pid_ = attached_pid;
    bool changed = false;
    if (wanted == wanted_ && !wanted) return;
    if (wanted_ && !wanted) {
        stop_reason_ = "the stream was switched off";
        wanted_ = false;
        changed = true;
    } else {
        if (!wanted_) {
            // Switching on after off starts afresh, so delays and failures of the previous run do
            // not hold back the first launch.
            launch_count_ = restart_count_ = 0;
            detail_.clear();
            encoder_missing_ = false;
            earliest_launch_ns_ = 0;
            stop_reason_.clear();
            changed = true;
        }
        changed = changed || !(config == desired_config_) || credentials.host_jwt != desired_credentials_.host_jwt ||
                  credentials.host_token != desired_credentials_.host_token;
        wanted_ = true;
        desired_config_ = config;
        desired_credentials_ = credentials;
    }
    if (!changed) return;
    // The supervisor compares this number with the one it copied, so a change made while it worked
    // without the lock is still noticed.
    ++change_count_;
    active_ = true;
    // With no thread to be had the companion is not started; a later change tries again.
    if (!supervisor_)
        supervisor_ = WorkerPool::StartLoops({.thread_name = "qj-companion"},
                                             [this](const std::atomic<bool>&, size_t) { Supervise(); });
    wake_.notify_all();
}

// Only records the wish and returns; the supervisor does the stopping. A second call finds wanted_
// already false and keeps the first reason.
void StreamCompanion::RequestStop(const std::string& reason) {
    std::lock_guard lock(mu_);
    if (!wanted_) return;
    wanted_ = false;
    stop_reason_ = reason.empty() ? "stopped" : reason;
    ++change_count_;
    wake_.notify_all();
}

void StreamCompanion::Shutdown() {
    {
        std::lock_guard lock(mu_);
        // This flag is not taken back, so a Start after Shutdown has no effect.
        closing_ = true;
        wanted_ = false;
        if (stop_reason_.empty()) stop_reason_ = "the player is closing";
        wake_.notify_all();
    }
    // The join happens with the lock released, because the supervisor needs mu_ to finish its last
    // round.
    JoinAndRelease(supervisor_);
    active_ = false;
}

StreamCompanionSnapshot StreamCompanion::Snapshot() const {
    std::lock_guard lock(mu_);
    return {state_, detail_, encoder_, launched_pid_, launch_count_, restart_count_, encoder_missing_};
}

// The credentials themselves do not appear here, just the path of their file, since command lines
// can be read by other processes. The last option matches Stop, which asks the child to end by
// closing its stdin.
std::vector<std::string> StreamCompanion::Arguments(const StreamCompanionConfig& config) {
    return {"--player-pid",       std::to_string(config.player_pid),
            "--relay-url",        config.relay_url,
            "--session",          config.session_id,
            "--session-name",     config.session_name,
            "--ffmpeg-path",      config.ffmpeg_path,
            "--guest-voice",      "off",
            "--credentials-file", config.credentials_file,
            "--exit-on-stdin-eof"};
}

// One round copies the wish under the lock, does one step without it and then waits for a change
// or a deadline. The slow steps must not hold mu_: they can take seconds, and joining the reader
// would deadlock, because HandleLine takes the same mutex.
void StreamCompanion::Supervise() {
    for (;;) {
        std::unique_lock lock(mu_);
        const bool closing = closing_;
        const bool go = wanted_ && !closing_;
        const uint64_t change = change_count_;
        const StreamCompanionConfig config = desired_config_;
        const CompanionCredentials credentials = desired_credentials_;
        const uint32_t attached = attached_pid_;
        const std::string reason =
            closing ? "the player is closing" : (!stop_reason_.empty() ? stop_reason_ : "not wanted any more");
        lock.unlock();
        const int64_t now = NowNs();
        // Unless a branch below says otherwise, the next look comes after 100 ms, which is how a
        // child's exit is noticed.
        int64_t deadline = now + 100'000'000;
        bool open_ended = false;
        int exit_code = 0;
        if (process_ && Reap(exit_code)) {
            const int64_t runtime = now - launch_time_ns_;
            // A restart counts as one only when the wish is the same as at launch; after a change
            // the new launch belongs to the new wish.
            const bool restart = go && change == change_at_launch_ && available_.load();
            const std::string message =
                "dovrane-stream exited with code " + std::to_string(exit_code) + " after " + FormatSeconds(runtime);
            lock.lock();
            // A run of 30 s or more clears the history, so the next delay is 1 s again. Three
            // quick exits in a row wait 1, 2 and 4 s.
            if (runtime >= 30'000'000'000) restart_count_ = 0;
            ++restart_count_;
            const int64_t delay_ms = CompanionRestartDelayMs(restart_count_);
            earliest_launch_ns_ = now + delay_ms * 1'000'000;
            launched_pid_ = 0;
            if (restart && exit_code == 3) {
                // Remembering the change number blocks further launches until Start or RequestStop
                // raises it, because restarting would fail the same way on this computer.
                change_at_encoder_failure_ = change;
                state_ = StreamCompanionState::Error;
                detail_ = NoEncoderMessage(FormatSeconds(runtime));
                encoder_missing_ = true;
                encoder_.clear();
            } else if (restart) {
                state_ = StreamCompanionState::Restarting;
                detail_ = message + "; restarting in " + FormatSeconds(delay_ms * 1'000'000);
            } else {
                state_ = IdleState();
                detail_ = message;
            }
            const std::string line = "[Stream] " + detail_;
            lock.unlock();
            Log(line);
            deadline = now;
        } else if (process_) {
            if (go && change == change_at_launch_) {
                lock.lock();
                // The child counts as running once the player reports that this very pid is
                // attached; if the attachment goes away, the state falls back to starting.
                if (launched_pid_ != 0 && launched_pid_ == attached) {
                    if (state_ != StreamCompanionState::Running) detail_.clear();
                    state_ = StreamCompanionState::Running;
                } else if (state_ == StreamCompanionState::Running) {
                    state_ = StreamCompanionState::Starting;
                }
                lock.unlock();
            } else {
                Stop(reason);
                lock.lock();
                launched_pid_ = 0;
                encoder_.clear();
                // The live value is read, not the copy, since the wish may have changed while Stop
                // was waiting. A companion that is still wanted keeps its state until the next
                // launch.
                if (!wanted_) {
                    state_ = IdleState();
                    detail_.clear();
                }
                // A deliberate change should take effect at once rather than sit out a delay left
                // from an earlier exit.
                earliest_launch_ns_ = 0;
                lock.unlock();
                deadline = now;
            }
        } else if (closing) {
            break;
        } else if (go) {
            // The file is looked up before a launch rather than once, so a companion removed or
            // added after Configure is noticed.
            available_.exchange(IsRegularFile(companion_path_));
            if (!available_.load()) {
                lock.lock();
                state_ = StreamCompanionState::NotBundled;
                detail_.clear();
                lock.unlock();
                // No deadline helps here: the next look comes with the next change of the wish.
                open_ended = true;
            } else if (change == change_at_encoder_failure_) {
                open_ended = true;
            } else if (now < earliest_launch_ns_) {
                deadline = earliest_launch_ns_;
            } else {
                std::string error;
                if (Launch(config, credentials, error)) {
                    // The copied number is stored, not the current one. If the wish changed during
                    // the launch, the next round sees the difference and replaces the child.
                    change_at_launch_ = change;
                    launch_time_ns_ = now;
                    lock.lock();
                    launched_pid_ = static_cast<uint32_t>(process_->child.pid);
                    encoder_.clear();
                    encoder_missing_ = false;
                    ++launch_count_;
                    state_ = attached != 0 && attached == launched_pid_ ? StreamCompanionState::Running
                                                                        : StreamCompanionState::Starting;
                    const std::string line = "[Stream] started dovrane-stream (pid " + std::to_string(launched_pid_) +
                                             ", launch " + std::to_string(launch_count_) + ")";
                    lock.unlock();
                    Log(line);
                } else {
                    lock.lock();
                    // A failed launch lengthens the delay just as a quick exit does, so a lasting
                    // problem is not retried in a tight loop.
                    ++restart_count_;
                    const int64_t delay_ms = CompanionRestartDelayMs(restart_count_);
                    earliest_launch_ns_ = now + delay_ms * 1'000'000;
                    state_ = StreamCompanionState::Error;
                    detail_ = error + "; trying again in " + FormatSeconds(delay_ms * 1'000'000);
                    const std::string line = "[Stream] " + detail_;
                    lock.unlock();
                    Log(line);
                    deadline = earliest_launch_ns_;
                }
            }
        } else {
            lock.lock();
            state_ = IdleState();
            encoder_missing_ = false;
            // Checked against the live wish, so a Start that came in during this round is not
            // marked inactive.
            if (!wanted_) active_ = false;
            lock.unlock();
            open_ended = true;
        }
        lock.lock();
        if (closing_ && !process_) break;
        // Tested under the lock before the wait begins, so a change that arrived while the lock
        // was free ends the wait immediately instead of being missed. Closing with a child still
        // present also passes straight through to the round that stops it.
        const auto still = [&] { return !closing_ && change_count_ == change && wanted_ == go; };
        if (open_ended) {
            wake_.wait(lock, [&] { return !still(); });
        } else {
            const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline));
            wake_.wait_until(lock, until, [&] { return !still(); });
        }
    }
    std::lock_guard lock(mu_);
    launched_pid_ = 0;
    if (state_ != StreamCompanionState::NotBundled) state_ = StreamCompanionState::Stopped;
}

// Writes the credentials file, starts the child and then its reader, and hands the record to
// process_ once all three worked. A failure undoes the earlier steps, fills in the error and
// leaves process_ empty.
bool StreamCompanion::Launch(const StreamCompanionConfig& config, const CompanionCredentials& credentials,
                             std::string& error) {
    if (!IsRegularFile(ffmpeg_path_)) {
        error = "the companion's ffmpeg is missing (" + FileNamePart(ffmpeg_path_) + ")";
        return false;
    }
    const std::string credentials_file = CompanionCredentialsPath(stream_folder_, config.player_pid);
    if (!WriteOwnerOnlyFile(credentials_file, credentials, error)) return false;
    StreamCompanionConfig full = config;
    full.ffmpeg_path = ffmpeg_path_;
    full.credentials_file = credentials_file;
    std::vector<std::string> argv{companion_path_};
    for (std::string& argument : Arguments(full)) argv.push_back(std::move(argument));
    auto process = std::make_unique<CompanionProcess>();
    // Close-on-exec keeps the event out of the child, which has no use for it.
    process->stop_fd = eventfd(0, EFD_CLOEXEC);
    if (process->stop_fd < 0) {
        RemoveFileQuietly(credentials_file);
        error = "cannot make the companion reader's stop event";
        return false;
    }
    std::string start_error;
    if (!StartChild(argv, ChildEnvironment(), {true, false, true}, process->child, start_error)) {
        close(process->stop_fd);
        RemoveFileQuietly(credentials_file);
        error = "cannot start dovrane-stream (" + start_error + ")";
        return false;
    }
    process->stderr_fd = process->child.stderr_fd;
    process->child.stderr_fd = -1;
    // The pointer stays valid when the unique_ptr is moved into process_, and ReleaseProcess joins
    // the reader before it frees the record.
    CompanionProcess* record = process.get();
    process->reader = WorkerPool::StartLoops({.thread_name = "qj-companion-rd"},
                                             [this, record](const std::atomic<bool>&, size_t) { ReadOutput(record); });
    if (!process->reader) {  // nobody would drain its output: the child goes rather than block on it
        KillChild(process->child);
        close(process->stderr_fd);
        close(process->stop_fd);
        RemoveFileQuietly(credentials_file);
        error = "cannot start dovrane-stream (no thread to read its output)";
        return false;
    }
    process_ = std::move(process);
    std::lock_guard lock(mu_);
    // Kept so that ReleaseProcess can delete the file when this child is gone.
    running_credentials_file_ = credentials_file;
    return true;
}

// Cleans up after a child that has exited or been killed. The order matters: the reader is joined
// first, because it still uses both descriptors and the record. The caller must not hold mu_,
// which the reader may need to finish and which is taken below.
void StreamCompanion::ReleaseProcess() {
    if (!process_) return;
    // Stop may have closed this descriptor already; the -1 prevents closing a number that
    // meanwhile belongs to something else.
    if (process_->child.stdin_fd >= 0) close(process_->child.stdin_fd), process_->child.stdin_fd = -1;
    JoinOutputReader(*process_, reader_wait_ms);
    if (process_->stderr_fd >= 0) close(process_->stderr_fd);
    if (process_->stop_fd >= 0) close(process_->stop_fd);
    process_.reset();
    std::string file;
    {
        std::lock_guard lock(mu_);
        // The path is taken out under the lock, and the file is deleted after it is released.
        file.swap(running_credentials_file_);
    }
    if (!file.empty()) RemoveFileQuietly(file);
}

bool StreamCompanion::Reap(int& exit_code) {
    if (!process_ || !ChildExited(process_->child, exit_code)) return false;
    ReleaseProcess();
    return true;
}

void StreamCompanion::Stop(const std::string& reason) {
    if (!process_) return;
    const pid_t pid = process_->child.pid;
    Log("[Stream] stopping dovrane-stream (pid " + std::to_string(pid) + "): " + reason);
    // The end of its stdin is the child's request to exit, giving it stop_wait_ms to finish before
    // it is killed.
    if (process_->child.stdin_fd >= 0) close(process_->child.stdin_fd), process_->child.stdin_fd = -1;
    int exit_code = 0;
    bool ended = false;
    // The comparison includes the limit, so the child is checked at least once even with a wait of
    // 0.
    for (int64_t waited = 0; waited <= stop_wait_ms && !ended; waited += 10) {
        ended = ChildExited(process_->child, exit_code);
        if (!ended) usleep(10 * 1000);
    }
    if (!ended) KillChild(process_->child);
    ReleaseProcess();
    if (!ended)
        Log("[Stream] dovrane-stream did not stop within " + FormatSeconds(stop_wait_ms * 1'000'000) + ": killed");
}

// Runs on the reader thread until the pipe ends, an error occurs or the stop event is written. It
// splits the bytes into lines, and a partial line waits in pending for the next block.
void StreamCompanion::ReadOutput(CompanionProcess* process) {
    std::string pending;
    char block[4096];
    pollfd fds[2] = {{process->stderr_fd, POLLIN, 0}, {process->stop_fd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The stop event is looked at before the pipe, because a pipe held open by a grandchild
        // may not end, and a chatty one could keep the loop busy.
        if (fds[1].revents != 0) break;
        const ssize_t n = read(process->stderr_fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(block, static_cast<size_t>(n));
        // One block can hold several lines, so the loop hands on lines until no newline is left.
        for (size_t feed; (feed = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, feed);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending.erase(0, feed + 1);
            HandleLine(line);
        }
        // A line without a newline is cut into pieces so that pending cannot grow without limit:
        // 10000 bytes read in full blocks come out as 4096, 4096 and 1808.
        while (pending.size() > sizeof block) {
            HandleLine(pending.substr(0, sizeof block));
            pending.erase(0, sizeof block);
        }
    }
    // The last output may lack a newline, often the very message that explains an exit, so it is
    // handed on as well.
    if (!pending.empty()) {
        if (pending.back() == '\r') pending.pop_back();
        HandleLine(pending);
    }
    // Set as the last step, so JoinOutputReader can stop waiting without writing the stop event.
    process->reader_finished.store(true);
}

void StreamCompanion::HandleLine(const std::string& line) {
    // Secrets are taken out before the line is used, so both the log and the encoder name come
    // from the redacted text.
    const std::string shown = RedactSecrets(line);
    std::string encoder;
    if (StripCompanionLogStamp(shown, encoder)) {
        std::lock_guard lock(mu_);
        encoder_ = encoder;
    }
    Log("[Stream] " + shown);
}

std::string StreamCompanion::StatusText(const StreamStatusRecord& record) {
    if (record.writer_state == "streaming")
        return "streaming to " + std::to_string(record.guests_watching) + " guest(s)";
    if (record.writer_state == "error") return "not streaming: " + record.writer_error;
    if (record.writer_state == "idle") return "companion attached, no guest watching";
    return "waiting for the companion";
}

// Gives the short state word and the sentence beside it. The order of the checks decides: a
// missing relay session, a guest seat and a missing companion are reported before the switch, so
// "not bundled" shows even when the stream is off.
StreamStateText StreamCompanion::StateText(const StreamStatusRecord& record) {
    using S = StreamCompanionState;
    if (!record.relay_session) return {"", record.stream_switch ? StatusText(record) : ""};
    if (record.guest_seat) return {"", "Only the host's player sends the picture to web guests."};
    if (record.companion_state == S::NotBundled)
        return {"not bundled", "Not available in this version: the dovrane-stream companion is not bundled."};
    if (!record.stream_switch) return {"off", ""};
    switch (record.companion_state) {
        case S::Running: {
            // A running companion is not necessarily sending: the writer's state picks the word,
            // and an idle writer reads as "running" with the text that no guest is watching.
            const std::string word = record.writer_state == "streaming" ? "streaming"
                                     : record.writer_state == "error"   ? "error"
                                                                        : "running";
            std::string text = StatusText(record);
            if (!record.encoder.empty()) text += " \u00b7 encoder: " + record.encoder;
            return {word, text};
        }
        case S::Restarting:
            return {"restarting", record.detail.empty() ? "the companion stopped; restarting" : record.detail};
        case S::Error: return {"error", "companion error: " + (record.detail.empty() ? "unknown" : record.detail)};
        case S::Starting: return {"starting", "starting the dovrane-stream companion"};
        default: return {"stopped", ""};
    }
}
