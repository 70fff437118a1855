#pragma once
// The second half of the start-up: the frame memory and caches, the worker
// threads, the sound device, the automation server, the settings, the first
// playlist and the record every panel receives. The close takes it apart in
// steps so that the shutdown order can interleave them with its own.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "app/shared_state/main_loop_state.h"
#include "app/loop/player_loop/player_services_owner.h"
#include "app/startup/first_playlist.h"
#include "app/launch/launch_options.h"

struct PlayerStartOptions {
    LaunchOptions launch;
    int32_t decode_workers = -1;  // -1: from the logical processors (4 to 24)
    bool open_audio = true;
    // Posts an empty window event so a wake from any thread ends the wait.
    MainLoopWakeCallback wake_callback = nullptr;
    // Switches the player to a row (not forced). Empty: the row becomes the
    // current row and a row switch is left pending for the media switch.
    std::function<void(int32_t row)> load_row;
    // Opens a folder named on the command line as a drop of it does.
    std::function<void(const std::string& folder)> drop_folder;
};

// The worker threads the start-up starts, in the order it starts them: the
// main thread takes the first name, a pool's members take its name with
// "-N" after it, and the strips' job pool ("qj-pregen-job") comes with
// "qj-pregen". The sound device's opener and the automation server's threads
// start later, with what they serve.
inline constexpr std::array<std::string_view, 13> kPlayerThreadStartOrder = {
    "qj-main",         "qj-decode", "qj-decode-view", "qj-video-a", "qj-video-b", "qj-thumb-list", "qj-thumb-timeln",
    "qj-thumb-regrad", "qj-csheet", "qj-seq-watch",   "qj-pregen",  "qj-history", "qj-autosave"};

// Runs the start-up over the loop's state. False with a sentence when a
// worker thread could not be started (the caller ends the launch; the
// owner's destructor takes down what did start).
bool StartPlayerServices(PlayerServicesOwner& owner, MainLoopState& state, const PlayerStartOptions& options,
                         std::string& error);

// Tick head, while the retry is armed: tries the automation port again when
// its time came, 0.25, 0.5, 1 and 2 s apart (four retries, about 4 s in all);
// logs the listening port or, after the last try, that the player runs
// without automation. While it stays armed the wait must not
// sleep past owner.ipc_retry.next_try_at (the caller schedules that wake).
// Copies the live preferences the film threads and decode workers read into
// their shared settings; at start and on every tick, so a change reaches them.
void PublishThreadPreferences();

void TickIpcStartRetry(PlayerServicesOwner& owner, std::chrono::steady_clock::time_point now);

// ---- The close steps, in the order StopPlayerServices runs them ----

// Closes the listener and every automation client and joins its thread.
void StopAutomationServer(PlayerServicesOwner& owner);
// Clears the process's running flag: every worker ends its loop.
void ClearRunningFlag();
// Joins both film threads, each within `limit`; false when one was left behind.
bool JoinFilmThreads(PlayerServicesOwner& owner, std::chrono::milliseconds limit);
// Joins "qj-seq-watch" within `limit` (it ends within 100 ms of the flag);
// false when it was left behind.
bool JoinSequenceWatcher(PlayerServicesOwner& owner, std::chrono::milliseconds limit);
// Wakes and joins the decode workers.
void StopDecodeWorkers(PlayerServicesOwner& owner);
// Withdraws the row thumbnail, timeline thumbnail and re-grade workers, the
// strip pre-generation and the contact sheet's pool and joins them.
void StopRowThumbnails(PlayerServicesOwner& owner);
// (Then StopPlaybackHistory: "qj-history" ends after its last pass.)
// Joins "qj-autosave" and writes what is still unwritten.
void StopAutoSave(PlayerServicesOwner& owner);
// Stops the sound device and withdraws the published clock.
void CloseAudioDevice(PlayerServicesOwner& owner);
// Stops the spill writer without draining it, then removes the spill files
// when the user asked for that on exit.
void CloseDiskCache(PlayerServicesOwner& owner);
// Withdraws the hooks and published addresses of the caches and frees them;
// kept alive instead when a worker was left behind.
void ReleaseFrameMemory(PlayerServicesOwner& owner);

inline constexpr std::chrono::milliseconds kFilmThreadJoinLimit{2000};
inline constexpr std::chrono::milliseconds kSequenceWatcherJoinLimit{2000};

// Every step above, in order. Safe to call twice.
void StopPlayerServices(PlayerServicesOwner& owner);
