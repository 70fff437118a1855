/*
 * Runs a loop on a pool thread that saves the history after each interval, or at once on a stop
 * request, if the store reports a change. state_mutex_ guards starting and stopping, while
 * pass_mutex_ lets the closing thread run a pass of its own.
 */
#include "settings/playback_history_writer.h"

#include <utility>

PlaybackHistoryWriter::PlaybackHistoryWriter(PlaybackHistory& history, SaveFunction save,
                                             std::chrono::milliseconds interval)
    : history_(history), save_(std::move(save)), interval_(interval) {}

PlaybackHistoryWriter::~PlaybackHistoryWriter() { Stop(); }

void PlaybackHistoryWriter::Start() {
    std::lock_guard lock(state_mutex_);
    if (thread_) return;
    stop_requested_ = false;
    // With no thread to be had the history is written at the close only.
    thread_ =
        WorkerPool::StartLoops({.thread_name = "qj-history"}, [this](const std::atomic<bool>&, size_t) { Run(); });
}

void PlaybackHistoryWriter::Stop() {
    std::unique_ptr<WorkerPool> finishing;
    {
        std::lock_guard lock(state_mutex_);
        if (!thread_) return;
        stop_requested_ = true;
        // Taken out under the lock but joined outside it: Run needs state_mutex_ to see the
        // request, so joining while holding it would deadlock.
        finishing = std::move(thread_);
    }
    wake_.notify_all();
    JoinAndRelease(finishing);  // the loop's last pass runs
}

bool PlaybackHistoryWriter::Running() const {
    std::lock_guard lock(state_mutex_);
    return thread_ != nullptr;
}

bool PlaybackHistoryWriter::WriteIfChanged() {
    // Held across the save as well as the copy, which keeps writes in the order of their copies.
    std::lock_guard pass(pass_mutex_);
    PlaybackHistoryMap copy;
    if (!history_.TakePlaybackHistoryIfChanged(copy)) return false;
    if (save_) save_(copy);
    return true;
}

void PlaybackHistoryWriter::Run() {
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(state_mutex_);
            // The predicate catches a stop requested before the wait began.
            wake_.wait_for(lock, interval_, [this] { return stop_requested_; });
            stopping = stop_requested_;
        }
        // The pass after the stop request is the last one: changes noted
        // before the stop still reach the file.
        WriteIfChanged();
        if (stopping) return;
    }
}

namespace {

PlaybackHistoryWriter& ProcessWriter() {
    // The shared history is constructed first, as an argument, so it is destroyed after the
    // writer, whose destructor may still run a last pass over it.
    static PlaybackHistoryWriter writer(SharedPlaybackHistory(),
                                        [](const PlaybackHistoryMap& history) { SavePlaybackHistory(history); });
    return writer;
}

}  // namespace

void LoadPlaybackHistoryAtStart() { SharedPlaybackHistory().Replace(LoadPlaybackHistory()); }

void StartPlaybackHistory() { ProcessWriter().Start(); }

void StopPlaybackHistory() { ProcessWriter().Stop(); }

void SavePlaybackHistoryAtClose() {
    ProcessWriter().Stop();
    ProcessWriter().WriteIfChanged();
}
