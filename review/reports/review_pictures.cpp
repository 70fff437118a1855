/*
 * Bounds the memory and the threads that making pictures takes. PictureMemoryBudget and
 * ReviewPictureWorkers turn the free memory into a budget and a worker count, and
 * RunRowsInParallel hands row positions one by one to the calling thread and pooled helpers.
 * PictureMemoryGate makes a caller wait until earlier reservations leave room for its own.
 */
#include "review/reports/review_pictures.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "foundation/debug_log.h"
#include "platform/worker_pool.h"

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr int32_t kMostWorkers = 8;

// The helpers beside each caller, shared by the reports of every review.
WorkerPool& PictureHelpers() {
    static WorkerPool helpers({.thread_name = "qj-notes-pic", .workers = kMostWorkers - 1, .first_number = 1});
    return helpers;
}

}  // namespace

void PictureMemoryGate::Reserve(uint64_t bytes) {
    std::unique_lock lock(mutex_);
    // With a budget of 6 GiB and 4 held, an ask for 3 waits; once those 4 are released it passes.
    freed_.wait(lock, [&] { return budget_ == 0 || reserved_ == 0 || reserved_ + bytes <= budget_; });
    reserved_ += bytes;
}

void PictureMemoryGate::Release(uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // The clamp keeps the unsigned total from wrapping below zero.
        reserved_ -= std::min(bytes, reserved_);
    }
    freed_.notify_all();
}

uint64_t DecodeReservationBytes(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        width = 8192;
        height = 4320;
    }
    const uint64_t w = std::min<uint64_t>(static_cast<uint64_t>(width), 65536);
    const uint64_t h = std::min<uint64_t>(static_cast<uint64_t>(height), 65536);
    // 1920 x 1080 comes to 82,944,000 bytes and is raised to 1 GiB; the caps above keep the
    // product within 64 bits.
    return std::max<uint64_t>(w * h * 40, kGiB);
}

uint64_t PictureMemoryBudget(uint64_t free_memory) { return free_memory - free_memory / 4; }

int32_t ReviewPictureWorkers(uint64_t rows, bool parallel, uint32_t hardware_threads, uint64_t free_memory,
                             int32_t override_workers) {
    if (rows == 0) return 0;
    if (!parallel) return 1;
    if (override_workers >= 1 && override_workers <= kMostWorkers)
        return static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(override_workers), rows));
    uint64_t workers = std::min<uint64_t>({rows, kMostWorkers, std::max<uint64_t>(hardware_threads, 1)});
    // 6 GiB free gives a budget of 4.5 GiB, hence at most 4 workers.
    if (free_memory != 0) workers = std::min(workers, std::max<uint64_t>(1, PictureMemoryBudget(free_memory) >> 30));
    return static_cast<int32_t>(workers);
}

std::vector<uint64_t> RunRowsInParallel(uint64_t count, int32_t workers, const std::function<void(uint64_t)>& job) {
    std::atomic<uint64_t> next{0};
    std::mutex failed_mutex;
    std::vector<uint64_t> failed;
    auto work = [&] {
        for (uint64_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            try {
                job(k);
            } catch (...) {
                std::lock_guard lock(failed_mutex);
                failed.push_back(k);
            }
        }
    };
    const uint64_t threads = std::min<uint64_t>(count, static_cast<uint64_t>(std::max(workers, 0)));
    JobGroup helpers(PictureHelpers());
    // Starts at 1 because the calling thread is the first worker.
    for (uint64_t i = 1; i < threads; ++i) {
        if (!helpers.Run(work)) {
            WriteWarningLog("[ReviewDir] a picture worker could not start");
            break;  // the helpers that started share the rows
        }
    }
    if (count > 0) work();
    // work refers to locals of this function, so the helpers must be done before it returns and
    // before failed is sorted.
    helpers.Wait();
    std::sort(failed.begin(), failed.end());
    return failed;
}
