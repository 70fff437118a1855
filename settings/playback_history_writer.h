#pragma once
// The writer loop "qj-history", a service loop of the worker pool: while the player runs it writes the playback
// history at most once per interval and only when something changed, and once
// more when it is stopped, so a change noted just before shutdown still
// reaches the file.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>

#include "platform/worker_pool.h"
#include "settings/playback_history.h"
#include "settings/playback_history_store.h"

inline constexpr std::chrono::milliseconds kPlaybackHistoryWriteInterval{500};

class PlaybackHistoryWriter {
public:
    using SaveFunction = std::function<void(const PlaybackHistoryMap&)>;

    PlaybackHistoryWriter(PlaybackHistory& history, SaveFunction save,
                          std::chrono::milliseconds interval = kPlaybackHistoryWriteInterval);
    ~PlaybackHistoryWriter();  // stops the thread like Stop
    PlaybackHistoryWriter(const PlaybackHistoryWriter&) = delete;
    PlaybackHistoryWriter& operator=(const PlaybackHistoryWriter&) = delete;

    // Starts the thread; nothing when it already runs. Start and Stop are
    // called from one thread (start-up and shutdown).
    void Start();
    // Wakes the thread at once; it writes the changes still pending and ends,
    // and Stop returns once it has. Nothing when the thread does not run.
    void Stop();
    bool Running() const;

    // One pass on the caller's thread: writes the history when it changed.
    // Passes never overlap, so an older copy never lands after a newer one.
    // True when it wrote.
    bool WriteIfChanged();

private:
    void Run();

    PlaybackHistory& history_;
    SaveFunction save_;
    std::chrono::milliseconds interval_;

    mutable std::mutex state_mutex_;
    std::condition_variable wake_;
    bool stop_requested_ = false;
    std::unique_ptr<WorkerPool> thread_;  // while started: the one thread writing

    std::mutex pass_mutex_;
};

// The process's writer over the shared history, saving to the profile folder.
// Start-up: the file replaces the shared history (the dirty flag cleared).
void LoadPlaybackHistoryAtStart();
// Start-up, after the load: starts "qj-history".
void StartPlaybackHistory();
// Stops "qj-history" when it runs, after its last pass; a later start
// starts it again.
void StopPlaybackHistory();
// Shutdown: stops "qj-history" when it runs (its last pass writes what is
// pending), then writes anything noted since. Safe to call more than once.
void SavePlaybackHistoryAtClose();
