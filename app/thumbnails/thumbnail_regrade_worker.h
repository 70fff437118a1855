#pragma once
// The re-grade thumbnail worker ("qj-thumb-regrad"): when a grade changes the
// main loop hands it the kept ungraded pictures of the thumbnails on show, and
// it grades them again with the new settings, so strips and cards follow the
// grade without decoding anything. A few threads share the work, one job (one
// thumbnail) at a time each, so a whole strip comes back within a frame or
// two. Jobs and results travel through lock-free queues; a job whose
// generation is no longer its target's is dropped unread, and the main loop
// drops a result whose generation went stale while it was graded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/thumbnail_regrade.h"
#include "platform/worker_pool.h"

struct PlaylistItem;

// Grades float RGBA `pixels` of the given size as `item` is graded, into 8-bit
// RGBA `out` (the size may grow with a pixel aspect); false when it declines.
using RegradeGradeFn = std::function<bool(std::vector<float> pixels, int32_t& width, int32_t& height,
                                          const PlaylistItem& item, std::vector<uint8_t>& out)>;

class ThumbnailRegradeWorker {
public:
    ThumbnailRegradeWorker(const ThumbnailGenerations& generations, RegradeGradeFn grade);
    ~ThumbnailRegradeWorker();
    ThumbnailRegradeWorker(const ThumbnailRegradeWorker&) = delete;
    ThumbnailRegradeWorker& operator=(const ThumbnailRegradeWorker&) = delete;

    // Starts `ThreadCount()` threads, all named "qj-thumb-regrad".
    void Start(const std::atomic<bool>& running);
    void Stop();  // joins the threads; jobs still waiting are dropped
    static int ThreadCount();

    void Queue(ThumbnailRegradeJob job);
    // Takes one job and grades it on the calling thread (the thread's step,
    // and tests); false when none waited.
    bool RunOne();
    std::optional<ThumbnailRegradeResult> TakeResult();
    // Jobs graded and jobs dropped (stale, empty, refused or declined) since start.
    uint64_t Graded() const { return graded_.load(); }
    uint64_t Dropped() const { return dropped_.load(); }

private:
    struct Queues;
    void Work(const std::atomic<bool>& running, const std::atomic<bool>& stop_asked);

    const ThumbnailGenerations& generations_;
    RegradeGradeFn grade_;
    std::unique_ptr<Queues> queues_;
    std::atomic<uint64_t> graded_{0};
    std::atomic<uint64_t> dropped_{0};
    std::unique_ptr<WorkerPool> threads_;  // while started
};

// The process's generation counters of the three re-grade targets.
ThumbnailGenerations& RegradeGenerations();

// The worker the start-up runs; null when none (tests, and after the close).
void SetThumbnailRegradeWorker(ThumbnailRegradeWorker* worker);
// Queue of the installed worker; false when there is none.
bool QueueThumbnailRegrade(ThumbnailRegradeJob job);
std::optional<ThumbnailRegradeResult> TakeThumbnailRegradeResult();
// Graded and dropped counts of the installed worker (0 when none).
uint64_t RegradeJobsGraded();
uint64_t RegradeJobsDropped();
