#pragma once
// The thread "qj-autosave": every 200 ms one autosave tick of the playlist, at
// below-normal priority, until the running flag is cleared or Stop is called.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/worker_pool.h"
#include "playlist/autosave_hooks.h"

class PlaylistManager;

class AutoSaveThread {
public:
    AutoSaveThread() = default;
    ~AutoSaveThread();  // Stop when still running
    AutoSaveThread(const AutoSaveThread&) = delete;
    AutoSaveThread& operator=(const AutoSaveThread&) = delete;

    // Installs the hooks, turns the playlist's AutoSave into a mere count (for
    // good) and starts the thread. Call it before any playlist is loaded.
    // When no thread can start, the playlist's AutoSave writes for itself.
    // `running` is the process's running flag; it must outlive the thread.
    void Start(PlaylistManager& playlist, const std::atomic<bool>& running, AutoSaveHooks hooks);

    // Wakes the thread at once, joins it (it ends after one last tick) and then
    // writes whatever is still unwritten with a forced tick. Nothing without Start.
    void Stop();

    // The ticks run so far, so a caller can see the thread has looked for changes.
    int64_t Ticks() const { return ticks_.load(); }

private:
    void Run();
    bool KeepsRunning() const;
    // Sleeps one half period unless the thread is to end; false when it is.
    bool SleepWhileRunning();

    PlaylistManager* playlist_ = nullptr;
    const std::atomic<bool>* running_ = nullptr;
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool stop_requested_ = false;  // under wake_mutex_
    std::atomic<int64_t> ticks_{0};
    std::unique_ptr<WorkerPool> thread_;  // while started: the one thread running the ticks
};
