/*
 * Runs one background thread that turns queued paths into fitted pictures. Request, on the asking
 * side, fills a deque; RunLoader takes from its front, loads with the mutex released and appends
 * to the finished list, which TakeFinished empties. Everything both sides touch lives in Shared
 * under its mutex, and a generation number tells whether an urgent picture is still wanted once
 * its load ends.
 */
#include "media/readers/preview_picture_loader.h"

#include <condition_variable>
#include <utility>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"

struct PreviewPictureLoader::Shared {
    struct Request {
        std::string path;
        bool urgent = false;
        int32_t size = 0;
        uint64_t generation = 0;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> requests;
    std::vector<FittedPicture> finished;
    bool waiting = false;  // finished pictures are there
    uint64_t urgent_generation = 0;
    PreviewPictureLoader::Load load;
};

namespace {

using Shared = PreviewPictureLoader::Shared;

// The caller holds the mutex. Raising the generation disowns the picture being read, which is in
// neither list: one requested at generation 1 finds 2 when its load ends and is discarded.
void PurgeMarkedLocked(Shared& shared) {
    ++shared.urgent_generation;
    std::erase_if(shared.requests, [](const Shared::Request& request) { return request.urgent; });
    std::erase_if(shared.finished, [](const FittedPicture& picture) { return picture.full; });
    if (shared.finished.empty()) shared.waiting = false;
}

void RunLoader(const std::shared_ptr<Shared>& shared, const std::atomic<bool>& stop_asked) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return stop_asked.load() || !shared->requests.empty(); });
        if (stop_asked.load()) return;
        const Shared::Request request = std::move(shared->requests.front());
        shared->requests.pop_front();
        lock.unlock();
        // The lock is released here so that requests and takes need not wait for a file to be read
        // and decoded.
        FittedPicture picture = shared->load(request.path, request.urgent, request.size);
        lock.lock();
        if (!request.urgent || request.generation == shared->urgent_generation) {
            shared->finished.push_back(std::move(picture));
            shared->waiting = true;
            // Taken by the frame, not by the wait's between-frames pass.
            RequestMainLoopWake(static_cast<int>(WakeReason::Other));
        }
    }
}

}  // namespace

PreviewPictureLoader::PreviewPictureLoader(Load load) : shared_(std::make_shared<Shared>()) {
    shared_->load = std::move(load);
}

PreviewPictureLoader::~PreviewPictureLoader() { Stop(); }

bool PreviewPictureLoader::Request(const std::string& path, bool urgent, int32_t size) {
    if (!loader_) {
        // Taking the mutex keeps this notify from falling between the loop's test of stop_asked
        // and its sleep, where it would be lost.
        const auto wake = [shared = shared_] {
            std::lock_guard lock(shared->mutex);
            shared->wake.notify_all();
        };
        loader_ = WorkerPool::StartLoops(
            {.thread_name = "qj-earlier-thm", .stop_wake = wake},
            [shared = shared_](const std::atomic<bool>& stop_asked, size_t) { RunLoader(shared, stop_asked); });
        if (!loader_) return false;
    }
    {
        std::lock_guard lock(shared_->mutex);
        if (urgent) {
            PurgeMarkedLocked(*shared_);
            shared_->requests.push_front({path, true, size, shared_->urgent_generation});
        } else {
            // Urgent entries count towards the limit but are never refused by it.
            if (shared_->requests.size() >= kMostWaitingPreviews) return false;
            shared_->requests.push_back({path, false, 0, 0});
        }
    }
    shared_->wake.notify_one();
    return true;
}

void PreviewPictureLoader::PurgeMarked() {
    std::lock_guard lock(shared_->mutex);
    PurgeMarkedLocked(*shared_);
}

std::vector<FittedPicture> PreviewPictureLoader::TakeFinished() {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->waiting) return {};
    shared_->waiting = false;
    return std::exchange(shared_->finished, {});
}

void PreviewPictureLoader::Stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->requests.clear();
    }
    // Done after the lock above is released, because the wake function takes the same mutex.
    loader_.reset();  // its stop wakes the loop, which ends after the picture it is reading
}

PreviewPictureLoader& ThePreviewPictureLoader() {
    static PreviewPictureLoader loader;
    DOVRANE_MAIN_THREAD_STATIC(loader);
    return loader;
}
