#include "export/flash_render_queue.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "platform/thread_priority.h"
#include "platform/threads.h"

FlashRenderQueue::FlashRenderQueue(Render render, Notice notice, std::string cacheRoot, int workers)
    : render_(std::move(render)), notice_(std::move(notice)), cacheRoot_(std::move(cacheRoot)), workerCount_(workers) {}

FlashRenderQueue::~FlashRenderQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::string FlashProgressNotice(const std::string& name, int32_t written, const SwfHeaderInfo& header) {
    std::string text = name + ": rendering Flash frames " + std::to_string(written);
    if (header.ok && header.frameCount > 0) text += " / " + std::to_string(header.frameCount);
    return text + "...";
}

void FlashRenderQueue::Start(const std::string& swf, int32_t target) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !inFlight_.insert(swf).second) return;
        waiting_.push_back({swf, target});
        // Workers are made on demand, never more than the limit.
        if (workers_.size() < static_cast<std::size_t>(workerCount_) &&
            static_cast<std::size_t>(running_) + waiting_.size() > workers_.size())
            workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
    if (notice_) notice_(std::filesystem::path(swf).filename().string() + ": rendering Flash frames...");
}

std::vector<FinishedSwfRender> FlashRenderQueue::TakeFinished() {
    std::vector<FinishedSwfRender> taken;
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
    return taken;
}

void FlashRenderQueue::Work() {
    SetCurrentThreadName("qj-swf");
    SetCurrentThreadBackground();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        const FinishedSwfRender job = waiting_.front();
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        RenderOne(job);
        lock.lock();
        --running_;
    }
}

void FlashRenderQueue::RenderOne(const FinishedSwfRender& job) {
    const std::string name = std::filesystem::path(job.path).filename().string();
    const SwfHeaderInfo header = ReadSwfHeader(job.path);
    const std::string folder = SwfCacheFolder(cacheRoot_, std::filesystem::absolute(job.path).lexically_normal().string());
    std::atomic<bool> done{false};
    std::mutex sleepMutex;
    std::condition_variable sleepWake;
    std::thread progress([&] {
        SetCurrentThreadName("qj-swf-progress");
        std::unique_lock sleeping(sleepMutex);
        while (!done.load()) {
            if (sleepWake.wait_for(sleeping, std::chrono::milliseconds(400), [&] { return done.load(); })) return;
            const int32_t written = CountPngFiles(folder);
            if (written > 0 && !done.load() && notice_) notice_(FlashProgressNotice(name, written, header));
        }
    });
    int32_t frames = 0;
    const bool ok = render_ && render_(job.path, frames);
    {
        std::lock_guard sleeping(sleepMutex);
        done = true;
    }
    sleepWake.notify_all();
    progress.join();
    if (ok && notice_) notice_(name + ": " + std::to_string(frames) + " Flash frames rendered");
    std::lock_guard lock(mutex_);
    inFlight_.erase(job.path);
    if (ok) finished_.push_back(job);
}
