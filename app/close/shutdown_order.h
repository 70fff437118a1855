#pragma once
// The shutdown order of the player, run on the main thread once the loop
// ended. It is bounded: a worker that does not end within its time is logged
// and left behind so the process still ends. Nothing from outside is applied
// while it runs: the loop no longer ticks, so a command or a hand-off that
// arrives waits for the close step that stops its channel.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The close steps, numbered as the log and the close step runner know them.
enum class CloseStep : int32_t {
    ProfileSessionLayout = 0,
    DiskCache = 1,
    SingleInstance = 2,
    ReviewFolder = 3,
    AutomationServer = 4,
    Services = 5,
    DiskCacheFiles = 6,
    Export = 7,
    OnlineReview = 8,
    EndOfProcess = 9,
};

struct CloseFlags {
    bool review_folder_given = false;
    bool playlist_empty = true;
    bool disk_cache_not_kept = false;
    bool online_review_client = false;
};

// The ordered close steps: 0; 1 and 6 when the disk cache is not kept; 2; 3
// with a review folder and a non-empty playlist; 4, 5, 7; 8 with an online
// review client; 9.
std::vector<CloseStep> CloseStepOrder(const CloseFlags& flags);

// "[Close] slow: <what> took <ms> ms" when seconds > 2, else empty; at most
// 159 characters.
std::string SlowCloseText(const std::string& what, double seconds);

enum class JoinOutcome { Joined, Skipped, LeftBehind };

// How long one join may take before its thread is left behind.
inline constexpr std::chrono::milliseconds kJoinLimit{5000};

// Joins `thread` when joinable and logs a join slower than 2 s. A thread that
// has not ended within `limit` is left behind (JoinWithin: the handle becomes
// empty and the overrun is logged); the process end takes it down. An empty handle or the calling
// thread itself is skipped.
JoinOutcome JoinNamedThread(std::thread& thread, const std::string& what,
                            std::chrono::milliseconds limit = kJoinLimit);

// A long-lived worker to join at shutdown, in the order given.
struct ThreadToJoin {
    std::thread* thread = nullptr;
    std::string what;  // "the film thread of track A", "a thumbnail thread", ...
};

// What the shutdown does with the rest of the player; empty members are
// skipped. Set by the start-up from the services that exist.
struct ShutdownHooks {
    std::function<void()> log_close_handoff;      // files handed over and not opened yet
    std::function<void()> hide_windows;           // the main window and secondary windows
    std::function<void()> send_review_exporting;  // a review folder's export is about to finish
    std::function<void()> remove_wake;            // later wakes only set bits
    // The online review's close begins and the review session is left.
    std::function<void()> leave_reviews;
    std::function<std::vector<ThreadToJoin>()> threads_to_join;
    std::function<void()> after_joins;            // e.g. the playback history's last write
    std::function<void()> final_autosave;  // the playlist's autosave, forced
    std::function<CloseFlags()> close_flags;
    // Runs one close step; the end of process step ends the process and
    // returns only in tests.
    std::function<void(CloseStep step, int32_t current_frame, std::chrono::steady_clock::time_point close_start)>
        run_close_step;
    std::chrono::milliseconds join_limit = kJoinLimit;
};

// Runs the shutdown: hand-off notice, hidden windows, "review-exporting", no
// more wakes, timer off, running flag cleared, workers woken, close start
// taken, online review and session left, the joins, the final autosave, then
// every close step of CloseStepOrder in its order, the end of process last.
void RunShutdownOrder(const ShutdownHooks& hooks, int32_t current_frame);
