/*
 * Runs Flash renders on one worker pool while a second pool sends progress notices beside them.
 * Start claims the path in inFlight_ and posts RenderOne, which calls the render callback, then
 * releases the path and, on success, appends the job to finished_ for TakeFinished. inFlight_ and
 * finished_ are shared under mutex_, and the notice callback runs without that lock, on the
 * caller's thread or on pool threads.
 */
#include "export/flash_render_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>

#include "platform/thread_priority.h"

FlashRenderQueue::FlashRenderQueue(Render render, Notice notice, std::string cacheRoot, int workers)
    : render_(std::move(render)),
      notice_(std::move(notice)),
      cacheRoot_(std::move(cacheRoot)),
      progress_({.thread_name = "qj-swf-progress",
                 .workers = static_cast<size_t>(workers < 1 ? 1 : workers),
                 .numbered = false}),
      workers_(
          {.thread_name = "qj-swf", .workers = static_cast<size_t>(workers < 1 ? 1 : workers), .numbered = false}) {}

// The workers' destructor drops the renders still waiting and waits for the
// running ones, which cannot be cut short.
FlashRenderQueue::~FlashRenderQueue() = default;

std::string FlashProgressNotice(const std::string& name, int32_t written, const SwfHeaderInfo& header) {
    std::string text = name + ": rendering Flash frames " + std::to_string(written);
    if (header.ok && header.frameCount > 0) text += " / " + std::to_string(header.frameCount);
    return text + "...";
}

void FlashRenderQueue::Start(const std::string& swf, int32_t target) {
    {
        std::lock_guard lock(mutex_);
        // The path is claimed before the job is posted, so two calls with the same path cannot
        // both queue it.
        if (!inFlight_.insert(swf).second) return;
    }
    const FinishedSwfRender job{swf, target};
    if (workers_.Post(swf, [this, job](const std::atomic<bool>&) {
            SetCurrentThreadBackground();
            RenderOne(job);
        }) != WorkerPool::Posted::kQueued) {
        // The pool did not queue the job, so RenderOne will not release the path; without this,
        // later calls for it would return early for good.
        std::lock_guard lock(mutex_);
        inFlight_.erase(swf);
        return;
    }
    if (notice_) notice_(std::filesystem::path(swf).filename().string() + ": rendering Flash frames...");
}

std::vector<FinishedSwfRender> FlashRenderQueue::TakeFinished() {
    std::vector<FinishedSwfRender> taken;
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
    return taken;
}

void FlashRenderQueue::RenderOne(const FinishedSwfRender& job) {
    const std::string name = std::filesystem::path(job.path).filename().string();
    const SwfHeaderInfo header = ReadSwfHeader(job.path);
    const std::string folder =
        SwfCacheFolder(cacheRoot_, std::filesystem::absolute(job.path).lexically_normal().string());
    std::atomic<bool> done{false};
    std::mutex sleepMutex;
    std::condition_variable sleepWake;
    // Without a thread for it the render goes on with no progress notices.
    JobGroup progress(progress_);
    progress.Run([&] {
        std::unique_lock sleeping(sleepMutex);
        while (!done.load()) {
            // Wakes at once when the render ends; otherwise each 400 ms timeout counts the PNG
            // files again.
            if (sleepWake.wait_for(sleeping, std::chrono::milliseconds(400), [&] { return done.load(); })) return;
            const int32_t written = CountPngFiles(folder);
            if (written > 0 && !done.load() && notice_) notice_(FlashProgressNotice(name, written, header));
        }
    });
    int32_t frames = 0;
    const bool ok = render_ && render_(job.path, frames);
    {
        // Setting done under sleepMutex keeps the wake-up from falling between the waiter's check
        // and its sleep.
        std::lock_guard sleeping(sleepMutex);
        done = true;
    }
    sleepWake.notify_all();
    // The progress job borrows this function's locals by reference, so it must end before they do.
    progress.Wait();
    if (ok && notice_) notice_(name + ": " + std::to_string(frames) + " Flash frames rendered");
    std::lock_guard lock(mutex_);
    inFlight_.erase(job.path);
    if (ok) finished_.push_back(job);
}
