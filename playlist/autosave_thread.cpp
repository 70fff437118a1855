#include "playlist/autosave_thread.h"

#include <chrono>
#include <utility>

#include "platform/thread_priority.h"
#include "playlist/playlist_manager.h"

namespace {
// Two of these make one tick period: a single change lands 200 to 400 ms later.
constexpr std::chrono::milliseconds kHalfPeriod{100};
}  // namespace

AutoSaveThread::~AutoSaveThread() { Stop(); }

void AutoSaveThread::Start(PlaylistManager& playlist, const std::atomic<bool>& running, AutoSaveHooks hooks) {
    if (thread_) return;
    playlist_ = &playlist;
    running_ = &running;
    {
        std::lock_guard lock(wake_mutex_);
        stop_requested_ = false;
    }
    {
        std::lock_guard write(playlist.autosave_write_mutex);
        playlist.autosave_hooks = std::move(hooks);
    }
    playlist.autosave_thread_on.store(1);
    thread_ =
        WorkerPool::StartLoops({.thread_name = "qj-autosave"}, [this](const std::atomic<bool>&, size_t) { Run(); });
    if (!thread_) playlist.autosave_thread_on.store(0);
}

void AutoSaveThread::Stop() {
    if (!thread_) return;
    {
        std::lock_guard lock(wake_mutex_);
        stop_requested_ = true;
    }
    wake_.notify_all();
    thread_.reset();  // the pool's stop, then the join
    // Whatever changed since the last write reaches the disk, timing rules or not.
    playlist_->AutoSaveTick(true);
}

bool AutoSaveThread::KeepsRunning() const { return !stop_requested_ && running_->load(); }

bool AutoSaveThread::SleepWhileRunning() {
    std::unique_lock lock(wake_mutex_);
    if (!KeepsRunning()) return false;
    // The process's running flag has no wake-up of its own: it is seen within a half period.
    wake_.wait_for(lock, kHalfPeriod, [this] { return stop_requested_; });
    return KeepsRunning();
}

void AutoSaveThread::Run() {
    SetCurrentThreadBackground();
    bool running = true;
    while (running) {
        running = SleepWhileRunning() && SleepWhileRunning();
        playlist_->AutoSaveTick(false);
        ticks_.fetch_add(1);
    }
}
