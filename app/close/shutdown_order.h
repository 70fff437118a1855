#pragma once
// The shutdown order of the player, run on the main thread once the loop
// ended. It is bounded: a worker that does not end within its time is logged
// and left behind so the process still ends. Nothing from outside is applied
// while it runs: the loop no longer ticks, so a command or a hand-off that
// arrives waits for the close step that stops its channel.
#include <chrono>
#include <cstdint>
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
JoinOutcome JoinNamedThread(std::thread& thread, const std::string& what, std::chrono::milliseconds limit = kJoinLimit);

// The close's phases before its numbered steps, in their order.
enum class ClosePhase : int32_t {
    HandOffFiles,     // files handed over and not opened yet are noted
    HideWindows,      // the main window and secondary windows
    ReviewExporting,  // a review folder's export is about to finish
    RemoveWake,       // later wakes only set bits
    StopRunning,      // the running flag is cleared: workers leave their loops
    LeaveReviews,     // the online review's close begins, the session is left
    JoinThreads,      // the film threads and the watcher
    StopLeftWork,     // reads, fills, transcodes and copies that outlive the joins
    FinalAutosave,    // the playlist's autosave, forced
};

// Logs "[Close] <phase>" and "[Close] step <N>: <step>" as each begins, so
// the log shows how far a close got.
void LogClosePhase(ClosePhase phase);
void LogCloseStep(CloseStep step);
