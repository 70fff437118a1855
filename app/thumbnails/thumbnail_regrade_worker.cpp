#include "app/thumbnails/thumbnail_regrade_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <concurrentqueue/concurrentqueue.h>

#include "foundation/main_loop_wake.h"
#include "model/thumbnail_acceptance.h"
#include "platform/main_thread.h"

namespace {

// An idle thread sleeps until a job is queued or its pool stops; it looks
// this often anyway, for the player's run flag, which clears with no wake.
constexpr auto kIdleLookPause = std::chrono::milliseconds(250);

// Enough for a strip of 200 within a frame or two on a busy machine; few
// enough to leave the decode threads their cores.
constexpr unsigned kMostRegradeThreads = 4;

std::mutex& InstalledWorkerMutex() {
    static std::mutex mutex;
    return mutex;
}

ThumbnailRegradeWorker*& InstalledWorker() {
    static ThumbnailRegradeWorker* worker = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return worker;
}

}  // namespace

struct ThumbnailRegradeWorker::Queues {
    moodycamel::ConcurrentQueue<ThumbnailRegradeJob> jobs;
    moodycamel::ConcurrentQueue<ThumbnailRegradeResult> results;
    // Wakes the idle threads: polling the queue, four threads of every
    // player woke some 500 times a second to find it empty.
    std::mutex mutex;
    std::condition_variable job_queued;
};

ThumbnailRegradeWorker::ThumbnailRegradeWorker(const ThumbnailGenerations& generations, RegradeGradeFn grade)
    : generations_(generations), grade_(std::move(grade)), queues_(std::make_unique<Queues>()) {}

ThumbnailRegradeWorker::~ThumbnailRegradeWorker() { Stop(); }

int ThumbnailRegradeWorker::ThreadCount() {
    const unsigned cpus = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cpus, 1u, kMostRegradeThreads));
}

void ThumbnailRegradeWorker::Start(const std::atomic<bool>& running) {
    if (threads_) return;
    const auto wake = [this] {
        std::lock_guard lock(queues_->mutex);
        queues_->job_queued.notify_all();
    };
    threads_ = WorkerPool::StartLoops(
        {.thread_name = "qj-thumb-regrad",
         .workers = static_cast<size_t>(ThreadCount()),
         .numbered = false,
         .stop_wake = wake},
        [this, &running](const std::atomic<bool>& stop_asked, size_t) { Work(running, stop_asked); });
}

void ThumbnailRegradeWorker::Stop() { threads_.reset(); }

void ThumbnailRegradeWorker::Work(const std::atomic<bool>& running, const std::atomic<bool>& stop_asked) {
    while (running.load() && !stop_asked.load()) {
        if (RunOne()) continue;
        std::unique_lock lock(queues_->mutex);
        queues_->job_queued.wait_for(lock, kIdleLookPause,
                                     [&] { return queues_->jobs.size_approx() > 0 || stop_asked.load(); });
    }
}

void ThumbnailRegradeWorker::Queue(ThumbnailRegradeJob job) {
    queues_->jobs.enqueue(std::move(job));
    // Taken before the wake, so that a thread between its look at the queue
    // and its wait still hears it.
    std::lock_guard lock(queues_->mutex);
    queues_->job_queued.notify_one();
}

bool ThumbnailRegradeWorker::RunOne() {
    ThumbnailRegradeJob job;
    if (!queues_->jobs.try_dequeue(job)) return false;
    // Stale jobs and pictures that do not fit their size are dropped (a wrong
    // size is logged once, as for cards).
    if (job.kept_pixels.empty() || job.kept_width < 1 || job.kept_height < 1 || !grade_ ||
        !ShouldGradeJob(job, generations_)) {
        dropped_.fetch_add(1);
        return true;
    }
    ThumbnailRegradeResult result = ThumbnailRegradeResultFor(job);
    result.width = job.kept_width;
    result.height = job.kept_height;
    if (!grade_(std::move(job.kept_pixels), result.width, result.height, job.item, result.pixels)) {
        dropped_.fetch_add(1);
        return true;
    }
    queues_->results.enqueue(std::move(result));
    graded_.fetch_add(1);
    // The frame takes re-graded cards, so their wake is not one the wait may
    // judge by the pictures it takes between frames.
    RequestMainLoopWake(WakeReason::Other);
    return true;
}

std::optional<ThumbnailRegradeResult> ThumbnailRegradeWorker::TakeResult() {
    ThumbnailRegradeResult result;
    if (!queues_->results.try_dequeue(result)) return std::nullopt;
    return result;
}

ThumbnailGenerations& RegradeGenerations() {
    static ThumbnailGenerations generations;
    DOVRANE_MAIN_THREAD_STATIC(generations);
    return generations;
}

void SetThumbnailRegradeWorker(ThumbnailRegradeWorker* worker) {
    std::lock_guard lock(InstalledWorkerMutex());
    InstalledWorker() = worker;
}

bool QueueThumbnailRegrade(ThumbnailRegradeJob job) {
    std::lock_guard lock(InstalledWorkerMutex());
    if (InstalledWorker() == nullptr) return false;
    InstalledWorker()->Queue(std::move(job));
    return true;
}

std::optional<ThumbnailRegradeResult> TakeThumbnailRegradeResult() {
    std::lock_guard lock(InstalledWorkerMutex());
    return InstalledWorker() != nullptr ? InstalledWorker()->TakeResult() : std::nullopt;
}

uint64_t RegradeJobsGraded() {
    std::lock_guard lock(InstalledWorkerMutex());
    return InstalledWorker() != nullptr ? InstalledWorker()->Graded() : 0;
}

uint64_t RegradeJobsDropped() {
    std::lock_guard lock(InstalledWorkerMutex());
    return InstalledWorker() != nullptr ? InstalledWorker()->Dropped() : 0;
}
