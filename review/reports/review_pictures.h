#pragma once
// The pictures of a review folder are made row by row (a row's frames share
// one decoder) on a few threads. Each row first reserves what decoding one of
// its frames may take from a shared budget, so that several large camera
// frames are never decoded at once on a machine short of memory.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class PictureMemoryGate {
public:
    explicit PictureMemoryGate(uint64_t budget_bytes) : budget_(budget_bytes) {}
    // Waits while others hold memory and this would pass the budget; runs at
    // once when nothing is held, however large the ask. 0 budget: no limit.
    void Reserve(uint64_t bytes);
    void Release(uint64_t bytes);
    uint64_t Budget() const { return budget_; }

private:
    const uint64_t budget_;
    uint64_t reserved_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// Holds a reservation for as long as it lives.
class PictureMemoryReservation {
public:
    PictureMemoryReservation(PictureMemoryGate& gate, uint64_t bytes) : gate_(gate), bytes_(bytes) {
        gate_.Reserve(bytes_);
    }
    ~PictureMemoryReservation() { gate_.Release(bytes_); }
    PictureMemoryReservation(const PictureMemoryReservation&) = delete;
    PictureMemoryReservation& operator=(const PictureMemoryReservation&) = delete;

private:
    PictureMemoryGate& gate_;
    const uint64_t bytes_;
};

// What one decoded frame of that size may take: 40 bytes a pixel, each side
// capped at 65536, an unknown side taken as 8192 x 4320, and at least 1 GiB.
uint64_t DecodeReservationBytes(int32_t width, int32_t height);

// Three quarters of the free memory; 0 (no limit) when it was never measured.
uint64_t PictureMemoryBudget(uint64_t free_memory);

// How many threads make the pictures of `rows` rows: one unless `parallel`
// (the export at close), then bounded by 8, the processor count and one per
// whole GiB of three quarters of the free memory; an override of 1..8 wins.
int32_t ReviewPictureWorkers(uint64_t rows, bool parallel, uint32_t hardware_threads, uint64_t free_memory,
                             int32_t override_workers);

// Runs job(k) for every k in 0..count-1 on min(count, workers) threads (the
// caller and "qj-notes-pic-N" helpers) and gives the positions whose job
// threw, ascending. A failing position never stops the others.
std::vector<uint64_t> RunRowsInParallel(uint64_t count, int32_t workers, const std::function<void(uint64_t)>& job);
