/*
 * Decides at launch whether this process becomes the player that others hand files to, gives its
 * own files to one already running, or starts alone. HandLaunchToRunningPlayer tries the lock of
 * the place first: the winner starts the server in BecomePrimary, the loser forwards its paths
 * and, when the holder is closing or silent, goes on trying in WaitForPlace. Lock, server and
 * place sit in one InstanceState that all these steps share. At shutdown
 * CollectFilesForCloseHandOff has to come before CloseSingleInstance, which returns what was
 * received and not opened.
 */
#include "maintenance/launch_handoff.h"

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "foundation/profile_folder.h"
#include "maintenance/single_instance_channel.h"
#include "platform/detached_process.h"
#include "platform/folders.h"
#include "platform/main_thread.h"
#include "platform/path_rules.h"
#include "platform/single_instance.h"
#include "settings/start_preferences.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using SingleInstance::Result;
using SingleInstance::Status;

constexpr int kExitReviewDirRefused = 75;
// Limits of WaitForPlace: up to ten seconds in all, a try at the lock about every 50 ms, and a
// repeated request 250 ms after the previous one ended, given 200 ms to be answered.
constexpr auto kPlaceWait = std::chrono::milliseconds(10000);
constexpr auto kRepeatEvery = std::chrono::milliseconds(250);
constexpr auto kRepeatTimeout = std::chrono::milliseconds(200);
constexpr auto kLockPollEvery = std::chrono::milliseconds(50);

struct InstanceState {
    InstanceLock lock;
    SingleInstance::Server server;
    SingleInstancePlace place;
    // Batches received and not opened, gathered over both close steps and emptied when
    // CloseSingleInstance returns them.
    std::vector<std::vector<std::string>> close_hand_off;
    std::atomic<bool> port_given{false};
    std::atomic<int32_t> port{0};
};

InstanceState& State() {
    static InstanceState* state = new InstanceState;  // outlives static destructors
    DOVRANE_MAIN_THREAD_STATIC(state);
    return *state;
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string CurrentFolder() {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

bool OpenInRunningPlayerSetting() {
    std::string folder, error;
    // With no profile folder there is no setting to read, and the hand-off counts as wanted.
    if (!FindProfileFolder(folder, error)) return true;
    std::ifstream file(folder + "/session_config.json", std::ios::binary);
    std::stringstream text;
    if (file) text << file.rdbuf();
    // Exceptions are off in this parse: a missing or broken file gives a discarded JSON value
    // instead of a throw at launch, and ReadOpenInRunningPlayer settles what that means.
    return ReadOpenInRunningPlayer(nlohmann::json::parse(text.str(), nullptr, false));
}

// The hand-off runs only where the launch may share a player.
bool TakesPartInHandOff(const LaunchHandOffRequest& request, const InstanceNameSuffix& suffix) {
    if (request.headless_export || !OpenInRunningPlayerSetting()) return false;
    // A given suffix decides before the port is looked at: with a valid one even a launch with an
    // automation port takes part, with a refused one no launch does. Without a suffix, a given
    // port keeps the launch out.
    if (suffix.given) return suffix.valid;
    return !request.automation_port_given;
}

void BecomePrimary(const LaunchHandOffRequest& request, const InstanceNameSuffix& suffix) {
    // Expects the lock to be held and state.place to be filled in, as both callers ensure.
    InstanceState& state = State();
    state.port_given = request.automation_port_given;
    state.port = request.automation_port;
    SingleInstance::Server::Config config;
    config.place = state.place;
    config.log = [](const std::string& line) { WriteInfoLog(line); };
    config.wake = [] { RequestMainLoopWake(WakeReason::Ipc); };
    if (state.server.Start(config))
        WriteInfoLog(std::string("[Instance] became primary") + (suffix.valid ? " (test names)" : ""));
}

// TookPlace: the lock is now held here. Handed: another player accepted the files. StillTaken: the
// time ran out with neither.
enum class PlaceWait { TookPlace, Handed, StillTaken };

// While the running player closes: take the place when it comes free, or
// hand the launch to whoever answers the repeated request first.
PlaceWait WaitForPlace(const std::vector<std::string>& paths, const std::vector<std::string>& links, Result& handed) {
    InstanceState& state = State();
    const auto start = Clock::now();
    auto next_repeat = start + kRepeatEvery;
    for (;;) {
        std::string error;
        // The lock comes first in each round, since a place that was given up needs no request. If
        // another waiting launch wins it, that one becomes the primary and can accept the request
        // below.
        if (state.lock.TryAcquire(state.place, error)) return PlaceWait::TookPlace;
        if (Clock::now() >= next_repeat) {
            handed = SingleInstance::ForwardToRunningPlayer(state.place, paths, links, kRepeatTimeout);
            if (handed.status == Status::Accepted) return PlaceWait::Handed;
            // Counted from the end of the exchange, so a slow answer is not followed at once by
            // the next request and the lock is still tried in between.
            next_repeat = Clock::now() + kRepeatEvery;
        }
        const auto left = start + kPlaceWait - Clock::now();
        if (left <= Clock::duration::zero()) return PlaceWait::StillTaken;
        // The sleep ends at the deadline at the latest: with 20 ms left it lasts 20 ms, not 50,
        // and the lock gets one more try before StillTaken.
        std::this_thread::sleep_for(std::min<Clock::duration>(left, kLockPollEvery));
    }
}

void LogForwarded(std::size_t files, const Result& answer) {
    WriteInfoLog("[Instance] forwarded " + std::to_string(files) + " file(s) to the running player (" +
                 std::to_string(answer.added) + " added, " + std::to_string(answer.ignored) + " ignored)");
    FlushDebugLog();
}

[[noreturn]] void RefuseReviewDir(const std::string& folder) {
    const std::string text = ReviewDirRefusalText(folder);
    WriteInfoLog("[Instance] " + text);
    FlushDebugLog();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, so the log and stderr
    // are flushed before it.
    std::_Exit(kExitReviewDirRefused);
}

}  // namespace

InstanceNameSuffix ReadInstanceNameSuffix(const char* value) {
    InstanceNameSuffix suffix;
    if (value == nullptr) return suffix;
    suffix.given = true;
    const std::string text = value;
    // A refused value keeps given true and valid false, which lets the caller tell it from an
    // absent one. An empty value is refused too, and so is "ab.c", at its dot; text stays empty in
    // both cases.
    if (text.empty() || text.size() > 32) return suffix;
    for (char c : text) {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return suffix;
    }
    suffix.valid = true;
    suffix.text = text;
    return suffix;
}

std::string ReviewDirRefusalText(const std::string& folder) {
    return "--review-dir " + folder +
           " refused: a player is already open and would not write this review. Start this review in a player of "
           "its own (--singleshot, or --ipc-port <port>). Exit code 75.";
}

std::vector<std::string> AbsoluteLaunchPaths(const std::vector<std::string>& paths, const std::string& working_folder) {
    std::vector<std::string> absolute;
    absolute.reserve(paths.size());
    for (const std::string& path : paths) {
        // Links and empty entries are copied as they are: folding would turn the "//" of a link
        // into "/". With the working folder "/home/a", "clips/../b.mov" becomes "/home/a/b.mov";
        // with no working folder a relative path is only folded and stays relative.
        if (path.empty() || SingleInstance::PassesLinkCheck(path)) {
            absolute.push_back(path);
        } else if (path.front() == '/' || working_folder.empty()) {
            absolute.push_back(std::filesystem::path(path).lexically_normal().string());
        } else {
            absolute.push_back((std::filesystem::path(working_folder) / path).lexically_normal().string());
        }
    }
    return absolute;
}

std::vector<std::string> UniqueAbsoluteLaunchPaths(const std::vector<std::string>& paths,
                                                   const std::string& working_folder) {
    // The paths are made absolute first, so that a relative and an absolute spelling of one file
    // get the same key.
    return UniquePathsByKey(AbsoluteLaunchPaths(paths, working_folder), kPathKeysFoldCase);
}

bool HandLaunchToRunningPlayer(const LaunchHandOffRequest& request) {
    if (request.singleshot_child) return false;
    InstanceState& state = State();

    const InstanceNameSuffix suffix = ReadInstanceNameSuffix(std::getenv("QJ_INSTANCE_NAME_SUFFIX"));
    if (suffix.given && !suffix.valid)
        WriteWarningLog(
            "[Instance] QJ_INSTANCE_NAME_SUFFIX refused (1 to 32 of A-Z a-z 0-9 _ -): this player runs alone");
    if (!TakesPartInHandOff(request, suffix)) return false;

    std::string error;
    if (!FindSingleInstancePlace(SingleInstanceChannelName(suffix.text), state.place, error)) {
        WriteWarningLog("[Instance] no private place for the channel: this player runs alone (" + error + ")");
        return false;
    }
    if (state.lock.TryAcquire(state.place, error)) {
        BecomePrimary(request, suffix);
        return false;
    }
    // No error, or exactly this text, is taken as another player holding the lock; any other error
    // ends the hand-off. The text has to match what TryAcquire reports, or a launch beside a
    // running player would start alone instead of forwarding.
    if (!error.empty() && error != "another player holds the place") {
        WriteWarningLog("[Instance] no private place for the channel: this player runs alone (" + error + ")");
        return false;
    }
    // Reached only when another player holds the lock; a launch that became the primary or runs
    // alone has returned by now and keeps its review folder.
    if (!request.review_dir.empty()) RefuseReviewDir(request.review_dir);

    // Resolved here because a relative path is only meaningful against this process's working
    // folder, not the running player's.
    const std::vector<std::string> paths = UniqueAbsoluteLaunchPaths(request.paths, CurrentFolder());
    const Result first =
        SingleInstance::ForwardToRunningPlayer(state.place, paths, request.links, SingleInstance::kExchangeTimeout);
    if (first.status == Status::Accepted) {
        LogForwarded(paths.size(), first);
        return true;
    }
    // A held lock without a channel can be a player just starting or just ending: BecomePrimary
    // starts the server after the lock is taken, and CloseSingleInstance stops it before the lock
    // is released. Both pass, so waiting pays; other answers go straight to starting alone.
    if (first.status == Status::Closing || first.status == Status::NoChannel) {
        WriteInfoLog(std::string("[Instance] the running player ") +
                     (first.status == Status::Closing ? "is closing" : "does not answer") + ": waiting for its place");
        const auto start = Clock::now();
        Result handed;
        const PlaceWait wait = WaitForPlace(paths, request.links, handed);
        const std::string elapsed = " after " + std::to_string(MillisecondsSince(start)) + " ms";
        if (wait == PlaceWait::TookPlace) {
            WriteInfoLog("[Instance] took the place" + elapsed);
            BecomePrimary(request, suffix);
            // False although the wait succeeded: this process is now the primary and opens its own
            // files.
            return false;
        }
        if (wait == PlaceWait::Handed) {
            WriteInfoLog("[Instance] handed its files to the new player" + elapsed);
            LogForwarded(paths.size(), handed);
            return true;
        }
        WriteWarningLog("[Instance] the place stayed taken" + elapsed + ": this one starts alone");
        return false;
    }
    WriteWarningLog("[Instance] the running player did not take the file(s) (" + first.error +
                    "): this one starts alone");
    return false;
}

bool TakeHandedOverBatch(std::vector<std::string>& batch) { return State().server.TakeReceived(batch); }

// The lock decides, not the server, so this stays true during the close until CloseSingleInstance
// releases it.
bool IsPrimaryPlayer() { return State().lock.IsHeld(); }

std::optional<int32_t> RecordedAutomationPort() {
    if (!State().port_given) return std::nullopt;
    return State().port.load();
}

void CollectFilesForCloseHandOff(std::vector<std::vector<std::string>> not_opened) {
    InstanceState& state = State();
    // The order keeps the oldest first: batches already fetched but not opened, then those the
    // server still had, then what CloseSingleInstance finds pending.
    state.close_hand_off = std::move(not_opened);
    for (auto& batch : state.server.BeginClosing()) state.close_hand_off.push_back(std::move(batch));
    const std::size_t count = FlattenUniqueFiles(state.close_hand_off).size();
    if (count > 0)
        WriteInfoLog("[Instance] closing: " + std::to_string(count) +
                     " file(s) received and not opened yet go to a new player once the place is given up");
}

std::vector<std::string> CloseSingleInstance() {
    InstanceState& state = State();
    // The server stops before the lock is released, so the next primary does not start its own
    // while this one still serves the same place. Pending batches are taken after the stop, when
    // no more can arrive.
    state.server.Stop();
    state.lock.Close();
    for (auto& batch : state.server.TakePending()) state.close_hand_off.push_back(std::move(batch));
    // The exchange leaves the list empty, so these batches are not returned again.
    return FlattenUniqueFiles(std::exchange(state.close_hand_off, {}));
}

std::vector<std::string> FlattenUniqueFiles(const std::vector<std::vector<std::string>>& lists) {
    std::vector<std::string> all;
    for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
    // The lists {a, b} and {b, c} give a, b, c.
    return UniquePathsByKey(all, kPathKeysFoldCase);
}

std::string CloseHandOffLogLine(std::size_t count, bool started, int pid, const std::string& error) {
    const std::string stem = std::to_string(count) + " file(s) received during the close";
    if (started) return "[Instance] " + stem + " handed to a new player (pid " + std::to_string(pid) + ")";
    return "[Instance] " + stem + " NOT opened: the new player could not start (" + error + ")";
}

bool StartNewPlayer(const std::vector<std::string>& arguments, int& pid, std::string& error) {
    std::vector<std::string> argv{ExecutablePath()};
    // Without a path nothing is started, and pid keeps the value the caller had in it.
    if (argv.front().empty()) {
        error = "the program's path could not be read";
        return false;
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const DetachedStart start = StartDetachedProcess(argv, {});
    pid = start.pid;
    error = start.error;
    return start.started;
}
